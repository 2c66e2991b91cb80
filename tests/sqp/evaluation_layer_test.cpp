// Residuals and Jacobians of a small plant through the direct evaluation layer: unit by unit
// through its model routine, differenced by column groups, approximated by the secant update
// or kept, with the connection rows, the aborts, the refusals under a host and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "options/vuk_options.h"
#include "sqp/evaluation_fixture.h"
#include "support/param_text.h"

namespace {

using vuk::i64;
using vuk::testing::EvaluationTest;

constexpr double kUntouched = 123.0;

TEST_F(EvaluationTest, ResidualsComeUnitByUnitWithConnectionAndBoundRows) {
  std::vector<double> r(kM + 2, kUntouched);
  EXPECT_EQ(calcr(2, r), 2);

  std::vector<double> want(kM + 2, 0.0);
  for (i64 k = 1; k <= kUnits; ++k) residuals(k, x.data(), want.data());
  want[5] = x[1] - x[2];
  want[6] = x[6] - 1.0;
  want[7] = 2.0 - x[7];
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_DOUBLE_EQ(r[i], want[i]) << "row " << i;

  ASSERT_EQ(calls.size(), 3u);
  for (i64 k = 1; k <= kUnits; ++k) {
    EXPECT_EQ(calls[k - 1].ku, k);
    EXPECT_EQ(calls[k - 1].mode, 2);
    EXPECT_EQ(calls[k - 1].mr, kM - kNcxn) << "the connection rows are not the models'";
  }
}

TEST_F(EvaluationTest, EachUnitIsNamedByTheOrderListWithItsTypeAndClass) {
  // Order position 1 holds name-table entry 2 and position 2 entry 1.
  VUK_VUKCXN.order[1] = 2;
  VUK_VUKCXN.order[2] = 1;
  OPTJAC.mode[0] = 0;
  OPTJAC.mode[2] = -1;
  std::vector<double> r(kM + 2, kUntouched);
  EXPECT_EQ(calcr(1, r), 1);

  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].mode, 1);
  EXPECT_EQ(calls[0].mname, vuk::fpad("REACTOR", 32));
  EXPECT_EQ(calls[0].mtype, "CSTR    ");
  EXPECT_EQ(calls[0].mclass, "KIN   ");
  EXPECT_EQ(calls[0].current_name, vuk::fpad("REACTOR", 32));
  EXPECT_EQ(calls[0].current_type, "CSTR    ");
  EXPECT_EQ(calls[0].current_index, 2);
  EXPECT_EQ(calls[1].mname, vuk::fpad("FEED", 32));
  EXPECT_EQ(calls[1].mtype, "MIXER   ");
  EXPECT_EQ(calls[1].mclass, "STD   ");
  // A text without a comma is all type.
  EXPECT_EQ(calls[2].mtype, "TEE     ");
  EXPECT_EQ(calls[2].mclass, "      ");
  EXPECT_EQ(std::string(VUKMOD.file, 8), "dirSPLIT");

  // The initialisation call computes every unit's next Jacobian and fills no bound rows.
  for (i64 k = 1; k <= kUnits; ++k) EXPECT_EQ(OPTJAC.mode[k - 1], 1);
  EXPECT_EQ(r[6], kUntouched);
}

TEST_F(EvaluationTest, ModelAbortInAResidualCallStopsAtThatUnit) {
  abort_unit = 2;
  abort_mode = 2;
  std::vector<double> r(kM + 2, kUntouched);
  EXPECT_EQ(calcr(2, r), -3);

  EXPECT_EQ(calls.size(), 2u) << "no unit after the aborting one";
  EXPECT_EQ(r[5], kUntouched) << "no connection rows";
  EXPECT_EQ(r[6], kUntouched) << "no bound rows";
  const std::vector<std::string> box =
      error_box({"", "Error return due to a user or library invoked ",
                 "model abort from the subroutine modeling REACTOR", ""});
  EXPECT_TRUE(has_block(out_lines(), box));
  EXPECT_TRUE(has_block(std_lines(), box));
}

