// The appending fields against the general ones: every text must be the same, byte for byte,
// whichever route wrote it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/fortran/format.h"
#include "platform/fortran/format_put.h"

namespace vuk::fortran {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The fields the long tables use, and neighbours that take the other routes.
struct Field {
  char kind;  // 'D', 'E' or 'G'
  int w, d, scale;
};
const Field kFields[] = {{'D', 12, 5, 1}, {'G', 12, 5, 1}, {'G', 11, 4, 1}, {'E', 12, 5, 1},
                         {'D', 12, 2, 1}, {'D', 10, 5, 1}, {'G', 7, 5, 1},  {'G', 12, 5, 0},
                         {'D', 12, 5, 0}, {'G', 16, 8, 1}, {'D', 16, 8, 1}, {'G', 14, 9, 1},
                         {'D', 16, 9, 1}, {'G', 5, 1, 1},  {'D', 8, 1, 1},  {'D', 6, 0, 1}};

std::string general(const Field& f, double v) {
  switch (f.kind) {
    case 'D':
      return fmt_d(v, f.w, f.d, f.scale);
    case 'E':
      return fmt_e(v, f.w, f.d, 0, f.scale);
    default:
      return fmt_g(v, f.w, f.d, 0, f.scale);
  }
}

std::string appended(const Field& f, double v) {
  std::string out = "|";  // appending keeps what the record already holds
  switch (f.kind) {
    case 'D':
      append_d(out, v, f.w, f.d, f.scale);
      break;
    case 'E':
      append_e(out, v, f.w, f.d, f.scale);
      break;
    default:
      append_g(out, v, f.w, f.d, f.scale);
      break;
  }
  return out.substr(1);
}

// The field written in place into a buffer of '#': its text when it was written, with every
// character outside its w columns untouched; "#" alone when nothing was written; a message
// when anything outside the field changed.
std::string placed(const Field& f, double v) {
  constexpr int kBefore = 8;
  char buf[kBefore + 48];
  std::memset(buf, '#', sizeof buf);
  char* at = buf + kBefore;
  bool written = false;
  switch (f.kind) {
    case 'D':
      written = put_d(at, v, f.w, f.d, f.scale);
      break;
    case 'E':
      written = put_e(at, v, f.w, f.d, f.scale);
      break;
    default:
      written = put_g(at, v, f.w, f.d, f.scale);
      break;
  }
  const auto untouched = [&](int from, int to) {
    for (int k = from; k < to; ++k)
      if (buf[k] != '#') return false;
    return true;
  };
  if (!written) return untouched(0, sizeof buf) ? "#" : "written outside the field";
  if (!untouched(0, kBefore) || !untouched(kBefore + f.w, sizeof buf))
    return "written outside the field";
  return std::string(at, static_cast<std::size_t>(f.w));
}

// Counts the values checked; stops at the first few differences with their values.
void expect_same(double v, int& failures) {
  for (const Field& f : kFields) {
    const std::string want = general(f, v), got = appended(f, v), in_place = placed(f, v);
    if (in_place != "#" && in_place != want && ++failures <= 10)
      ADD_FAILURE() << f.kind << f.w << "." << f.d << " scale " << f.scale << " of "
                    << std::hexfloat << v << std::defaultfloat << " (" << v << "): general '"
                    << want << "', in place '" << in_place << "'";
    if (want != got && ++failures <= 10)
      ADD_FAILURE() << f.kind << f.w << "." << f.d << " scale " << f.scale << " of "
                    << std::hexfloat << v << std::defaultfloat << " (" << v << "): general '"
                    << want << "', appended '" << got << "'";
  }
}

TEST(FormatAppend, EdgeValuesMatchTheGeneralFields) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double huge = std::numeric_limits<double>::max();
  const std::vector<double> values = {
      0.0,        -0.0,        1.0,           -1.0,           0.1,        -0.1,        0.5,
      10.0,       99999.0,     99999.5,       99999.4999,     99994.5,    99995.0,     100000.0,
      1e5 - 1e-9, 999995.0,    999994.9999,   9.999995,       9.99999499, 0.0999995,   0.09999949,
      0.099999,   0.1 - 1e-17, 1.0 - 1e-16,   1.234565,       1.234575,   12345.65,    1234565.0,
      1234575.0,  2.5,         0.25,          0.125,          1e-5,       1e-17,       1e-18,
      1e-99,      1e-100,      1e99,          1e100,          9.99999e99, 9.999995e99, 1e-300,
      1e300,      tiny,        -tiny,         huge,           -huge,      1e22,        1e23,
      1e-22,      1e-23,       123456789.0,   -987654.321,    3.0e-308,   kInf,        -kInf,
      kNaN,       -kNaN,       6.02214076e23, 1.602176634e-19};
  int failures = 0;
  for (double v : values) {
    expect_same(v, failures);
    expect_same(-v, failures);
  }
  EXPECT_EQ(failures, 0);
}

