// Exported routines of the sparse linear algebra: orderings and sparse kernels, and the
// formation and factorisation of the QP basis.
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

// Orderings of a square pattern held by rows: row i holds LENR(i) column indices from ICN(IP(i)).

// Maximum transversal: IPERM(i) is the row placed in position i; NUMNZ the structural rank.
// IW is work of 4N entries.
void MC21AD(const int64_t* n, const int64_t* icn, const int64_t* licn, const int64_t* ip,
            const int64_t* lenr, int64_t* iperm, int64_t* numnz, int64_t* iw);
void VUK_MC21B(const int64_t* n, const int64_t* icn, const int64_t* licn, const int64_t* ip,
               const int64_t* lenr, int64_t* iperm, int64_t* numnz, int64_t* pr, int64_t* arp,
               int64_t* cv, int64_t* out);

// Block lower-triangular form by strongly connected components: IOR(k) is the old index of the
// node in position k; NUM blocks, block k starting at position IB(k). IW is work of 3N entries.
void VUK_MC13D(const int64_t* n, const int64_t* icn, const int64_t* licn, const int64_t* ip,
               const int64_t* lenr, int64_t* ior, int64_t* ib, int64_t* num, int64_t* iw);
void VUK_MC13E(const int64_t* n, const int64_t* icn, const int64_t* licn, const int64_t* ip,
               const int64_t* lenr, int64_t* ior, int64_t* ib, int64_t* num, int64_t* lowl,
               int64_t* numb, int64_t* prev);

// Sparse matrix of M compressed rows times a vector: MODE 1 Y = A X; MODE 2 X = A' Y.
void SPSMTX(const int64_t* n, const int64_t* m, const int64_t* jcol, const int64_t* iptr,
            const double* a, double* x, double* y, const int64_t* mode);

// The QP basis in coordinate form: one row per working-list position. Entry k of the working
// list gives row i: k <= 0 a 1.0 at variable |k|; 1..M equation row k of the Jacobian
// (JCOL, IPTR, JA by compressed rows); M+1..M+NLB (MNLB) +1.0 at variable IBL(k-M); above MNLB
// -1.0 at variable IBU(k-MNLB).

// Builds the entries of the basis of the working list W: JCN the variable, IRN the position,
// A the value of each of the NE entries, position by position. Refuses a basis that does not
// fit in LA entries: NE = -115 and the analysis work-space box on STD and OUT, nothing
// written.
void SETTSA(const int64_t* n, const int64_t* m, int64_t* ne, const int64_t* mnlb, const int64_t* la,
            const int64_t* w, const int64_t* ibl, const int64_t* ibu, const int64_t* jcol,
            const int64_t* iptr, const double* ja, int64_t* jcn, int64_t* irn, double* a);

// Refreshes the values A of the basis of the list W in the entry order of SETTSA. NE in: the
// count the structure was analysed for; out: the count found. STATUS -1 when they differ
// (with a warning on OUT; a list of the same count with other rows is not detected), -135
// (with the factorisation work-space box, nothing written) when the basis does not fit in LA
// entries; otherwise unchanged.
void SETTSB(const int64_t* n, const int64_t* m, int64_t* ne, const int64_t* mnlb, const int64_t* la,
            const int64_t* w, const int64_t* iptr, const double* ja, double* a, int64_t* status);

// Controls of the sparse LU: the package defaults, then the items of the option record VUKHSL
// and the print switch of VUKPRT. A pivot search limit (VUKHSL word 8) of 0 is first replaced,
// in the record, by the length of the longest Jacobian row.
void VUK_SETLUP(int64_t* icntl, double* cntl);

