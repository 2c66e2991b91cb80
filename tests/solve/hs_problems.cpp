#include "solve/hs_problems.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <span>
#include <utility>

namespace vuk::test {
namespace {

using vuk::example::i64;
using vuk::example::PlantModel;
using In = std::span<const double>;
using Out = std::span<double>;

constexpr double kInf = 1.0E+20;
const double kSqrt2 = std::sqrt(2.0);

double sq(double v) {
  return v * v;
}
double cube(double v) {
  return v * v * v;
}
double pow4(double v) {
  return sq(sq(v));
}

double hessian_floor = 1.0E-2;

// The Hessian estimate handed to the solver: the size of the objective's own curvature, kept
// at or above the floor where the objective is flat or linear in the variable.
double curvature(double d) {
  return std::max(std::fabs(d), hessian_floor);
}

// A variable of the published statement.
struct Var {
  double start = 0.0;
  double optimum = 0.0;
  double lower = -kInf;
  double upper = kInf;
};

// A problem as the collection states it. A row lists its Jacobian columns among the published
// variables in ascending order; the slack of an inequality row adds the row's last entry, whose
// value is -1.
struct Statement {
  std::string name;
  std::vector<Var> variables;
  std::vector<std::vector<i64>> rows;
  std::vector<i64> inequalities;  // 1-based rows g(x) - s = 0, one slack each, in this order
  std::vector<i64> objective_variables;
  double f_opt = 0.0;
  std::string notes;
};

// Slack values at the published point X: each inequality's g(x), kept within the slack's bounds.
void place_slacks(const HsCase& c, std::vector<double>& x) {
  std::vector<double> r(c.problem.equations.size());
  for (const HsSlack& s : c.slacks) x[s.variable] = 0.0;
  c.model->residuals(x, r);
  for (const HsSlack& s : c.slacks) x[s.variable] = std::clamp(r[s.equation], s.lower, s.upper);
}

HsCase make_case(Statement st, std::unique_ptr<PlantModel> model) {
  HsCase c;
  c.name = st.name;
  c.model = std::move(model);
  c.f_opt = st.f_opt;
  c.notes = std::move(st.notes);
  c.published_variables = st.variables.size();

  vuk::example::Problem& p = c.problem;
  p.name = st.name;
  p.solution_case = vuk::example::kOptimize;
  for (std::size_t j = 0; j < st.variables.size(); ++j) {
    const Var& v = st.variables[j];
    const std::string number = std::to_string(j + 1);
    p.variables.push_back(
        {st.name + ".X" + number, "Variable x" + number, v.start, v.lower, v.upper, 'B', ' '});
    c.x_start.push_back(v.start);
    c.x_opt.push_back(v.optimum);
  }
  for (std::size_t k = 0; k < st.inequalities.size(); ++k) {
    const std::size_t row = static_cast<std::size_t>(st.inequalities[k] - 1);
    const std::size_t var = p.variables.size();
    c.slacks.push_back({var, row, 0.0, kInf});
    st.rows[row].push_back(static_cast<i64>(var + 1));
    p.variables.push_back({st.name + ".S" + std::to_string(k + 1),
                           "Slack of equation " + std::to_string(row + 1), 0.0, 0.0, kInf, 'B',
                           ' '});
    c.x_start.push_back(0.0);
    c.x_opt.push_back(0.0);
  }

  p.row_start.push_back(1);
  for (std::size_t i = 0; i < st.rows.size(); ++i) {
    p.equations.push_back(st.name + ".C" + std::to_string(i + 1));
    p.columns.insert(p.columns.end(), st.rows[i].begin(), st.rows[i].end());
    p.row_start.push_back(static_cast<i64>(p.columns.size()) + 1);
  }
  p.objective_variables = std::move(st.objective_variables);

  place_slacks(c, c.x_start);
  place_slacks(c, c.x_opt);
  for (std::size_t j = 0; j < p.variables.size(); ++j) p.variables[j].value = c.x_start[j];
  return c;
}

// Makes the inequality ROW (1-based) of C the range LOWER <= g(x) <= UPPER: its slack takes the
// range as its bounds, and the slack values at the start and at the optimum are placed again.
void make_range(HsCase& c, i64 row, double lower, double upper) {
  for (HsSlack& s : c.slacks) {
    if (s.equation != static_cast<std::size_t>(row - 1)) continue;
    s.lower = lower;
    s.upper = upper;
    vuk::example::Variable& v = c.problem.variables[s.variable];
    v.lower = lower;
    v.upper = upper;
    v.description = "Range slack of equation " + std::to_string(row);
  }
  place_slacks(c, c.x_start);
  place_slacks(c, c.x_opt);
  for (const HsSlack& s : c.slacks) c.problem.variables[s.variable].value = c.x_start[s.variable];
}

// HS006: min (1 - x1)^2  s.t.  10 (x2 - x1^2) = 0.
class Hs006 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = 10.0 * (x[1] - sq(x[0])); }
  void jacobian(In x, Out a) const override {
    a[0] = -20.0 * x[0];
    a[1] = 10.0;
  }
  double objective(In x) const override { return sq(1.0 - x[0]); }
  void gradient(In x, Out g) const override { g[0] = -2.0 * (1.0 - x[0]); }
  void hessian_diagonal(In, Out h) const override { h[0] = 2.0; }
};

HsCase hs006() {
  return make_case({"HS006", {{-1.2, 1.0}, {1.0, 1.0}}, {{1, 2}}, {}, {1}, 0.0, ""},
                   std::make_unique<Hs006>());
}

// HS007: min ln(1 + x1^2) - x2  s.t.  (1 + x1^2)^2 + x2^2 - 4 = 0.
class Hs007 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = sq(1.0 + sq(x[0])) + sq(x[1]) - 4.0; }
  void jacobian(In x, Out a) const override {
    a[0] = 4.0 * x[0] * (1.0 + sq(x[0]));
    a[1] = 2.0 * x[1];
  }
  double objective(In x) const override { return std::log(1.0 + sq(x[0])) - x[1]; }
  void gradient(In x, Out g) const override {
    g[0] = 2.0 * x[0] / (1.0 + sq(x[0]));
    g[1] = -1.0;
  }
  void hessian_diagonal(In x, Out h) const override {
    h[0] = curvature(2.0 * (1.0 - sq(x[0])) / sq(1.0 + sq(x[0])));
    h[1] = curvature(0.0);
  }
};

HsCase hs007() {
  const double root3 = std::sqrt(3.0);
  return make_case({"HS007", {{2.0, 0.0}, {2.0, root3}}, {{1, 2}}, {}, {1, 2}, -root3, ""},
                   std::make_unique<Hs007>());
}

// HS008: min -1  s.t.  x1^2 + x2^2 - 25 = 0,  x1 x2 - 9 = 0.
class Hs008 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = sq(x[0]) + sq(x[1]) - 25.0;
    r[1] = x[0] * x[1] - 9.0;
  }
  void jacobian(In x, Out a) const override {
    a[0] = 2.0 * x[0];
    a[1] = 2.0 * x[1];
    a[2] = x[1];
    a[3] = x[0];
  }
  double objective(In) const override { return -1.0; }
  void gradient(In, Out g) const override { g[0] = 0.0; }
  void hessian_diagonal(In, Out h) const override { h[0] = curvature(0.0); }
};

HsCase hs008() {
  const double x1 = std::sqrt((25.0 + std::sqrt(301.0)) / 2.0);
  return make_case({"HS008",
                    {{2.0, x1}, {1.0, 9.0 / x1}},
                    {{1, 2}, {1, 2}},
                    {},
                    {1},
                    -1.0,
                    "Constant objective: the solve only has to meet the two equations, whose "
                    "four solutions are all optimal; x* is the one nearest the start."},
                   std::make_unique<Hs008>());
}

// HS009: min sin(pi x1 / 12) cos(pi x2 / 16)  s.t.  4 x1 - 3 x2 = 0.
class Hs009 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = 4.0 * x[0] - 3.0 * x[1]; }
  void jacobian(In, Out a) const override {
    a[0] = 4.0;
    a[1] = -3.0;
  }
  double objective(In x) const override { return std::sin(kA * x[0]) * std::cos(kB * x[1]); }
  void gradient(In x, Out g) const override {
    g[0] = kA * std::cos(kA * x[0]) * std::cos(kB * x[1]);
    g[1] = -kB * std::sin(kA * x[0]) * std::sin(kB * x[1]);
  }
  void hessian_diagonal(In x, Out h) const override {
    const double f = objective(x);
    h[0] = curvature(kA * kA * f);
    h[1] = curvature(kB * kB * f);
  }

 private:
  static constexpr double kA = std::numbers::pi / 12.0, kB = std::numbers::pi / 16.0;
};

HsCase hs009() {
  return make_case({"HS009",
                    {{0.0, -3.0}, {0.0, -4.0}},
                    {{1, 2}},
                    {},
                    {1, 2},
                    -0.5,
                    "Periodic: every (12k - 3, 16k - 4) is optimal; x* is the one of k = 0."},
                   std::make_unique<Hs009>());
}

// HS010: min x1 - x2  s.t.  -3 x1^2 + 2 x1 x2 - x2^2 + 1 >= 0.
class Hs010 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = -3.0 * sq(x[0]) + 2.0 * x[0] * x[1] - sq(x[1]) + 1.0 - x[2];
  }
  void jacobian(In x, Out a) const override {
    a[0] = -6.0 * x[0] + 2.0 * x[1];
    a[1] = 2.0 * x[0] - 2.0 * x[1];
    a[2] = -1.0;
  }
  double objective(In x) const override { return x[0] - x[1]; }
  void gradient(In, Out g) const override {
    g[0] = 1.0;
    g[1] = -1.0;
  }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = curvature(0.0); }
};

HsCase hs010() {
  return make_case({"HS010", {{-10.0, 0.0}, {10.0, 1.0}}, {{1, 2}}, {1}, {1, 2}, -1.0, ""},
                   std::make_unique<Hs010>());
}

// HS011: min (x1 - 5)^2 + x2^2 - 25  s.t.  -x1^2 + x2 >= 0.
class Hs011 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = -sq(x[0]) + x[1] - x[2]; }
  void jacobian(In x, Out a) const override {
    a[0] = -2.0 * x[0];
    a[1] = 1.0;
    a[2] = -1.0;
  }
  double objective(In x) const override { return sq(x[0] - 5.0) + sq(x[1]) - 25.0; }
  void gradient(In x, Out g) const override {
    g[0] = 2.0 * (x[0] - 5.0);
    g[1] = 2.0 * x[1];
  }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = 2.0; }
};

HsCase hs011() {
  return make_case({"HS011",
                    {{4.9, 1.2347728250532970}, {0.1, 1.5246639294901000}},
                    {{1, 2}},
                    {1},
                    {1, 2},
                    -8.498464223,
                    "x* recomputed from the optimality conditions (x2 = x1^2 and "
                    "2 x1^3 + x1 = 5): the commonly printed x* misses the constraint by 3e-5."},
                   std::make_unique<Hs011>());
}

