// Test helper: a short, readable text for a test parameter, used by the PrintTo overloads of
// table-driven suites so that test names show the case instead of its raw bytes.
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

}  // namespace vuk::testing
