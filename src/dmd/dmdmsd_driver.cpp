// The DMDMSD model driver: the set-up of a model whose routine supplies its own Jacobian
// entries, the unpacking of the solver's variables, and the residual and Jacobian pass that
// calls the model routine once per evaluated point with the current point in VUK_DMDCUR.
#include <algorithm>
#include <cstddef>

#include "dmd/collocation_pass.h"
#include "dmd/driver_layout.h"
#include "dmd/report_pass.h"
#include "dmd/setup_messages.h"
#include "dmd/vuk_dmd.h"

using vuk::i64;

VukDmdcur VUK_DMDCUR = {};
static_assert(offsetof(VukDmdcur, order) == 0);
static_assert(offsetof(VukDmdcur, point) == 8);
static_assert(offsetof(VukDmdcur, nspl) == 16);
static_assert(offsetof(VukDmdcur, next) == 24);
static_assert(offsetof(VukDmdcur, maxp) == 32);

namespace vuk::dmd {
namespace {

// The driver's own cells: the root grouping method between the set-up steps, the cells of the
// set-up call (the point 1, and three that it never sets) and the count of the most recent
// unpacking.
struct DriverCells {
  i64 method = 1;
  i64 point = 1;
  i64 spline = 0, count = 0, ixpt = 0;
  i64 nxy = 0;
};

DriverCells& cells() {
  static DriverCells c;
  return c;
}

}  // namespace

void reset_dmdmsd_driver() {
  cells() = DriverCells{};
  VUK_DMDCUR = VukDmdcur{};
}

}  // namespace vuk::dmd

extern "C" void VUK_DMDMSDWR(const i64* ny, const i64* nu, const i64* /*nzero*/, const i64* /*neq*/,
                             const i64* ns, const i64* nm, i64* nst, i64* nsm, const i64* lw,
                             i64* is1, i64* iac, i64* ixp, i64* id1, i64* id2, i64* id3, i64* irt,
                             i64* idf, i64* idl, i64* iu1, i64* iy1, i64* isg, i64* info) {
  using namespace vuk::dmd;
  *nst = *nm * *ns;
  *nsm = *nm * *ns * *nm;
  *is1 = 1;
  // The layout of the DMDSTD workspace without R, and SG after Y.
  const WorkspaceLayout l = lay_out_workspace(*ny + 1, *ny, *nu, *ns, *nm);
  *iac = l.iac;
  *ixp = l.ixp;
  *id1 = l.id1;
  *id2 = l.id2;
  *id3 = l.id3;
  *irt = l.irt;
  *idf = l.idf;
  *idl = l.idl;
  *iu1 = l.iu1;
  *iy1 = l.iy1;
  *isg = l.end;
  const i64 needed = *isg + *nsm;
  if (*lw >= needed) return;
  *info = -1;
  workspace_too_short(*lw, needed);
}

extern "C" void VUK_DMDSG(const double* ac, const double* h, double* sg, const i64* nm,
                          const i64* ns, const i64* ntdmd) {
  const i64 m = *nm;
  for (i64 e = 1; e <= *ns; ++e) {
    const double scale = 1.0 / h[e - 1];
    const i64 nt = ntdmd[e - 1];
    for (i64 j = 1; j <= nt; ++j) {
      const i64 row = (e - 1) * m * m + (j - 1) * m;
      for (i64 k = 0; k < nt; ++k) sg[row + k] = ac[row + k] * scale;
    }
  }
}

extern "C" void VUK_DMDMSDMA(const i64* n, const i64* ny, const i64* nu, const i64* ns,
                             const i64* ntdmd, const i64* nm, const double* x, double* y, double* u,
                             i64* nxy, const i64* mode) {
  if (*mode != 1) return;
  DMDMAP(n, ny, nu, ns, ntdmd, nm, x, y, u, mode);
  i64 values = 0;
  for (i64 e = 1; e <= *ns; ++e) values += *ny * ntdmd[e - 1];
  *nxy = values;
}

