// The dependency analysis of a singular basis: its report, its lists and its groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/fstring.h"
#include "linalg/vuk_linalg.h"
#include "platform/hostutil/plex_pool.h"
#include "platform/sparse/vukprt.h"
#include "qp/qp_message_capture.h"

namespace {

using vuk::i64;
using Ints = std::vector<i64>;

// A plant of three variables whose two equations are one balance written twice (the second is
// twice the first), with the QP slack as fourth basis variable: working list equations 1 and
// 2, the lower bound of variable 3, the lower bound of the slack.
class DependencyTest : public vuk::testing::QpMessageTest {
 protected:
  static constexpr i64 kN = 4, kM = 2, kMnlb = kM + kN;
  Ints ibl = {1, 2, 3, 4}, ibu = {1, 2, 3, 4}, list = {1, 2, kM + 3, kM + 4};
  Ints jcol = {1, 2, 1, 2}, iptr = {1, 3, 5}, map = {1, 2, 3, 4};
  std::vector<double> ja = {1.0, 1.0, 2.0, 2.0}, x = {1.5, 2.5, 3.0, 0.0},
                      scales = {1.0, 1.0, 1.0, 1.0};
  std::string prb = "NBBB", spc = "    ";  // variable 1 a constant, the others calculated
  std::string var_desc = vuk::fpad("Feed flow", 30) + vuk::fpad("Product flow", 30) +
                         vuk::fpad("Temperature", 30) + vuk::fpad("QP slack variable", 30);
  std::string eq_desc = vuk::fpad("Mass balance", 65) + vuk::fpad("Mass balance again", 65);
  Ints list1 = Ints(100, -5), list2 = Ints(100, -5), list3 = Ints(100, -5);
  i64 rank = 3;

