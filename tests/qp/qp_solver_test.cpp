// The QP solver driven through its requests as the QP step drives it: small convex QPs against a
// dense KKT solve, the request sequence, the work-area checks, the refactorisation and the
// sign record across solves, the limits, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/fortran/format.h"
#include "platform/sparse/sparse_sizing.h"
#include "qp/qp_answer.h"
#include "qp/qp_messages.h"
#include "qp_solver_fixture.h"

namespace {

using vuk::i64;
using vuk::qp::kInfoSingularBasis;
using vuk::testing::dense_kkt;
using vuk::testing::equalities_and_bounds;
using vuk::testing::kInf;
using vuk::testing::model_objective;
using vuk::testing::QpHarness;
using vuk::testing::QpProblem;
using vuk::testing::QpResult;
using vuk::testing::QpSolverTest;
using vuk::testing::rec;
using vuk::testing::sz;
using vuk::testing::Vec;
using Lines = std::vector<std::string>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool close(double a, double b, double rel = 1e-9) {
  return std::fabs(a - b) <= rel * std::max(1.0, std::fabs(b));
}

// The solver's answer satisfies the KKT conditions of the QP with its own working set: the
// gradient over the model variables is the sum of the working set's normals times their
// multipliers, and no active bound (but a fixed one) has a negative multiplier.
void expect_kkt(const QpHarness& h, const QpResult& r, i64 mfix) {
  const i64 k = h.n() - 1;
  Vec sum(sz(k), 0.0);
  for (i64 j = 1; j <= r.nact; ++j) {
    const Vec a = h.normal(r.list[sz(j - 1)]);
    for (i64 i = 0; i < k; ++i) sum[sz(i)] += r.y[sz(j - 1)] * a[sz(i)];
    if (j > mfix && r.list[sz(j - 1)] != h.ncon()) {
      EXPECT_GE(r.y[sz(j - 1)], -1e-9) << "multiplier of position " << j;
    }
  }
  for (i64 i = 0; i < k; ++i)
    EXPECT_TRUE(close(sum[sz(i)], r.g[sz(i)]))
        << "stationarity of variable " << i + 1 << ": " << sum[sz(i)] << " against " << r.g[sz(i)];
}

Lines recs(const Lines& lines) {
  return vuk::testing::recs(lines);
}

struct QpCase {
  const char* name;
  QpProblem problem;
  bool unique_multipliers;
};

QpProblem bounds_only() {
  return {.a = {},
          .r = {},
          .b = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}},
          .c = {-2, 4, -9},
          .lo = {-1, -1, -1},
          .hi = {1, 1, 1},
          .basic = {}};
}

QpProblem equalities_only() {
  return {.a = {{1, 1, 1}},
          .r = {-3},
          .b = {{2, 1, 0}, {1, 2, 0}, {0, 0, 1}},
          .c = {1, 0, -1},
          .lo = {-kInf, -kInf, -kInf},
          .hi = {kInf, kInf, kInf},
          .basic = {1}};
}

// The optimum lies where two bounds meet, and one of them carries no multiplier.
QpProblem degenerate_vertex() {
  return {.a = {{1, -1, 0}},
          .r = {0},
          .b = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
          .c = {-1, -1, -2},
          .lo = {-kInf, -kInf, -kInf},
          .hi = {1, 1, 1},
          .basic = {1}};
}

// Two bounds block the first direction at the same step.
QpProblem ratio_tie() {
  return {.a = {},
          .r = {},
          .b = {{1, 0}, {0, 1}},
          .c = {-3, -3},
          .lo = {-kInf, -kInf},
          .hi = {1, 1},
          .basic = {}};
}

class SmallConvexQps : public QpSolverTest, public ::testing::WithParamInterface<QpCase> {};

