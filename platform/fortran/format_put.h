// The usual I, D, E and G fields written in place, for writers of long tables: exactly the w
// characters at `at`, nothing before or past them, with the text of the fmt_ function of the
// same letter. False, with nothing written, when the field needs the general route (any field
// these do not cover, and a value whose rounding lies too close to a tie to be decided in
// floating point). They are inline so that a table's fixed widths and digit counts fold into
// them.
//
// A value's digits, rounded to a few significant digits, come from one scaling by an exact
// power of ten: the scaled value is correctly rounded, so it tells the digits exactly unless it
// lies within its own rounding error of a half.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vuk::fortran {
namespace detail {

// The powers of ten a double holds exactly.
inline constexpr std::array<double, 23> kPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kMaxDigits =
    9;  // the digits fit a 32-bit integer; far from a double's precision

// a > 0 (finite) rounded to n significant digits, 1 <= n <= kMaxDigits: the integer digits with
// 10^(n-1) <= digits < 10^n and the decimal exponent x of the rounded value
// (a ~ digits * 10^(x - n + 1)). False when this route cannot decide them.
[[gnu::always_inline]] inline bool round_significant(double a, int n, std::uint32_t& digits,
                                                     int& x) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const int biased = static_cast<int>(bits >> 52 & 0x7ff);
  if (biased == 0 || biased == 0x7ff) return false;  // subnormal, or not finite
  // 2^e2 <= a < 2^(e2+1); 1233 / 4096 is log10(2) to within the one step the loop settles.
  const int e2 = biased - 1023;
  int ex = (e2 * 1233) >> 12;
  const double lo = kPow10[static_cast<std::size_t>(n - 1)];
  const double hi = kPow10[static_cast<std::size_t>(n)];
  for (int tries = 0; tries < 3; ++tries) {
    const int k = n - 1 - ex;
    if (k > 22 || k < -22) return false;
    // One correctly rounded operation: monotone, so comparisons with the exact lo and hi
    // hold for the exact product too.
    const double r =
        k >= 0 ? a * kPow10[static_cast<std::size_t>(k)] : a / kPow10[static_cast<std::size_t>(-k)];
    if (r < lo) {
      --ex;
      continue;
    }
    if (r >= hi) {
      ++ex;
      continue;
    }
    auto whole = static_cast<std::uint32_t>(r);          // r < 10^9: the conversion is the floor
    const double frac = r - static_cast<double>(whole);  // exact
    // r is within r * 2^-53 of the exact value: a half closer than that is not decided here.
    if (std::fabs(frac - 0.5) <= r * 1.0e-15) return false;
    if (frac > 0.5) ++whole;
    if (whole == static_cast<std::uint32_t>(hi)) {
      whole = static_cast<std::uint32_t>(lo);
      ++ex;
    }
    digits = whole;
    x = ex;
    return true;
  }
  return false;
}

// "00" to "99", two characters each.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// The n decimal digits of v < 10^n (leading zeros kept) into buf[0..n), two at a time; the
// usual counts without a loop.
[[gnu::always_inline]] inline void put_pair(char* at, std::uint32_t& v) {
  const std::uint32_t q = v / 100;
  std::memcpy(at, &kDigitPairs[2 * (v - 100 * q)], 2);
  v = q;
}

[[gnu::always_inline]] inline void put_digits(char* buf, std::uint32_t v, int n) {
  switch (n) {
    case 9:
      put_pair(buf + 7, v);
      [[fallthrough]];
    case 7:
      put_pair(buf + 5, v);
      [[fallthrough]];
    case 5:
      put_pair(buf + 3, v);
      [[fallthrough]];
    case 3:
      put_pair(buf + 1, v);
      [[fallthrough]];
    case 1:
      buf[0] = static_cast<char>('0' + v);
      return;
    case 8:
      put_pair(buf + 6, v);
      [[fallthrough]];
    case 6:
      put_pair(buf + 4, v);
      [[fallthrough]];
    case 4:
      put_pair(buf + 2, v);
      [[fallthrough]];
    case 2:
      put_pair(buf, v);
      return;
    default:
      return;
  }
}

inline constexpr int kMaxFastWidth = 32;  // the widest field written here

// The fields below are written where they stand: blanks over the w columns, then each character
// in its column. Nothing is composed elsewhere and copied, so no wide read of narrow stores
// just made waits for them.

