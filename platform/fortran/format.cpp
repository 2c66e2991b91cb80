// Edit-descriptor output: the fields of I, F, E, D, G, A and L editing and list-directed items.
// The run-time format interpreter is in format_interpreter.cpp.
#include "platform/fortran/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "include/fstring.h"

namespace vuk::fortran {
namespace {

// The exact decimal conversions of a finite value, in printf's "%.*e" and "%.*f" forms: into
// a stack buffer, with a heap buffer for the rare long conversion (huge precision).
class Printer {
 public:
  std::string_view scientific(double a, int precision) {
    return convert(a, std::chars_format::scientific, precision);
  }
  std::string_view fixed(double a, int precision) {
    return convert(a, std::chars_format::fixed, precision);
  }

 private:
  std::string_view convert(double a, std::chars_format form, int precision) {
    auto r = std::to_chars(small_.data(), small_.data() + small_.size(), a, form, precision);
    if (r.ec == std::errc()) return std::string_view(small_.data(), r.ptr - small_.data());
    // Never more than the digits of the largest double, the precision and a sign, point and
    // exponent.
    big_.resize(static_cast<std::size_t>(precision) + 400);
    r = std::to_chars(big_.data(), big_.data() + big_.size(), a, form, precision);
    if (r.ec != std::errc()) return {};
    return std::string_view(big_.data(), r.ptr - big_.data());
  }