// Analyses and factorises the basis of the working list (FRESH true), or refactorises it on
// the structure of the last analysis, whose list is SAVED_LIST. STATUS is left unchanged on
// success; otherwise 0 (the entry count changed and the fresh analysis that followed
// succeeded), -33 (the refactorisation passed the work-space threshold: call again with
// FRESH set), -111, -112, -115, -116 (analysis), -125, -126 (factorisation), -135
// (refactorisation work space). A singular basis sets word 8 of VUKPRT and is handed to
// DEPANALYSIS; SINGULAR_COUNT is then n minus the rank at a positive singularity level, else
// 0. The character lengths of the problem-type letters, specification letters, variable
// descriptions and equation descriptions trail.
void LUAFTS(const int64_t* n, const int64_t* m, const int64_t* mnlb, const int64_t* ibl,
            const int64_t* ibu, const int64_t* nact, const int64_t* wlist, int64_t* saved_list,
            const int64_t* la, int64_t* ne, const int64_t* jcol, const int64_t* iptr,
            const double* ja, const int64_t* lkeep, int64_t* jcn, int64_t* irn, double* a,
            int64_t* keep, int64_t* iw, double* w, const int64_t* job, double* cntl, int64_t* icntl,
            int64_t* info, double* rinfo, const int64_t* lu_file_mode, int64_t* lu_file_status,
            int64_t* status, int64_t* fresh, const int64_t* iteration, const char* prb_letters,
            const char* spc_letters, const char* var_desc, const char* eq_desc,
            const int64_t* var_map, const int64_t* row_map, const double* x, const double* scales,
            int64_t* singular_count, int64_t* list1, int64_t* list2, int64_t* list3,
            const int64_t* list_capacity, size_t prb_len, size_t spc_len, size_t var_desc_len,
            size_t eq_desc_len);

// The LU data file: the analysis of the basis (IRN and KEEP) with the working list LIST it
// belongs to, and the two words of VUK_MA28GD. MODE 1 writes it, 0 reads it. STATUS 1
// success; -1 the file did not open or was not written whole; -13 it cannot be used (another
// N, LA or KEEP length LKEEP, or a record that does not read), in which case the arrays and
// VUK_MA28GD are left as they were. Failures are reported on STD and OUT.
void LUDFIL(const int64_t* n, const int64_t* lkeep, const int64_t* la, int64_t* irn, int64_t* keep,
            int64_t* list, const int64_t* mode, int64_t* status);

// Two words carried in every LU data file; nothing else reads them.
typedef struct VukMa28gd {
  int64_t file_word1;  // 1
  int64_t file_word2;  // 2
} VukMa28gd;

extern VukMa28gd VUK_MA28GD;

// Dependency analysis of a singular basis, explained on the solver report. RANK in: the rank
// of the failing factorisation; out: the numerical rank found. LIST1, LIST2 and LIST3 receive
// up to LIST_CAPACITY dependent variables, associated independent variables and dependent
// equations. The character lengths of the variable descriptions, equation descriptions,
// problem-type letters and specification letters trail.
void DEPANALYSIS(const int64_t* n, const int64_t* m, const int64_t* mnlb, const int64_t* ibl,
                 const int64_t* ibu, const int64_t* list, const int64_t* la, int64_t* ne,
                 const int64_t* jcol, const int64_t* iptr, const double* ja, const int64_t* lkeep,
                 int64_t* jcn, int64_t* irn, double* a, int64_t* keep, int64_t* iw, double* w,
                 const double* cntl, const int64_t* icntl, const int64_t* lu_file_status,
                 const int64_t* status, const char* var_desc, const char* eq_desc, const double* x,
                 const double* scales, const int64_t* var_map, const char* prb_letters,
                 const char* spc_letters, int64_t* rank, int64_t* list1, int64_t* list2,
                 int64_t* list3, const int64_t* list_capacity, size_t var_desc_len,
                 size_t eq_desc_len, size_t prb_len, size_t spc_len);

