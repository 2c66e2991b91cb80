// An inequality posed through the host interface as docs/host-interface.md tells a host to pose
// it: an equation with a slack variable bounded below by 0. The multipliers and the shadow
// prices the run leaves in RW are checked against the optimum's own rates of change, worked out
// by hand, and the solution against the choice of decision variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "solve/bowl_model.h"
#include "solve/solve_fixture.h"

namespace vuk::testing {
namespace {

using example::HostRun;
using example::Problem;

// minimise (x1 - a)^2 + (x2 - b)^2 subject to x1 + x2 <= c, posed as x1 + x2 + s - c = 0 with
// s >= 0; the variables' own bounds come with each case.
class Corner : public example::PlantModel {
 public:
  Corner(double a, double b, double c) : a_(a), b_(b), c_(c) {}
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = x[0] + x[1] + x[2] - c_;
  }
  void jacobian(std::span<const double>, std::span<double> v) const override {
    v[0] = v[1] = v[2] = 1.0;
  }
  double objective(std::span<const double> x) const override {
    return (x[0] - a_) * (x[0] - a_) + (x[1] - b_) * (x[1] - b_);
  }
  void gradient(std::span<const double> x, std::span<double> g) const override {
    g[0] = 2.0 * (x[0] - a_);
    g[1] = 2.0 * (x[1] - b_);
  }
  void hessian_diagonal(std::span<const double>, std::span<double> h) const override {
    h[0] = h[1] = 2.0;
  }

 private:
  double a_, b_, c_;
};

Problem corner_problem(double c, double x1_upper, double x2_lower, const std::string& declared) {
  Problem p;
  p.name = "CORNER";
  p.solution_case = example::kOptimize;
  // A start inside x2's bound, and a slack that meets the equation there.
  const double x2 = x2_lower > -1.0e19 ? x2_lower : 0.0;
  p.variables = {{"X1", "First", 0.0, -1.0e20, x1_upper, 'B', ' '},
                 {"X2", "Second", x2, x2_lower, 1.0e20, 'B', ' '},
                 {"S", "Slack of x1 + x2 <= c", c - x2, 0.0, 1.0e20, 'B', ' '}};
  for (const char v : declared) p.variables[static_cast<std::size_t>(v - '1')].spec = 'O';
  p.equations = {"LIMIT"};
  p.row_start = {1, 4};
  p.columns = {1, 2, 3};
  p.objective_variables = {1, 2};
  return p;
}

class InequalityPosing : public SolveTest {};

// Each case binds the inequality and one bound of x1 or x2. By hand, from the gradient of the
// objective at the corner: the equation's multiplier is d f* / d e when the equation becomes
// x1 + x2 + s - c = e, and each active bound's shadow price is d f* / d (bound).
TEST_F(InequalityPosing, MultipliersAndShadowPricesAreTheOptimumsRatesOfChange) {
  struct Case {
    const char* what;
    double a, b, c, x1_upper, x2_lower;
    double x1, x2, equation, slack_price, x1_upper_price, x2_lower_price;
  };
  const Case cases[] = {
      // (x1 - 2)^2 + (x2 - 1)^2, x1 + x2 <= 1, x2 >= 0.25: the corner (0.75, 0.25), where the
      // gradient is (-2.5, -1.5).
      {"a lower bound", 2.0, 1.0, 1.0, 1.0e20, 0.25, 0.75, 0.25, -2.5, 2.5, 0.0, 1.0},
      // (x1 - 2)^2 + (x2 - 1)^2, x1 + x2 <= 1, x1 <= 0.5: the corner (0.5, 0.5), gradient
      // (-3, -1).
      {"an upper bound", 2.0, 1.0, 1.0, 0.5, -1.0e20, 0.5, 0.5, -1.0, 1.0, -2.0, 0.0},
      // The same a hundredfold, so that the variables are scaled: gradient (-300, -100).
      {"scaled variables", 200.0, 100.0, 100.0, 50.0, -1.0e20, 50.0, 50.0, -100.0, 100.0, -200.0,
       0.0},
  };
  for (const Case& c : cases) {
    for (const std::string declared : {"12", "13", "23"}) {
      SCOPED_TRACE(std::string(c.what) + ", decision variables " + declared);
      start_library_afresh();
      const Corner model(c.a, c.b, c.c);
      HostRun run = make_run(corner_problem(c.c, c.x1_upper, c.x2_lower, declared), model);
      run.rparam[1] = 1.0e-10;  // the objective tolerance, for an accurate point
      ASSERT_EQ(run.solve(), 0) << host_text();
      const double tol = 1e-6 * std::max(1.0, std::fabs(c.equation));
      EXPECT_NEAR(run.x[0], c.x1, tol);
      EXPECT_NEAR(run.x[1], c.x2, tol);
      EXPECT_NEAR(run.x[2], 0.0, tol);
      // Rows: the equation, then the lower-bound rows of x1, x2, s, then their upper-bound rows.
      const double* row = run.rw.data() + (VUKPTR.multipliers - 1);
      EXPECT_NEAR(row[0], c.equation, tol);
      EXPECT_NEAR(row[1 + 2], c.slack_price, tol);
      EXPECT_NEAR(row[1 + 1], c.x2_lower_price, tol);
      EXPECT_NEAR(row[1 + 3 + 0], c.x1_upper_price, tol);
    }
  }
}

// The bowl of two equations and one degree of freedom from (0.5, 0.5, 2), where the Jacobian
// is [1 1 1; 1 1 -1]: declaring x1 or x2 leaves independent columns for the first basis,
// declaring x3 leaves the two equal columns of x1 and x2. The optimum is the same; the singular
// first basis is announced on the console and costs iterations.
TEST_F(InequalityPosing, TheDecisionVariablesChooseTheFirstBasisNotTheOptimum) {
  const Bowl bowl;
  std::vector<double> first;
  std::vector<i64> iterations;
  for (const std::size_t declared : {0u, 1u, 2u}) {
    SCOPED_TRACE(::testing::Message() << "decision variable x" << declared + 1);
    start_library_afresh();
    Problem p = bowl_problem();
    for (example::Variable& v : p.variables) v.spec = ' ';
    p.variables[declared].spec = 'O';
    HostRun run = make_run(p, bowl);
    ASSERT_EQ(run.solve(), 0) << host_text();
    if (first.empty()) first = run.x;
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(run.x[j], first[j], 1e-5);
    EXPECT_EQ(host_text().find("Rank deficient Jacobian in the first FACTORIZATION phase") !=
                  std::string::npos,
              declared == 2)
        << host_text();
    iterations.push_back(OPTUSR.iteration);
  }
  EXPECT_GT(iterations[2], std::max(iterations[0], iterations[1]));
}

}  // namespace
}  // namespace vuk::testing