// HS012: min x1^2 / 2 + x2^2 - x1 x2 - 7 x1 - 7 x2  s.t.  25 - 4 x1^2 - x2^2 >= 0.
class Hs012 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = 25.0 - 4.0 * sq(x[0]) - sq(x[1]) - x[2]; }
  void jacobian(In x, Out a) const override {
    a[0] = -8.0 * x[0];
    a[1] = -2.0 * x[1];
    a[2] = -1.0;
  }
  double objective(In x) const override {
    return 0.5 * sq(x[0]) + sq(x[1]) - x[0] * x[1] - 7.0 * x[0] - 7.0 * x[1];
  }
  void gradient(In x, Out g) const override {
    g[0] = x[0] - x[1] - 7.0;
    g[1] = 2.0 * x[1] - x[0] - 7.0;
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = 1.0;
    h[1] = 2.0;
  }
};

HsCase hs012() {
  return make_case({"HS012", {{0.0, 2.0}, {0.0, 3.0}}, {{1, 2}}, {1}, {1, 2}, -30.0, ""},
                   std::make_unique<Hs012>());
}

// HS013: min (x1 - 2)^2 + x2^2  s.t.  (1 - x1)^3 - x2 >= 0,  x >= 0.
class Hs013 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = cube(1.0 - x[0]) - x[1] - x[2]; }
  void jacobian(In x, Out a) const override {
    a[0] = -3.0 * sq(1.0 - x[0]);
    a[1] = -1.0;
    a[2] = -1.0;
  }
  double objective(In x) const override { return sq(x[0] - 2.0) + sq(x[1]); }
  void gradient(In x, Out g) const override {
    g[0] = 2.0 * (x[0] - 2.0);
    g[1] = 2.0 * x[1];
  }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = 2.0; }
};

HsCase hs013() {
  return make_case({"HS013",
                    {{-2.0, 1.0, 0.0}, {-2.0, 0.0, 0.0}},
                    {{1, 2}},
                    {1},
                    {1, 2},
                    1.0,
                    "Degenerate: x* sits on a cusp of the feasible set where the constraint "
                    "qualification fails, so no multipliers exist there. The start lies outside "
                    "the bounds."},
                   std::make_unique<Hs013>());
}

// The objective (x1 - 2)^2 + (x2 - 1)^2 of HS014 and HS022.
class DistanceToTwoOne : public PlantModel {
 public:
  double objective(In x) const override { return sq(x[0] - 2.0) + sq(x[1] - 1.0); }
  void gradient(In x, Out g) const override {
    g[0] = 2.0 * (x[0] - 2.0);
    g[1] = 2.0 * (x[1] - 1.0);
  }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = 2.0; }
};

// HS014: min (x1 - 2)^2 + (x2 - 1)^2  s.t.  x1 - 2 x2 + 1 = 0,  -x1^2 / 4 - x2^2 + 1 >= 0.
class Hs014 final : public DistanceToTwoOne {
 public:
  void residuals(In x, Out r) const override {
    r[0] = x[0] - 2.0 * x[1] + 1.0;
    r[1] = -sq(x[0]) / 4.0 - sq(x[1]) + 1.0 - x[2];
  }
  void jacobian(In x, Out a) const override {
    a[0] = 1.0;
    a[1] = -2.0;
    a[2] = -x[0] / 2.0;
    a[3] = -2.0 * x[1];
    a[4] = -1.0;
  }
};

HsCase hs014() {
  const double root7 = std::sqrt(7.0);
  return make_case({"HS014",
                    {{2.0, (root7 - 1.0) / 2.0}, {2.0, (root7 + 1.0) / 4.0}},
                    {{1, 2}, {1, 2}},
                    {2},
                    {1, 2},
                    9.0 - 23.0 * root7 / 8.0,
                    ""},
                   std::make_unique<Hs014>());
}

// HS015: min 100 (x2 - x1^2)^2 + (1 - x1)^2  s.t.  x1 x2 - 1 >= 0,  x1 + x2^2 >= 0,  x1 <= 0.5.
class Hs015 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = x[0] * x[1] - 1.0 - x[2];
    r[1] = x[0] + sq(x[1]) - x[3];
  }
  void jacobian(In x, Out a) const override {
    a[0] = x[1];
    a[1] = x[0];
    a[2] = -1.0;
    a[3] = 1.0;
    a[4] = 2.0 * x[1];
    a[5] = -1.0;
  }
  double objective(In x) const override { return 100.0 * sq(x[1] - sq(x[0])) + sq(1.0 - x[0]); }
  void gradient(In x, Out g) const override {
    g[0] = -400.0 * x[0] * (x[1] - sq(x[0])) - 2.0 * (1.0 - x[0]);
    g[1] = 200.0 * (x[1] - sq(x[0]));
  }
  void hessian_diagonal(In x, Out h) const override {
    h[0] = curvature(1200.0 * sq(x[0]) - 400.0 * x[1] + 2.0);
    h[1] = 200.0;
  }
};

HsCase hs015() {
  return make_case({"HS015",
                    {{-2.0, 0.5, -kInf, 0.5}, {1.0, 2.0}},
                    {{1, 2}, {1, 2}},
                    {1, 2},
                    {1, 2},
                    306.5,
                    "Rosenbrock's function cut by a hyperbola: the start violates the first "
                    "inequality, and x* lies on the upper bound of x1."},
                   std::make_unique<Hs015>());
}

// The objective x1^2 / 100 + x2^2 + C of HS018 (C = 0) and HS021 (C = -100).
class FlatBowl : public PlantModel {
 public:
  explicit FlatBowl(double c) : c_(c) {}
  double objective(In x) const override { return 0.01 * sq(x[0]) + sq(x[1]) + c_; }
  void gradient(In x, Out g) const override {
    g[0] = 0.02 * x[0];
    g[1] = 2.0 * x[1];
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = 0.02;
    h[1] = 2.0;
  }

 private:
  double c_;
};

// HS018: min x1^2 / 100 + x2^2  s.t.  x1 x2 - 25 >= 0,  x1^2 + x2^2 - 25 >= 0,
//        2 <= x1 <= 50,  0 <= x2 <= 50.
class Hs018 final : public FlatBowl {
 public:
  Hs018() : FlatBowl(0.0) {}
  void residuals(In x, Out r) const override {
    r[0] = x[0] * x[1] - 25.0 - x[2];
    r[1] = sq(x[0]) + sq(x[1]) - 25.0 - x[3];
  }
  void jacobian(In x, Out a) const override {
    a[0] = x[1];
    a[1] = x[0];
    a[2] = -1.0;
    a[3] = 2.0 * x[0];
    a[4] = 2.0 * x[1];
    a[5] = -1.0;
  }
};

HsCase hs018() {
  return make_case({"HS018",
                    {{2.0, std::sqrt(250.0), 2.0, 50.0}, {2.0, std::sqrt(2.5), 0.0, 50.0}},
                    {{1, 2}, {1, 2}},
                    {1, 2},
                    {1, 2},
                    5.0,
                    ""},
                   std::make_unique<Hs018>());
}

// HS021: min x1^2 / 100 + x2^2 - 100  s.t.  10 x1 - x2 - 10 >= 0,  2 <= x1 <= 50,
//        -50 <= x2 <= 50.
class Hs021 final : public FlatBowl {
 public:
  Hs021() : FlatBowl(-100.0) {}
  void residuals(In x, Out r) const override { r[0] = 10.0 * x[0] - x[1] - 10.0 - x[2]; }
  void jacobian(In, Out a) const override {
    a[0] = 10.0;
    a[1] = -1.0;
    a[2] = -1.0;
  }
};

HsCase hs021() {
  return make_case({"HS021",
                    {{-1.0, 2.0, 2.0, 50.0}, {-1.0, 0.0, -50.0, 50.0}},
                    {{1, 2}},
                    {1},
                    {1, 2},
                    -99.96,
                    "The start lies outside the bounds of x1. At x* the lower bound of x1 is "
                    "active and the inequality is not."},
                   std::make_unique<Hs021>());
}

// HS022: min (x1 - 2)^2 + (x2 - 1)^2  s.t.  -x1 - x2 + 2 >= 0,  -x1^2 + x2 >= 0.
class Hs022 final : public DistanceToTwoOne {
 public:
  void residuals(In x, Out r) const override {
    r[0] = -x[0] - x[1] + 2.0 - x[2];
    r[1] = -sq(x[0]) + x[1] - x[3];
  }
  void jacobian(In x, Out a) const override {
    a[0] = -1.0;
    a[1] = -1.0;
    a[2] = -1.0;
    a[3] = -2.0 * x[0];
    a[4] = 1.0;
    a[5] = -1.0;
  }
};

HsCase hs022() {
  return make_case({"HS022",
                    {{2.0, 1.0}, {2.0, 1.0}},
                    {{1, 2}, {1, 2}},
                    {1, 2},
                    {1, 2},
                    1.0,
                    "Both inequalities are active at x*, a vertex."},
                   std::make_unique<Hs022>());
}

// HS023: min x1^2 + x2^2  s.t.  x1 + x2 - 1 >= 0,  x1^2 + x2^2 - 1 >= 0,
//        9 x1^2 + x2^2 - 9 >= 0,  x1^2 - x2 >= 0,  x2^2 - x1 >= 0,  -50 <= x <= 50.
class Hs023 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = x[0] + x[1] - 1.0 - x[2];
    r[1] = sq(x[0]) + sq(x[1]) - 1.0 - x[3];
    r[2] = 9.0 * sq(x[0]) + sq(x[1]) - 9.0 - x[4];
    r[3] = sq(x[0]) - x[1] - x[5];
    r[4] = sq(x[1]) - x[0] - x[6];
  }
  void jacobian(In x, Out a) const override {
    const double entries[] = {1.0,         1.0,        -1.0,  //
                              2.0 * x[0],  2.0 * x[1], -1.0,  //
                              18.0 * x[0], 2.0 * x[1], -1.0,  //
                              2.0 * x[0],  -1.0,       -1.0,  //
                              -1.0,        2.0 * x[1], -1.0};
    std::copy(std::begin(entries), std::end(entries), a.begin());
  }
  double objective(In x) const override { return sq(x[0]) + sq(x[1]); }
  void gradient(In x, Out g) const override {
    g[0] = 2.0 * x[0];
    g[1] = 2.0 * x[1];
  }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = 2.0; }
};

HsCase hs023() {
  return make_case({"HS023",
                    {{3.0, 1.0, -50.0, 50.0}, {1.0, 1.0, -50.0, 50.0}},
                    {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}},
                    {1, 2, 3, 4, 5},
                    {1, 2},
                    2.0,
                    "x* is a vertex of the last two inequalities."},
                   std::make_unique<Hs023>());
}

