// Slack diagnostics of an infeasible QP: which working-set rows carry shadow values of the
// order of the slack's reward, the "H" marks of the active bounds among them, the bound named
// for relaxation, and the report at the three levels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "options/vuk_options.h"
#include "qp/qp_message_capture.h"
#include "qp/vuk_qp.h"

namespace vuk::testing {
namespace {

using Vec = std::vector<double>;

// Two equations, seven variables and psi (variable 8). Lower bounds on variables 1..7 and psi
// (QP bound numbers 1..8), upper bounds on variables 1, 2 and psi's slack bound (numbers
// 9..11); constraint index k = 2 + bound number.
struct SlackQp {
  i64 nqp = 8, m = 2, nfix = 1, nce = 0, nlb = 8, nub = 3;
  std::vector<i64> ibl = {1, 2, 3, 4, 5, 6, 7, 8}, ibu = {1, 2, 8};
  // Equations, the fixed variable's lower bound, then five active bounds: the lower bounds of
  // variables 2, 3, 4 and the upper bounds of variables 1, 2.
  std::vector<i64> list = {1, 2, 3, 4, 5, 6, 11, 12};
  i64 count = 8;
  Vec multipliers = {-3e14, 2e14, 5e14, 3e14, -7e14, 1e14, 5e14, -2e14};
  std::vector<i64> signs = {1, 2, 3, 4, 5, 6, 7, 8};
  Vec x = Vec(8, 0.0);
  std::string var_desc = fpad("Feed flow", 30) + fpad("Steam rate", 30) + fpad("Reflux", 30) +
                         fpad("Duty", 30) + fpad("Pressure", 30) + fpad("Level", 30) +
                         fpad("Temperature", 30) + fpad("QP slack variable", 30);
  std::string eq_desc = fpad("Mass balance", 65) + fpad("Energy balance", 65);
  std::vector<i64> var_map = {1, 2, 3, 4, 5, 6, 7, 8}, eq_map = {1, 2};
  std::string letters = std::string(8, ' ');
  std::string markers = std::string(11, ' ');
  double g = 1e15;