TEST_P(SmallConvexQps, MatchTheDenseKktSolution) {
  const QpCase& c = GetParam();
  const auto kkt = dense_kkt(c.problem);
  ASSERT_TRUE(kkt.has_value());
  QpHarness h(c.problem);
  const QpResult r = h.solve();
  ASSERT_EQ(r.info, 1);
  EXPECT_EQ(r.requests.back(), 1);
  // The gradient comes first; a product is followed by the gradient after an addition or a
  // step, or by the end.
  EXPECT_EQ(r.requests.front(), 3);
  for (std::size_t i = 0; i + 1 < r.requests.size(); ++i) {
    if (r.requests[i] == 2) {
      EXPECT_NE(r.requests[i + 1], 2) << "request " << i + 1;
    }
  }
  EXPECT_DOUBLE_EQ(r.x[sz(h.n() - 1)], 1.0);  // the linearisation is consistent: psi = 1
  for (i64 i = 0; i < c.problem.k(); ++i)
    EXPECT_TRUE(close(r.x[sz(i)], kkt->x[sz(i)]))
        << "x" << i + 1 << " = " << r.x[sz(i)] << " against " << kkt->x[sz(i)];
  EXPECT_TRUE(close(model_objective(c.problem, r.x), kkt->objective));
  expect_kkt(h, r, c.problem.m() + c.problem.nfix);
  if (c.unique_multipliers) {
    for (i64 e = 0; e < c.problem.m(); ++e)
      EXPECT_TRUE(close(r.y[sz(e)], kkt->lambda[sz(e)])) << "equation " << e + 1;
  }
  // The markers say which bounds are in the working set.
  for (i64 j = c.problem.m() + 1; j <= r.nact; ++j) {
    const i64 kk = r.list[sz(j - 1)];
    if (kk > c.problem.m()) {
      EXPECT_EQ(r.markers[sz(kk - c.problem.m() - 1)], '*');
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallConvexQps,
    ::testing::Values(QpCase{"BoundsOnly", bounds_only(), true},
                      QpCase{"EqualitiesOnly", equalities_only(), true},
                      QpCase{"EqualitiesAndBounds", equalities_and_bounds(), true},
                      QpCase{"DegenerateVertex", degenerate_vertex(), false},
                      QpCase{"RatioTie", ratio_tie(), true}),
    [](const ::testing::TestParamInfo<QpCase>& i) { return std::string(i.param.name); });

TEST_F(QpSolverTest, AnInfeasibleLinearisationStopsWithTheSlackBelowItsBound) {
  // x1 = 5 psi with x1 <= 1: psi can rise to 0.2 only.
  const QpProblem s{.a = {{1, 0}},
                    .r = {-5},
                    .b = {{1, 0}, {0, 1}},
                    .c = {0, 0},
                    .lo = {-kInf, -kInf},
                    .hi = {1, kInf},
                    .basic = {1}};
  QpHarness h(s);
  const QpResult r = h.solve();
  ASSERT_EQ(r.info, 1);
  EXPECT_NEAR(r.x[2], 0.2, 1e-15);
  EXPECT_NEAR(r.x[0], 1.0, 1e-15);
  // The only free coordinate, x2, has a zero reduced gradient.
  EXPECT_EQ(r.stats.converge_condition, 3);
  // The slack bound is not in the working set.
  for (i64 j = 1; j <= r.nact; ++j) EXPECT_NE(r.list[sz(j - 1)], h.ncon());
}

TEST_F(QpSolverTest, RequestsGradientThenProductAndGradientAfterTheStep) {
  // min 0.5 x^2 - x with x <= 10: phase 1 takes psi to its bound, one Newton step follows.
  const QpProblem s{
      .a = {}, .r = {}, .b = {{1}}, .c = {-1}, .lo = {-kInf}, .hi = {10}, .basic = {}};
  QpHarness h(s);
  const QpResult r = h.solve();
  EXPECT_EQ(r.info, 1);
  EXPECT_EQ(r.requests, (std::vector<i64>{3, 3, 2, 4, 1}));
  EXPECT_NEAR(r.x[0], 1.0, 1e-12);
  EXPECT_EQ(r.stats.converge_condition, 3);
  EXPECT_EQ(r.stats.permute_adds, 1);
  EXPECT_EQ(r.stats.total_adds, 1);
  EXPECT_EQ(r.stats.monitor, 1);
}

TEST_F(QpSolverTest, IdhBelowTheReducedDimensionIsRefusedBeforeTheWorkAreas) {
  QpHarness h(equalities_and_bounds());
  h.idh = h.n() - h.m() - 1;
  const QpResult r = h.solve(2, 0, /*lw_short=*/5);
  EXPECT_EQ(r.info, -6);
  EXPECT_EQ(r.requests, std::vector<i64>{1});
  const Lines expected =
      recs({"", "     IDH =      3 is not large enough.", "     It must be at least      4",
            "     Please contact QuelmarTech to report the error."});
  EXPECT_EQ(out_lines(), expected);
  EXPECT_EQ(std_lines(), expected);
}

TEST_F(QpSolverTest, AWorkAreaOneShortIsRefusedWithBothRequiredLengths) {
  struct Case {
    bool own;
    i64 lw_short, liw_short;
  };
  for (const Case c : {Case{true, 1, 0}, Case{true, 0, 1}, Case{false, 1, 0}, Case{false, 0, 1}}) {
    const std::size_t before = out_lines().size();
    SCOPED_TRACE(testing::Message() << "own " << c.own << " lw " << c.lw_short);
    vuk::sparse::set_own_factor_work(c.own);
    QpHarness h(equalities_and_bounds());
    const QpResult r = h.solve(2, 0, c.lw_short, c.liw_short);
    vuk::sparse::reset_sizing_hooks();
    EXPECT_EQ(r.info, -7);
    const auto i9 = [](i64 v) {
      std::string s = std::to_string(v);
      return std::string(9 - s.size(), ' ') + s;
    };
    const std::string pad(15, ' ');
    const Lines expected = recs(
        {"", pad + "+---------------------- ERROR ----------------------+", "",
         pad + "  Error return from [VUK] solver subroutine VUKQPS",
         pad + "  because of INSUFFICIENT WORK SPACE.", "",
         pad + "         LW  = " + i9(h.lw) + " must be at least " + i9(h.required_lw(c.own)),
         pad + "         LIW = " + i9(h.liw) + " must be at least " + i9(h.required_liw(c.own)), "",
         pad + "  Action : Please contact Quelmar Technology to report",
         pad + "           the error.", "",
         pad + "+---------------------------------------------------+"});
    const Lines out = out_lines();
    EXPECT_EQ(Lines(out.begin() + static_cast<std::ptrdiff_t>(before), out.end()), expected);
  }
  // The lengths that suffice with the library's own factor work are 4n reals and 16n + 7
  // integers shorter.
  QpHarness h(equalities_and_bounds());
  EXPECT_EQ(h.required_lw(false) - h.required_lw(true), 4 * h.n());
  EXPECT_EQ(h.required_liw(false) - h.required_liw(true), 16 * h.n() + 7);
}

TEST_F(QpSolverTest, ARefactorisationFrequencyBelowTwoComesBackAsTwo) {
  for (const i64 f : {0, 1}) {
    VUKPM7.refactor_frequency = f;
    QpHarness h(bounds_only());
    EXPECT_EQ(h.solve().info, 1);
    EXPECT_EQ(VUKPM7.refactor_frequency, 2);
  }
}

// Three equations determine x1..x3; the bounds on them enter by column replacement.
QpProblem replacement_problem(double bound) {
  return {.a = {{1, 0, 0, 1, 1, 0}, {0, 1, 0, 1, 0, 1}, {0, 0, 1, 0, 1, 1}},
          .r = {-1, -1, -1},
          .b = {{1, 0, 0, 0, 0, 0},
                {0, 1, 0, 0, 0, 0},
                {0, 0, 1, 0, 0, 0},
                {0, 0, 0, 2, 0.5, 0},
                {0, 0, 0, 0.5, 2, 0.5},
                {0, 0, 0, 0, 0.5, 2}},
          .c = {-4, -5, -6, 1, 1, 1},
          .lo = {-kInf, -kInf, -kInf, -5, -5, -5},
          .hi = {bound, bound, bound, 5, 5, 5},
          .basic = {1, 2, 3}};
}

// Makes the upper bounds of x1..x3 tight: they then enter the working set by column
// replacement.
void tighten(QpHarness& h) {
  for (std::size_t i = 0; i < 3; ++i) h.bu()[i] = 0.0;
}

TEST_F(QpSolverTest, APeriodicRefactorisationFactorisesTheCurrentWorkingList) {
  // The first QP has loose bounds and no rigorous add, so the second starts on the saved
  // structure without a fresh analysis; its bounds bring three rigorous adds, and with a
  // refactorisation every two the third one needs new factors of the changed list.
  VUKPM7.refactor_frequency = 2;
  QpHarness h(replacement_problem(100.0));
  ASSERT_EQ(h.solve(2, 0).info, 1);
  ASSERT_EQ(VUKQP1.rigorous_adds, 0);

  h.reset_list();
  tighten(h);
  const QpResult r = h.solve(2, 1);
  ASSERT_EQ(r.info, 1);
  ASSERT_GE(r.stats.rigorous_adds, 3);
  const QpProblem tight = replacement_problem(0.0);
  const auto kkt = dense_kkt(tight);
  ASSERT_TRUE(kkt.has_value());
  for (i64 i = 0; i < tight.k(); ++i) EXPECT_TRUE(close(r.x[sz(i)], kkt->x[sz(i)])) << i + 1;
  expect_kkt(h, r, tight.m());
}

TEST_F(QpSolverTest, ThePeakUpdateLengthStartsAtZeroAndFollowsTheRigorousAdds) {
  QpHarness h(replacement_problem(100.0));
  OPTPT2.peak_update_length = 999;
  ASSERT_EQ(h.solve(2, 0).info, 1);
  EXPECT_EQ(OPTPT2.peak_update_length, 0);
  h.reset_list();
  tighten(h);
  ASSERT_EQ(h.solve(2, 0).info, 1);
  ASSERT_GE(VUKQP1.rigorous_adds, 1);
  EXPECT_GT(OPTPT2.peak_update_length, h.n());
}

TEST_F(QpSolverTest, ASolveOnTheSavedListForgetsTheExchangesOfThePreviousQp) {
  // The first QP exchanges bounds for the unit rows of their variables (negated signs where
  // an upper bound comes in). The next one, in mode 3, returns to the saved list, whose rows
  // carry no exchange.
  QpHarness h(bounds_only());
  ASSERT_EQ(h.solve(2, 0).info, 1);
  bool negated = false;
  for (const i64 s : h.signs()) negated = negated || s < 0;
  ASSERT_TRUE(negated);
  const QpResult r = h.solve(3, 1);
  ASSERT_EQ(r.info, 1);
  const auto kkt = dense_kkt(bounds_only());
  ASSERT_TRUE(kkt.has_value());
  for (i64 i = 0; i < 3; ++i) EXPECT_TRUE(close(r.x[sz(i)], kkt->x[sz(i)])) << i + 1;
  expect_kkt(h, r, 0);
}

}  // namespace

namespace {

// A problem whose phase 1 adds one bound after another at zero steps before psi reaches its
// bound: x_i + z_i = psi with x_i <= 0, so that each x_i blocks at once while psi rises.
QpProblem zero_step_phase1(i64 k) {
  QpProblem s;
  const i64 nv = 2 * k;
  s.b.assign(sz(nv), Vec(sz(nv), 0.0));
  for (i64 i = 0; i < nv; ++i) {
    s.b[sz(i)][sz(i)] = 1.0;
    s.c.push_back(0.0);
    s.lo.push_back(-kInf);
    s.hi.push_back(i < k ? 0.0 : kInf);
  }
  for (i64 i = 0; i < k; ++i) {
    Vec row(sz(nv), 0.0);
    row[sz(i)] = 1.0;
    row[sz(k + i)] = 1.0;
    s.a.push_back(row);
    s.r.push_back(-1.0);
    s.basic.push_back(i + 1);
  }
  return s;
}

TEST_F(QpSolverTest, PhaseOneWithoutALimitEndsAtTheIterationGuard) {
  // With the limit factor 0 phase 1 has no limit; the guard still ends a phase 1 that goes on,
  // as the phase-1 limit does.
  VUKPM7.qp_iteration_factor = 0.0;
  {
    QpHarness h(zero_step_phase1(5));
    const QpResult r = h.solve();
    EXPECT_EQ(r.info, 1);
    EXPECT_GT(r.stats.iterations, 5);
  }
  vuk::qp::set_iteration_guard(3);
  QpHarness h(zero_step_phase1(5));
  const QpResult r = h.solve();
  EXPECT_EQ(r.info, -4);
  const std::vector<std::string> out = out_lines();
  ASSERT_GE(out.size(), 5u);
  EXPECT_EQ(out[4], rec("                 because NO FEASIBLE POINT was found."));
}

TEST_F(QpSolverTest, PhaseTwoPastAZeroFactorLimitStopsWithConditionSeven) {
  VUKPM7.qp_iteration_factor = 0.0;
  QpHarness h(equalities_only());
  const QpResult r = h.solve();
  EXPECT_EQ(r.info, 1);
  EXPECT_EQ(r.stats.converge_condition, 7);
}

TEST_F(QpSolverTest, NothingBlockingAFlatDirectionIsAnUnboundedQp) {
  const QpProblem s{
      .a = {}, .r = {}, .b = {{0}}, .c = {-1}, .lo = {-kInf}, .hi = {kInf}, .basic = {}};
  QpHarness h(s);
  const QpResult r = h.solve();
  EXPECT_EQ(r.info, -455);
  // A failing end writes the statistics too: psi's bound came in by exchange.
  EXPECT_EQ(r.stats.total_adds, 1);
  EXPECT_EQ(r.stats.permute_adds, 1);
  const std::vector<std::string> out = std_lines();
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[3], rec("                 Error return due to an UNBOUNDED SOLUTION in the QP"));
}

TEST_F(QpSolverTest, NotANumberFromTheCallerEndsTheSolveWithAnError) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  {
    QpHarness h(equalities_and_bounds());
    h.product_override = [&](Vec& w) { w[0] = nan; };
    EXPECT_EQ(h.solve().info, -335);
    // On a sound basis the direction-size guard ends the QP as unbounded, with the advice to
    // bound the independent variables, on OUT alone.
    const Lines box =
        recs({"", "               +---------------------- ERROR ----------------------+", "",
              "                 Error return due to an UNBOUNDED SOLUTION in the QP",
              "                 subproblem.  The search direction was large and no",
              "                 bound was encountered.", "",
              "                 Action : Make sure all independent variables have",
              "                          bounds.", "",
              "               +---------------------------------------------------+"});
    const Lines out = out_lines();
    EXPECT_NE(std::search(out.begin(), out.end(), box.begin(), box.end()), out.end());
    EXPECT_TRUE(std_lines().empty());
  }
  {
    QpHarness h(equalities_and_bounds());
    i64 calls = 0;
    h.gradient_override = [&](Vec& g) {
      if (++calls == 2) g[1] = nan;
    };
    EXPECT_EQ(h.solve().info, -335);
  }
}

