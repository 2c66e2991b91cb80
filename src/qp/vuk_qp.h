// Exported routines of the QP subproblem and its active set.
//
// Plain C (C11 and C++20), so that a C or Fortran host can include it: every routine takes
// its arguments by reference, character lengths trail as size_t values.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "host/vuk_host.h"
#include "include/vuk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Constraint index K of the QP and its labels and descriptions (GETBND, GETDSC): see
// host/vuk_host.h.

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

// The null-space active-set QP solver, driven by reverse communication: IFLAG 2, 3 and 4 on
// return ask the caller for B d in W(1..N), for the gradient G and objective F at X, the same
// after a step; IFLAG 1 on return: finished with status INFO (1 solved, the reason in word 2 of
// VUKQP1). Any other IFLAG on entry starts a solve. QP_MODE 2 may analyse the basis afresh, 3
// refactorises the structure of the last analysis, 4 re-solves with everything kept. Arguments
// 8, 9, 15, 37, 38 and 45 are not used. The character lengths of the bound markers, variable
// descriptors, equation texts, problem-type letters, specification letters and argument 45
// trail.
void VUKQPS(const int64_t* n, const int64_t* m, const int64_t* nlb, const int64_t* nub,
            const double* ja, const int64_t* jcol, const int64_t* iptr, const void* unused8,
            const void* unused9, double* g, double* f, const int64_t* nhu, const int64_t* idh,
            double* x, const void* unused15, const double* bl, const double* bu, const int64_t* ibl,
            const int64_t* ibu, double* d, double* y, int64_t* nact, int64_t* wlist, int64_t* signs,
            char* markers, const char* var_desc, const char* eq_desc, int64_t* iflag,
            const int64_t* iteration, const int64_t* lw, double* w, const int64_t* liw, int64_t* iw,
            const int64_t* qp_mode, double* factor_time, int64_t* info, const void* unused37,
            const void* unused38, const char* prb_letters, const char* spc_letters,
            const int64_t* var_map, const int64_t* eq_map, const double* xk, const double* vscale,
            const char* unused45, const double* eq_scale, size_t marker_len, size_t var_desc_len,
            size_t eq_desc_len, size_t prb_len, size_t spc_len, size_t unused45_len);

// Ratio test along D from X over the bounds whose marker (texts of MARKER_LEN) is blank: BETA
// starts at |ALPHA| and becomes the shortest step to a bound the direction moves towards with a
// slope above TOL max(1, SNORM); KNEXT its constraint index (the last of equal ratios), 0 none.
void MAXSTP(const int64_t* m, const int64_t* nlb, const int64_t* nub, const double* x,
            const double* d, const double* bl, const double* bu, const int64_t* ibl,
            const int64_t* ibu, const char* markers, const double* snorm, const double* alpha,
            double* beta, int64_t* knext, const double* tol, size_t marker_len);

// The largest magnitude of VECTOR(1..LENGTH) and the first position holding it (0, 0 when
// empty; a NaN counts as the largest).
void MAXNRM(const int64_t* length, const double* vector, double* norm, int64_t* index);

// With s = max(1, R) > 1, VECTOR times 1/s (MODE 1) or times s (any other mode).
void VECNRM(const int64_t* length, double* vector, const double* r, const int64_t* mode);

// The position of the slack bound NCON in the working list among MFIX+1..NACT, 0 if absent.
void CHKPSI(const int64_t* mfix, const int64_t* ncon, const int64_t* nact, const int64_t* wlist,
            int64_t* position);

// Copies LENGTH integers from SOURCE to TARGET.
void SAVSET(const int64_t* length, int64_t* target, const int64_t* source);

// Start-point check of a QP: equation rows without a nonzero entry reported, blank markers
// ("I" for a bound farther than BIG), start values moved onto violated bounds (reported beyond
// TINY). IFLAG 1 or 2 when the singularity level is negative and an empty row or a reported
// violation was met; the check stops there.
void VUK_CONCHK(const int64_t* n, const int64_t* m, const int64_t* nlb, const int64_t* nub,
                double* x, const double* bl, const double* bu, const int64_t* ibl,
                const int64_t* ibu, char* markers, const int64_t* jcol, const int64_t* iptr,
                const double* ja, const char* var_desc, const char* eq_desc, char* dtext,
                const double* big, const double* tiny, const int64_t* var_map,
                const int64_t* eq_map, const double* xk, const double* vscale, int64_t* iflag,
                size_t marker_len, size_t var_desc_len, size_t eq_desc_len, size_t dtext_len);

// IFLAG 1 when a row of the Jacobian times X exceeds TOL in magnitude (the first such row is
// reported), else 0 and the note that every linear residual is feasible.
void CHKRES(const int64_t* n, const int64_t* m, const double* x, const int64_t* index,
            const int64_t* ptr, const double* values, const char* eq_desc, const double* tol,
            int64_t* iflag, size_t eq_desc_len);

