#include "linalg/saved_analysis.h"

#include <algorithm>
#include <span>
#include <vector>

#include "linalg/lu_data_file.h"
#include "linalg/vuk_linalg.h"
#include "platform/sparse/lu_structure.h"

namespace vuk::linalg {
namespace {

std::size_t sz(i64 k) {
  return static_cast<std::size_t>(std::max<i64>(k, 0));
}

// Entries of the basis row of constraint index K, or -1 for an index that names no row.
i64 row_entries(const RestoredList& r, i64 k) {
  if (k < -r.n || k == 0 || k > r.ncon) return -1;
  if (k < 0 || k > r.m) return 1;
  const Array1<const i64> iptr(r.iptr);
  const i64 count = iptr(k + 1) - iptr(k);
  return count < 0 ? -1 : count;
}

bool list_fits(const RestoredList& r) {
  std::vector<char> seen(sz(r.n + r.ncon + 1), 0);
  i64 entries = 0;
  for (i64 i = 0; i < r.n; ++i) {
    const i64 k = r.restored[i];
    const i64 count = row_entries(r, k);
    if (count < 0) return false;
    char& s = seen[sz(k + r.n)];
    if (s != 0) return false;
    s = 1;
    entries += count;
    if (entries > r.la) return false;
  }
  std::vector<i64> head(r.given, r.given + sz(r.mfix)), file(r.restored, r.restored + sz(r.mfix));
  std::sort(head.begin(), head.end());
  std::sort(file.begin(), file.end());
  return head == file;
}

// Whether IRN(1..NE) is the package's word of each basis entry: its row (its position in the
// list) and column, packed as row + N * (column - 1), or 0 for an entry out of range, which
// the analysis leaves out.
bool pattern_matches(const RestoredList& r, i64 ne, std::span<const i64> rows,
                     std::span<const i64> cols) {
  for (std::size_t e = 0; e < sz(ne); ++e) {
    const i64 row = rows[e], col = cols[e];
    const bool in_range = row >= 1 && row <= r.n && col >= 1 && col <= r.n;
    if (r.irn[e] != (in_range ? sparse::pack_entry(r.n, row, col) : 0)) return false;
  }
  return true;
}

}  // namespace

bool rebuild_restored_basis(const RestoredList& r, i64& ne, i64* jcn, double* a) {
  if (r.n < 1 || r.mfix < 0 || r.mfix > r.n || !list_fits(r)) {
    send_lu_file_unusable();
    return false;
  }
  // The basis is built aside, so that a file that proves unusable changes nothing.
  std::vector<i64> positions(sz(r.la)), cols(sz(r.la));
  std::vector<double> values(sz(r.la));
  i64 count = 0;
  SETTSA(&r.n, &r.m, &count, &r.mnlb, &r.la, r.restored, r.ibl, r.ibu, r.jcol, r.iptr, r.ja,
         cols.data(), positions.data(), values.data());
  if (count < 0 || count > r.la || !pattern_matches(r, count, positions, cols)) {
    send_lu_file_unusable();
    return false;
  }
  ne = count;
  std::copy(cols.begin(), cols.begin() + static_cast<std::ptrdiff_t>(count), jcn);
  std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count), a);
  return true;
}

}  // namespace vuk::linalg
