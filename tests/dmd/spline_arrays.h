// Test helper: the collocation arrays of a model over given splines, filled from a polynomial,
// as the set-up and the unpacking leave them, for the report passes and the interpolation
// routines.
#pragma once

#include <functional>
#include <vector>

#include "dmd/dmd_model_fixture.h"
#include "dmd/dmdmsd_fixture.h"
#include "dmd/vuk_dmd.h"

namespace vuk::testing {

// The collocation arrays of a model with splines ZF and NT points each (Gauss points), Y
// holding the polynomial P at every point of variable 1 and 2 P for variable 2.
struct Splines {
  i64 ny = 2, nu = 1, nzero = 1, neq = 1, nm, ns;
  std::vector<i64> ntdmd;
  std::vector<double> zf, h, root, d1, xp, y, u{5.0}, s;
  // What the DMDMSD report hands on unchanged.
  std::vector<double> fsave = std::vector<double>(4), dfdx = std::vector<double>(4),
                      sg = std::vector<double>(4);
  std::vector<i64> iusmx = std::vector<i64>(2), iusmeq = std::vector<i64>(2),
                   irn = std::vector<i64>(1), ip = std::vector<i64>(2, 1);

  Splines(std::vector<double> bounds, i64 nt, const std::function<double(double)>& p)
      : nm(nt), ns(static_cast<i64>(bounds.size()) - 1), zf(std::move(bounds)) {
    ntdmd.assign(ns, nt);
    root.resize(nm * ns);
    d1.resize(nm * ns);
    xp.assign(nm * ns, 0.0);
    y.resize(ny * nm * ns);
    s.resize(ny);
    std::vector<double> d2(nm * ns), d3(nm * ns);
    for (i64 e = 1; e <= ns; ++e) {
      h.push_back(zf[e] - zf[e - 1]);
      const i64 k0 = (e - 1) * nm, n = nt - 2, one = 1;
      const double zero = 0.0;
      DMDPLY(&nm, &nt, &n, &one, &one, &zero, &zero, &d1[k0], &d2[k0], &d3[k0], &root[k0]);
      for (i64 j = 0; j < nt; ++j) {
        const double z = root[k0 + j] * h[e - 1] + zf[e - 1];
        y[(e - 1) * ny * nm + j * ny] = p(z);
        y[(e - 1) * ny * nm + j * ny + 1] = 2 * p(z);
      }
    }
  }
  i64 report(i64 info, double dz, double zstop, ModelRoutine& m) {
    ModelRoutine::current() = &m;
    const i64 nst = nm * ns, nyi = nm * ns;
    DMDRPT(&ny, &nu, &nzero, &neq, &nm, ntdmd.data(), &ns, &nst, &nyi, y.data(), u.data(),
           root.data(), d1.data(), xp.data(), s.data(), zf.data(), h.data(), &dz, &zstop, &info,
           &ModelRoutine::call);
    return info;
  }
  i64 msd_report(i64 info, double dz, double zstop, MsdRoutine& m) {
    MsdRoutine::current() = &m;
    const i64 nst = nm * ns, nyi = nm * ns;
    VUK_DMDMSDRP(&ny, &nu, &nzero, &neq, &nm, ntdmd.data(), &ns, &nst, &nyi, y.data(), u.data(),
                 fsave.data(), dfdx.data(), root.data(), d1.data(), xp.data(), s.data(), sg.data(),
                 zf.data(), h.data(), &dz, &zstop, iusmx.data(), iusmeq.data(), irn.data(),
                 ip.data(), &info, &MsdRoutine::call);
    return info;
  }
  double value(i64 ivar, double z) {
    return NEW_DMDINT(&ivar, &z, &ny, &nm, ntdmd.data(), &ns, &ns, y.data(), root.data(), d1.data(),
                      xp.data(), zf.data());
  }
};

}  // namespace vuk::testing
