// The residual and report passes with a widened model routine, which also receives the whole
// collocation state of its model (NM, NTDMD, NSD, NS, Y, ROOT, D1, XP, ZF) in the order the
// interpolation routines take it. Each member runs its base pass step for step; the report
// members keep saved cells of their own.
#include "dmd/collocation_pass.h"
#include "dmd/report_pass.h"
#include "dmd/vuk_dmd.h"

using vuk::i64;

extern "C" void DMDSTD_RES2(const i64* /*m*/, const i64* nm, const i64* ntdmd, const i64* ns,
                            const i64* /*nsm*/, const i64* /*nst*/, const i64* ny, const i64* nu,
                            const i64* nzero, const i64* neq, const double* /*x*/, double* y,
                            double* u, double* r, double* s, double* f, double* fsave,
                            const double* ac, const double* h, const double* zf, const double* root,
                            double* df, double* dl, const i64* iusmx, const i64* iusmeq, i64* info,
                            const i64* nsd, const double* d1, double* xp,
                            VukDmdstdWideModel model) {
  using namespace vuk::dmd;
  const PassArrays a{*ny, *nm, *ns, ntdmd, y, s, ac, h, zf, root, df, dl};
  dmdstd_pass(a, *nzero, *neq, r, f, fsave, iusmx, iusmeq, info,
              [&](double* ypt, double* z, i64* ipt, i64* iel, double* zend) {
                model(ny, nu, nzero, neq, ypt, u, z, r, s, ipt, iel, zend, nm, ntdmd, nsd, ns, y,
                      root, d1, xp, zf, info);
              });
}

extern "C" void DMDSTD_RPT2(const i64* ny, const i64* nu, const i64* nzero, const i64* neq,
                            const i64* nm, const i64* ntdmd, const i64* ns, const i64* /*nst*/,
                            const i64* /*nyi*/, double* y, double* u, const double* root,
                            const double* d1, double* xp, double* s, const double* zf,
                            const double* h, const double* dz, const double* zstop, const i64* nsd,
                            i64* info, VukDmdstdWideModel model) {
  using namespace vuk::dmd;
  double zend = zf[*ns];
  report_pass(report_states().dmdstd_rpt2,
              ReportGrid{*ny, *nm, *ns, ntdmd, y, root, d1, xp, s, zf, h, *dz, *zstop}, y, *info,
              [&](double* ypt, double z, i64 point, i64 spline) {
                model(ny, nu, nzero, neq, ypt, u, &z, s, s, &point, &spline, &zend, nm, ntdmd, nsd,
                      ns, y, root, d1, xp, zf, info);
              });
}

namespace {

using vuk::dmd::MsdPassArgs;
using vuk::dmd::MsdPoint;
using vuk::dmd::PassArrays;

// The residual and Jacobian pass of the widened DMDMSD members; REPLACE is the
// derivative-continuity replacement of the residual pass. The tail's NM and NS are the
// members of VUK_DMDCUR that hold them during the pass.
template <class Call>
void widened_msd_pass(const char* routine, bool replace, const i64* m, const i64* nm,
                      const i64* ntdmd, const i64* ns, const i64* ny, const i64* nzero,
                      const i64* neq, double* y, double* s, double* f, double* dfdx, double* fsave,
                      const double* ac, const double* h, const double* zf, const double* root,
                      double* df, double* dl, double* sg, const i64* iusmx, const i64* iusmeq,
                      const i64* ip, i64* info, Call call) {
  const PassArrays a{*ny, *nm, *ns, ntdmd, y, s, ac, h, zf, root, df, dl};
  const MsdPassArgs p{routine, *m, *nzero, *neq, f, dfdx, fsave, sg, iusmx, iusmeq, ip, replace};
  vuk::dmd::dmdmsd_pass(a, p, info, call);
}

}  // namespace

extern "C" void DMDMSD_RES2(const i64* m, const i64* nm, const i64* ntdmd, const i64* ns,
                            const i64* /*nsm*/, const i64* /*nst*/, const i64* ny, const i64* nu,
                            const i64* /*n*/, const i64* nzero, const i64* neq, double* y,
                            double* u, double* s, double* f, double* dfdx, double* fsave,
                            const double* ac, const double* h, const double* zf, const double* root,
                            double* df, double* dl, double* sg, const i64* iusmx, const i64* iusmeq,
                            const i64* irn, const i64* ip, i64* nxy, const i64* ideriv,
                            const i64* nsd, const double* d1, double* xp, i64* info,
                            VukDmdmsdWideModel model) {
  widened_msd_pass("DMDMSD_RES2", true, m, nm, ntdmd, ns, ny, nzero, neq, y, s, f, dfdx, fsave, ac,
                   h, zf, root, df, dl, sg, iusmx, iusmeq, ip, info, [&](const MsdPoint& c) {
                     model(ny, nu, nzero, neq, c.ypt, u, c.z, c.fpt, dfdx, s, c.sgpt, iusmx, iusmeq,
                           c.ipt, c.iel, c.zend, c.count, c.ixpt, nxy, irn, ip, ideriv,
                           &VUK_DMDCUR.maxp, ntdmd, nsd, &VUK_DMDCUR.nspl, y, root, d1, xp, zf,
                           info);
                   });
}

