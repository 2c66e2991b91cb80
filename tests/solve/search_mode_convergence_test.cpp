// Whole solves under the search modes that start the Hessian approximation far from the
// problem's own curvature, "Search Mode = Aggressive" (a diagonal of 1e-6) and "Scaled", set in
// vuk.ini as a user sets them, every other option at its default. The scaled residual function
// weighs each residual by a multiplier, and multipliers scale with the approximation; the
// objective function |g'd| / max(|f|, 1) is small whenever the step is, also where the
// approximation has grown large. A run either reaches the optimum, checked here at the returned
// point against the published optimum or the first-order conditions, or ends with a failure
// status: never success at a point that misses its equations or is not stationary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/vuk_host.h"
#include "host_driver.h"
#include "options/vuk_options.h"
#include "platform/hostutil/ctrlc.h"
#include "solve/hs_problems.h"
#include "solve/methanol_model.h"
#include "solve/mixing_line_model.h"
#include "solve/solve_fixture.h"

namespace vuk::testing {
namespace {

using example::HostRun;

// HS001 (Rosenbrock's function): min 100 (x2 - x1^2)^2 + (1 - x1)^2  s.t.  x2 >= -1.5, from
// (-2, 1), the optimum (1, 1), f = 0. As the solve tests state an inequality: x2 + 1.5 - s = 0
// with a slack s >= 0 (variable 3), which starts at 2.5 and is not at its bound at the optimum.
class Hs001 final : public example::PlantModel {
 public:
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = x[1] + 1.5 - x[2];
  }
  void jacobian(std::span<const double>, std::span<double> a) const override {
    a[0] = 1.0;
    a[1] = -1.0;
  }
  double objective(std::span<const double> x) const override {
    return 100.0 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]) + (1.0 - x[0]) * (1.0 - x[0]);
  }
  void gradient(std::span<const double> x, std::span<double> g) const override {
    g[0] = -400.0 * x[0] * (x[1] - x[0] * x[0]) - 2.0 * (1.0 - x[0]);
    g[1] = 200.0 * (x[1] - x[0] * x[0]);
    g[2] = 0.0;
  }
  void hessian_diagonal(std::span<const double> x, std::span<double> h) const override {
    h[0] = std::max(std::fabs(1200.0 * x[0] * x[0] - 400.0 * x[1] + 2.0), 1.0E-2);
    h[1] = 200.0;
    h[2] = 1.0E-2;
  }
};

example::Problem hs001_problem() {
  example::Problem p;
  p.name = "HS001";
  p.solution_case = example::kOptimize;
  p.variables = {{"X1", "X1", -2.0, -1.0E+20, 1.0E+20, 'B', 'O'},
                 {"X2", "X2", 1.0, -1.0E+20, 1.0E+20, 'B', 'O'},
                 {"S1", "S1", 2.5, 0.0, 1.0E+20, 'B', ' '}};
  p.equations = {"HS001.E1"};
  p.row_start = {1, 3};
  p.columns = {2, 3};
  p.objective_variables = {1, 2};
  return p;
}

// min 1e8 + (x1 - 1)^2 + (x2 - 2)^2 + (x3 - 3)^2  s.t.  x1 + x2 + x3 = 6, from (2, 2, 2); the
// optimum (1, 2, 3). The objective's size makes its convergence function |g'd| / |f| pass at
// any point, and the start meets the equation: only the Lagrangian's gradient, (-2, 0, 2) at the
// start with a multiplier of 0, tells the start from the optimum.
class Lifted final : public example::PlantModel {
 public:
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = x[0] + x[1] + x[2] - 6.0;
  }
  void jacobian(std::span<const double>, std::span<double> a) const override {
    a[0] = a[1] = a[2] = 1.0;
  }
  double objective(std::span<const double> x) const override {
    double f = 1.0e8;
    for (std::size_t j = 0; j < 3; ++j) f += (x[j] - kOptimum[j]) * (x[j] - kOptimum[j]);
    return f;
  }
  void gradient(std::span<const double> x, std::span<double> g) const override {
    for (std::size_t j = 0; j < 3; ++j) g[j] = 2.0 * (x[j] - kOptimum[j]);
  }
  void hessian_diagonal(std::span<const double>, std::span<double> h) const override {
    h[0] = h[1] = h[2] = 2.0;
  }
  static constexpr double kOptimum[3] = {1.0, 2.0, 3.0};
};

