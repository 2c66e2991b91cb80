// Exported routines of the collocation (DMD) models: collocation points and weights, the
// MCD collocation data file, the DMD model registry and the size pre-check, the set-up, the
// DMDSTD and DMDMSD drivers with their passes, reports and widened variants, and the
// callbacks of user model code.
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

// Set-up record of the collocation models; loaded with 50, 20 and 15. Only word 2 is used.
typedef struct Dmdpm2 {
  int64_t unused1;    // 1
  int64_t echo_unit;  // 2: unit of the echo copy of the set-up error boxes
  int64_t unused3;    // 3
} Dmdpm2;

extern Dmdpm2 DMDPM2;

// The model routine of a DMDSTD model: NY, NU, NZERO, NEQ, YPT (NY values at the point), U,
// Z, R (rows out), S (NY derivatives), IPT, IEL, ZEND and INFO (set negative to stop a pass).
typedef void (*VukDmdModel)(const int64_t* ny, const int64_t* nu, const int64_t* nzero,
                            const int64_t* neq, double* ypt, double* u, double* z, double* r,
                            double* s, int64_t* ipt, int64_t* iel, double* zend, int64_t* info);

// Reads the current DMD model's MCD file (options "MDIR" and "MDL") and derives NM, NYI, the
// unsmoothed marks IUSMX and IUSMEQ (NYMAX entries) and the spline lengths H (NSI entries).
// INFO -1 after a message when the file cannot be read, its sizes exceed NSI, NTM or NYMAX,
// its unsmoothed lists do not fit the model or a spline has length 0; otherwise unchanged.
void DMDDAT(int64_t* ny, int64_t* nu, int64_t* nuv, int64_t* nzero, int64_t* neq, int64_t* ns,
            int64_t* nm, const int64_t* nsi, const int64_t* ntm, int64_t* nyi, double* dz,
            double* zstop, double* zf, int64_t* ntdmd, double* h, int64_t* iusm, int64_t* iusmx,
            int64_t* iuseq, int64_t* iusmeq, int64_t* method, const int64_t* nymax, int64_t* info);

// Lays out the DMDSTD workspace of a model: NST, NSM and the twelve 1-based start positions.
// A workspace LW shorter than needed ends the process after its message (non-zero status).
void DMDWRK(const int64_t* ny, const int64_t* nu, const int64_t* nzero, const int64_t* neq,
            const int64_t* ns, const int64_t* nm, int64_t* nst, int64_t* nsm, const int64_t* lw,
            int64_t* is1, int64_t* ir1, int64_t* iac, int64_t* ixp, int64_t* id1, int64_t* id2,
            int64_t* id3, int64_t* irt, int64_t* idf, int64_t* idl, int64_t* iu1, int64_t* iy1,
            int64_t* info);

// Fixes the points of every spline from METHOD (Jacobi exponents) and NTDMD, and fills the
// collocation arrays AC, D1, D2, D3 and ROOT. INFO -1 when NSM and NST are not positive or
// NS exceeds NSI (nothing written); otherwise unchanged.
void DMDDRV(int64_t* nsm, int64_t* nst, double* ac, double* d1, double* d2, double* d3,
            double* root, int64_t* n0, int64_t* n1, int64_t* np, double* alfa, double* beta,
            const int64_t* method, const int64_t* ntdmd, const int64_t* ns, const int64_t* nsi,
            int64_t* info);

// Unpacks X (per spline, per point, the NY discretised variables; then the NU others) into
// Y(NY, NM, NS) and U with MODE 1; any other MODE does nothing.
void DMDMAP(const int64_t* n, const int64_t* ny, const int64_t* nu, const int64_t* ns,
            const int64_t* ntdmd, const int64_t* nm, const double* x, double* y, double* u,
            const int64_t* mode);

// The residual pass of a DMDSTD model: the model rows of every evaluated point, the
// derivative-continuity rows at the inner spline ends and the value-continuity rows, into F.
// A negative INFO from the model routine ends the pass at once.
void DMDRES(const int64_t* m, const int64_t* nm, const int64_t* ntdmd, const int64_t* ns,
            const int64_t* nsm, const int64_t* nst, const int64_t* ny, const int64_t* nu,
            const int64_t* nzero, const int64_t* neq, const double* x, double* y, double* u,
            double* r, double* s, double* f, double* fsave, const double* ac, const double* h,
            const double* zf, const double* root, double* df, double* dl, const int64_t* iusmx,
            const int64_t* iusmeq, int64_t* info, VukDmdModel model);