// The objective (x1 - x2)^2 + (x2 - x3)^4 under the constraint (1 + x2^2) x1 + x3^4 - A = 0:
// HS026 (A = 3) and HS060 (A = 4 + 3 sqrt(2)), whose objective adds (x1 - 1)^2.
class QuarticValleyModel final : public PlantModel {
 public:
  QuarticValleyModel(double a, bool pull_x1_to_one) : a_(a), pull_(pull_x1_to_one) {}
  void residuals(In x, Out r) const override { r[0] = (1.0 + sq(x[1])) * x[0] + pow4(x[2]) - a_; }
  void jacobian(In x, Out a) const override {
    a[0] = 1.0 + sq(x[1]);
    a[1] = 2.0 * x[0] * x[1];
    a[2] = 4.0 * cube(x[2]);
  }
  double objective(In x) const override {
    return (pull_ ? sq(x[0] - 1.0) : 0.0) + sq(x[0] - x[1]) + pow4(x[1] - x[2]);
  }
  void gradient(In x, Out g) const override {
    const double d = x[1] - x[2];
    g[0] = (pull_ ? 2.0 * (x[0] - 1.0) : 0.0) + 2.0 * (x[0] - x[1]);
    g[1] = -2.0 * (x[0] - x[1]) + 4.0 * cube(d);
    g[2] = -4.0 * cube(d);
  }
  void hessian_diagonal(In x, Out h) const override {
    const double d2 = 12.0 * sq(x[1] - x[2]);
    h[0] = pull_ ? 4.0 : 2.0;
    h[1] = 2.0 + d2;
    h[2] = curvature(d2);
  }

 private:
  double a_;
  bool pull_;
};

// HS026: min (x1 - x2)^2 + (x2 - x3)^4  s.t.  (1 + x2^2) x1 + x3^4 - 3 = 0.
HsCase hs026() {
  return make_case({"HS026",
                    {{-2.6, 1.0}, {2.0, 1.0}, {2.0, 1.0}},
                    {{1, 2, 3}},
                    {},
                    {1, 2, 3},
                    0.0,
                    "Degenerate: the quartic term leaves the reduced Hessian singular at x*, so "
                    "convergence is only linear."},
                   std::make_unique<QuarticValleyModel>(3.0, false));
}

// HS027: min (x1 - 1)^2 / 100 + (x2 - x1^2)^2  s.t.  x1 + x3^2 + 1 = 0.
class Hs027 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = x[0] + sq(x[2]) + 1.0; }
  void jacobian(In x, Out a) const override {
    a[0] = 1.0;
    a[1] = 2.0 * x[2];
  }
  double objective(In x) const override { return 0.01 * sq(x[0] - 1.0) + sq(x[1] - sq(x[0])); }
  void gradient(In x, Out g) const override {
    g[0] = 0.02 * (x[0] - 1.0) - 4.0 * x[0] * (x[1] - sq(x[0]));
    g[1] = 2.0 * (x[1] - sq(x[0]));
  }
  void hessian_diagonal(In x, Out h) const override {
    h[0] = curvature(0.02 - 4.0 * x[1] + 12.0 * sq(x[0]));
    h[1] = 2.0;
  }
};

HsCase hs027() {
  return make_case({"HS027",
                    {{2.0, -1.0}, {2.0, 1.0}, {2.0, 0.0}},
                    {{1, 3}},
                    {},
                    {1, 2},
                    0.04,
                    "x3 is not in the objective."},
                   std::make_unique<Hs027>());
}

// HS028: min (x1 + x2)^2 + (x2 + x3)^2  s.t.  x1 + 2 x2 + 3 x3 - 1 = 0.
class Hs028 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = x[0] + 2.0 * x[1] + 3.0 * x[2] - 1.0; }
  void jacobian(In, Out a) const override {
    a[0] = 1.0;
    a[1] = 2.0;
    a[2] = 3.0;
  }
  double objective(In x) const override { return sq(x[0] + x[1]) + sq(x[1] + x[2]); }
  void gradient(In x, Out g) const override {
    g[0] = 2.0 * (x[0] + x[1]);
    g[1] = 2.0 * (x[0] + x[1]) + 2.0 * (x[1] + x[2]);
    g[2] = 2.0 * (x[1] + x[2]);
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = 2.0;
    h[1] = 4.0;
    h[2] = 2.0;
  }
};

HsCase hs028() {
  return make_case(
      {"HS028", {{-4.0, 0.5}, {1.0, -0.5}, {1.0, 0.5}}, {{1, 2, 3}}, {}, {1, 2, 3}, 0.0, ""},
      std::make_unique<Hs028>());
}

// The product x1 x2 x3 of HS029, HS036 and HS037, whose objective is its negative.
double product3(In x) {
  return x[0] * x[1] * x[2];
}

void negative_product3_gradient(In x, Out g) {
  g[0] = -x[1] * x[2];
  g[1] = -x[0] * x[2];
  g[2] = -x[0] * x[1];
}

// HS029: min -x1 x2 x3  s.t.  -x1^2 - 2 x2^2 - 4 x3^2 + 48 >= 0.
class Hs029 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = -sq(x[0]) - 2.0 * sq(x[1]) - 4.0 * sq(x[2]) + 48.0 - x[3];
  }
  void jacobian(In x, Out a) const override {
    a[0] = -2.0 * x[0];
    a[1] = -4.0 * x[1];
    a[2] = -8.0 * x[2];
    a[3] = -1.0;
  }
  double objective(In x) const override { return -product3(x); }
  void gradient(In x, Out g) const override { negative_product3_gradient(x, g); }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = h[2] = curvature(0.0); }
};

HsCase hs029() {
  return make_case({"HS029",
                    {{1.0, 4.0}, {1.0, 2.0 * kSqrt2}, {1.0, 2.0}},
                    {{1, 2, 3}},
                    {1},
                    {1, 2, 3},
                    -16.0 * kSqrt2,
                    "Three more optima by the sign changes of two variables."},
                   std::make_unique<Hs029>());
}

// HS030: min x1^2 + x2^2 + x3^2  s.t.  x1^2 + x2^2 - 1 >= 0,  1 <= x1 <= 10,
//        -10 <= x2, x3 <= 10.
class Hs030 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = sq(x[0]) + sq(x[1]) - 1.0 - x[3]; }
  void jacobian(In x, Out a) const override {
    a[0] = 2.0 * x[0];
    a[1] = 2.0 * x[1];
    a[2] = -1.0;
  }
  double objective(In x) const override { return sq(x[0]) + sq(x[1]) + sq(x[2]); }
  void gradient(In x, Out g) const override {
    g[0] = 2.0 * x[0];
    g[1] = 2.0 * x[1];
    g[2] = 2.0 * x[2];
  }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = h[2] = 2.0; }
};

HsCase hs030() {
  return make_case({"HS030",
                    {{1.0, 1.0, 1.0, 10.0}, {1.0, 0.0, -10.0, 10.0}, {1.0, 0.0, -10.0, 10.0}},
                    {{1, 2}},
                    {1},
                    {1, 2, 3},
                    1.0,
                    "Degenerate: at x* the inequality and the lower bound of x1 are both active "
                    "with parallel gradients, so the multipliers are not unique."},
                   std::make_unique<Hs030>());
}

// HS031: min 9 x1^2 + x2^2 + 9 x3^2  s.t.  x1 x2 - 1 >= 0,  -10 <= x1 <= 10,  1 <= x2 <= 10,
//        -10 <= x3 <= 1.
class Hs031 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = x[0] * x[1] - 1.0 - x[3]; }
  void jacobian(In x, Out a) const override {
    a[0] = x[1];
    a[1] = x[0];
    a[2] = -1.0;
  }
  double objective(In x) const override { return 9.0 * sq(x[0]) + sq(x[1]) + 9.0 * sq(x[2]); }
  void gradient(In x, Out g) const override {
    g[0] = 18.0 * x[0];
    g[1] = 2.0 * x[1];
    g[2] = 18.0 * x[2];
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = 18.0;
    h[1] = 2.0;
    h[2] = 18.0;
  }
};

HsCase hs031() {
  const double root3 = std::sqrt(3.0);
  return make_case(
      {"HS031",
       {{1.0, 1.0 / root3, -10.0, 10.0}, {1.0, root3, 1.0, 10.0}, {1.0, 0.0, -10.0, 1.0}},
       {{1, 2}},
       {1},
       {1, 2, 3},
       6.0,
       ""},
      std::make_unique<Hs031>());
}

// HS032: min (x1 + 3 x2 + x3)^2 + 4 (x1 - x2)^2  s.t.  6 x2 + 4 x3 - x1^3 - 3 >= 0,
//        1 - x1 - x2 - x3 = 0,  x >= 0.
class Hs032 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = 6.0 * x[1] + 4.0 * x[2] - cube(x[0]) - 3.0 - x[3];
    r[1] = 1.0 - x[0] - x[1] - x[2];
  }
  void jacobian(In x, Out a) const override {
    a[0] = -3.0 * sq(x[0]);
    a[1] = 6.0;
    a[2] = 4.0;
    a[3] = -1.0;
    a[4] = a[5] = a[6] = -1.0;
  }
  double objective(In x) const override {
    return sq(x[0] + 3.0 * x[1] + x[2]) + 4.0 * sq(x[0] - x[1]);
  }
  void gradient(In x, Out g) const override {
    const double u = x[0] + 3.0 * x[1] + x[2];
    g[0] = 2.0 * u + 8.0 * (x[0] - x[1]);
    g[1] = 6.0 * u - 8.0 * (x[0] - x[1]);
    g[2] = 2.0 * u;
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = 10.0;
    h[1] = 26.0;
    h[2] = 2.0;
  }
};

HsCase hs032() {
  return make_case({"HS032",
                    {{0.1, 0.0, 0.0}, {0.7, 0.0, 0.0}, {0.2, 1.0, 0.0}},
                    {{1, 2, 3}, {1, 2, 3}},
                    {1},
                    {1, 2, 3},
                    1.0,
                    "x* is a vertex: the lower bounds of x1 and x2 and the equation."},
                   std::make_unique<Hs032>());
}

// HS033: min (x1 - 1)(x1 - 2)(x1 - 3) + x3  s.t.  x3^2 - x2^2 - x1^2 >= 0,
//        x1^2 + x2^2 + x3^2 - 4 >= 0,  x >= 0,  x3 <= 5.
class Hs033 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = sq(x[2]) - sq(x[1]) - sq(x[0]) - x[3];
    r[1] = sq(x[0]) + sq(x[1]) + sq(x[2]) - 4.0 - x[4];
  }
  void jacobian(In x, Out a) const override {
    a[0] = -2.0 * x[0];
    a[1] = -2.0 * x[1];
    a[2] = 2.0 * x[2];
    a[3] = -1.0;
    a[4] = 2.0 * x[0];
    a[5] = 2.0 * x[1];
    a[6] = 2.0 * x[2];
    a[7] = -1.0;
  }
  double objective(In x) const override {
    return (x[0] - 1.0) * (x[0] - 2.0) * (x[0] - 3.0) + x[2];
  }
  void gradient(In x, Out g) const override {
    g[0] = 3.0 * sq(x[0]) - 12.0 * x[0] + 11.0;
    g[2] = 1.0;
  }
  void hessian_diagonal(In x, Out h) const override {
    h[0] = curvature(6.0 * x[0] - 12.0);
    h[2] = curvature(0.0);
  }
};