extern "C" void DMDMSD_RES3(void* arg0, const i64* m, const i64* nm, const i64* ntdmd,
                            const i64* ns, const i64* /*nsm*/, const i64* /*nst*/, const i64* ny,
                            const i64* nu, const i64* /*n*/, const i64* nzero, const i64* neq,
                            double* y, double* u, double* s, double* f, double* dfdx, double* fsave,
                            const double* ac, const double* h, const double* zf, const double* root,
                            double* df, double* dl, double* sg, const i64* iusmx, const i64* iusmeq,
                            const i64* irn, const i64* ip, i64* nxy, const i64* ideriv,
                            const i64* nsd, const double* d1, double* xp, i64* info,
                            VukDmdmsdModel3 model) {
  // The rows of the last point of every spline stay as the model routine wrote them.
  widened_msd_pass("DMDMSD_RES3", false, m, nm, ntdmd, ns, ny, nzero, neq, y, s, f, dfdx, fsave, ac,
                   h, zf, root, df, dl, sg, iusmx, iusmeq, ip, info, [&](const MsdPoint& c) {
                     model(arg0, ny, nu, nzero, neq, c.ypt, u, c.z, c.fpt, dfdx, s, c.sgpt, iusmx,
                           iusmeq, c.ipt, c.iel, c.zend, c.count, c.ixpt, nxy, irn, ip, ideriv,
                           &VUK_DMDCUR.maxp, ntdmd, nsd, &VUK_DMDCUR.nspl, y, root, d1, xp, zf,
                           info);
                   });
}

extern "C" void DMDMSD_RPT2(const i64* ny, const i64* nu, const i64* nzero, const i64* neq,
                            const i64* nm, const i64* ntdmd, const i64* ns, const i64* /*nst*/,
                            const i64* /*nyi*/, double* y, double* u, double* fsave, double* dfdx,
                            const double* root, const double* d1, double* xp, double* s, double* sg,
                            const double* zf, const double* h, const double* dz,
                            const double* zstop, const i64* iusmx, const i64* iusmeq,
                            const i64* irn, const i64* ip, const i64* nsd, i64* info,
                            VukDmdmsdWideModel model) {
  using namespace vuk::dmd;
  ReportState& st = report_states().dmdmsd_rpt2;
  double zend = zf[*ns];
  report_pass(st, ReportGrid{*ny, *nm, *ns, ntdmd, y, root, d1, xp, s, zf, h, *dz, *zstop}, y,
              *info, [&](double* ypt, double z, i64 point, i64 spline) {
                model(ny, nu, nzero, neq, ypt, u, &z, fsave, dfdx, s, sg, iusmx, iusmeq, &point,
                      &spline, &zend, &st.count, &st.ixpt, &st.nxy, irn, ip, &st.ideriv, nm, ntdmd,
                      nsd, ns, y, root, d1, xp, zf, info);
              });
}

extern "C" void DMDMSD_RPT3(void* arg0, const i64* ny, const i64* nu, const i64* nzero,
                            const i64* neq, const i64* nm, const i64* ntdmd, const i64* ns,
                            const i64* /*nst*/, const i64* /*nyi*/, double* y, double* u,
                            double* fsave, double* dfdx, const double* root, const double* d1,
                            double* xp, double* s, double* sg, const double* zf, const double* h,
                            const double* dz, const double* zstop, const i64* iusmx,
                            const i64* iusmeq, const i64* irn, const i64* ip, const i64* nsd,
                            i64* info, VukDmdmsdModel3 model) {
  using namespace vuk::dmd;
  ReportState& st = report_states().dmdmsd_rpt3;
  double zend = zf[*ns];
  report_pass(st, ReportGrid{*ny, *nm, *ns, ntdmd, y, root, d1, xp, s, zf, h, *dz, *zstop}, y,
              *info, [&](double* ypt, double z, i64 point, i64 spline) {
                model(arg0, ny, nu, nzero, neq, ypt, u, &z, fsave, dfdx, s, sg, iusmx, iusmeq,
                      &point, &spline, &zend, &st.count, &st.ixpt, &st.nxy, irn, ip, &st.ideriv, nm,
                      ntdmd, nsd, ns, y, root, d1, xp, zf, info);
              });
}