// Every column of a unit in exactly one group, and no two columns of a group in one row.
void expect_valid_grouping(const std::vector<i64>& jcol, const std::vector<i64>& iptr,
                           const std::vector<i64>& igrp, i64 rows) {
  for (i64 i = 1; i <= rows; ++i) {
    std::set<i64> groups;
    for (i64 k = iptr[i - 1]; k < iptr[i]; ++k)
      EXPECT_TRUE(groups.insert(igrp[jcol[k - 1] - 1]).second) << "row " << i;
  }
  for (i64 g : igrp) EXPECT_GE(g, 1);
}

struct SourceCase {
  i64 derivative_flag;
  std::vector<i64> modes_of_feed;
  std::vector<i64> modes_of_reactor;
};

class JacobianSourceTest : public EvaluationTest,
                           public ::testing::WithParamInterface<SourceCase> {};

TEST_P(JacobianSourceTest, DifferencedColumnsMatchTheAnalyticJacobian) {
  const SourceCase& c = GetParam();
  OPTPM8.jacobian_source = c.derivative_flag;
  expect_valid_grouping(jcol, iptr, igrp, kM - kNcxn);
  const std::vector<double> x_before = x;
  JacobianWork w;
  calcg(w);

  EXPECT_EQ(w.info, 2);
  EXPECT_EQ(w.appr, vuk::kFalse);
  EXPECT_EQ(x, x_before) << "every perturbation is undone";
  const std::vector<double> exact = exact_jacobian(x);
  for (i64 k = 1; k <= kNz; ++k) EXPECT_NEAR(w.a[k - 1], exact[k - 1], 1e-6) << "entry " << k;
  EXPECT_DOUBLE_EQ(w.r[5], x[1] - x[2]);

  std::vector<i64> feed, reactor, reactor_base;
  for (const Call& call : calls) {
    if (call.ku == 1) feed.push_back(call.mode);
    if (call.ku == 2) reactor.push_back(call.mode);
    if (call.ku == 2) reactor_base.push_back(call.base);
  }
  EXPECT_EQ(feed, c.modes_of_feed);
  EXPECT_EQ(reactor, c.modes_of_reactor);
  // The base call of a unit sees BASE 1, its perturbed points BASE 0.
  EXPECT_EQ(reactor_base, (std::vector<i64>{1, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    EvaluationLayer, JacobianSourceTest,
    ::testing::Values(SourceCase{1, {2, 7}, {2, 2, 2}},      // models supply what they can
                      SourceCase{0, {2, 2, 2}, {2, 2, 2}}),  // every unit differenced
    [](const auto& info) {
      return std::string(info.param.derivative_flag == 1 ? "ModelsSupplyWhatTheyCan"
                                                         : "EveryUnitDifferenced");
    });

TEST_F(EvaluationTest, AfterIterationZeroTheJacobianIsUnscaledAndKeptUnitsKeepTheirRows) {
  OPTUSR.iteration = 1;
  OPTJAC.mode[2] = -1;
  JacobianWork w;
  w.a.assign(kNz, 4.0);
  w.sc[6] = 2.0;
  w.sc[7] = 8.0;
  calcg(w);

  EXPECT_EQ(w.info, 2);
  EXPECT_DOUBLE_EQ(w.a[8], 2.0);
  EXPECT_DOUBLE_EQ(w.a[9], 0.5);
  EXPECT_EQ(count_calls(3, 2) + count_calls(3, 7), 0);
  EXPECT_NEAR(w.a[0], 2.0 * x[0], 1e-6);
}

TEST_F(EvaluationTest, AnApproximatedUnitIsUpdatedAlongTheStepWithoutAModelCall) {
  OPTUSR.iteration = 3;
  OPTJAC.mode[2] = 0;
  JacobianWork w;
  w.a = exact_jacobian(x);
  w.a[8] = 1.0;  // stale row of SPLIT
  w.a[9] = 1.0;
  w.alpha = 0.5;
  w.dxs[6] = 0.4;
  w.dxs[7] = -0.2;
  std::vector<double> previous = x;
  previous[6] -= w.alpha * w.dxs[6];
  previous[7] -= w.alpha * w.dxs[7];
  residuals(3, previous.data(), w.r1.data());
  residuals(3, x.data(), w.r.data());
  calcg(w);

  EXPECT_EQ(w.info, 2);
  EXPECT_EQ(w.appr, vuk::kTrue);
  EXPECT_EQ(count_calls(3, 2), 0);
  // The updated row reproduces the residual change along the step (the secant condition).
  const double predicted = w.a[8] * w.dxs[6] + w.a[9] * w.dxs[7];
  EXPECT_NEAR(predicted, (w.r[4] - w.r1[4]) / w.alpha, 1e-12);
}

struct AbortCase {
  const char* what;
  i64 unit;
  i64 on_call;
  const char* name;
};

class JacobianAbortTest : public EvaluationTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(JacobianAbortTest, AModelAbortEndsTheCalculationWithItsBox) {
  const AbortCase& c = GetParam();
  abort_unit = c.unit;
  abort_mode = 2;
  abort_on_call = c.on_call;
  const std::vector<double> x_before = x;
  JacobianWork w;
  w.a.assign(kNz, kUntouched);
  calcg(w);

  EXPECT_EQ(w.info, -3) << c.what;
  EXPECT_EQ(x, x_before) << c.what;
  EXPECT_EQ(count_calls(c.unit, 7), 0) << c.what;
  EXPECT_EQ(count_calls(3, 2), 0) << c.what;
  EXPECT_EQ(w.a[10], kUntouched) << "no connection entries";
  EXPECT_TRUE(has_block(
      out_lines(), error_box({"", "Error return due to a user invoked model abort from",
                              std::string("the subroutine modeling ") + c.name + " during the ",
                              "Jacobian calculation.", ""})))
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    EvaluationLayer, JacobianAbortTest,
    ::testing::Values(AbortCase{"analytic unit, base call", 1, 1, "FEED"},
                      AbortCase{"differenced unit, base call", 2, 1, "REACTOR"},
                      AbortCase{"differenced unit, perturbed point", 2, 2, "REACTOR"}),
    [](const auto& info) { return vuk::testing::param_name(info.param.what); });

TEST_F(EvaluationTest, AnUnsupportedDerivativeFlagGivesItsBoxThenTheAbortBox) {
  OPTPM8.jacobian_source = 2;
  JacobianWork w;
  calcg(w);

  EXPECT_EQ(w.info, -1);
  EXPECT_EQ(calls.size(), 1u);
  const std::vector<std::string> out = out_lines();
  std::vector<std::string> both =
      error_box({"", "Error return due an unsupported option in supplying",
                 "jacobian elements, from a model call and/or keyword",
                 "option in the initialization file:                 ", "MODEL           = FEED",
                 "DERIVATIVE FLAG =  1", ""});
  const std::vector<std::string> abort =
      error_box({"", "Error return due to a user invoked model abort from",
                 "the subroutine modeling FEED during the ", "Jacobian calculation.", ""});
  both.insert(both.end(), abort.begin(), abort.end());
  EXPECT_TRUE(has_block(out, both));
}

TEST_F(EvaluationTest, ProgressLinesNameEachUnitsJacobianMode) {
  VUKSCREEN.console = 1;
  OPTUSR.iteration = 2;
  OPTJAC.mode[1] = -1;
  OPTJAC.mode[2] = 0;
  JacobianWork w;
  w.dxs.assign(kN, 1.0);
  calcg(w);
  EXPECT_TRUE(has_block(std_lines(), {"", "+Jacobian Computation   =>  Model = FEED",
                                      "+Jacobian Skipped       =>  Model = REACTOR",
                                      "+Jacobian Approximation =>  Model = SPLIT"}));

  OPTUSR.mode = 1;
  calcg(w);
  const std::vector<std::string> lines = std_lines();
  EXPECT_TRUE(has_block(lines, {"", " Jacobian Calculation... "}));
  EXPECT_EQ(lines.back(), vuk::testing::rec(" Jacobian Calculation... "));
}

TEST_F(EvaluationTest, UnderAHostTheLayerRefusesAndLeavesItsOutputsAlone) {
  VUKEXE.embedded = vuk::kTrue;
  std::vector<double> r(kM + 2, kUntouched);
  EXPECT_EQ(calcr(2, r), -1);
  for (i64 i = 0; i < kM; ++i) EXPECT_EQ(r[i], kUntouched);
  EXPECT_DOUBLE_EQ(r[6], x[6] - 1.0) << "the bound rows are still filled";
  EXPECT_DOUBLE_EQ(r[7], 2.0 - x[7]);
  EXPECT_TRUE(
      has_block(out_lines(), error_box({"", "Error return due to an inconsistent residual call ",
                                        "in reverse communication mode. ", ""})));

  OPTUSR.iteration = 1;
  JacobianWork w;
  w.a.assign(kNz, kUntouched);
  w.sc.assign(kN, 3.0);
  calcg(w);
  EXPECT_EQ(w.info, -1);
  EXPECT_EQ(w.a, std::vector<double>(kNz, kUntouched)) << "not even unscaled";
  EXPECT_EQ(w.appr, vuk::kFalse);
  const std::vector<std::string> out = out_lines();
  EXPECT_TRUE(has_block(out, error_box({"Error return due to a direct residual call from    ",
                                        "the VUK solver.   "})));
  for (const std::string& line : out)
    EXPECT_EQ(line.find("Jacobian calculation."), std::string::npos) << "no abort box";
  EXPECT_TRUE(calls.empty());
}

TEST_F(EvaluationTest, NanResidualsPassThroughWithoutHarm) {
  nan_unit = 2;
  std::vector<double> r(kM + 2, 0.0);
  EXPECT_EQ(calcr(2, r), 2);
  EXPECT_TRUE(std::isnan(r[2]));
  JacobianWork w;
  calcg(w);
  EXPECT_EQ(w.info, 2);
  EXPECT_TRUE(std::isnan(w.r[2]));
  EXPECT_NEAR(w.a[6], 2.0 * x[4], 1e-6) << "the other row of the unit is still right";
}

TEST_F(EvaluationTest, EmptyGroupsUnitsAndColumnsCostCallsButChangeNothing) {
  OPTPM8.jacobian_source = 0;
  // FEED gets a third group with no column; a fourth unit owns no variable and no equation.
  ngrp = {3, 2, 2, 0};
  VUK_VUKCXN.nu = 4;
  VUK_VUKCXN.order[4] = 4;
  vuk::fassign(VUK_VUKCXN.unit_name[3], VUK_MODEL_NAME_LEN, "EMPTY");
  OPTMOD.first_variable[4] = 9;
  OPTMOD.first_equation[4] = 6;
  OPTMOD.first_nonzero[4] = 11;
  OPTJAC.mode[3] = 1;
  jflags.push_back(0);
  JacobianWork w;
  calcg(w);

  EXPECT_EQ(w.info, 2);
  EXPECT_EQ(count_calls(1, 2), 4) << "one call per group, the empty one included";
  EXPECT_EQ(count_calls(4, 2), 1);
  const std::vector<double> exact = exact_jacobian(x);
  for (i64 k = 1; k <= kNz; ++k) EXPECT_NEAR(w.a[k - 1], exact[k - 1], 1e-6) << "entry " << k;
}

TEST_F(EvaluationTest, AColumnInNoRowAndAnEmptyPatternAreHarmless) {
  OPTPM8.jacobian_source = 0;
  // x6 appears in no row: row 4 holds x5 alone.
  jcol = {1, 2, 1, 2, 3, 4, 5, 7, 8, 2, 3};
  iptr = {1, 3, 5, 7, 8, 10, 12};
  JacobianWork w;
  w.a.resize(11);
  calcg(w);
  EXPECT_EQ(w.info, 2);
  const std::vector<double> want = {2.0 * x[0], 1.0,        x[1], x[0], x[3], x[2],
                                    2.0 * x[4], 2.0 * x[6], 2.0,  1.0,  -1.0};
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(w.a[k], want[k], 1e-6);

  // No entries at all.
  jcol = {0};
  iptr.assign(kM + 1, 1);
  w.a.assign(1, kUntouched);
  calcg(w);
  EXPECT_EQ(w.info, 2);
  EXPECT_EQ(w.a[0], kUntouched);
}

}  // namespace