HsCase hs033() {
  return make_case({"HS033",
                    {{0.0, 0.0, 0.0}, {0.0, kSqrt2, 0.0}, {3.0, kSqrt2, 0.0, 5.0}},
                    {{1, 2, 3}, {1, 2, 3}},
                    {1, 2},
                    {1, 3},
                    kSqrt2 - 6.0,
                    "x2 is not in the objective; x* is a vertex: both inequalities and the lower "
                    "bound of x1."},
                   std::make_unique<Hs033>());
}

// HS035: min 9 - 8 x1 - 6 x2 - 4 x3 + 2 x1^2 + 2 x2^2 + x3^2 + 2 x1 x2 + 2 x1 x3
//        s.t.  3 - x1 - x2 - 2 x3 >= 0,  x >= 0.
class Hs035 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override { r[0] = 3.0 - x[0] - x[1] - 2.0 * x[2] - x[3]; }
  void jacobian(In, Out a) const override {
    a[0] = -1.0;
    a[1] = -1.0;
    a[2] = -2.0;
    a[3] = -1.0;
  }
  double objective(In x) const override {
    return 9.0 - 8.0 * x[0] - 6.0 * x[1] - 4.0 * x[2] + 2.0 * sq(x[0]) + 2.0 * sq(x[1]) + sq(x[2]) +
           2.0 * x[0] * x[1] + 2.0 * x[0] * x[2];
  }
  void gradient(In x, Out g) const override {
    g[0] = -8.0 + 4.0 * x[0] + 2.0 * x[1] + 2.0 * x[2];
    g[1] = -6.0 + 4.0 * x[1] + 2.0 * x[0];
    g[2] = -4.0 + 2.0 * x[2] + 2.0 * x[0];
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = h[1] = 4.0;
    h[2] = 2.0;
  }
};

HsCase hs035() {
  return make_case({"HS035",
                    {{0.5, 4.0 / 3.0, 0.0}, {0.5, 7.0 / 9.0, 0.0}, {0.5, 4.0 / 9.0, 0.0}},
                    {{1, 2, 3}},
                    {1},
                    {1, 2, 3},
                    1.0 / 9.0,
                    ""},
                   std::make_unique<Hs035>());
}

// HS036: min -x1 x2 x3  s.t.  72 - x1 - 2 x2 - 2 x3 >= 0,  0 <= x1 <= 20,  0 <= x2 <= 11,
//        0 <= x3 <= 42.
class Hs036 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = 72.0 - x[0] - 2.0 * x[1] - 2.0 * x[2] - x[3];
  }
  void jacobian(In, Out a) const override {
    a[0] = -1.0;
    a[1] = a[2] = -2.0;
    a[3] = -1.0;
  }
  double objective(In x) const override { return -product3(x); }
  void gradient(In x, Out g) const override { negative_product3_gradient(x, g); }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = h[2] = curvature(0.0); }
};

HsCase hs036() {
  return make_case({"HS036",
                    {{10.0, 20.0, 0.0, 20.0}, {10.0, 11.0, 0.0, 11.0}, {10.0, 15.0, 0.0, 42.0}},
                    {{1, 2, 3}},
                    {1},
                    {1, 2, 3},
                    -3300.0,
                    "x* is a vertex: the upper bounds of x1 and x2 and the inequality."},
                   std::make_unique<Hs036>());
}

// HS037: min -x1 x2 x3  s.t.  72 - x1 - 2 x2 - 2 x3 >= 0,  x1 + 2 x2 + 2 x3 >= 0,
//        0 <= x <= 42.
class Hs037 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    const double sum = x[0] + 2.0 * x[1] + 2.0 * x[2];
    r[0] = 72.0 - sum - x[3];
    r[1] = sum - x[4];
  }
  void jacobian(In, Out a) const override {
    a[0] = -1.0;
    a[1] = a[2] = -2.0;
    a[3] = -1.0;
    a[4] = 1.0;
    a[5] = a[6] = 2.0;
    a[7] = -1.0;
  }
  double objective(In x) const override { return -product3(x); }
  void gradient(In x, Out g) const override { negative_product3_gradient(x, g); }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = h[2] = curvature(0.0); }
};

HsCase hs037() {
  return make_case({"HS037",
                    {{10.0, 24.0, 0.0, 42.0}, {10.0, 12.0, 0.0, 42.0}, {10.0, 12.0, 0.0, 42.0}},
                    {{1, 2, 3}, {1, 2, 3}},
                    {1, 2},
                    {1, 2, 3},
                    -3456.0,
                    ""},
                   std::make_unique<Hs037>());
}

// HS039: min -x1  s.t.  x2 - x1^3 - x3^2 = 0,  x1^2 - x2 - x4^2 = 0.
class Hs039 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = x[1] - cube(x[0]) - sq(x[2]);
    r[1] = sq(x[0]) - x[1] - sq(x[3]);
  }
  void jacobian(In x, Out a) const override {
    a[0] = -3.0 * sq(x[0]);
    a[1] = 1.0;
    a[2] = -2.0 * x[2];
    a[3] = 2.0 * x[0];
    a[4] = -1.0;
    a[5] = -2.0 * x[3];
  }
  double objective(In x) const override { return -x[0]; }
  void gradient(In, Out g) const override { g[0] = -1.0; }
  void hessian_diagonal(In, Out h) const override { h[0] = curvature(0.0); }
};

HsCase hs039() {
  return make_case({"HS039",
                    {{2.0, 1.0}, {2.0, 1.0}, {2.0, 0.0}, {2.0, 0.0}},
                    {{1, 2, 3}, {1, 2, 4}},
                    {},
                    {1},
                    -1.0,
                    "Linear objective in x1 alone: all curvature comes from the constraints."},
                   std::make_unique<Hs039>());
}

// HS040: min -x1 x2 x3 x4  s.t.  x1^3 + x2^2 - 1 = 0,  x1^2 x4 - x3 = 0,  x4^2 - x2 = 0.
class Hs040 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = cube(x[0]) + sq(x[1]) - 1.0;
    r[1] = sq(x[0]) * x[3] - x[2];
    r[2] = sq(x[3]) - x[1];
  }
  void jacobian(In x, Out a) const override {
    a[0] = 3.0 * sq(x[0]);
    a[1] = 2.0 * x[1];
    a[2] = 2.0 * x[0] * x[3];
    a[3] = -1.0;
    a[4] = sq(x[0]);
    a[5] = -1.0;
    a[6] = 2.0 * x[3];
  }
  double objective(In x) const override { return -x[0] * x[1] * x[2] * x[3]; }
  void gradient(In x, Out g) const override {
    g[0] = -x[1] * x[2] * x[3];
    g[1] = -x[0] * x[2] * x[3];
    g[2] = -x[0] * x[1] * x[3];
    g[3] = -x[0] * x[1] * x[2];
  }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = h[2] = h[3] = curvature(0.0); }
};

HsCase hs040() {
  return make_case({"HS040",
                    {{0.8, std::pow(2.0, -1.0 / 3.0)},
                     {0.8, std::pow(2.0, -0.5)},
                     {0.8, std::pow(2.0, -11.0 / 12.0)},
                     {0.8, std::pow(2.0, -0.25)}},
                    {{1, 2}, {1, 3, 4}, {2, 4}},
                    {},
                    {1, 2, 3, 4},
                    -0.25,
                    ""},
                   std::make_unique<Hs040>());
}

// HS042: min (x1 - 1)^2 + (x2 - 2)^2 + (x3 - 3)^2 + (x4 - 4)^2  s.t.  x1 - 2 = 0,
//        x3^2 + x4^2 - 2 = 0.
class Hs042 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = x[0] - 2.0;
    r[1] = sq(x[2]) + sq(x[3]) - 2.0;
  }
  void jacobian(In x, Out a) const override {
    a[0] = 1.0;
    a[1] = 2.0 * x[2];
    a[2] = 2.0 * x[3];
  }
  double objective(In x) const override {
    return sq(x[0] - 1.0) + sq(x[1] - 2.0) + sq(x[2] - 3.0) + sq(x[3] - 4.0);
  }
  void gradient(In x, Out g) const override {
    for (std::size_t j = 0; j < 4; ++j) g[j] = 2.0 * (x[j] - static_cast<double>(j + 1));
  }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = h[2] = h[3] = 2.0; }
};

HsCase hs042() {
  return make_case({"HS042",
                    {{1.0, 2.0}, {1.0, 2.0}, {1.0, 0.6 * kSqrt2}, {1.0, 0.8 * kSqrt2}},
                    {{1}, {3, 4}},
                    {},
                    {1, 2, 3, 4},
                    28.0 - 10.0 * kSqrt2,
                    ""},
                   std::make_unique<Hs042>());
}

// HS043 (Rosen-Suzuki): min x1^2 + x2^2 + 2 x3^2 + x4^2 - 5 x1 - 5 x2 - 21 x3 + 7 x4
//   s.t.  8 - x1^2 - x2^2 - x3^2 - x4^2 - x1 + x2 - x3 + x4 >= 0,
//         10 - x1^2 - 2 x2^2 - x3^2 - 2 x4^2 + x1 + x4 >= 0,
//         5 - 2 x1^2 - x2^2 - x3^2 - 2 x1 + x2 + x4 >= 0.
class Hs043 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = 8.0 - sq(x[0]) - sq(x[1]) - sq(x[2]) - sq(x[3]) - x[0] + x[1] - x[2] + x[3] - x[4];
    r[1] = 10.0 - sq(x[0]) - 2.0 * sq(x[1]) - sq(x[2]) - 2.0 * sq(x[3]) + x[0] + x[3] - x[5];
    r[2] = 5.0 - 2.0 * sq(x[0]) - sq(x[1]) - sq(x[2]) - 2.0 * x[0] + x[1] + x[3] - x[6];
  }
  void jacobian(In x, Out a) const override {
    a[0] = -2.0 * x[0] - 1.0;
    a[1] = -2.0 * x[1] + 1.0;
    a[2] = -2.0 * x[2] - 1.0;
    a[3] = -2.0 * x[3] + 1.0;
    a[4] = -1.0;
    a[5] = -2.0 * x[0] + 1.0;
    a[6] = -4.0 * x[1];
    a[7] = -2.0 * x[2];
    a[8] = -4.0 * x[3] + 1.0;
    a[9] = -1.0;
    a[10] = -4.0 * x[0] - 2.0;
    a[11] = -2.0 * x[1] + 1.0;
    a[12] = -2.0 * x[2];
    a[13] = 1.0;
    a[14] = -1.0;
  }
  double objective(In x) const override {
    return sq(x[0]) + sq(x[1]) + 2.0 * sq(x[2]) + sq(x[3]) - 5.0 * x[0] - 5.0 * x[1] - 21.0 * x[2] +
           7.0 * x[3];
  }
  void gradient(In x, Out g) const override {
    g[0] = 2.0 * x[0] - 5.0;
    g[1] = 2.0 * x[1] - 5.0;
    g[2] = 4.0 * x[2] - 21.0;
    g[3] = 2.0 * x[3] + 7.0;
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = h[1] = h[3] = 2.0;
    h[2] = 4.0;
  }
};

