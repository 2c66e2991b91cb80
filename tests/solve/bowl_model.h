// A small test plant for whole solves:
// minimise (x1 - 1)^2 + (x2 - 2)^2 + (x3 - 3)^2
// subject to x1 + x2 + x3 = 3 and x1^2 + x2^2 - x3 = 0,
// with the Jacobian rows in the column order 1, 2, 3.
#pragma once

#include <span>

#include "host_driver.h"

namespace vuk::testing {

class Bowl : public example::PlantModel {
 public:
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = x[0] + x[1] + x[2] - 3.0;
    r[1] = x[0] * x[0] + x[1] * x[1] - x[2];
  }
  void jacobian(std::span<const double> x, std::span<double> a) const override {
    a[0] = a[1] = a[2] = 1.0;
    a[3] = 2.0 * x[0];
    a[4] = 2.0 * x[1];
    a[5] = -1.0;
  }
  double objective(std::span<const double> x) const override {
    return (x[0] - 1) * (x[0] - 1) + (x[1] - 2) * (x[1] - 2) + (x[2] - 3) * (x[2] - 3);
  }
  void gradient(std::span<const double> x, std::span<double> g) const override {
    for (int j = 0; j < 3; ++j) g[j] = 2.0 * (x[j] - (j + 1));
  }
  void hessian_diagonal(std::span<const double>, std::span<double> h) const override {
    h[0] = h[1] = h[2] = 2.0;
  }
};

// The bowl as the host hands it over to be optimised: free variables from (0.5, 0.5, 2), the
// objective over all three.
inline example::Problem bowl_problem() {
  example::Problem p;
  p.name = "BOWL";
  p.solution_case = example::kOptimize;
  p.variables = {{"X1", "First", 0.5, -1.0e20, 1.0e20, 'B', 'O'},
                 {"X2", "Second", 0.5, -1.0e20, 1.0e20, 'B', ' '},
                 {"X3", "Third", 2.0, -1.0e20, 1.0e20, 'B', ' '}};
  p.equations = {"SUM", "PARABOLA"};
  p.row_start = {1, 4, 7};
  p.columns = {1, 2, 3, 1, 2, 3};
  p.objective_variables = {1, 2, 3};
  return p;
}

}  // namespace vuk::testing
