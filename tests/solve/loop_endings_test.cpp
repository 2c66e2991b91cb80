// How a solve ends, through the host interface: the iteration limit, the command file, Ctrl-C,
// the advanced stop, bad values from the host, and two solves in one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "platform/hostutil/ctrlc.h"
#include "platform/hostutil/hekhis_write.h"
#include "platform/sparse/vukprt.h"
#include "solve/bowl_model.h"
#include "solve/hs_problems.h"
#include "solve/root_model.h"
#include "solve/solve_fixture.h"
#include "sqp/vuk_sqp.h"
#include "support/captured_units.h"

namespace vuk::testing {
namespace {

using example::HostRun;
using example::PlantModel;
using example::Problem;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The bowl with values the host cannot compute: NaN residuals away from the start point, a
// NaN Jacobian entry, or an infinite objective.
class BrokenBowl : public Bowl {
 public:
  enum class Fault { kNaNResidualAwayFromStart, kNaNJacobian, kInfiniteObjective };
  explicit BrokenBowl(Fault fault) : fault_(fault) {}
  void residuals(std::span<const double> x, std::span<double> r) const override {
    Bowl::residuals(x, r);
    if (fault_ == Fault::kNaNResidualAwayFromStart && std::fabs(x[2] - 2.0) > 1.0e-12) r[1] = kNaN;
  }
  void jacobian(std::span<const double> x, std::span<double> a) const override {
    Bowl::jacobian(x, a);
    if (fault_ == Fault::kNaNJacobian) a[4] = kNaN;
  }
  double objective(std::span<const double> x) const override {
    return fault_ == Fault::kInfiniteObjective ? std::numeric_limits<double>::infinity()
                                               : Bowl::objective(x);
  }

 private:
  Fault fault_;
};

class LoopEndings : public SolveTest {
 protected:
  void TearDown() override {
    hostutil::clear_ctrlc_script();
    SolveTest::TearDown();
  }

  // Answers requests until the run ends, calling BETWEEN after each answer.
  template <class Between>
  i64 drive(HostRun& run, Between between) {
    if (run.lrw == 0) run.size_work_arrays();
    run.evaluate_start();
    run.status = example::kFreshStart;
    run.substep = 0;
    run.call();
    for (int calls = 1; run.status == example::kPending && calls < 100000; ++calls) {
      run.answer();
      between(run);
      run.call();
    }
    return run.status;
  }

