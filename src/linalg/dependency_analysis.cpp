// Dependency analysis of a singular basis.
#include "linalg/vuk_linalg.h"

using vuk::flen;
using vuk::i64;

// The explanation of a singular basis on the solver report is not produced yet: the rank
// stays as the failing factorisation reported it, the three lists keep their contents and
// nothing is written.
extern "C" void DEPANALYSIS(
    const i64* /*n*/, const i64* /*m*/, const i64* /*mnlb*/, const i64* /*ibl*/, const i64* /*ibu*/,
    const i64* /*list*/, const i64* /*la*/, i64* /*ne*/, const i64* /*jcol*/, const i64* /*iptr*/,
    const double* /*ja*/, const i64* /*lkeep*/, i64* /*jcn*/, i64* /*irn*/, double* /*a*/,
    i64* /*keep*/, i64* /*iw*/, double* /*w*/, const double* /*cntl*/, const i64* /*icntl*/,
    const i64* /*lu_file_status*/, const i64* /*status*/, const char* /*var_desc*/,
    const char* /*eq_desc*/, const double* /*x*/, const double* /*scales*/, const i64* /*var_map*/,
    const char* /*prb_letters*/, const char* /*spc_letters*/, i64* /*rank*/, i64* /*list1*/,
    i64* /*list2*/, i64* /*list3*/, const i64* /*list_capacity*/, flen /*var_desc_len*/,
    flen /*eq_desc_len*/, flen /*prb_len*/, flen /*spc_len*/) {}
