// The most violated residuals: CVIMAX keeps the K rows of largest violation measure, largest
// first; VUKBND prints the scaled ranking on the active-bounds report.
#include <cmath>
#include <string>
#include <utility>

#include "host/letter_array.h"
#include "platform/fortran/format.h"
#include "reports/report_lines.h"
#include "reports/vuk_reports.h"

using vuk::Array1;
using vuk::i64;

namespace {

// Most rows of a long ranking cannot displace the smallest kept measure, and the division of
// each row's product by the divisor (max(|f|, 1)) is most of the ranking's cost. A product p
// below the rounded kept * divisor is passed over without dividing: its quotient cannot beat
// kept, so the ranking stays the division's.
//
// Why: b = fl(kept * divisor) is a neighbour of the exact product. If b rounded down, p < b
// is under the exact product; if b rounded up, no double lies between the exact product and
// b, so the double p < b is again under it. Then p / divisor < kept exactly, and rounding the
// quotient cannot carry it past kept, itself a double. This holds for subnormal and for
// overflowing products alike (b infinite: every finite p is under the exact product), and a
// product that is not a number, or a b that is not (0 * inf), passes no test and is divided.
double product_bar(double kept, double divisor) {
  return kept * divisor;
}

}  // namespace

extern "C" void CVIMAX(const i64* m, const i64* nrows, const i64* k, const double* r, double* val,
                       const double* lambda, const double* f, const i64* mode, i64* idx) {
  const i64 slots = *k;
  if (slots < 1) return;  // no slot to fill
  Array1<const double> res(r), mult(lambda);
  Array1<double> v(val);
  Array1<i64> id(idx);
  for (i64 j = 1; j <= slots; ++j) {
    v(j) = 0.0;
    id(j) = 0;
  }
  const double divisor = std::fmax(std::fabs(*f), 1.0);
  i64 replace = 1;
  double below = 0.0;  // a product under this cannot enter: see product_bar
  for (i64 i = 1; i <= *nrows; ++i) {
    double measure = 0.0;
    if (*mode == 1) {
      const double product = std::fabs(mult(i) * res(i));
      if (product < below) continue;
      measure = product / divisor;
    } else {
      measure = i <= *m ? std::fabs(res(i)) : std::fmax(0.0, -res(i));
    }
    if (!(measure > std::fabs(v(replace)))) continue;
    v(replace) = measure;
    id(replace) = i;
    // The new replace slot: the last of the smallest kept measures.
    double smallest = 1.0e20;
    for (i64 j = 1; j <= slots; ++j) {
      if (std::fabs(v(j)) <= std::fabs(smallest)) {
        smallest = v(j);
        replace = j;
      }
    }
    below = product_bar(std::fabs(v(replace)), divisor);
  }
  // Largest first: slot i takes the last of the largest measures among slots i..K.
  for (i64 i = 1; i <= slots; ++i) {
    double largest = 0.0;
    i64 pick = i;
    for (i64 j = i; j <= slots; ++j) {
      if (std::fabs(v(j)) >= std::fabs(largest)) {
        largest = v(j);
        pick = j;
      }
    }
    std::swap(v(i), v(pick));
    std::swap(id(i), id(pick));
  }
}

extern "C" void VUKBND(const i64* m, const i64* nbl, const i64* nbu, const double* f,
                       const double* r, const double* lambda, const i64* iprnt, const i64* ibl,
                       const i64* ibu, const char* vardesc, const char* eqdesc, const i64* ncv,
                       i64* idx, double* val, const i64* ncon, const i64* varmap, const i64* eqmap,
                       size_t vardesc_len, size_t eqdesc_len) {
  using namespace vuk;
  using namespace vuk::reports;
  (void)nbl, (void)nbu, (void)ibl, (void)ibu, (void)vardesc, (void)ncon, (void)varmap;
  (void)vardesc_len;
  if (*ncv != 10) send_block("STD,OUT", {" vukbnd: NCV <> 10   NCV = " + fortran::fmt_i(*ncv, 6)});
  if (*iprnt == 0) return;
  const i64 mode = 1;
  CVIMAX(m, m, ncv, r, val, lambda, f, &mode, idx);
  send_block("ACT", {"", "",
                     "                                                  "
                     "                    Shadow   ",
                     " Index   Most Violated SCALED   Residuals         "
                     "   Residual         Price    ",
                     "====== ========================================   "
                     " ============    ============"});
  const host::LetterArray<const char> texts(eqdesc, eqdesc_len);
  Array1<const i64> id(idx), map(eqmap);
  Array1<const double> res(r), mult(lambda);
  const i64 shown = std::min(*m, *ncv);
  for (i64 k = 1; k <= shown; ++k) {
    const i64 row = id(k);
    if (row < 1 || row > *m) continue;
    const i64 e = map(row);
    send_block("ACT", {residual_row(e, element_or_blank(texts, e, *m).substr(0, 40),
                                    d(res(row), 12, 5), mult(row))});
  }
}