TEST_F(QpSolverTest, DegenerateShapesSolve) {
  // One degree of freedom: two equations fix x1 and x2 through psi.
  const QpProblem one_dof{.a = {{1, 0}, {0, 1}},
                          .r = {-1, -2},
                          .b = {{1, 0}, {0, 1}},
                          .c = {0, 0},
                          .lo = {-kInf, -kInf},
                          .hi = {kInf, kInf},
                          .basic = {1, 2}};
  // Every model variable fixed: only psi moves.
  const QpProblem all_fixed{.a = {},
                            .r = {},
                            .b = {{1, 0}, {0, 1}},
                            .c = {-1, 1},
                            .lo = {0, 0},
                            .hi = {0, 0},
                            .basic = {},
                            .nfix = 2};
  for (const QpProblem& s : {one_dof, all_fixed, bounds_only()}) {
    QpHarness h(s);
    const QpResult r = h.solve();
    ASSERT_EQ(r.info, 1);
    const auto kkt = dense_kkt(s);
    ASSERT_TRUE(kkt.has_value());
    EXPECT_DOUBLE_EQ(r.x[sz(h.n() - 1)], 1.0);
    for (i64 i = 0; i < s.k(); ++i) EXPECT_TRUE(close(r.x[sz(i)], kkt->x[sz(i)]));
  }
}

