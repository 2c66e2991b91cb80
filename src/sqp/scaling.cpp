// Scale factors, scaled variables, Jacobian column scaling and bound-row values.
#include <cmath>

#include "options/option_records.h"
#include "sqp/vuk_sqp.h"

using vuk::Array1;
using vuk::i64;

extern "C" {

void SCALE(const i64* n, double* x, double* s, const i64* mode) {
  Array1<double> xv(x), sv(s);
  for (i64 i = 1; i <= *n; ++i) {
    switch (*mode) {
      case 1:
        sv(i) = OPTPM8.variable_scaling == 0 ? 1.0 : std::fabs(xv(i)) + 1.0;
        break;
      case 2:
        xv(i) /= sv(i);
        break;
      case 3:
        xv(i) *= sv(i);
        break;
      default:
        return;
    }
  }
}

void SCALEJ(const i64* m, const i64* jcol, const i64* iptr, const double* s, double* a,
            const i64* mode) {
  if (*mode != 1 && *mode != 2) return;
  Array1<const i64> col(jcol), ptr(iptr);
  Array1<const double> sv(s);
  Array1<double> av(a);
  for (i64 i = 1; i <= *m; ++i) {
    for (i64 k = ptr(i); k < ptr(i + 1); ++k) {
      if (*mode == 1)
        av(k) *= sv(col(k));
      else
        av(k) /= sv(col(k));
    }
  }
}

void BNDRES(const i64* nbl, const i64* nbu, const double* x, const double* bl, const double* bu,
            const i64* ibl, const i64* ibu, double* out) {
  Array1<const double> xv(x), blv(bl), buv(bu);
  Array1<const i64> il(ibl), iu(ibu);
  Array1<double> o(out);
  for (i64 k = 1; k <= *nbl; ++k) o(k) = xv(il(k)) - blv(k);
  for (i64 k = 1; k <= *nbu; ++k) o(*nbl + k) = buv(k) - xv(iu(k));
}

}  // extern "C"
