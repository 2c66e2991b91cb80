// Product of a sparse matrix held by compressed rows, or of its transpose, with a vector.
#include "linalg/vuk_linalg.h"

using vuk::Array1;
using vuk::i64;

extern "C" {

void SPSMTX(const i64* n, const i64* m, const i64* jcol, const i64* iptr, const double* a,
            double* x, double* y, const i64* mode) {
  Array1<const i64> col(jcol), ptr(iptr);
  Array1<const double> av(a);
  Array1<double> xv(x), yv(y);
  if (*mode == 1) {
    for (i64 i = 1; i <= *m; ++i) {
      double sum = 0.0;
      for (i64 k = ptr(i); k < ptr(i + 1); ++k) sum += av(k) * xv(col(k));
      yv(i) = sum;
    }
  } else if (*mode == 2) {
    for (i64 j = 1; j <= *n; ++j) xv(j) = 0.0;
    for (i64 i = 1; i <= *m; ++i) {
      // A zero multiplier skips its row; a NaN does not, so that it reaches X.
      if (yv(i) == 0.0) continue;
      for (i64 k = ptr(i); k < ptr(i + 1); ++k) xv(col(k)) += yv(i) * av(k);
    }
  }
}

}  // extern "C"