HsCase hs043() {
  return make_case({"HS043",
                    {{0.0, 0.0}, {0.0, 1.0}, {0.0, 2.0}, {0.0, -1.0}},
                    {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
                    {1, 2, 3},
                    {1, 2, 3, 4},
                    -44.0,
                    ""},
                   std::make_unique<Hs043>());
}

// The objective (x1 - x2)^2 + (x3 - 1)^2 + (x4 - 1)^4 + (x5 - 1)^6 of HS046 and HS049, and of
// HS077 less its (x1 - 1)^2.
class ShiftedPowersObjective : public PlantModel {
 public:
  double objective(In x) const override {
    return sq(x[0] - x[1]) + sq(x[2] - 1.0) + pow4(x[3] - 1.0) + cube(sq(x[4] - 1.0));
  }
  void gradient(In x, Out g) const override {
    g[0] = 2.0 * (x[0] - x[1]);
    g[1] = -g[0];
    g[2] = 2.0 * (x[2] - 1.0);
    g[3] = 4.0 * cube(x[3] - 1.0);
    g[4] = 6.0 * pow4(x[4] - 1.0) * (x[4] - 1.0);
  }
  void hessian_diagonal(In x, Out h) const override {
    h[0] = h[1] = h[2] = 2.0;
    h[3] = curvature(12.0 * sq(x[3] - 1.0));
    h[4] = curvature(30.0 * pow4(x[4] - 1.0));
  }
};

// The constraints x1^2 x4 + sin(x4 - x5) - A = 0,  x2 + x3^4 x4^2 - B = 0 with the shifted
// powers: HS046 (A = 1, B = 2) and HS077 (A = 2 sqrt(2), B = 8 + sqrt(2)), whose objective adds
// (x1 - 1)^2.
class SineQuarticModel final : public ShiftedPowersObjective {
 public:
  SineQuarticModel(double a, double b, bool pull_x1_to_one) : a_(a), b_(b), pull_(pull_x1_to_one) {}
  void residuals(In x, Out r) const override {
    r[0] = sq(x[0]) * x[3] + std::sin(x[3] - x[4]) - a_;
    r[1] = x[1] + pow4(x[2]) * sq(x[3]) - b_;
  }
  void jacobian(In x, Out a) const override {
    const double c = std::cos(x[3] - x[4]);
    a[0] = 2.0 * x[0] * x[3];
    a[1] = sq(x[0]) + c;
    a[2] = -c;
    a[3] = 1.0;
    a[4] = 4.0 * cube(x[2]) * sq(x[3]);
    a[5] = 2.0 * pow4(x[2]) * x[3];
  }
  double objective(In x) const override {
    return (pull_ ? sq(x[0] - 1.0) : 0.0) + ShiftedPowersObjective::objective(x);
  }
  void gradient(In x, Out g) const override {
    ShiftedPowersObjective::gradient(x, g);
    if (pull_) g[0] += 2.0 * (x[0] - 1.0);
  }
  void hessian_diagonal(In x, Out h) const override {
    ShiftedPowersObjective::hessian_diagonal(x, h);
    if (pull_) h[0] += 2.0;
  }

 private:
  double a_, b_;
  bool pull_;
};

// HS046: min (x1 - x2)^2 + (x3 - 1)^2 + (x4 - 1)^4 + (x5 - 1)^6  s.t.
//        x1^2 x4 + sin(x4 - x5) - 1 = 0,  x2 + x3^4 x4^2 - 2 = 0.
HsCase hs046() {
  return make_case({"HS046",
                    {{0.5 * kSqrt2, 1.0}, {1.75, 1.0}, {0.5, 1.0}, {2.0, 1.0}, {2.0, 1.0}},
                    {{1, 4, 5}, {2, 3, 4}},
                    {},
                    {1, 2, 3, 4, 5},
                    0.0,
                    "Degenerate: the quartic and sextic terms leave the Hessian singular at x*, "
                    "so convergence is slow."},
                   std::make_unique<SineQuarticModel>(1.0, 2.0, false));
}

// The constraints x1 + x2^2 + x3^3 - A = 0,  x2 - x3^2 + x4 - B = 0,  x1 x5 - C = 0 of HS047
// and HS079.
class CubicChainConstraints : public PlantModel {
 public:
  CubicChainConstraints(double a, double b, double c) : a_(a), b_(b), c_(c) {}
  void residuals(In x, Out r) const override {
    r[0] = x[0] + sq(x[1]) + cube(x[2]) - a_;
    r[1] = x[1] - sq(x[2]) + x[3] - b_;
    r[2] = x[0] * x[4] - c_;
  }
  void jacobian(In x, Out a) const override {
    a[0] = 1.0;
    a[1] = 2.0 * x[1];
    a[2] = 3.0 * sq(x[2]);
    a[3] = 1.0;
    a[4] = -2.0 * x[2];
    a[5] = 1.0;
    a[6] = x[4];
    a[7] = x[0];
  }

 private:
  double a_, b_, c_;
};

// HS047: min (x1 - x2)^2 + (x2 - x3)^3 + (x3 - x4)^4 + (x4 - x5)^4
//   s.t.  x1 + x2^2 + x3^3 - 3 = 0,  x2 - x3^2 + x4 - 1 = 0,  x1 x5 - 1 = 0.
class Hs047 final : public CubicChainConstraints {
 public:
  Hs047() : CubicChainConstraints(3.0, 1.0, 1.0) {}
  double objective(In x) const override {
    return sq(x[0] - x[1]) + cube(x[1] - x[2]) + pow4(x[2] - x[3]) + pow4(x[3] - x[4]);
  }
  void gradient(In x, Out g) const override {
    const double d12 = x[0] - x[1], d23 = x[1] - x[2], d34 = x[2] - x[3], d45 = x[3] - x[4];
    g[0] = 2.0 * d12;
    g[1] = -2.0 * d12 + 3.0 * sq(d23);
    g[2] = -3.0 * sq(d23) + 4.0 * cube(d34);
    g[3] = -4.0 * cube(d34) + 4.0 * cube(d45);
    g[4] = -4.0 * cube(d45);
  }
  void hessian_diagonal(In x, Out h) const override {
    const double d23 = x[1] - x[2], d34 = x[2] - x[3], d45 = x[3] - x[4];
    h[0] = 2.0;
    h[1] = curvature(2.0 + 6.0 * d23);
    h[2] = curvature(6.0 * d23 + 12.0 * sq(d34));
    h[3] = curvature(12.0 * sq(d34) + 12.0 * sq(d45));
    h[4] = curvature(12.0 * sq(d45));
  }
};

HsCase hs047() {
  return make_case({"HS047",
                    {{2.0, 1.0}, {kSqrt2, 1.0}, {-1.0, 1.0}, {2.0 - kSqrt2, 1.0}, {0.5, 1.0}},
                    {{1, 2, 3}, {2, 3, 4}, {1, 5}},
                    {},
                    {1, 2, 3, 4, 5},
                    0.0,
                    "Degenerate: all multipliers vanish and the Hessian is singular at x*; the "
                    "cubic term makes the objective unbounded below away from the constraints."},
                   std::make_unique<Hs047>());
}

// HS048: min (x1 - 1)^2 + (x2 - x3)^2 + (x4 - x5)^2  s.t.  x1 + x2 + x3 + x4 + x5 - 5 = 0,
//        x3 - 2 (x4 + x5) + 3 = 0.
class Hs048 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = x[0] + x[1] + x[2] + x[3] + x[4] - 5.0;
    r[1] = x[2] - 2.0 * (x[3] + x[4]) + 3.0;
  }
  void jacobian(In, Out a) const override {
    a[0] = a[1] = a[2] = a[3] = a[4] = 1.0;
    a[5] = 1.0;
    a[6] = a[7] = -2.0;
  }
  double objective(In x) const override {
    return sq(x[0] - 1.0) + sq(x[1] - x[2]) + sq(x[3] - x[4]);
  }
  void gradient(In x, Out g) const override {
    g[0] = 2.0 * (x[0] - 1.0);
    g[1] = 2.0 * (x[1] - x[2]);
    g[2] = -g[1];
    g[3] = 2.0 * (x[3] - x[4]);
    g[4] = -g[3];
  }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = h[2] = h[3] = h[4] = 2.0; }
};

HsCase hs048() {
  return make_case({"HS048",
                    {{3.0, 1.0}, {5.0, 1.0}, {-3.0, 1.0}, {2.0, 1.0}, {-2.0, 1.0}},
                    {{1, 2, 3, 4, 5}, {3, 4, 5}},
                    {},
                    {1, 2, 3, 4, 5},
                    0.0,
                    ""},
                   std::make_unique<Hs048>());
}

// HS049: min (x1 - x2)^2 + (x3 - 1)^2 + (x4 - 1)^4 + (x5 - 1)^6  s.t.
//         x1 + x2 + x3 + 4 x4 - 7 = 0,  x3 + 5 x5 - 6 = 0.
class Hs049 final : public ShiftedPowersObjective {
 public:
  void residuals(In x, Out r) const override {
    r[0] = x[0] + x[1] + x[2] + 4.0 * x[3] - 7.0;
    r[1] = x[2] + 5.0 * x[4] - 6.0;
  }
  void jacobian(In, Out a) const override {
    a[0] = a[1] = a[2] = 1.0;
    a[3] = 4.0;
    a[4] = 1.0;
    a[5] = 5.0;
  }
};

HsCase hs049() {
  return make_case({"HS049",
                    {{10.0, 1.0}, {7.0, 1.0}, {2.0, 1.0}, {-3.0, 1.0}, {0.8, 1.0}},
                    {{1, 2, 3, 4}, {3, 5}},
                    {},
                    {1, 2, 3, 4, 5},
                    0.0,
                    "Degenerate: the quartic and sextic terms leave the Hessian singular at x*, "
                    "so convergence is slow."},
                   std::make_unique<Hs049>());
}

