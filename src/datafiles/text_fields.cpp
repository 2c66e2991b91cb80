#include "datafiles/text_fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "include/fstring.h"
#include "platform/fortran/format.h"
#include "runtime/numbers.h"

namespace vuk::datafiles {
namespace {

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_sign(char c) {
  return c == '+' || c == '-';
}

// The characters of a field without its blanks, which the run-time ignores inside a numeric
// field. Other control characters stay and make the field invalid.
std::string packed(std::string_view field) {
  std::string s;
  s.reserve(field.size());
  for (const char c : field)
    if (c != ' ' && c != '\t') s.push_back(c);
  return s;
}

// Digits from position k on, saturated well beyond any exponent a double can use.
i64 exponent_digits(std::string_view s, flen& k) {
  i64 v = 0;
  for (; k < s.size() && is_digit(s[k]); ++k) v = std::min<i64>(v * 10 + (s[k] - '0'), 1000000);
  return v;
}

}  // namespace

std::string_view columns(std::string_view line, flen first, flen last) {
  if (first < 1 || last < first || first > line.size()) return {};
  return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

bool read_int_field(std::string_view field, i64& value) {
  // Read in place, blanks skipped as the run-time does inside a numeric field: integer tables
  // hold millions of fields, and a copy of each costs more than its parse.
  bool started = false;
  bool digits = false;
  bool negative = false;
  // Accumulated negatively, so that the most negative value fits.
  i64 v = 0;
  for (const char c : field) {
    if (c == ' ' || c == '\t') continue;
    if (!started) {
      started = true;
      if (is_sign(c)) {
        negative = c == '-';
        continue;
      }
    }
    if (!is_digit(c)) return false;
    digits = true;
    const int d = c - '0';
    if (v < (INT64_MIN + d) / 10) return false;
    v = v * 10 - d;
  }
  if (!started) {
    value = 0;
    return true;
  }
  if (!digits) return false;
  if (!negative && v == INT64_MIN) return false;
  value = negative ? v : -v;
  return true;
}

bool read_real_field(std::string_view field, int implied, double& value) {
  const std::string s = packed(field);
  if (s.empty()) {
    value = 0.0;
    return true;
  }
  // The number as the C library reads it: sign, mantissa digits and a decimal exponent.
  std::string text;
  text.reserve(s.size() + 24);
  flen k = 0;
  if (is_sign(s[0])) text.push_back(s[k++]);
  const flen first_digit = text.size();
  for (; k < s.size() && is_digit(s[k]); ++k) text.push_back(s[k]);
  i64 scale = 0;
  if (k < s.size() && s[k] == '.') {
    for (++k; k < s.size() && is_digit(s[k]); ++k, --scale) text.push_back(s[k]);
  } else {
    scale = -implied;
  }
  if (text.size() == first_digit) return false;
  if (k < s.size()) {
    const char c = fupper_char(s[k]);
    if (c == 'E' || c == 'D' || c == 'Q') {
      ++k;
    } else if (!is_sign(c)) {
      return false;
    }
    const bool negative = k < s.size() && s[k] == '-';
    if (k < s.size() && is_sign(s[k])) ++k;
    if (k == s.size() || !is_digit(s[k])) return false;
    const i64 e = exponent_digits(s, k);
    if (k != s.size()) return false;
    scale += negative ? -e : e;
  }
  char exponent[24];
  const auto end = std::to_chars(exponent, exponent + sizeof exponent, scale).ptr;
  text.push_back('e');
  text.append(exponent, end);
  const double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

double read_lenient_real(std::string_view field) {
  flen k = 0;
  while (k < field.size() && field[k] == ' ') ++k;
  if (k < field.size() && is_sign(field[k])) ++k;
  while (k < field.size() && is_digit(field[k])) ++k;
  if (k < field.size() && field[k] == '.') ++k;
  while (k < field.size() && is_digit(field[k])) ++k;
  if (k + 1 < field.size() && is_sign(field[k]) && is_digit(field[k + 1])) {
    std::string text(field);
    text.insert(k, 1, 'E');
    return runtime::parse_real(text);
  }
  return runtime::parse_real(field);
}

std::string write_e_field(double value, int width, int decimals) {
  return fortran::fmt_e(value, width, decimals, 0, 1);
}

}  // namespace vuk::datafiles
