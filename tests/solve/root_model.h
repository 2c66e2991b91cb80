// A one-equation test plant for whole solves: minimise (x2 - 1)^2 subject to x1^2 = C, the
// first variable the root of the square, the second a decision of its own.
#pragma once

#include <span>

#include "host_driver.h"

namespace vuk::testing {

class Root : public example::PlantModel {
 public:
  explicit Root(double c) : c_(c) {}
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = x[0] * x[0] - c_;
  }
  void jacobian(std::span<const double> x, std::span<double> a) const override {
    a[0] = 2.0 * x[0];
  }
  double objective(std::span<const double> x) const override { return (x[1] - 1.0) * (x[1] - 1.0); }
  void gradient(std::span<const double> x, std::span<double> g) const override {
    g[0] = 0.0;
    g[1] = 2.0 * (x[1] - 1.0);
  }
  void hessian_diagonal(std::span<const double>, std::span<double> h) const override {
    h[0] = 0.0;
    h[1] = 2.0;
  }

 private:
  double c_;
};

}  // namespace vuk::testing
