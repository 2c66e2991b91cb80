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
// success; -1 the file did not open; -13 it cannot be used.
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

#ifdef __cplusplus
}
#endif
