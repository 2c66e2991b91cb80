// The ratio test, the norms and the search for an exchange partner that the QP solver's passes
// use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "qp/vuk_qp.h"

namespace {

using vuk::i64;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two variables, one equation; lower bounds on both (indices 2, 3), upper bounds on both (4, 5).
struct RatioCase {
  const char* name;
  std::vector<double> x, d;
  std::string markers;
  double snorm, alpha;
  i64 knext;
  double beta;
};

class RatioTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(RatioTest, ChoosesTheClosestBlockingBound) {
  const RatioCase& c = GetParam();
  const i64 m = 1, nlb = 2, nub = 2;
  const std::vector<double> bl = {-1.0, -2.0}, bu = {1.0, 1.0};
  const std::vector<i64> ibl = {1, 2}, ibu = {1, 2};
  const double tol = 1e-10;
  double beta = -7.0;
  i64 knext = -7;
  MAXSTP(&m, &nlb, &nub, c.x.data(), c.d.data(), bl.data(), bu.data(), ibl.data(), ibu.data(),
         c.markers.data(), &c.snorm, &c.alpha, &beta, &knext, &tol, 1);
  EXPECT_EQ(knext, c.knext);
  EXPECT_EQ(beta, c.beta);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RatioTest,
    ::testing::Values(
        // Both upper bounds at ratio 1: the later index wins.
        RatioCase{"TieGoesToTheLastIndex", {0, 0}, {1, 1}, "    ", 1, 1e37, 5, 1.0},
        // Lower bound of x2 at ratio 0.5 is closer than the upper bound of x1 at 1.
        RatioCase{"ClosestWins", {0, 0}, {1, -4}, "    ", 4, 1e37, 3, 0.5},
        // A step to the minimum shorter than every bound.
        RatioCase{"MinimumFirst", {0, 0}, {1, 1}, "    ", 1, 0.25, 0, 0.25},
        // Slope 1e-10 per unit of max(1, snorm) = 2 is too small to block.
        RatioCase{"TinySlopeNeverBlocks", {0, 0}, {2e-10, 2}, "    ", 2, 1e37, 5, 0.5},
        // Markers "*" and "I" keep the bounds out.
        RatioCase{"MarkedBoundsAreSkipped", {0, 0}, {1, 1}, "   *", 1, 1e37, 4, 1.0},
        RatioCase{"IgnoredBoundsAreSkipped", {0, 0}, {1, 1}, "  II", 1, 1e37, 0, 1e37},
        // x1 is a hair beyond its upper bound: a zero step, not a step backwards.
        RatioCase{"TinyNegativeRatioIsZero", {1 + 5e-11, 0}, {1, 0}, "    ", 1, 1e37, 4, 0.0}),
    [](const ::testing::TestParamInfo<RatioCase>& i) { return std::string(i.param.name); });

TEST(VectorNorms, LargestMagnitudeKeepsItsFirstPositionAndNaNWins) {
  const std::vector<double> v = {1, -3, 3, 2};
  double norm = -1;
  i64 index = -1;
  i64 len = 4;
  MAXNRM(&len, v.data(), &norm, &index);
  EXPECT_EQ(norm, 3.0);
  EXPECT_EQ(index, 2);
  const std::vector<double> w = {1, kNaN, 5};
  len = 3;
  MAXNRM(&len, w.data(), &norm, &index);
  EXPECT_TRUE(std::isnan(norm));
  EXPECT_EQ(index, 2);
  len = 0;
  MAXNRM(&len, v.data(), &norm, &index);
  EXPECT_EQ(norm, 0.0);
  EXPECT_EQ(index, 0);
}

TEST(VectorNorms, ScalingOnlyByANormAboveOne) {
  std::vector<double> v = {4, -8};
  const i64 len = 2, down = 1, up = 2;
  double r = 0.5;
  VECNRM(&len, v.data(), &r, &down);
  EXPECT_EQ(v, (std::vector<double>{4, -8}));
  r = 4;
  VECNRM(&len, v.data(), &r, &down);
  EXPECT_EQ(v, (std::vector<double>{1, -2}));
  VECNRM(&len, v.data(), &r, &up);
  EXPECT_EQ(v, (std::vector<double>{4, -8}));
}

TEST(WorkingList, SlackBoundPositionIsSoughtPastTheFixedRowsInTheWorkingSet) {
  const std::vector<i64> list = {9, 1, 4, 9, -2};
  const i64 mfix = 1, ncon = 9;
  i64 pos = -1;
  for (const auto& [nact, expected] : std::vector<std::pair<i64, i64>>{{3, 0}, {4, 4}, {0, 0}}) {
    CHKPSI(&mfix, &ncon, &nact, list.data(), &pos);
    EXPECT_EQ(pos, expected) << "nact " << nact;
  }
}

// Three variables, one equation; lower bounds on x1, x2 (indices 2, 3), upper bounds on x1, x3
// (indices 4, 5).
struct ExchangeCase {
  const char* name;
  i64 k;
  std::vector<i64> list;
  i64 found, pos, sign3;  // FOUND, POS and SIGNS(3) after the search from position 2
  i64 list3;
};

class ExchangeTest : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(ExchangeTest, PutsTheBoundOnARowOfItsVariable) {
  const ExchangeCase& c = GetParam();
  const i64 n = 3, m = 1, nlb = 2, nub = 2;
  const std::vector<i64> ibl = {1, 2}, ibu = {1, 3};
  std::vector<i64> list = c.list, signs = {1, 2, 3};
  i64 pos = 2, found = -1;
  VUK_CHKSET(&n, &m, &nlb, &nub, ibl.data(), ibu.data(), &c.k, &pos, list.data(), signs.data(),
             &found);
  EXPECT_EQ(found, c.found);
  EXPECT_EQ(pos, c.pos);
  EXPECT_EQ(signs[2], c.sign3);
  EXPECT_EQ(list[2], c.list3);
  EXPECT_EQ(signs[1], 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeTest,
    ::testing::Values(ExchangeCase{"UpperBoundOverUnitRowNegates", 4, {1, -2, -1}, 1, 3, -3, 4},
                      ExchangeCase{"LowerBoundOverUnitRowKeepsTheSign", 2, {1, -2, -1}, 1, 3, 3, 2},
                      ExchangeCase{"LowerBoundOverUpperBoundNegates", 2, {1, -2, 4}, 1, 3, -3, 2},
                      ExchangeCase{"UpperBoundOverLowerBoundNegates", 4, {1, -3, 2}, 1, 3, -3, 4},
                      ExchangeCase{"TheBoundItself", 5, {1, -2, 5}, 1, 3, 3, 5},
                      ExchangeCase{"NoRowOfTheVariable", 5, {1, -2, -1}, 0, 4, 3, -1}),
    [](const ::testing::TestParamInfo<ExchangeCase>& i) { return std::string(i.param.name); });

}  // namespace
