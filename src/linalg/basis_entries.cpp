// The QP basis in coordinate form, built from the working list, and the refresh of its values
// in the same entry order.
#include <algorithm>

#include "linalg/lu_messages.h"
#include "linalg/vuk_linalg.h"

using vuk::Array1;
using vuk::i64;
using vuk::linalg::LuPhase;

namespace {

// Entries of the basis row of working-list entry k: the stored entries of an equation row,
// one entry for a bound or a unit row.
i64 row_length(i64 k, i64 m, Array1<const i64> iptr) {
  if (k >= 1 && k <= m) return std::max<i64>(iptr(k + 1) - iptr(k), 0);
  return 1;
}

// Entries of the basis of the first n entries of the list: counted before anything is written,
// so that a basis that does not fit in the caller's arrays is refused whole.
i64 basis_count(i64 n, i64 m, Array1<const i64> list, Array1<const i64> iptr) {
  i64 count = 0;
  for (i64 i = 1; i <= n; ++i) count += row_length(list(i), m, iptr);
  return count;
}

}  // namespace

extern "C" {

void SETTSA(const i64* n, const i64* m, i64* ne, const i64* mnlb, const i64* la, const i64* w,
            const i64* ibl, const i64* ibu, const i64* jcol, const i64* iptr, const double* ja,
            i64* jcn, i64* irn, double* a) {
  const Array1<const i64> list(w), lower(ibl), upper(ibu), col(jcol), ptr(iptr);
  const Array1<const double> val(ja);
  const Array1<i64> out_col(jcn), out_row(irn);
  const Array1<double> out_val(a);

  const i64 count = basis_count(*n, *m, list, ptr);
  if (count > *la) {
    vuk::linalg::send_workspace_box(LuPhase::Analyse, *la, count, count);
    *ne = -115;
    return;
  }

  i64 e = 0;
  const auto put = [&](i64 row, i64 column, double value) {
    ++e;
    out_row(e) = row;
    out_col(e) = column;
    out_val(e) = value;
  };
  for (i64 i = 1; i <= *n; ++i) {
    const i64 k = list(i);
    if (k <= 0) {
      put(i, -k, 1.0);
    } else if (k <= *m) {
      for (i64 j = ptr(k); j < ptr(k + 1); ++j) put(i, col(j), val(j));
    } else if (k <= *mnlb) {
      put(i, lower(k - *m), 1.0);
    } else {
      put(i, upper(k - *mnlb), -1.0);
    }
  }
  *ne = e;
}

void SETTSB(const i64* n, const i64* m, i64* ne, const i64* mnlb, const i64* la, const i64* w,
            const i64* iptr, const double* ja, double* a, i64* status) {
  const Array1<const i64> list(w), ptr(iptr);
  const Array1<const double> val(ja);
  const Array1<double> out_val(a);

  const i64 analysed = *ne;
  const i64 count = basis_count(*n, *m, list, ptr);
  *ne = count;
  if (count > *la) {
    vuk::linalg::send_workspace_box(LuPhase::Factorise, *la, count, count);
    *status = -135;
    return;
  }

  i64 e = 0;
  for (i64 i = 1; i <= *n; ++i) {
    const i64 k = list(i);
    if (k <= 0) {
      out_val(++e) = 1.0;
    } else if (k <= *m) {
      for (i64 j = ptr(k); j < ptr(k + 1); ++j) out_val(++e) = val(j);
    } else {
      out_val(++e) = k <= *mnlb ? 1.0 : -1.0;
    }
  }
  // Only the count tells a changed structure apart.
  if (count != analysed) {
    *status = -1;
    vuk::linalg::send_structure_changed_warning();
  }
}

}  // extern "C"
