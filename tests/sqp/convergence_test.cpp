// The convergence functions and the advanced stop test with its report lines.
#include "sqp/convergence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "runtime/message_router.h"
#include "sqp/vuk_sqp.h"
#include "support/captured_units.h"
#include "support/message_records.h"

namespace {

using vuk::i64;
using vuk::testing::CapturedUnits;
using vuk::testing::recs;
using Lines = std::vector<std::string>;
using Vec = std::vector<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Functions {
  double gd, objective, residual;
};

// Two variables; R and LAMBDA hold M equations followed by the bound rows.
Functions convergence(double f, const Vec& g, const Vec& d, i64 m, const Vec& r, const Vec& lambda,
                      i64 iconv) {
  const i64 n = 2, ncon = static_cast<i64>(r.size());
  Functions out{};
  CONVRG(&n, &m, &ncon, d.data(), &f, g.data(), r.data(), lambda.data(), &out.gd, &out.objective,
         &out.residual, &iconv);
  EXPECT_EQ(VUKCVG.objective_conv, out.objective);
  EXPECT_TRUE(VUKCVG.residual_conv == out.residual || std::isnan(out.residual));
  return out;
}

TEST(ConvergenceFunctions, ObjectiveFunctionIsGdOverTheObjectiveSizeAtLeastOne) {
  struct Case {
    double f, gd, objective;
  };
  // g'd = 2 * 0.1 - 1 * 0.4 = -0.2 for d = (0.1, 0.4) and the gradient scaled by gd / -0.2.
  for (const Case& c : {Case{0.5, -0.2, 0.2}, Case{-40.0, 2.0, 0.05}, Case{0.0, -0.2, 0.2},
                        Case{4.0, -0.2, 0.05}}) {
    SCOPED_TRACE(testing::Message() << "f " << c.f << " gd " << c.gd);
    const double k = c.gd / -0.2;
    const Functions out = convergence(c.f, {2.0 * k, -1.0 * k}, {0.1, 0.4}, 1, {0.0}, {0.0}, 2);
    EXPECT_DOUBLE_EQ(out.gd, c.gd);
    EXPECT_DOUBLE_EQ(out.objective, c.objective);
  }
}

TEST(ConvergenceFunctions, UnscaledResidualTakesEquationsAndViolatedBoundRows) {
  struct Case {
    Vec r;
    double residual;
  };
  // Two equations, then two bound rows; a bound row counts only when negative.
  for (const Case& c : {Case{{0.1, -0.05, -0.3, 5.0}, 0.3}, Case{{0.1, -0.4, -0.3, 5.0}, 0.4},
                        Case{{0.0, 0.0, 2.0, 5.0}, 0.0}}) {
    SCOPED_TRACE(c.residual);
    const Functions out = convergence(10.0, {0.0, 0.0}, {0.0, 0.0}, 2, c.r, Vec(4, 9.0), 2);
    EXPECT_DOUBLE_EQ(out.residual, c.residual);
  }
}

TEST(ConvergenceFunctions, ScaledResidualWeighsEquationsByMultipliersOverTheObjectiveSize) {
  // |0 * 10| is left out, |2 * 0.1| = 0.2 over |f| = 4; the violated bound row does not enter.
  const Functions out =
      convergence(-4.0, {0.0, 0.0}, {0.0, 0.0}, 2, {10.0, 0.1, -7.0}, {0.0, 2.0, 3.0}, 1);
  EXPECT_DOUBLE_EQ(out.residual, 0.05);
}

TEST(ConvergenceFunctions, OtherScalingModesKeepTheLastResidualFunction) {
  VUKCVG.residual_conv = 0.7;
  const Functions out = convergence(1.0, {1.0, 0.0}, {0.5, 0.0}, 1, {3.0}, {1.0}, 3);
  EXPECT_EQ(out.residual, 0.7);
  EXPECT_EQ(out.objective, 0.5);
}

TEST(ConvergenceFunctions, ANaNInAnyRowFailsEveryTolerance) {
  // One equation, one lower-bound row, one upper-bound row; the other rows are well inside.
  struct Case {
    const char* row;
    Vec r;
  };
  for (const Case& c : {Case{"equation", {kNaN, 5.0, 5.0}}, Case{"lower bound", {0.0, kNaN, 5.0}},
                        Case{"upper bound", {0.0, 5.0, kNaN}}}) {
    for (i64 iconv : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.row << " row, iconv " << iconv);
      const Functions out =
          convergence(1.0, {0.0, 0.0}, {0.0, 0.0}, 1, c.r, {1.0, 1.0, 1.0}, iconv);
      EXPECT_TRUE(std::isnan(out.residual));
      EXPECT_TRUE(std::isnan(VUKCVG.residual_conv));
    }
  }
  // In the scaled mode the finite bound rows stay out, violated or not.
  EXPECT_EQ(
      convergence(1.0, {0.0, 0.0}, {0.0, 0.0}, 1, {0.0, -7.0, -3.0}, {1.0, 1.0, 1.0}, 1).residual,
      0.0);
}

