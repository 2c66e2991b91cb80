// A trial point of a step whose residuals or objective the host could not compute (an
// overflow, a logarithm of a negative number ...): the step routines reject such a trial and
// cut the step instead of measuring it, and name the value in their lines and boxes.
#pragma once

#include <string>
#include <vector>

#include "host/problem_view.h"
#include "include/vuk_types.h"

namespace vuk::sqp {

// The first value of a trial point that is not a finite number.
struct NonFiniteValue {
  bool found = false;
  i64 equation = 0;  // 0: the objective
  double value = 0.0;
};

// The first of the M residuals R(1..M) that is not a finite number, or else the objective F.
NonFiniteValue find_non_finite(i64 m, const double* r, double f);

// The solver report's line of a rejected trial, on OUT; CUT says that a shorter step follows.
// NAMES gives the equation's name through its map.
void send_rejected_trial_line(const NonFiniteValue& v, const host::ProblemDescriptions& names,
                              i64 m, bool cut);

// The lines of a failure box that name the last rejected value, without margin.
std::vector<std::string> rejected_value_lines(const NonFiniteValue& v,
                                              const host::ProblemDescriptions& names, i64 m);

}  // namespace vuk::sqp
