// Solves whose linearised equations cannot be met inside the bounds, through the host
// interface: a first QP that is infeasible and recovers through the reduced-slack re-solve, and
// a problem without a feasible point, which ends with its box and the slack diagnostics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "platform/fortran/units.h"
#include "solve/root_model.h"
#include "solve/solve_fixture.h"

namespace vuk::testing {
namespace {

using example::PlantModel;
using example::Problem;

// The root plant with x1 in [0, UPPER]: X2, the decision, lies in [-BOUND, BOUND].
Problem root_problem(double upper, double bound) {
  Problem p;
  p.name = "ROOT";
  p.solution_case = example::kOptimize;
  p.variables = {{"X1", "Root of the square", 0.5, 0.0, upper, 'B', ' '},
                 {"X2", "Free decision", 0.0, -bound, bound, 'O', 'O'}};
  p.equations = {"SQUARE"};
  p.row_start = {1, 2};
  p.columns = {1};
  p.objective_variables = {1, 2};
  return p;
}

class InfeasibleSolve : public SolveTest {
 protected:
  // The solver report of the run, as written so far.
  std::vector<std::string> report() const {
    fortran::flush_all();
    std::vector<std::string> lines;
    std::ifstream in(dir_.path() / "root.qtslv");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// The number after TEXT on the first line holding it (the exponent letter D read as E); NaN
// when no line holds it.
double number_after(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& l : lines) {
    const auto at = l.find(text);
    if (at == std::string::npos) continue;
    std::string number = l.substr(at + text.size());
    std::replace(number.begin(), number.end(), 'D', 'E');
    return std::stod(number);
  }
  return std::nan("");
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  lines.push_back(line);
  return lines;
}

// From x1 = 0.5 the linearisation asks for a step of 3.75 while the bound allows 2.5: the first
// QP ends with psi = 2/3, and the re-solve bounds psi by 0.9 of that.
TEST_F(InfeasibleSolve, AnInfeasibleFirstLinearisationRecoversThroughTheReducedSlackResolve) {
  const Root model(4.0);
  example::HostRun run = make_run(root_problem(3.0, 5.0), model);
  run.rparam[0] = run.rparam[1] = 1.0e-10;
  ASSERT_EQ(run.solve(), 0) << host_text();
  EXPECT_NEAR(run.x[0], 2.0, 1e-8);
  EXPECT_NEAR(run.x[1], 1.0, 1e-5);

  const std::vector<std::string> out = report();
  const double reduced = number_after(out, "bound is relaxed at ");
  EXPECT_NEAR(reduced, 0.9 * 2.5 / 3.75, 1e-5);
  const double psi = number_after(split_lines(host_text()), "QP slack variable = ");
  ASSERT_FALSE(std::isnan(psi)) << host_text();
  EXPECT_GT(psi, 0.0);
  EXPECT_LE(psi, reduced * (1.0 + 1e-5)) << "the re-solve brings the slack down to its bound";
}

// x1 cannot reach 2 inside [0, 1]: the slack stays below 1 whatever the step, and the upper
// bound of x1 carries the large shadow value.
TEST_F(InfeasibleSolve, AProblemWithoutAFeasiblePointEndsWithTheNoFeasibleSolutionBox) {
  const Root model(4.0);
  example::HostRun run = make_run(root_problem(1.0, 5.0), model);
  const i64 status = run.solve();
  EXPECT_NE(status, 0);
  EXPECT_NE(host_text().find("because the problem has NO FEASIBLE SOLUTION."), std::string::npos)
      << host_text();
  const std::vector<std::string> out = report();
  const auto has = [&](std::string_view text) {
    return std::any_of(out.begin(), out.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has(" QP Slack diagnostics "));
  EXPECT_TRUE(has(" Active Bounds"));
  EXPECT_TRUE(has("     1     Upper Bnd Root of the square")) << "the offending bound is named";
}

// A free decision variable that appears in no equation: no bound blocks the first QP's
// direction, and the report says that the variable of the largest step is in no equation.
TEST_F(InfeasibleSolve, AnUnboundedQpGivesItsReport) {
  const Root model(4.0);
  example::HostRun run = make_run(root_problem(3.0, 1.0e20), model);
  EXPECT_NE(run.solve(), 0);
  EXPECT_NE(host_text().find("Error return due to an UNBOUNDED SOLUTION in the QP"),
            std::string::npos);
  const std::vector<std::string> out = report();
  const std::string opening =
      " " + std::string(21, '=') + " UNBOUNDED QP DIAGNOSTICS REPORT " + std::string(21, '=');
  const std::string closing =
      " " + std::string(22, '=') + " END OF QP DIAGNOSTICS REPORT " + std::string(22, '=');
  const auto at = [&](std::string_view text) {
    return std::find_if(out.begin(), out.end(),
                        [&](const std::string& l) { return l.rfind(text, 0) == 0; }) -
           out.begin();
  };
  const auto end = static_cast<std::ptrdiff_t>(out.size());
  ASSERT_LT(at(opening), end);
  EXPECT_LT(at(opening), at("                  2  Free decision"));
  EXPECT_LT(at("                  2  Free decision"),
            at("            This variable appears in no equation."));
  EXPECT_LT(at("            This variable appears in no equation."),
            at("           Degrees of Freedom Report for Largest SCALED Steps:"));
  EXPECT_LT(at("           Degrees of Freedom Report for Largest SCALED Steps:"),
            at("        2  Free decision"));
  EXPECT_LT(at("        2  Free decision"), at(closing));
  EXPECT_LT(at(closing), end);
}

}  // namespace
}  // namespace vuk::testing