// Looks from position POS of the working list on for bound K itself or another row of its
// variable; puts K there (negating SIGNS(POS) when the row changes sign at the variable) and
// sets FOUND 1 with POS at that position, else FOUND 0 and POS = N + 1.
void VUK_CHKSET(const int64_t* n, const int64_t* m, const int64_t* nlb, const int64_t* nub,
                const int64_t* ibl, const int64_t* ibu, const int64_t* k, int64_t* pos,
                int64_t* wlist, int64_t* signs, int64_t* found);

// V(1..N) = 0.
void VCZERO(const int64_t* n, double* v);

// The statistics block of a finished QP.
void QPSTAT(const int64_t* mfix, const int64_t* nact, const int64_t* info, const int64_t* level);

// The elastic slack column and the equation row scaling.

// MODE 1 opens a free slot at the end of every one of the M compressed rows (the arrays need
// room for M more entries), MODE 2 closes the slots again; any other mode does nothing.
void SHFTCN(const int64_t* m, int64_t* columns, int64_t* rowpointers, double* values,
            const int64_t* mode);

// Scale factors S(1..N) of the M equation rows: 1 / max(0.01, largest magnitude of the row)
// when SCALE_SWITCH > 0, otherwise 1; rows without usable derivatives are reported by their
// model equation number EQUATION_MAP(i), and the singular-Jacobian warning follows.
void CALCSC(const int64_t* n, const int64_t* m, const double* values, const int64_t* columns,
            const int64_t* rowpointers, double* s, const int64_t* scale_switch,
            const int64_t* equation_map);

// MODE 1 multiplies every entry of row i by S(i); MODE 2 divides them again and multiplies
// MULTIPLIERS(i) by S(i). COLUMNS is not used.
void QPSCAL(const int64_t* m, double* values, double* multipliers, const int64_t* columns,
            const int64_t* rowpointers, const double* s, const int64_t* mode);

// Recovery of an infeasible QP, its slack diagnostics and its print. The character arrays are
// fixed-length texts whose lengths trail: bound markers and letters 1, variable descriptors 30,
// equation descriptions 65, the description buffer 40.

// Clamps every component of the QP step X that lies strictly outside its step bound onto it
// (bounds marked "H" first); PRINT_LEVEL above 1 reports the bounds not marked "H" too.
void CHKFSB(const int64_t* nbl, const int64_t* nbu, const int64_t* ibl, const int64_t* ibu,
            double* x, const double* s, const double* bl, const double* bu,
            const double* lower_step, const double* upper_step, const char* var_desc,
            const int64_t* var_map, const char* markers, const int64_t* print_level,
            size_t var_desc_len, size_t marker_len);

// Relaxes QP bound number CANDIDATE (1..NBL lower, NBL+2..NBL+1+NBU upper) by TAU in scaled
// units and its step bound by TAU / S(j); a relaxation past the infinite-bound magnitude is
// undone and the bound marked "H" instead.
void VUK_MICROINF(const int64_t* candidate, char* markers, double* lower_step, double* upper_step,
                  double* bl, double* bu, const double* s, const int64_t* nbl, const int64_t* nbu,
                  const char* var_desc, const int64_t* var_map, const int64_t* ibl,
                  const int64_t* ibu, const double* tau, size_t marker_len, size_t var_desc_len);

// Slack diagnostics of an infeasible QP: the working-set rows with large shadow values, their
// bounds marked "H", and the bound CANDIDATE to relax (0 when there is none). Arguments 1, 10,
// 12, 14, 15, 21 and 22 are not used.
void VUK_PSIDIAG(const int64_t* nqp, const int64_t* m, const int64_t* nfix, const int64_t* nce,
                 const int64_t* nlb, const int64_t* nub, const int64_t* ibl, const int64_t* ibu,
                 const int64_t* count, const double* x, const int64_t* wlist, const int64_t* signs,
                 const double* multipliers, const double* unused14, const double* unused15,
                 const char* var_desc, const char* eq_desc, char* dtext, const int64_t* var_map,
                 const int64_t* eq_map, const char* prb_letters, const char* spc_letters,
                 const double* g, char* markers, int64_t* candidate, size_t var_desc_len,
                 size_t eq_desc_len, size_t dtext_len, size_t prb_len, size_t spc_len,
                 size_t marker_len);

// Keeps the K largest of the values offered so far (COUNT of them, this one included) with
// their ITEMS, and ORDER sorted so that VALUES(ORDER(i)) descends once K values are in.
void VUK_SORTPOINT(const int64_t* count, const int64_t* item, const double* value, const int64_t* k,
                   int64_t* items, int64_t* order, double* values, int64_t* status);

