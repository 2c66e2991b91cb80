// The in-place cycle gather that brings basis solves into working-list order: permutations
// of every cycle structure, signed entries, and the refusal of vectors that are no
// permutation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "linalg/basis_fixture.h"

namespace {

using vuk::i64;
using vuk::testing::BasisTest;
using vuk::testing::Lines;
using vuk::testing::rec;

struct GatherCase {
  std::string name;
  std::vector<i64> q;
};

std::ostream& operator<<(std::ostream& os, const GatherCase& c) {
  return os << c.name;
}

class CycleGatherTest : public BasisTest, public ::testing::WithParamInterface<GatherCase> {};

TEST_P(CycleGatherTest, GathersEveryEntryThroughTheAbsoluteIndex) {
  const std::vector<i64>& q = GetParam().q;
  const i64 n = static_cast<i64>(q.size());
  std::vector<double> x(q.size());
  std::iota(x.begin(), x.end(), 11.0);
  const std::vector<double> before = x;
  std::vector<i64> p(q.size(), 99);
  i64 status = 7;
  COLSRT(&n, p.data(), q.data(), x.data(), &status);
  EXPECT_EQ(status, 7);
  for (std::size_t i = 0; i < q.size(); ++i)
    EXPECT_EQ(x[i], before[static_cast<std::size_t>(std::llabs(q[i]) - 1)]) << i;
  EXPECT_TRUE(out_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Permutations, CycleGatherTest,
    ::testing::Values(GatherCase{"identity", {1, 2, 3, 4}}, GatherCase{"one", {1}},
                      GatherCase{"three_cycle", {2, 3, 1}},
                      GatherCase{"two_cycles_and_fixed_points", {3, 2, 1, 6, 5, 4, 7}},
                      GatherCase{"cycle_starting_late", {1, 2, 5, 3, 4}},
                      GatherCase{"reversal", {6, 5, 4, 3, 2, 1}},
                      GatherCase{"signed", {-2, 3, -1, -4}}),
    [](const auto& info) { return info.param.name; });

Lines not_permutation_lines() {
  return {rec(" Possible infinite loop in sorting routine."),
          rec(" The integer vector provided to this routine is not in an allowable form."),
          rec(" Please call Quelmar Technologyand report the error message.")};
}

TEST_F(BasisTest, CycleGatherStopsOnARepeatedIndexAfterTheMoveLimit) {
  // 1 -> 2 -> 3 -> 2 ... never returns to 1.
  const i64 n = 3;
  const std::vector<i64> q = {2, 3, 2};
  std::vector<double> x = {1.0, 2.0, 3.0};
  std::vector<i64> p(3);
  i64 status = 0;
  COLSRT(&n, p.data(), q.data(), x.data(), &status);
  EXPECT_EQ(status, -145);
  EXPECT_EQ(out_lines(), not_permutation_lines());
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(BasisTest, CycleGatherRefusesAnIndexOutsideTheVectorAndLeavesItAlone) {
  for (const std::vector<i64>& q :
       {std::vector<i64>{1, 0, 2}, std::vector<i64>{1, 4, 2}, std::vector<i64>{-9, 1, 2}}) {
    const i64 n = 3;
    std::vector<double> x = {1.0, 2.0, 3.0};
    std::vector<i64> p(3);
    i64 status = 0;
    COLSRT(&n, p.data(), q.data(), x.data(), &status);
    EXPECT_EQ(status, -145);
    EXPECT_EQ(x, (std::vector<double>{1.0, 2.0, 3.0}));
  }
  Lines expected;
  for (int i = 0; i < 3; ++i) {
    const Lines once = not_permutation_lines();
    expected.insert(expected.end(), once.begin(), once.end());
  }
  EXPECT_EQ(out_lines(), expected);
}

TEST_F(BasisTest, CycleGatherOfAnEmptyVectorDoesNothing) {
  const i64 n = 0;
  i64 status = 3;
  COLSRT(&n, nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(status, 3);
}

}  // namespace
