// Compression of the row file or the column file of the column-replacement factors.
#include <algorithm>

#include "include/vuk_types.h"
#include "linalg/update_files.h"
#include "linalg/vuk_linalg.h"

namespace vuk::linalg {

void compress_file(Array1<double> values, bool with_values, Array1<i64> irn, Array1<i64> start,
                   i64 n, Array1<i64> len, i64& end) {
  // The last slot of every item is marked with -item; its index waits in the item's length.
  for (i64 j = 1; j <= n; ++j) {
    if (len(j) <= 0) continue;
    const i64 k = start(j) + len(j) - 1;
    if (k < 1 || k > end) continue;
    len(j) = irn(k);
    irn(k) = -j;
  }
  i64 live = 0;
  i64 item_end = 0;
  for (i64 k = 1; k <= end; ++k) {
    i64 index = irn(k);
    if (index == 0) continue;
    ++live;
    if (with_values) values(live) = values(k);
    if (index < 0 && -index <= n) {
      const i64 j = -index;
      index = len(j);
      start(j) = item_end + 1;
      len(j) = live - item_end;
      item_end = live;
    }
    irn(live) = index;
  }
  end = live;
}

}  // namespace vuk::linalg

extern "C" void LSOLVE(double* a, int64_t* irn, int64_t* ip, const int64_t* n, int64_t* iw,
                       const int64_t* ia, const int64_t* reals) {
  using vuk::Array1;
  ++LSOLVD.ncp;
  const bool rows = vuk::is_true(*reals);
  vuk::i64& end = rows ? LSOLVD.lrow : LSOLVD.lcol;
  // The file cannot reach past the arrays; a record that says otherwise is not followed there.
  end = std::clamp<vuk::i64>(end, 0, std::max<vuk::i64>(*ia, 0));
  vuk::linalg::compress_file(Array1<double>(a), rows, Array1<vuk::i64>(irn), Array1<vuk::i64>(ip),
                             *n, Array1<vuk::i64>(iw), end);
}