TEST(FormatAppend, RandomValuesOverEveryMagnitudeMatchTheGeneralFields) {
  std::mt19937_64 gen(20261213);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_int_distribution<std::uint64_t> bits;
  int failures = 0;
  for (int i = 0; i < 20000; ++i) {
    const double v = mantissa(gen) * std::pow(10.0, exponent(gen));
    expect_same(v, failures);
    expect_same(-v, failures);
    // Any bit pattern: subnormals, NaNs and the extremes as well.
    double any = 0.0;
    const std::uint64_t b = bits(gen);
    std::memcpy(&any, &b, sizeof any);
    expect_same(any, failures);
  }
  EXPECT_EQ(failures, 0);
}

TEST(FormatAppend, DecimalTiesAndTheirNeighboursMatchTheGeneralFields) {
  // Short decimals that end in 5 one place past the kept digits, and the doubles beside them:
  // exact binary ties, near ties and carries into a new decade.
  int failures = 0;
  for (int digits = 1; digits <= 10; ++digits) {
    for (int k = 0; k < 800; ++k) {
      const double base = std::floor(std::pow(10.0, digits - 1) + k * 7919.0 * digits);
      for (int shift = -12; shift <= 12; shift += 3) {
        const double v = (base * 10.0 + 5.0) * std::pow(10.0, shift - digits);
        expect_same(v, failures);
        expect_same(std::nextafter(v, 0.0), failures);
        expect_same(std::nextafter(v, kInf), failures);
      }
    }
  }
  for (double v = 0.5; v < 1e6; v = v * 2.0 + 0.5) expect_same(v, failures);
  EXPECT_EQ(failures, 0);
}

TEST(FormatAppend, IntegersAndTextMatchTheGeneralFields) {
  const std::int64_t ints[] = {0,
                               7,
                               -7,
                               99999,
                               -99999,
                               999999,
                               1000000,
                               -100000,
                               std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max()};
  for (std::int64_t v : ints)
    for (int w : {0, 1, 3, 6, 10, 20, 24, 30, 33}) {
      std::string out = "x";
      append_i(out, v, w);
      EXPECT_EQ(out, "x" + fmt_i(v, w)) << v << " I" << w;
      // In place: the field's columns alone, or nothing.
      std::string buf(48, '#');
      if (put_i(buf.data() + 4, v, w))
        EXPECT_EQ(buf, "####" + fmt_i(v, w) + std::string(44 - static_cast<std::size_t>(w), '#'))
            << v << " I" << w;
      else
        EXPECT_EQ(buf, std::string(48, '#')) << v << " I" << w;
    }
  for (std::string_view s :
       {"", "ab", "thirty characters of text here", "a longer text than the field"})
    for (int w : {-1, 0, 2, 12, 30, 40}) {
      std::string out = "x";
      append_a(out, s, w);
      EXPECT_EQ(out, "x" + fmt_a(s, w)) << "'" << s << "' A" << w;
    }
}

}  // namespace
}  // namespace vuk::fortran
