// Lenient number parsers. Both read from the start of the text and stop quietly at the first
// character that does not fit; only the blank (code 32) is skipped.
#include "runtime/numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "include/fstring.h"
#include "runtime/strings.h"

namespace vuk::runtime {
namespace {

// A position in the text. The parse is at its end once the last character is current; each
// step below reads the current character, then stops there or advances.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool empty() const { return text_.empty(); }
  char ch() const { return text_[i_]; }
  bool digit() const { return is_true(VUK_ISDIGIT(&text_[i_], 1)); }
  int digit_value() const { return ch() - '0'; }
  // Moves to the next character; false (staying put) when the current one is the last.
  bool advance() {
    if (i_ + 1 >= text_.size()) return false;
    ++i_;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t i_ = 0;
};

// Skips blanks and reads an optional sign. False when the text ends on the way.
bool skip_blanks_and_sign(Cursor& c, int& sign) {
  if (c.empty()) return false;
  while (c.ch() == ' ')
    if (!c.advance()) return false;
  if (c.ch() == '+' || c.ch() == '-') {
    if (c.ch() == '-') sign = -1;
    if (!c.advance()) return false;
  }
  return true;
}

// Appends a digit to a non-negative integer, holding it at limit instead of overflowing.
constexpr std::uint64_t append_digit(std::uint64_t value, int digit, std::uint64_t limit) {
  const auto d = static_cast<std::uint64_t>(digit);
  return value > (limit - d) / 10 ? limit : value * 10 + d;
}

// 10.0 raised to an integer power the way the language run-time does it for a double and a
// 64-bit integer: for a negative exponent the base is inverted first, then the power is built
// by repeated squaring. (This differs in the last bits from std::pow and from an inversion at
// the end; the parsed value is defined with this power.)
double power_of_ten(i64 n) {
  double x = 10.0;
  double result = 1.0;
  if (n == 0) return result;
  std::uint64_t u;
  if (n < 0) {
    u = static_cast<std::uint64_t>(-(n + 1)) + 1;
    x = result / x;
  } else {
    u = static_cast<std::uint64_t>(n);
  }
  for (;;) {
    if (u & 1) result *= x;
    u >>= 1;
    if (u == 0) break;
    x *= x;
  }
  return result;
}

}  // namespace

i64 parse_int(std::string_view text) {
  Cursor c(text);
  int sign = 1;
  if (!skip_blanks_and_sign(c, sign)) return 0;
  // The magnitude is held at the limit of the type: 2**63 for a negative result.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<i64>::max()) + (sign < 0 ? 1 : 0);
  std::uint64_t value = 0;
  while (c.digit()) {
    value = append_digit(value, c.digit_value(), limit);
    if (!c.advance()) break;
  }
  if (sign > 0) return static_cast<i64>(value);
  return value == limit ? std::numeric_limits<i64>::min() : -static_cast<i64>(value);
}

double parse_real(std::string_view text) {
  double m = 0.0;  // mantissa digits
  double d = 1.0;  // divisor: 10 per fraction digit
  int sign = 1;
  int exp_sign = 1;
  // Exponent digits, held far beyond the range of a double instead of overflowing.
  constexpr std::uint64_t kExponentLimit = std::numeric_limits<i64>::max() / 4;
  std::uint64_t e = 0;
  // Integer digits dropped because the mantissa would overflow; each scales the value by 10.
  i64 dropped = 0;

  // Adds a digit to the mantissa unless it would overflow, so that a text of thousands of
  // digits never gives inf/inf; below that the accumulation is exactly m = 10*m + digit.
  const auto add_digit = [&m](int digit) {
    const double next = 10.0 * m + digit;
    if (std::isinf(next)) return false;
    m = next;
    return true;
  };

  Cursor c(text);
  [&] {
    if (!skip_blanks_and_sign(c, sign)) return;
    while (c.digit()) {
      if (!add_digit(c.digit_value())) ++dropped;
      if (!c.advance()) return;
    }
    if (c.ch() == '.') {
      if (!c.advance()) return;
      while (c.digit()) {
        // Fraction digits past the precision of the mantissa or divisor are dropped.
        if (!std::isinf(10.0 * d) && add_digit(c.digit_value())) d = 10.0 * d;
        if (!c.advance()) return;
      }
    }
    const char x = c.ch();
    if (x == 'E' || x == 'e' || x == 'D' || x == 'd') {
      if (!c.advance()) return;
      if (c.ch() == '+' || c.ch() == '-') {
        if (c.ch() == '-') exp_sign = -1;
        if (!c.advance()) return;
      }
      while (c.digit()) {
        e = append_digit(e, c.digit_value(), kExponentLimit);
        if (!c.advance()) return;
      }
    }
  }();

  const double s = sign;
  // A zero mantissa is zero whatever the exponent (0 * inf would be NaN).
  if (m == 0.0) return s * m;
  const i64 exponent = exp_sign * static_cast<i64>(e) + dropped;
  return s * m / d * power_of_ten(exponent);
}

}  // namespace vuk::runtime

extern "C" {

vuk::i64 VUK_ATOI(const char* text, vuk::flen text_len) {
  return vuk::runtime::parse_int(vuk::fview(text, text_len));
}

double VUK_ATOD(const char* text, vuk::flen text_len) {
  return vuk::runtime::parse_real(vuk::fview(text, text_len));
}

}  // extern "C"