// The DMDSTD model driver: INFO 1 sets the model up, 2 computes its residuals F, 3 and 5 run
// its report; any other INFO only unpacks X. A negative INFO on return is a failure. N and M
// must match the model's layout (NY*NYI + NU and NZERO + NEQ*(NYI - NS) + NY*(NS - 1)).
void DMDMDL(const int64_t* n, const int64_t* m, double* f, const double* x, double* fsave,
            int64_t* ny, int64_t* nu, int64_t* nuv, int64_t* nzero, int64_t* neq, int64_t* ns,
            int64_t* nm, const int64_t* nsi, const int64_t* ntm, int64_t* nyi, double* dz,
            double* zstop, double* zf, int64_t* ntdmd, double* h, const int64_t* nymax,
            int64_t* iusm, int64_t* iusmx, int64_t* iuseq, int64_t* iusmeq, int64_t* nst,
            int64_t* nsm, const int64_t* lw, int64_t* is1, int64_t* ir1, int64_t* iac, int64_t* ixp,
            int64_t* id1, int64_t* id2, int64_t* id3, int64_t* irt, int64_t* idf, int64_t* idl,
            int64_t* iu1, int64_t* iy1, double* w, int64_t* n0, int64_t* n1, int64_t* np,
            double* alfa, double* beta, int64_t* info, VukDmdModel model);

// The report pass: INFO 3 calls the model routine once at the saved position, INFO 5 steps
// through the splines by DZ and hands the interpolated values at every point with
// |z| <= |ZSTOP| to the model routine. Other INFO values do nothing.
void DMDRPT(const int64_t* ny, const int64_t* nu, const int64_t* nzero, const int64_t* neq,
            const int64_t* nm, const int64_t* ntdmd, const int64_t* ns, const int64_t* nst,
            const int64_t* nyi, double* y, double* u, const double* root, const double* d1,
            double* xp, double* s, const double* zf, const double* h, const double* dz,
            const double* zstop, int64_t* info, VukDmdModel model);

// VALUE := discretised variable IVAR at z = Z, interpolated in its spline; unchanged, after a
// message and the console pause, when Z lies outside ZF(0)..ZF(NS) (or IVAR outside 1..NY).
void DMDVAL(const int64_t* ny, const int64_t* nm, const int64_t* ntdmd, const int64_t* nsd,
            const double* y, const double* root, const double* d1, double* xp, const int64_t* ivar,
            const double* z, const int64_t* ns, const double* zf, double* value);

// The value of DMDVAL for user model code; 0.0 when Z is out of range.
double NEW_DMDINT(const int64_t* ivar, const double* z, const int64_t* ny, const int64_t* nm,
                  const int64_t* ntdmd, const int64_t* nsd, const int64_t* ns, const double* y,
                  const double* root, const double* d1, double* xp, const double* zf);

// Appends to DFDX, from entry COUNT + 1 on, the interpolation weights at Z of the points of
// the spline that holds Z, each times FACTOR; ISTAT -1 (nothing appended) when Z is out of
// range.
void VUK_DMDJZINT(const int64_t* nm, const int64_t* ntdmd, const int64_t* nsd, const double* root,
                  const double* d1, double* xp, const double* z, const int64_t* ns,
                  const double* zf, const double* factor, double* dfdx, int64_t* count,
                  int64_t* istat);

// VUK_DMDJZINT for user model code, without the status.
void NEW_DMDINTJC(const double* z, const double* factor, int64_t* count, double* dfdx,
                  const int64_t* ny, const int64_t* nm, const int64_t* ntdmd, const int64_t* nsd,
                  const int64_t* ns, const double* y, const double* root, const double* d1,
                  double* xp, const double* zf);