// Solves with the current QP basis B = B0 E: the package's factors of B0 (LA, IRN, KEEP, the
// factor values A, package work IW and W, CNTL, ICNTL, solve JOB, ERROR) combined with the
// column-replacement factors of E (length IA, IND, IP, values UA, counts UIW, monitor G).
// MODE 1 and 3 solve B x = RHS (RHS by variable, X by working-list position through the sign
// record SIGN); MODE 2 solves B' x = RHS (RHS by package row, overwritten; X by variable).
// The factors of E take part in modes 1 and 3 when RIGOROUS_ADDS > 0 or QP_MODE is 4, always
// in mode 2. WORK is n reals, IWORK n integers; JCN is not read.
// INFO(1) is 0 after a good solve. A failure leaves X zero, with INFO(1) the package's code
// when its solve failed, VUK_LINSYS_UPDATE_INVALID when the factors of E are unusable (G
// negative or not a number), each with its box; -145 when SIGN is no signed permutation (with
// the message of COLSRT), and VUK_LINSYS_BAD_MODE for a mode other than 1, 2 and 3. The QP
// solver then resets the factors of E (VUK_UPDRESET), sets SIGN(i) = i and analyses its
// working list afresh (LUAFTS with FRESH set); when that fails too, the QP ends with an error.
#define VUK_LINSYS_UPDATE_INVALID (-1001)
#define VUK_LINSYS_BAD_MODE (-1002)
void LINSYS(const int64_t* n, const int64_t* la, const int64_t* jcn, const int64_t* irn,
            const int64_t* keep, const double* a, double* rhs, int64_t* iw, double* w,
            const double* cntl, const int64_t* icntl, const int64_t* job, double* error,
            int64_t* info, const int64_t* mode, double* x, const int64_t* ia, int64_t* ind,
            int64_t* ip, double* ua, int64_t* uiw, double* work, double* g,
            const int64_t* rigorous_adds, const int64_t* qp_mode, const int64_t* sign,
            int64_t* iwork);

// Adds the bound K (a constraint index above M) to the working set by replacing the basis
// column of the free position along which the new normal has its largest component (NORMAL,
// by position). FLAG 0: added; NACT is raised, the bound is at position NACT and the entry that
// was there at KPOS, and SIGN and WLIST are exchanged alike. FLAG 1: the bound depends on the
// working set (largest component at most TOL). FLAG 2: the replacement was singular; G is
// negative and the update storage partly rewritten, so before the next solve the caller
// resets it (VUK_UPDRESET), sets SIGN(i) = i and analyses the current working list afresh
// (LUAFTS with FRESH set). Flags 1 and 2 write the dependency warning when asked.
// STATUS -151 after a failed package solve (-145 when SIGN is no signed permutation), -152
// when the update storage is full (G = -7), -153 when the bound cannot be added otherwise
// (G negative on entry, a failed update with another G, or K not a bound); else unchanged.
// On every failure NACT, WLIST and SIGN are unchanged. UNIT is the unit-column vector, zero on
// entry and on return; COLUMN (the replacement column) and TRANSFORM are n reals of work,
// IWORK n integers. VAR_DESC, EQ_DESC, VAR_MAP and EQ_MAP only describe the constraints of the
// warning; the lengths of one variable and one equation description trail.
void UPDTLU(const int64_t* m, const int64_t* mnlb, const int64_t* ibl, const int64_t* ibu,
            int64_t* nact, const int64_t* k, int64_t* wlist, const int64_t* saved_list,
            const int64_t* n, const int64_t* la, const int64_t* jcn, const int64_t* irn,
            const int64_t* keep, const double* a, double* column, int64_t* iw, double* w,
            const double* cntl, const int64_t* icntl, const int64_t* job, double* error,
            int64_t* info, double* normal, const int64_t* ia, int64_t* ind, int64_t* ip, double* ua,
            int64_t* uiw, double* transform, double* g, const double* threshold, double* unit,
            const double* tol, const int64_t* rigorous_adds, const int64_t* qp_mode, int64_t* sign,
            int64_t* iwork, int64_t* kpos, int64_t* flag, int64_t* status, const int64_t* nlb,
            const int64_t* nub, const char* var_desc, const char* eq_desc, const int64_t* var_map,
            const int64_t* eq_map, size_t var_desc_len, size_t eq_desc_len);

// Gathers X(i) = X(|Q(i)|) in place by following the cycles of Q; P is n integers of work.
// STATUS -145 with a message on OUT when Q is no permutation of 1..n (X untouched when an
// entry lies outside 1..n, else partly permuted); otherwise unchanged.
void COLSRT(const int64_t* n, int64_t* p, const int64_t* q, double* x, int64_t* status);

// Resets the column-replacement factors of order N, in storage of length IA, to E = I: U the
// identity, an empty L file, the identity pivot order, LSOLVD's counts (LENL 0, LENU N, NCP 0,
// LROW N, LCOL N) and G = 1. G = -7 and nothing else written when N < 0 or N > IA.
void VUK_UPDRESET(const int64_t* n, const int64_t* ia, double* ua, int64_t* ind, int64_t* ip,
                  int64_t* uiw, double* g);