// The confirmation of a convergence candidate at two variables and one equation whose gradient
// is the first unit vector, with one lower-bound row on variable 2 (bound 0) after it. With the
// objective gradient (e, t), the equation's multiplier e and the bound row's multiplier mu, the
// Lagrangian's gradient is (0, t - mu) where the bound row's multiplier counts, (0, t) where it
// does not: a share |t - mu| / max(e, |t|, 1) or |t| / max(e, |t|, 1).
struct ConfirmationCase {
  const char* name;
  double e, t;             // the objective gradient and the equation's multiplier e
  double residual, bound;  // the equation's residual and the bound row's value
  bool has_objective;
  vuk::sqp::Measure failed;  // the measure that rejects the point, or kNone
  vuk::i64 row;              // for the residual: the row it names
  double mu = 0.0;           // the bound row's multiplier
  bool qp_finished = true;
  double share = 0.0;  // for the Lagrangian gradient: the share it reports
};

TEST(ConvergenceConfirmation, ResidualsAgainstTheRootOfTheToleranceThenTheLagrangianShare) {
  using vuk::sqp::Measure;
  // clang-format off
  const ConfirmationCase cases[] = {
      {"the residual at the root of the tolerance", 0.05, 0.0, 0.99e-3, 0.0, true, Measure::kNone, 0},
      {"the residual just above it", 0.05, 0.0, 1.01e-3, 0.0, true, Measure::kResidual, 1},
      {"a violated bound row", 0.05, 0.0, 0.0, -2.0e-3, true, Measure::kResidual, 2},
      {"a bound row inside its bound", 0.05, 0.0, 0.0, 5.0, true, Measure::kNone, 0},
      {"a NaN residual", 0.05, 0.0, kNaN, 0.0, true, Measure::kResidual, 1},
      // Both rows off: the larger is named, the first of equals, and a NaN before any number.
      {"both as far off", 0.05, 0.0, 2.0e-3, -2.0e-3, true, Measure::kResidual, 1},
      {"the bound row further off", 0.05, 0.0, 1.5e-3, -2.0e-3, true, Measure::kResidual, 2},
      {"the equation further off", 0.05, 0.0, 3.0e-3, -2.0e-3, true, Measure::kResidual, 1},
      {"a NaN bound row", 0.05, 0.0, 3.0e-3, kNaN, true, Measure::kResidual, 2},
      {"a share just below a tenth", 0.05, 0.099, 0.0, 0.0, true, Measure::kNone, 0},
      {"a share just above a tenth", 0.05, 0.101, 0.0, 0.0, true, Measure::kLagrangianGradient, 0,
       0.0, true, 0.101},
      {"a share above a tenth of a large gradient", 3.0, 40.0, 0.0, 0.0, true,
       Measure::kLagrangianGradient, 0, 0.0, true, 1.0},
      {"the multipliers explain less than is left", 7.0, 8.0, 0.0, 0.0, true,
       Measure::kLagrangianGradient, 0, 0.0, true, 1.0},
      // However much the multipliers explain, what they leave counts.
      {"the multipliers explain more than is left", 0.6, 0.5, 0.0, 0.0, true,
       Measure::kLagrangianGradient, 0, 0.0, true, 0.5},
      {"without an objective only the residuals count", 0.05, 40.0, 0.0, 0.0, false,
       Measure::kNone, 0},
      // The bound row's multiplier counts where its bound holds the variable, with the sign of
      // a minimum (the objective rises off the bound), within the root of the tolerance.
      {"an active bound's multiplier", 0.05, 40.0, 0.0, 0.0, true, Measure::kNone, 0, 40.0},
      {"a bound just active", 0.05, 40.0, 0.0, 0.99e-3, true, Measure::kNone, 0, 40.0},
      {"a multiplier of the wrong sign", 0.05, -40.0, 0.0, 0.0, true,
       Measure::kLagrangianGradient, 0, -40.0, true, 1.0},
      {"a multiplier on a bound the point is off", 0.05, 40.0, 0.0, 1.01e-3, true,
       Measure::kLagrangianGradient, 0, 40.0, true, 1.0},
      {"multipliers of a QP cut short", 0.05, 0.0, 0.0, 0.0, true, Measure::kUnfinishedQp, 0, 0.0,
       false},
      {"a QP cut short still misses its residuals", 0.05, 0.0, 2.0e-3, 0.0, true,
       Measure::kResidual, 1, 0.0, false},
  };
  // clang-format on
  for (const ConfirmationCase& c : cases) {
    SCOPED_TRACE(c.name);
    const i64 n = 2, m = 1, ncon = 2, nbl = 1, ibl = 2, ibu = 0;
    const i64 jcol[] = {1}, iptr[] = {1, 2};
    const double a[] = {1.0};
    const Vec g = {c.e, c.t}, r = {c.residual, c.bound}, lambda = {c.e, c.mu};
    Vec work(6);
    const double bl[] = {0.0}, bu[] = {0.0};
    const vuk::sqp::CandidatePoint point{n,
                                         m,
                                         ncon,
                                         &nbl,
                                         &ibl,
                                         &ibu,
                                         bl,
                                         bu,
                                         1.0,
                                         g.data(),
                                         r.data(),
                                         lambda.data(),
                                         a,
                                         jcol,
                                         iptr,
                                         c.has_objective,
                                         c.qp_finished};
    const vuk::sqp::Confirmation check = vuk::sqp::confirm_candidate(point, 1.0e-6, work);
    EXPECT_EQ(check.failed, c.failed);
    if (c.failed == Measure::kResidual) {
      EXPECT_DOUBLE_EQ(check.tolerance, 1.0e-3);
      EXPECT_EQ(check.row, c.row);
    } else if (c.failed == Measure::kLagrangianGradient) {
      EXPECT_DOUBLE_EQ(check.tolerance, 0.1);
      EXPECT_DOUBLE_EQ(check.value, c.share);
    }
  }
}

