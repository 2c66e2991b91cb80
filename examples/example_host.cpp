// A small host program: a tank drained through a valve, written as a plant host writes its
// model. The feed is the decision variable, the valve opening is given, and the objective
// keeps the level near its target at a small cost of feed.
//
//   TANK   mass balance     F_in - F_out = 0
//   VALVE  valve equation   F_out - CV * V * sqrt(L) = 0
#include <cmath>
#include <cstdio>
#include <span>

#include "host_driver.h"

namespace {

using vuk::example::i64;

constexpr double kValveCoefficient = 50.0;  // kg/h per unit opening and root metre
constexpr double kLevelTarget = 2.0;        // m
constexpr double kFeedCost = 0.01;          // per kg/h

// Variables, in model order.
enum : std::size_t { kFeed, kOutflow, kLevel, kOpening };

class TankModel : public vuk::example::PlantModel {
 public:
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = x[kFeed] - x[kOutflow];
    r[1] = x[kOutflow] - kValveCoefficient * x[kOpening] * std::sqrt(std::fabs(x[kLevel]));
  }

  // Rows in order; entries of a row in the column order of the problem's Jacobian pattern.
  void jacobian(std::span<const double> x, std::span<double> a) const override {
    const double root = std::sqrt(std::fabs(x[kLevel]));
    a[0] = 1.0;                                                                 // d r1 / d F_in
    a[1] = -1.0;                                                                // d r1 / d F_out
    a[2] = 1.0;                                                                 // d r2 / d F_out
    a[3] = root > 0.0 ? -kValveCoefficient * x[kOpening] / (2.0 * root) : 0.0;  // d r2 / d L
    a[4] = -kValveCoefficient * root;                                           // d r2 / d V
  }

  double objective(std::span<const double> x) const override {
    const double off = x[kLevel] - kLevelTarget;
    return off * off + kFeedCost * x[kFeed];
  }

  void gradient(std::span<const double> x, std::span<double> g) const override {
    g[kLevel] = 2.0 * (x[kLevel] - kLevelTarget);
    g[kFeed] = kFeedCost;
  }

  void hessian_diagonal(std::span<const double>, std::span<double> h) const override {
    h[kLevel] = 2.0;
    h[kFeed] = 0.0;
  }
};

vuk::example::Problem tank_problem() {
  using vuk::example::Unit;
  using vuk::example::Variable;
  vuk::example::Problem p;
  p.name = "TANK";
  p.solution_case = vuk::example::kOptimize;
  //             name           description          value  lower  upper   problem spec
  p.variables = {{"TANK.F_IN", "Feed flow kg/h", 40.0, 0.0, 200.0, 'O', 'O'},
                 {"TANK.F_OUT", "Outlet flow kg/h", 40.0, 0.0, 200.0, 'B', ' '},
                 {"TANK.LEVEL", "Level m", 1.5, 0.1, 5.0, 'B', ' '},
                 {"VALVE.OPENING", "Valve opening", 0.5, 0.0, 1.0, 'N', ' '}};
  p.equations = {"TANK.MASS_BALANCE", "VALVE.FLOW"};
  p.row_start = {1, 3, 6};
  p.columns = {1, 2, 2, 3, 4};
  p.objective_variables = {3, 1};
  p.units = {Unit{"TANK", 3, 1, 1, 1, 1}, Unit{"VALVE", 1, 1, 4, 2, 3}};
  return p;
}

}  // namespace

// Prints the final status and the solution; the status says whether the solve converged.
int main() {
  const TankModel model;
  const vuk::example::Problem problem = tank_problem();
  vuk::example::HostRun::initialise_library();
  vuk::example::HostRun run(problem, model);
  run.iparam[0] = 50;      // maximum SQP iterations
  run.rparam[0] = 1.0E-8;  // residual tolerance
  run.rparam[1] = 1.0E-8;  // objective tolerance
  const i64 status = run.solve();

  std::printf("Status %lld: %s (%zu requests answered)\n", static_cast<long long>(status),
              vuk::example::status_text(status).c_str(), run.requests.size());
  std::printf("%-16s %14s %14s %14s\n", "Variable", "Value", "Lower", "Upper");
  for (std::size_t j = 0; j < problem.variables.size(); ++j) {
    std::printf("%-16s %14.6g %14.6g %14.6g\n", problem.variables[j].name.c_str(), run.x[j],
                run.xl[j], run.xu[j]);
  }
  return 0;
}