  i64 diagnose() {
    std::string dtext(40, ' ');
    i64 candidate = -1;
    VUK_PSIDIAG(&nqp, &m, &nfix, &nce, &nlb, &nub, ibl.data(), ibu.data(), &count, x.data(),
                list.data(), signs.data(), multipliers.data(), nullptr, nullptr, var_desc.data(),
                eq_desc.data(), dtext.data(), var_map.data(), eq_map.data(), letters.data(),
                letters.data(), &g, markers.data(), &candidate, 30, 65, 40, 1, 1, 1);
    return candidate;
  }
};

// A row of a group: index (I6), five blanks, the description in 40 columns, the value.
std::string row(const char* index, const std::string& text, const char* value) {
  return std::string(index) + "     " + fpad(text, 40) + " " + value;
}

const std::vector<std::string> kHeader = {
    "",
    "",
    "=========================== QP Slack diagnostics  ============================",
    "",
    "  The following model equations, connection equations, fixed variables,",
    "  and active bounds have large shadow values"};

std::vector<std::string> table_header(const std::string& heading) {
  return {"", fpad(heading, 51) + " Shadow Value",
          "------     ---------------------------------------- ------------"};
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class SlackDiagnostics : public QpMessageTest {};

TEST_F(SlackDiagnostics, TheHeaderLinesAreExact) {
  SlackQp qp;
  qp.diagnose();
  const std::vector<std::string> out = out_lines();
  ASSERT_GE(out.size(), kHeader.size());
  EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 6), recs(kHeader));
  EXPECT_EQ(out[2].substr(0, 78), kHeader[2]) << "27 '=', the title, one blank and 28 '='";
}

TEST_F(SlackDiagnostics, LevelOneListsTheThreeLargestOfEachGroupAndMarksEveryLargeBound) {
  SlackQp qp;
  EXPECT_EQ(qp.diagnose(), 3) << "the lower bound of variable 3 has the largest shadow value";
  EXPECT_EQ(qp.markers, " HHH    HH ");
  const std::vector<std::string> expected =
      join({kHeader,
            {" Model Equations"},
            table_header(" Index     Model Equation Description"),
            {row("     1", "Mass balance", " 3.00000D+14"),
             row("     2", "Energy balance", " 2.00000D+14"), "", " Fixed Variables"},
            table_header(" Index     Fixed Variable Description"),
            {row("     1", std::string(10, ' ') + "Feed flow", " 5.00000D+14"), "", "",
             " Active Bounds"},
            table_header(" Index     Active Bound Description"),
            {row("     3", "Lower bnd Reflux", " 7.00000D+14"),
             row("     1", "Upper Bnd Feed flow", " 5.00000D+14"),
             row("     2", "Lower bnd Steam rate", " 3.00000D+14"), ""}});
  EXPECT_EQ(out_lines(), recs(expected));
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(SlackDiagnostics, LevelTwoListsEveryLargeEntryInListOrderWithItsSign) {
  VUKSCREEN.infeasibility_level = 2;
  SlackQp qp;
  EXPECT_EQ(qp.diagnose(), 3);
  EXPECT_EQ(qp.markers, " HHH    HH ");
  const std::vector<std::string> out = out_lines();
  EXPECT_TRUE(has_block(out, {row("     1", "Mass balance", "-3.00000D+14"),
                              row("     2", "Energy balance", " 2.00000D+14"), ""}));
  EXPECT_TRUE(has_block(out, join({{"", " Active Bounds"},
                                   table_header(" Index     Active Bound Description"),
                                   {row("     2", "Lower bnd Steam rate", " 3.00000D+14"),
                                    row("     3", "Lower bnd Reflux", "-7.00000D+14"),
                                    row("     4", "Lower bnd Duty", " 1.00000D+14"),
                                    row("     1", "Upper Bnd Feed flow", " 5.00000D+14"),
                                    row("     2", "Upper Bnd Steam rate", "-2.00000D+14"), ""}})));
}

TEST_F(SlackDiagnostics, LevelZeroMarksAndChoosesAsLevelOneWithoutWritingAnything) {
  VUKSCREEN.infeasibility_level = 0;
  SlackQp qp;
  EXPECT_EQ(qp.diagnose(), 3);
  EXPECT_EQ(qp.markers, " HHH    HH ");
  EXPECT_TRUE(out_lines().empty());
  EXPECT_TRUE(std_lines().empty());
}

// One active bound after the fixed variable, with the slack gradient 1e15: the threshold is
// 1e14, reached at level 1 (the keeper takes an equal value) but not passed at level 2 (whose
// choice is strict).
struct ThresholdCase {
  const char* name;
  i64 level;
  double multiplier;
  char marker;
  i64 candidate;
};

class SlackThreshold : public QpMessageTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(SlackThreshold, AShadowValueOfATenthOfTheSlackGradientIsLarge) {
  const ThresholdCase& c = GetParam();
  VUKSCREEN.infeasibility_level = c.level;
  SlackQp qp;
  qp.count = 4;
  qp.multipliers = {0.0, 0.0, 0.0, c.multiplier, 0.0, 0.0, 0.0, 0.0};
  EXPECT_EQ(qp.diagnose(), c.candidate);
  EXPECT_EQ(qp.markers[1], c.marker);
  EXPECT_EQ(qp.markers.substr(2), std::string(9, ' '));
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, SlackThreshold,
    ::testing::Values(ThresholdCase{"TenthIsLargeAtLevelOne", 1, 1e14, 'H', 2},
                      ThresholdCase{"NegativeTenthIsLarge", 1, -1e14, 'H', 2},
                      ThresholdCase{"JustBelowIsNot", 1, 9.9e13, ' ', 0},
                      ThresholdCase{"TenthIsMarkedButNotChosenAtLevelTwo", 2, 1e14, 'H', 0},
                      ThresholdCase{"AboveIsChosenAtLevelTwo", 2, 2e14, 'H', 2},
                      ThresholdCase{"JustBelowIsNotAtLevelTwo", 2, 9.9e13, ' ', 0},
                      ThresholdCase{"NotANumberIsNeverLarge", 1, kNaN, ' ', 0},
                      ThresholdCase{"NotANumberIsNeverLargeAtLevelTwo", 2, kNaN, ' ', 0},
                      ThresholdCase{"InfinityIsLarge", 1, kInf, 'H', 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlackDiagnostics, NoBoundBeyondTheFixedOnesGivesNoCandidateAndNoBoundSection) {
  SlackQp qp;
  qp.count = 3;
  EXPECT_EQ(qp.diagnose(), 0);
  EXPECT_EQ(qp.markers, std::string(11, ' '));
  const std::vector<std::string> out = out_lines();
  ASSERT_GE(out.size(), 2U);
  EXPECT_EQ(out[out.size() - 2],
            rec(row("     1", std::string(10, ' ') + "Feed flow", " 5.00000D+14")));
  EXPECT_EQ(out.back(), rec("")) << "the fixed group's empty line is the last record";
  for (const std::string& l : out) EXPECT_EQ(l.find("Active Bounds"), std::string::npos);
}

TEST_F(SlackDiagnostics, AnEmptyWorkingListOrMultipliersThatAreNotNumbersChooseNothing) {
  {
    SlackQp qp;
    qp.count = 0;
    EXPECT_EQ(qp.diagnose(), 0);
    EXPECT_EQ(qp.markers, std::string(11, ' '));
  }
  {
    SlackQp qp;
    qp.multipliers = Vec(8, kNaN);
    EXPECT_EQ(qp.diagnose(), 0);
    EXPECT_EQ(qp.markers, std::string(11, ' '));
  }
}

TEST_F(SlackDiagnostics, AConnectionEquationNamesItsTwoVariables) {
  SlackQp qp;
  qp.nce = 1;
  qp.eq_desc = fpad("Mass balance", 65) + fpad("Link X(3) to X(12)", 65);
  qp.diagnose();
  EXPECT_TRUE(
      has_block(out_lines(), join({{" Connection Equations"},
                                   table_header(" Index     Connection Equation Description"),
                                   {row("     2", "Link X(3) to X(12)", " 2.00000D+14"),
                                    "     3     Reflux", "    12     ", ""}})))
      << "variable 12 lies outside the QP and has no descriptor";
}

}  // namespace
}  // namespace vuk::testing