  std::array<char, 400> small_;  // filled by to_chars before it is read
  std::string big_;
};

std::string stars(int w) {
  return std::string(static_cast<std::size_t>(w > 0 ? w : 1), '*');
}

bool bad_width(int w) {
  return w < 0 || w > kMaxFieldWidth;
}
bool bad_count(int n) {
  return n < 0 || n > kMaxFieldWidth;
}

// NaN and the infinities, right-aligned; w = 0 gives the short form.
std::string special_field(double v, int w) {
  const bool negative = std::signbit(v);
  std::string text;
  if (std::isnan(v)) {
    text = "NaN";
  } else {
    if (negative) text.push_back('-');
    text += w >= (negative ? 9 : 8) ? "Infinity" : "Inf";
  }
  if (w == 0) return text;
  if (text.size() > static_cast<std::size_t>(w)) return stars(w);
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// Digits d1 d2 ... dn of a > 0 rounded to n >= 1 significant digits, and the decimal exponent x
// with a ~ d1.d2...dn * 10^x.
void significant_digits(double a, int n, std::string& digits, int& x) {
  Printer print;
  const std::string_view s = print.scientific(a, n - 1);
  const std::size_t e = s.find('e');
  digits.clear();
  digits.reserve(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits.push_back(s[i]);
  std::size_t start = e + 1;
  if (s[start] == '+') ++start;
  std::from_chars(s.data() + start, s.data() + s.size(), x);
}

// The decimal exponent of a > 0 (17 digits always tell it exactly).
int decimal_exponent(double a) {
  std::string digits;
  int x = 0;
  significant_digits(a, 17, digits, x);
  return x;
}

// The digits of a >= 0 times 10^scale, rounded to `frac` digits after the point: the integer
// part without leading zeros (empty below one) and exactly `frac` fraction digits.
void fixed_digits(double a, int frac, int scale, std::string& int_part, std::string& frac_part) {
  const long p = static_cast<long>(frac) + scale;  // digits kept after the point of a itself
  std::string all;
  long point = 0;
  if (p >= 0) {
    Printer print;
    const std::string_view s = print.fixed(a, static_cast<int>(p));
    const std::size_t dot = s.find('.');
    const std::size_t int_len = dot == std::string_view::npos ? s.size() : dot;
    all.reserve(s.size());
    all.append(s.substr(0, int_len));
    if (dot != std::string_view::npos) all.append(s.substr(dot + 1));
    point = static_cast<long>(int_len) + scale;
  } else if (a > 0) {
    // The rounding place lies left of the units digit: keep x + 1 + p significant digits.
    const int x = decimal_exponent(a);
    const long n = x + 1 + p;
    if (n >= 1) {
      std::string digits;
      int x2 = 0;
      significant_digits(a, static_cast<int>(n), digits, x2);
      all = digits + std::string(static_cast<std::size_t>(x2 + 1 - n), '0');
    } else if (n == 0 && a > 5.0 * std::pow(10.0, x)) {
      all = "1" + std::string(static_cast<std::size_t>(x + 1), '0');
    } else {
      all = "0";
    }
    point = static_cast<long>(all.size()) + scale;
  } else {
    all = "0";
    point = 1 + scale;
  }
  if (point < 0) {
    all.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  if (static_cast<long>(all.size()) < point + frac)
    all.append(static_cast<std::size_t>(point + frac - static_cast<long>(all.size())), '0');
  std::size_t first = 0;
  while (first < static_cast<std::size_t>(point) && all[first] == '0') ++first;
  int_part.assign(all, first, static_cast<std::size_t>(point) - first);
  frac_part.assign(all, static_cast<std::size_t>(point), static_cast<std::size_t>(frac));
}

// Lays out [-][digits or optional 0].[fraction][exponent] right-aligned in w columns. The zero
// before the point is written when the integer part is empty and there is room for it, or
// always when it would be the only digit (zero_required).
std::string number_field(int w, bool negative, std::string_view int_part,
                         std::string_view frac_part, std::string_view exponent,
                         bool zero_required) {
  std::size_t need = (negative ? 1 : 0) + int_part.size() + 1 + frac_part.size() + exponent.size();
  bool zero = false;
  if (int_part.empty()) {
    zero = zero_required || (w > 0 && need + 1 <= static_cast<std::size_t>(w));
    if (zero) ++need;
  }
  if (w > 0 && need > static_cast<std::size_t>(w)) return stars(w);
  std::string out;
  out.reserve(w > 0 ? static_cast<std::size_t>(w) : need);
  if (w > 0) out.append(static_cast<std::size_t>(w) - need, ' ');
  if (negative) out.push_back('-');
  if (zero) out.push_back('0');
  out.append(int_part);
  out.push_back('.');
  out.append(frac_part);
  out.append(exponent);
  return out;
}

// The exponent part of E and D editing; empty when the exponent does not fit.
std::string exponent_text(long ex, int e, char letter) {
  const unsigned long mag = static_cast<unsigned long>(ex < 0 ? -ex : ex);
  std::array<char, 24> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), mag).ptr;
  const std::string_view digits(buf.data(), static_cast<std::size_t>(end - buf.data()));
  const char sign = ex < 0 ? '-' : '+';
  std::string out;
  if (e > 0) {
    if (digits.size() > static_cast<std::size_t>(e)) return out;
    out.push_back(letter);
    out.push_back(sign);
    out.append(static_cast<std::size_t>(e) - digits.size(), '0');
    out.append(digits);
  } else if (mag <= 99) {
    out.push_back(letter);
    out.push_back(sign);
    if (mag < 10) out.push_back('0');
    out.append(digits);
  } else if (mag <= 999) {
    out.push_back(sign);
    out.append(digits);
  }
  return out;
}

std::string edit_e(double v, int w, int d, int e, int scale, char letter) {
  if (bad_width(w)) return {};
  if (bad_count(d) || e > kMaxFieldWidth) return stars(w);
  if (!std::isfinite(v)) return special_field(v, w);
  const bool scale_ok = scale <= 0 ? -d < scale : scale < d + 2;
  if (!scale_ok) return stars(w);
  const double a = std::fabs(v);
  const int n = scale > 0 ? d + 1 : d + scale;  // significant digits written
  std::string digits;
  long ex = 0;
  if (a == 0) {
    digits.assign(static_cast<std::size_t>(n), '0');
  } else {
    int x = 0;
    significant_digits(a, n, digits, x);
    ex = static_cast<long>(x) + 1 - scale;
  }
  const std::string exponent = exponent_text(ex, e, letter);
  if (exponent.empty()) return stars(w);
  std::string int_part;
  std::string frac_part;
  if (scale > 0) {
    int_part = digits.substr(0, static_cast<std::size_t>(scale));
    frac_part = digits.substr(static_cast<std::size_t>(scale));
  } else {
    frac_part.assign(static_cast<std::size_t>(-scale), '0');
    frac_part += digits;
  }
  return number_field(w, std::signbit(v), int_part, frac_part, exponent, false);
}

}  // namespace

std::string fmt_i(std::int64_t v, int w, int m) {
  if (bad_width(w) || m > kMaxFieldWidth) return {};
  const std::uint64_t mag =
      v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  std::array<char, 24> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), mag).ptr;
  std::string_view digits(buf.data(), static_cast<std::size_t>(end - buf.data()));
  if (m == 0 && v == 0) digits = {};
  const std::size_t zeros =
      m > static_cast<int>(digits.size()) ? static_cast<std::size_t>(m) - digits.size() : 0;
  const std::size_t need = (v < 0 ? 1 : 0) + zeros + digits.size();
  std::size_t width = static_cast<std::size_t>(w);
  if (w == 0) {
    width = need > 0 ? need : 1;  // I0.0 of zero still writes one blank
  } else if (need > width) {
    return stars(w);
  }
  std::string out(width - need, ' ');
  if (v < 0) out.push_back('-');
  out.append(zeros, '0');
  out.append(digits);
  return out;
}

