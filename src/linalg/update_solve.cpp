// Solves with the column-replacement factors E = L^-1 U: the row operations of the L file in
// the order they were made, then U by rows, both skipping work on zero components.
#include <cstdlib>

#include "include/vuk_types.h"
#include "linalg/update_messages.h"
#include "linalg/vuk_linalg.h"

namespace {

using vuk::Array1;
using vuk::i64;

// E x = b. The L file is applied to B, which is then copied to W (L^-1 b, the form the
// replacement takes its new column in); U is solved by pivotal positions from the last. A row's
// inner product is formed only when one of its columns has received a non-zero value: such
// rows are flagged by a negative start.
void solve_plain(Array1<const double> a, Array1<const i64> row_of, Array1<const i64> col_of, i64 ia,
                 i64 n, Array1<i64> row_start, Array1<const i64> iw, Array1<double> w,
                 Array1<double> b) {
  const i64 lenl = LSOLVD.lenl;
  for (i64 k = ia; k > ia - lenl; --k) {
    const double source = b(row_of(k));
    if (source != 0.0) b(col_of(k)) += a(k) * source;
  }
  for (i64 i = 1; i <= n; ++i) {
    w(i) = b(i);
    b(i) = 0.0;
  }
  const Array1<const i64> row_len(iw.data());
  const Array1<const i64> col_start(row_start.data() + n);
  const Array1<const i64> col_len(iw.data() + n);
  const Array1<const i64> pos_row(iw.data() + 2 * n);
  for (i64 pos = n; pos >= 1; --pos) {
    const i64 i = pos_row(pos);
    double s = w(i);
    i64 q = row_start(i);
    if (q <= 0) {
      q = -q;
      row_start(i) = q;
      for (i64 k = q + 1; k < q + row_len(i); ++k) s -= a(k) * b(col_of(k));
    }
    if (s == 0.0) continue;
    const i64 j = col_of(q);
    b(j) = s / a(q);
    const i64 c = col_start(j);
    for (i64 k = c + 1; k < c + col_len(j); ++k) {
      const i64 r = row_of(k);
      row_start(r) = -std::abs(row_start(r));
    }
  }
  // Every flagged row lies before the column that flagged it, so none is left flagged; the
  // starts are made whole again all the same, as the caller's files must not change.
  for (i64 i = 1; i <= n; ++i) row_start(i) = std::abs(row_start(i));
}

// E' x = b: U' by pivotal positions from the first, a zero component skipping its row, then
// the transposed row operations in the reverse order of their making.
void solve_transposed(Array1<const double> a, Array1<const i64> row_of, Array1<const i64> col_of,
                      i64 ia, i64 n, Array1<const i64> row_start, Array1<const i64> iw,
                      Array1<double> w, Array1<double> b) {
  for (i64 i = 1; i <= n; ++i) {
    w(i) = b(i);
    b(i) = 0.0;
  }
  const Array1<const i64> row_len(iw.data());
  const Array1<const i64> pos_row(iw.data() + 2 * n);
  const Array1<const i64> pos_col(iw.data() + 3 * n);
  for (i64 pos = 1; pos <= n; ++pos) {
    double s = w(pos_col(pos));
    if (s == 0.0) continue;
    const i64 r = pos_row(pos);
    const i64 q = row_start(r);
    s /= a(q);
    b(r) = s;
    for (i64 k = q + 1; k < q + row_len(r); ++k) w(col_of(k)) -= s * a(k);
  }
  const i64 lenl = LSOLVD.lenl;
  for (i64 k = ia - lenl + 1; k <= ia; ++k) {
    const double source = b(col_of(k));
    if (source != 0.0) b(row_of(k)) += a(k) * source;
  }
}

}  // namespace

extern "C" void LSOLVB(const double* a, const int64_t* ind, const int64_t* ia, const int64_t* n,
                       int64_t* ip, const int64_t* iw, double* w, const double* g, double* b,
                       const int64_t* trans) {
  // A negative (or meaningless) status, or an L file that does not fit the arrays, leaves B
  // as it is.
  if (!(*g >= 0.0)) {
    vuk::linalg::report_solve_refused();
    return;
  }
  if (*n < 1) return;
  if (*ia < 1 || LSOLVD.lenl < 0 || LSOLVD.lenl > *ia) {
    vuk::linalg::report_solve_refused();
    return;
  }
  const Array1<const double> av(a);
  const Array1<const i64> row_of(ind);
  const Array1<const i64> col_of(ind + *ia);
  if (vuk::is_true(*trans)) {
    solve_transposed(av, row_of, col_of, *ia, *n, Array1<const i64>(ip), Array1<const i64>(iw),
                     Array1<double>(w), Array1<double>(b));
  } else {
    solve_plain(av, row_of, col_of, *ia, *n, Array1<i64>(ip), Array1<const i64>(iw),
                Array1<double>(w), Array1<double>(b));
  }
}