// The collocation point at which a DMDMSD residual or Jacobian pass calls the model routine;
// zero at load, and after a pass the values of its last point. Set-up calls and reports leave
// it alone.
typedef struct VukDmdcur {
  int64_t order;  // 1: NTDMD(s) - 1 of the current spline s
  int64_t point;  // 2: index of the current point within spline s
  int64_t nspl;   // 3: NS
  int64_t next;   // 4: NTDMD(s+1) - 1, 0 in the last spline
  int64_t maxp;   // 5: NM
} VukDmdcur;

extern VukDmdcur VUK_DMDCUR;

// The model routine of a DMDMSD model: NY, NU, NZERO, NEQ, YPT (NY values at the point), U, Z,
// FPT (its rows of F), DFDX (the model's Jacobian values, placed through COUNT), S (NY
// derivatives), SGPT (the derivative weights of the point, SG(1,j,s)), IUSMX, IUSMEQ, IPT, IEL,
// ZEND, COUNT, IXPT (values of X before the point's first), NXY (discretised values in X), IRN,
// IP, IDERIV and INFO (2 residuals, 7 Jacobian values, 1 or 10 set-up, 3 or 5 report; set
// negative to stop a pass).
typedef void (*VukDmdmsdModel)(const int64_t* ny, const int64_t* nu, const int64_t* nzero,
                               const int64_t* neq, double* ypt, double* u, double* z, double* fpt,
                               double* dfdx, double* s, double* sgpt, const int64_t* iusmx,
                               const int64_t* iusmeq, int64_t* ipt, int64_t* iel, double* zend,
                               int64_t* count, int64_t* ixpt, int64_t* nxy, const int64_t* irn,
                               const int64_t* ip, const int64_t* ideriv, int64_t* info);

// Widened model routines: the arguments of the DMDSTD (first 12) or DMDMSD (first 22) model
// routine before INFO, then the whole collocation state NM, NTDMD, NSD, NS, Y, ROOT, D1, XP and
// ZF, in the order NEW_DMDINT takes them, then INFO. The version-3 routine has a caller's value
// ARG0 in front.
typedef void (*VukDmdstdWideModel)(const int64_t* ny, const int64_t* nu, const int64_t* nzero,
                                   const int64_t* neq, double* ypt, double* u, double* z, double* r,
                                   double* s, int64_t* ipt, int64_t* iel, double* zend,
                                   const int64_t* nm, const int64_t* ntdmd, const int64_t* nsd,
                                   const int64_t* ns, const double* y, const double* root,
                                   const double* d1, double* xp, const double* zf, int64_t* info);
typedef void (*VukDmdmsdWideModel)(
    const int64_t* ny, const int64_t* nu, const int64_t* nzero, const int64_t* neq, double* ypt,
    double* u, double* z, double* fpt, double* dfdx, double* s, double* sgpt, const int64_t* iusmx,
    const int64_t* iusmeq, int64_t* ipt, int64_t* iel, double* zend, int64_t* count, int64_t* ixpt,
    int64_t* nxy, const int64_t* irn, const int64_t* ip, const int64_t* ideriv, const int64_t* nm,
    const int64_t* ntdmd, const int64_t* nsd, const int64_t* ns, const double* y,
    const double* root, const double* d1, double* xp, const double* zf, int64_t* info);
typedef void (*VukDmdmsdModel3)(void* arg0, const int64_t* ny, const int64_t* nu,
                                const int64_t* nzero, const int64_t* neq, double* ypt, double* u,
                                double* z, double* fpt, double* dfdx, double* s, double* sgpt,
                                const int64_t* iusmx, const int64_t* iusmeq, int64_t* ipt,
                                int64_t* iel, double* zend, int64_t* count, int64_t* ixpt,
                                int64_t* nxy, const int64_t* irn, const int64_t* ip,
                                const int64_t* ideriv, const int64_t* nm, const int64_t* ntdmd,
                                const int64_t* nsd, const int64_t* ns, const double* y,
                                const double* root, const double* d1, double* xp, const double* zf,
                                int64_t* info);

