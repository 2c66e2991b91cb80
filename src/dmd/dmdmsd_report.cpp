// The report pass of a DMDMSD model: the report of the DMDSTD models with the DMDMSD model
// routine and saved cells of its own. It leaves VUK_DMDCUR as the last pass left it.
#include "dmd/report_pass.h"
#include "dmd/vuk_dmd.h"

using vuk::i64;

extern "C" void VUK_DMDMSDRP(const i64* ny, const i64* nu, const i64* nzero, const i64* neq,
                             const i64* nm, const i64* ntdmd, const i64* ns, const i64* /*nst*/,
                             const i64* /*nyi*/, double* y, double* u, double* fsave, double* dfdx,
                             const double* root, const double* d1, double* xp, double* s,
                             double* sg, const double* zf, const double* h, const double* dz,
                             const double* zstop, const i64* iusmx, const i64* iusmeq,
                             const i64* irn, const i64* ip, i64* info, VukDmdmsdModel model) {
  using namespace vuk::dmd;
  ReportState& st = report_states().dmdmsdrp;
  double zend = zf[*ns];
  report_pass(st, ReportGrid{*ny, *nm, *ns, ntdmd, y, root, d1, xp, s, zf, h, *dz, *zstop}, y,
              *info, [&](double* ypt, double z, i64 point, i64 spline) {
                model(ny, nu, nzero, neq, ypt, u, &z, fsave, dfdx, s, sg, iusmx, iusmeq, &point,
                      &spline, &zend, &st.count, &st.ixpt, &st.nxy, irn, ip, &st.ideriv, info);
              });
}
