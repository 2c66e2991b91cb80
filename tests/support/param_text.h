// Test helpers: a short, readable text for a test parameter, used by the PrintTo overloads of
// table-driven suites so that failures show the case instead of its raw bytes, and a test name
// made from a case's own text.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace vuk::testing {

// The text with control characters written as escapes ("\n", "\x08") and cut after `limit`
// characters with a note of the full length; an empty text shows as "(empty)".
inline std::string param_text(std::string_view text, std::size_t limit = 48) {
  if (text.empty()) return "(empty)";
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (text.size() > limit) out += "...(" + std::to_string(text.size()) + " chars)";
  return out;
}

// A test name made of the text: its letters and digits as they stand, each run of other
// characters one underscore, cut after `limit` characters; "empty" when nothing is left.
inline std::string param_name(std::string_view text, std::size_t limit = 40) {
  std::string out;
  bool gap = false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool word = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!word) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out.push_back('_');
    gap = false;
    out.push_back(ch);
  }
  if (out.size() > limit) out.resize(limit);
  return out.empty() ? "empty" : out;
}

// A test name for a case known by its text, where texts may share their letters and digits:
// the text's name followed by the case's place in its table.
inline std::string indexed_name(std::string_view text, std::size_t index) {
  return param_name(text) + "_" + std::to_string(index);
}

}  // namespace vuk::testing