// A variable held by both its bounds (a fixed one, bounds 0 and 0) takes a multiplier of either
// sign on either row; one held by its lower bound alone only the sign of a minimum. Two
// variables, one equation on the first, and the lower and upper rows of the second: with the
// objective gradient (0.05, -40) the lower row's multiplier -40 leaves a Lagrangian gradient of
// 0 where it counts.
TEST(ConvergenceConfirmation, AFixedVariablesBoundMultipliersHaveEitherSign) {
  using vuk::sqp::Measure;
  const i64 n = 2, m = 1, ncon = 3, nbl = 1, ibl = 2, ibu = 2;
  const i64 jcol[] = {1}, iptr[] = {1, 2};
  const double a[] = {1.0}, bl[] = {0.0}, bu[] = {0.0};
  const Vec g = {0.05, -40.0}, lambda = {0.05, -40.0, 0.0};
  for (const double upper_row : {0.0, 5.0}) {
    SCOPED_TRACE(upper_row);
    const Vec r = {0.0, 0.0, upper_row};
    Vec work(2 * n + ncon);
    const vuk::sqp::CandidatePoint point{n,  m,    ncon, &nbl,     &ibl,     &ibu,
                                         bl, bu,   1.0,  g.data(), r.data(), lambda.data(),
                                         a,  jcol, iptr, true,     true};
    const vuk::sqp::Confirmation check = vuk::sqp::confirm_candidate(point, 1.0e-6, work);
    EXPECT_EQ(check.failed, upper_row == 0.0 ? Measure::kNone : Measure::kLagrangianGradient);
  }
}

// Defaults, a stand-alone run with STD and OUT captured and the message buffer cleared.
class AdvancedStop : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = vuk::kFalse;
    units_ = std::make_unique<CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{OPTUIO.std_unit, OPTUIO.out_unit});
    const i64 lines = kMessageLines;
    VUK_WRITE("INIT", &VUK_WRITECMN.line[0][0], &lines, 4, kMessageWidth);
    VUKPM7.qp_iteration_factor = 5.0;
    OPTPM5.objective_tol = 1e-6;
  }
  void TearDown() override {
    units_.reset();
    VUKSCREEN.objective_conv = 0.0;
    VUKSCREEN.residual_conv = 0.0;
    VUK_SETDEF();
  }

  // One call with the functions O and Ro, threshold 100 and tolerances 1e-6 (objective) and
  // 1e-5 (residual).
  i64 test(i64 iteration, i64 method, double objective, double residual) {
    VUKSCREEN.objective_conv = objective;
    VUKSCREEN.residual_conv = residual;
    const i64 threshold = 100;
    const double objective_tol = 1e-6, residual_tol = 1e-5;
    return VUK_ADVCONV(&iteration, &method, &threshold, &objective_tol, &residual_tol);
  }

  bool relaxed() const { return VUKPM7.qp_iteration_factor == 0.0 && OPTPM5.objective_tol == 1.0; }

  // Both channels get the same lines, STD first.
  Lines report() const {
    const Lines out = units_->records(OPTUIO.out_unit);
    EXPECT_EQ(units_->records(OPTUIO.std_unit), out);
    return out;
  }

  std::unique_ptr<CapturedUnits> units_;
};