example::Problem lifted_problem() {
  example::Problem p;
  p.name = "LIFTED";
  p.solution_case = example::kOptimize;
  for (const char* name : {"X1", "X2", "X3"})
    p.variables.push_back({name, name, 2.0, -1.0E+20, 1.0E+20, 'B', ' '});
  p.equations = {"LIFTED.E1"};
  p.row_start = {1, 4};
  p.columns = {1, 2, 3};
  p.objective_variables = {1, 2, 3};
  return p;
}

// The objective of the mixing line as a function of its decision variables (the first stream
// and the feeds): every later stream follows from its mixer's balances. Its gradient by central
// differences is the reduced gradient, zero at a solution (no bound is active there).
std::vector<double> reduced_gradient(const MixingLine& model, std::span<const double> x) {
  const auto objective = [&](std::vector<double> v) {
    for (std::size_t a = 0; a + 5 < v.size(); a += 4) {
      v[a + 4] = v[a] + v[a + 2];
      v[a + 5] = (v[a] * v[a + 1] + v[a + 2] * v[a + 3]) / v[a + 4];
    }
    return model.objective(v);
  };
  std::vector<double> v(x.begin(), x.end()), gradient;
  for (std::size_t j = 0; j < v.size(); ++j) {
    if (j >= 4 && j % 4 < 2) continue;  // a stream after the first
    const double step = 1.0e-6 * std::max(1.0, std::fabs(v[j]));
    std::vector<double> up = v, down = v;
    up[j] += step;
    down[j] -= step;
    gradient.push_back((objective(up) - objective(down)) / (2.0 * step));
  }
  return gradient;
}

struct Case {
  // An HS problem of the solve tests, "HS001", "LIFTED", "RECON-<mixers>" or
  // "METHANOL-<intervals>".
  std::string_view problem;
  std::string_view mode;  // the search mode's keyword
  // The status the run ends with: 0 at the optimum, or the failure that ends it.
  example::i64 status = 0;
  std::string_view more = "";  // further lines of vuk.ini
  double tolerance = 0.0;      // the residual and objective tolerances, when not the defaults
};

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.problem) + "_" + std::string(info.param.mode);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// The runs that reported success at points that miss their equations or are not stationary:
// HS027 (at f = 17,306 with the equation off by 1,407, or after 1,040 iterations at 1e-7 off
// by 12.6), HS032 (at its optimal objective, 1, with an equation off by 3e-2 and 5e-3), HS001
// (at 25.6) and the mixing lines of 3, 4, 6 and 15 mixers at their start, the measurements,
// where the objective and its gradient are zero and the multipliers of the Aggressive mode's
// Hessian diagonal of 1e-6 make the scaled residual function 1e-9 with balances off by up to 7,
// and a methanol collocation at 100 intervals (at f = 1.524, the optimum 9.02e-3; the model here
// reaches the optimum under both modes, the rows guard it). Then runs whose candidates the
// confirmation rejects on their way to the optimum, which must not end there: HS050 under the
// Scaled and Advanced modes and the lifted objective at its start, where the equation holds and
// |g'd| / |f| is 1e-8, with tolerances of 1e-4.
// clang-format off
const Case kCases[] = {
    {"HS027", "Aggressive", -4}, {"HS027", "Scaled", -4, "Maximum Iterations = 2000\n"},
    {"HS032", "Aggressive"}, {"HS032", "Scaled"},
    {"HS001", "Aggressive"},
    {"RECON-3", "Aggressive"}, {"RECON-4", "Aggressive"},
    {"RECON-6", "Aggressive"}, {"RECON-15", "Aggressive"},
    {"METHANOL-100", "Scaled"}, {"METHANOL-100", "Normal"},
    {"HS050", "Scaled", 0, "", 1.0e-4}, {"HS050", "Advanced", 0, "", 1.0e-4},
    {"LIFTED", "Normal", 0, "", 1.0e-4},
};
// clang-format on

