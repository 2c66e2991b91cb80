// Kernels on one row of a compressed-row matrix and on dense vectors, shared by the SQP loop,
// the QP step and the QP checks. They keep no state and allocate nothing.
#include <cmath>

#include "qp/vuk_qp.h"

using vuk::Array1;
using vuk::i64;

extern "C" void COLVEC(const i64* /*n*/, const i64* j, const i64* index, const i64* ptr,
                       const double* values, const double* x, double* result, const i64* mode) {
  const Array1<const i64> col(index);
  const Array1<const i64> start(ptr);
  const Array1<const double> val(values);
  const Array1<const double> xv(x);
  const i64 first = start(*j);
  const i64 last = start(*j + 1) - 1;

  double r = 0.0;
  switch (*mode) {
    case 1:
      for (i64 k = first; k <= last; ++k) r += val(k) * xv(col(k));
      break;
    case 2:
      for (i64 k = first; k <= last; ++k) r += val(k) * val(k);
      break;
    case 3:
      // A NaN in the row makes the largest magnitude NaN, so that a row scaling or an
      // empty-row test sees it instead of the magnitude of the other entries.
      for (i64 k = first; k <= last && !std::isnan(r); ++k) {
        const double a = std::fabs(val(k));
        if (std::isnan(a) || a > r) r = a;
      }
      break;
    default:
      break;
  }
  *result = r;
}

extern "C" void GENCOL(const i64* n, const i64* j, const i64* index, const i64* ptr,
                       const double* values, double* dcol) {
  const Array1<const i64> col(index);
  const Array1<const i64> start(ptr);
  const Array1<const double> val(values);
  const Array1<double> out(dcol);
  for (i64 i = 1; i <= *n; ++i) out(i) = 0.0;
  // A column outside 1..N has no place in DCOL and is left out rather than written past it.
  for (i64 k = start(*j); k < start(*j + 1); ++k) {
    if (col(k) >= 1 && col(k) <= *n) out(col(k)) = val(k);
  }
}

extern "C" double DOTPRD(const i64* n, const double* x, const double* y) {
  const Array1<const double> xv(x);
  const Array1<const double> yv(y);
  double sum = 0.0;
  for (i64 i = 1; i <= *n; ++i) sum += xv(i) * yv(i);
  return sum;
}
