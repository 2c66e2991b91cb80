// Recovery of an infeasible QP: the step is clamped onto its step bounds, and one bound that
// blocks feasibility is relaxed by a small tolerance.
//
// Minimal versions for now: both change the step and the bounds as they must, but write none
// of their reports yet.
#include <initializer_list>

#include "options/vuk_options.h"
#include "qp/vuk_qp.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;

namespace {

char& marker(char* markers, flen len, i64 b) {
  return markers[static_cast<flen>(b - 1) * len];
}

}  // namespace

extern "C" void CHKFSB(const i64* nbl, const i64* nbu, const i64* ibl, const i64* ibu, double* x,
                       const double* /*s*/, const double* /*bl*/, const double* /*bu*/,
                       const double* lower_step, const double* upper_step, const char* /*var_desc*/,
                       const i64* /*var_map*/, const char* markers, const i64* /*print_level*/,
                       flen /*var_desc_len*/, flen marker_len) {
  const Array1<double> xv(x);
  const Array1<const double> lo(lower_step), up(upper_step);
  const Array1<const i64> lvar(ibl), uvar(ibu);
  const auto held = [&](i64 b) { return markers[static_cast<flen>(b - 1) * marker_len] == 'H'; };
  // The bounds with large shadow values first, then the others, as the reports will list them.
  for (const bool large_shadow : {true, false}) {
    for (i64 i = 1; i <= *nbl; ++i) {
      if (held(i) != large_shadow) continue;
      if (xv(lvar(i)) < lo(i)) xv(lvar(i)) = lo(i);
    }
    for (i64 i = 1; i <= *nbu; ++i) {
      if (held(*nbl + 1 + i) != large_shadow) continue;
      if (xv(uvar(i)) > up(i)) xv(uvar(i)) = up(i);
    }
  }
}

extern "C" void VUK_MICROINF(const i64* candidate, char* markers, double* lower_step,
                             double* upper_step, double* bl, double* bu, const double* s,
                             const i64* nbl, const i64* nbu, const char* /*var_desc*/,
                             const i64* /*var_map*/, const i64* ibl, const i64* ibu,
                             const double* tau, flen marker_len, flen /*var_desc_len*/) {
  const i64 k = *candidate;
  const Array1<double> lo(lower_step), up(upper_step), lower(bl), upper(bu);
  const Array1<const double> scale(s);
  // The step radius stands for an infinite step bound here.
  const double infinite = OPTPM5.trust_radius;
  if (k >= 1 && k <= *nbl) {
    const i64 j = Array1<const i64>(ibl)(k);
    marker(markers, marker_len, k) = ' ';
    const double old_bound = lower(k), old_step = lo(k);
    lower(k) -= *tau;
    lo(k) -= *tau / scale(j);
    if (lo(k) < -infinite) {
      lower(k) = old_bound;
      lo(k) = old_step;
      marker(markers, marker_len, k) = 'H';
    }
  } else if (k > *nbl + 1 && k <= *nbl + 1 + *nbu) {
    const i64 i = k - *nbl - 1;
    const i64 j = Array1<const i64>(ibu)(i);
    marker(markers, marker_len, k) = ' ';
    const double old_bound = upper(i), old_step = up(i);
    upper(i) += *tau;
    up(i) += *tau / scale(j);
    if (up(i) > infinite) {
      upper(i) = old_bound;
      up(i) = old_step;
      marker(markers, marker_len, k) = 'H';
    }
  }
}
