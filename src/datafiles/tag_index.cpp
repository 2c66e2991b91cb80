// Sorting the tags of a model file and sampling the sorted order.
#include "datafiles/tag_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "datafiles/variable_description.h"
#include "datafiles/vuk_datafiles.h"
#include "include/fstring.h"

namespace vuk::datafiles {
namespace {

// Keys compare byte by byte on their codes.
struct KeyOrder {
  const char* keys;
  flen len;
  const char* key(i64 i) const { return keys + static_cast<flen>(i - 1) * len; }
  int compare(i64 a, i64 b) const { return len == 0 ? 0 : std::memcmp(key(a), key(b), len); }
};

}  // namespace

void sort_keys_by_passes(i64 n, const char* keys, flen key_len, i64* index) {
  const KeyOrder order{keys, key_len};
  for (i64 i = 1; i <= n; ++i) index[i - 1] = i;
  for (i64 gap = n; gap > 1;) {
    gap /= 2;
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (i64 i = 0; i < n - gap; ++i) {
        if (order.compare(index[i], index[i + gap]) > 0) {
          std::swap(index[i], index[i + gap]);
          exchanged = true;
        }
      }
    }
  }
}

void sort_keys(i64 n, const char* keys, flen key_len, i64* index) {
  if (n <= 1) return sort_keys_by_passes(n, keys, key_len, index);
  const KeyOrder order{keys, key_len};
  std::iota(index, index + n, i64{1});
  std::sort(index, index + n, [&](i64 a, i64 b) { return order.compare(a, b) < 0; });
  for (i64 i = 1; i < n; ++i)
    if (order.compare(index[i - 1], index[i]) == 0)
      return sort_keys_by_passes(n, keys, key_len, index);
}

std::vector<SparseEntry> sparse_index(i64 n, const char* tags, const i64* isort) {
  std::vector<SparseEntry> entries;
  if (n <= 0) return entries;
  const i64 step = n / 65 + 1;
  for (i64 p = 0; p < n;) {
    p = std::min(p + step, n);
    const char* tag = tags + static_cast<flen>(isort[p - 1] - 1) * kTagLen;
    i64 extended = 0;
    EXTDTR(tag, &extended, kTagLen);
    const flen keep = extended == 0 ? 21 : 41;
    entries.push_back({fpad(std::string_view(tag, keep), kTagLen), p});
  }
  return entries;
}

}  // namespace vuk::datafiles

extern "C" {

void VUK_SORTC(const vuk::i64* n, const char* keys, vuk::i64* index, vuk::i64* ierr,
               vuk::flen keys_len) {
  *ierr = 0;
  vuk::datafiles::sort_keys(std::max<vuk::i64>(*n, 0), keys, keys_len, index);
}

void EXTDTR(const char* tag, vuk::i64* iext, vuk::flen tag_len) {
  *iext = (tag_len >= 22 && tag[21] == ':') ? 0 : 1;
}

}  // extern "C"
