// LUKVLE1 of Luksan and Vlcek ("Sparse and partially separable test problems for unconstrained
// and equality constrained optimization", 1999, problem 5.1): the chained Rosenbrock function
// under trigonometric-exponential equations, at any number of variables n >= 3,
//   min  sum_{i=1}^{n-1} 100 (x_i^2 - x_{i+1})^2 + (x_i - 1)^2
//   s.t. 3 x_{k+1}^3 + 2 x_{k+2} - 5 + sin(x_{k+1} - x_{k+2}) sin(x_{k+1} + x_{k+2})
//          + 4 x_{k+1} - x_k exp(x_k - x_{k+1}) - 3 = 0,   k = 1 .. n - 2,
// free variables from x_i = -1.2 at odd i and 1 at even i (1-based). Equation k uses the
// columns k, k + 1, k + 2 in that order. A long step from the start overflows the exponential,
// so a solve must cut trial steps whose residuals are not finite numbers.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "host_driver.h"

namespace vuk::testing {

class Lukvle1 : public example::PlantModel {
 public:
  void residuals(std::span<const double> x, std::span<double> r) const override {
    for (std::size_t k = 0; k + 2 < x.size(); ++k) {
      const double p = x[k], a = x[k + 1], b = x[k + 2];
      r[k] = 3.0 * a * a * a + 2.0 * b - 5.0 + std::sin(a - b) * std::sin(a + b) + 4.0 * a -
             p * std::exp(p - a) - 3.0;
    }
  }
  void jacobian(std::span<const double> x, std::span<double> v) const override {
    // sin(a - b) sin(a + b) = sin(a)^2 - sin(b)^2, so its derivatives are sin(2a) and -sin(2b).
    for (std::size_t k = 0; k + 2 < x.size(); ++k) {
      const double p = x[k], a = x[k + 1], b = x[k + 2], e = std::exp(p - a);
      v[3 * k] = -(1.0 + p) * e;
      v[3 * k + 1] = 9.0 * a * a + std::sin(2.0 * a) + 4.0 + p * e;
      v[3 * k + 2] = 2.0 - std::sin(2.0 * b);
    }
  }
  double objective(std::span<const double> x) const override {
    double f = 0.0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
      const double s = x[i] * x[i] - x[i + 1], t = x[i] - 1.0;
      f += 100.0 * s * s + t * t;
    }
    return f;
  }
  void gradient(std::span<const double> x, std::span<double> g) const override {
    for (std::size_t j = 0; j < x.size(); ++j) g[j] = 0.0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
      const double s = x[i] * x[i] - x[i + 1];
      g[i] += 400.0 * x[i] * s + 2.0 * (x[i] - 1.0);
      g[i + 1] -= 200.0 * s;
    }
  }
  // The objective's own second derivatives; the library takes their magnitudes.
  void hessian_diagonal(std::span<const double> x, std::span<double> h) const override {
    for (std::size_t j = 0; j < x.size(); ++j) h[j] = 0.0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
      h[i] += 1200.0 * x[i] * x[i] - 400.0 * x[i + 1] + 2.0;
      h[i + 1] += 200.0;
    }
  }
};

// LUKVLE1 at N variables (N >= 3) as a host hands it over to be optimised: every variable in the
// objective, x_1 and x_N the decision variables. Equation k then settles x_{k+1}: the other N - 2
// columns, ordered by equation, form a tridiagonal matrix that is diagonally dominant at the
// start and at the global minimum x = 1 (f = 0). From the published start a solve may end at
// that minimum or at the local minimum f = 6.2324586, depending on N and on the method (Newton
// steps with the exact Hessian stop at the local one). (With x_1 and x_2 free instead, the basis
// is triangular but each equation multiplies the error of the one before by about ten.)
inline example::Problem lukvle1_problem(std::size_t n) {
  example::Problem p;
  p.name = "LUKVLE1";
  p.solution_case = example::kOptimize;
  for (std::size_t j = 1; j <= n; ++j) {
    const std::string name = "X." + std::to_string(j);
    p.variables.push_back({name, name, j % 2 == 1 ? -1.2 : 1.0, -1.0E+20, 1.0E+20, 'B',
                           j == 1 || j == n ? 'O' : ' '});
    p.objective_variables.push_back(static_cast<example::i64>(j));
  }
  p.row_start.push_back(1);
  for (std::size_t k = 1; k + 2 <= n; ++k) {
    for (std::size_t c = k; c <= k + 2; ++c) p.columns.push_back(static_cast<example::i64>(c));
    p.row_start.push_back(static_cast<example::i64>(p.columns.size()) + 1);
    p.equations.push_back("LUKVLE1.E" + std::to_string(k));
  }
  return p;
}

}  // namespace vuk::testing