const std::string kIterationLine = "      ITERATION = 100 is greater or equal to 100";
const std::string kObjectiveLine =
    "      OBJECTIVE CONVERGENCE FUNCTION =  5.000E-07 is less than  1.000E-06";
const std::string kResidualLine =
    "      RESIDUAL CONVERGENCE FUNCTION =  2.500E-06 is less than  1.000E-05";

Lines met(const std::string& type, const Lines& lines) {
  Lines all = {"", "      Advance convergence criteria met for type " + type};
  all.insert(all.end(), lines.begin(), lines.end());
  return recs(all);
}

TEST_F(AdvancedStop, EachMethodReportsItsCriterion) {
  struct Case {
    i64 method, iteration;
    double objective, residual;
    Lines lines;  // empty: not met
  };
  const Case cases[] = {
      // ANY: the iteration test comes first, whatever the functions are.
      {1, 100, 1.0, 1.0, met("ANY           ", {kIterationLine})},
      {1, 100, 5e-7, 2.5e-6, met("ANY           ", {kIterationLine})},
      {1, 99, 5e-7, 2.5e-6, met("ANY           ", {kObjectiveLine})},
      {1, 99, 1.0, 2.5e-6, met("ANY           ", {kResidualLine})},
      {1, 99, 1e-6, 1e-5, {}},  // the tolerance tests are strict
      {2, 100, 1.0, 1.0, met("ITERATIONS    ", {kIterationLine})},
      {2, 99, 0.0, 0.0, {}},
      {3, 5, 5e-7, 1.0, met("OBJECTIVE     ", {kObjectiveLine})},
      {3, 500, kNaN, 0.0, {}},
      {4, 5, 1.0, 2.5e-6, met("RESIDUALS     ", {kResidualLine})},
      {4, 5, 0.0, kNaN, {}},
      {5, 100, 5e-7, 2.5e-6,
       met("ALL           ", {kIterationLine, kObjectiveLine, kResidualLine})},
      {5, 150, 5e-7, 1.0, {}},
      {5, 99, 5e-7, 2.5e-6, {}},
      {0, 500, 0.0, 0.0, {}},
      {6, 500, 0.0, 0.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " iteration " << c.iteration
                                    << " O " << c.objective << " Ro " << c.residual);
    test(1, 0, 0.0, 0.0);  // a new solve
    VUKPM7.qp_iteration_factor = 5.0;
    OPTPM5.objective_tol = 1e-6;
    const i64 result = test(c.iteration, c.method, c.objective, c.residual);
    EXPECT_EQ(result, c.lines.empty() ? 0 : 1);
    EXPECT_EQ(relaxed(), !c.lines.empty());
    EXPECT_EQ(report(), c.lines);
    units_.reset();
    units_ = std::make_unique<CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{OPTUIO.std_unit, OPTUIO.out_unit});
  }
}

TEST_F(AdvancedStop, OnceMetItPrintsNothingMoreButKeepsTheRelaxationUntilTheNextSolve) {
  EXPECT_EQ(test(1, 3, 1.0, 1.0), 0);
  EXPECT_EQ(test(2, 3, 5e-7, 1.0), 1);
  // Later iterations of the same solve, met or not by their own values.
  VUKPM7.qp_iteration_factor = 5.0;
  OPTPM5.objective_tol = 1e-6;
  EXPECT_EQ(test(3, 3, 1.0, 1.0), 1);
  EXPECT_TRUE(relaxed());
  EXPECT_EQ(test(4, 3, 5e-7, 1.0), 1);
  EXPECT_EQ(report(), met("OBJECTIVE     ", {kObjectiveLine}));

  // Iteration 1 starts a new solve: the flag is cleared and the report comes again.
  VUKPM7.qp_iteration_factor = 5.0;
  OPTPM5.objective_tol = 1e-6;
  EXPECT_EQ(test(1, 3, 1.0, 1.0), 0);
  EXPECT_FALSE(relaxed());
  EXPECT_EQ(test(2, 3, 5e-7, 1.0), 1);
  const Lines once = met("OBJECTIVE     ", {kObjectiveLine});
  Lines twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(report(), twice);
}

TEST_F(AdvancedStop, WithTheObjectiveToleranceAtOneTheRegularObjectiveTestPasses) {
  test(1, 2, 0.0, 0.0);
  test(100, 2, 0.0, 0.0);
  const i64 n = 2, m = 0, ncon = 0, iconv = 2;
  const Vec g = {3.0, 0.0}, d = {1.0, 0.0};
  const double f = -3.0;
  double gd = 0.0, objective = 0.0, residual = 0.0;
  CONVRG(&n, &m, &ncon, d.data(), &f, g.data(), nullptr, nullptr, &gd, &objective, &residual,
         &iconv);
  EXPECT_LE(objective, OPTPM5.objective_tol);
}

}  // namespace