// Column-replacement factors of a square matrix E of order N, kept in three caller arrays of
// length IA: A (values), IND (IA x 2 indices, column-major) and, per row and column, IP
// (N x 2 starts) and IW (N x 4 counts and pivot order; N x 8 for LSOLVA). The row file
// (values in A, column indices in IND(.,2)) and the column file (row indices in IND(.,1)) grow
// up from position 1; the L file of row operations grows down from position IA. The real G is
// the status: not negative, the factors are valid and G is the largest magnitude met; negative,
// the code of the last failure, and the solves and replacements refuse to work.
typedef struct Lsolvd {
  double small;  // 1: entries of magnitude at most this are not stored
  int64_t lp;    // 2: unit of the direct message writes
  int64_t lenl;  // 3: row operations in the L file
  int64_t lenu;  // 4: live entries of U
  int64_t ncp;   // 5: compressions since the storage was started
  int64_t lrow;  // 6: last used position of the row file
  int64_t lcol;  // 7: last used position of the column file
} Lsolvd;

extern Lsolvd LSOLVD;

// Solves E x = B (TRANS false; W returns L^-1 B, as LSOLVC expects it) or E' x = B (TRANS
// true; W is work) in place in B. With G negative: a message, B unchanged.
void LSOLVB(const double* a, const int64_t* ind, const int64_t* ia, const int64_t* n, int64_t* ip,
            const int64_t* iw, double* w, const double* g, double* b, const int64_t* trans);

// Replaces column MM of E by the column whose L^-1 transform is in W (as LSOLVB leaves it),
// with row interchanges under the threshold U. G -6: the new matrix is singular (or MM lies
// outside 1..N, or W holds a value that is not finite); -7: IA is too small (with messages).
void LSOLVC(double* a, int64_t* ind, const int64_t* ia, const int64_t* n, int64_t* ip, int64_t* iw,
            double* w, double* g, const double* u, const int64_t* mm);

// Compresses the row file (REALS true: IRN is IND(.,2), A moves too) or the column file (REALS
// false: IRN is IND(.,1)) of N items with starts IP and lengths IW. IA is not used.
void LSOLVE(double* a, int64_t* irn, int64_t* ip, const int64_t* n, int64_t* iw, const int64_t* ia,
            const int64_t* reals);

// Factorises the N x N matrix of the NZ entries A(k) at (IND(k,1), IND(k,2)) into the
// column-replacement storage, by Markowitz pivoting under the relative threshold U (clamped
// into [2.3e-16, 1] and written back). G on failure: -1 N below 1; -2 an empty row or column;
// -3 an entry out of range or not finite; -4 a repeated entry; -5 singular; -7 IA too small
// (NZ above IA included: nothing written).
void LSOLVA(double* a, int64_t* ind, const int64_t* nz, const int64_t* ia, const int64_t* n,
            int64_t* ip, int64_t* iw, double* w, double* g, double* u);

// Sorts the MAXA entries (A, INUM) in place by their key JNUM + JDISP in 1..NC; JPTR(j)
// returns the start of key j's block and JNUM every entry -JDISP. A key outside 1..NC leaves
// every array as it was.
void MC20AD(const int64_t* nc, const int64_t* maxa, double* a, int64_t* inum, int64_t* jptr,
            int64_t* jnum, const int64_t* jdisp);

// Column grouping for finite-difference Jacobians: a partition of the N columns of an M x N
// pattern into groups whose columns share no row (a colouring of the column intersection
// graph by smallest-last, incidence-degree and largest-first orderings, the best kept).
// Pattern by columns: the row indices INDROW of column j from JPNTR(j), JPNTR(N+1) one past
// the last; by rows: the column indices INDCOL of row i from IPNTR(i). Degrees NDEG(j) count
// the other columns that share a row with column j. All counters are 64-bit; nothing is
// allocated.

