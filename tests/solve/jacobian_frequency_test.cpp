// Whole solves with a Jacobian every k iterations ("Jacobian Calculation Frequency" in vuk.ini,
// as a user sets it): the same method with an older Jacobian. A problem whose equations are
// linear has one Jacobian, so every k reaches the point k = 1 reaches; on every problem of the
// set, a run that reports success does so on a Jacobian and gradient taken at the point it
// returns, and the equations hold there when the host evaluates them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "host_driver.h"
#include "solve/hs_problems.h"
#include "solve/solve_fixture.h"
#include "sqp/vuk_sqp.h"

namespace vuk::testing {
namespace {

using example::HostRun;

struct Outcome {
  example::i64 status = 0;
  std::vector<double> x;
  std::vector<double> x_jacobian, x_gradient;  // where the last Jacobian and gradient were taken
  example::i64 jacobians = 0, iterations = 0;  // requests for a Jacobian, SQP iterations
};

// The same point, but for the rounding of the scaling and unscaling around each request.
bool same_point(std::span<const double> a, std::span<const double> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t j = 0; j < a.size(); ++j)
    if (std::fabs(a[j] - b[j]) > 1.0e-14 * std::max(1.0, std::fabs(b[j]))) return false;
  return true;
}

// Whether the problem's equations are linear: the Jacobian is the same at the start, at the
// optimum and half way between.
bool linear_equations(const test::HsCase& hs) {
  const std::size_t nz = hs.problem.columns.size();
  std::vector<double> mid(hs.x_start.size());
  for (std::size_t j = 0; j < mid.size(); ++j) mid[j] = 0.5 * (hs.x_start[j] + hs.x_opt[j]);
  std::vector<double> a0(nz), a1(nz), a2(nz);
  hs.model->jacobian(hs.x_start, a0);
  hs.model->jacobian(hs.x_opt, a1);
  hs.model->jacobian(mid, a2);
  return a0 == a1 && a0 == a2;
}

class JacobianFrequency : public SolveTest {
 protected:
  // A solve of HS with "Jacobian Calculation Frequency = K" in vuk.ini, every other option at
  // its default.
  Outcome solve(const test::HsCase& hs, int k) {
    start_library_afresh();
    std::ofstream("vuk.ini") << "Jacobian Calculation Frequency = " << k << "\n";
    problem_ = hs.problem;
    mark_decision_variables(problem_, *hs.model);
    HostRun run = make_run(problem_, *hs.model);
    run.size_work_arrays();
    run.evaluate_start();
    run.status = example::kFreshStart;
    run.substep = 0;
    run.call();
    Outcome out;
    for (int calls = 1; run.status == example::kPending && calls < 100000; ++calls) {
      if (run.request == example::kRequestJacobian) {
        out.x_jacobian = run.x;
        ++out.jacobians;
      }
      if (run.request == example::kRequestGradient) out.x_gradient = run.x;
      run.answer();
      run.call();
    }
    out.status = run.status;
    out.x = run.x;
    out.iterations = OPTPT1.iteration;
    VUK_CLOSERPT();
    VUK_SETDEF();
    return out;
  }

  example::Problem problem_;
};

TEST_F(JacobianFrequency, LinearEquationsReachTheOptimumOfEveryIteration) {
  int linear = 0;
  for (const test::HsCase& hs : test::hs_problems()) {
    if (!linear_equations(hs)) continue;
    ++linear;
    const Outcome every = solve(hs, 1);
    ASSERT_EQ(every.status, 0) << hs.name;
    const double f_every = hs.model->objective(every.x);
    for (const int k : {2, 3, 10}) {
      const Outcome o = solve(hs, k);
      ASSERT_EQ(o.status, 0) << hs.name << ", k = " << k;
      // The objective tolerance's accuracy, which leaves flat optima (HS049's x5 enters as
      // (x5 - 1)^6) free to lie anywhere near their point.
      const double f = hs.model->objective(o.x);
      EXPECT_NEAR(f, f_every, 1.0e-5 * std::max(1.0, std::fabs(f_every)))
          << hs.name << ", k = " << k;
      EXPECT_NEAR(f, hs.f_opt, 1.0e-5 * std::max(1.0, std::fabs(hs.f_opt)))
          << hs.name << ", k = " << k;
      EXPECT_LE(worst_residual(problem_, *hs.model, o.x), 1.0e-10) << hs.name << ", k = " << k;
    }
  }
  // HS009, HS021, HS028, HS035 to HS037, HS048 to HS053 at least.
  EXPECT_GE(linear, 12);
}

TEST_F(JacobianFrequency, SuccessOnlyOnValuesOfTheReturnedPoint) {
  const double residual_limit = std::sqrt(1.0e-6);  // the default residual tolerance
  for (const test::HsCase& hs : test::hs_problems()) {
    for (const int k : {2, 3, 5, 10}) {
      const Outcome o = solve(hs, k);
      if (o.status != 0) continue;
      EXPECT_LE(worst_residual(problem_, *hs.model, o.x), residual_limit)
          << hs.name << ", k = " << k;
      // A point without degrees of freedom is confirmed on its residuals alone.
      if (problem_.variables.size() == problem_.equations.size()) continue;
      EXPECT_TRUE(same_point(o.x_jacobian, o.x)) << hs.name << ", k = " << k;
      EXPECT_TRUE(same_point(o.x_gradient, o.x)) << hs.name << ", k = " << k;
    }
  }
}

// A step on a corrected Jacobian that raised the merit (the watchdog lets such steps through)
// takes the next Jacobian at once rather than at its turn. HS043 at k = 10 reaches its optimum
// only so; by the schedule alone it ends at the iteration limit far from it.
TEST_F(JacobianFrequency, AStepThatRaisesTheMeritTakesTheNextJacobianAtOnce) {
  const test::HsCase& hs = test::hs_problem("HS043");
  const Outcome o = solve(hs, 10);
  ASSERT_EQ(o.status, 0);
  EXPECT_NEAR(hs.model->objective(o.x), hs.f_opt, 1.0e-4 * std::fabs(hs.f_opt));
  EXPECT_GT(o.jacobians, 1 + o.iterations / 10);
}

}  // namespace
}  // namespace vuk::testing
