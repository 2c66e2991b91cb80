// The problems of the whole-solve benchmark: the Hock-Schittkowski set of the solve tests and
// scalable families of plant-like and published models, each stated as the library takes it
// (equations and bounds; inequalities as equations with bounded slacks), with the second
// derivatives a Newton-type peer needs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host_driver.h"

namespace vuk::bench {

using i64 = std::int64_t;

// A plant model that also gives the Hessian of its Lagrangian
//   sigma * f(x) + sum_i lambda_i r_i(x)
// on a fixed pattern of the lower triangle (0-based row >= column).
class BenchModel : public example::PlantModel {
 public:
  virtual void hessian_pattern(std::vector<i64>& rows, std::vector<i64>& cols) const = 0;
  virtual void lagrangian_hessian(std::span<const double> x, double sigma,
                                  std::span<const double> lambda,
                                  std::span<double> values) const = 0;
};

struct BenchProblem {
  std::string name;          // "HS071", "vdpol-1000" ...
  std::string family;        // "hs" or the scalable family
  example::Problem problem;  // decision variables of an OPTIMIZE case already marked
  std::unique_ptr<BenchModel> model;
};

// Every problem name of the set at sizes up to MAX_N variables (about), in order: the HS
// problems, then each family from its smallest size.
std::vector<std::string> problem_names(i64 max_n);

// Builds the problem of that name; null when there is none.
std::unique_ptr<BenchProblem> make_problem(const std::string& name);

}  // namespace vuk::bench
