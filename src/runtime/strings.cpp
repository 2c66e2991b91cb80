// The fixed-length string toolkit: character tests, scans, quote-aware searches and case
// conversion, left adjustment, joining, and element split and join.
#include "runtime/strings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "include/fstring.h"

namespace vuk::runtime {
namespace {

constexpr char kQuote = '\'';

char first_char(const char* c, flen n) {
  return (c != nullptr && n > 0) ? c[0] : ' ';
}

// Case conversion outside quotes into a field of length n: positions past the input are blank,
// and text after an unmatched quote is copied unchanged.
template <class Convert>
void convert_case(char* result, flen n, std::string_view s, Convert convert) {
  if (result == nullptr || n == 0) return;
  // Built apart first, since the result may share storage with S; a line-sized field needs
  // no allocation.
  constexpr flen kOnStack = 256;
  char stack[kOnStack];
  std::string heap;
  char* out = stack;
  if (n > kOnStack) {
    heap.assign(n, ' ');
    out = heap.data();
  } else {
    std::memset(stack, ' ', n);
  }
  const flen k = std::min(n, s.size());
  if (k > 0 && std::memchr(s.data(), kQuote, k) == nullptr) {
    for (flen i = 0; i < k; ++i) out[i] = convert(s[i]);
    std::memcpy(result, out, n);
    return;
  }
  bool quoted = false;
  for (flen i = 0; i < k; ++i) {
    const char c = s[i];
    if (c == kQuote) {
      quoted = !quoted;
      out[i] = c;
    } else {
      out[i] = quoted ? c : convert(c);
    }
  }
  std::memcpy(result, out, n);
}

// First 1-based position at or after pos whose character satisfies pred; 0 when none.
template <class Pred>
i64 scan_forward(std::string_view s, i64 pos, Pred pred) {
  const i64 len = static_cast<i64>(s.size());
  for (i64 i = std::max<i64>(pos, 1); i <= len; ++i)
    if (pred(s[i - 1])) return i;
  return 0;
}

bool is_blank_or_control(char c) {
  return !is_text(c);
}

// The text of s from its first character above the blank, trailing blanks kept.
std::string_view from_first_text(std::string_view s) {
  const flen first = ffirst_text(s);
  return first == 0 ? std::string_view() : s.substr(first - 1);
}

}  // namespace

i64 nextc(std::string_view s, i64 pos) {
  return scan_forward(s, pos, is_text);
}

i64 nextb(std::string_view s, i64 pos) {
  return scan_forward(s, pos, is_blank_or_control);
}

i64 prevb(std::string_view s, i64 pos) {
  for (i64 i = std::min<i64>(pos, static_cast<i64>(s.size())); i >= 1; --i)
    if (is_blank_or_control(s[i - 1])) return i;
  return 0;
}

i64 qindex(std::string_view s, std::string_view sub) {
  if (sub.size() > s.size() || s.find(sub) == std::string_view::npos) return 0;
  const i64 last = static_cast<i64>(s.size() - sub.size()) + 1;
  bool quoted = false;
  for (i64 i = 1; i <= last; ++i) {
    const flen at = static_cast<flen>(i - 1);
    if (at < s.size() && s[at] == kQuote) {
      quoted = !quoted;
    } else if (!quoted && s.substr(at).starts_with(sub)) {
      return i;
    }
  }
  return 0;
}

i64 lindex(std::string_view s, std::string_view sub) {
  // An empty sub has no last occurrence; searching for it would never advance.
  if (sub.empty()) return 0;
  const std::string_view text = s.substr(0, ftext_len(s));
  const auto p = text.rfind(sub);
  return p == std::string_view::npos ? 0 : static_cast<i64>(p) + 1;
}

std::string_view positions(std::string_view s, i64 first, i64 last) {
  first = std::max<i64>(first, 1);
  last = std::min<i64>(last, static_cast<i64>(s.size()));
  if (last < first) return {};
  return s.substr(static_cast<flen>(first - 1), static_cast<flen>(last - first + 1));
}

std::string upper(std::string_view s) {
  std::string r(s.size(), ' ');
  VUK_UPPER(r.data(), r.size(), s.data(), s.size());
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s.size(), ' ');
  VUK_LOWER(r.data(), r.size(), s.data(), s.size());
  return r;
}

std::string ltrim(std::string_view s) {
  return fpad(from_first_text(s), s.size());
}

std::string concat(std::string_view a, std::string_view b) {
  std::string r(ftrim(a));
  r += from_first_text(b);
  return r;
}

}  // namespace vuk::runtime

using vuk::flen;
using vuk::fview;
using vuk::i64;
using vuk::logical;

