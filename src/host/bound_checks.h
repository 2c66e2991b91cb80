// Degrees of freedom and the start point against the bounds, before the SQP loop starts.
// Character arrays hold one letter per element; their element lengths trail the other
// arguments (1 for the letters and markers, 30 for the descriptions).
#pragma once

#include "include/vuk_types.h"

extern "C" {

// Marks the variables the solution case fixes ("*" in MARK), counts them into OPTFIX and
// refuses bound types that need a problem letter "B" and a case with too few degrees of
// freedom (STATUS := -1, left alone otherwise).
void VUK_CHKNDF(const vuk::i64* n, const vuk::i64* m, const char* bt, const char* prb,
                const char* spc, const double* sb, char* mark, const vuk::i64* solution_case,
                vuk::i64* status, const vuk::i64* map, vuk::flen bt_len, vuk::flen prb_len,
                vuk::flen spc_len, vuk::flen mark_len);

// Moves start values outside their bounds to the bound (or opens a feasibility slack),
// reports the moves and the active slacks. COUNT := the larger of the two move counts;
// START := 0 when a value was moved.
void VUK_CHKBND(const vuk::i64* nl, const vuk::i64* nub, const char* bt, char* prb, char* spc,
                const vuk::i64* ilb, const vuk::i64* iub, double* x, double* bl, double* bu,
                const char* desc, char* mark, const vuk::i64* nodof, vuk::i64* start,
                const vuk::i64* map, vuk::i64* count, vuk::flen bt_len, vuk::flen prb_len,
                vuk::flen spc_len, vuk::flen desc_len, vuk::flen mark_len);

// First lower and upper bound rows of variable J; 0 when it has none.
void VUK_BNDIDX(const vuk::i64* nl, const vuk::i64* nub, const vuk::i64* ilb, const vuk::i64* iub,
                const vuk::i64* j, vuk::i64* posl, vuk::i64* posu);

// First slack s with |ISF(s)| = J; 0 when variable J has no slack.
void VUK_SLKIDX(const vuk::i64* nslk, const vuk::i64* isf, const vuk::i64* j, vuk::i64* pos);

// Frees the bounds of fixed variables, and every bound when no degree of freedom is left.
void VUK_RLXBND(const vuk::i64* nl, const vuk::i64* nub, const vuk::i64* ilb, const vuk::i64* iub,
                double* bl, double* bu, const char* mark, vuk::flen mark_len);
}
