// The library's routines under the names that gfortran gives them (lower case and a trailing
// underscore), so that generated plant solvers and user models written in Fortran call them.
// The arguments are the same: gfortran passes every argument by reference and the lengths of
// character arguments last, as size_t values, as the library does; a character function takes
// its result buffer and length first. None of these routines returns a logical.
#include "datafiles/vuk_datafiles.h"
#include "dmd/vuk_dmd.h"
#include "host/vuk_host.h"
#include "linalg/vuk_linalg.h"
#include "lookup/vuk_lookup.h"
#include "options/vuk_options.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"
#include "tools/vuk_tools.h"

extern "C" {

// The call blocks of a generated dispatcher.
void dmdidx_(const char* mdlnam, int64_t* im, const int64_t* mdl, int64_t* info,
             size_t mdlnam_len) {
  DMDIDX(mdlnam, im, mdl, info, mdlnam_len);
}
void vuk_dmdpar_(const int64_t* nymax, const int64_t* nsi, const int64_t* ntm, int64_t* info) {
  VUK_DMDPAR(nymax, nsi, ntm, info);
}
void dmdmdl_(const int64_t* n, const int64_t* m, double* f, const double* x, double* fsave,
             int64_t* ny, int64_t* nu, int64_t* nuv, int64_t* nzero, int64_t* neq, int64_t* ns,
             int64_t* nm, const int64_t* nsi, const int64_t* ntm, int64_t* nyi, double* dz,
             double* zstop, double* zf, int64_t* ntdmd, double* h, const int64_t* nymax,
             int64_t* iusm, int64_t* iusmx, int64_t* iuseq, int64_t* iusmeq, int64_t* nst,
             int64_t* nsm, const int64_t* lw, int64_t* is1, int64_t* ir1, int64_t* iac,
             int64_t* ixp, int64_t* id1, int64_t* id2, int64_t* id3, int64_t* irt, int64_t* idf,
             int64_t* idl, int64_t* iu1, int64_t* iy1, double* w, int64_t* n0, int64_t* n1,
             int64_t* np, double* alfa, double* beta, int64_t* info, VukDmdModel model) {
  DMDMDL(n, m, f, x, fsave, ny, nu, nuv, nzero, neq, ns, nm, nsi, ntm, nyi, dz, zstop, zf, ntdmd, h,
         nymax, iusm, iusmx, iuseq, iusmeq, nst, nsm, lw, is1, ir1, iac, ixp, id1, id2, id3, irt,
         idf, idl, iu1, iy1, w, n0, n1, np, alfa, beta, info, model);
}
void vuk_dmdmsdmd_(const int64_t* n, const int64_t* m, double* f, const double* x, double* fsave,
                   int64_t* ny, int64_t* nu, int64_t* nuv, int64_t* nzero, int64_t* neq,
                   int64_t* ns, int64_t* nm, const int64_t* nsi, const int64_t* ntm, int64_t* nyi,
                   double* dz, double* zstop, double* zf, int64_t* ntdmd, double* h,
                   const int64_t* nymax, int64_t* iusm, int64_t* iusmx, int64_t* iuseq,
                   int64_t* iusmeq, int64_t* nst, int64_t* nsm, const int64_t* lw, int64_t* is1,
                   int64_t* iac, int64_t* ixp, int64_t* id1, int64_t* id2, int64_t* id3,
                   int64_t* irt, int64_t* idf, int64_t* idl, int64_t* iu1, int64_t* iy1, double* w,
                   int64_t* n0, int64_t* n1, int64_t* np, double* alfa, double* beta, int64_t* info,
                   double* dfdx, int64_t* isg, const int64_t* ideriv, const int64_t* irn,
                   const int64_t* ip, VukDmdmsdModel model) {
  VUK_DMDMSDMD(n, m, f, x, fsave, ny, nu, nuv, nzero, neq, ns, nm, nsi, ntm, nyi, dz, zstop, zf,
               ntdmd, h, nymax, iusm, iusmx, iuseq, iusmeq, nst, nsm, lw, is1, iac, ixp, id1, id2,
               id3, irt, idf, idl, iu1, iy1, w, n0, n1, np, alfa, beta, info, dfdx, isg, ideriv,
               irn, ip, model);
}
void vuk_adiinit_(const int64_t* nv, double* seed, const int64_t* is, const int64_t* lseed,
                  const int64_t* lds, const int64_t* lo, const int64_t* hi, const int64_t* ivar) {
  VUK_ADIINIT(nv, seed, is, lseed, lds, lo, hi, ivar);
}
void vuk_adideriv_(const int64_t* nr, const int64_t* lo, const int64_t* hi, const double* grad,
                   const int64_t* ioff, const int64_t* ldg, double* a, const int64_t* iptr,
                   const int64_t* jcol, const int64_t* ivmap, const int64_t* joff) {
  VUK_ADIDERIV(nr, lo, hi, grad, ioff, ldg, a, iptr, jcol, ivmap, joff);
}

// Entries for the code of DMD user models.
double new_dmdint_(const int64_t* ivar, const double* z, const int64_t* ny, const int64_t* nm,
                   const int64_t* ntdmd, const int64_t* nsd, const int64_t* ns, const double* y,
                   const double* root, const double* d1, double* xp, const double* zf) {
  return NEW_DMDINT(ivar, z, ny, nm, ntdmd, nsd, ns, y, root, d1, xp, zf);
}
void new_dmdintjc_(const double* z, const double* factor, int64_t* count, double* dfdx,
                   const int64_t* ny, const int64_t* nm, const int64_t* ntdmd, const int64_t* nsd,
                   const int64_t* ns, const double* y, const double* root, const double* d1,
                   double* xp, const double* zf) {
  NEW_DMDINTJC(z, factor, count, dfdx, ny, nm, ntdmd, nsd, ns, y, root, d1, xp, zf);
}

int64_t vuk_dmdinfo_(const char* key, size_t key_len) {
  return VUK_DMDINFO(key, key_len);
}
void vuk_dmdmsdjc_(int64_t* count, const double* wrow, const double* dfdy, const double* dfdyp,
                   double* dfdx) {
  VUK_DMDMSDJC(count, wrow, dfdy, dfdyp, dfdx);
}
void vuk_dmdmsdsm_(int64_t* count, const double* srow, double* dfdx, int64_t* info) {
  VUK_DMDMSDSM(count, srow, dfdx, info);
}
// Variable access, files, messages and options for user models and generated code.
int64_t vuk_getattr_(char* query, int64_t* code, char* suffix, double* value, char* text,
                     int64_t* ivalue, int64_t* status, size_t query_len, size_t suffix_len,
                     size_t text_len) {
  return VUK_GETATTR(query, code, suffix, value, text, ivalue, status, query_len, suffix_len,
                     text_len);
}
void vuk_setvalue_(const double* value, const char* query, size_t query_len) {
  VUK_SETVALUE(value, query, query_len);
}
void vuk_setarray_(const double* values, const char* query, const int64_t* n, size_t query_len) {
  VUK_SETARRAY(values, query, n, query_len);
}
void vuk_setspec_(const char* spec_class, const char* query, size_t spec_class_len,
                  size_t query_len) {
  VUK_SETSPEC(spec_class, query, spec_class_len, query_len);
}
int64_t vuk_xindex_(const char* model, const char* variable, size_t model_len,
                    size_t variable_len) {
  return VUK_XINDEX(model, variable, model_len, variable_len);
}
int64_t vuk_xndx_(const char* model, const char* variable, size_t model_len, size_t variable_len) {
  return VUK_XNDX(model, variable, model_len, variable_len);
}
int64_t vuk_mdlinq_(const char* model, size_t model_len) {
  return VUK_MDLINQ(model, model_len);
}
void vuk_open_(const int64_t* unit, const char* dir, const char* name, const char* ext,
               const char* options, int64_t* ierr, size_t dir_len, size_t name_len, size_t ext_len,
               size_t options_len) {
  VUK_OPEN(unit, dir, name, ext, options, ierr, dir_len, name_len, ext_len, options_len);
}
void vuk_close_(const int64_t* unit, const char* options, int64_t* ierr, size_t options_len) {
  VUK_CLOSE(unit, options, ierr, options_len);
}
void vuk_write_(const char* channels, char* lines, const int64_t* nlines, size_t channels_len,
                size_t lines_len) {
  VUK_WRITE(channels, lines, nlines, channels_len, lines_len);
}
int64_t vuk_int_(const char* key, size_t key_len) {
  return VUK_INT(key, key_len);
}
double vuk_dble_(const char* key, size_t key_len) {
  return VUK_DBLE(key, key_len);
}
void vuk_char_(char* result, size_t result_len, const char* key, size_t key_len) {
  VUK_CHAR(result, result_len, key, key_len);
}
void vuk_group_(const int64_t* m, const int64_t* n, const int64_t* npairs, int64_t* indrow,
                int64_t* indcol, int64_t* ngrp, int64_t* maxgrp, int64_t* mingrp, int64_t* info,
                int64_t* ipntr, int64_t* jpntr, int64_t* iwa, const int64_t* liwa) {
  VUK_GROUP(m, n, npairs, indrow, indcol, ngrp, maxgrp, mingrp, info, ipntr, jpntr, iwa, liwa);
}

// What a generated main program calls: the initialisation, the problem's records, the plant's
// data files, the run entry, the current model and the direct evaluation layer.
void vuk_init_() {
  VUK_INIT();
}
void vuk_setoptfil_(const int64_t* length, const char* path, size_t path_len) {
  VUK_SETOPTFIL(length, path, path_len);
}
void vuk_getvukob1_(int64_t* sense, int64_t* source, int64_t* objective_var, int64_t* label_var,
                    int64_t* sense_reconcile, int64_t* sense_optimize, int64_t* bounded_listing) {
  VUK_GETVUKOB1(sense, source, objective_var, label_var, sense_reconcile, sense_optimize,
                bounded_listing);
}
void vuk_setvukob1_(const int64_t* sense, const int64_t* source, const int64_t* objective_var,
                    const int64_t* label_var, const int64_t* sense_reconcile,
                    const int64_t* sense_optimize, const int64_t* bounded_listing) {
  VUK_SETVUKOB1(sense, source, objective_var, label_var, sense_reconcile, sense_optimize,
                bounded_listing);
}
void vuk_getoptpm6_(int64_t* solution_case, int64_t* save_ruv, int64_t* save_jdf) {
  VUK_GETOPTPM6(solution_case, save_ruv, save_jdf);
}
void vuk_mpdfil_(const char* dir, const char* name, char* title, const int64_t* iflag, int64_t* n,
                 int64_t* m, int64_t* nlb, int64_t* nub, int64_t* nz, int64_t* minrow,
                 int64_t* maxrow, int64_t* ngroup, double* densty, char* models, int64_t* nmodel,
                 const int64_t* maxmdl, int64_t* nclass, int64_t* x1, int64_t* x2, int64_t* x3,
                 const int64_t* mode, int64_t* istat, size_t dir_len, size_t name_len,
                 size_t title_len, size_t models_len) {
  VUK_MPDFIL(dir, name, title, iflag, n, m, nlb, nub, nz, minrow, maxrow, ngroup, densty, models,
             nmodel, maxmdl, nclass, x1, x2, x3, mode, istat, dir_len, name_len, title_len,
             models_len);
}
void vuk_bldchk_(const char* name, const int64_t* n, const int64_t* m, const int64_t* nz,
                 const int64_t* nmodel, const char* models, const int64_t* nbuilt,
                 const int64_t* mbuilt, const int64_t* zbuilt, const int64_t* kbuilt,
                 const int64_t* hbuilt, int64_t* istat, size_t name_len, size_t models_len) {
  VUK_BLDCHK(name, n, m, nz, nmodel, models, nbuilt, mbuilt, zbuilt, kbuilt, hbuilt, istat,
             name_len, models_len);
}
void vuk_optchk_(const int64_t* n, const int64_t* m, const int64_t* nz, const int64_t* lrw,
                 const int64_t* liw, const int64_t* lcw, int64_t* istat) {
  VUK_OPTCHK(n, m, nz, lrw, liw, lcw, istat);
}
void vuk_msdfil_(const char* dir, const char* name, const char* title, const int64_t* n,
                 const int64_t* m, const int64_t* nz, int64_t* icol, int64_t* iptr, int64_t* igrp,
                 const int64_t* mode, int64_t* istat, size_t dir_len, size_t name_len,
                 size_t title_len) {
  VUK_MSDFIL(dir, name, title, n, m, nz, icol, iptr, igrp, mode, istat, dir_len, name_len,
             title_len);
}
void vuk_mvdfil_(const char* dir, const char* name, char* title, const int64_t* iflag,
                 const int64_t* n, const int64_t* m, int64_t* nlb, int64_t* nub, double* x,
                 double* xlb, double* xub, double* xsb, int64_t* ilb, int64_t* iub, int64_t* idum,
                 char* desc, char* tag, char* eqdesc, char* bnd, char* prb, char* pob, char* oob,
                 char* prt, int8_t* str, char* spc, const int64_t* mode, int64_t* istat,
                 size_t dir_len, size_t name_len, size_t title_len, size_t /*desc_len*/,
                 size_t /*tag_len*/, size_t /*eqdesc_len*/, size_t /*bnd_len*/, size_t /*prb_len*/,
                 size_t /*pob_len*/, size_t /*oob_len*/, size_t /*prt_len*/, size_t /*spc_len*/) {
  VUK_MVDFIL(dir, name, title, iflag, n, m, nlb, nub, x, xlb, xub, xsb, ilb, iub, idum, desc, tag,
             eqdesc, bnd, prb, pob, oob, prt, str, spc, mode, istat, dir_len, name_len, title_len);
}
void ppdfil_(const int64_t* n, const int64_t* nz, const int64_t* mode, int64_t* istat) {
  PPDFIL(n, nz, mode, istat);
}
void vuk_cxnfil2_(int64_t* nmodel, int64_t* ncxn, int64_t* ima, int64_t* imb, int64_t* imc,
                  int64_t* imd, int64_t* ime, int64_t* icxa, int64_t* imf, const char* name,
                  const int64_t* ipos, char* mtext, int64_t* mtxpos, char* mname, int64_t* icxb,
                  char* pname, const int64_t* mindex, int64_t* pindex, char* ptext, int64_t* pint,
                  int64_t* nplant, const int64_t* lplant, int64_t* unused1, int64_t* unused2,
                  const int64_t* mode, int64_t* istat, size_t name_len, size_t mtext_len,
                  size_t mname_len, size_t pname_len, size_t ptext_len) {
  VUK_CXNFIL2(nmodel, ncxn, ima, imb, imc, imd, ime, icxa, imf, name, ipos, mtext, mtxpos, mname,
              icxb, pname, mindex, pindex, ptext, pint, nplant, lplant, unused1, unused2, mode,
              istat, name_len, mtext_len, mname_len, pname_len, ptext_len);
}
void vuk_cxnchk_(const char* name, const int64_t* n, const int64_t* m, const int64_t* nmodel,
                 const int64_t* ncxn, const int64_t* ima, const int64_t* imb, const int64_t* imc,
                 const int64_t* imd, const int64_t* ime, const int64_t* icxa, const int64_t* iptr,
                 const char* models, int64_t* istat, size_t name_len, size_t models_len) {
  VUK_CXNCHK(name, n, m, nmodel, ncxn, ima, imb, imc, imd, ime, icxa, iptr, models, istat, name_len,
             models_len);
}
void vuk_hekint_(const int64_t* n, const int64_t* m, const int64_t* nz, const int64_t* nobj,
                 const int64_t* solution_case, int64_t* start_flag, double* x, double* xl,
                 double* xu, int64_t* objective_vars, double* objective, double* gradient,
                 double* hessian, int64_t* jcol, int64_t* iptr, double* residuals, double* jacobian,
                 char* problem_letters, char* spec_letters, int64_t* variable_map,
                 int64_t* equation_map, char* descriptions, char* texts, char* variable_names,
                 const char* path, const int64_t* nu, const int64_t* unit_variables,
                 const int64_t* unit_equations, const int64_t* unit_first_variable,
                 const int64_t* unit_first_equation, const int64_t* unit_first_nonzero,
                 const char* unit_names, const int64_t* liw, const int64_t* lrw, const int64_t* lcw,
                 int64_t* iw, double* rw, char* cw, const int64_t* iparam, const double* rparam,
                 double* display_scale, int64_t* display_code, int64_t* request, int64_t* substep,
                 int64_t* status, int64_t* source_unit, const char* output_dir,
                 size_t problem_letters_len, size_t spec_letters_len, size_t descriptions_len,
                 size_t texts_len, size_t variable_names_len, size_t path_len,
                 size_t unit_names_len, size_t cw_len, size_t output_dir_len) {
  VUK_HEKINT(n, m, nz, nobj, solution_case, start_flag, x, xl, xu, objective_vars, objective,
             gradient, hessian, jcol, iptr, residuals, jacobian, problem_letters, spec_letters,
             variable_map, equation_map, descriptions, texts, variable_names, path, nu,
             unit_variables, unit_equations, unit_first_variable, unit_first_equation,
             unit_first_nonzero, unit_names, liw, lrw, lcw, iw, rw, cw, iparam, rparam,
             display_scale, display_code, request, substep, status, source_unit, output_dir,
             problem_letters_len, spec_letters_len, descriptions_len, texts_len, variable_names_len,
             path_len, unit_names_len, cw_len, output_dir_len);
}
void vuk_setvukmod_(const int64_t* index, const char* file, const char* name, const char* type,
                    size_t file_len, size_t name_len, size_t type_len) {
  VUK_SETVUKMOD(index, file, name, type, file_len, name_len, type_len);
}
void calcr_(const int64_t* n, const int64_t* m, const int64_t* ncxn, const double* x, double* r,
            const int64_t* icx, const int64_t* nbl, const int64_t* nbu, const int64_t* ibl,
            const int64_t* ibu, const double* bl, const double* bu, int64_t* info) {
  CALCR(n, m, ncxn, x, r, icx, nbl, nbu, ibl, ibu, bl, bu, info);
}
void calcf_(const int64_t* n, double* x, double* f, int64_t* info) {
  CALCF(n, x, f, info);
}
void calcfg_(const int64_t* n, const int64_t* ig, const int64_t* ng, double* x, const double* sc,
             const double* rel, double* g, int64_t* info) {
  CALCFG(n, ig, ng, x, sc, rel, g, info);
}
void calcfg2_(const int64_t* n, const int64_t* ig, const int64_t* ng, double* x, const double* sc,
              const double* rel, double* h, const int64_t* modeh, int64_t* info) {
  CALCFG2(n, ig, ng, x, sc, rel, h, modeh, info);
}
void calcg_(const int64_t* n, const int64_t* m, const int64_t* ncxn, const int64_t* jcol,
            const int64_t* iptr, const int64_t* igrp, const int64_t* ngrp, double* x,
            const int64_t* icx, double* x0, double* dxs, double* dxf, double* r, double* r1,
            double* dr, const double* sc, double* a, const double* rel, const double* alpha,
            int64_t* appr, int64_t* info) {
  CALCG(n, m, ncxn, jcol, iptr, igrp, ngrp, x, icx, x0, dxs, dxf, r, r1, dr, sc, a, rel, alpha,
        appr, info);
}

}  // extern "C"
