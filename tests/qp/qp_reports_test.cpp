// The QP reports: the banners and tables of one QP solve by mode, the statistics block, and the
// print of a QP subproblem with its Jacobian rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/fstring.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "qp/qp_message_capture.h"
#include "qp/vuk_qp.h"

namespace vuk::testing {
namespace {

using Vec = std::vector<double>;

// Three variables and psi (variable 4), one equation, no fixed variable. Lower bounds on x1 and
// psi, upper bounds on x3 and psi (the slack bound): constraint indices 2, 3, 4, 5. The
// working list holds the equation, the lower bound of x1 (both in the working set), the unit
// row of x2 and the slack bound. Model indices differ from the solver's.
struct ReportQp {
  i64 n = 4, m = 1, mfix = 1, nlb = 2, nub = 2, nact = 2, iteration = 7, info = 1;
  std::vector<i64> ibl = {1, 4}, ibu = {3, 4};
  std::vector<i64> list = {1, 2, -2, 5}, signs = {1, -3, 2, 4};
  Vec x = {0.5, 1.5, -2.0, 0.25}, rg = {1.0, -2.0, 3.0, 4.0}, d = {0.1, 0.2, 0.3, 0.4},
      g = {10.0, 20.0, 30.0, 40.0}, rs = {0.0, 0.0, 7.0, 8.0};
  std::vector<i64> var_map = {3, 1, 2, 4}, eq_map = {1};
  std::string var_desc = fpad("Steam rate", 30) + fpad("Reflux", 30) + fpad("Feed flow", 30) +
                         fpad("QP slack variable", 30);
  std::string eq_desc = fpad("Mass balance", 65);
  std::string prb = "BPO ", spc = "B O ";  // by model index: "  Dec", "Param", "Optim"

  void out(i64 mode) {
    std::string dtext(40, ' ');
    QPOUT(&n, &m, &mfix, &nlb, &nub, ibl.data(), ibu.data(), &nact, x.data(), list.data(),
          signs.data(), rg.data(), d.data(), g.data(), rs.data(), var_desc.data(), eq_desc.data(),
          dtext.data(), &iteration, &info, &mode, var_map.data(), eq_map.data(), prb.data(),
          spc.data(), 30, 65, 40, 1, 1);
  }
};

std::string text40(const std::string& s) {
  return fpad(s, 40);
}

class QpTables : public QpMessageTest {};

TEST_F(QpTables, TheBannersCarryTheIterationNumber) {
  ReportQp qp;
  qp.out(1);
  qp.out(6);
  EXPECT_EQ(
      out_lines(),
      recs({"", "", std::string(27, '=') + " Begin QP Subproblem   7 " + std::string(28, '='), "",
            "", "", "",
            std::string(26, '=') + " Finished QP Subproblem   7 " + std::string(26, '='), "", ""}));
}

TEST_F(QpTables, TheActiveSetTableShowsMultipliersAndGradientsThroughTheSignRecord) {
  ReportQp qp;
  qp.out(2);
  EXPECT_EQ(
      out_lines(),
      recs({"", fpad(" Index Act Description of the active set", 51) + "  Rdcd Grad     Gradient",
            "------ --- ---------------------------------------- ------------ ------------",
            "     1  *  " + text40("Lower bnd Feed flow") + " -2.00000D+00  3.00000D+01",
            "     2     " + text40("Iz column Steam rate") + "  3.00000D+00  2.00000D+01",
            "     4     " + text40("Upper Bnd QP slack variable") + "  4.00000D+00  4.00000D+01",
            ""}));
}

TEST_F(QpTables, AFullWorkingSetMarksEveryRowActiveAndLeavesNoReducedSpace) {
  ReportQp qp;
  qp.nact = 4;
  qp.out(2);
  qp.out(3);
  const std::vector<std::string> out = out_lines();
  ASSERT_EQ(out.size(), 11U);
  for (int i = 3; i <= 5; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)].substr(6, 5), "  *  ");
  EXPECT_EQ(
      std::vector<std::string>(out.begin() + 7, out.end()),
      recs({"", fpad(" Index     Description of the reduced space", 51) + "  Rdcd Step    Step",
            "------     ---------------------------------------- ------------ ------------", ""}));
}

TEST_F(QpTables, TheReducedSpaceTableShowsReducedStepsAndDirections) {
  ReportQp qp;
  qp.out(3);
  EXPECT_EQ(
      out_lines(),
      recs({"", fpad(" Index     Description of the reduced space", 51) + "  Rdcd Step    Step",
            "------     ---------------------------------------- ------------ ------------",
            "     2     " + fpad("Steam rate", 30) + std::string(11, ' ') +
                " 7.00000D+00  2.00000D-01",
            "     4     " + fpad("QP slack variable", 30) + std::string(11, ' ') +
                " 8.00000D+00  4.00000D-01",
            ""}));
}