// Lays out the DMDMSD workspace of a model: the DMDSTD layout without R, with the derivative
// weights SG (NSM entries from ISG) after Y. A workspace LW shorter than ISG + NSM ends the
// process after its message (non-zero status).
void VUK_DMDMSDWR(const int64_t* ny, const int64_t* nu, const int64_t* nzero, const int64_t* neq,
                  const int64_t* ns, const int64_t* nm, int64_t* nst, int64_t* nsm,
                  const int64_t* lw, int64_t* is1, int64_t* iac, int64_t* ixp, int64_t* id1,
                  int64_t* id2, int64_t* id3, int64_t* irt, int64_t* idf, int64_t* idl,
                  int64_t* iu1, int64_t* iy1, int64_t* isg, int64_t* info);

// SG(k,j,s) = AC(k,j,s) / H(s) for k, j = 1..NTDMD(s): the weights of the point values in dY/dz.
void VUK_DMDSG(const double* ac, const double* h, double* sg, const int64_t* nm, const int64_t* ns,
               const int64_t* ntdmd);

// DMDMAP with the number of discretised values of X returned in NXY (MODE 1 only).
void VUK_DMDMSDMA(const int64_t* n, const int64_t* ny, const int64_t* nu, const int64_t* ns,
                  const int64_t* ntdmd, const int64_t* nm, const double* x, double* y, double* u,
                  int64_t* nxy, const int64_t* mode);

// The residual (INFO 2) and Jacobian (INFO 7) pass of a DMDMSD model; INFO 6 does nothing. The
// model routine writes its rows into F and its Jacobian values into DFDX; the pass adds the
// continuity rows, or their entries +1 and -1. A Jacobian pass whose entries do not match the
// model's non-zeros (IP(M+1) - IP(1)) ends with INFO -1 and a message. A negative INFO from the
// model routine ends the pass at once.
void VUK_DMDMSDRE(const int64_t* m, const int64_t* nm, const int64_t* ntdmd, const int64_t* ns,
                  const int64_t* nsm, const int64_t* nst, const int64_t* ny, const int64_t* nu,
                  const int64_t* n, const int64_t* nzero, const int64_t* neq, double* y, double* u,
                  double* s, double* f, double* dfdx, double* fsave, const double* ac,
                  const double* h, const double* zf, const double* root, double* df, double* dl,
                  double* sg, const int64_t* iusmx, const int64_t* iusmeq, const int64_t* irn,
                  const int64_t* ip, int64_t* nxy, const int64_t* ideriv, int64_t* info,
                  VukDmdmsdModel model);

// The report pass of a DMDMSD model, as DMDRPT with the DMDMSD model routine (rows argument
// FSAVE) and a saved position of its own.
void VUK_DMDMSDRP(const int64_t* ny, const int64_t* nu, const int64_t* nzero, const int64_t* neq,
                  const int64_t* nm, const int64_t* ntdmd, const int64_t* ns, const int64_t* nst,
                  const int64_t* nyi, double* y, double* u, double* fsave, double* dfdx,
                  const double* root, const double* d1, double* xp, double* s, double* sg,
                  const double* zf, const double* h, const double* dz, const double* zstop,
                  const int64_t* iusmx, const int64_t* iusmeq, const int64_t* irn,
                  const int64_t* ip, int64_t* info, VukDmdmsdModel model);

// The DMDMSD model driver: INFO 1 sets the model up and makes the model's set-up call, 10 only
// that call; 2 residuals, 7 Jacobian values, 6 only unpacks, 3 and 5 the report; any other INFO
// only unpacks X. A negative INFO on return is a failure. N and M must match the model's
// layout.
void VUK_DMDMSDMD(const int64_t* n, const int64_t* m, double* f, const double* x, double* fsave,
                  int64_t* ny, int64_t* nu, int64_t* nuv, int64_t* nzero, int64_t* neq, int64_t* ns,
                  int64_t* nm, const int64_t* nsi, const int64_t* ntm, int64_t* nyi, double* dz,
                  double* zstop, double* zf, int64_t* ntdmd, double* h, const int64_t* nymax,
                  int64_t* iusm, int64_t* iusmx, int64_t* iuseq, int64_t* iusmeq, int64_t* nst,
                  int64_t* nsm, const int64_t* lw, int64_t* is1, int64_t* iac, int64_t* ixp,
                  int64_t* id1, int64_t* id2, int64_t* id3, int64_t* irt, int64_t* idf,
                  int64_t* idl, int64_t* iu1, int64_t* iy1, double* w, int64_t* n0, int64_t* n1,
                  int64_t* np, double* alfa, double* beta, int64_t* info, double* dfdx,
                  int64_t* isg, const int64_t* ideriv, const int64_t* irn, const int64_t* ip,
                  VukDmdmsdModel model);