// HS050: min (x1 - x2)^2 + (x2 - x3)^2 + (x3 - x4)^4 + (x4 - x5)^2
//   s.t.  x1 + 2 x2 + 3 x3 - 6 = 0,  x2 + 2 x3 + 3 x4 - 6 = 0,  x3 + 2 x4 + 3 x5 - 6 = 0.
class Hs050 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    for (std::size_t i = 0; i < 3; ++i) r[i] = x[i] + 2.0 * x[i + 1] + 3.0 * x[i + 2] - 6.0;
  }
  void jacobian(In, Out a) const override {
    for (std::size_t i = 0; i < 3; ++i) {
      a[3 * i] = 1.0;
      a[3 * i + 1] = 2.0;
      a[3 * i + 2] = 3.0;
    }
  }
  double objective(In x) const override {
    return sq(x[0] - x[1]) + sq(x[1] - x[2]) + pow4(x[2] - x[3]) + sq(x[3] - x[4]);
  }
  void gradient(In x, Out g) const override {
    const double d12 = x[0] - x[1], d23 = x[1] - x[2], d34 = x[2] - x[3], d45 = x[3] - x[4];
    g[0] = 2.0 * d12;
    g[1] = -2.0 * d12 + 2.0 * d23;
    g[2] = -2.0 * d23 + 4.0 * cube(d34);
    g[3] = -4.0 * cube(d34) + 2.0 * d45;
    g[4] = -2.0 * d45;
  }
  void hessian_diagonal(In x, Out h) const override {
    const double quartic = 12.0 * sq(x[2] - x[3]);
    h[0] = 2.0;
    h[1] = 4.0;
    h[2] = h[3] = 2.0 + quartic;
    h[4] = 2.0;
  }
};

HsCase hs050() {
  return make_case({"HS050",
                    {{35.0, 1.0}, {-31.0, 1.0}, {11.0, 1.0}, {5.0, 1.0}, {-5.0, 1.0}},
                    {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}},
                    {},
                    {1, 2, 3, 4, 5},
                    0.0,
                    ""},
                   std::make_unique<Hs050>());
}

// The constraints x1 + 3 x2 - A = 0,  x3 + x4 - 2 x5 = 0,  x2 - x5 = 0 of HS051 (A = 4) and of
// HS052 and HS053 (A = 0).
void three_linear_rows(In x, Out r, double a) {
  r[0] = x[0] + 3.0 * x[1] - a;
  r[1] = x[2] + x[3] - 2.0 * x[4];
  r[2] = x[1] - x[4];
}

void three_linear_rows_jacobian(Out a) {
  a[0] = 1.0;
  a[1] = 3.0;
  a[2] = a[3] = 1.0;
  a[4] = -2.0;
  a[5] = 1.0;
  a[6] = -1.0;
}

const std::vector<std::vector<i64>> kThreeLinearRows = {{1, 2}, {3, 4, 5}, {2, 5}};

// The objective (c x1 - x2)^2 + (x2 + x3 - 2)^2 + (x4 - 1)^2 + (x5 - 1)^2: c = 1 in HS051 and
// HS053, c = 4 in HS052.
class LinearRowsModel final : public PlantModel {
 public:
  LinearRowsModel(double c, double a) : c_(c), a_(a) {}
  void residuals(In x, Out r) const override { three_linear_rows(x, r, a_); }
  void jacobian(In, Out a) const override { three_linear_rows_jacobian(a); }
  double objective(In x) const override {
    return sq(c_ * x[0] - x[1]) + sq(x[1] + x[2] - 2.0) + sq(x[3] - 1.0) + sq(x[4] - 1.0);
  }
  void gradient(In x, Out g) const override {
    const double u = c_ * x[0] - x[1], v = x[1] + x[2] - 2.0;
    g[0] = 2.0 * c_ * u;
    g[1] = -2.0 * u + 2.0 * v;
    g[2] = 2.0 * v;
    g[3] = 2.0 * (x[3] - 1.0);
    g[4] = 2.0 * (x[4] - 1.0);
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = 2.0 * c_ * c_;
    h[1] = 4.0;
    h[2] = h[3] = h[4] = 2.0;
  }

 private:
  double c_, a_;
};

HsCase hs051() {
  return make_case({"HS051",
                    {{2.5, 1.0}, {0.5, 1.0}, {2.0, 1.0}, {-1.0, 1.0}, {0.5, 1.0}},
                    kThreeLinearRows,
                    {},
                    {1, 2, 3, 4, 5},
                    0.0,
                    "The start satisfies the equations."},
                   std::make_unique<LinearRowsModel>(1.0, 4.0));
}

HsCase hs052() {
  return make_case({"HS052",
                    {{2.0, -33.0 / 349.0},
                     {2.0, 11.0 / 349.0},
                     {2.0, 180.0 / 349.0},
                     {2.0, -158.0 / 349.0},
                     {2.0, 11.0 / 349.0}},
                    kThreeLinearRows,
                    {},
                    {1, 2, 3, 4, 5},
                    1859.0 / 349.0,
                    ""},
                   std::make_unique<LinearRowsModel>(4.0, 0.0));
}

HsCase hs053() {
  std::vector<Var> variables = {{2.0, -33.0 / 43.0},
                                {2.0, 11.0 / 43.0},
                                {2.0, 27.0 / 43.0},
                                {2.0, -5.0 / 43.0},
                                {2.0, 11.0 / 43.0}};
  for (Var& v : variables) v.lower = -10.0, v.upper = 10.0;
  return make_case({"HS053",
                    std::move(variables),
                    kThreeLinearRows,
                    {},
                    {1, 2, 3, 4, 5},
                    176.0 / 43.0,
                    "The bounds are inactive at x*."},
                   std::make_unique<LinearRowsModel>(1.0, 0.0));
}

// HS056: min -x1 x2 x3  s.t.  x1 - 4.2 sin^2 x4 = 0,  x2 - 4.2 sin^2 x5 = 0,
//        x3 - 4.2 sin^2 x6 = 0,  x1 + 2 x2 + 2 x3 - 7.2 sin^2 x7 = 0.
class Hs056 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    for (std::size_t i = 0; i < 3; ++i) r[i] = x[i] - 4.2 * sq(std::sin(x[i + 3]));
    r[3] = x[0] + 2.0 * x[1] + 2.0 * x[2] - 7.2 * sq(std::sin(x[6]));
  }
  void jacobian(In x, Out a) const override {
    for (std::size_t i = 0; i < 3; ++i) {
      a[2 * i] = 1.0;
      a[2 * i + 1] = -4.2 * std::sin(2.0 * x[i + 3]);
    }
    a[6] = 1.0;
    a[7] = a[8] = 2.0;
    a[9] = -7.2 * std::sin(2.0 * x[6]);
  }
  double objective(In x) const override { return -product3(x); }
  void gradient(In x, Out g) const override { negative_product3_gradient(x, g); }
  void hessian_diagonal(In, Out h) const override { h[0] = h[1] = h[2] = curvature(0.0); }
};

HsCase hs056() {
  const double a = std::asin(std::sqrt(1.0 / 4.2)), b = std::asin(std::sqrt(5.0 / 7.2));
  const double x4 = std::asin(std::sqrt(4.0 / 7.0)), x5 = std::asin(std::sqrt(2.0 / 7.0));
  return make_case(
      {"HS056",
       {{1.0, 2.4}, {1.0, 1.2}, {1.0, 1.2}, {a, x4}, {a, x5}, {a, x5}, {b, std::numbers::pi / 2.0}},
       {{1, 4}, {2, 5}, {3, 6}, {1, 2, 3, 7}},
       {},
       {1, 2, 3},
       -3.456,
       "The start satisfies the equations; x4 to x7 are not in the objective and the "
       "sines make the optimum one of infinitely many."},
      std::make_unique<Hs056>());
}

// HS060: min (x1 - 1)^2 + (x1 - x2)^2 + (x2 - x3)^4  s.t.
//        x1 (1 + x2^2) + x3^4 - 4 - 3 sqrt(2) = 0,  -10 <= x <= 10.
HsCase hs060() {
  return make_case({"HS060",
                    {{2.0, 1.1048590197333165, -10.0, 10.0},
                     {2.0, 1.1966741822882571, -10.0, 10.0},
                     {2.0, 1.5352622603253261, -10.0, 10.0}},
                    {{1, 2, 3}},
                    {},
                    {1, 2, 3},
                    0.03256820025,
                    "x* to full precision from the optimality conditions."},
                   std::make_unique<QuarticValleyModel>(4.0 + 3.0 * kSqrt2, true));
}

// HS061: min 4 x1^2 + 2 x2^2 + 2 x3^2 - 33 x1 + 16 x2 - 24 x3  s.t.  3 x1 - 2 x2^2 - 7 = 0,
//        4 x1 - x3^2 - 11 = 0.
class Hs061 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = 3.0 * x[0] - 2.0 * sq(x[1]) - 7.0;
    r[1] = 4.0 * x[0] - sq(x[2]) - 11.0;
  }
  void jacobian(In x, Out a) const override {
    a[0] = 3.0;
    a[1] = -4.0 * x[1];
    a[2] = 4.0;
    a[3] = -2.0 * x[2];
  }
  double objective(In x) const override {
    return 4.0 * sq(x[0]) + 2.0 * sq(x[1]) + 2.0 * sq(x[2]) - 33.0 * x[0] + 16.0 * x[1] -
           24.0 * x[2];
  }
  void gradient(In x, Out g) const override {
    g[0] = 8.0 * x[0] - 33.0;
    g[1] = 4.0 * x[1] + 16.0;
    g[2] = 4.0 * x[2] - 24.0;
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = 8.0;
    h[1] = h[2] = 4.0;
  }
};

HsCase hs061() {
  return make_case(
      {"HS061",
       {{0.0, 5.3267701355639278}, {0.0, -2.1189986322189762}, {0.0, 3.2104642253505507}},
       {{1, 2}, {1, 3}},
       {},
       {1, 2, 3},
       -143.6461422,
       "x* to full precision from the optimality conditions."},
      std::make_unique<Hs061>());
}

// HS063: min 1000 - x1^2 - 2 x2^2 - x3^2 - x1 x2 - x1 x3  s.t.  8 x1 + 14 x2 + 7 x3 - 56 = 0,
//        x1^2 + x2^2 + x3^2 - 25 = 0,  x >= 0.
class Hs063 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = 8.0 * x[0] + 14.0 * x[1] + 7.0 * x[2] - 56.0;
    r[1] = sq(x[0]) + sq(x[1]) + sq(x[2]) - 25.0;
  }
  void jacobian(In x, Out a) const override {
    a[0] = 8.0;
    a[1] = 14.0;
    a[2] = 7.0;
    a[3] = 2.0 * x[0];
    a[4] = 2.0 * x[1];
    a[5] = 2.0 * x[2];
  }
  double objective(In x) const override {
    return 1000.0 - sq(x[0]) - 2.0 * sq(x[1]) - sq(x[2]) - x[0] * x[1] - x[0] * x[2];
  }
  void gradient(In x, Out g) const override {
    g[0] = -2.0 * x[0] - x[1] - x[2];
    g[1] = -4.0 * x[1] - x[0];
    g[2] = -2.0 * x[2] - x[0];
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = h[2] = 2.0;
    h[1] = 4.0;
  }
};