  void analyse() {
    i64 la = 100, ne = 6, lkeep = 1, capacity = 100, zero = 0;
    Ints jcn(100), irn(100), keep(1), iw(1);
    std::vector<double> a(100), w(1), cntl(10);
    Ints icntl(20);
    DEPANALYSIS(&kN, &kM, &kMnlb, ibl.data(), ibu.data(), list.data(), &la, &ne, jcol.data(),
                iptr.data(), ja.data(), &lkeep, jcn.data(), irn.data(), a.data(), keep.data(),
                iw.data(), w.data(), cntl.data(), icntl.data(), &zero, &zero, var_desc.data(),
                eq_desc.data(), x.data(), scales.data(), map.data(), prb.data(), spc.data(), &rank,
                list1.data(), list2.data(), list3.data(), &capacity, 30, 65, 1, 1);
  }
};

TEST_F(DependencyTest, TwoDependentEquationsAreNamedWithTheVariablesThatCouldBeFreed) {
  VUKPRT.lu_print = 1;
  analyse();
  EXPECT_EQ(rank, 3);
  const std::vector<std::string> out = out_lines();
  EXPECT_TRUE(has_block(out, {"", "      ==> Dependent equation set #  1", "",
                              "          The following equations are linearly dependent", "",
                              "             1: Mass balance",
                              "             2: Mass balance again"}));
  EXPECT_TRUE(has_block(out, {"", "  *** Number of dependent equation(s)       =      2",
                              "      Number of dependent equation group(s) =      1",
                              "      Rank deficiency                       =      1"}));
  EXPECT_TRUE(has_block(out, {"", "  *** Number of dependent variable(s)       =      2",
                              "      Number of dependent variable group(s) =      1"}));
  // The dropped equation names its constant, the feed flow, and so the swap table follows.
  EXPECT_TRUE(has_block(out, {"          /      1: Feed flow                      =  1.50000D+00     Const"}));
  EXPECT_TRUE(has_block(out, {"    Independent var            Calc    Const   "}));
  // Dependent variables 1 and 2 and equations 1 and 2; the rest of each list is cleared, and
  // the associated independent variables stay empty.
  EXPECT_EQ((Ints{list1[0], list1[1], list1[2]}), (Ints{1, 2, 0}));
  EXPECT_EQ(list2, Ints(100, 0));
  EXPECT_EQ((Ints{list3[0], list3[1], list3[2]}), (Ints{1, 2, 0}));
}

TEST_F(DependencyTest, WithoutTheLuPrintTheGroupsAreLeftOutAndAdviceGiven) {
  VUKPRT.lu_print = 0;
  prb = "BBBB";
  analyse();
  const std::vector<std::string> out = out_lines();
  for (const std::string& line : out) EXPECT_EQ(line.find("Dependent equation set"), std::string::npos);
  EXPECT_TRUE(has_block(out, {"  To fix this singularity problem consider changing the value and/or"}));
  EXPECT_TRUE(has_block(out, {"", "  Switch on the linear algebra report print option for a complete list"}));
  EXPECT_EQ(list1, Ints(100, 0));
  EXPECT_EQ(list3, Ints(100, 0));
}

TEST_F(DependencyTest, ABoundRowInAGroupNamesItsFixedVariable) {
  // Equation 2 becomes the unit row of variable 3: it and the bound of variable 3 repeat.
  jcol = {1, 2, 3};
  iptr = {1, 3, 4};
  ja = {1.0, 1.0, 1.0};
  VUKPRT.lu_print = 1;
  analyse();
  EXPECT_TRUE(has_block(out_lines(), {"", "          directly involving the following fixed variables", "",
                                      "             3: Temperature                    =  3.00000D+00"}));
  EXPECT_EQ((Ints{list3[0], list3[1]}), (Ints{2, 0}));
}

TEST(DependencyAnalyser, ChainedDependenciesGiveOneGroupPerNullVector) {
  // Columns 3 = 1 + 2 and 5 = 4 in a 5-by-5 matrix of rank 3.
  const Ints rows = {1, 2, 1, 2, 3, 3, 4, 4}, cols = {1, 2, 3, 3, 4, 5, 4, 5};
  const std::vector<double> vals = {1, 1, 1, 1, 2, 2, 1, 1};
  const i64 n = 5, ne = 8, zero = 0, by_columns = vuk::kFalse;
  i64 rank = 0, ngroups = 0;
  Ints members(n), ptr(n + 1), iwork(4 * n), list(n);
  std::vector<double> work(4 * n);
  ZKANALYZEQN_ROWS_COLS(&n, &n, &ne, &rank, nullptr, nullptr, nullptr, nullptr, nullptr,
                        vals.data(), rows.data(), cols.data(), &ngroups, members.data(),
                        ptr.data(), list.data(), &zero, work.data(), iwork.data(), nullptr,
                        nullptr, &by_columns);
  EXPECT_EQ(rank, 3);
  ASSERT_EQ(ngroups, 2);
  std::vector<Ints> groups;
  for (i64 g = 0; g < ngroups; ++g)
    groups.emplace_back(members.begin() + ptr[g] - 1, members.begin() + ptr[g + 1] - 1);
  EXPECT_EQ(groups, (std::vector<Ints>{{1, 2, 3}, {4, 5}}));
}

TEST(PlexPool, AreasAreAddressedFromThePoolAndFailedRequestsGiveZero) {
  i64 size = 3;
  i64 at = HEK_IMALLOC(&size);
  ASSERT_NE(at, 0);
  i64* area = vuk::hostutil::pool_area<i64>(at);
  area[2] = 42;
  EXPECT_EQ(vuk::hostutil::pool_area<i64>(at + 2)[0], 42);
  HEK_IFREE(&at);
  EXPECT_EQ(at, 0);
  i64 negative = -1, huge = INT64_MAX;
  EXPECT_EQ(HEK_DMALLOC(&negative), 0);
  EXPECT_EQ(HEK_DMALLOC(&huge), 0);
}

}  // namespace