TEST_F(QpSolverTest, AReSolveKeepsThePointAndFactorsAndSaysSo) {
  QpHarness h(equalities_and_bounds());
  const QpResult first = h.solve();
  ASSERT_EQ(first.info, 1);
  const i64 calls_before = static_cast<i64>(first.requests.size());
  const QpResult again = h.solve(4, 0);
  EXPECT_EQ(again.info, 1);
  for (i64 i = 0; i < 5; ++i) EXPECT_TRUE(close(again.x[sz(i)], first.x[sz(i)]));
  EXPECT_LE(static_cast<i64>(again.requests.size()), calls_before);
  const std::vector<std::string> out = out_lines();
  EXPECT_NE(std::find(out.begin(), out.end(),
                      rec("                 The [VUK] solver is resolving the QP subproblem, ")),
            out.end());
  EXPECT_NE(
      std::find(out.begin(), out.end(), rec("                 bound is relaxed at  1.00000D+00")),
      out.end());
}

TEST_F(QpSolverTest, AFailedBasisSolveGetsOneRecoveryAndThenEndsWithAnError) {
  // The update storage is found unusable at the next solve: new factors of the working list,
  // and the QP goes on to its solution.
  {
    QpHarness h(replacement_problem(0.0));
    i64 calls = 0;
    h.gradient_override = [&](Vec&) {
      if (++calls == 2) vuk::qp::qp_solver_state().g = -6.0;
    };
    const QpResult r = h.solve();
    ASSERT_EQ(r.info, 1);
    const auto kkt = dense_kkt(replacement_problem(0.0));
    for (i64 i = 0; i < 6; ++i) EXPECT_TRUE(close(r.x[sz(i)], kkt->x[sz(i)])) << i + 1;
  }
  // When the new factors cannot be had either, the QP ends with the failing status.
  QpHarness h(replacement_problem(0.0));
  i64 calls = 0;
  h.gradient_override = [&](Vec&) {
    if (++calls == 2) {
      vuk::qp::qp_solver_state().g = -6.0;
      OPTP13.lu_factor_work = 1;
    }
  };
  const QpResult r = h.solve();
  EXPECT_LT(r.info, 0);
  EXPECT_EQ(r.requests.back(), 1);
  for (const double v : r.x) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(QpSolverTest, ARefactorisationPastTheWorkSpaceThresholdStartsOnceMoreWithAFreshAnalysis) {
  QpHarness h(replacement_problem(100.0));
  ASSERT_EQ(h.solve(2, 0).info, 1);
  ASSERT_EQ(VUKQP1.rigorous_adds, 0);
  // The next QP refactorises the saved structure; a threshold far below the factors of the
  // last analysis sends it back to a fresh analysis, whose statistics start from zero.
  VUKPRT.analysis_threshold = 1e-6;
  h.reset_list();
  const QpResult r = h.solve(2, 1);
  ASSERT_EQ(r.info, 1);
  const auto kkt = dense_kkt(replacement_problem(100.0));
  for (i64 i = 0; i < 6; ++i) EXPECT_TRUE(close(r.x[sz(i)], kkt->x[sz(i)])) << i + 1;
  const std::vector<std::string> out = out_lines();
  EXPECT_EQ(std::count(out.begin(), out.end(), rec("*** Reanalyzing Matrix ...")), 1);
  // The statistics are those of the new attempt alone, the same as a fresh first QP's.
  EXPECT_EQ(r.stats.iterations, QpHarness(replacement_problem(100.0)).solve(2, 0).stats.iterations);
}

TEST_F(QpSolverTest, ASignRecordThatIsNoPermutationIsRepairedByNewFactors) {
  QpHarness h(replacement_problem(100.0));
  ASSERT_EQ(h.solve(2, 0).info, 1);
  h.reset_list();
  h.signs()[0] = 0;
  h.signs()[4] = 99;
  const QpResult r = h.solve(2, 1);
  ASSERT_EQ(r.info, 1);
  const auto kkt = dense_kkt(replacement_problem(100.0));
  for (i64 i = 0; i < 6; ++i) EXPECT_TRUE(close(r.x[sz(i)], kkt->x[sz(i)])) << i + 1;
}

TEST_F(QpSolverTest, SolvesAlikeWhenTheCallersWorkAreasHoldTheFactorWork) {
  vuk::sparse::set_own_factor_work(false);
  QpHarness h(replacement_problem(0.0));
  const QpResult r = h.solve();
  vuk::sparse::reset_sizing_hooks();
  ASSERT_EQ(r.info, 1);
  EXPECT_GT(r.stats.rigorous_adds, 0);
  const auto kkt = dense_kkt(replacement_problem(0.0));
  for (i64 i = 0; i < 6; ++i) EXPECT_TRUE(close(r.x[sz(i)], kkt->x[sz(i)])) << i + 1;
}

}  // namespace

