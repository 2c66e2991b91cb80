// Exported routines of the QP subproblem and its active set.
//
// Plain C (C11 and C++20), so that a C or Fortran host can include it: every routine takes
// its arguments by reference, character lengths trail as size_t values.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "include/vuk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Constraint index K of the QP: 1..M equation row K; M+1..M+NLB lower bound K-M on variable
// IBL(K-M); M+NLB+1..M+NLB+NUB upper bound K-M-NLB on variable IBU(K-M-NLB); K <= 0 the unit
// row of variable -K.

// The kind of constraint K as a five-character LABEL ("Eqn  ", "Lower", "Upper", "None ") and
// J, its equation or variable (-K for K < 0, 1 for K = 0 and for K past the last bound).
void GETBND(const int64_t* m, const int64_t* nlb, const int64_t* nub, const int64_t* ibl,
            const int64_t* ibu, const int64_t* k, int64_t* j, char* label, size_t label_len);

// The 40-character description DTEXT of constraint K and its equation or variable J: the
// equation description of row K (at EQ_MAP(K)), or "Lower bnd ", "Upper Bnd " or "Iz column "
// followed by the description of the variable (at VAR_MAP of it). K = 0 gives "No constraint
// will be hit, KNEXT = 0"; K past the last bound a blank text and J = 1. The lengths of one
// variable description, one equation description and DTEXT trail.
void GETDSC(const int64_t* m, const int64_t* nlb, const int64_t* nub, const int64_t* ibl,
            const int64_t* ibu, const char* var_desc, const char* eq_desc, const int64_t* k,
            const int64_t* var_map, const int64_t* eq_map, int64_t* j, char* dtext,
            size_t var_desc_len, size_t eq_desc_len, size_t dtext_len);

#ifdef __cplusplus
}
#endif
