// Helpers for fixed-length, blank-padded character fields (pointer + declared length).
// Every routine that takes or fills such a field uses these, never ad hoc loops.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "include/vuk_types.h"

namespace vuk {

// A character counts as text when its code is above the blank.
constexpr bool is_text(char c) {
  return static_cast<unsigned char>(c) > 32;
}

inline std::string_view fview(const char* s, flen n) {
  return (s != nullptr && n > 0) ? std::string_view(s, n) : std::string_view();
}

// Blank-fills a field.
inline void fblank(char* dst, flen n) {
  if (dst != nullptr && n > 0) std::memset(dst, ' ', n);
}

// Assigns src to the field: copies the shorter of the two lengths, blank-pads the rest.
// The source may overlap the destination.
inline void fassign(char* dst, flen n, std::string_view src) {
  if (dst == nullptr || n == 0) return;
  const flen k = std::min<flen>(n, src.size());
  if (k > 0) std::memmove(dst, src.data(), k);
  if (k < n) std::memset(dst + k, ' ', n - k);
}

// Position (1-based) of the last character above the blank; 0 when there is none.
inline flen flast_text(std::string_view s) {
  for (flen i = s.size(); i > 0; --i)
    if (is_text(s[i - 1])) return i;
  return 0;
}

// Position (1-based) of the first character above the blank; 0 when there is none.
inline flen ffirst_text(std::string_view s) {
  for (flen i = 0; i < s.size(); ++i)
    if (is_text(s[i])) return i + 1;
  return 0;
}

// The library's trimmed length: last text position minus first text position plus 1.
// For left-aligned text it is both the trimmed length and the end position.
inline flen ftext_len(std::string_view s) {
  const flen first = ffirst_text(s);
  return first == 0 ? 0 : flast_text(s) - first + 1;
}

// The field up to its last character above the blank.
inline std::string_view frtrim(std::string_view s) {
  return s.substr(0, flast_text(s));
}

// The text of the field from its first to its last character above the blank.
inline std::string_view ftrim(std::string_view s) {
  const flen first = ffirst_text(s);
  return first == 0 ? std::string_view() : s.substr(first - 1, flast_text(s) - first + 1);
}

// Comparison of two fields as the language compares characters: the shorter one is taken
// as padded with blanks.
inline bool fequal(std::string_view a, std::string_view b) {
  const flen n = std::max(a.size(), b.size());
  for (flen i = 0; i < n; ++i) {
    const char ca = i < a.size() ? a[i] : ' ';
    const char cb = i < b.size() ? b[i] : ' ';
    if (ca != cb) return false;
  }
  return true;
}

constexpr char fupper_char(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
constexpr char flower_char(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Plain upper-case copy (no quote handling; see VUK_UPPER for that).
inline std::string fupper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = fupper_char(c);
  return r;
}

// Pads or cuts a text to exactly n characters.
inline std::string fpad(std::string_view s, flen n) {
  std::string r(s.substr(0, std::min<flen>(n, s.size())));
  r.resize(n, ' ');
  return r;
}

}  // namespace vuk