extern "C" {

i64 VUK_ISDIGIT(const char* c, flen c_len) {
  const char ch = vuk::runtime::first_char(c, c_len);
  return logical(ch >= '0' && ch <= '9');
}

i64 VUK_ISUPPER(const char* c, flen c_len) {
  const char ch = vuk::runtime::first_char(c, c_len);
  return logical(ch >= 'A' && ch <= 'Z');
}

i64 VUK_ISLOWER(const char* c, flen c_len) {
  const char ch = vuk::runtime::first_char(c, c_len);
  return logical(ch >= 'a' && ch <= 'z');
}

i64 VUK_ISLETTER(const char* c, flen c_len) {
  return logical(vuk::is_true(VUK_ISUPPER(c, c_len)) || vuk::is_true(VUK_ISLOWER(c, c_len)));
}

i64 VUK_ISALPHA(const char* c, flen c_len) {
  return logical(vuk::is_true(VUK_ISLETTER(c, c_len)) || vuk::is_true(VUK_ISDIGIT(c, c_len)));
}

i64 VUK_NEXTC(const char* s, const i64* pos, flen s_len) {
  return pos == nullptr ? 0 : vuk::runtime::nextc(fview(s, s_len), *pos);
}

i64 VUK_NEXTB(const char* s, const i64* pos, flen s_len) {
  return pos == nullptr ? 0 : vuk::runtime::nextb(fview(s, s_len), *pos);
}

i64 VUK_PREVB(const char* s, const i64* pos, flen s_len) {
  return pos == nullptr ? 0 : vuk::runtime::prevb(fview(s, s_len), *pos);
}

i64 VUK_STRLENB(const char* s, flen s_len) {
  return static_cast<i64>(vuk::flast_text(fview(s, s_len)));
}

i64 VUK_STRLEN(const char* s, flen s_len) {
  return static_cast<i64>(vuk::ftext_len(fview(s, s_len)));
}

i64 VUK_QINDEX(const char* s, const char* sub, flen s_len, flen sub_len) {
  return vuk::runtime::qindex(fview(s, s_len), fview(sub, sub_len));
}

i64 VUK_LINDEX(const char* s, const char* sub, flen s_len, flen sub_len) {
  return vuk::runtime::lindex(fview(s, s_len), fview(sub, sub_len));
}

void VUK_UPPER(char* result, flen result_len, const char* s, flen s_len) {
  vuk::runtime::convert_case(result, result_len, fview(s, s_len),
                             [](char c) { return vuk::fupper_char(c); });
}

void VUK_LOWER(char* result, flen result_len, const char* s, flen s_len) {
  vuk::runtime::convert_case(result, result_len, fview(s, s_len),
                             [](char c) { return vuk::flower_char(c); });
}

void VUK_LTRIM(char* result, flen result_len, const char* s, flen s_len) {
  vuk::fassign(result, result_len, vuk::runtime::from_first_text(fview(s, s_len)));
}

void VUK_CONCAT(char* result, flen result_len, const char* a, const char* b, flen a_len,
                flen b_len) {
  // Built apart first: the result may share storage with an argument.
  vuk::fassign(result, result_len, vuk::runtime::concat(fview(a, a_len), fview(b, b_len)));
}

void VUK_STRIM(const i64* n, char* s, flen s_len) {
  if (n == nullptr || s == nullptr || *n <= 0) return;
  const flen len = std::min(static_cast<flen>(*n), s_len);
  const std::string_view field(s, len);
  const flen lead = std::min(field.find_first_not_of(' '), len);
  vuk::fassign(s, len, field.substr(lead));
}

void VUK_DOT2BAR(char* s, flen s_len) {
  const std::string_view field = fview(s, s_len);
  const flen first = vuk::ffirst_text(field);
  if (first == 0) return;
  for (flen i = first - 1; i < vuk::flast_text(field); ++i)
    if (s[i] == '.' || s[i] == '\0') s[i] = '_';
}

void VUK_ELEMENT(char* whole, char* left, char* right, const char* sep, const char* mode, i64* ierr,
                 flen whole_len, flen left_len, flen right_len, flen sep_len, flen mode_len) {
  const auto fail = [ierr] {
    if (ierr != nullptr) *ierr = -1;
  };
  const std::string_view mode_text = vuk::ftrim(fview(mode, mode_len));
  const char op = mode_text.empty() ? ' ' : vuk::fupper_char(mode_text.front());
  if ((op != 'S' && op != 'J') || sep == nullptr || sep_len == 0) return fail();
  const char separator = sep[0];

  if (op == 'S') {
    // The text from its first character above the blank, cut to 80 columns and upper-cased;
    // the blanks that pad it to 80 columns are left implicit (readers call this once per line
    // of a file).
    constexpr flen kWidth = 80;
    const std::string_view src =
        vuk::runtime::from_first_text(fview(whole, whole_len)).substr(0, kWidth);
    char upper[kWidth];
    VUK_UPPER(upper, src.size(), src.data(), src.size());
    const std::string_view text(upper, src.size());
    auto k = text.find(separator);
    if (k == std::string_view::npos && separator == ' ' && text.size() < kWidth) k = text.size();
    if (k == std::string_view::npos) {
      vuk::fassign(left, left_len, text);
      return;
    }
    const std::string_view rest =
        vuk::runtime::from_first_text(text.substr(std::min(k + 1, text.size())));
    vuk::fassign(left, left_len, text.substr(0, k));
    vuk::fassign(right, right_len, rest);
    return;
  }

  const std::string_view l = fview(left, left_len);
  const std::string_view r = fview(right, right_len);
  if (whole_len < vuk::ftext_len(l) + vuk::ftext_len(r) + 1) return fail();
  std::string joined(vuk::ftrim(l));
  joined += separator;
  joined += vuk::runtime::from_first_text(r);
  vuk::fassign(whole, whole_len, joined);
}

}  // extern "C"