std::string fmt_f(double v, int w, int d, int scale) {
  if (bad_width(w)) return {};
  if (bad_count(d) || scale > kMaxFieldWidth || scale < -kMaxFieldWidth) return stars(w);
  if (!std::isfinite(v)) return special_field(v, w);
  std::string int_part;
  std::string frac_part;
  fixed_digits(std::fabs(v), d, scale, int_part, frac_part);
  return number_field(w, std::signbit(v), int_part, frac_part, {}, d == 0);
}

std::string fmt_e(double v, int w, int d, int e, int scale) {
  return edit_e(v, w, d, e, scale, 'E');
}

std::string fmt_d(double v, int w, int d, int scale) {
  return edit_e(v, w, d, 0, scale, 'D');
}

std::string fmt_g(double v, int w, int d, int e, int scale) {
  if (bad_width(w)) return {};
  if (bad_count(d) || e > kMaxFieldWidth) return stars(w);
  if (!std::isfinite(v)) return special_field(v, w);
  if (w == 0) {
    // G0 and G0.d: the text of a field wide enough for any exponent, without its blanks, and
    // with as few exponent digits as the value needs.
    const int digits = d > 0 ? d : 17;
    const std::string wide = fmt_g(v, digits + 12, digits, 3, scale);
    std::string out(ftrim(wide));
    const std::size_t letter = out.find('E');
    if (letter != std::string::npos) {
      const std::size_t first = letter + 2;
      const std::size_t last_zero = out.find_first_not_of('0', first);
      out.erase(first, std::min(last_zero, out.size() - 1) - first);
    }
    return out;
  }
  if (d == 0) return fmt_e(v, w, d, e, scale);
  const double a = std::fabs(v);
  int s = 1;  // 10^(s-1) <= |v| < 10^s after rounding to d significant digits
  if (a != 0) {
    std::string digits;
    int x = 0;
    significant_digits(a, d, digits, x);
    s = x + 1;
  }
  if (s < 0 || s > d) return fmt_e(v, w, d, e, scale);
  const int blanks = e > 0 ? e + 2 : 4;
  if (w <= blanks) return stars(w);
  std::string out = fmt_f(v, w - blanks, d - s);
  if (out.front() == '*') return stars(w);
  out.append(static_cast<std::size_t>(blanks), ' ');
  return out;
}

std::string fmt_a(std::string_view s, int w) {
  if (w < 0) return std::string(s);
  if (w > kMaxFieldWidth) return {};
  const std::size_t width = static_cast<std::size_t>(w);
  if (s.size() >= width) return std::string(s.substr(0, width));
  std::string out(width - s.size(), ' ');
  out.append(s);
  return out;
}

std::string fmt_l(bool v, int w) {
  if (w > kMaxFieldWidth) return {};
  std::string out(w > 1 ? static_cast<std::size_t>(w - 1) : 0, ' ');
  out.push_back(v ? 'T' : 'F');
  return out;
}

std::string list_int(std::int64_t v) {
  return fmt_i(v, 20);
}

std::string list_real(double v) {
  constexpr int kDigits = 17;
  const double a = std::fabs(v);
  if (std::isfinite(v) && a != 0) {
    std::string digits;
    int x = 0;
    significant_digits(a, kDigits, digits, x);
    if (x + 1 < 0 || x + 1 > kDigits) return fmt_e(v, 25, kDigits - 1, 3, 1);
    return fmt_f(v, 20, kDigits - (x + 1)) + std::string(5, ' ');
  }
  if (a == 0) return fmt_f(v, 20, kDigits - 1) + std::string(5, ' ');
  return special_field(v, 25);
}

}  // namespace vuk::fortran
