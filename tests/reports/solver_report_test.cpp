// The solver report called directly: which blocks the print frequency, the filter switch and
// the report-file switch select, the report stage and its INFO 7, the multipliers of a
// maximisation, the inactive-models list, and values and texts that fill or break the fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/hostutil/unit_of_measure.h"
#include "reports/report_call_fixture.h"

namespace vuk::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const std::string kVariableHeading =
    " Index     Variable Description          Bound     "
    "   Value        Bound     Act";
const std::string kResidualHeading =
    " Index   Residual Description                     "
    "   Residual          Price    ";
const std::string kFilterHeading = "               Filter Method Parameters:";
const std::string kSummaryLine = " Iteration status                        =>       Normal";

struct FrequencyCase {
  const char* name;
  i64 frequency;
  i64 filter;
  bool variables, filter_block, summary;
};

class PrintFrequency : public ReportTest, public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(PrintFrequency, SelectsTheBlocks) {
  const FrequencyCase& c = GetParam();
  VUKPM3.print_frequency = c.frequency;
  VUKFLTR.enabled = c.filter;
  ReportCall call;
  call.print_frequency = c.frequency;
  call.iteration = 0;
  call.call();
  const auto out = lines(kOut);
  EXPECT_EQ(has_line_starting(out, kVariableHeading), c.variables);
  EXPECT_EQ(has_line_starting(out, kResidualHeading), c.variables);
  EXPECT_EQ(has_line_starting(out, kFilterHeading), c.filter_block);
  EXPECT_EQ(has_line_starting(out, kSummaryLine), c.summary);
  EXPECT_EQ(call.next_report, std::abs(c.frequency));
  if (c.frequency == 0) {
    EXPECT_TRUE(lines(kStd).empty());
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(lines(kAct).empty());
    EXPECT_EQ(VUKINF.stage, 0) << "no model report stage while silent";
  } else {
    EXPECT_EQ(VUKINF.stage, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintFrequency,
    ::testing::Values(FrequencyCase{"Silent", 0, 1, false, false, false},
                      FrequencyCase{"DefaultFewerTables", -1, 1, false, false, true},
                      FrequencyCase{"PositiveWithoutFilter", 2, 0, true, false, true},
                      FrequencyCase{"PositiveWithFilter", 2, 1, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, ANegativeStageEndsTheRunWithInfo7EvenWhenSilent) {
  for (i64 frequency : {0, 1}) {
    VUKPM3.print_frequency = frequency;
    VUKINF.stage = -1;
    ReportCall call;
    call.print_frequency = frequency;
    call.iteration = 4;
    call.info = 0;
    if (frequency != 0) {
      // A stage written by the report is not negative; only a model sets it so.
      call.call();
      EXPECT_EQ(call.info, 0);
      EXPECT_EQ(VUKINF.stage, 4);
      continue;
    }
    call.call();
    EXPECT_EQ(call.info, 7);
    EXPECT_TRUE(lines(kOut).empty());
  }
}

TEST_F(ReportTest, StagesAndTheEndOfRunBlocks) {
  ReportCall call;
  call.iteration = 0;
  call.call();
  EXPECT_EQ(VUKINF.stage, 3);
  call.iteration = 1;
  call.merit = 3.0;
  call.call();
  EXPECT_EQ(VUKINF.stage, 4);
  EXPECT_EQ(call.base_merit, 3.0);
  EXPECT_EQ(call.previous_merit, 3.0);
  EXPECT_EQ(call.next_report, 2);
  EXPECT_TRUE(has_block(lines(kAct), {"Merit Function        3.0000         3.0000          "
                                      "0.0000         0.0000"}));
  call.iteration = 2;
  call.info = 3;
  call.call();
  EXPECT_EQ(VUKINF.stage, 5);
  EXPECT_TRUE(has_block(lines(kStd), {"", " Error return, [VUK] System Status Information =   3"}));
  EXPECT_TRUE(has_line_starting(lines(kOut), " Sparsity and Sizing Statistics"));
  EXPECT_TRUE(has_line_starting(lines(kAct), "                  F I N A L   B O U N D E D"));
  EXPECT_TRUE(has_line_starting(lines(kOut),
                                " Iteration status                        =>        "
                                "Error"));
}

TEST_F(ReportTest, ARunEndingAtIterationZeroReportsAsFinal) {
  ReportCall call;
  call.iteration = 0;
  call.info = 1;
  call.last_best = 0;
  call.call();
  EXPECT_EQ(VUKINF.stage, 5);
  EXPECT_TRUE(has_block(lines(kStd), {"", " Successful solution."}));
  EXPECT_TRUE(has_line_starting(lines(kOut),
                                " Iteration status                        =>       "
                                "Solved"));
  const auto act = lines(kAct);
  EXPECT_TRUE(has_line_starting(act, "                I N I T I A L   B O U N D E D"));
  EXPECT_TRUE(has_line_starting(act, "                  F I N A L   B O U N D E D"));
}

TEST_F(ReportTest, RunHeaderAndItsCopyOnTheReportFile) {
  OPTRPT.open_report = 1;
  VUKFLTR.enabled = 1;
  VUKFLTR.gammat = 1e-5;
  ReportCall call;
  call.print_frequency = -3;
  call.call();
  const std::vector<std::string> header_part = {
      "               Model or plant name                            BOWL",
      "               Solution case                              OPTIMIZE",
      "               Number of variables                               3",
      "               Number of equality constraints                    2",
      "               Number of fixed variables                         0",
      "               Actual degrees of freedom                         1",
      "               Number of lower bounded variables                 1",
      "               Number of upper bounded variables                 1",
      "               Total number of constraints                       4",
      "               Maximum number of iterations                     50",
      "               Printing frequency                               -3",
      "               Objective function tolerance                1.0D-06",
      "               Residual convergence tolerance              1.0D-06",
      "               Derivative perturbation size                1.0D-06",
      "               Solution mode                                NORMAL"};
  for (fortran::Unit u : {kOut, kAct, kRpt}) EXPECT_TRUE(has_block(lines(u), header_part)) << u;
  // The filter block needs a positive frequency.
  EXPECT_FALSE(has_line_starting(lines(kOut), kFilterHeading));
  EXPECT_TRUE(has_block(lines(kRpt), {"          All models are active.", ""}));
}

TEST_F(ReportTest, ResultLinesOnTheReportFile) {
  OPTRPT.open_report = 1;
  ReportCall call;
  call.info = 1;
  call.iteration = 3;
  call.last_best = 3;
  call.call();
  EXPECT_TRUE(has_block(lines(kRpt), {"", " Successful solution.", "", "",
                                      " Objective function convergence function =>  1.25000D+00",
                                      " Residual  function convergence function =>  5.00000D-02"}));
  EXPECT_TRUE(has_line_starting(lines(kRpt), " Optimization Timing Statistics"));
}

TEST_F(ReportTest, MaximisingShowsTheUserSignAndLeavesTheMultipliersAlone) {
  VUK_VUKOB1.sense = 0;
  ReportCall call;
  call.f = -3.5;
  const std::vector<double> given = call.lambda;
  call.call();
  EXPECT_EQ(call.lambda, given);
  const auto out = lines(kOut);
  EXPECT_TRUE(has_block(out, {"Objective Function                       =>    3.500"}));
  EXPECT_TRUE(has_block(
      out, {"     2 PARABOLA                                    -1.50000D+00    -1.25000D-01"}));
}

TEST_F(ReportTest, InactiveModelsArePackedOrListedOneALine) {
  VUKEXE.embedded = kTrue;  // under a host the report calls no model routine
  VUK_VUKCXN.nu = 9;
  std::string flags;
  for (int k = 1; k <= 9; ++k) {
    fassign(VUK_VUKCXN.unit_name[k - 1], VUK_MODEL_NAME_LEN, "MODEL00" + std::to_string(k));
    VUK_VUKCXN.order[k] = k;
    OPTJAC.ratio[k - 1] = 1.0;
    flags += k == 2 ? ' ' : '*';
  }
  ReportCall call;
  call.model_flags = flags;
  call.call();
  EXPECT_TRUE(has_block(lines(kOut),
                        {"", "", "                               Inactive Models",
                         "                               ===============", "",
                         "    MODEL001  MODEL003  MODEL004  MODEL005  MODEL006  MODEL007  MODEL008",
                         "    MODEL009"}));

  // A name of 13 characters or more puts every inactive model on a line of its own.
  const std::string long_name(32, 'L');
  fassign(VUK_VUKCXN.unit_name[1], VUK_MODEL_NAME_LEN, long_name);
  call.model_flags = "**       ";
  call.call();
  EXPECT_TRUE(has_block(lines(kOut), {"", "MODEL001", long_name}));
}

TEST_F(ReportTest, ValuesThatAreNotNumbersAndFullWidthTextsKeepTheirColumns) {
  VUKPM3.print_frequency = 1;
  ReportCall call;
  const std::string desc30(30, 'D');
  const std::string eq65 = std::string(40, 'E') + std::string(25, 'X');
  call.descriptions = desc30 + desc30 + desc30;
  call.equation_texts = eq65 + eq65;
  call.x = {kNaN, kInf, -kInf};
  call.r = {kNaN, kInf, kNaN, -kInf};
  call.lambda = {kInf, kNaN, kNaN, kNaN, kNaN, kNaN};
  call.f = kNaN;
  call.merit = kNaN;
  call.objective_conv = kInf;
  call.call();
  call.iteration = 1;
  call.info = 2;
  call.call();
  const auto out = lines(kOut);
  for (const std::string& line : out) EXPECT_LE(line.size(), 80u);
  EXPECT_TRUE(has_block(out, {"     1 " + desc30 + "       ---              NaN      ---"}));
  EXPECT_TRUE(
      has_block(out, {"     1 " + std::string(40, 'E') + "             NaN        Infinity",
                      "     2 " + std::string(40, 'E') + "        Infinity             NaN"}));
  EXPECT_TRUE(has_block(out, {"Objective Function                       =>          NaN"}));
}

// Under a host the tables show each position in its display unit: scaled alone where it has
// no unit code, converted by the unit-of-measure service where it has one (a value with the
// offset, a change with the factor alone).
TEST_F(ReportTest, TablesUnderAHostShowScaledAndConvertedValues) {
  constexpr i64 kQuantity = 7, kUnit = 3, kCode = (2048 + kQuantity) * 256 + kUnit;
  hostutil::set_unit_of_measure(kQuantity, kUnit, {4.0, 1.0, "U", "Q", "B"});
  VUKEXE.embedded = kTrue;
  VUKPM3.print_frequency = 1;
  OPTPM6.solution_case = 0;
  ReportCall call;
  call.spec_letters = "BPB";
  call.x = {0.5, 3.0, 2.0};
  call.base_values = {0.25, 1.0, 2.0};
  call.previous_x = {0.5, 2.0, 1.0};
  call.display_scale = {2.0, 3.0, 0.5, 1.0};
  call.display_code = {0, kCode, 0, 0};
  call.call();
  call.iteration = 1;
  call.call();
  hostutil::reset_units_of_measure();
  // Position 2 converts: value (9 - 1) / 4, changes 6 / 4 and 3 / 4; 1 and 3 are scaled.
  EXPECT_TRUE(has_block(
      lines(kOut), {"     1 First                             0.0000       1.0000       20.000",
                    "     2 Second                               ---       2.0000          ---",
                    "     3 Third                                ---       1.0000          ---"}));
  EXPECT_TRUE(has_block(
      lines(kAct), {"     1 First                            1.0000      0.50000       0.0000",
                    "     2 Second                           2.0000       1.5000      0.75000",
                    "     3 Third                            1.0000       0.0000      0.50000"}));
}

// Each form of a bounded-variable row: a lower bound alone, an upper bound alone, both, a bound
// derived from the step bound in braces, and the tags.
TEST_F(ReportTest, BoundedVariableRowsInEachForm) {
  ReportCall call;
  call.bound_type = "LUS";
  call.xl = {0.0, -1e20, -1.0};
  call.xu = {1e20, 5.0, 0.5};
  call.step_bounds = {0.0, 0.0, 0.25};
  call.x = {0.0, 6.0, 0.5};
  call.base_values = call.x;
  call.iteration = 1;
  call.info = 1;
  call.last_best = 1;
  call.call();
  EXPECT_TRUE(has_block(lines(kAct), {"====== ============================= =========== "
                                      "============ =========== ======",
                                      "     1 First                            0.000       0.0000"
                                      "         ---        LO",
                                      "     2 Second                             ---       6.0000"
                                      "       5.000      > UP",
                                      "     3 Third                         { 0.2500    } 0.50000"
                                      "      0.5000        UP"}));
}

TEST_F(ReportTest, NoBoundsNoObjectiveAndNoEquationsViolated) {
  ReportCall call;
  call.nbl = call.nbu = 0;
  call.ncon = call.m;
  call.bound_type = "NNN";
  call.xl = {-1e20, -1e20, -1e20};
  call.xu = {1e20, 1e20, 1e20};
  call.r = {0.0, 0.0};
  call.f = 0.0;
  call.info = 1;
  call.call();
  const auto act = lines(kAct);
  EXPECT_TRUE(has_block(act, {"====== ============================= =========== "
                              "============ =========== ======",
                              "      There are no bounded variables.", ""}));
  const auto out = lines(kOut);
  // The most-violated tables print their headings only.
  EXPECT_TRUE(has_block(out, {"====== =======================================   "
                              " ============    =============",
                              "", ""}));
  EXPECT_TRUE(has_block(out, {"Objective Function                       =>    0.000"}));
}

}  // namespace
}  // namespace vuk::testing
