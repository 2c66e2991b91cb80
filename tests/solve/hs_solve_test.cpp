// Whole solves through the host interface: every Hock-Schittkowski problem of the set, from its
// published start, with the merit line search, with the penalty steps and with the filter. The
// answer is checked against the published optimum, and the equations and bounds at the
// returned point are evaluated here, not taken from the solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host_driver.h"
#include "options/vuk_options.h"
#include "solve/hs_problems.h"
#include "solve/solve_fixture.h"
#include "solve/step_acceptance.h"
#include "sqp/vuk_sqp.h"

namespace vuk::test {
namespace {

using example::HostRun;

using vuk::testing::Acceptance;
using vuk::testing::acceptance_name;

void configure(HostRun& run, Acceptance how) {
  // The residual test on the equations themselves (unscaled), so that a converged solve meets
  // them to the tolerance; the scaled test weighs residuals by their multipliers.
  OPTPM5.convergence_scaling = 2;
  run.iparam[0] = 300;      // maximum SQP iterations
  run.rparam[0] = 1.0e-10;  // residual tolerance
  run.rparam[1] = 1.0e-10;  // objective tolerance
  vuk::testing::use_step_acceptance(run, how);
}

// How a configuration ends on a problem that it does not bring to the published optimum from
// the published start. Each miss is pinned to its status, a band of its objective and a band of
// its iteration count, so that a change of the solver that mends a miss, or makes it worse,
// shows here and the entry is looked at again.
// - HS029, HS056: the objective -x1 x2 x3 has a zero Hessian diagonal; once the update memory
//   is full the Hessian restarts from the host's diagonal (the test model's floor, 1e-2) and
//   the QP steps grow until the QP reports an unbounded solution. The penalty steps and the
//   filter get through HS029 before that happens.
// - HS033: every configuration converges to the other Karush-Kuhn-Tucker point, f = -4: x2
//   starts on its bound 0, where its Jacobian column vanishes and nothing moves it, and the
//   Lagrangian curves down along x2 there. From x2 = 0.1 the solve reaches the optimum.
// - HS061: the Jacobian at the start has zero columns (x2 = x3 = 0) and its linearised
//   equations contradict each other; every QP basis is singular and its solution misses them,
//   with an equation still off by 7.3. The line search and the penalty steps come to a point
//   that their steps no longer move (iteration 9 or 10), and the run ends with the step
//   routines' status six iterations later; the filter keeps taking steps, each shorter than
//   the last, to the iteration limit.
// - HS018 with the filter: the filter takes an iteration-0 step to the corner x2 = 0, where the
//   basis turns rank deficient as for HS061, and the line search fails at iteration 7.
// - HS047 with the filter: the filter accepts steps that raise the violation, and the solve
//   leaves the region of the optimum and fails in the line search.
struct KnownMiss {
  std::string_view name;
  Acceptance how;
  i64 status;                           // how the run ends
  double f_low, f_high;                 // the objective at the returned point lies in this band
  i64 iterations_low, iterations_high;  // and the run takes this many iterations
};

// clang-format off
constexpr double kDiverged = -1.0e10;  // the objective runs away downhill
constexpr KnownMiss kKnownMisses[] = {
    // name   acceptance                 status  objective band            iterations
    {"HS029", Acceptance::kLineSearch,   -2,     -1e300, kDiverged,        15, 40},
    {"HS033", Acceptance::kLineSearch,    0,     -4.000001, -3.999999,      3, 10},
    {"HS056", Acceptance::kLineSearch,   -2,     -1e300, kDiverged,         4, 15},
    {"HS061", Acceptance::kLineSearch,   -3,     -100.0, -80.0,            10, 20},
    {"HS033", Acceptance::kPenaltySteps,  0,     -4.000001, -3.999999,      3, 10},
    {"HS056", Acceptance::kPenaltySteps, -2,     -1e300, kDiverged,         3, 12},
    {"HS061", Acceptance::kPenaltySteps, -3,     -100.0, -80.0,            10, 20},
    {"HS018", Acceptance::kFilter,       -3,      2.0, 2.2,                 4, 12},
    {"HS033", Acceptance::kFilter,        0,     -4.000001, -3.999999,      3, 10},
    {"HS047", Acceptance::kFilter,       -3,      4.0e3, 6.0e3,             6, 20},
    {"HS056", Acceptance::kFilter,       -2,     -1e300, kDiverged,        10, 30},
    {"HS061", Acceptance::kFilter,       -4,     -100.0, -80.0,           300, 300},
};
// clang-format on

const KnownMiss* known_miss(std::string_view name, Acceptance how) {
  for (const KnownMiss& miss : kKnownMisses)
    if (miss.name == name && miss.how == how) return &miss;
  return nullptr;
}

struct SolveCase {
  const HsCase* hs;
  Acceptance how;
};

std::string case_name(const ::testing::TestParamInfo<SolveCase>& info) {
  return info.param.hs->name + "_" + acceptance_name(info.param.how);
}

std::vector<SolveCase> all_cases() {
  std::vector<SolveCase> cases;
  for (Acceptance how : {Acceptance::kLineSearch, Acceptance::kPenaltySteps, Acceptance::kFilter})
    for (const HsCase& hs : hs_problems()) cases.push_back({&hs, how});
  return cases;
}

class HsSolve : public vuk::testing::SolveTest, public ::testing::WithParamInterface<SolveCase> {};

TEST_P(HsSolve, ReachesThePublishedOptimum) {
  const HsCase& hs = *GetParam().hs;
  const Acceptance how = GetParam().how;
  example::Problem problem = hs.problem;
  vuk::testing::mark_decision_variables(problem, *hs.model);
  HostRun run = make_run(problem, *hs.model);
  configure(run, how);
  const auto status = run.solve();
  const std::span<const double> x(run.x);
  const double f = hs.model->objective(x);

  if (const KnownMiss* miss = known_miss(hs.name, how)) {
    EXPECT_EQ(status, miss->status) << example::status_text(status);
    EXPECT_GE(f, miss->f_low) << "objective";
    EXPECT_LE(f, miss->f_high) << "objective";
    EXPECT_GE(OPTPT1.iteration, miss->iterations_low) << "iterations";
    EXPECT_LE(OPTPT1.iteration, miss->iterations_high) << "iterations";
    return;
  }
  ASSERT_EQ(status, 0) << example::status_text(status) << "\n" << vuk::testing::host_text();

  const std::size_t n = run.x.size();
  std::vector<double> r(hs.problem.equations.size());
  hs.model->residuals(x, r);
  double worst = 0.0;
  for (double v : r) worst = std::max(worst, std::fabs(v));
  EXPECT_LE(worst, 1.0e-8) << "largest equation residual";
  for (std::size_t j = 0; j < n; ++j) {
    EXPECT_GE(x[j], hs.problem.variables[j].lower - 1.0e-8) << "variable " << j + 1;
    EXPECT_LE(x[j], hs.problem.variables[j].upper + 1.0e-8) << "variable " << j + 1;
  }
  EXPECT_NEAR(f, hs.f_opt, 1.0e-6 * std::max(1.0, std::fabs(hs.f_opt))) << hs.notes;
}

INSTANTIATE_TEST_SUITE_P(AllProblems, HsSolve, ::testing::ValuesIn(all_cases()), case_name);

class HsSolveWithDefaults : public vuk::testing::SolveTest {};

// HS061 under each singularity handling level comes to a point that its steps no longer move,
// while the QP's directions there, below the precision of X, differ from one iteration to the
// next in their last digits: the run ends there as under the default level, and does not go on
// to the iteration limit.
TEST_F(HsSolveWithDefaults, Hs061EndsWhereItStopsMovingUnderEachSingularityLevel) {
  const HsCase& hs = hs_problem("HS061");
  example::Problem problem = hs.problem;
  vuk::testing::mark_decision_variables(problem, *hs.model);
  for (const int level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    std::ofstream("vuk.ini") << "Singularity Handling Level = " << level << "\n";
    // The library's initialisation reads vuk.ini too: a fresh start once the file is written.
    TearDown();
    SetUp();
    HostRun run = make_run(problem, *hs.model);
    configure(run, Acceptance::kLineSearch);
    EXPECT_EQ(run.solve(), VUK_STATUS_LINE_SEARCH) << vuk::testing::host_text();
    EXPECT_LE(OPTPT1.iteration, 25) << "far below the limit of 300";
    EXPECT_NE(vuk::testing::host_text().find("iterations moved no variable"), std::string::npos);
  }
}

// HS116 as a host poses it, with the library's defaults. At the published start the first QP
// basis is singular (rank 27 of 28) and the QP's solution misses the dropped equation; it is
// the first search direction all the same, with a warning in the solver report, and the run
// goes on to the published optimum.
TEST_F(HsSolveWithDefaults, Hs116ReachesThePublishedOptimumPastASingularFirstBasis) {
  const HsCase& hs = hs_problem("HS116");
  example::Problem problem = hs.problem;
  vuk::testing::mark_decision_variables(problem, *hs.model);
  HostRun run = make_run(problem, *hs.model);
  ASSERT_EQ(run.solve(), 0) << vuk::testing::host_text();
  const std::span<const double> x(run.x);
  EXPECT_NEAR(hs.model->objective(x), hs.f_opt, 1.0e-6 * hs.f_opt);
  std::vector<double> r(hs.problem.equations.size());
  hs.model->residuals(x, r);
  for (std::size_t i = 0; i < r.size(); ++i) EXPECT_LE(std::fabs(r[i]), 1.0e-4) << i + 1;
  for (std::size_t j = 0; j < x.size(); ++j) {
    EXPECT_GE(x[j], hs.problem.variables[j].lower - 1.0e-8) << "variable " << j + 1;
    EXPECT_LE(x[j], hs.problem.variables[j].upper + 1.0e-8) << "variable " << j + 1;
  }
  std::ifstream report(dir_.path() / "hs116.qtslv");
  const std::string text((std::istreambuf_iterator<char>(report)), {});
  EXPECT_NE(text.find(" *** The basis of the QP subproblem is singular (rank 27 of 28), and"),
            std::string::npos);
  EXPECT_NE(text.find("     the QP solution on it misses its equations by "), std::string::npos);
}

// What one solve gives: its status, counts, requests and point.
struct SolveTrace {
  i64 status, iterations, functions, jacobians;
  std::vector<std::pair<i64, i64>> requests;
  std::vector<double> x;
  bool operator==(const SolveTrace&) const = default;
};

class SolvesInOneProcess : public vuk::testing::SolveTest {
 protected:
  SolveTrace solve(std::string_view name, Acceptance how) {
    const HsCase& hs = hs_problem(name);
    example::Problem problem = hs.problem;
    vuk::testing::mark_decision_variables(problem, *hs.model);
    HostRun run = make_run(problem, *hs.model);
    configure(run, how);
    const i64 status = run.solve();
    return {status, OPTPT1.iteration, OPTSAV.function_evals, OPTSAV.jacobian_evals, run.requests,
            run.x};
  }
};

// A new run starts from nothing that an earlier run of another problem kept: each of two
// different problems solved one after the other gives the results it gives alone.
TEST_F(SolvesInOneProcess, EachProblemSolvesAsIfAlone) {
  for (Acceptance how : {Acceptance::kLineSearch, Acceptance::kPenaltySteps, Acceptance::kFilter}) {
    SCOPED_TRACE(acceptance_name(how));
    for (const auto& [first, second] : {std::pair{"HS071", "HS035"}, std::pair{"HS035", "HS071"}}) {
      SCOPED_TRACE(std::string(first) + " then " + second);
      SetUp();
      const SolveTrace alone = solve(second, how);
      ASSERT_EQ(alone.status, 0);
      SetUp();
      ASSERT_EQ(solve(first, how).status, 0);
      const SolveTrace after = solve(second, how);
      EXPECT_EQ(after.status, alone.status);
      EXPECT_EQ(after.iterations, alone.iterations);
      EXPECT_EQ(after.functions, alone.functions);
      EXPECT_EQ(after.jacobians, alone.jacobians);
      EXPECT_EQ(after.requests, alone.requests);
      EXPECT_EQ(after.x, alone.x);
    }
  }
}

}  // namespace
}  // namespace vuk::test
