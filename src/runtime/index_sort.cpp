// Index sort by descending key: a Shell sort whose passes at each gap repeat until one makes
// no exchange. The order of equal keys is the one this exact scheme produces, which reports
// rely on, so the scheme is kept as it is.
#include <cmath>
#include <span>
#include <utility>

#include "include/vuk_types.h"
#include "runtime/strings.h"

namespace vuk::runtime {
namespace {

// True when key a must move behind key b. A key that is not a number counts as the smallest:
// compared as plain doubles it would ask for an exchange every time and no pass would end.
bool before_is_smaller(double a, double b) {
  if (std::isnan(a)) return !std::isnan(b);
  if (std::isnan(b)) return false;
  return a < b;
}

}  // namespace

void sort_descending(std::span<i64> index, const double* key) {
  const auto n = index.size();
  if (n <= 1 || key == nullptr) return;
  // Positions below 1 point before the key array: leave such an index alone.
  for (const i64 pos : index)
    if (pos < 1) return;
  const auto k = [key](i64 pos) { return key[pos - 1]; };
  for (auto gap = n / 2; gap >= 1; gap /= 2) {
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (std::size_t i = 0; i + gap < n; ++i) {
        if (before_is_smaller(k(index[i]), k(index[i + gap]))) {
          std::swap(index[i], index[i + gap]);
          exchanged = true;
        }
      }
    }
  }
}

}  // namespace vuk::runtime

extern "C" void VUK_SORT(const vuk::i64* n, vuk::i64* index, const double* key, vuk::i64* ierr) {
  if (ierr != nullptr) *ierr = 0;
  if (n == nullptr || *n <= 1 || index == nullptr) return;
  vuk::runtime::sort_descending(std::span<vuk::i64>(index, static_cast<std::size_t>(*n)), key);
}
