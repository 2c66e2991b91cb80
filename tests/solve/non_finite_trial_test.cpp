// Trial points of a step whose residuals or objective the host cannot compute: each is rejected
// and the step cut, under the merit line search, the filter and the penalty steps; a solve whose
// first step overflows converges, and one that finds no computable trial ends at the step
// routine's limit, back at its start point, with a box that names the value.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "platform/fortran/units.h"
#include "solve/bowl_model.h"
#include "solve/solve_fixture.h"
#include "solve/step_acceptance.h"
#include "sqp/vuk_sqp.h"

namespace vuk::testing {
namespace {

using example::HostRun;
using example::PlantModel;
using example::Problem;

// minimise x2 + (x3 - 1)^2 subject to x1^3 = 8 (CUBE) and x2 = exp(x1) (GROWTH). From
// x1 = 0.01 the linearised cube asks for a step of about 2.7e4 in x1, and exp overflows at any
// x1 above 709.8; the optimum is x1 = 2, x2 = e^2, x3 = 1.
class Overflow : public PlantModel {
 public:
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = x[0] * x[0] * x[0] - 8.0;
    r[1] = x[1] - std::exp(x[0]);
  }
  void jacobian(std::span<const double> x, std::span<double> a) const override {
    a[0] = 3.0 * x[0] * x[0];
    a[1] = -std::exp(x[0]);
    a[2] = 1.0;
  }
  double objective(std::span<const double> x) const override {
    return x[1] + (x[2] - 1.0) * (x[2] - 1.0);
  }
  void gradient(std::span<const double> x, std::span<double> g) const override {
    g[1] = 1.0;
    g[2] = 2.0 * (x[2] - 1.0);
  }
  void hessian_diagonal(std::span<const double>, std::span<double> h) const override {
    h[0] = h[1] = 0.0;
    h[2] = 2.0;
  }
};

Problem overflow_problem() {
  Problem p;
  p.name = "OVERFLOW";
  p.solution_case = example::kOptimize;
  p.variables = {{"X1", "Cube root", 0.01, -1.0e20, 1.0e20, 'B', ' '},
                 {"X2", "Growth", 1.0, -1.0e20, 1.0e20, 'B', ' '},
                 {"X3", "Free", 0.0, -1.0e20, 1.0e20, 'B', 'O'}};
  p.equations = {"CUBE", "GROWTH"};
  p.row_start = {1, 2, 4};
  p.columns = {1, 1, 2};
  p.objective_variables = {2, 3};
  return p;
}

class NonFiniteTrial : public SolveTest {
 protected:
  // The solver report of the problem NAME, as written so far.
  std::string report(const std::string& name) const {
    fortran::flush_all();
    std::ifstream in(dir_.path() / (name + ".qtslv"));
    std::string text, line;
    while (std::getline(in, line)) text += line + "\n";
    return text;
  }
};

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(NonFiniteTrial, AFirstStepThatOverflowsIsCutAndTheSolveConverges) {
  const Overflow model;
  for (const Acceptance how :
       {Acceptance::kLineSearch, Acceptance::kFilter, Acceptance::kPenaltySteps}) {
    SCOPED_TRACE(acceptance_name(how));
    start_library_afresh();
    HostRun run = make_run(overflow_problem(), model);
    run.rparam[0] = run.rparam[1] = 1.0e-10;  // residual and objective tolerances
    use_step_acceptance(run, how);
    ASSERT_EQ(run.solve(), VUK_STATUS_CONVERGED) << host_text();
    EXPECT_NEAR(run.x[0], 2.0, 1e-8);
    EXPECT_NEAR(run.x[1], std::exp(2.0), 1e-7);
    // The objective test stops once |g'd| is below 1e-10 |f|: x3 is met to its square root.
    EXPECT_NEAR(run.x[2], 1.0, 1e-4);
    EXPECT_NEAR(model.objective(run.x), std::exp(2.0), 1e-8);
    const std::string out = report("overflow");
    EXPECT_NE(out.find("  Trial rejected, step cut: -Infinity in equation 2  GROWTH"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("NaN"), std::string::npos);
  }
}

// The bowl whose PARABOLA residual or objective the host cannot compute anywhere but at the
// start point.
class WreckedBowl : public Bowl {
 public:
  enum class Item { kResidual, kObjective };
  WreckedBowl(Item item, double value) : item_(item), value_(value) {}
  void residuals(std::span<const double> x, std::span<double> r) const override {
    Bowl::residuals(x, r);
    if (item_ == Item::kResidual && away(x)) r[1] = value_;
  }
  double objective(std::span<const double> x) const override {
    return item_ == Item::kObjective && away(x) ? value_ : Bowl::objective(x);
  }

 private:
  static bool away(std::span<const double> x) { return x[0] != 0.5 || x[1] != 0.5 || x[2] != 2.0; }
  Item item_;
  double value_;
};

TEST_F(NonFiniteTrial, NoComputableTrialEndsAtTheStepLimitBackAtTheStart) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Acceptance how;
    WreckedBowl::Item item;
    double value;
    i64 trials;
    std::string line;  // the report line of each rejected trial, after its head
    std::vector<std::string> named;
  } cases[] = {
      {Acceptance::kLineSearch,
       WreckedBowl::Item::kResidual,
       kNaN,
       6,
       "NaN in equation 2  PARABOLA",
       {"Error return from [VUK] system routine VUKLSS due", "Equation =      2  PARABOLA",
        "Value    =            NaN"}},
      {Acceptance::kFilter,
       WreckedBowl::Item::kObjective,
       -kInf,
       6,
       "-Infinity in the objective value",
       {"Error return from [VUK] system routine VUKLSS due", "Item     = objective value",
        "Value    =      -Infinity"}},
      {Acceptance::kPenaltySteps,
       WreckedBowl::Item::kResidual,
       kInf,
       10,
       "Infinity in equation 2  PARABOLA",
       {"Error return from [VUK] system routine VUKSTP due", "Equation =      2  PARABOLA",
        "Value    =       Infinity"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(acceptance_name(c.how));
    start_library_afresh();
    hostutil::clear_host_messages();
    const WreckedBowl model(c.item, c.value);
    const Problem problem = bowl_problem();
    HostRun run = make_run(problem, model);
    use_step_acceptance(run, c.how);
    EXPECT_EQ(run.solve(), VUK_STATUS_LINE_SEARCH) << host_text();
    EXPECT_EQ(OPTUSR.status, 3);
    EXPECT_EQ(OPTSAV.function_evals, c.trials);
    const std::string text = host_text();
    EXPECT_NE(text.find("The last trial point has a value that is not a"), std::string::npos)
        << text;
    for (const std::string& line : c.named) EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find("a value from the host is not"), std::string::npos);
    EXPECT_EQ(text.find("NaN detected"), std::string::npos);
    // Every trial but the last is cut; the run ends at the start point of the failed step.
    const std::string out = report("bowl");
    EXPECT_EQ(count(out, "  Trial rejected, step cut: " + c.line),
              static_cast<std::size_t>(c.trials - 1));
    EXPECT_EQ(count(out, "  Trial rejected: " + c.line), 1u);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(run.x[j], problem.variables[j].value) << j;
  }
}

}  // namespace
}  // namespace vuk::testing
