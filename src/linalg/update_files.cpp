#include "linalg/update_files.h"

#include <algorithm>
#include <cmath>

namespace vuk::linalg {

double drop_tolerance() {
  const double s = LSOLVD.small;
  return s > 0.0 ? s : 0.0;
}

bool FactorFiles::compress_rows() {
  if (!compressions_left()) return false;
  ++LSOLVD.ncp;
  compress_file(a, true, col_of, row_start, n_, row_len, LSOLVD.lrow);
  return true;
}

bool FactorFiles::compress_columns() {
  if (!compressions_left()) return false;
  ++LSOLVD.ncp;
  compress_file(a, false, row_of, col_start, n_, col_len, LSOLVD.lcol);
  return true;
}

i64 FactorFiles::find_in_row(i64 i, i64 j) const {
  const i64 first = row_start(i);
  for (i64 k = first; k < first + row_len(i); ++k)
    if (col_of(k) == j) return k;
  return 0;
}

i64 FactorFiles::find_in_column(i64 j, i64 i) const {
  const i64 first = col_start(j);
  for (i64 k = first; k < first + col_len(j); ++k)
    if (row_of(k) == i) return k;
  return 0;
}

void FactorFiles::swap_row_slots(i64 k1, i64 k2) {
  std::swap(a(k1), a(k2));
  std::swap(col_of(k1), col_of(k2));
}

void FactorFiles::move_to_column_front(i64 j, i64 i) {
  const i64 k = find_in_column(j, i);
  if (k != 0) std::swap(row_of(k), row_of(col_start(j)));
}

void FactorFiles::remove_from_column(i64 j, i64 i) {
  const i64 k = find_in_column(j, i);
  if (k == 0) return;
  const i64 last = col_start(j) + col_len(j) - 1;
  row_of(k) = row_of(last);
  row_of(last) = 0;
  --col_len(j);
}

bool FactorFiles::add_to_column(i64 j, i64 i) {
  i64& lcol = LSOLVD.lcol;
  const i64 lenl = LSOLVD.lenl;
  const i64 z = col_len(j);
  const i64 e = col_start(j) + z - 1;
  if (e == lcol && lcol + lenl < ia_) {
    ++lcol;
    row_of(lcol) = i;
    if (z == 0) col_start(j) = lcol;
    col_len(j) = z + 1;
    return true;
  }
  if (e >= 0 && e < lcol && row_of(e + 1) == 0) {
    row_of(e + 1) = i;
    col_len(j) = z + 1;
    return true;
  }
  // The list moves to the end of the file.
  if (lenl + lcol + z + 1 >= ia_) {
    if (!compressions_left() || LSOLVD.lenu + lenl + z + 1 >= ia_) return false;
    compress_columns();
    if (lenl + lcol + z + 1 >= ia_) return false;
  }
  const i64 from = col_start(j);
  col_start(j) = lcol + 1;
  for (i64 t = 0; t < z; ++t) {
    row_of(lcol + 1 + t) = row_of(from + t);
    row_of(from + t) = 0;
  }
  lcol += z + 1;
  row_of(lcol) = i;
  col_len(j) = z + 1;
  return true;
}

bool FactorFiles::combine_rows(i64 p, i64 r, double mu, double& g) {
  i64& lrow = LSOLVD.lrow;
  i64& lenu = LSOLVD.lenu;
  const i64 len_p = row_len(p);
  const i64 len_r = row_len(r);
  if (lrow + len_r + len_p + LSOLVD.lenl > ia_) {
    if (!compressions_left() || lenu + len_r + len_p + LSOLVD.lenl > ia_) return false;
    compress_rows();
    if (lrow + len_r + len_p + LSOLVD.lenl > ia_) return false;
  }
  const i64 kp = row_start(p);
  for (i64 k = kp + 1; k < kp + len_p; ++k) w(col_of(k)) = a(k);

  const i64 kr = row_start(r);
  row_start(r) = lrow + 1;
  col_of(kr) = 0;
  for (i64 k = kr + 1; k < kr + len_r; ++k) {
    const i64 j = col_of(k);
    const double v = a(k) + mu * w(j);
    col_of(k) = 0;
    if (kept(v)) {
      ++lrow;
      a(lrow) = v;
      col_of(lrow) = j;
      g = std::max(g, std::fabs(v));
    } else {
      --lenu;
      remove_from_column(j, r);
    }
    w(j) = 0.0;
  }
  for (i64 k = kp + 1; k < kp + len_p; ++k) {
    const i64 j = col_of(k);
    const double v = mu * w(j);
    w(j) = 0.0;
    if (!kept(v)) continue;
    ++lrow;
    a(lrow) = v;
    col_of(lrow) = j;
    ++lenu;
    g = std::max(g, std::fabs(v));
    if (!add_to_column(j, r)) return false;
  }
  row_len(r) = lrow - row_start(r) + 1;
  return true;
}

bool FactorFiles::record_operation(i64 p, i64 r, double mu) {
  if (LSOLVD.lcol + LSOLVD.lenl + 1 > ia_) {
    if (!compress_columns()) return false;
    if (LSOLVD.lcol + LSOLVD.lenl + 1 > ia_) return false;
  }
  if (LSOLVD.lrow + LSOLVD.lenl + 1 > ia_) return false;
  const i64 k = ia_ - LSOLVD.lenl;
  a(k) = mu;
  row_of(k) = p;
  col_of(k) = r;
  ++LSOLVD.lenl;
  return true;
}

}  // namespace vuk::linalg
