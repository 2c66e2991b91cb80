// Small nonlinear programmes of the Hock-Schittkowski collection (W. Hock, K. Schittkowski,
// "Test Examples for Nonlinear Programming Codes", 1981), written as plant models for whole
// solves through the example host.
//
// Every problem is stated with equations only: an inequality g(x) >= 0 of the collection
// becomes the equation g(x) - s = 0 with a slack s >= 0 of its own, and a pair of inequalities
// lower <= g(x) <= upper one such equation whose slack has the range as its bounds. The variables
// of the published statement come first, in their published order (x1 is variable 1), and the
// slacks follow in the order of their equations.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host_driver.h"

namespace vuk::test {

// A slack variable and the equation it closes (both 0-based), with its bounds: 0 and 1e20 for
// an inequality g(x) >= 0, the range for lower <= g(x) <= upper.
struct HsSlack {
  std::size_t variable = 0;
  std::size_t equation = 0;
  double lower = 0.0;
  double upper = 1.0E+20;
};

struct HsCase {
  std::string name;  // "HS006" ...
  vuk::example::Problem problem;
  std::unique_ptr<vuk::example::PlantModel> model;
  // The published start and optimum, each followed by the slack values there: a slack starts
  // at g(x) held within its bounds and sits at the value of its inequality at the optimum.
  std::vector<double> x_start;
  std::vector<double> x_opt;
  double f_opt = 0.0;  // the published optimal objective
  std::size_t published_variables = 0;
  std::vector<HsSlack> slacks;
  // What a solve test should know: degenerate optima, starts outside the bounds, several
  // optima, optimum digits recomputed because the printed ones miss the constraints.
  std::string notes;
};

// The floor under the Hessian diagonal that the models hand over: 1e-2 unless set, so that a
// flat or linear objective still gives the solver some curvature. A floor of 0 hands over the
// objective's own curvature (its magnitude), as a host does. Read at every evaluation.
void set_hs_hessian_floor(double floor);

// Every problem, in the collection's order. Built once; the models are stateless.
const std::vector<HsCase>& hs_problems();

// The problem of that name; ends the test process when there is none.
const HsCase& hs_problem(std::string_view name);

}  // namespace vuk::test
