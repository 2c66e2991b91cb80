// The lines and boxes the merit line search writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::sqp {

// The row of the iteration table; with `full` false it ends after the objective column.
struct IterationRow {
  bool embedded;  // under a host: blank control column and the whole model name
  i64 iteration;
  double residual_conv;
  double objective_conv;
  double objective;
  bool full;
  double rho;
  double worst_ratio;
  std::string_view worst_name;  // 32 characters
};
void send_iteration_row(const IterationRow& row);

// "Step taken" line of trial TRIAL (the creep form at trial 1).
void send_step_line(char control, i64 trial, double alpha);

// A variable moved back onto its bound (UPPER: above its upper bound).
void send_clip_line(i64 variable, double value, double bound, bool upper);

// The test details of one trial (debug switch on).
struct TestDetails {
  i64 iteration;
  i64 trial;
  double alpha;
  bool gammas;        // first trial: the weight lines
  bool conservative;  // ... with the conservative weights
  double gamma_descent, gamma, gamma_improve, gamma_next;
  double lhs, rhs;
};
void send_test_details(const TestDetails& d);
void send_test_passed();
void send_ascent_warning();
void send_maratos_warning();

void send_recalculating_factorization();
void send_recalculating_jacobians();
void send_approximated_jacobians_box(i64 trial_limit);

void send_less_restrictive_box(i64 trial_limit, i64 best_iteration);
void send_watchdog_accept_box(i64 trial_limit, i64 previous);
void send_watchdog_replace_box(i64 trial_limit, i64 watchdog_length, i64 best_iteration);
// The failure box of a search that used up its trials; NAMED, when not empty, names the value
// the host could not compute at the last trial.
void send_search_failed_box(i64 trial_limit, const std::vector<std::string>& named);
void send_nan_box();

}  // namespace vuk::sqp
