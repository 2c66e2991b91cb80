// The print of a QP subproblem and of its Jacobian rows, on the QP print switch.
//
// Minimal versions for now: they write nothing.
#include "qp/vuk_qp.h"

using vuk::i64;

extern "C" void VUK_QPPROB(const i64* /*nqp*/, const i64* /*m*/, const i64* /*nfix*/,
                           const double* /*values*/, const i64* /*columns*/,
                           const i64* /*rowpointers*/, const double* /*lower_step*/,
                           const double* /*upper_step*/, const i64* /*ibl*/, const i64* /*ibu*/,
                           const i64* /*nlb*/, const i64* /*nub*/, const double* /*g*/,
                           const double* /*x*/, const i64* /*count*/, const i64* /*wlist*/,
                           const i64* /*status*/, const i64* /*unused18*/,
                           const double* /*multipliers*/) {}

extern "C" void VUK_JACPRT(const i64* /*m*/, const double* /*values*/, const i64* /*columns*/,
                           const i64* /*rowpointers*/) {}