HsCase hs063() {
  return make_case({"HS063",
                    {{2.0, 3.5121213418747199, 0.0},
                     {2.0, 0.21698794151522303, 0.0},
                     {2.0, 3.5521711548270170, 0.0}},
                    {{1, 2, 3}, {1, 2, 3}},
                    {},
                    {1, 2, 3},
                    961.7151721,
                    "Concave objective: the Hessian estimate is the size of its curvature. x* "
                    "recomputed from the optimality conditions: the printed x1 and x3 are off "
                    "by 3e-6 along the constraints."},
                   std::make_unique<Hs063>());
}

// HS065: min (x1 - x2)^2 + (x1 + x2 - 10)^2 / 9 + (x3 - 5)^2  s.t.
//        48 - x1^2 - x2^2 - x3^2 >= 0,  -4.5 <= x1, x2 <= 4.5,  -5 <= x3 <= 5.
class Hs065 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = 48.0 - sq(x[0]) - sq(x[1]) - sq(x[2]) - x[3];
  }
  void jacobian(In x, Out a) const override {
    a[0] = -2.0 * x[0];
    a[1] = -2.0 * x[1];
    a[2] = -2.0 * x[2];
    a[3] = -1.0;
  }
  double objective(In x) const override {
    return sq(x[0] - x[1]) + sq(x[0] + x[1] - 10.0) / 9.0 + sq(x[2] - 5.0);
  }
  void gradient(In x, Out g) const override {
    const double u = 2.0 * (x[0] - x[1]), v = 2.0 * (x[0] + x[1] - 10.0) / 9.0;
    g[0] = u + v;
    g[1] = -u + v;
    g[2] = 2.0 * (x[2] - 5.0);
  }
  void hessian_diagonal(In, Out h) const override {
    h[0] = h[1] = 2.0 + 2.0 / 9.0;
    h[2] = 2.0;
  }
};

HsCase hs065() {
  return make_case({"HS065",
                    {{-5.0, 3.6504617252130363, -4.5, 4.5},
                     {5.0, 3.6504617252130363, -4.5, 4.5},
                     {0.0, 4.6204175553200086, -5.0, 5.0}},
                    {{1, 2, 3}},
                    {1},
                    {1, 2, 3},
                    0.9535288567,
                    "The start lies outside the bounds of x1 and x2. x* recomputed from the "
                    "optimality conditions: the printed x3 is 4e-7 inside the constraint."},
                   std::make_unique<Hs065>());
}

// HS071: min x1 x4 (x1 + x2 + x3) + x3  s.t.  x1 x2 x3 x4 - 25 >= 0,
//        x1^2 + x2^2 + x3^2 + x4^2 - 40 = 0,  1 <= x <= 5.
class Hs071 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = x[0] * x[1] * x[2] * x[3] - 25.0 - x[4];
    r[1] = sq(x[0]) + sq(x[1]) + sq(x[2]) + sq(x[3]) - 40.0;
  }
  void jacobian(In x, Out a) const override {
    a[0] = x[1] * x[2] * x[3];
    a[1] = x[0] * x[2] * x[3];
    a[2] = x[0] * x[1] * x[3];
    a[3] = x[0] * x[1] * x[2];
    a[4] = -1.0;
    for (std::size_t j = 0; j < 4; ++j) a[5 + j] = 2.0 * x[j];
  }
  double objective(In x) const override { return x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2]; }
  void gradient(In x, Out g) const override {
    g[0] = x[3] * (2.0 * x[0] + x[1] + x[2]);
    g[1] = x[0] * x[3];
    g[2] = x[0] * x[3] + 1.0;
    g[3] = x[0] * (x[0] + x[1] + x[2]);
  }
  void hessian_diagonal(In x, Out h) const override {
    h[0] = curvature(2.0 * x[3]);
    h[1] = h[2] = h[3] = curvature(0.0);
  }
};

HsCase hs071() {
  return make_case({"HS071",
                    {{1.0, 1.0, 1.0, 5.0},
                     {5.0, 4.7429996372644171, 1.0, 5.0},
                     {5.0, 3.8211499841848739, 1.0, 5.0},
                     {1.0, 1.3794082931726724, 1.0, 5.0}},
                    {{1, 2, 3, 4}, {1, 2, 3, 4}},
                    {1},
                    {1, 2, 3, 4},
                    17.0140173,
                    "x* to full precision from the optimality conditions; the lower bound of x1 "
                    "is active there."},
                   std::make_unique<Hs071>());
}

// HS077: min (x1 - 1)^2 + (x1 - x2)^2 + (x3 - 1)^2 + (x4 - 1)^4 + (x5 - 1)^6  s.t.
//        x1^2 x4 + sin(x4 - x5) - 2 sqrt(2) = 0,  x2 + x3^4 x4^2 - 8 - sqrt(2) = 0.
HsCase hs077() {
  return make_case({"HS077",
                    {{2.0, 1.1661721897092985},
                     {2.0, 1.1821113888027043},
                     {2.0, 1.3802570431454597},
                     {2.0, 1.5060362736230457},
                     {2.0, 0.61092019604309082}},
                    {{1, 4, 5}, {2, 3, 4}},
                    {},
                    {1, 2, 3, 4, 5},
                    0.24150513,
                    "x* recomputed from the optimality conditions: the printed digits miss the "
                    "second equation by 4e-6."},
                   std::make_unique<SineQuarticModel>(2.0 * kSqrt2, 8.0 + kSqrt2, true));
}

// The constraints of HS078, HS080 and HS081: x1^2 + ... + x5^2 - 10 = 0,
// x2 x3 - 5 x4 x5 = 0,  x1^3 + x2^3 + 1 = 0; and the product x1 x2 x3 x4 x5 with its gradient.
class ProductConstraintsModel : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    r[0] = sq(x[0]) + sq(x[1]) + sq(x[2]) + sq(x[3]) + sq(x[4]) - 10.0;
    r[1] = x[1] * x[2] - 5.0 * x[3] * x[4];
    r[2] = cube(x[0]) + cube(x[1]) + 1.0;
  }
  void jacobian(In x, Out a) const override {
    for (std::size_t j = 0; j < 5; ++j) a[j] = 2.0 * x[j];
    a[5] = x[2];
    a[6] = x[1];
    a[7] = -5.0 * x[4];
    a[8] = -5.0 * x[3];
    a[9] = 3.0 * sq(x[0]);
    a[10] = 3.0 * sq(x[1]);
  }

 protected:
  static double product(In x) { return x[0] * x[1] * x[2] * x[3] * x[4]; }
  // d(x1 x2 x3 x4 x5) / dx_j, without dividing by x_j.
  static double product_derivative(In x, std::size_t j) {
    double p = 1.0;
    for (std::size_t k = 0; k < 5; ++k) {
      if (k != j) p *= x[k];
    }
    return p;
  }
};

const std::vector<std::vector<i64>> kProductRows = {{1, 2, 3, 4, 5}, {2, 3, 4, 5}, {1, 2}};

// HS078: min x1 x2 x3 x4 x5  s.t. the product constraints.
class Hs078 final : public ProductConstraintsModel {
 public:
  double objective(In x) const override { return product(x); }
  void gradient(In x, Out g) const override {
    for (std::size_t j = 0; j < 5; ++j) g[j] = product_derivative(x, j);
  }
  void hessian_diagonal(In, Out h) const override {
    for (std::size_t j = 0; j < 5; ++j) h[j] = curvature(0.0);
  }
};

// The optimum shared by HS078, HS080 and HS081, from the optimality conditions.
const std::vector<double> kProductOptimum = {-1.7171435703943823, 1.5957096901835544,
                                             1.8272457529271946, -0.76364307818413038,
                                             -0.76364307818413038};

HsCase hs078() {
  const std::vector<double> start = {-2.0, 1.5, 2.0, -1.0, -1.0};
  std::vector<Var> variables;
  for (std::size_t j = 0; j < 5; ++j) variables.push_back({start[j], kProductOptimum[j]});
  return make_case({"HS078",
                    std::move(variables),
                    kProductRows,
                    {},
                    {1, 2, 3, 4, 5},
                    -2.919700,
                    "x* to full precision from the optimality conditions."},
                   std::make_unique<Hs078>());
}

// HS079: min (x1 - 1)^2 + (x1 - x2)^2 + (x2 - x3)^2 + (x3 - x4)^4 + (x4 - x5)^4  s.t.
//        x1 + x2^2 + x3^3 - 2 - 3 sqrt(2) = 0,  x2 - x3^2 + x4 + 2 - 2 sqrt(2) = 0,
//        x1 x5 - 2 = 0.
class Hs079 final : public CubicChainConstraints {
 public:
  Hs079() : CubicChainConstraints(2.0 + 3.0 * kSqrt2, 2.0 * kSqrt2 - 2.0, 2.0) {}
  double objective(In x) const override {
    return sq(x[0] - 1.0) + sq(x[0] - x[1]) + sq(x[1] - x[2]) + pow4(x[2] - x[3]) +
           pow4(x[3] - x[4]);
  }
  void gradient(In x, Out g) const override {
    const double d12 = x[0] - x[1], d23 = x[1] - x[2], d34 = x[2] - x[3], d45 = x[3] - x[4];
    g[0] = 2.0 * (x[0] - 1.0) + 2.0 * d12;
    g[1] = -2.0 * d12 + 2.0 * d23;
    g[2] = -2.0 * d23 + 4.0 * cube(d34);
    g[3] = -4.0 * cube(d34) + 4.0 * cube(d45);
    g[4] = -4.0 * cube(d45);
  }
  void hessian_diagonal(In x, Out h) const override {
    const double q34 = 12.0 * sq(x[2] - x[3]), q45 = 12.0 * sq(x[3] - x[4]);
    h[0] = h[1] = 4.0;
    h[2] = 2.0 + q34;
    h[3] = curvature(q34 + q45);
    h[4] = curvature(q45);
  }
};

HsCase hs079() {
  return make_case({"HS079",
                    {{2.0, 1.1911274563110514},
                     {2.0, 1.3626031649617421},
                     {2.0, 1.4728179315120877},
                     {2.0, 1.6350166191679927},
                     {2.0, 1.6790814361664076}},
                    {{1, 2, 3}, {2, 3, 4}, {1, 5}},
                    {},
                    {1, 2, 3, 4, 5},
                    0.0787768209,
                    "x* recomputed from the optimality conditions: the printed digits miss the "
                    "third equation by 1e-6."},
                   std::make_unique<Hs079>());
}