// A whole solve whose report the test reads.
class ReportedSolve : public SolveTest {
 protected:
  // The report of the run, read after it ended.
  std::string report(std::string_view problem) const {
    std::string name(problem.substr(0, problem.find('-')));
    std::transform(name.begin(), name.end(), name.begin(), [](char ch) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    });
    std::ifstream in(dir_.path() / (name + ".qtslv"));
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

class SearchModeConvergence : public ReportedSolve, public ::testing::WithParamInterface<Case> {};

TEST_P(SearchModeConvergence, SucceedsOnlyAtTheOptimum) {
  const Case c = GetParam();
  std::ofstream("vuk.ini") << "Search Mode = " << c.mode << "\n" << c.more;
  const Hs001 hs001;
  const Lifted lifted;
  std::unique_ptr<MixingLine> recon;
  std::unique_ptr<Methanol> methanol;
  example::Problem problem;
  const example::PlantModel* model = nullptr;
  double f_opt = 0.0;
  std::vector<double> x_opt;  // the optimum's point, where the test checks it
  if (c.problem == "HS001") {
    problem = hs001_problem();
    model = &hs001;
    x_opt = {1.0, 1.0, 2.5};
  } else if (c.problem == "LIFTED") {
    problem = lifted_problem();
    mark_decision_variables(problem, lifted);
    model = &lifted;
    f_opt = 1.0e8;
    x_opt.assign(std::begin(Lifted::kOptimum), std::end(Lifted::kOptimum));
  } else if (c.problem.starts_with("RECON-")) {
    recon = std::make_unique<MixingLine>(std::stoll(std::string(c.problem.substr(6))));
    problem = recon->problem();
    model = recon.get();
  } else if (c.problem.starts_with("METHANOL-")) {
    methanol = std::make_unique<Methanol>(std::stoll(std::string(c.problem.substr(9))));
    problem = methanol->problem();
    model = methanol.get();
    f_opt = Methanol::kOptimum;
  } else {
    const test::HsCase& hs = test::hs_problem(c.problem);
    problem = hs.problem;
    mark_decision_variables(problem, *hs.model);
    model = hs.model.get();
    f_opt = hs.f_opt;
    x_opt = hs.x_opt;
  }
  HostRun run = make_run(problem, *model);
  if (c.tolerance > 0.0) run.rparam[0] = run.rparam[1] = c.tolerance;
  const example::i64 status = run.solve();
  const std::span<const double> x(run.x);
  const double f = model->objective(x);
  if (recon) {
    // From the measurements the convergence test passes at once; its confirmation finds the
    // balances open and the run goes on.
    EXPECT_NE(
        report(c.problem).find("*** Convergence criteria were met, but the largest residual is "),
        std::string::npos);
  }
  ASSERT_EQ(status, c.status) << example::status_text(status) << ", f = " << f
                              << ", worst residual " << worst_residual(problem, *model, x);
  if (status != 0) return;
  EXPECT_LE(worst_residual(problem, *model, x), 1.0e-5) << "f = " << f;
  for (std::size_t j = 0; j < x.size(); ++j) {
    EXPECT_GE(x[j], problem.variables[j].lower - 1.0e-8) << "variable " << j + 1;
    EXPECT_LE(x[j], problem.variables[j].upper + 1.0e-8) << "variable " << j + 1;
  }
  for (std::size_t j = 0; j < x_opt.size(); ++j)
    EXPECT_NEAR(x[j], x_opt[j], 2.0e-2) << "variable " << j + 1 << ", f = " << f;
  if (recon) {
    // Relative to the objective's own gradient, which the balances' multipliers balance.
    std::vector<double> g(x.size());
    recon->gradient(x, g);
    double scale = 1.0;
    for (double v : g) scale = std::max(scale, std::fabs(v));
    for (double v : reduced_gradient(*recon, x)) EXPECT_LE(std::fabs(v), 1.0e-3 * scale) << f;
  } else if (methanol) {
    // Relative, as the optimum is small; the defaults stop 2e-4 above it, their objective test
    // measuring |g'd| against max(|f|, 1) at f = 9e-3.
    EXPECT_NEAR(f, f_opt, 5.0e-4 * f_opt);
  } else {
    EXPECT_NEAR(f, f_opt, 1.0e-4 * std::max(1.0, std::fabs(f_opt)));
  }
}

// The methanol model's Jacobian and objective gradient against central differences, at the
// start with distinct rate constants and shifted states, so that a swapped column shows; every
// entry outside the Jacobian's pattern is zero.
TEST(MethanolModel, DerivativesMatchCentralDifferences) {
  const Methanol model(10);
  const example::Problem p = model.problem();
  std::vector<double> x;
  for (const example::Variable& v : p.variables) x.push_back(v.value);
  const double theta[5] = {1.3, 0.7, 1.1, 0.4, 0.9};
  std::copy(std::begin(theta), std::end(theta), x.begin());
  for (std::size_t j = 5; j < x.size(); ++j) x[j] += 0.01 * std::sin(static_cast<double>(j));
  const std::size_t m = p.equations.size(), n = x.size();
  std::vector<double> values(p.columns.size()), g(n), r_up(m), r_down(m);
  model.jacobian(x, values);
  model.gradient(x, g);
  std::vector<double> dense(m * n, 0.0);
  for (std::size_t i = 0; i < m; ++i)
    for (auto e = p.row_start[i] - 1; e < p.row_start[i + 1] - 1; ++e)
      dense[i * n + static_cast<std::size_t>(p.columns[e] - 1)] = values[e];
  for (std::size_t j = 0; j < n; ++j) {
    const double step = 1.0e-6;
    std::vector<double> up = x, down = x;
    up[j] += step;
    down[j] -= step;
    model.residuals(up, r_up);
    model.residuals(down, r_down);
    for (std::size_t i = 0; i < m; ++i)
      EXPECT_NEAR(dense[i * n + j], (r_up[i] - r_down[i]) / (2.0 * step), 1.0e-7)
          << "row " << i + 1 << ", column " << j + 1;
    EXPECT_NEAR(g[j], (model.objective(up) - model.objective(down)) / (2.0 * step), 1.0e-7)
        << "column " << j + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SearchModeConvergence, ::testing::ValuesIn(kCases), case_name);

// HS027 under the Aggressive mode: once the candidates meet the equation, the objective gradient
// stays unexplained far from the optimum (0.04). The first of a run of such candidates resets the
// Hessian, the next ones iterate on, and the run ends by the loop's own endings, never with
// success.
TEST_F(SearchModeConvergence, RejectedCandidatesIterateOnUntilTheLoopsOwnEnding) {
  std::ofstream("vuk.ini") << "Search Mode = Aggressive\n";
  const test::HsCase& hs = test::hs_problem("HS027");
  example::Problem problem = hs.problem;
  mark_decision_variables(problem, *hs.model);
  HostRun run = make_run(problem, *hs.model);
  EXPECT_EQ(run.solve(), -4) << host_text();
  const std::string out = report("HS027");
  EXPECT_NE(out.find("*** Convergence criteria were met, but the Lagrangian gradient is "),
            std::string::npos);
  EXPECT_NE(out.find("    times the objective gradient. Resetting Hessian and iterating on ..."),
            std::string::npos);
}

// A rejected candidate restarts the Hessian approximation: the update of its iteration asks the
// host for a fresh diagonal. The mixing line of 3 mixers from its measurements is a candidate at
// iteration 0, long before its update memory is full.
TEST_F(SearchModeConvergence, ARejectedCandidateAsksForAFreshHessianDiagonal) {
  std::ofstream("vuk.ini") << "Search Mode = Aggressive\n";
  const MixingLine model(3);
  HostRun run = make_run(model.problem(), model);
  run.size_work_arrays();
  run.evaluate_start();
  run.status = example::kFreshStart;
  run.substep = 0;
  run.call();
  std::vector<i64> asked_at;  // the iterations whose update asked for a diagonal
  for (int calls = 1; run.status == example::kPending && calls < 100000; ++calls) {
    if (run.request == example::kRequestHessian) asked_at.push_back(OPTPT1.iteration);
    run.answer();
    run.call();
  }
  EXPECT_EQ(run.status, 0) << host_text();
  const std::string out = report("RECON-3");
  ASSERT_NE(out.find("Resetting Hessian and iterating on ..."), std::string::npos) << out;
  ASSERT_FALSE(asked_at.empty());
  EXPECT_EQ(asked_at.front(), 0);
}

// The ways a run is closed, each with HS027 under the Aggressive mode, where the scaled residual
// function passes with the equation far off: the closed run's candidate still meets the
// residual measure or ends as a failure that says so. Its QP's multipliers explain nothing, so
// a closed run whose point meets the equation ends there, stationary or not. A QP iteration
// factor of 0 in the option records (vuk.ini refuses it) sets the QP limit as a close does, but
// closes nothing: its QP steps stop at their limit and confirm no candidate.
struct Closing {
  std::string_view name;
  std::string_view ini;         // further lines of vuk.ini
  bool command = false;         // CLOSE in vuk.msg before the run
  bool ctrl_c = false;          // Ctrl-C code 2 at the first iteration's end
  example::i64 status = 0;      // the status the run ends with
  bool qp_factor_zero = false;  // the QP iteration factor 0 in the option records
};

class ClosedRuns : public ReportedSolve, public ::testing::WithParamInterface<Closing> {
 protected:
  void TearDown() override {
    hostutil::clear_ctrlc_script();
    ReportedSolve::TearDown();
  }
};

TEST_P(ClosedRuns, MeetTheResidualMeasureOrEndAsAFailure) {
  const Closing c = GetParam();
  std::ofstream("vuk.ini") << "Search Mode = Aggressive\n" << c.ini;
  if (c.command) std::ofstream("vuk.msg") << "CLOSE\n";
  if (c.ctrl_c) hostutil::script_ctrlc({2});
  if (c.qp_factor_zero) VUKPM7.qp_iteration_factor = 0.0;
  const test::HsCase& hs = test::hs_problem("HS027");
  example::Problem problem = hs.problem;
  mark_decision_variables(problem, *hs.model);
  HostRun run = make_run(problem, *hs.model);
  const example::i64 status = run.solve();
  const double worst = worst_residual(problem, *hs.model, run.x);
  EXPECT_EQ(status, c.status) << example::status_text(status) << ", worst residual " << worst
                              << host_text();
  if (status == 0) {
    EXPECT_LE(worst, 1.0e-3);
  }
  const std::string text = host_text();
  const bool box =
      text.find("Error return from [VUK] solver: the run was closed") != std::string::npos;
  EXPECT_EQ(box, status == -5) << text;
  if (status == -5) {
    const auto line = text.find("  Largest residual    = ");
    ASSERT_NE(line, std::string::npos) << text;
    EXPECT_NE(text.substr(line, text.find('\n', line) - line).find(" in equation 1"),
              std::string::npos)
        << text;
    EXPECT_GT(worst, 1.0e-3);
    EXPECT_EQ(OPTUSR.status, 9);
  }
}

// clang-format off
const Closing kClosings[] = {
    {"ANY", "Advanced Convergence Method = ANY\n", false, false, -5},
    {"ITERATIONS", "Advanced Convergence Method = ITERATIONS\nAdvanced Convergence Iterations = 3\n", false, false, -5},
    {"OBJECTIVE", "Advanced Convergence Method = OBJECTIVE\n", false, false, -5},
    {"RESIDUALS", "Advanced Convergence Method = RESIDUALS\n", false, false, -5},
    {"ALL", "Advanced Convergence Method = ALL\nAdvanced Convergence Iterations = 3\n", false, false, -5},
    {"CLOSE", "", true, false, -5},
    {"CtrlC", "", false, true, -5},
    {"QpIterationFactor0", "", false, false, -4, true},
    // Closed once the equation holds: the run ends there, far from the optimum, as asked.
    {"ITERATIONSOnceTheEquationHolds", "Advanced Convergence Method = ITERATIONS\nAdvanced Convergence Iterations = 20\n", false, false, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ClosedRuns, ::testing::ValuesIn(kClosings),
                         [](const ::testing::TestParamInfo<Closing>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vuk::testing
