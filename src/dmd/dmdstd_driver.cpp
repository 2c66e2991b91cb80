// The DMDSTD model driver: the set-up of a model, the unpacking of the solver's variables
// into the collocation arrays, and the residual pass that calls the model routine once per
// evaluated point and ties the splines together.
#include <algorithm>
#include <string>
#include <vector>

#include "dmd/collocation_pass.h"
#include "dmd/collocation_sizes.h"
#include "dmd/driver_layout.h"
#include "dmd/setup_messages.h"
#include "dmd/vuk_dmd.h"
#include "platform/fortran/format.h"

using vuk::i64;

namespace vuk::dmd {
namespace {

// The root grouping method that the set-up reads and then uses to place the points.
i64 g_method = 1;

}  // namespace

bool layout_matches(i64 n, i64 m, i64 ny, i64 nu, i64 nzero, i64 neq, i64 ns, i64 nyi) {
  if (ns < 1) return false;
  const CollocationSizes sizes = collocation_layout(ny, nu, nzero, neq, ns, nyi);
  return n == sizes.n && m == sizes.m;
}

void layout_box(std::string_view routine, i64 n, i64 m, i64 ny, i64 nu, i64 nzero, i64 neq, i64 ns,
                i64 nyi) {
  const CollocationSizes sizes = collocation_layout(ny, nu, nzero, neq, ns, nyi);
  sizing_box(routine, "Model sizes N and M do not agree with the data",
             {{"N", n, fortran::fmt_i(sizes.n, 6)}, {"M", m, fortran::fmt_i(sizes.m, 6)}});
}

}  // namespace vuk::dmd

extern "C" void DMDMAP(const i64* /*n*/, const i64* ny, const i64* nu, const i64* ns,
                       const i64* ntdmd, const i64* nm, const double* x, double* y, double* u,
                       const i64* mode) {
  if (*mode != 1) return;
  const i64 nyv = *ny;
  for (i64 e = 1; e <= *ns; ++e) {
    double* column = y + (e - 1) * nyv * *nm;
    const i64 count = nyv * ntdmd[e - 1];
    std::copy(x, x + count, column);
    x += count;
  }
  std::copy(x, x + *nu, u);
}

extern "C" void DMDRES(const i64* /*m*/, const i64* nm, const i64* ntdmd, const i64* ns,
                       const i64* /*nsm*/, const i64* /*nst*/, const i64* ny, const i64* nu,
                       const i64* nzero, const i64* neq, const double* /*x*/, double* y, double* u,
                       double* r, double* s, double* f, double* fsave, const double* ac,
                       const double* h, const double* zf, const double* root, double* df,
                       double* dl, const i64* iusmx, const i64* iusmeq, i64* info,
                       VukDmdModel model) {
  using namespace vuk::dmd;
  const PassArrays a{*ny, *nm, *ns, ntdmd, y, s, ac, h, zf, root, df, dl};
  dmdstd_pass(a, *nzero, *neq, r, f, fsave, iusmx, iusmeq, info,
              [&](double* ypt, double* z, i64* ipt, i64* iel, double* zend) {
                model(ny, nu, nzero, neq, ypt, u, z, r, s, ipt, iel, zend, info);
              });
}

extern "C" void DMDMDL(const i64* n, const i64* m, double* f, const double* x, double* fsave,
                       i64* ny, i64* nu, i64* nuv, i64* nzero, i64* neq, i64* ns, i64* nm,
                       const i64* nsi, const i64* ntm, i64* nyi, double* dz, double* zstop,
                       double* zf, i64* ntdmd, double* h, const i64* nymax, i64* iusm, i64* iusmx,
                       i64* iuseq, i64* iusmeq, i64* nst, i64* nsm, const i64* lw, i64* is1,
                       i64* ir1, i64* iac, i64* ixp, i64* id1, i64* id2, i64* id3, i64* irt,
                       i64* idf, i64* idl, i64* iu1, i64* iy1, double* w, i64* n0, i64* n1, i64* np,
                       double* alfa, double* beta, i64* info, VukDmdModel model) {
  using namespace vuk::dmd;
  const auto at = [w](const i64* start) { return w + (*start - 1); };
  if (*info == 1) {
    // Each step relies on the one before: the set-up ends at the first that fails.
    DMDDAT(ny, nu, nuv, nzero, neq, ns, nm, nsi, ntm, nyi, dz, zstop, zf, ntdmd, h, iusm, iusmx,
           iuseq, iusmeq, &g_method, nymax, info);
    if (*info == -1) return;
    DMDWRK(ny, nu, nzero, neq, ns, nm, nst, nsm, lw, is1, ir1, iac, ixp, id1, id2, id3, irt, idf,
           idl, iu1, iy1, info);
    DMDDRV(nsm, nst, at(iac), at(id1), at(id2), at(id3), at(irt), n0, n1, np, alfa, beta, &g_method,
           ntdmd, ns, nsi, info);
    if (*info == -1) return;
    double z = zf[0], zend = zf[*ns];
    i64 ipt = 1, iel = 0;
    model(ny, nu, nzero, neq, at(iy1), at(iu1), &z, at(ir1), at(is1), &ipt, &iel, &zend, info);
    return;
  }
  if (!layout_matches(*n, *m, *ny, *nu, *nzero, *neq, *ns, *nyi)) {
    layout_box("DMDMDL", *n, *m, *ny, *nu, *nzero, *neq, *ns, *nyi);
    *info = -1;
    return;
  }
  const i64 unpack = 1;
  DMDMAP(n, ny, nu, ns, ntdmd, nm, x, at(iy1), at(iu1), &unpack);
  if (*info == 2)
    DMDRES(m, nm, ntdmd, ns, nsm, nst, ny, nu, nzero, neq, x, at(iy1), at(iu1), at(ir1), at(is1), f,
           fsave, at(iac), h, zf, at(irt), at(idf), at(idl), iusmx, iusmeq, info, model);
  if (*info >= 3)
    DMDRPT(ny, nu, nzero, neq, nm, ntdmd, ns, nst, nyi, at(iy1), at(iu1), at(irt), at(id1), at(ixp),
           at(is1), zf, h, dz, zstop, info, model);
}