// Groups the NPAIRS pairs (INDROW(k), INDCOL(k)) of an M x N pattern, in any order with
// repeats allowed: NGRP(j) the group of column j, MAXGRP groups, MINGRP a lower bound on their
// number. INFO 0 when M, N or NPAIRS is below 1 or LIWA below max(M, 6N); -k when pair k is
// the first out of range; 1 on success, with the pairs sorted by column without repeats
// (INDROW by columns from JPNTR, N+1 entries) and the pattern by rows (INDCOL from IPNTR, M+1
// entries). Only with INFO 1 is anything written. IWA is LIWA integers of work.
void VUK_GROUP(const int64_t* m, const int64_t* n, const int64_t* npairs, int64_t* indrow,
               int64_t* indcol, int64_t* ngrp, int64_t* maxgrp, int64_t* mingrp, int64_t* info,
               int64_t* ipntr, int64_t* jpntr, int64_t* iwa, const int64_t* liwa);
void VUKGRP(const int64_t* m, const int64_t* n, const int64_t* npairs, int64_t* indrow,
            int64_t* indcol, int64_t* ngrp, int64_t* maxgrp, int64_t* mingrp, int64_t* info,
            int64_t* ipntr, int64_t* jpntr, int64_t* iwa, const int64_t* liwa);

// Sorts the NNZ pairs by column in place and sets the column starts JPNTR (N+1 entries). The
// columns must lie in 1..N. IWA is N integers of work.
void VUK_SRTDAT(const int64_t* n, const int64_t* nnz, int64_t* indrow, int64_t* indcol,
                int64_t* jpntr, int64_t* iwa);

// The pattern by rows from the pattern by columns, column indices increasing in each row.
// IWA is M integers of work.
void SETR(const int64_t* m, const int64_t* n, const int64_t* indrow, const int64_t* jpntr,
          int64_t* indcol, int64_t* ipntr, int64_t* iwa);

// The degree NDEG(j) of every column. IWA is N integers of work.
void DEGR(const int64_t* n, const int64_t* indrow, const int64_t* jpntr, const int64_t* indcol,
          const int64_t* ipntr, int64_t* ndeg, int64_t* iwa);

// Smallest-last ordering: LIST(k) the column placed k-th; MAXCLQ the size of the clique met
// at the end of the ordering. IWA1 to IWA4 are N integers each.
void SLO(const int64_t* n, const int64_t* indrow, const int64_t* jpntr, const int64_t* indcol,
         const int64_t* ipntr, const int64_t* ndeg, int64_t* list, int64_t* maxclq, int64_t* iwa1,
         int64_t* iwa2, int64_t* iwa3, int64_t* iwa4);

// Incidence-degree ordering: each step takes a column with the most ordered neighbours,
// of largest degree among the first columns of that list (their number bounded by the sum of
// squared row lengths over N, at least one). LIST, MAXCLQ and the work as for SLO.
void IDO(const int64_t* m, const int64_t* n, const int64_t* indrow, const int64_t* jpntr,
         const int64_t* indcol, const int64_t* ipntr, const int64_t* ndeg, int64_t* list,
         int64_t* maxclq, int64_t* iwa1, int64_t* iwa2, int64_t* iwa3, int64_t* iwa4);

// Bucket sort of NUM(1..N), values in 0..NMAX: MODE 0 only links the buckets (LAST(v), 0-based
// over 0..NMAX, the last index with value v; NEXT(k) the index before k of its bucket);
// MODE > 0 writes the indices to INDEX by increasing value, MODE < 0 by decreasing value,
// equal values by decreasing index.
void NUMSRT(const int64_t* n, const int64_t* nmax, const int64_t* num, const int64_t* mode,
            int64_t* index, int64_t* last, int64_t* next);

// Sequential colouring in the order LIST: each column takes the smallest group that no column
// sharing a row with it holds. IWA is N integers of work.
void SEQ(const int64_t* n, const int64_t* indrow, const int64_t* jpntr, const int64_t* indcol,
         const int64_t* ipntr, const int64_t* list, int64_t* ngrp, int64_t* maxgrp, int64_t* iwa);

// Jacobian entries of group NUMGRP from FJACD = F(x + D) - F(x), D non-zero only in the
// group's columns. COL true: IND row indices by columns from NPT, FJAC by columns; COL false:
// IND column indices by rows from NPT, FJAC by rows, only the group's entry of a row written.
void FDJS(const int64_t* m, const int64_t* n, const int64_t* col, const int64_t* ind,
          const int64_t* npt, const int64_t* ngrp, const int64_t* numgrp, const double* d,
          const double* fjacd, double* fjac);

#ifdef __cplusplus
}
#endif