TEST_F(QpTables, TheFinalActiveSetRightAlignsTheVariableText) {
  ReportQp qp;
  qp.out(5);
  EXPECT_EQ(
      out_lines(),
      recs({"", fpad(" Index Act Description of final active set", 51) + "  QP step size",
            "------ --- ---------------------------------------- --------------",
            "     1  *  " + std::string(10, ' ') + fpad("Feed flow", 30) + " -2.00000D+00",
            "     2     " + std::string(10, ' ') + fpad("Steam rate", 30) + "  1.50000D+00",
            "     4     " + std::string(10, ' ') + fpad("QP slack variable", 30) + "  2.50000D-01",
            ""}));
}

// Mode 8 writes its records straight on the OUT unit, as they are; mode 9 goes through the
// router like every other table.
TEST_F(QpTables, TheSpecificationReportsLeaveOutTheSlackRow) {
  ReportQp qp;
  qp.out(8);
  qp.out(9);
  const std::string banner_rule(26, '=');
  const std::vector<std::string> direct = {
      "",
      "",
      banner_rule + " Initial Null Space Report " + banner_rule,
      "",
      "",
      fpad(" Index Act Description of the active set", 52) + "Spec ",
      "------ --- ---------------------------------------- -----",
      "     3  *  " + text40("Lower bnd Feed flow") + " OPTIM",
      "     1     " + text40("Iz column Steam rate") + "   DEC",
      ""};
  const std::vector<std::string> routed =
      recs({"", "", banner_rule + " Reduced Space Report " + banner_rule, "", "",
            fpad(" Index Act Description of the reduced space", 52) + "Spec ",
            "------ --- ---------------------------------------- -----",
            "     1     " + text40("Iz column Steam rate") + "   DEC", ""});
  std::vector<std::string> expected = direct;
  expected.insert(expected.end(), routed.begin(), routed.end());
  EXPECT_EQ(out_lines(), expected);
}

TEST_F(QpTables, ModeFourAndUnknownModesWriteNothing) {
  ReportQp qp;
  for (const i64 mode : {4, 0, 10, -1}) qp.out(mode);
  EXPECT_TRUE(out_lines().empty());
}

TEST_F(QpTables, ASignRecordOutsideTheVariablesShowsZero) {
  ReportQp qp;
  qp.signs = {1, 99, 0, -4};
  qp.out(2);
  const std::vector<std::string> out = out_lines();
  ASSERT_EQ(out.size(), 7U);
  EXPECT_EQ(out[3].substr(65, 12), " 0.00000D+00");
  EXPECT_EQ(out[4].substr(65, 12), " 0.00000D+00");
  EXPECT_EQ(out[5].substr(65, 12), " 4.00000D+01");
}

class QpStatistics : public QpMessageTest {
 protected:
  void SetUp() override {
    QpMessageTest::SetUp();
    VUKQP1 = Vukqp1{.objective = 0.0,
                    .converge_condition = 3,
                    .total_adds = 9,
                    .rigorous_adds = 4,
                    .permute_adds = 5,
                    .drops = 2,
                    .monitor = 6,
                    .iterations = 12};
    LSOLVD.ncp = 1;
  }
  void TearDown() override {
    VUKQP1 = Vukqp1{};
    LSOLVD.ncp = 0;
    QpMessageTest::TearDown();
  }
};

const std::vector<std::string> kStatistics = {"",
                                              "",
                                              " QP Subproblem Statistics",
                                              std::string(40, '='),
                                              " QP Solution INFO...............      1",
                                              " Converge condition.............      3",
                                              " QP iterations..................     12",
                                              " Number of ACTIVE bounds........      5",
                                              " RIGOROUS constraint adds.......      4",
                                              " PERMUTE constraint adds........      5",
                                              " Total constraint ADDS..........      9",
                                              " Total constraint DROPS.........      2",
                                              " Number of compressions.........      1",
                                              " [VUK] monitor parameter........      6"};

