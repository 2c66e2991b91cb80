// Scale factors and scaled variables, Jacobian column scaling and bound-row values.
#include <gtest/gtest.h>

#include <vector>

#include "options/option_records.h"
#include "sqp/vuk_sqp.h"

namespace {

using vuk::i64;

TEST(Scaling, FactorsComeFromTheStartPointUnlessScalingIsOff) {
  VUK_SETDEF();
  std::vector<double> x = {0.0, -250.0, 3.5};
  std::vector<double> s(3, 0.0);
  const i64 n = 3, factors = 1;
  SCALE(&n, x.data(), s.data(), &factors);
  EXPECT_EQ(s, (std::vector<double>{1.0, 251.0, 4.5}));

  OPTPM8.variable_scaling = 0;
  SCALE(&n, x.data(), s.data(), &factors);
  EXPECT_EQ(s, (std::vector<double>{1.0, 1.0, 1.0}));
  VUK_SETDEF();
}

TEST(Scaling, ToScaledAndBackRestoresX) {
  std::vector<double> x = {0.0, -250.0, 3.5};
  std::vector<double> s = {1.0, 251.0, 4.5};
  const i64 n = 3, to_scaled = 2, to_unscaled = 3, other = 4;
  SCALE(&n, x.data(), s.data(), &to_scaled);
  EXPECT_DOUBLE_EQ(x[1], -250.0 / 251.0);
  SCALE(&n, x.data(), s.data(), &other);
  SCALE(&n, x.data(), s.data(), &to_unscaled);
  EXPECT_DOUBLE_EQ(x[1], -250.0);
  EXPECT_DOUBLE_EQ(x[2], 3.5);
}

TEST(Scaling, JacobianColumnsAreScaledRowByRow) {
  // Rows: (1, 3), empty, (2).
  const std::vector<i64> jcol = {1, 3, 2};
  const std::vector<i64> iptr = {1, 3, 3, 4};
  const std::vector<double> s = {2.0, 4.0, 8.0};
  std::vector<double> a = {1.0, 1.0, 1.0};
  const i64 m = 3, multiply = 1, divide = 2, other = 4;
  SCALEJ(&m, jcol.data(), iptr.data(), s.data(), a.data(), &multiply);
  EXPECT_EQ(a, (std::vector<double>{2.0, 8.0, 4.0}));
  SCALEJ(&m, jcol.data(), iptr.data(), s.data(), a.data(), &other);
  EXPECT_EQ(a, (std::vector<double>{2.0, 8.0, 4.0}));
  SCALEJ(&m, jcol.data(), iptr.data(), s.data(), a.data(), &divide);
  EXPECT_EQ(a, (std::vector<double>{1.0, 1.0, 1.0}));
}

TEST(Scaling, BoundRowsFollowLowerThenUpper) {
  const std::vector<double> x = {1.0, 5.0};
  const std::vector<double> bl = {3.0}, bu = {4.0, 9.0};
  const std::vector<i64> ibl = {1}, ibu = {2, 1};
  std::vector<double> out(3, 0.0);
  const i64 nbl = 1, nbu = 2;
  BNDRES(&nbl, &nbu, x.data(), bl.data(), bu.data(), ibl.data(), ibu.data(), out.data());
  EXPECT_EQ(out, (std::vector<double>{-2.0, -1.0, 8.0}));

  // Without lower rows the upper rows start at the first entry.
  const i64 none = 0;
  std::vector<double> upper(2, 0.0);
  BNDRES(&none, &nbu, x.data(), bl.data(), bu.data(), ibl.data(), ibu.data(), upper.data());
  EXPECT_EQ(upper, (std::vector<double>{-1.0, 8.0}));
}

}  // namespace