extern "C" void VUK_DMDMSDRE(const i64* m, const i64* nm, const i64* ntdmd, const i64* ns,
                             const i64* /*nsm*/, const i64* /*nst*/, const i64* ny, const i64* nu,
                             const i64* /*n*/, const i64* nzero, const i64* neq, double* y,
                             double* u, double* s, double* f, double* dfdx, double* fsave,
                             const double* ac, const double* h, const double* zf,
                             const double* root, double* df, double* dl, double* sg,
                             const i64* iusmx, const i64* iusmeq, const i64* irn, const i64* ip,
                             i64* nxy, const i64* ideriv, i64* info, VukDmdmsdModel model) {
  using namespace vuk::dmd;
  const PassArrays a{*ny, *nm, *ns, ntdmd, y, s, ac, h, zf, root, df, dl};
  const MsdPassArgs p{"VUK_DMDMSDRE", *m, *nzero, *neq,   f,  dfdx,
                      fsave,          sg, iusmx,  iusmeq, ip, true};
  dmdmsd_pass(a, p, info, [&](const MsdPoint& c) {
    model(ny, nu, nzero, neq, c.ypt, u, c.z, c.fpt, dfdx, s, c.sgpt, iusmx, iusmeq, c.ipt, c.iel,
          c.zend, c.count, c.ixpt, nxy, irn, ip, ideriv, info);
  });
}

extern "C" void VUK_DMDMSDMD(const i64* n, const i64* m, double* f, const double* x, double* fsave,
                             i64* ny, i64* nu, i64* nuv, i64* nzero, i64* neq, i64* ns, i64* nm,
                             const i64* nsi, const i64* ntm, i64* nyi, double* dz, double* zstop,
                             double* zf, i64* ntdmd, double* h, const i64* nymax, i64* iusm,
                             i64* iusmx, i64* iuseq, i64* iusmeq, i64* nst, i64* nsm, const i64* lw,
                             i64* is1, i64* iac, i64* ixp, i64* id1, i64* id2, i64* id3, i64* irt,
                             i64* idf, i64* idl, i64* iu1, i64* iy1, double* w, i64* n0, i64* n1,
                             i64* np, double* alfa, double* beta, i64* info, double* dfdx, i64* isg,
                             const i64* ideriv, const i64* irn, const i64* ip,
                             VukDmdmsdModel model) {
  using namespace vuk::dmd;
  DriverCells& c = cells();
  // A start that the set-up has not laid out (the set-up call alone, before any set-up) hands
  // the beginning of W rather than a position outside it.
  const auto at = [w, lw](const i64* start) {
    return *start >= 1 && *start <= *lw ? w + (*start - 1) : w;
  };
  if (*info == 1 || *info == 10) {
    if (*info == 1) {
      // Each step relies on the one before: the set-up ends at the first that fails.
      DMDDAT(ny, nu, nuv, nzero, neq, ns, nm, nsi, ntm, nyi, dz, zstop, zf, ntdmd, h, iusm, iusmx,
             iuseq, iusmeq, &c.method, nymax, info);
      if (*info == -1) return;
      VUK_DMDMSDWR(ny, nu, nzero, neq, ns, nm, nst, nsm, lw, is1, iac, ixp, id1, id2, id3, irt, idf,
                   idl, iu1, iy1, isg, info);
      DMDDRV(nsm, nst, at(iac), at(id1), at(id2), at(id3), at(irt), n0, n1, np, alfa, beta,
             &c.method, ntdmd, ns, nsi, info);
      if (*info == -1) return;
      VUK_DMDSG(at(iac), h, at(isg), nm, ns, ntdmd);
    }
    double z = zf[0], zend = zf[*ns >= 0 && *ns <= *nsi ? *ns : 0];
    c.point = 1;
    model(ny, nu, nzero, neq, at(iy1), at(iu1), &z, fsave, dfdx, at(is1), at(isg), iusmx, iusmeq,
          &c.point, &c.spline, &zend, &c.count, &c.ixpt, &c.nxy, irn, ip, ideriv, info);
    return;
  }
  if (!layout_matches(*n, *m, *ny, *nu, *nzero, *neq, *ns, *nyi)) {
    layout_box("VUK_DMDMSDMD", *n, *m, *ny, *nu, *nzero, *neq, *ns, *nyi);
    *info = -1;
    return;
  }
  const i64 unpack = 1;
  VUK_DMDMSDMA(n, ny, nu, ns, ntdmd, nm, x, at(iy1), at(iu1), &c.nxy, &unpack);
  if (*info == 2 || *info == 6 || *info == 7)
    VUK_DMDMSDRE(m, nm, ntdmd, ns, nsm, nst, ny, nu, n, nzero, neq, at(iy1), at(iu1), at(is1), f,
                 dfdx, fsave, at(iac), h, zf, at(irt), at(idf), at(idl), at(isg), iusmx, iusmeq,
                 irn, ip, &c.nxy, ideriv, info, model);
  if (*info >= 3)
    VUK_DMDMSDRP(ny, nu, nzero, neq, nm, ntdmd, ns, nst, nyi, at(iy1), at(iu1), fsave, dfdx,
                 at(irt), at(id1), at(ixp), at(is1), at(isg), zf, h, dz, zstop, iusmx, iusmeq, irn,
                 ip, info, model);
}