// For model routines: POINT, ORDER, NSPL, NEXT or MAXP of VUK_DMDCUR by the first four
// characters of KEY after its leading blanks, in any case; -1 for any other key.
int64_t VUK_DMDINFO(const char* key, size_t key_len);

// Appends the entries of one collocation row with respect to one discretised variable at the
// points of the current spline: DFDYP*WROW(k), plus DFDY at the current point. In a 3-point
// spline the middle point's call places two entries (points 1 and 3).
void VUK_DMDMSDJC(int64_t* count, const double* wrow, const double* dfdy, const double* dfdyp,
                  double* dfdx);

// Appends the entries of a derivative-continuity row at the last point of an inner spline:
// +SROW(k) for the points of the spline, then -SG(k,1) of the next spline. At any other point
// it places nothing and sets INFO -1 after a message and the console pause.
void VUK_DMDMSDSM(int64_t* count, const double* srow, double* dfdx, int64_t* info);

// The widened passes: DMDRES, DMDRPT, VUK_DMDMSDRE and VUK_DMDMSDRP with the widened model
// routines and NSD (the caller's spline extent, handed on), D1 and XP; the version-3 members
// take ARG0 first and hand it on. DMDMSD_RES3 makes no derivative-continuity replacement.
void DMDSTD_RES2(const int64_t* m, const int64_t* nm, const int64_t* ntdmd, const int64_t* ns,
                 const int64_t* nsm, const int64_t* nst, const int64_t* ny, const int64_t* nu,
                 const int64_t* nzero, const int64_t* neq, const double* x, double* y, double* u,
                 double* r, double* s, double* f, double* fsave, const double* ac, const double* h,
                 const double* zf, const double* root, double* df, double* dl, const int64_t* iusmx,
                 const int64_t* iusmeq, int64_t* info, const int64_t* nsd, const double* d1,
                 double* xp, VukDmdstdWideModel model);
void DMDSTD_RPT2(const int64_t* ny, const int64_t* nu, const int64_t* nzero, const int64_t* neq,
                 const int64_t* nm, const int64_t* ntdmd, const int64_t* ns, const int64_t* nst,
                 const int64_t* nyi, double* y, double* u, const double* root, const double* d1,
                 double* xp, double* s, const double* zf, const double* h, const double* dz,
                 const double* zstop, const int64_t* nsd, int64_t* info, VukDmdstdWideModel model);
void DMDMSD_RES2(const int64_t* m, const int64_t* nm, const int64_t* ntdmd, const int64_t* ns,
                 const int64_t* nsm, const int64_t* nst, const int64_t* ny, const int64_t* nu,
                 const int64_t* n, const int64_t* nzero, const int64_t* neq, double* y, double* u,
                 double* s, double* f, double* dfdx, double* fsave, const double* ac,
                 const double* h, const double* zf, const double* root, double* df, double* dl,
                 double* sg, const int64_t* iusmx, const int64_t* iusmeq, const int64_t* irn,
                 const int64_t* ip, int64_t* nxy, const int64_t* ideriv, const int64_t* nsd,
                 const double* d1, double* xp, int64_t* info, VukDmdmsdWideModel model);
void DMDMSD_RES3(void* arg0, const int64_t* m, const int64_t* nm, const int64_t* ntdmd,
                 const int64_t* ns, const int64_t* nsm, const int64_t* nst, const int64_t* ny,
                 const int64_t* nu, const int64_t* n, const int64_t* nzero, const int64_t* neq,
                 double* y, double* u, double* s, double* f, double* dfdx, double* fsave,
                 const double* ac, const double* h, const double* zf, const double* root,
                 double* df, double* dl, double* sg, const int64_t* iusmx, const int64_t* iusmeq,
                 const int64_t* irn, const int64_t* ip, int64_t* nxy, const int64_t* ideriv,
                 const int64_t* nsd, const double* d1, double* xp, int64_t* info,
                 VukDmdmsdModel3 model);
