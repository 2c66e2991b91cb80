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
#include "lookup/option_lookup.h"
#include "platform/fortran/format.h"
#include "runtime/message_box.h"
#include "runtime/vuk_runtime.h"

using vuk::i64;

namespace vuk::dmd {
namespace {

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
  const auto g = [](double v) { return fortran::fmt_g(v, 12, 3); };
  const double end = zf[std::max<i64>(ns, 0)];
  model_call_box(routine_line,
                 {"  Integration variable value is out of range.",
                  std::string(5, ' ') + g(zf[0]) + " < " + g(z) + " < " + g(end), "",
                  "  Action : Verify the the value of the integration",
                  "  Action : variable and the spline boundaries."},
                 true);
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

ReportStates& report_states() {
  static ReportStates states;
  return states;
}

void reset_report_position() {
  report_states() = ReportStates{};
}

void stepping_report(ReportState& state, const ReportGrid& g, ReportVisit visit, void* context) {
  const i64 nyv = g.ny, m = g.nm;
  const double stop = std::fabs(g.zstop);
  double z = g.zf[0];
  for (i64 e = 1; e <= g.ns; ++e) {
    const i64 nt = g.ntdmd[e - 1];
    const double* ye = g.y + (e - 1) * nyv * m;
    const double* re = g.root + (e - 1) * m;
    const double dtau = std::fabs(g.dz / g.h[e - 1]);
    // A step that is not a positive number, or too small to move the position near the end
    // of a spline, reports the start of the range and ends.
    const bool steps = dtau > 0.0 && std::isfinite(dtau) && 1.0 + dtau != 1.0;
    double tau = 0.0;
    bool last = false;
    state.tau = tau;
    for (;;) {
      const double* w = weights(e, tau, m, g.ntdmd, g.root, g.d1, g.xp);
      for (i64 i = 0; i < nyv; ++i) {
        double sum = 0.0;
        for (i64 k = 0; k < nt; ++k) sum += w[k] * ye[k * nyv + i];
        g.s[i] = sum;
      }
      i64 k = 1;
      while (k < nt && tau > re[k]) ++k;
      if (e == 1 || std::fabs(tau) > kNear) {
        z = tau * g.h[e - 1] + g.zf[e - 1];
        if (std::fabs(z) <= stop) visit(context, z, k - 1, e);
      }
      if (last || !steps) break;
      if (tau + dtau > 1.0) {
        state.tau = tau = 1.0;
        last = true;
        continue;
      }
      const double next = tau + dtau;
      if (next == tau) break;  // the step no longer moves the position
      state.tau = tau = next;
      last = std::fabs(tau - 1.0) <= kNear;
      if (std::fabs(g.zf[e] - z) <= kNear) break;
    }
    if (!steps) return;
  }
}

}  // namespace vuk::dmd

extern "C" void DMDRPT(const i64* ny, const i64* nu, const i64* nzero, const i64* neq,
                       const i64* nm, const i64* ntdmd, const i64* ns, const i64* /*nst*/,
                       const i64* /*nyi*/, double* y, double* u, const double* root,
                       const double* d1, double* xp, double* s, const double* zf, const double* h,
                       const double* dz, const double* zstop, i64* info, VukDmdModel model) {
  using namespace vuk::dmd;
  double zend = zf[*ns];
  report_pass(report_states().dmdrpt,
              ReportGrid{*ny, *nm, *ns, ntdmd, y, root, d1, xp, s, zf, h, *dz, *zstop}, y, *info,
              [&](double* ypt, double z, i64 point, i64 spline) {
                model(ny, nu, nzero, neq, ypt, u, &z, s, s, &point, &spline, &zend, info);
              });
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
