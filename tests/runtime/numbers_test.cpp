// The lenient number parsers through their exported routines.
#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

using vuk::i64;

i64 atoi_of(std::string_view s) {
  return VUK_ATOI(s.data(), s.size());
}
double atod_of(std::string_view s) {
  return VUK_ATOD(s.data(), s.size());
}

TEST(IntegerParse, ReadsUntilTheFirstCharacterThatDoesNotFit) {
  struct Case {
    std::string text;
    i64 value;
  };
  const Case cases[] = {
      {"  42", 42}, {"-17", -17}, {"+5", 5},     {"12AB", 12}, {"AB", 0},   {"-", 0},
      {"- 3", 0},   {"+-3", 0},   {"12 34", 12}, {"    ", 0},  {"", 0},     {"7", 7},
      {"007", 7},   {"\t5", 0},   {"5\t6", 5},   {"3.9", 3},   {"  -0", 0}, {"1E3", 1},
  };
  for (const Case& k : cases) EXPECT_EQ(atoi_of(k.text), k.value) << '"' << k.text << '"';
  EXPECT_EQ(VUK_ATOI(nullptr, 0), 0);
}

TEST(IntegerParse, LongDigitStringsSaturate) {
  constexpr i64 kMax = std::numeric_limits<i64>::max();
  constexpr i64 kMin = std::numeric_limits<i64>::min();
  EXPECT_EQ(atoi_of("9223372036854775807"), kMax);
  EXPECT_EQ(atoi_of("9223372036854775808"), kMax);
  EXPECT_EQ(atoi_of("-9223372036854775808"), kMin);
  EXPECT_EQ(atoi_of("-9223372036854775809"), kMin);
  EXPECT_EQ(atoi_of(std::string(5000, '9')), kMax);
  EXPECT_EQ(atoi_of("-" + std::string(5000, '9') + "x"), kMin);
}

TEST(RealParse, ReadsMantissaFractionAndExponent) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"1.5", 1.5},      {".5", 0.5},     {"-.25", -0.25}, {"5.", 5.0},        {"1E5", 1e5},
      {"1e5", 1e5},      {"1D5", 1e5},    {"1d5", 1e5},    {"2.5D-3", 0.0025}, {"1E", 1.0},
      {"1E+", 1.0},      {"1.2.3", 1.2},  {"3,5", 3.0},    {"ABC", 0.0},       {"  +7.25x", 7.25},
      {"1.5E+2", 150.0}, {"12E-1", 1.2},  {"\t1", 0.0},    {"1 E5", 1.0},      {"", 0.0},
      {"    ", 0.0},     {"1.E2", 100.0}, {".", 0.0},      {"E5", 0.0},
  };
  for (const Case& k : cases) EXPECT_DOUBLE_EQ(atod_of(k.text), k.value) << '"' << k.text << '"';
  EXPECT_EQ(VUK_ATOD(nullptr, 0), 0.0);
}

TEST(RealParse, SignOfZeroIsKept) {
  for (std::string_view text : {"-", "-0", "-0.0E5", " -", "-x"}) {
    const double v = atod_of(text);
    EXPECT_EQ(v, 0.0) << text;
    EXPECT_TRUE(std::signbit(v)) << text;
  }
  EXPECT_FALSE(std::signbit(atod_of("0")));
}

TEST(RealParse, ValueIsTheDecimalAccumulationFormula) {
  // m / d with the power of ten taken from an inverted base by repeated squaring:
  // 2.5D-3 is 25 / 10 * (0.1 * (0.1 * 0.1)), one unit in the last place above 0.0025.
  const double tenth = 1.0 / 10.0;
  EXPECT_EQ(atod_of("2.5D-3"), 25.0 / 10.0 * (tenth * (tenth * tenth)));
  EXPECT_EQ(atod_of("123.456"), 123456.0 / 1000.0);
  EXPECT_EQ(atod_of("1E22"), 1e22);
  EXPECT_EQ(atod_of("-3.75E1"), -37.5);
}

TEST(RealParse, ExtremeTextGivesInfinityOrZeroNeverNotANumber) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"1E400", inf},
      {"-1E400", -inf},
      {"1E-400", 0.0},
      {"0E400", 0.0},
      {"1E99999999999999999999999", inf},
      {"1E-99999999999999999999999", 0.0},
  };
  for (const Case& k : cases) EXPECT_EQ(atod_of(k.text), k.value) << k.text;

  // Thousands of digits: the mantissa keeps what a double holds and the rest scales it.
  const std::string ones = "1" + std::string(4000, '0');
  EXPECT_EQ(atod_of(ones), inf);
  EXPECT_NEAR(atod_of(ones + "E-3995"), 1e5, 1e-6);
  EXPECT_NEAR(atod_of("1." + std::string(4000, '0')), 1.0, 1e-12);
  EXPECT_NEAR(atod_of("2." + std::string(4000, '5')), 2.5555555555555555, 1e-12);
  EXPECT_EQ(atod_of("0." + std::string(4000, '0') + "1"), 0.0);
  EXPECT_NEAR(atod_of(std::string(5000, '9') + "E-4990"), 1e10, 1e-2);
}

}  // namespace