void DMDMSD_RPT2(const int64_t* ny, const int64_t* nu, const int64_t* nzero, const int64_t* neq,
                 const int64_t* nm, const int64_t* ntdmd, const int64_t* ns, const int64_t* nst,
                 const int64_t* nyi, double* y, double* u, double* fsave, double* dfdx,
                 const double* root, const double* d1, double* xp, double* s, double* sg,
                 const double* zf, const double* h, const double* dz, const double* zstop,
                 const int64_t* iusmx, const int64_t* iusmeq, const int64_t* irn, const int64_t* ip,
                 const int64_t* nsd, int64_t* info, VukDmdmsdWideModel model);
void DMDMSD_RPT3(void* arg0, const int64_t* ny, const int64_t* nu, const int64_t* nzero,
                 const int64_t* neq, const int64_t* nm, const int64_t* ntdmd, const int64_t* ns,
                 const int64_t* nst, const int64_t* nyi, double* y, double* u, double* fsave,
                 double* dfdx, const double* root, const double* d1, double* xp, double* s,
                 double* sg, const double* zf, const double* h, const double* dz,
                 const double* zstop, const int64_t* iusmx, const int64_t* iusmeq,
                 const int64_t* irn, const int64_t* ip, const int64_t* nsd, int64_t* info,
                 VukDmdmsdModel3 model);

// Console tools for the data of a DMD model.

// Generates the MPD and RUV files of the current problem from its collocation data (45
// arguments by position; arguments 7-9 and 36 are not used; the lengths of arguments 10 to 19
// and of MODNAM trail). N and M enter as the sizes of the existing model data and return
// those of the discretised model. A menu on the console chooses between no output, the
// initial profile of the collocation data, the RUV template and the current RUV values. The
// model list entry is the trimmed MODNAM with ",DMDSTD". YNAME and UNAME hold 30 characters
// per entry, TITLE five lines of 80. Sets OPTEXT to 1 for the rest of the process.
void VUK_DMDMVD(const int64_t* ny, const int64_t* nu, const int64_t* nuv, const int64_t* neq,
                const int64_t* ntdmd, const int64_t* ns, void* unused7, void* unused8,
                void* unused9, char* bnd, char* prb, char* pob, char* oob, int8_t* str, char* spc,
                char* prt, char* desc, char* tag, char* eqdesc, int64_t* ilb, int64_t* iub,
                int64_t* idum, double* xlb, double* xub, double* x, double* xsb, const char* modnam,
                const int64_t* nzero, const double* ystart, const double* yend, const char* yname,
                const char* uname, const int64_t* iuseq, const int64_t* iusm, const double* uinit,
                void* unused36, int64_t* n, int64_t* m, double* densty, int64_t* nz,
                int64_t* minrow, int64_t* maxrow, int64_t* ngroup, const int64_t* titlok,
                char* title, size_t bnd_len, size_t prb_len, size_t pob_len, size_t oob_len,
                size_t str_len, size_t spc_len, size_t prt_len, size_t desc_len, size_t tag_len,
                size_t eqdesc_len, size_t modnam_len);

// Console editor of the unsmoothed list IUSM, IUSEQ (NUV entries shown). The answer -99 sets
// entries 1..NY of both lists to 1..NY, so callers give both lists room for max(NUV, NY)
// entries. End of input ends the editor with the entries as they stand.
void DMDSMO(const int64_t* nuv, const int64_t* ny, int64_t* iusm, int64_t* iuseq);

// Asks for a model name: NAME (80 characters) upper-cased and left-adjusted; LEN the first
// column from column 2 on that holds a blank (81 for a name filling all 80 columns).
void DMDNAM(char* name, int64_t* len, size_t name_len);

// Asks the polynomial order of splines 1..NS (default NTDMD(e) - 1; orders below 1 are asked
// again) and sets NTDMD(e) := order + 1.
void DMDPNT(const int64_t* ns, int64_t* ntdmd);

#ifdef __cplusplus
}  // extern "C"
#endif
