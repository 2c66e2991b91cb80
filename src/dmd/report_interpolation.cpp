// Values of a DMD model between its collocation points: the report pass, which hands
// interpolated values to the model routine, and the interpolation routines of user model code
// with the Jacobian weights of an interpolated value.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dmd/dmd_messages.h"
#include "dmd/report_pass.h"
#include "dmd/vuk_dmd.h"
#include "include/fstring.h"
#include "options/option_lookup.h"
#include "platform/fortran/format.h"
#include "runtime/message_box.h"
#include "runtime/vuk_runtime.h"

using vuk::i64;

namespace vuk::dmd {
namespace {

// The position of the stepping report, passed by the report start.
double g_tau = 0.0;

constexpr double kNear = 1e-6;

// The spline that holds Z and the position in it: the first spline whose end lies beyond Z,
// or the last one for Z at the end of the range.
struct Place {
  i64 spline;
  double tau;
};
Place place(double z, i64 ns, const double* zf) {
  i64 e = 1;
  while (e < ns && !(z < zf[e])) ++e;
  return {e, (z - zf[e - 1]) / (zf[e] - zf[e - 1])};
}

// Out of range: the box on OUT and then STD, and the console pause.
void range_box(std::string_view routine_line, double z, i64 ns, const double* zf) {
  const std::string name(ftrim(options::opt_char("MDL", 32)));
  const auto g = [](double v) { return fortran::fmt_g(v, 12, 3); };
  // The rules of the value readers' boxes, from the usual column.
  constexpr runtime::BoxStyle kRangeBox{15, runtime::kValueErrorBox.top,
                                        runtime::kValueErrorBox.bottom};
  const double end = zf[std::max<i64>(ns, 0)];
  const std::vector<std::string> lines = runtime::box_lines(
      kRangeBox,
      std::vector<std::string>{"", std::string(routine_line), std::string(32, ' ') + quoted(name),
                               "", "  Integration variable value is out of range.",
                               std::string(5, ' ') + g(zf[0]) + " < " + g(z) + " < " + g(end), "",
                               "  Action : Verify the the value of the integration",
                               "  Action : variable and the spline boundaries."});
  write_lines({options::opt_int("OUT"), options::opt_int("STD")}, lines);
  VUK_PAUSE();
}

bool out_of_range(double z, i64 ns, const double* zf) {
  return ns < 1 || z < zf[0] || z > zf[ns];
}

// Interpolation weights of spline E at TAU into its column of XP.
double* weights(i64 e, double tau, i64 nm, const i64* ntdmd, const double* root, const double* d1,
                double* xp) {
  const i64 k0 = (e - 1) * nm;
  DMDLGR(&nm, &ntdmd[e - 1], &tau, root + k0, d1 + k0, xp + k0);
  return xp + k0;
}

}  // namespace

void reset_report_position() {
  g_tau = 0.0;
}

}  // namespace vuk::dmd

