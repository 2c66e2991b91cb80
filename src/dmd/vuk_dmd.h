// Exported routines of the collocation (DMD) models: collocation points and weights, the
// MCD collocation data file, the DMD model registry and the size pre-check.
//
// Plain C (C11 and C++20), so that a C or Fortran host can include it: every routine takes
// its arguments by reference, arrays are 1-based in the descriptions, and character lengths
// trail as size_t values.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "include/vuk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Capacity of the DMD model registry.
#define VUK_DMD_MAX_MODELS 1000
// Length of a registered DMD model name.
#define VUK_DMD_NAME_LEN 32

// Points of one spline on [0,1]: the N zeros of the Jacobi polynomial with exponents ALFA and
// BETA, with 0 in front when N0 is not 0 and 1 at the end when N1 is 1, in ROOT(1..NT); the
// first three derivatives of the node polynomial at those points in D1, D2 and D3. NT is the
// caller's total N + N0 + N1; D1 and D2 hold the recurrence coefficients while the zeros are
// found. ND is the caller's leading dimension and is not used. A call whose N is negative or
// whose points do not fit in NT changes nothing. A zero whose Newton iteration has not
// settled after 100 steps (exponents for which the polynomial has no real zeros there) is
// taken where the last step left it, possibly NaN.
void DMDPLY(const int64_t* nd, const int64_t* nt, const int64_t* n, const int64_t* n0,
            const int64_t* n1, const double* alfa, const double* beta, double* d1, double* d2,
            double* d3, double* root);

// Weight row WROW(1..NT) at point I: ID 1 the first derivative, 2 the second derivative,
// 3 the quadrature weights (I not used). For ID 1 and 2 an I outside 1..NT changes nothing.
void DMDDSC(const int64_t* nd, const int64_t* nt, const int64_t* n0, const int64_t* n1,
            const int64_t* i, const int64_t* id, const double* d1, const double* d2,
            const double* d3, const double* root, double* wrow);

// Lagrange interpolation weights XP(1..NT) at TAU; a unit vector when TAU is one of the
// points (compared exactly).
void DMDLGR(const int64_t* nd, const int64_t* nt, const double* tau, const double* root,
            const double* d1, double* xp);

// Points, node-polynomial derivatives and first-derivative rows of splines 1..NS, every spline
// with ALFA(1) and BETA(1): ROOT, D1, D2 and D3 are (NM, NS) arrays, AC an (NM, NM, NS) array
// whose row of point j of spline e starts at entry (e-1)*NM*NM + (j-1)*NM + 1. NP, N0, N1 and
// NTDMD are per-spline arrays. A spline whose NTDMD lies outside 1..NM, or whose columns
// would not fit in NST or NSM entries, is left as it was; NSI bounds NS.
void DMDSET(const int64_t* nsi, const int64_t* ns, const int64_t* nst, const int64_t* nsm,
            const int64_t* nm, const double* alfa, const double* beta, double* ac, double* d1,
            double* d2, double* d3, double* root, const int64_t* np, const int64_t* n0,
            const int64_t* n1, const int64_t* ntdmd);

// Reads (MODE 1; 2 also the initial values and names) or writes (MODE 0 or less) the MCD
// collocation data file <DIR><NAME>.MCD. TITLE holds 5 lines of TITLE_LEN characters, YNAME
// and UNAME names of YNAME_LEN and UNAME_LEN characters. ZF is indexed 0..NSI (ZF points at
// entry 0), NTDMD has NSI entries, IUSM, IUSEQ, YSTART, YEND, YNAME, UNAME and UINIT NYMAX
// entries; YSTART to UINIT2 are touched only with MODE 2 and in writing. A read returns the
// number of errors in NERR (-1: the file could not be opened); a write 0, or -1 when the file
// could not be created, or 1 when the sizes exceed the arrays (nothing is written); MODE above
// 2 adds 1 to NERR.
void VUK_MCDFIL(const char* dir, const char* name, char* title, int64_t* ny, int64_t* nu,
                int64_t* nuv, int64_t* nzero, int64_t* neq, int64_t* ns, const int64_t* nsi,
                double* dz, double* zstop, int64_t* method, double* zf, int64_t* ntdmd,
                int64_t* iusm, int64_t* iuseq, const int64_t* mode, const int64_t* nymax,
                double* ystart, double* yend, char* yname, char* uname, double* uinit,
                double* uinit2, int64_t* nerr, size_t dir_len, size_t name_len, size_t title_len,
                size_t yname_len, size_t uname_len);

// Registers (INFO 1) or looks up (any other INFO) the DMD model named after the first "$" of
// MDLNAM; IM receives its index in the registry (0 when none). MDL is the plant's number of
// DMD models. A refused registration or an unknown name gives INFO -1 and a message on the
// STD unit; otherwise INFO is unchanged. A registration sets the DMD model path of VUK_OPTIME.
void DMDIDX(const char* mdlnam, int64_t* im, const int64_t* mdl, int64_t* info, size_t mdlnam_len);

// Checks the sizes of the current DMD model's MCD file (options "MDIR" and "MDL") against the
// compiled maxima NYMAX, NSI and NTM. INFO keeps its entry value on success and becomes -1
// when the file cannot be opened; sizes above the maxima end the process after their message
// with a non-zero exit status.
void VUK_DMDPAR(const int64_t* nymax, const int64_t* nsi, const int64_t* ntm, int64_t* info);

#ifdef __cplusplus
}  // extern "C"
#endif