// Print of the QP subproblem after a solve. Argument 18 is not used.
void VUK_QPPROB(const int64_t* nqp, const int64_t* m, const int64_t* nfix, const double* values,
                const int64_t* columns, const int64_t* rowpointers, const double* lower_step,
                const double* upper_step, const int64_t* ibl, const int64_t* ibu,
                const int64_t* nlb, const int64_t* nub, const double* g, const double* x,
                const int64_t* count, const int64_t* wlist, const int64_t* status,
                const int64_t* unused18, const double* multipliers);

// Print of the M compressed Jacobian rows.
void VUK_JACPRT(const int64_t* m, const double* values, const int64_t* columns,
                const int64_t* rowpointers);

// The QP step of an SQP iteration.

// Working set of the QP (zero at load; kept between SQP iterations).
typedef struct Optact {
  int64_t count;        // 1: number of constraints in the working set
  int64_t row_scaling;  // 2: equation rows scaled when above 0 (fixed at SQP iteration 0)
} Optact;

extern Optact OPTACT;

// The first working list: LIST(i) = i for i <= M, the independent variables INITIAL(1..N-M)
// after them, the slack bound M + NLB + NUB at N + 1; COUNT = NFIX + M.
void VUK_ACTIVE(const int64_t* n, const int64_t* m, const int64_t* nlb, const int64_t* nub,
                int64_t* count, int64_t* list, const int64_t* initial);

// The search direction of one SQP iteration from the elastic QP over the linearised equations
// (58 arguments by position; the lengths of the descriptors, equation texts, bound markers,
// problem-type letters, specification letters and step-bound markers trail). INFO becomes 5 or
// 15 when the QP fails and is left alone otherwise. M_PLUS_NZ, LU_WORK_SIZE, APPROX_ALLOWED and
// APPROX_FACTORISATION are handed on to the QP solver, which does not read them; LW, XL and XU
// are not read.
void QPSTEP(const int64_t* n, const int64_t* nqp, const int64_t* nhu, const int64_t* m,
            const double* x, double* d, const double* radius, double* bl, double* bu, int64_t* ibl,
            int64_t* ibu, const int64_t* nbl, const int64_t* nbu, double* xmin, double* xmax,
            int64_t* final_count, int64_t* active, int64_t* wlist, int64_t* signs,
            const int64_t* initial, double* lambda, double* qd, double* y, double* bxg, double* g,
            const double* r, double* ja, int64_t* jcol, int64_t* iptr, const void* m_plus_nz,
            const void* lu_work_size, const int64_t* idh, const double* vscale, double* eq_scale,
            char* var_desc, const char* eq_desc, char* markers, const double* alpha,
            const int64_t* lw, double* w, const int64_t* liw, int64_t* iw, double* factor_time,
            double* elapsed, const void* approx_allowed, const void* approx_factorisation,
            int64_t* info, const char* prb_letters, const char* spc_letters, const int64_t* var_map,
            const int64_t* eq_map, const void* xl, const void* xu, const char* step_marks,
            double* initial_bl, double* initial_bu, int64_t* start_count, const int64_t* nce,
            size_t var_desc_len, size_t eq_desc_len, size_t marker_len, size_t prb_len,
            size_t spc_len, size_t step_marks_len);

// The QP point X against its bounds: violations up to TOL are moved onto the bound; IFLAG 1
// and the first violation beyond TOL reported (X left there), else 0 and the note that every
// bound is feasible. Nothing at all without bounds.
void CHKVIO(const int64_t* m, const int64_t* nlb, const int64_t* nub, double* x, const double* bl,
            const double* bu, const int64_t* ibl, const int64_t* ibu, const char* var_desc,
            const char* eq_desc, char* dtext, const double* tol, const int64_t* var_map,
            const int64_t* eq_map, const double* xk, const double* vscale, int64_t* iflag,
            size_t var_desc_len, size_t eq_desc_len, size_t dtext_len);

// Tables of a QP solve on the solver report, by MODE 1..9 (INFO is not read); MFIX = M + NFIX.
void QPOUT(const int64_t* n, const int64_t* m, const int64_t* mfix, const int64_t* nlb,
           const int64_t* nub, const int64_t* ibl, const int64_t* ibu, const int64_t* nact,
           const double* x, const int64_t* wlist, const int64_t* signs, const double* rg,
           const double* d, const double* g, const double* rs, const char* var_desc,
           const char* eq_desc, char* dtext, const int64_t* iteration, const int64_t* info,
           const int64_t* mode, const int64_t* var_map, const int64_t* eq_map,
           const char* prb_letters, const char* spc_letters, size_t var_desc_len,
           size_t eq_desc_len, size_t dtext_len, size_t prb_len, size_t spc_len);