  Bowl bowl_;
};

// The bowl's optimum is checked by its optimality conditions: the equations hold and the
// objective gradient lies in the span of the two constraint gradients.
TEST_F(LoopEndings, TheBowlConvergesToAKarushKuhnTuckerPoint) {
  HostRun run = make_run(bowl_problem(), bowl_);
  run.rparam[0] = run.rparam[1] = 1.0e-10;
  ASSERT_EQ(run.solve(), 0) << host_text();
  EXPECT_EQ(OPTUSR.status, 1);
  std::vector<double> r(2), a(6), g(3);
  bowl_.residuals(run.x, r);
  EXPECT_NEAR(r[0], 0.0, 1e-9);
  EXPECT_NEAR(r[1], 0.0, 1e-9);
  bowl_.jacobian(run.x, a);
  bowl_.gradient(run.x, g);
  // Least squares for the multipliers: (J J') lambda = J g, then the remainder g - J' lambda.
  const double j11 = 3.0, j12 = a[3] + a[4] + a[5], j22 = a[3] * a[3] + a[4] * a[4] + 1.0;
  const double b1 = g[0] + g[1] + g[2], b2 = a[3] * g[0] + a[4] * g[1] + a[5] * g[2];
  const double det = j11 * j22 - j12 * j12;
  const double l1 = (j22 * b1 - j12 * b2) / det, l2 = (j11 * b2 - j12 * b1) / det;
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(g[j] - l1 - l2 * a[3 + j], 0.0, 1e-5) << j;
}

TEST_F(LoopEndings, AFreshSolveShowsTheIterationTableHeader) {
  HostRun run = make_run(bowl_problem(), bowl_);
  run.solve();
  // The host sees columns 2 to 80 of each line; fields are separated by one blank.
  const std::string header =
      std::string(11, ' ') + " Residual " + " " + " Objective " + " " + " Objective" + " " +
      "   Overall  " + " " + "    Model   " + " " + std::string(8, ' ') + "\n" +
      std::string(10, ' ') + "Convergence" + " " + "Convergence" + " " + " Function " + " " +
      "Nonlinearity" + " " + "Nonlinearity" + " " + " Worst  " + "\n" + "Iteration " +
      "  Function " + " " + "  Function " + " " + "   Value  " + " " + "    Ratio   " + " " +
      "    Ratio   " + " " + " Model  " + "\n" + "--------- " + "-----------" + " " +
      "-----------" + " " + "----------" + " " + "------------" + " " + "------------" + " " +
      "--------" + "\n";
  EXPECT_NE(host_text().find(header), std::string::npos) << host_text();
}

TEST_F(LoopEndings, TheIterationLimitEndsWithMinusFourAfterIterationsZeroToTheLimit) {
  for (i64 limit : {1, 2}) {
    SCOPED_TRACE(limit);
    HostRun run = make_run(bowl_problem(), bowl_);
    run.iparam[0] = limit;
    run.rparam[0] = run.rparam[1] = 1.0e-14;
    EXPECT_EQ(run.solve(), -4);
    EXPECT_EQ(OPTUSR.status, 2);
    EXPECT_EQ(OPTPT1.iteration, limit);
  }
}

TEST_F(LoopEndings, AbortInTheCommandFileEndsWithMinusFiveAndDeletesTheFile) {
  HostRun run = make_run(bowl_problem(), bowl_);
  run.rparam[0] = run.rparam[1] = 1.0e-14;
  int answers = 0;
  const i64 status = drive(run, [&](HostRun&) {
    if (++answers == 6) std::ofstream("vuk.msg") << "ABORT now\n";
  });
  EXPECT_EQ(status, -5);
  EXPECT_EQ(OPTUSR.status, 9);
  EXPECT_FALSE(std::filesystem::exists("vuk.msg"));
}

TEST_F(LoopEndings, CtrlCClosesLeavesCreepOrAborts) {
  {
    SCOPED_TRACE("code 2 closes the run gently");
    HostRun run = make_run(bowl_problem(), bowl_);
    hostutil::script_ctrlc({2});
    EXPECT_EQ(run.solve(), 0);
    EXPECT_EQ(OPTPM5.objective_tol, 1.0);
    EXPECT_EQ(VUKPM7.qp_iteration_factor, 0.0);
  }
  {
    SCOPED_TRACE("code 3 leaves creep mode");
    HostRun run = make_run(bowl_problem(), bowl_);
    run.rparam[0] = run.rparam[1] = 1.0e-10;
    hostutil::script_ctrlc({0, 3});
    EXPECT_EQ(run.solve(), 0);
    EXPECT_EQ(VUKP12.creep_mode, 0);
    EXPECT_EQ(VUKP12.creep_iterations, 0);
  }
  {
    SCOPED_TRACE("any other code aborts");
    HostRun run = make_run(bowl_problem(), bowl_);
    run.rparam[0] = run.rparam[1] = 1.0e-14;
    hostutil::script_ctrlc({0, 7});
    EXPECT_EQ(run.solve(), -5);
    EXPECT_EQ(OPTUSR.status, 9);
    EXPECT_EQ(OPTUSR.iteration, 2);
  }
}

TEST_F(LoopEndings, TheAdvancedStopPrintsOnceAndItsSettingsOutliveTheSolve) {
  HostRun run = make_run(bowl_problem(), bowl_);
  run.rparam[0] = 1.0e-10;
  run.rparam[1] = 1.0e-14;
  run.iparam[19] = 2;  // ITERATIONS
  run.iparam[20] = 2;  // from iteration 2 on
  EXPECT_EQ(run.solve(), 0);
  const std::string text = host_text();
  const std::string line = "     Advance convergence criteria met for type ITERATIONS";
  ASSERT_NE(text.find(line), std::string::npos) << text;
  EXPECT_EQ(text.find(line), text.rfind(line)) << "printed once";
  EXPECT_EQ(OPTPM5.objective_tol, 1.0);
  EXPECT_EQ(VUKPM7.qp_iteration_factor, 0.0);
}

// A value the host cannot compute where the run cannot step back ends the run where it enters,
// with the abort status (or the refusal, at the first call) and a box that names the request,
// the item and the value; the line search never sees it.
TEST_F(LoopEndings, BadValuesFromTheHostEndWithAClearStatus) {
  const struct {
    BrokenBowl::Fault fault;
    std::vector<std::string> named;
  } cases[] = {
      {BrokenBowl::Fault::kNaNJacobian,
       {"Request  =      9  Jacobian values", "Entry    =      5", "Equation =      2  PARABOLA",
        "Variable =      2  X2", "Value    =            NaN"}},
      {BrokenBowl::Fault::kInfiniteObjective,
       {"Request  = first call (STATUS 20)", "Item     = objective value",
        "Value    =       Infinity"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    hostutil::clear_host_messages();
    const BrokenBowl model(c.fault);
    HostRun run = make_run(bowl_problem(), model);
    const i64 status = run.solve(2000);
    const std::string text = host_text();
    EXPECT_EQ(status, c.fault == BrokenBowl::Fault::kInfiniteObjective ? -9 : -5);
    for (const std::string& line : c.named) EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find("NaN detected"), std::string::npos);
    EXPECT_EQ(text.find("UNBOUNDED"), std::string::npos);
  }
}

// HS060 from (0, 0, 0) meets a rank-deficient Jacobian, whose QP direction misses its
// equations and raises the merit function. The penalty steps end the run there with their
// uphill box and, as that ending has no host status of its own, the untrapped status; the merit
// line search (the default) cuts such steps and reaches the optimum.
TEST_F(LoopEndings, UnderThePenaltyStepsAnUphillDirectionEndsUntrapped) {
  const test::HsCase& hs = test::hs_problem("HS060");
  Problem problem = hs.problem;
  for (auto& v : problem.variables) v.value = 0.0;
  mark_decision_variables(problem, *hs.model);

  CapturedUnits units({fortran::kStderrUnit});
  HostRun penalty = make_run(problem, *hs.model);
  penalty.iparam[5] = 0;  // line-search algorithm: the penalty steps
  EXPECT_EQ(penalty.solve(2000), VUK_STATUS_UNTRAPPED);
  const std::string text = host_text();
  EXPECT_NE(text.find("  Error return from [VUK] system routine VUKSTP due"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  to a search direction (change in the X values) that"), std::string::npos);
  EXPECT_EQ(units.records(fortran::kStderrUnit),
            std::vector<std::string>{"Warning - Untrapped Error Exit from VUK"});

  SetUp();
  HostRun merit = make_run(problem, *hs.model);
  merit.rparam[0] = merit.rparam[1] = 1.0e-10;
  EXPECT_EQ(merit.solve(2000), 0) << host_text();
  for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(merit.x[j], hs.x_opt[j], 1.0e-5) << j;
}

// The root plant with a root below the precision of its values: (z - 1e16) - 0.5 = 0.
class RootBeyondPrecision : public Root {
 public:
  RootBeyondPrecision() : Root(0.0) {}
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = (x[0] - 1.0e16) - 0.5;
  }
  void jacobian(std::span<const double>, std::span<double> a) const override { a[0] = 1.0; }
};

// The root plant posed for a SOLUTION_CASE from (Z, Y): Y is the decision of an OPTIMIZE case and
// fixed otherwise.
Problem root_problem(i64 solution_case, double z, double y) {
  const char letter = solution_case == example::kOptimize ? 'O' : 'N';
  Problem p;
  p.name = "ROOT";
  p.solution_case = solution_case;
  p.variables = {{"Z", "Root", z, -1.0e17, 1.0e17, 'B', ' '},
                 {"Y", "Decision", y, -10.0, 10.0, letter, letter}};
  p.equations = {"ROOT"};
  p.row_start = {1, 2};
  p.columns = {1};
  p.objective_variables = {1, 2};
  return p;
}

// Iterations that move no variable end the run after six of them, with the step routines'
// status and a box that says so, where they went on to the iteration limit: Newton's step takes z^2
// + 1 = 0 from z = 1 to z = 0, where the derivative vanishes and the QP direction is zero; the root
// of (z - 1e16) - 0.5 = 0 asks for a step below the precision of z, in a SIMULATE case and in an
// OPTIMIZE case, whose Hessian takes an update at every iteration. An iteration that waits at a
// solution for the minimum number of iterations is no repeat.
TEST_F(LoopEndings, IterationsThatRepeatWithoutChangeEndTheRunSayingSo) {
  const Root no_real_root(-1.0), root_of_four(4.0);
  const RootBeyondPrecision beyond_precision;
  const struct {
    std::string_view name;
    const PlantModel& model;
    i64 solution_case;
    double z, z_end;  // where the run starts and where it ends
    i64 min_iterations;
    std::string_view residual;  // the box's residual line; empty: the run converges
    bool rank_deficient;
  } cases[] = {
      {"vanishing derivative", no_real_root, example::kSimulate, 1.0, 0.0, 0,
       "  Largest residual    =  1.00000D+00 in equation 1", true},
      {"root below the precision", beyond_precision, example::kSimulate, 1.0e16, 1.0e16, 0,
       "  Largest residual    =  5.00000D-01 in equation 1", false},
      {"root below the precision, optimised", beyond_precision, example::kOptimize, 1.0e16, 1.0e16,
       0, "  Largest residual    =  5.00000D-01 in equation 1", false},
      {"waiting at the root", root_of_four, example::kSimulate, 2.0, 2.0, 10, "", false},
      {"waiting at the optimum", root_of_four, example::kOptimize, 2.0, 2.0, 10, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    HostRun run =
        make_run(root_problem(c.solution_case, c.z, c.min_iterations > 0 ? 1.0 : 3.0), c.model);
    run.iparam[3] = c.min_iterations;
    const i64 status = run.solve();
    EXPECT_EQ(run.x[0], c.z_end);
    const std::string text = host_text();
    if (c.residual.empty()) {
      EXPECT_EQ(status, VUK_STATUS_CONVERGED) << text;
      EXPECT_EQ(OPTPT1.iteration, c.min_iterations);
      EXPECT_EQ(text.find("iterations moved no variable"), std::string::npos) << text;
      continue;
    }
    EXPECT_EQ(status, VUK_STATUS_LINE_SEARCH) << text;
    EXPECT_EQ(OPTUSR.status, 3);
    EXPECT_LE(OPTPT1.iteration, 8) << "far below the limit of 50";
    for (const std::string_view line :
         {std::string_view("  Error return from [VUK] solver: the last 6 "),
          std::string_view("  iterations moved no variable (X did not change). "), c.residual})
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("  The Jacobian is rank deficient at this point: see") != std::string::npos,
              c.rank_deficient);
  }
}

// HS009 with a trust region radius of 1 comes at iteration 2 to a point where the QP returns no
// step, until its switch to unstructured LU factorisations ("Unstructured LU Factorizations",
// 1000 by default) lets it on to the optimum. Repeating iterations do not end a run whose switch
// lies within its iteration limit; with the switch beyond the limit they do, at once.
TEST_F(LoopEndings, RepeatingIterationsWaitForAChangeTheOptionsScheduleWithinTheLimit) {
  const test::HsCase& hs = test::hs_problem("HS009");
  Problem problem = hs.problem;
  mark_decision_variables(problem, *hs.model);
  for (const bool switch_within_limit : {true, false}) {
    SCOPED_TRACE(switch_within_limit ? "switch at 20" : "switch at 1000");
    std::ofstream("vuk.ini") << "Trust Region Radius = 1.0\n"
                             << (switch_within_limit ? "Unstructured LU Factorizations = 20\n"
                                                     : "");
    // The library's initialisation reads vuk.ini too: a fresh start once the file is written.
    TearDown();
    SetUp();
    HostRun run = make_run(problem, *hs.model);
    const i64 status = run.solve();
    if (switch_within_limit) {
      EXPECT_EQ(status, VUK_STATUS_CONVERGED) << host_text();
      EXPECT_GT(OPTPT1.iteration, 20);
      for (std::size_t j = 0; j < 2; ++j) EXPECT_NEAR(run.x[j], hs.x_opt[j], 1.0e-2) << j;
    } else {
      EXPECT_EQ(status, VUK_STATUS_LINE_SEARCH) << host_text();
      EXPECT_LE(OPTPT1.iteration, 10);
    }
  }
}

// The same for each change the options schedule: the root of (z - 1e16) - 0.5 = 0, below the
// precision of z, holds the run at its start, and it goes on to the iteration of the change
// (20) before it ends; a change beyond the iteration limit of 50 does not hold it.
TEST_F(LoopEndings, AStandingRunWaitsForEachChangeTheOptionsScheduleWithinTheLimit) {
  const RootBeyondPrecision beyond_precision;
  const struct {
    std::string_view options;
    bool within_limit;
  } cases[] = {
      {"Unstructured LU Factorizations = 20\n", true},
      {"Creep Mode = Yes\nCreep Iterations = 20\n", true},
      {"Trust Mode = Yes\nFix Trust Iterations = 18\nRamp Trust Iterations = 2\n", true},
      {"Creep Mode = Yes\nCreep Iterations = 60\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    std::ofstream("vuk.ini") << c.options;
    // The library's initialisation reads vuk.ini too: a fresh start once the file is written.
    TearDown();
    SetUp();
    HostRun run = make_run(root_problem(example::kSimulate, 1.0e16, 3.0), beyond_precision);
    EXPECT_EQ(run.solve(), VUK_STATUS_LINE_SEARCH) << host_text();
    EXPECT_EQ(run.x[0], 1.0e16);
    if (c.within_limit) {
      EXPECT_GE(OPTPT1.iteration, 20);
      EXPECT_LE(OPTPT1.iteration, 27);
    } else {
      EXPECT_LE(OPTPT1.iteration, 8);
    }
  }
}

// The values of the first call refuse the set-up; a bound of infinite size too. A Hessian entry
// that is not a number is taken as the smallest diagonal entry, as the Hessian set-up says.
TEST_F(LoopEndings, TheFirstCallsValuesAndTheBoundsAreCheckedAtSetUp) {
  const struct {
    const char* what;
    void (*spoil)(HostRun&);
    std::vector<std::string> named;
  } cases[] = {
      {"objective",
       [](HostRun& r) { r.objective = kNaN; },
       {"Item     = objective value", "Value    =            NaN"}},
      {"gradient",
       [](HostRun& r) { r.gradient[1] = -std::numeric_limits<double>::infinity(); },
       {"Item     = objective gradient", "Variable =      2  X2", "Value    =      -Infinity"}},
      {"upper bound",
       [](HostRun& r) { r.xu[2] = std::numeric_limits<double>::infinity(); },
       {"Item     = upper bound", "Variable =      3  X3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostutil::clear_host_messages();
    HostRun run = make_run(bowl_problem(), bowl_);
    run.size_work_arrays();
    run.evaluate_start();
    c.spoil(run);
    run.status = VUK_STATUS_FRESH_START;
    run.call();
    const std::string text = host_text();
    EXPECT_EQ(run.status, VUK_STATUS_REFUSED);
    EXPECT_NE(text.find("Request  = first call (STATUS 20)"), std::string::npos) << text;
    for (const std::string& line : c.named) EXPECT_NE(text.find(line), std::string::npos) << text;
  }
  HostRun run = make_run(bowl_problem(), bowl_);
  run.iparam[4] = 2;  // advanced search mode: the Hessian diagonal enters the first iteration
  run.hessian[0] = kNaN;
  EXPECT_EQ(run.solve(), VUK_STATUS_CONVERGED) << host_text();
}

// Iteration counts, evaluation counts and the request sequence of a solve.
struct Trace {
  i64 status;
  i64 iterations;
  i64 functions;
  i64 jacobians;
  std::vector<std::pair<i64, i64>> requests;
  std::vector<double> x;
};

TEST_F(LoopEndings, ASecondSolveReportsNothingOfTheFirst) {
  const auto solve = [&](const Problem& p, const PlantModel& model, bool filter) {
    HostRun run = make_run(p, model);
    run.rparam[0] = run.rparam[1] = 1.0e-10;
    if (filter) {
      run.iparam[41] = 1;
      const double params[] = {1e-5, 1e-5, 1.0, 1.1, 2.3, 1e-4, 1e4, 1e-4};
      for (int i = 0; i < 8; ++i) run.rparam[14 + i] = params[i];
    }
    Trace t{run.solve(),           OPTPT1.iteration, OPTSAV.function_evals,
            OPTSAV.jacobian_evals, run.requests,     run.x};
    return t;
  };
  for (bool filter : {false, true}) {
    SCOPED_TRACE(filter);
    SetUp();
    const Trace alone = solve(bowl_problem(), bowl_, filter);
    ASSERT_EQ(alone.status, 0);
    SetUp();
    // A first solve that ends badly, then the same solve as above in the same process.
    const BrokenBowl broken(BrokenBowl::Fault::kNaNResidualAwayFromStart);
    EXPECT_EQ(solve(bowl_problem(), broken, filter).status, VUK_STATUS_LINE_SEARCH);
    const Trace second = solve(bowl_problem(), bowl_, filter);
    EXPECT_EQ(second.status, alone.status);
    EXPECT_EQ(second.iterations, alone.iterations);
    EXPECT_EQ(second.functions, alone.functions);
    EXPECT_EQ(second.jacobians, alone.jacobians);
    EXPECT_EQ(second.requests, alone.requests);
    EXPECT_EQ(second.x, alone.x);
  }
}

// A close writes an objective tolerance of 1 and a QP iteration factor of 0 into the option
// records, where they stay after the closed solve. The next solve of the process starts from
// the values before the close, unless something set them since.
TEST_F(LoopEndings, ACloseActsOnTheRunItClosesAlone) {
  VUKPM7.qp_iteration_factor = 4.0;
  HostRun run = make_run(bowl_problem(), bowl_);
  hostutil::script_ctrlc({2});
  EXPECT_EQ(run.solve(), 0);
  EXPECT_EQ(OPTPM5.objective_tol, 1.0);
  EXPECT_EQ(VUKPM7.qp_iteration_factor, 0.0);
  // The host's tables of the next run leave both values alone.
  HostRun next = make_run(bowl_problem(), bowl_);
  EXPECT_EQ(next.solve(), 0);
  EXPECT_EQ(OPTPM5.objective_tol, 1.0e-6);
  EXPECT_EQ(VUKPM7.qp_iteration_factor, 4.0);
  // A value the host passes after a close is the one the next run takes.
  hostutil::script_ctrlc({2});
  HostRun closed = make_run(bowl_problem(), bowl_);
  EXPECT_EQ(closed.solve(), 0);
  HostRun passed = make_run(bowl_problem(), bowl_);
  passed.rparam[1] = 1.0e-8;  // the objective tolerance
  EXPECT_EQ(passed.solve(), 0);
  EXPECT_EQ(OPTPM5.objective_tol, 1.0e-8);
  EXPECT_EQ(VUKPM7.qp_iteration_factor, 4.0);
}

// Two solves of an HS problem in one process, the first closed by each way a user closes a
// run: the second reaches the optimum, in as many iterations as the problem's own first solve.
struct CloseThenSolve {
  std::string_view problem;
  bool command;  // CLOSE in vuk.msg; Ctrl-C code 2 otherwise
};

class SolveAfterAClose : public LoopEndings,
                         public ::testing::WithParamInterface<CloseThenSolve> {};

TEST_P(SolveAfterAClose, ReachesTheOptimumOfAFirstSolve) {
  const CloseThenSolve c = GetParam();
  const test::HsCase& hs = test::hs_problem(c.problem);
  Problem problem = hs.problem;
  mark_decision_variables(problem, *hs.model);
  HostRun alone = make_run(problem, *hs.model);
  ASSERT_EQ(alone.solve(), 0) << host_text();
  const i64 iterations = OPTPT1.iteration;
  SetUp();
  if (c.command) {
    std::ofstream("vuk.msg") << "CLOSE\n";
  } else {
    hostutil::script_ctrlc({2});
  }
  HostRun closed = make_run(problem, *hs.model);
  closed.solve();
  EXPECT_EQ(OPTPM5.objective_tol, 1.0);
  HostRun second = make_run(problem, *hs.model);
  ASSERT_EQ(second.solve(), 0) << host_text();
  EXPECT_EQ(OPTPT1.iteration, iterations);
  EXPECT_NEAR(hs.model->objective(second.x), hs.f_opt, 1.0e-4 * std::max(1.0, std::fabs(hs.f_opt)));
  for (std::size_t j = 0; j < second.x.size(); ++j) EXPECT_EQ(second.x[j], alone.x[j]) << j;
}

std::string close_then_solve_name(const ::testing::TestParamInfo<CloseThenSolve>& info) {
  return std::string(info.param.problem) + (info.param.command ? "_CLOSE" : "_CtrlC");
}

INSTANTIATE_TEST_SUITE_P(Table, SolveAfterAClose,
                         ::testing::Values(CloseThenSolve{"HS012", true},
                                           CloseThenSolve{"HS028", false},
                                           CloseThenSolve{"HS035", true}),
                         close_then_solve_name);

// A warm start (start flag 1) keeps the scales of the run before in RW. Work arrays fresh from
// the sizing hold none: the run starts cold, says so in its report, and solves; the host's X
// never holds a value that is not a number. On the arrays of an earlier run the warm start
// keeps its flag and solves without the note.
TEST_F(LoopEndings, AWarmStartOnArraysThatNeverHeldARunStartsCold) {
  const test::HsCase& hs = test::hs_problem("HS071");
  Problem problem = hs.problem;
  for (std::size_t j = 0; j < problem.variables.size(); ++j)
    problem.variables[j].value = hs.x_opt[j];
  mark_decision_variables(problem, *hs.model);
  const auto report = [&] {
    VUK_CLOSERPT();
    std::ifstream in(dir_.path() / "hs071.qtslv");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string note = "A warm start (start flag   1) found no usable variable";
  HostRun run = make_run(problem, *hs.model);
  run.start_flag = 1;
  ASSERT_EQ(run.solve(), 0) << host_text();
  for (double v : run.x) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(hs.model->objective(run.x), hs.f_opt, 1.0e-4 * hs.f_opt);
  EXPECT_EQ(run.start_flag, 0);
  EXPECT_NE(report().find(note), std::string::npos);
  // The same arrays again, warm.
  SetUp();
  run.start_flag = 1;
  ASSERT_EQ(run.solve(), 0) << host_text();
  EXPECT_EQ(run.start_flag, 1);
  EXPECT_NEAR(hs.model->objective(run.x), hs.f_opt, 1.0e-4 * hs.f_opt);
  EXPECT_EQ(report().find(note), std::string::npos);
}

// minimise x1 + x2 + x1^2 / 2 subject to x1^2 + x2^2 = 2. The objective gradient (1 + x1, 1)
// changes from point to point, the Jacobian (2 x1, 2 x2) too.
class Circle : public PlantModel {
 public:
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = x[0] * x[0] + x[1] * x[1] - 2.0;
  }
  void jacobian(std::span<const double> x, std::span<double> a) const override {
    a[0] = 2.0 * x[0];
    a[1] = 2.0 * x[1];
  }
  double objective(std::span<const double> x) const override {
    return x[0] + x[1] + 0.5 * x[0] * x[0];
  }
  void gradient(std::span<const double> x, std::span<double> g) const override {
    g[0] = 1.0 + x[0];
    g[1] = 1.0;
  }
  void hessian_diagonal(std::span<const double>, std::span<double> h) const override {
    h[0] = 1.0;
    h[1] = 0.0;
  }
};

// With a Jacobian every third iteration, each iteration without one still asks for the
// objective gradient at its new point and corrects the Jacobian it works with along its step,
// in its own copy: the host's array keeps the host's last Jacobian. Such an iteration stores no
// update pair, so W block 4 holds the Lagrangian gradient after the last Jacobian.
TEST_F(LoopEndings, WithAJacobianEveryThirdIterationTheGradientFollowsEveryStep) {
  Problem p;
  p.name = "CIRCLE";
  p.solution_case = example::kOptimize;
  p.variables = {{"X1", "First", -1.2, -1.0e20, 1.0e20, 'B', 'O'},
                 {"X2", "Second", -0.7, -1.0e20, 1.0e20, 'B', ' '}};
  p.equations = {"CIRCLE"};
  p.row_start = {1, 3};
  p.columns = {1, 2};
  p.objective_variables = {1, 2};
  const Circle circle;
  OPTPM2.jacobian_frequency = 3;
  HostRun run = make_run(p, circle);
  run.iparam[0] = 4;  // iterations 3 and 4 have no Jacobian of their own
  run.rparam[0] = run.rparam[1] = 1.0e-14;
  // The point of the last Jacobian evaluation and the multipliers there (those of the QP step
  // of that iteration), caught when its gradient is answered.
  std::vector<double> x_jac, lambda;
  i64 gradients = 0;
  bool after_jacobian = false;
  const i64 status = drive(run, [&](HostRun& r) {
    if (r.request == example::kRequestJacobian) {
      x_jac = r.x;
      after_jacobian = true;
    }
    if (r.request != example::kRequestGradient) return;
    ++gradients;
    if (after_jacobian)
      lambda.assign(r.rw.begin() + (VUKPTR.multipliers - 1),
                    r.rw.begin() + (VUKPTR.multipliers - 1) + 3);
    after_jacobian = false;
  });
  EXPECT_EQ(status, -4);
  // Jacobian requests follow the steps of iterations 2, 5, 8, ...; a gradient follows every
  // step (iterations 0 to 4).
  EXPECT_EQ(OPTSAV.jacobian_evals, 2);
  EXPECT_EQ(gradients, 5);
  ASSERT_EQ(x_jac.size(), 2u);
  ASSERT_NE(run.x, x_jac);
  const double* w = run.rw.data() + (VUKPTR.sqp_real_work - 1);
  const i64 n1 = run.n + 1;
  const double g[2] = {1.0 + x_jac[0], 1.0};
  for (i64 j = 0; j < 2; ++j) {
    const double s = w[j];
    const auto at = static_cast<std::size_t>(j);
    // The host's Jacobian, scaled in place, as the host gave it at that point.
    EXPECT_NEAR(run.jacobian[at], s * 2.0 * x_jac[at], 1e-12) << j;
    // W block 4, in scaled variables: s(j) (g(j) - lambda 2 x(j)) at that point.
    EXPECT_NEAR(w[3 * n1 + j], s * (g[at] - lambda[0] * 2.0 * x_jac[at]), 1e-12) << j;
  }
}

// A Jacobian frequency below 1 (the option file takes 0) asks for a Jacobian at every
// iteration, as 1 does; it never divides by zero.
TEST_F(LoopEndings, AJacobianFrequencyBelowOneMeansEveryIteration) {
  const Bowl bowl;
  i64 every_iteration = -1;
  for (const i64 frequency : {1, 0, -2}) {
    OPTPM2.jacobian_frequency = frequency;
    HostRun run = make_run(bowl_problem(), bowl);
    EXPECT_EQ(run.solve(), 0) << "frequency " << frequency;
    EXPECT_GT(OPTSAV.jacobian_evals, 1) << "frequency " << frequency;
    if (frequency == 1) every_iteration = OPTSAV.jacobian_evals;
    EXPECT_EQ(OPTSAV.jacobian_evals, every_iteration) << "frequency " << frequency;
  }
}

// Square cases with the initial working set switched on: the working-set routines have
// nothing to do for a parameter or simulation case, and the loop goes on from a clean status.
TEST_F(LoopEndings, SquareCasesSolveWithTheInitialWorkingSetSwitchedOn) {
  struct Case {
    i64 solution_case;
    char held;  // the specification letter that holds X1 in that case
  };
  for (const Case c : {Case{example::kSimulate, 'O'}, Case{example::kParameter, 'P'}}) {
    VUKSCREEN.initial_active_set = 1;
    Problem p = bowl_problem();
    p.solution_case = c.solution_case;
    p.variables[0].spec = c.held;
    const Bowl bowl;
    HostRun run = make_run(p, bowl);
    ASSERT_EQ(run.solve(), 0) << "case " << c.solution_case;
    // X1 held at 0.5: x2 + x3 = 2.5 and 0.25 + x2^2 = x3.
    const double x2 = (std::sqrt(10.0) - 1.0) / 2.0;
    EXPECT_DOUBLE_EQ(run.x[0], 0.5);
    EXPECT_NEAR(run.x[1], x2, 1e-8);
    EXPECT_NEAR(run.x[2], 2.5 - x2, 1e-8);
  }
}

// x1^2 + x2 = 3 and x1 + x2^2 = 5, each written with terms of a thousand: the root is (1, 2).
class ThousandfoldSquare : public PlantModel {
 public:
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = 1.0e3 * x[0] * x[0] + 1.0e3 * x[1] - 3.0e3;
    r[1] = 1.0e3 * x[0] + 1.0e3 * x[1] * x[1] - 5.0e3;
  }
  void jacobian(std::span<const double> x, std::span<double> a) const override {
    a[0] = 2.0e3 * x[0];
    a[1] = 1.0e3;
    a[2] = 1.0e3;
    a[3] = 2.0e3 * x[1];
  }
};

// Without degrees of freedom the multipliers are zero, so the scaled residual function (each
// residual weighed by its multiplier) would pass at any point: the convergence test measures
// the residuals themselves, in the default scaled mode as in the unscaled one.
TEST_F(LoopEndings, ASquareCaseConvergesOnTheResidualsThemselves) {
  Problem p;
  p.name = "SQUARE";
  p.solution_case = example::kSimulate;
  p.variables = {{"X1", "First", 1.3, -1.0e20, 1.0e20, 'B', ' '},
                 {"X2", "Second", 1.7, -1.0e20, 1.0e20, 'B', ' '}};
  p.equations = {"PARABOLA", "HYPERBOLA"};
  p.row_start = {1, 3, 5};
  p.columns = {1, 2, 1, 2};
  const ThousandfoldSquare model;
  for (const i64 scaling : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "convergence scaling " << scaling);
    start_library_afresh();
    OPTPM5.convergence_scaling = scaling;
    HostRun run = make_run(p, model);
    run.rparam[0] = 1.0e-8;  // the residual tolerance
    ASSERT_EQ(run.solve(), 0) << host_text();
    ASSERT_EQ(OPTFIX.no_freedom, 1);
    std::vector<double> r(2);
    model.residuals(run.x, r);
    const double worst = std::max(std::fabs(r[0]), std::fabs(r[1]));
    EXPECT_LE(worst, 1.0e-8);
    EXPECT_EQ(VUKCVG.residual_conv, worst);
    EXPECT_NEAR(run.x[0], 1.0, 1e-10);
    EXPECT_NEAR(run.x[1], 2.0, 1e-10);
    EXPECT_GT(OPTUSR.iteration, 1);
  }
}

// An OPTIMIZE case keeps the scaled residual function: at iteration 0 it is the largest
// |lambda(i) r(i)| over the equations at the start point, over max(|f|, 1).
TEST_F(LoopEndings, AnOptimizeCaseKeepsTheScaledResidualFunction) {
  const Problem p = bowl_problem();
  HostRun run = make_run(p, bowl_);
  std::vector<double> x0(3);
  for (std::size_t j = 0; j < 3; ++j) x0[j] = p.variables[j].value;
  std::vector<double> r0(2);
  bowl_.residuals(x0, r0);
  const double f0 = bowl_.objective(x0);
  int residual_requests = 0;
  double seen = -1.0, expected = -1.0;
  const i64 status = drive(run, [&](HostRun& r) {
    // The second residual request is the first trial point: iteration 0's functions stand.
    if (r.request != example::kRequestResiduals || ++residual_requests != 2) return;
    const double* lambda = r.rw.data() + (VUKPTR.multipliers - 1);
    expected = std::max(std::fabs(lambda[0] * r0[0]), std::fabs(lambda[1] * r0[1])) /
               std::max(std::fabs(f0), 1.0);
    seen = VUKCVG.residual_conv;
  });
  ASSERT_EQ(status, 0);
  ASSERT_GT(expected, 0.0);
  EXPECT_DOUBLE_EQ(seen, expected);
  EXPECT_NE(seen, std::max(std::fabs(r0[0]), std::fabs(r0[1])));
}

TEST_F(LoopEndings, AnUpdatePairThatIsNotFiniteIsNotStored) {
  // After the start point the gradient swings between the ends of the double range: each
  // value is finite, and so passes the check of the host's values, but their difference is not.
  struct SwingingGradient : Bowl {
    void gradient(std::span<const double> x, std::span<double> g) const override {
      Bowl::gradient(x, g);
      if (std::fabs(x[2] - 2.0) > 1.0e-12) g[0] = (sign = -sign) * 1.7e308;
    }
    mutable double sign = 1.0;
  } model;
  HostRun run = make_run(bowl_problem(), model);
  run.iparam[0] = 5;
  const i64 status = run.solve();
  EXPECT_LT(status, 0);
  EXPECT_NE(status, -99);
  EXPECT_NE(host_text().find("Update pair not finite"), std::string::npos) << host_text();
  const double* w = run.rw.data() + (VUKPTR.sqp_real_work - 1);
  const i64 n = run.n;
  for (i64 k = 0; k < OPTPT1.stored_updates; ++k) {
    for (i64 i = 0; i < n; ++i) {
      EXPECT_TRUE(std::isfinite(w[OPTPT1.vectors_u - 1 + k * n + i]));
      EXPECT_TRUE(std::isfinite(w[OPTPT1.vectors_v - 1 + k * n + i]));
    }
  }
}

// The bowl that remembers the points at which the host was asked for Jacobians and for
// Hessian diagonals.
class RecordingBowl : public Bowl {
 public:
  void jacobian(std::span<const double> x, std::span<double> a) const override {
    jacobian_points.emplace_back(x.begin(), x.end());
    Bowl::jacobian(x, a);
  }
  void hessian_diagonal(std::span<const double> x, std::span<double> h) const override {
    hessian_points.emplace_back(x.begin(), x.end());
    Bowl::hessian_diagonal(x, h);
  }
  mutable std::vector<std::vector<double>> jacobian_points, hessian_points;
};

TEST_F(LoopEndings, TheHessianReinitialisationIsAskedAtTheHostsOwnPoint) {
  RecordingBowl model;
  HostRun run = make_run(bowl_problem(), model);
  run.iparam[10] = 1;  // one update pair: the memory is full at every second update
  run.rparam[0] = run.rparam[1] = 1.0e-10;
  std::vector<std::vector<double>> x_at_request;
  const i64 status = drive(run, [&](HostRun& r) {
    if (r.request == example::kRequestHessian) x_at_request.push_back(r.x);
  });
  EXPECT_EQ(status, 0);
  // The first diagonal goes with the first call; the re-initialisations follow.
  ASSERT_GE(model.hessian_points.size(), 2u);
  ASSERT_EQ(x_at_request.size(), model.hessian_points.size() - 1);
  for (std::size_t k = 0; k < x_at_request.size(); ++k) {
    // Asked at the accepted point of its iteration, where the last Jacobian was evaluated,
    // and the host's X holds that point again when the solve goes on.
    const std::vector<double>& hessian_x = model.hessian_points[k + 1];
    bool at_a_jacobian_point = false;
    for (const auto& jx : model.jacobian_points) at_a_jacobian_point |= jx == hessian_x;
    EXPECT_TRUE(at_a_jacobian_point) << "re-initialisation " << k + 1;
    EXPECT_EQ(x_at_request[k], hessian_x);
  }
}

// The work arrays are sized from the Hessian memories in the option records, which the
// defaults, vuk.ini or the host set before VUK_HEKSIZ; the parameter table applies later. A
// memory that the sizing did not see fails the loop's work-space check at once, however long
// the host makes the arrays.
TEST_F(LoopEndings, AHessianMemoryTheSizingDidNotSeeEndsWithMinusSix) {
  const struct {
    const char* how;
    bool in_ini;         // "SQP Hessian Updates = 100" in vuk.ini, read by VUK_HEKINIT
    bool before_sizing;  // the host sets the memory's maximum after VUK_HEKINIT
    i64 iparam;          // IPARAM 11
    i64 status;
  } cases[] = {{"IPARAM 11 alone", false, false, 100, -6},
               {"IPARAM 11 and the maximum before the sizing", false, true, 100, 0},
               {"vuk.ini", true, false, -2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::filesystem::remove("vuk.ini");
    if (c.in_ini) std::ofstream("vuk.ini") << "SQP Hessian Updates = 100\n";
    VUKPM3.max_sqp_updates = 0;  // as at load
    start_library_afresh();
    if (c.before_sizing) VUKPM3.max_sqp_updates = 100;
    HostRun run = make_run(bowl_problem(), bowl_);
    run.iparam[10] = c.iparam;
    run.size_work_arrays(-100000);  // longer arrays than asked for
    EXPECT_EQ(run.solve(), c.status) << host_text();
    EXPECT_EQ(VUKPM3.sqp_updates, 100);
    EXPECT_EQ(host_text().find("because of insufficient work space") != std::string::npos,
              c.status == -6);
    VUK_CLOSERPT();
  }
  std::filesystem::remove("vuk.ini");
  VUKPM3.max_sqp_updates = 0;
}

TEST_F(LoopEndings, WithoutIterationsAllowedOneStepIsMadeAndTheLimitEndsTheSolve) {
  VUKPM3.max_iterations = 0;
  HostRun run = make_run(bowl_problem(), bowl_);
  run.rparam[0] = run.rparam[1] = 1.0e-14;
  EXPECT_EQ(run.solve(), -4);
  EXPECT_EQ(OPTPT1.iteration, 0);
  EXPECT_GE(OPTSAV.function_evals, 1);  // at least one trial point of the step
}

// minimise (x1 - 2)^2 subject to x2^2 = TARGET: at TARGET 0 the Jacobian column of x2 vanishes
// at the solution.
class SingularAtTheSolution : public PlantModel {
 public:
  explicit SingularAtTheSolution(double target = 0.0) : target_(target) {}
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = x[1] * x[1] - target_;
  }
  void jacobian(std::span<const double> x, std::span<double> a) const override {
    a[0] = 2.0 * x[1];
  }
  double objective(std::span<const double> x) const override { return (x[0] - 2) * (x[0] - 2); }
  void gradient(std::span<const double> x, std::span<double> g) const override {
    g[0] = 2.0 * (x[0] - 2.0);
  }
  void hessian_diagonal(std::span<const double>, std::span<double> h) const override { h[0] = 2.0; }

 private:
  double target_;
};

Problem singular_problem(double x1) {
  Problem p;
  p.name = "SINGULAR";
  p.solution_case = example::kOptimize;
  p.variables = {{"X1", "Free", x1, -1.0e20, 1.0e20, 'B', 'O'},
                 {"X2", "Vanishing", 0.0, -1.0e20, 1.0e20, 'B', ' '}};
  p.equations = {"SQUARE"};
  p.row_start = {1, 2};
  p.columns = {2};
  p.objective_variables = {1};
  return p;
}

TEST_F(LoopEndings, ASingularJacobianAtTheSolutionEndsWithMinusTen) {
  const SingularAtTheSolution model;
  HostRun run = make_run(singular_problem(0.0), model);
  EXPECT_EQ(run.solve(), -10) << host_text();
  EXPECT_EQ(OPTUSR.status, 10);
  EXPECT_NE(host_text().find("Error return from [VUK] due to a singular Jacobian"),
            std::string::npos);
  std::ifstream report(dir_ / "singular.qtslv");
  const std::string text((std::istreambuf_iterator<char>(report)), {});
  EXPECT_NE(text.find("*** Convergence criteria were met with a singular Jacobian."),
            std::string::npos)
      << text;
}

// x2^2 = 1 from x2 = 0: the equation's one Jacobian entry vanishes, so every QP basis is
// singular and every QP solution misses the equation by its whole residual, while from x1 = 2
// the objective's gradient is zero and the convergence functions pass at once. The basis'
// singular flag keeps each such candidate from success: the first resets the Hessian, the
// second ends the run as a singular Jacobian, at a point whose residual is still 1, after the
// solver report has warned that the QP solutions miss their equation.
TEST_F(LoopEndings, CandidatesOnABasisThatStaysSingularEndAsASingularJacobian) {
  const SingularAtTheSolution model(1.0);
  HostRun run = make_run(singular_problem(2.0), model);
  EXPECT_EQ(run.solve(), -10) << host_text();
  std::vector<double> r(1);
  model.residuals(run.x, r);
  EXPECT_NEAR(std::fabs(r[0]), 1.0, 1e-12);
  std::ifstream report(dir_ / "singular.qtslv");
  const std::string text((std::istreambuf_iterator<char>(report)), {});
  EXPECT_NE(text.find("     the QP solution on it misses its equations by  1.00000D+00"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("*** Convergence criteria were met with a singular Jacobian."),
            std::string::npos);
}

// With the Jacobian data file asked for, the end sequence hands the writer the Jacobian, which
// it brings back to unscaled variables in place, and, when maximising, the gradient with its
// listed entries negated.
TEST_F(LoopEndings, TheEndSequenceHandsTheDataFileWriterTheJacobianAndTheSignedGradient) {
  for (const i64 sense : {1, 0}) {
    SCOPED_TRACE(sense);
    SetUp();
    RecordingBowl model;
    HostRun run = make_run(bowl_problem(), model);
    run.iparam[8] = 1;  // save the Jacobian data file
    VUK_VUKOB1.sense = sense;
    std::vector<double> x_gradient;
    drive(run, [&](HostRun& r) {
      if (r.request == example::kRequestGradient) x_gradient = r.x;
    });
    ASSERT_FALSE(model.jacobian_points.empty());
    std::vector<double> a(6), g(3);
    model.Bowl::jacobian(model.jacobian_points.back(), a);
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(run.jacobian[k], a[k], 1e-12) << k;
    // The host's gradient holds the scaled values of the last gradient request.
    model.gradient(x_gradient, g);
    const double* scale = run.rw.data() + (VUKPTR.sqp_real_work - 1);
    for (std::size_t j = 0; j < 3; ++j) {
      const double expected = g[j] * scale[j] * (sense == 0 ? -1.0 : 1.0);
      EXPECT_NEAR(run.gradient[j], expected, 1e-12) << j;
    }
  }
}

}  // namespace
}  // namespace vuk::testing