// HS080: min exp(x1 x2 x3 x4 x5)  s.t. the product constraints, -2.3 <= x1, x2 <= 2.3,
//        -3.2 <= x3, x4, x5 <= 3.2.
// HS081: the same with -(x1^3 + x2^3 + 1)^2 / 2 added to the objective, a term that vanishes on
// the third constraint and only changes the curvature away from it.
class ExpProductModel final : public ProductConstraintsModel {
 public:
  explicit ExpProductModel(bool with_penalty) : with_penalty_(with_penalty) {}
  double objective(In x) const override {
    return std::exp(product(x)) - (with_penalty_ ? 0.5 * sq(cubes(x)) : 0.0);
  }
  void gradient(In x, Out g) const override {
    const double e = std::exp(product(x));
    for (std::size_t j = 0; j < 5; ++j) g[j] = e * product_derivative(x, j);
    if (with_penalty_) {
      for (std::size_t j = 0; j < 2; ++j) g[j] -= cubes(x) * 3.0 * sq(x[j]);
    }
  }
  void hessian_diagonal(In x, Out h) const override {
    const double e = std::exp(product(x));
    for (std::size_t j = 0; j < 5; ++j) {
      double d = e * sq(product_derivative(x, j));
      if (with_penalty_ && j < 2) d -= 9.0 * pow4(x[j]) + 6.0 * x[j] * cubes(x);
      h[j] = curvature(d);
    }
  }

 private:
  static double cubes(In x) { return cube(x[0]) + cube(x[1]) + 1.0; }
  bool with_penalty_;
};

HsCase exp_product_case(const char* name, bool with_penalty) {
  const std::vector<double> start = {-2.0, 2.0, 2.0, -1.0, -1.0};
  std::vector<Var> variables;
  for (std::size_t j = 0; j < 5; ++j) {
    const double bound = j < 2 ? 2.3 : 3.2;
    variables.push_back({start[j], kProductOptimum[j], -bound, bound});
  }
  return make_case({name,
                    std::move(variables),
                    kProductRows,
                    {},
                    {1, 2, 3, 4, 5},
                    0.0539498478,
                    "x* to full precision from the optimality conditions; the bounds are "
                    "inactive there."},
                   std::make_unique<ExpProductModel>(with_penalty));
}

HsCase hs080() {
  return exp_product_case("HS080", false);
}
HsCase hs081() {
  return exp_product_case("HS081", true);
}

// HS116 (membrane separation in three stages): min x11 + x12 + x13  s.t. fifteen inequalities
// g(x) >= 0 (a = 0.002, b = 1.262626, c = 1.231059, d = 0.03475, e = 0.975, f = 0.00975):
//   x3 - x2,  x2 - x1,  1 - a x7 + a x8,  x11 + x12 + x13 - 50,  250 - x11 - x12 - x13,
//   x13 - b x10 + c x3 x10,  x5 - d x2 - e x2 x5 + f x2^2,  x6 - d x3 - e x3 x6 + f x3^2,
//   x4 - d x1 - e x1 x4 + f x1^2,  x12 - b x9 + c x2 x9,  x11 - b x8 + c x1 x8,
//   x5 x7 - x1 x8 - x4 x7 + x4 x8,  1 - a (x2 x9 + x5 x8 - x1 x8 - x6 x9) - x5 - x6,
//   x2 x9 - x3 x10 - x6 x9 - 500 x2 + 500 x6 + x2 x10,  x2 - 0.9 - a (x2 x10 - x3 x10),
// and bounds on every variable. The fourth and fifth, 50 <= x11 + x12 + x13 <= 250, are one row
// whose slack has the range as its bounds, as a host states a range.
class Hs116 final : public PlantModel {
 public:
  void residuals(In x, Out r) const override {
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3], x5 = x[4], x6 = x[5], x7 = x[6],
                 x8 = x[7], x9 = x[8], x10 = x[9], x11 = x[10], x12 = x[11], x13 = x[12];
    const std::size_t s = 13;
    r[0] = x3 - x2 - x[s];
    r[1] = x2 - x1 - x[s + 1];
    r[2] = 1.0 - kA * x7 + kA * x8 - x[s + 2];
    r[3] = x11 + x12 + x13 - x[s + 3];
    r[4] = x13 - kB * x10 + kC * x3 * x10 - x[s + 4];
    r[5] = x5 - kD * x2 - kE * x2 * x5 + kF * sq(x2) - x[s + 5];
    r[6] = x6 - kD * x3 - kE * x3 * x6 + kF * sq(x3) - x[s + 6];
    r[7] = x4 - kD * x1 - kE * x1 * x4 + kF * sq(x1) - x[s + 7];
    r[8] = x12 - kB * x9 + kC * x2 * x9 - x[s + 8];
    r[9] = x11 - kB * x8 + kC * x1 * x8 - x[s + 9];
    r[10] = x5 * x7 - x1 * x8 - x4 * x7 + x4 * x8 - x[s + 10];
    r[11] = 1.0 - kA * (x2 * x9 + x5 * x8 - x1 * x8 - x6 * x9) - x5 - x6 - x[s + 11];
    r[12] = x2 * x9 - x3 * x10 - x6 * x9 - 500.0 * x2 + 500.0 * x6 + x2 * x10 - x[s + 12];
    r[13] = x2 - 0.9 - kA * (x2 * x10 - x3 * x10) - x[s + 13];
  }
  // Row by row, the published variables in ascending order and then the row's slack.
  void jacobian(In x, Out a) const override {
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3], x5 = x[4], x6 = x[5], x7 = x[6],
                 x8 = x[7], x9 = x[8], x10 = x[9];
    // clang-format off
    const std::vector<double> values = {
        -1.0, 1.0, -1.0,                                                   // g1: x2 x3
        -1.0, 1.0, -1.0,                                                   // g2: x1 x2
        -kA, kA, -1.0,                                                     // g3: x7 x8
        1.0, 1.0, 1.0, -1.0,                                               // g4: x11 x12 x13
        kC * x10, -kB + kC * x3, 1.0, -1.0,                                // g6: x3 x10 x13
        -kD - kE * x5 + 2.0 * kF * x2, 1.0 - kE * x2, -1.0,                // g7: x2 x5
        -kD - kE * x6 + 2.0 * kF * x3, 1.0 - kE * x3, -1.0,                // g8: x3 x6
        -kD - kE * x4 + 2.0 * kF * x1, 1.0 - kE * x1, -1.0,                // g9: x1 x4
        kC * x9, -kB + kC * x2, 1.0, -1.0,                                 // g10: x2 x9 x12
        kC * x8, -kB + kC * x1, 1.0, -1.0,                                 // g11: x1 x8 x11
        -x8, x8 - x7, x7, x5 - x4, x4 - x1, -1.0,                          // g12: x1 x4 x5 x7 x8
        kA * x8, -kA * x9, -kA * x8 - 1.0, kA * x9 - 1.0, kA * (x1 - x5),  // g13: x1 x2 x5 x6 x8
        kA * (x6 - x2), -1.0,                                              //      x9
        x9 - 500.0 + x10, -x10, 500.0 - x9, x2 - x6, x2 - x3, -1.0,        // g14: x2 x3 x6 x9 x10
        1.0 - kA * x10, kA * x10, kA * (x3 - x2), -1.0};                   // g15: x2 x3 x10
    // clang-format on
    std::copy(values.begin(), values.end(), a.begin());
  }
  double objective(In x) const override { return x[10] + x[11] + x[12]; }
  void gradient(In, Out g) const override { g[10] = g[11] = g[12] = 1.0; }
  void hessian_diagonal(In, Out h) const override { h[10] = h[11] = h[12] = curvature(0.0); }

 private:
  static constexpr double kA = 0.002, kB = 1.262626, kC = 1.231059, kD = 0.03475, kE = 0.975,
                          kF = 0.00975;
};

HsCase hs116() {
  HsCase c = make_case(
      {"HS116",
       {{0.5, 0.80377315737665460, 0.1, 1.0},
        {0.8, 0.89998585826145650, 0.1, 1.0},
        {0.9, 0.97069455097888880, 0.1, 1.0},
        {0.1, 0.1, 0.0001, 0.1},
        {0.14, 0.19081327175128512, 0.1, 0.9},
        {0.5, 0.45815624064756033, 0.1, 0.9},
        {489.0, 574.07766305835280, 0.1, 1000.0},
        {80.0, 74.077663058352750, 0.1, 1000.0},
        {650.0, 500.01600361087134, 500.0, 1000.0},
        {450.0, 0.1, 0.1, 500.0},
        {150.0, 20.233115136177420, 1.0, 150.0},
        {150.0, 77.347630260770660, 0.0001, 150.0},
        {150.0, 0.0067643736766480160, 0.0001, 150.0}},
       {{2, 3},
        {1, 2},
        {7, 8},
        {11, 12, 13},
        {3, 10, 13},
        {2, 5},
        {3, 6},
        {1, 4},
        {2, 9, 12},
        {1, 8, 11},
        {1, 4, 5, 7, 8},
        {1, 2, 5, 6, 8, 9},
        {2, 3, 6, 9, 10},
        {2, 3, 10}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
       {11, 12, 13},
       97.5875096,
       "x* recomputed: eleven published inequalities (the third and the sixth to the "
       "fifteenth) and the bounds x4 <= 0.1 and x10 >= 0.1 hold at a vertex, which the printed "
       "x* misses by up to 1e-3; the objective there is 97.5875098."},
      std::make_unique<Hs116>());
  make_range(c, 4, 50.0, 250.0);
  return c;
}

std::vector<HsCase> all_problems() {
  std::vector<HsCase> all;
  for (HsCase (*make)() :
       {hs006, hs007, hs008, hs009, hs010, hs011, hs012, hs013, hs014, hs015, hs018, hs021, hs022,
        hs023, hs026, hs027, hs028, hs029, hs030, hs031, hs032, hs033, hs035, hs036, hs037, hs039,
        hs040, hs042, hs043, hs046, hs047, hs048, hs049, hs050, hs051, hs052, hs053, hs056, hs060,
        hs061, hs063, hs065, hs071, hs077, hs078, hs079, hs080, hs081, hs116}) {
    all.push_back(make());
  }
  return all;
}

}  // namespace

void set_hs_hessian_floor(double floor) {
  hessian_floor = floor;
}

const std::vector<HsCase>& hs_problems() {
  static const std::vector<HsCase> problems = all_problems();
  return problems;
}

const HsCase& hs_problem(std::string_view name) {
  for (const HsCase& c : hs_problems()) {
    if (c.name == name) return c;
  }
  std::fprintf(stderr, "no Hock-Schittkowski problem named %.*s\n", static_cast<int>(name.size()),
               name.data());
  std::abort();
}

}  // namespace vuk::test
