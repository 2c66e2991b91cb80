// Largest magnitude of a vector and the scaling of a vector by its norm.
#include <cmath>

#include "qp/vuk_qp.h"

using vuk::Array1;
using vuk::i64;

extern "C" void MAXNRM(const i64* length, const double* vector, double* norm, i64* index) {
  *norm = 0.0;
  *index = 0;
  const Array1<const double> v(vector);
  for (i64 i = 1; i <= *length; ++i) {
    const double a = std::fabs(v(i));
    // A NaN wins over every number and keeps the first place it occurs.
    if (std::isnan(a) ? !std::isnan(*norm) : a > *norm) {
      *norm = a;
      *index = i;
    }
  }
}

extern "C" void VECNRM(const i64* length, double* vector, const double* r, const i64* mode) {
  const double s = std::max(1.0, *r);
  if (!(s > 1.0)) return;
  const double f = *mode == 1 ? 1.0 / s : s;
  const Array1<double> v(vector);
  for (i64 i = 1; i <= *length; ++i) v(i) *= f;
}
