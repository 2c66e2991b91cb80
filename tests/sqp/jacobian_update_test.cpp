// The rank-one secant update of a unit's Jacobian rows: its formula, its two forms, the step
// scaling and the tests that skip a row.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "include/vuk_types.h"
#include "sqp/vuk_sqp.h"
#include "support/param_text.h"

namespace {

using vuk::i64;
using vuk::kFalse;
using vuk::kTrue;

// A dense unit of two rows over variables 1..3, stored row-wise.
struct DenseUnit {
  std::vector<double> a = {1.0, 2.0, 0.5, -1.0, 0.0, 3.0};
  std::vector<i64> jcol = {1, 2, 3, 1, 2, 3};
  std::vector<i64> iptr = {1, 4, 7};
  std::vector<double> rold = {1.0, -2.0};
  std::vector<double> rnew = {2.5, -1.0};
  std::vector<double> dx = {0.2, -0.1, 0.4};
  std::vector<double> sc = {1.0, 1.0, 1.0};
  std::vector<double> x = {1.0, 2.0, 3.0};
  std::vector<double> tol = std::vector<double>(3);
  double rel = 1e-7;
  double alpha = 1.0;
  i64 form = 1;
  i64 unscaled = kTrue;
  std::vector<i64> sw = {kFalse, kFalse, kFalse, kFalse};

  i64 update(i64 ie1 = 1, i64 ie2 = 2) {
    const i64 midx = 1, iter = 1, iv1 = 1, iv2 = 3, irpt = 0;
    i64 istat = -7;
    VUK_JUD("UNIT", &midx, &iter, a.data(), rold.data(), rnew.data(), &ie1, &ie2, dx.data(),
            sc.data(), x.data(), tol.data(), &rel, &alpha, &iv1, &iv2, jcol.data(), iptr.data(),
            sw.data(), &irpt, &form, &unscaled, &istat, 4);
    return istat;
  }

  double row_times(i64 i, const std::vector<double>& s) const {
    double sum = 0.0;
    for (i64 k = iptr[i - 1]; k < iptr[i]; ++k) sum += a[k - 1] * s[jcol[k - 1] - 1];
    return sum;
  }
};

TEST(JacobianUpdate, MatchesTheSecantFormulaOnADenseUnit) {
  DenseUnit u;
  u.alpha = 2.0;
  const std::vector<double> a0 = u.a, d0 = u.dx;
  EXPECT_EQ(u.update(), 0);

  // s = alpha d; A := A + (dr - A s) s' / (s's), row by row.
  std::vector<double> s(3);
  for (int j = 0; j < 3; ++j) s[j] = 2.0 * d0[j];
  const double ss = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
  EXPECT_EQ(u.dx, s) << "form 1 leaves the scaled step in DX";
  for (int i = 0; i < 2; ++i) {
    const double as = a0[3 * i] * s[0] + a0[3 * i + 1] * s[1] + a0[3 * i + 2] * s[2];
    const double y = (u.rnew[i] - u.rold[i]) - as;
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(u.a[3 * i + j], a0[3 * i + j] + y / ss * s[j]);
    EXPECT_NEAR(u.row_times(i + 1, s), u.rnew[i] - u.rold[i], 1e-14);
  }
}

TEST(JacobianUpdate, FormTwoDividesTheResidualChangeByTheStepLength) {
  DenseUnit u;
  u.form = 2;
  u.alpha = 0.5;
  const std::vector<double> d0 = u.dx;
  EXPECT_EQ(u.update(), 0);
  EXPECT_EQ(u.dx, d0) << "the direction stays";
  for (i64 i = 1; i <= 2; ++i)
    EXPECT_NEAR(u.row_times(i, d0), (u.rnew[i - 1] - u.rold[i - 1]) / 0.5, 1e-14);
}

TEST(JacobianUpdate, ScalesTheStepInPlaceAndUnscalesTheRowsFirst) {
  DenseUnit u;
  u.sw[0] = kTrue;
  u.unscaled = kFalse;
  u.sc = {2.0, 1.0, 4.0};
  u.rnew = u.rold;  // nothing to correct once the rows are unscaled: only the scalings show
  u.a = {2.0, 2.0, 2.0, -2.0, 0.0, 12.0};
  u.dx = {0.0, 0.0, 0.0};
  u.update();
  EXPECT_EQ(u.a, (std::vector<double>{1.0, 2.0, 0.5, -1.0, 0.0, 3.0}));

  DenseUnit v;
  v.sw[0] = kTrue;
  v.sc = {2.0, 1.0, 4.0};
  v.update();
  EXPECT_EQ(v.dx, (std::vector<double>{0.4, -0.1, 1.6}));
}

struct SkipCase {
  const char* what;
  std::vector<i64> switches;
  std::vector<double> dx;
  std::vector<double> rnew;
  std::vector<bool> row_updated;
};

class JacobianUpdateSkip : public ::testing::TestWithParam<SkipCase> {};

TEST_P(JacobianUpdateSkip, ARowThatFailsATestKeepsItsEntries) {
  const SkipCase& c = GetParam();
  DenseUnit u;
  // Row 2 holds only column 3, so a step in columns 1 and 2 leaves it unmoved.
  u.a = {1.0, 2.0, 0.5, 3.0};
  u.jcol = {1, 2, 3, 3};
  u.iptr = {1, 4, 5};
  u.sw = c.switches;
  u.dx = c.dx;
  u.rnew = c.rnew;
  const std::vector<double> a0 = u.a;
  const i64 istat = u.update();
  EXPECT_EQ(std::equal(a0.begin(), a0.begin() + 3, u.a.begin()), !c.row_updated[0]) << c.what;
  EXPECT_EQ(a0[3] == u.a[3], !c.row_updated[1]) << c.what;
  for (double v : u.a) EXPECT_TRUE(std::isfinite(v)) << c.what;
  EXPECT_EQ(istat, c.row_updated[0] || c.row_updated[1] ? 0 : 2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    JacobianUpdate, JacobianUpdateSkip,
    ::testing::Values(
        SkipCase{"zero step, negligible-row test", {0, 0, -1, 0}, {0, 0, 0}, {2, 1}, {0, 0}},
        SkipCase{"zero step, small-step test", {0, 0, 0, -1}, {0, 0, 0}, {2, 1}, {0, 0}},
        SkipCase{"unmoved row, negligible-row test", {0, 0, -1, 0}, {0.5, 0.5, 0}, {2, 1}, {1, 0}},
        SkipCase{"unmoved row, no tests", {0, 0, 0, 0}, {0.5, 0.5, 0}, {2, 1}, {1, 0}},
        SkipCase{
            "steps below their difference size", {0, 0, 0, -1}, {1e-9, 1e-9, 1e-9}, {2, 1}, {0, 0}},
        // Row 1 predicts 1 + 2 * 0.5 = 2 for the step (1, 0.5, 0): rold 1 -> 3 matches.
        SkipCase{"prediction within the noise", {0, -1, 0, 0}, {1, 0.5, 0}, {3, -2}, {0, 0}},
        SkipCase{"a real correction", {-1, -1, -1, -1}, {1, 0.5, 0.2}, {3, 1}, {1, 1}}),
    [](const auto& info) { return vuk::testing::param_name(info.param.what); });

}  // namespace
