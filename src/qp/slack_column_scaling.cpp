// The elastic slack column of the QP, held in a free slot at the end of every Jacobian row, and
// the scaling of the equation rows to a unit largest entry.
#include <cmath>
#include <string>

#include "platform/fortran/format.h"
#include "qp/vuk_qp.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"

using vuk::Array1;
using vuk::i64;

namespace {

// Rows with no usable derivatives are named one line each, up to this many all-zero rows.
constexpr i64 kMaxRowWarnings = 1000;
// A row whose largest entry is at most this counts as having very small derivatives.
constexpr double kTinyRow = 1e-15;
// The smallest largest entry a scale factor is taken from, so that no factor exceeds 100.
constexpr double kScaleFloor = 0.01;

constexpr vuk::runtime::BoxStyle kSingularJacobianBox{
    15, "+-------------------- WARNING ----------------------+",
    "+---------------------------------------------------+"};

void send_row_warning(i64 equation, const char* what) {
  vuk::send_message("STD,OUT",
                    {" JACOBIAN WARNING => Equation " + vuk::fortran::fmt_i(equation, 6) + what});
}

void send_singular_jacobian_box() {
  const std::string body[] = {"",
                              "  Error return due to a numerically SINGULAR Jacobian",
                              "  matrix detected before the search direction",
                              "  calculation.  At least one equation has all ZERO",
                              "  elements.",
                              "",
                              "  Action : Check your model source code to make sure",
                              "  the VUK X variables that enter your model are being",
                              "  properly mapped into your local model variables.",
                              "  Also check other constant data that could",
                              "  make the residuals zero if they had no values.",
                              "",
                              "  Example :  f(x) = c*( x(1)*x(2) + x(3) ) ; c = 0"};
  vuk::runtime::send_box("STD,OUT", kSingularJacobianBox, body);
}

}  // namespace

extern "C" void SHFTCN(const i64* m, i64* columns, i64* rowpointers, double* values,
                       const i64* mode) {
  const Array1<i64> col(columns), ptr(rowpointers);
  const Array1<double> val(values);
  const i64 rows = *m;
  if (*mode == 1) {
    for (i64 i = 1; i <= rows; ++i) ptr(i + 1) += i;
    // Row i moves up by i - 1; from the last row down and from each row's end backwards, so
    // that no entry is overwritten before it has moved.
    for (i64 i = rows; i >= 2; --i) {
      for (i64 k = ptr(i + 1) - 2; k >= ptr(i); --k) {
        col(k) = col(k - (i - 1));
        val(k) = val(k - (i - 1));
      }
    }
  } else if (*mode == 2) {
    for (i64 i = 2; i <= rows; ++i) {
      for (i64 k = ptr(i); k <= ptr(i + 1) - 2; ++k) {
        col(k - (i - 1)) = col(k);
        val(k - (i - 1)) = val(k);
      }
    }
    for (i64 i = 1; i <= rows; ++i) ptr(i + 1) -= i;
  }
}

extern "C" void CALCSC(const i64* n, const i64* m, const double* values, const i64* columns,
                       const i64* rowpointers, double* s, const i64* scale_switch,
                       const i64* equation_map) {
  const Array1<double> scale(s);
  const Array1<const i64> eqmap(equation_map);
  for (i64 i = 1; i <= *n; ++i) scale(i) = 1.0;
  i64 zero_rows = 0;
  const i64 largest_magnitude = 3;
  for (i64 i = 1; i <= *m; ++i) {
    double largest = 0.0;
    COLVEC(n, &i, columns, rowpointers, values, nullptr, &largest, &largest_magnitude);
    if (largest == 0.0) {
      ++zero_rows;
      if (zero_rows <= kMaxRowWarnings)
        send_row_warning(eqmap(i), " has all zero values for its derivatives.");
    } else if (largest <= kTinyRow) {
      // Counted towards no limit of its own; it only stops when the all-zero lines do.
      if (zero_rows <= kMaxRowWarnings)
        send_row_warning(eqmap(i), " has very small values for its derivatives.");
    } else if (*scale_switch > 0) {
      // A NaN largest entry takes the floor, as a maximum that ignores it would.
      const double magnitude = std::fabs(largest);
      scale(i) = 1.0 / (magnitude > kScaleFloor ? magnitude : kScaleFloor);
    }
  }
  if (zero_rows > 0) send_singular_jacobian_box();
}

extern "C" void QPSCAL(const i64* m, double* values, double* multipliers, const i64* /*columns*/,
                       const i64* rowpointers, const double* s, const i64* mode) {
  const Array1<double> val(values), mult(multipliers);
  const Array1<const i64> ptr(rowpointers);
  const Array1<const double> scale(s);
  if (*mode != 1 && *mode != 2) return;
  for (i64 i = 1; i <= *m; ++i) {
    for (i64 k = ptr(i); k <= ptr(i + 1) - 1; ++k) {
      if (*mode == 1) {
        val(k) *= scale(i);
      } else {
        val(k) /= scale(i);
      }
    }
    if (*mode == 2) mult(i) *= scale(i);
  }
}
