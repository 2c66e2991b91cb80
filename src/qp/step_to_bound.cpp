// The ratio test of the QP solver: the longest step along D that keeps every candidate bound.
#include <cmath>

#include "qp/vuk_qp.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;

extern "C" void MAXSTP(const i64* m, const i64* nlb, const i64* nub, const double* x,
                       const double* d, const double* bl, const double* bu, const i64* ibl,
                       const i64* ibu, const char* markers, const double* snorm,
                       const double* alpha, double* beta, i64* knext, const double* tol,
                       flen marker_len) {
  *knext = 0;
  *beta = std::fabs(*alpha);
  const double s = std::max(1.0, *snorm);
  const i64 nbounds = *nlb + *nub;
  if (nbounds <= 0) return;
  const Array1<const double> xv(x), dv(d), lower(bl), upper(bu);
  const Array1<const i64> lvar(ibl), uvar(ibu);
  for (i64 b = 1; b <= nbounds; ++b) {
    // Only candidates take part; "*", "I" and "H" keep a bound out.
    if (markers[static_cast<flen>(b - 1) * marker_len] != ' ') continue;
    const bool lower_bound = b <= *nlb;
    const i64 v = lower_bound ? lvar(b) : uvar(b - *nlb);
    const double slope = lower_bound ? dv(v) : -dv(v);
    // Only a bound the direction moves towards, and not merely by rounding.
    if (!(slope < 0.0) || !(std::fabs(slope) / s > *tol)) continue;
    double ratio = lower_bound ? (lower(b) - xv(v)) / dv(v) : (xv(v) - upper(b - *nlb)) / (-dv(v));
    if (ratio <= *beta) {
      // A tiny negative ratio is a degenerate step, never a step backwards.
      if (std::fabs(ratio) <= *tol && ratio <= 0.0) ratio = 0.0;
      *beta = ratio;
      *knext = *m + b;
    }
  }
}