// Diagnostics of an unbounded QP around JS, the variable with the largest step D.
void VUK_UNBNDQP(const int64_t* n, const int64_t* m, const int64_t* nfix, const int64_t* js,
                 const int64_t* rowpointers, const int64_t* columns, const double* huge,
                 const double* values, const int64_t* var_map, const char* var_desc,
                 const int64_t* eq_map, const char* eq_desc, const char* prb_letters,
                 const char* spc_letters, const double* d, const double* vscale,
                 const double* eq_scale, size_t var_desc_len, size_t eq_desc_len, size_t prb_len,
                 size_t spc_len);

// The initial working set of SQP iteration 0 (36 arguments by position; the lengths of the
// bound types, problem letters, specification letters, descriptions and names trail). With
// SIZE_ONLY true it only returns the integer work it needs in NEED.
void VUK_INITACT(const int64_t* n, const int64_t* m, const double* x, int64_t* nact, int64_t* ncand,
                 const char* bound_type, const double* s, const char* prb, const char* spc,
                 const int64_t* jcol, const int64_t* iptr, int64_t* candidates, int64_t* backup,
                 int64_t* work, const double* xl, const double* xu, const double* step_bounds,
                 const int64_t* var_map, const double* display_scale, const int64_t* display_code,
                 int64_t* free_list, const int64_t* active_count, const int64_t* active,
                 const int64_t* nbl, const int64_t* nbu, const int64_t* ibl, const int64_t* ibu,
                 const char* var_desc, const char* var_names, const int64_t* eq_map,
                 const int64_t* no_candidates, const int64_t* option, int64_t* status,
                 const int64_t* size_only, int64_t* need, const int64_t* source_unit,
                 size_t bound_type_len, size_t prb_len, size_t spc_len, size_t var_desc_len,
                 size_t var_names_len);

// The SET active-set file on unit 96, named after the problem (18 arguments by position; the
// lengths of the variable texts and equation texts trail). MODE 1 reads: at most N members
// into MEMBERS (signed model indices, + active) with their MARKS (+1 upper, -1 lower) and
// their COUNT. Any other mode writes working-list positions SKIP+1..N of WLIST, the first NACT
// of them marked active. STATUS 0 on success, else the open or close status, or -1.
void VUK_SETFILE(const int64_t* n, const int64_t* m, const int64_t* skip, int64_t* count,
                 int64_t* members, const int64_t* var_map, int64_t* marks, const int64_t* nact,
                 const int64_t* wlist, const int64_t* nlb, const int64_t* nub, const int64_t* ibl,
                 const int64_t* ibu, const char* var_desc, const char* eq_desc,
                 const int64_t* eq_map, const int64_t* mode, int64_t* status, size_t var_desc_len,
                 size_t eq_desc_len);

// Checks the COUNT members read from a SET file (MEMBERS, MARKS) against the problem and, when
// exactly N - M - NFIX of them are accepted, copies their list entries (through the work area
// ACCEPTED of N - M entries) into LIST(NFIX+1..N-M). INVERSE maps a model index to its solver
// variable; CASE is the solution case. STATUS 2 on a count mismatch, else unchanged.
void VUK_CHECKIZ(const int64_t* n, const int64_t* m, const int64_t* count, const int64_t* nfix,
                 const int64_t* solution_case, const int64_t* members, const int64_t* marks,
                 int64_t* accepted, int64_t* list, const int64_t* inverse, const char* prb,
                 const char* spc, int64_t* status, size_t prb_len, size_t spc_len);

// The bound status of variable J as TAG (4 characters): "  LO", "< LO", "  UP", "> UP", " FIX"
// or blank, from X(J), the effective bounds L and U (FL, FU 1 when finite) and the scale S(J).
// The display arguments are accepted and not used.
void VUK_INITACT_TAG(const int64_t* j, const double* x, const double* s, const double* l,
                     const double* u, const int64_t* display, const int64_t* fl, const int64_t* fu,
                     const double* display_scale, const int64_t* display_code,
                     const int64_t* display_record, char* tag, const int64_t* source_unit,
                     size_t tag_len);

// KEY(1..N) sorted into descending order, COMP(1..N) moved with it. UNUSED is not read.
void VUK_SORTIZ(const int64_t* n, int64_t* key, int64_t* comp, const int64_t* unused);

// LIST(K+1..N) sorted into ascending order in place.
void ACTSRT(const int64_t* n, const int64_t* k, int64_t* list);

// The structural rank test of the initial working set (15 arguments by position). With
// SIZE_ONLY true it only returns the integer work it needs in NEED.
void VUK_TESTACT(const int64_t* n, const int64_t* m, const int64_t* nact, const int64_t* ncand,
                 int64_t* nact_out, const int64_t* jcol, const int64_t* iptr, int64_t* work,
                 const int64_t* candidates, int64_t* free_list, const int64_t* backup,
                 const int64_t* unused12, const int64_t* option, const int64_t* size_only,
                 int64_t* need);

#ifdef __cplusplus
}
#endif