extern "C" void DMDRPT(const i64* ny, const i64* nu, const i64* nzero, const i64* neq,
                       const i64* nm, const i64* ntdmd, const i64* ns, const i64* /*nst*/,
                       const i64* /*nyi*/, double* y, double* u, const double* root,
                       const double* d1, double* xp, double* s, const double* zf, const double* h,
                       const double* dz, const double* zstop, i64* info, VukDmdModel model) {
  using namespace vuk::dmd;
  double zend = zf[*ns];
  if (*info == 3) {
    double tau = g_tau;
    i64 point = 0, spline = 1;
    model(ny, nu, nzero, neq, y, u, &tau, s, s, &point, &spline, &zend, info);
    return;
  }
  if (*info != 5) return;
  const i64 nyv = *ny, m = *nm;
  const double stop = std::fabs(*zstop);
  double z = zf[0];
  for (i64 e = 1; e <= *ns; ++e) {
    const i64 nt = ntdmd[e - 1];
    const double* ye = y + (e - 1) * nyv * m;
    const double* re = root + (e - 1) * m;
    const double dtau = std::fabs(*dz / h[e - 1]);
    // A step that is not a positive number, or too small to move the position near the end
    // of a spline, reports the start of the range and ends.
    const bool steps = dtau > 0.0 && std::isfinite(dtau) && 1.0 + dtau != 1.0;
    double tau = 0.0;
    bool last = false;
    g_tau = tau;
    for (;;) {
      const double* w = weights(e, tau, m, ntdmd, root, d1, xp);
      for (i64 i = 0; i < nyv; ++i) {
        double sum = 0.0;
        for (i64 k = 0; k < nt; ++k) sum += w[k] * ye[k * nyv + i];
        s[i] = sum;
      }
      i64 k = 1;
      while (k < nt && tau > re[k]) ++k;
      if (e == 1 || std::fabs(tau) > kNear) {
        z = tau * h[e - 1] + zf[e - 1];
        if (std::fabs(z) <= stop) {
          double at = z;
          i64 point = k - 1, spline = e;
          model(ny, nu, nzero, neq, s, u, &at, s, s, &point, &spline, &zend, info);
        }
      }
      if (last || !steps) break;
      if (tau + dtau > 1.0) {
        g_tau = tau = 1.0;
        last = true;
        continue;
      }
      const double next = tau + dtau;
      if (next == tau) break;  // the step no longer moves the position
      g_tau = tau = next;
      last = std::fabs(tau - 1.0) <= kNear;
      if (std::fabs(zf[e] - z) <= kNear) break;
    }
    if (!steps) return;
  }
}

extern "C" void DMDVAL(const i64* ny, const i64* nm, const i64* ntdmd, const i64* /*nsd*/,
                       const double* y, const double* root, const double* d1, double* xp,
                       const i64* ivar, const double* z, const i64* ns, const double* zf,
                       double* value) {
  using namespace vuk::dmd;
  if (out_of_range(*z, *ns, zf)) {
    range_box("  Error return DMDINT/DMDVAL called by model", *z, *ns, zf);
    return;
  }
  if (*ivar < 1 || *ivar > *ny) return;
  const Place p = place(*z, *ns, zf);
  const double* w = weights(p.spline, p.tau, *nm, ntdmd, root, d1, xp);
  const double* ye = y + (p.spline - 1) * *ny * *nm;
  double sum = 0.0;
  for (i64 k = 0; k < ntdmd[p.spline - 1]; ++k) sum += w[k] * ye[k * *ny + *ivar - 1];
  *value = sum;
}

extern "C" double NEW_DMDINT(const i64* ivar, const double* z, const i64* ny, const i64* nm,
                             const i64* ntdmd, const i64* nsd, const i64* ns, const double* y,
                             const double* root, const double* d1, double* xp, const double* zf) {
  double value = 0.0;
  DMDVAL(ny, nm, ntdmd, nsd, y, root, d1, xp, ivar, z, ns, zf, &value);
  return value;
}

extern "C" void VUK_DMDJZINT(const i64* nm, const i64* ntdmd, const i64* /*nsd*/,
                             const double* root, const double* d1, double* xp, const double* z,
                             const i64* ns, const double* zf, const double* factor, double* dfdx,
                             i64* count, i64* istat) {
  using namespace vuk::dmd;
  if (out_of_range(*z, *ns, zf)) {
    range_box("  Error return DMDJAC/DMDJZINT called by model", *z, *ns, zf);
    *istat = -1;
    return;
  }
  const Place p = place(*z, *ns, zf);
  const double* w = weights(p.spline, p.tau, *nm, ntdmd, root, d1, xp);
  for (i64 k = 0; k < ntdmd[p.spline - 1]; ++k) dfdx[(*count)++] = w[k] * *factor;
}

extern "C" void NEW_DMDINTJC(const double* z, const double* factor, i64* count, double* dfdx,
                             const i64* /*ny*/, const i64* nm, const i64* ntdmd, const i64* nsd,
                             const i64* ns, const double* /*y*/, const double* root,
                             const double* d1, double* xp, const double* zf) {
  i64 status = 0;
  VUK_DMDJZINT(nm, ntdmd, nsd, root, d1, xp, z, ns, zf, factor, dfdx, count, &status);
}