namespace {

// A mixer and a splitter linearised at a cold start: the split fraction x2 is in no row (its
// flows are zero), a third balance holds only flows outside the basis, and the second balance
// meets its basic variable x3 through a composition of 1e-25. The factorisation finds the basis
// structurally singular; the pivot of 1e-25 passes a zero-pivot tolerance of 0.
QpProblem cold_mixer() {
  const Vec unit = {1, 1, 1, 1, 1};
  QpProblem s{.a = {{1, 0, 0, -1, 0}, {0, 0, 1e-25, 0, -1}, {0, 0, 0, 1, 1}},
              .r = {-1, -2, -1},
              .b = {},
              .c = {1, 1, -1, 0, 0},
              .lo = {0, 0, 0, 0, 0},
              .hi = {kInf, kInf, 1, kInf, kInf},
              .basic = {1, 2, 3}};
  for (std::size_t i = 0; i < unit.size(); ++i) {
    s.b.emplace_back(unit.size(), 0.0);
    s.b[i][i] = unit[i];
  }
  return s;
}

TEST_F(QpSolverTest, ASingularBasisEndsTheSolveWithItsOwnStatusAndBox) {
  struct Case {
    i64 level, info;
  };
  // Level -1 refuses the singular basis in the factorisation; levels 0 and 1 go on with it
  // until the direction grows past 1e37.
  for (const Case& k : {Case{0, kInfoSingularBasis}, Case{1, kInfoSingularBasis}, Case{-1, -126}}) {
    SCOPED_TRACE(k.level);
    VUKPRT.singularity_level = k.level;
    QpHarness h(cold_mixer());
    const QpResult r = h.solve();
    EXPECT_EQ(r.info, k.info);
    const Lines out = out_lines(), std = std_lines();
    const auto has = [](const Lines& lines, std::string_view text) {
      return std::any_of(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_FALSE(has(out, "UNBOUNDED SOLUTION"));
    if (k.info != kInfoSingularBasis) continue;
    for (const Lines& lines : {out, std}) {
      EXPECT_TRUE(has(lines, "  because the basis of the QP subproblem is SINGULAR."));
      EXPECT_TRUE(has(lines, "  Rank of the basis found by the factorization        5"));
      EXPECT_TRUE(has(lines, "  Order of the basis                                  6"));
      EXPECT_TRUE(has(lines, "  Dependent equation group(s)                         2"));
      EXPECT_TRUE(has(lines, "  The search direction reached "));
      // The dropped rows: the second balance and psi's unit row.
      EXPECT_TRUE(has(lines, "                      2:"));
      EXPECT_TRUE(has(lines, "                      6: Iz column"));
    }
    units_.reset();
    units_ = std::make_unique<vuk::testing::CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{vuk::testing::kQpStd, vuk::testing::kQpOut});
  }
}

}  // namespace

namespace {

// HS061 linearised at its start (0, 0, 0): both equations meet only x1, so the columns of x2
// and x3 are empty; here the equations are also parallel. With x2 and psi independent the basis
// (both equations, the unit rows of x2 and psi) has rank 3 of 4.
QpProblem empty_columns() {
  return {.a = {{3, 0, 0}, {6, 0, 0}},
          .r = {-7, -14},
          .b = {{8, 0, 0}, {0, 4, 0}, {0, 0, 4}},
          .c = {-33, 16, -24},
          .lo = {-10, -10, -10},
          .hi = {10, 10, 10},
          .basic = {1, 3}};
}

// At a positive singularity level the QP gets the rank deficiency as its singular-pivot count,
// and from the dependency analysis the dependent variable (x3) and the dependent equations when
// the LU statistics print is on, nothing when it is off. The analysis names no associated
// independent variable, so the basis is saturated only along psi and never reconstructed.
TEST_F(QpSolverTest, ASingularBasisAtAPositiveLevelGetsItsCountAndDependencyLists) {
  struct Case {
    i64 print, pivot_var, first_eq, second_eq;
  };
  for (const Case& k : {Case{0, 0, 0, 0}, Case{1, 3, 1, 2}}) {
    SCOPED_TRACE(k.print);
    VUKPRT.singularity_level = 1;
    VUKPRT.lu_print = k.print;
    VUKPM7.qp_diagnostics = 2;
    QpHarness h(empty_columns());
    h.solve();
    const vuk::qp::QpSolverState& st = vuk::qp::qp_solver_state();
    EXPECT_EQ(st.nsing, 1);
    EXPECT_EQ(st.pivot_var[0], k.pivot_var);
    EXPECT_EQ(st.pivot_eq[0], k.first_eq);
    EXPECT_EQ(st.pivot_eq[1], k.second_eq);
    EXPECT_EQ(st.assoc_var[0], 0);
    const Lines out = out_lines();
    const auto has = [&](std::string_view text) {
      return std::any_of(out.begin(), out.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has(" *** Saturating a singular basis ... "));
    EXPECT_FALSE(has("Reconstructing"));
    units_.reset();
    units_ = std::make_unique<vuk::testing::CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{vuk::testing::kQpStd, vuk::testing::kQpOut});
  }
}

}  // namespace

namespace {

// HS061's QPs (min 4x1^2 + 2x2^2 + 2x3^2 - 33x1 + 16x2 - 24x3 s.t. 3x1 - 2x2^2 = 7,
// 4x1 - x3^2 = 11) with x3 = 0, where x3's column is empty.
// - At the start (0, 0, 0) x2's column is empty too and the linearised equations contradict
//   each other: with x1 and x3 basic the basis is singular, and no step reaches psi = 1. At
//   singularity level 0 the QP gets no singular pivots and the solves leave out the dropped
//   row and x3.
// - At (2.3, -16, 0) they are consistent; with x1 and x2 basic the basis is sound, and the
//   optimum moves x3 by 24 (its gradient is -24 and nothing else holds it).
QpProblem hs061_at_start(std::vector<i64> basic) {
  return {.a = {{3.0 / 7.0, 0, 0}, {4.0 / 11.0, 0, 0}},
          .r = {-1, -1},
          .b = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
          .c = {-33, 16, -24},
          .lo = {-1e20, -1e20, -1e20},
          .hi = {1e20, 1e20, 1e20},
          .basic = std::move(basic)};
}

QpProblem hs061_past_start(std::vector<i64> basic) {
  return {.a = {{0.0684325, 0.401704, 0}, {0.474392, 0, 0}},
          .r = {-1, -1},
          .b = {{1.26448, 0.0137076, 0}, {0.0137076, 0.0792327, 0}, {0, 0, 1}},
          .c = {-27.86369, -1.610210, -24},
          .lo = {-100, -100, -100},
          .hi = {100, 100, 100},
          .basic = std::move(basic)};
}

// The parallel rows of empty_columns() with the second one left out: the same QP with a sound
// basis, as the dense reference solves it.
QpProblem one_of_the_parallel_rows(QpProblem p) {
  p.a.pop_back();
  p.r.pop_back();
  p.basic = {1};
  return p;
}

// How far X misses the equations of P, each row's residual against the size of its terms:
// A x + r psi, with psi the last entry of X.
double equation_miss(const QpProblem& p, const Vec& x) {
  double worst = 0.0;
  for (std::size_t i = 0; i < p.a.size(); ++i) {
    double sum = p.r[i] * x.back(), size = std::fabs(p.r[i] * x.back());
    for (std::size_t j = 0; j < p.a[i].size(); ++j) {
      sum += p.a[i][j] * x[j];
      size += std::fabs(p.a[i][j] * x[j]);
    }
    worst = std::max(worst, std::fabs(sum) / std::max(1.0, size));
  }
  return worst;
}

// A solution on a singular basis is handed on, at every singularity level: it is the search
// direction of the iteration, whose step the SQP iteration judges by the model's own values.
// One that misses its equations comes with a warning in the solver report (OUT) that says by
// how much, with the rank of the basis and the dropped equations; one that holds them (x3
// stuck at 0 in the empty column of the parallel rows, although the objective pulls it: the
// dense KKT optimum of the same QP moves it by 24) comes without one.
TEST_F(QpSolverTest, ASolutionOnASingularBasisIsHandedOnAndWarnedOfWhereItMissesItsEquations) {
  struct Case {
    std::string_view name;
    QpProblem problem;
    bool misses;
  };
  const std::vector<Case> cases = {{"HS061 at its start", hs061_at_start({1, 3}), true},
                                   {"parallel rows", empty_columns(), false}};
  const auto kkt = dense_kkt(one_of_the_parallel_rows(empty_columns()));
  ASSERT_TRUE(kkt.has_value());
  for (const i64 level : {0, 1, 2}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + " at level " + std::to_string(level));
      VUKPRT.singularity_level = level;
      QpHarness h(k.problem);
      const QpResult r = h.solve();
      EXPECT_EQ(r.info, 1);
      EXPECT_TRUE(vuk::is_true(VUKPRT.singular));
      const double miss = equation_miss(k.problem, r.x);
      const Lines out = out_lines();
      const auto has = [](const Lines& lines, std::string_view text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
      };
      for (const Lines& lines : {out, std_lines()}) EXPECT_FALSE(has(lines, "SINGULAR."));
      EXPECT_FALSE(has(std_lines(), "singular"));
      if (k.misses) {
        EXPECT_GT(miss, 1e-3);
        EXPECT_NEAR(vuk::qp::answer_miss(), miss, 1e-12);
        EXPECT_TRUE(has(out, " *** The basis of the QP subproblem is singular (rank 3 of 4), and"));
        EXPECT_TRUE(has(out, "     the QP solution on it misses its equations by " +
                                 vuk::fortran::fmt_d(miss, 12, 5, 1)));
        EXPECT_TRUE(has(out, "     Dropped equations due to singularity:"));
      } else {
        EXPECT_LE(miss, 1e-12);
        EXPECT_EQ(vuk::qp::answer_miss(), 0.0);
        EXPECT_FALSE(has(out, "misses its equations"));
        EXPECT_GT(std::fabs(r.x[2] - kkt->x[2]), 1.0);
      }
      units_.reset();
      units_ = std::make_unique<vuk::testing::CapturedUnits>(
          std::initializer_list<vuk::fortran::Unit>{vuk::testing::kQpStd, vuk::testing::kQpOut});
    }
  }
  // With x3 independent the HS061 QP past its start has a sound basis and reaches its dense
  // KKT optimum, without a warning.
  VUKPRT.singularity_level = 0;
  VUKPRT.singular = vuk::kFalse;
  QpHarness sound(hs061_past_start({1, 2}));
  const QpResult r = sound.solve();
  ASSERT_EQ(r.info, 1);
  EXPECT_FALSE(vuk::is_true(VUKPRT.singular));
  EXPECT_EQ(vuk::qp::answer_miss(), 0.0);
  const auto sound_kkt = dense_kkt(hs061_past_start({1, 2}));
  ASSERT_TRUE(sound_kkt.has_value());
  EXPECT_NEAR(sound_kkt->x[2], 24.0, 1e-9);
  for (i64 i = 0; i < 3; ++i) EXPECT_NEAR(r.x[sz(i)], sound_kkt->x[sz(i)], 1e-8) << i + 1;
}

}  // namespace