// 1P,Ew.d (letter E or D) of a finite value with d + 1 significant digits: false, with nothing
// written, when the general route must write it.
[[gnu::always_inline]] inline bool put_scaled_e(char* at, double v, int w, int d, char letter) {
  if (d < 1 || d + 1 > kMaxDigits || w < 1 || w > kMaxFastWidth) return false;
  const double a = std::fabs(v);
  std::uint32_t digits = 0;
  int x = 0;
  if (a != 0 && !round_significant(a, d + 1, digits, x)) return false;
  const bool negative = std::signbit(v);
  const unsigned mag = static_cast<unsigned>(x < 0 ? -x : x);
  if (mag > 999) return false;
  const int need = (negative ? 1 : 0) + 2 + d + 4;  // d.ddd and the four exponent columns
  if (need > w) return false;
  std::memset(at, ' ', static_cast<std::size_t>(w));
  char* e = at + w - 4;
  e[0] = mag <= 99 ? letter : (x < 0 ? '-' : '+');
  if (mag <= 99) {
    e[1] = x < 0 ? '-' : '+';
    std::memcpy(e + 2, &kDigitPairs[2 * mag], 2);
  } else {
    e[1] = static_cast<char>('0' + mag / 100);
    std::memcpy(e + 2, &kDigitPairs[2 * (mag % 100)], 2);
  }
  // The digits from the point's column on; the first moves before the point.
  char* p = e - d - 2;
  put_digits(p + 1, digits, d + 1);
  p[0] = p[1];
  p[1] = '.';
  if (negative) p[-1] = '-';
  return true;
}

// Gw.d of a finite value: the F form with its four trailing blanks, or 1P,Ew.d outside it.
[[gnu::always_inline]] inline bool put_g_field(char* at, double v, int w, int d, int scale) {
  if (d < 1 || d > kMaxDigits || w <= 4 || w > kMaxFastWidth) return false;
  const double a = std::fabs(v);
  // A value well outside [0.1, 10^d) takes the E form however it rounds to d digits: its
  // d + 1 digits are then the only ones to find.
  if (scale == 1 && a != 0 && (a < 0.09 || a >= kPow10[static_cast<std::size_t>(d)]))
    return put_scaled_e(at, v, w, d, 'E');
  std::uint32_t digits = 0;
  int x = 0;
  if (a != 0 && !round_significant(a, d, digits, x)) return false;
  const int s = x + 1;  // zero counts as lying in [0.1, 10^d) with s = 1
  if (s < 0 || s > d) return scale == 1 && put_scaled_e(at, v, w, d, 'E');
  // Fw-4.(d-s): the integer digits without leading zeros (none for zero or s = 0), the point,
  // d - s fraction digits, and a zero before the point when there is room for it (or always
  // when it is the only digit).
  const bool negative = std::signbit(v);
  const int int_digits = a == 0 ? 0 : s;
  const int frac_digits = d - s;
  const int fw = w - 4;
  int need = (negative ? 1 : 0) + int_digits + 1 + frac_digits;
  const bool lead_zero = int_digits == 0 && (frac_digits == 0 || need + 1 <= fw);
  if (lead_zero) ++need;
  if (need > fw) return false;
  std::memset(at, ' ', static_cast<std::size_t>(w));
  char* f = at + fw - frac_digits;  // the first fraction digit
  char* p = f - 1 - int_digits;     // the first integer digit, or the point
  if (a == 0) {
    put_digits(f, 0, frac_digits);
  } else {
    // All d digits from p on, then the fraction's one column on to make room for the point.
    put_digits(p, digits, d);
    for (int k = frac_digits - 1; k >= 0; --k) f[k] = f[k - 1];
  }
  f[-1] = '.';
  if (lead_zero) *--p = '0';
  if (negative) *--p = '-';
  return true;
}

}  // namespace detail

[[gnu::always_inline]] inline bool put_i(char* at, std::int64_t v, int w) {
  if (w <= 0 || w > detail::kMaxFastWidth) return false;
  std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  int len = v < 0 ? 2 : 1;
  for (std::uint64_t t = u; t >= 10; t /= 10) ++len;
  if (len > w) return false;
  std::memset(at, ' ', static_cast<std::size_t>(w));
  char* p = at + w;
  while (u >= 100) {
    const std::uint64_t q = u / 100;
    p -= 2;
    std::memcpy(p, &detail::kDigitPairs[2 * (u - 100 * q)], 2);
    u = q;
  }
  if (u >= 10) {
    p -= 2;
    std::memcpy(p, &detail::kDigitPairs[2 * u], 2);
  } else {
    *--p = static_cast<char>('0' + u);
  }
  if (v < 0) *--p = '-';
  return true;
}

[[gnu::always_inline]] inline bool put_d(char* at, double v, int w, int d, int scale) {
  return scale == 1 && std::isfinite(v) && detail::put_scaled_e(at, v, w, d, 'D');
}

[[gnu::always_inline]] inline bool put_e(char* at, double v, int w, int d, int scale) {
  return scale == 1 && std::isfinite(v) && detail::put_scaled_e(at, v, w, d, 'E');
}

[[gnu::always_inline]] inline bool put_g(char* at, double v, int w, int d, int scale) {
  return std::isfinite(v) && detail::put_g_field(at, v, w, d, scale);
}

}  // namespace vuk::fortran
