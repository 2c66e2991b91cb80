// Strong definitions of the host-supplied routines for the test programs that link this file;
// they replace the library's stand-ins, which end the process.
#include "support/fake_host.h"

#include <gtest/gtest.h>

#include "host/vuk_host.h"
#include "include/fstring.h"

namespace vuk::testing {

FakeHost& fake_host() {
  static FakeHost host;
  return host;
}

void reset_fake_host() {
  fake_host() = FakeHost{};
}

namespace {

template <class V>
bool in_range(const V& v, i64 first, i64 last, const char* routine) {
  if (first >= 1 && last >= first && last <= static_cast<i64>(v.size())) return true;
  ADD_FAILURE() << routine << " outside the work array: " << first << ".." << last << " of "
                << v.size();
  return false;
}

}  // namespace
}  // namespace vuk::testing

using vuk::flen;
using vuk::i64;
using vuk::testing::fake_host;

extern "C" {

i64 VUK_VNSRCH(const i64* first, const char* name, const i64* count, const i64* prefix_len,
               const i64* search, flen name_len) {
  auto& h = fake_host();
  const std::string wanted(vuk::frtrim(vuk::fview(name, name_len)));
  h.searches.push_back({*first, *count, *prefix_len, *search, wanted});
  const i64 size = static_cast<i64>(h.names.size());
  const i64 from = *search == 1 ? *first : 1;
  const i64 to = *search == 1 ? *first + *count - 1 : size;
  for (i64 g = std::max<i64>(from, 1); g <= std::min(to, size); ++g) {
    const std::string& entry = h.names[static_cast<std::size_t>(g - 1)];
    const std::size_t p = static_cast<std::size_t>(std::max<i64>(*prefix_len, 0));
    if (p <= entry.size() && entry.substr(p) == wanted) return g;
  }
  return 0;
}

void VUK_WINFO(double* values, const i64* first, const i64* last) {
  auto& h = fake_host();
  if (!vuk::testing::in_range(h.rw, *first, *last, "VUK_WINFO")) return;
  for (i64 k = *first; k <= *last; ++k) values[k - *first] = h.rw[static_cast<std::size_t>(k - 1)];
}

void VUK_IWINFO(i64* values, const i64* first, const i64* last) {
  auto& h = fake_host();
  if (!vuk::testing::in_range(h.iw, *first, *last, "VUK_IWINFO")) return;
  for (i64 k = *first; k <= *last; ++k) values[k - *first] = h.iw[static_cast<std::size_t>(k - 1)];
}

void VUK_CWINFO(char* text, const i64* first, const i64* last, flen text_len) {
  auto& h = fake_host();
  if (!vuk::testing::in_range(h.cw, *first, *last, "VUK_CWINFO")) return;
  const i64 n = *last - *first + 1;
  if (n > static_cast<i64>(text_len)) ADD_FAILURE() << "VUK_CWINFO past the caller's text";
  vuk::fassign(text, text_len,
               std::string_view(h.cw).substr(static_cast<std::size_t>(*first - 1),
                                             static_cast<std::size_t>(n)));
}

void VUK_WSET(const i64* pair, const double* value) {
  auto& h = fake_host();
  h.real_stores.push_back({pair[0], pair[1], *value});
  if (!vuk::testing::in_range(h.rw, pair[0], pair[0], "VUK_WSET")) return;
  h.rw[static_cast<std::size_t>(pair[0] - 1)] = *value;
}

void VUK_CWSET(const i64* position, const char* text, flen text_len) {
  auto& h = fake_host();
  h.char_store_positions.push_back(*position);
  const i64 last = *position + static_cast<i64>(text_len) - 1;
  if (!vuk::testing::in_range(h.cw, *position, last, "VUK_CWSET")) return;
  h.cw.replace(static_cast<std::size_t>(*position - 1), text_len, text, text_len);
}

void VUK_OBJMARK(const i64* index, const i64* sw) {
  fake_host().objective_marks.emplace_back(*index, *sw);
}

}  // extern "C"