TEST_F(QpStatistics, LevelOneWritesTheBlockOnOutOnly) {
  const i64 mfix = 3, nact = 8, info = 1, level = 1;
  QPSTAT(&mfix, &nact, &info, &level);
  EXPECT_EQ(out_lines(), recs(kStatistics));
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(QpStatistics, LevelTwoWritesItOnTheConsoleToo) {
  const i64 mfix = 3, nact = 8, info = 1, level = 2;
  QPSTAT(&mfix, &nact, &info, &level);
  EXPECT_EQ(out_lines(), recs(kStatistics));
  EXPECT_TRUE(
      has_block(std_lines(), std::vector<std::string>(kStatistics.begin() + 2, kStatistics.end())));
}

// Seven QP variables, one equation row with the slack entry last.
struct PrintQp {
  i64 nqp = 7, m = 1, nfix = 0, nlb = 2, nub = 2, count = 1, status = 0;
  Vec values = {2.0, -0.5, 1.0};
  std::vector<i64> columns = {1, 3, 7}, pointers = {1, 4};
  Vec xmin = {-1.5, 0.0}, xmax = {1e20, 0.9};
  std::vector<i64> ibl = {1, 7}, ibu = {2, 7};
  Vec g = {1, 2, 3, 4, 5, 6, -1e15}, x = {0.5, -1, 0, 2, 3, 4, 0.25};
  std::vector<i64> list = {1, 2, 3, 4, 5, 6, 7};
  Vec multipliers = {0.5, 0, 0, 0, 0, 0, 0};

  void print() {
    VUK_QPPROB(&nqp, &m, &nfix, values.data(), columns.data(), pointers.data(), xmin.data(),
               xmax.data(), ibl.data(), ibu.data(), &nlb, &nub, g.data(), x.data(), &count,
               list.data(), &status, &nqp, multipliers.data());
  }
};

class QpPrint : public QpMessageTest {
 protected:
  void SetUp() override {
    QpMessageTest::SetUp();
    VUKQP1 = Vukqp1{};
    LSOLVD.ncp = 0;
  }
  void TearDown() override {
    VUKQP1 = Vukqp1{};
    QpMessageTest::TearDown();
  }
};

TEST_F(QpPrint, TheWholeListingOfAFailedSubproblem) {
  PrintQp qp;
  qp.print();
  const std::string m5(5, ' '), b21(21, ' ');
  std::vector<std::string> expected = {
      "",
      "",
      "               Quadratic Programming Subproblem",
      "               --------------------------------",
      "",
      "     Number of variables    :       7",
      "     Number of constraints  :       1",
      "",
      "",
      "",
      "",
      "     Constraint coefficient matrix, CN transpose :",
      "",
      "",
      " Jacobian matrix :",
      "",
      "",
      " Constraint     1",
      "    1   0.2000000D+01",
      "    3  -0.5000000D+00",
      "    7   0.1000000D+01",
      "",
      "     Gradient vector at X=0, GRAD :",
      "",
      m5 + " 1.00000D+00  2.00000D+00  3.00000D+00  4.00000D+00  5.00000D+00 ",
      m5 + " 6.00000D+00 -1.00000D+15 ",
      "",
      "     No. lower bounds :      2",
      "     No. upper bounds :      2",
      "",
      "     Lower bounds :     I       XMIN(I)",
      "                      =====   ===========",
      "",
      b21 + "    1     -1.500    ",
      b21 + "    7      0.000    ",
      "",
      "     Upper bounds :     I       XMAX(I)",
      "                      =====   ===========",
      "",
      b21 + "    2     1.0000E+20",
      b21 + "    7     0.9000    ",
      "",
      "     Error return, INFO <= 0.",
      "     Solution vector X : ",
      "",
      m5 + " 5.0000000D-01 -1.0000000D+00  0.0000000D+00  2.0000000D+00  3.0000000D+00 ",
      m5 + " 4.0000000D+00  2.5000000D-01 ",
      "",
      "",
      "     Lagrange multipliers : ",
      "",
      m5 + " 5.0000000D-01 ",
      "",
      "",
      "     Iact  : "};
  const std::vector<std::string> statistics = {"",
                                               "",
                                               " QP Subproblem Statistics",
                                               std::string(40, '='),
                                               " QP Solution INFO...............      0",
                                               " Converge condition.............      0",
                                               " QP iterations..................      0",
                                               " Number of ACTIVE bounds........      0",
                                               " RIGOROUS constraint adds.......      0",
                                               " PERMUTE constraint adds........      0",
                                               " Total constraint ADDS..........      0",
                                               " Total constraint DROPS.........      0",
                                               " Number of compressions.........      0",
                                               " [VUK] monitor parameter........      0"};
  expected.insert(expected.end(), statistics.begin(), statistics.end());
  const std::vector<std::string> out = out_lines();
  ASSERT_EQ(out.size(), expected.size());
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], rec(expected[i])) << "line " << i;
}

TEST_F(QpPrint, ASolvedSubproblemListsTheAddedBoundsInRowsOfTen) {
  PrintQp qp;
  qp.status = 1;
  qp.nqp = 13;
  qp.g.resize(13, 0.0);
  qp.x.resize(13, 0.0);
  qp.multipliers.resize(13, 0.0);
  qp.list = {1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
  qp.count = 13;
  qp.print();
  const std::string b13(13, ' ');
  EXPECT_TRUE(
      has_block(out_lines(), {"", "     Successful Solution !", "", "     Solution vector X : "}));
  EXPECT_TRUE(has_block(
      out_lines(),
      {"     Iact  : ", b13 + "   11    12    13    14    15    16    17    18    19    20 ",
       b13 + "   21    22 ", ""}));
}

}  // namespace
}  // namespace vuk::testing
