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

// Statistics of the last QP solve.
typedef struct Vukqp1 {
  double objective;            // 1: QP objective value at the end
  int64_t converge_condition;  // 2: why the last successful solve stopped
  int64_t total_adds;          // 3: words 4 + 5
  int64_t rigorous_adds;       // 4: bound additions by column replacement in the factors
  int64_t permute_adds;        // 5: bound additions by exchange of a variable's bound
  int64_t drops;               // 6: drops from the working set
  int64_t monitor;             // 7: curvature pairs stored in the reduced inverse Hessian
  int64_t iterations;          // 8: QP iterations
} Vukqp1;

extern Vukqp1 VUKQP1;

// Row J of a matrix of compressed rows (VALUES, 1-based column INDEX, row starts PTR) reduced
// to RESULT: MODE 1 the row times X, 2 the sum of squares of the row, 3 its largest magnitude
// (NaN when it holds a NaN); any other mode, and an empty row, 0. N is not used.
void COLVEC(const int64_t* n, const int64_t* j, const int64_t* index, const int64_t* ptr,
            const double* values, const double* x, double* result, const int64_t* mode);

// Row J scattered into DCOL(1..N), zero elsewhere; of a repeated column the later value wins,
// a column outside 1..N is left out.
void GENCOL(const int64_t* n, const int64_t* j, const int64_t* index, const int64_t* ptr,
            const double* values, double* dcol);

// X'Y summed in index order; 0 for N <= 0 without reading X or Y.
double DOTPRD(const int64_t* n, const double* x, const double* y);

// Z = H X with the limited-memory reduced inverse Hessian H: diagonal D (IDH), NUPD updates
// of the kinds KINDS (1 constraint addition: GAMMA, column of W; 2 curvature: A, B, columns
// of U and V; each kind numbered in storage order), columns of IDH rows; working-list
// position j lives in row j + IDH - N and the free rows start at K. Writes Z(f..N) for
// f = K - (IDH - N) and leaves Z(1..f-1) alone. NHU and NHU_IDH only dimension the arrays.
void HVECTR(const int64_t* n, const int64_t* nhu, const int64_t* nupd, const int64_t* nhu_idh,
            const int64_t* idh, const int64_t* kinds, const int64_t* k, const double* d,
            const double* gamma, const double* a, const double* b, const double* w, const double* u,
            const double* v, const double* x, double* z);

#ifdef __cplusplus
}
#endif
