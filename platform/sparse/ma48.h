// The sparse LU routines of the sibling sparse library (the MA48 family), square matrices only.
//
// Plain C. All arguments by reference; integers 64-bit, reals double; logical values are -1
// (true) and 0, tested on the lowest bit. Control and information arrays have the lengths
// below; the entries the library reads and writes are listed with each routine.
//
// The library keeps its own copy of the matrix values and its own factors (USESPEXE answers
// 1): the caller's W may have length 0, KEEP needs 2n words and IW n words, and the solves
// read nothing of the caller's value array A, which the caller may overwrite between calls.
//
// After an analysis, IRN(1..NE) holds each entry's row and column packed into one word
// (row + N * (column - 1); 0 for an entry out of range, which the analysis leaves out) and
// KEEP(1..2n) the pivot order with the block starts; these two and the values in the original
// entry order are all that a later factorisation needs, in this process or another one. JCN
// is read only by the analysis.
#pragma once

#include <stdint.h>

#define VUK_MA48_LCNTL 10
#define VUK_MA48_LICNTL 20
#define VUK_MA48_LINFO 20
#define VUK_MA48_LRINFO 10
#define VUK_MA48_LERROR 3

#ifdef __cplusplus
extern "C" {
#endif

// Defaults of the controls:
//   CNTL(1) 0.5  density of the active submatrix past which elimination goes dense
//   CNTL(2) 0.01 relative pivot threshold u (a pivot must be at least u times the largest
//                entry of its column)
//   CNTL(3) 0.0  drop tolerance: computed factor entries of magnitude at most CNTL(3) are
//                dropped (counted in INFO(6)); 0 drops nothing
//   CNTL(4) 0.0  zero-pivot tolerance: a pivot of magnitude at most CNTL(4) counts as zero
//   ICNTL(1), ICNTL(2) 6  units of error and warning messages (negative: none)
//   ICNTL(3) 2   message level (0 none, 1 errors, 2 also warnings)
//   ICNTL(4) 3   Markowitz search limit: columns and rows searched once a pivot is found
//                (0 or negative: no limit)
//   ICNTL(5) 32  (block size of dense kernels; accepted)
//   ICNTL(6) 1   smallest diagonal block of the block-triangular form kept on its own
//   ICNTL(9) 10  iteration limit of the refinement of a JOB 2 solve
//   ICNTL(11) 1  0: a fast factorisation that fails is an error; otherwise it falls back
//   others       accepted and not used
void MA48ID(double* cntl, int64_t* icntl);

// Analysis of the M x N matrix (M = N) of NE entries A(e) at (IRN(e), JCN(e)); JOB 1.
// INFO(1): 0 success; 1 warning: entries out of range (ignored, count in INFO(12)) or repeated
// (summed, count in INFO(11)); 2 rank deficient (INFO(5) the rank); -1 M or N below 1, -2 NE
// below 0, -3 LA below NE (INFO(3) the minimum); -4 M differs from N; -5 JOB not 1;
// -8 out of memory.
// INFO(3) the minimum LA, INFO(5) the estimated rank, INFO(10) the structural rank,
// RINFO(1) the floating-point operations of the elimination.
void MA48ADI(const int64_t* m, const int64_t* n, const int64_t* ne, const int64_t* job,
             const int64_t* la, double* a, int64_t* irn, int64_t* jcn, int64_t* keep,
             const double* cntl, const int64_t* icntl, int64_t* iw, int64_t* info, double* rinfo);

// Factorisation on the last analysis, with the values A(1..NE) in the analysed entry order.
// JOB 1: the analysed pivot order with threshold re-pivoting inside each column (the order
// found is written back into KEEP); when the re-pivoting goes far past the fill or the
// operations of the analysed order, a new order is chosen on the current values (a warning;
// KEEP rewritten). JOB 2: the pivot sequence and pattern of the last factorisation,
// accepting a pivot down to a hundredth of the threshold; when a pivot fails that test it
// falls back to JOB 1 and returns JOB = 1 (with ICNTL(11) = 0 it fails with -10).
// INFO(1): 0 success; 2 rank deficient (INFO(5) the rank, INFO(10) the structural rank);
// -1 .. -5 and -8 as for the analysis, -6 IRN and KEEP hold no analysis, -10 the fast job
// failed, -33 factors that need more than word 5 times word 4 of VUKPRT words (when both are
// positive; a factorisation that passes that allowance on the way is stopped and leaves no
// factors). INFO(4) the factor words, INFO(6) the entries dropped, RINFO(1) the operations.
void MA48BDI(const int64_t* m, const int64_t* n, const int64_t* ne, int64_t* job, const int64_t* la,
             double* a, int64_t* irn, int64_t* jcn, int64_t* keep, const double* cntl,
             const int64_t* icntl, double* w, int64_t* iw, int64_t* info, double* rinfo);

// Solve with the factors: TRANS false A x = RHS, TRANS true A' x = RHS. Components that
// belong to zero pivots are set to 0. JOB 2 adds iterative refinement and the componentwise
// backward errors ERROR(1) and ERROR(2). INFO(1): 0 success, -1 bad sizes, -6 no factors.
void MA48CDI(const int64_t* m, const int64_t* n, const int64_t* trans, const int64_t* job,
             const int64_t* la, const double* a, const int64_t* irn, const int64_t* keep,
             const double* cntl, const int64_t* icntl, const double* rhs, double* x, double* error,
             double* w, int64_t* iw, int64_t* info);

#ifdef __cplusplus
}
#endif
