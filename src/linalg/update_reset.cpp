// Reset of the column-replacement factors to E = I: U the identity with one entry per row and
// per column, an empty L file and the identity pivot order.
#include "linalg/vuk_linalg.h"

using vuk::Array1;
using vuk::i64;

extern "C" void VUK_UPDRESET(const i64* n, const i64* ia, double* ua, i64* ind, i64* ip, i64* uiw,
                             double* g) {
  const i64 order = *n;
  const i64 length = *ia;
  if (order < 0 || order > length) {
    *g = -7.0;
    return;
  }
  // IND holds its two columns of IA entries one after the other, IP its two columns and IW its
  // four columns of N entries each.
  const Array1<double> values(ua);
  const Array1<i64> column_rows(ind), row_columns(ind + length);
  const Array1<i64> row_start(ip), col_start(ip + order);
  const Array1<i64> row_count(uiw), col_count(uiw + order), pivot_row(uiw + 2 * order),
      pivot_col(uiw + 3 * order);
  for (i64 i = 1; i <= order; ++i) {
    values(i) = 1.0;
    column_rows(i) = i;
    row_columns(i) = i;
    row_start(i) = i;
    col_start(i) = i;
    row_count(i) = 1;
    col_count(i) = 1;
    pivot_row(i) = i;
    pivot_col(i) = i;
  }
  LSOLVD.lenl = 0;
  LSOLVD.lenu = order;
  LSOLVD.ncp = 0;
  LSOLVD.lrow = order;
  LSOLVD.lcol = order;
  *g = 1.0;
}
