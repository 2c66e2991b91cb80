#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "platform/hostutil/unit_of_measure.h"

namespace {

using vuk::i64;

constexpr double kTol = 1e-9;

// Packs a quantity and a unit as the host does.
constexpr i64 code_of(i64 quantity, i64 unit) {
  return (quantity + 2048) * 256 + unit;
}

// The stand-in's temperature units: 1 K (base), 2 degC, 3 degF, 4 degR; lengths: 1 m, 2 mm, 3 ft.
constexpr i64 kCelsius = code_of(5, 2);
constexpr i64 kFahrenheit = code_of(5, 3);
constexpr i64 kFeet = code_of(1, 3);

class UnitConversionTest : public ::testing::Test {
 protected:
  void SetUp() override { vuk::hostutil::reset_units_of_measure(); }
  void TearDown() override { vuk::hostutil::reset_units_of_measure(); }

  // Converts with a text filled beforehand, so that what the conversion leaves there shows.
  double convert(i64 code, double value, i64 source) {
    text_.assign(32, '#');
    double out = std::nan("");
    VUK_CONVERT(&code, &value, &out, text_.data(), &source, 8);
    return out;
  }
  std::string field(int k) const { return text_.substr(8 * (k - 1), 8); }

  std::string text_;
};

TEST_F(UnitConversionTest, ConvertsFromBaseOrFromAnotherUnitAsAbsoluteOrDifference) {
  struct Case {
    const char* what;
    i64 code;
    double value;
    i64 source;
    double expected;
    const char* unit_text;  // field 1 of the unit text afterwards
  };
  const Case cases[] = {
      {"code 0 from base", 0, 300.0, 1, 300.0, ""},
      {"code 0 from another unit", 0, 300.0, 2, 300.0, ""},
      {"quantity part 0", 524288 + 3, 300.0, 1, 300.0, ""},
      {"quantity part 0, negative", -(524288 + 255), 300.0, 3, 300.0, ""},
      {"base K to degC", kCelsius, 300.0, 1, 26.85, "degC"},
      {"difference in K to degC", -kCelsius, 300.0, 1, 300.0, "degC"},
      {"degC to degF in two steps", kFahrenheit, 100.0, 2, 212.0, "degF"},
      {"degC difference to degF", -kFahrenheit, 100.0, 2, 180.0, "degF"},
      {"degF to degC in two steps", kCelsius, 32.0, 3, 0.0, "degC"},
      {"mm to ft", kFeet, 304.8, 2, 1.0, "ft"},
      {"source unit 1 is base even for a scaled quantity", kFeet, 0.3048, 1, 1.0, "ft"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(convert(c.code, c.value, c.source), c.expected, kTol);
    EXPECT_EQ(field(1), vuk::fpad(c.unit_text, 8));
    if (*c.unit_text == '\0') {
      EXPECT_EQ(text_, std::string(32, ' '));
    }
  }
}

TEST_F(UnitConversionTest, UsesTheHostsFactorAndOffset) {
  vuk::hostutil::set_unit_of_measure(5, 3, {1.0, 273.15, "CELS", "TEMP", "K"});
  const i64 code = code_of(5, 3);
  ASSERT_EQ(code, 525571);
  EXPECT_NEAR(convert(code, 300.0, 1), 26.85, kTol);
  EXPECT_EQ(field(1), "CELS    ");
  EXPECT_EQ(field(2), "TEMP    ");
  EXPECT_EQ(convert(-code, 300.0, 1), 300.0);
}

// Nothing is checked: an unknown unit is the host's business (the stand-in answers factor 1
// and offset 0), and a zero factor gives an infinite or undefined value, not a failure.
TEST_F(UnitConversionTest, UncheckedAnswersOfTheHostPassThrough) {
  EXPECT_EQ(convert(code_of(99, 7), 12.5, 1), 12.5);
  EXPECT_EQ(text_, std::string(32, ' '));

  vuk::hostutil::set_unit_of_measure(6, 1, {0.0, 0.0, "ZERO", "", ""});
  EXPECT_TRUE(std::isinf(convert(code_of(6, 1), 1.0, 1)));
  EXPECT_TRUE(std::isnan(convert(code_of(6, 1), 0.0, 1)));

  // Codes at the ends of the 64-bit range take apart without overflow.
  EXPECT_EQ(convert(std::numeric_limits<i64>::min(), 4.0, 1), 4.0);
  EXPECT_EQ(convert(std::numeric_limits<i64>::max(), 4.0, 1), 4.0);
}

struct Quad {
  double x, lb, ub, step;
};

Quad xscqlm(Quad in, double scale, i64 code, i64 sw, i64 source = 1) {
  Quad out{-1, -1, -1, -1};
  VUK_XSCQLM(&in.x, &in.lb, &in.ub, &in.step, &out.x, &out.lb, &out.ub, &out.step, &scale, &code,
             &sw, &source);
  return out;
}

TEST_F(UnitConversionTest, ScaledValueBoundsAndStepGoToTheDisplayUnit) {
  struct Case {
    const char* what;
    double scale;
    i64 code;
    i64 sw;
    i64 source;
    Quad expected;
  };
  const Quad in{150.0, 100.0, 200.0, 5.0};
  const Case cases[] = {
      {"switch 0 copies unscaled", 2.0, kCelsius, 0, 1, in},
      {"any other switch copies unscaled", 2.0, kCelsius, 2, 1, in},
      {"code 0 only scales", 2.0, 0, 1, 1, {300.0, 200.0, 400.0, 10.0}},
      {"step converted as a difference", 2.0, kCelsius, 1, 1, {26.85, -73.15, 126.85, 10.0}},
      {"difference code keeps the step a difference",
       2.0,
       -kCelsius,
       1,
       1,
       {300.0, 200.0, 400.0, 10.0}},
      {"from degC to degF", 1.0, kFahrenheit, 1, 2, {302.0, 212.0, 392.0, 9.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Quad out = xscqlm(in, c.scale, c.code, c.sw, c.source);
    EXPECT_NEAR(out.x, c.expected.x, kTol);
    EXPECT_NEAR(out.lb, c.expected.lb, kTol);
    EXPECT_NEAR(out.ub, c.expected.ub, kTol);
    EXPECT_NEAR(out.step, c.expected.step, kTol);
  }
}

// A host may convert in place, passing each value as its own output.
TEST_F(UnitConversionTest, ConvertsInPlace) {
  double v[4] = {150.0, 100.0, 200.0, 5.0};
  const double scale = 2.0;
  const i64 code = kCelsius, sw = 1, source = 1;
  VUK_XSCQLM(&v[0], &v[1], &v[2], &v[3], &v[0], &v[1], &v[2], &v[3], &scale, &code, &sw, &source);
  EXPECT_NEAR(v[0], 26.85, kTol);
  EXPECT_NEAR(v[1], -73.15, kTol);
  EXPECT_NEAR(v[2], 126.85, kTol);
  EXPECT_NEAR(v[3], 10.0, kTol);
}

}  // namespace
