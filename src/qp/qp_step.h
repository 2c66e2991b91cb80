// What the QP step keeps between its calls in one solve, and the QP solver it drives.
#pragma once

#include <array>

#include "include/vuk_types.h"
#include "qp/vuk_qp.h"

namespace vuk::qp {

struct QpStepState {
  i64 request = 1;           // request code of the QP solver
  i64 mode = 2;              // QP mode: 2 may analyse afresh, 3 reuses the structure, 4 re-solves
  i64 status = 0;            // status of the last QP solve
  double psi = 0.0;          // slack value of the last QP solve
  double change = 0.0;       // its change over the previous solve of the call
  bool resolve = false;      // the current solve is the reduced-slack re-solve
  i64 slack_warnings = 0;    // consecutive iterations accepted after a reduced-slack re-solve
  i64 allowance = 5;         // slack warnings allowed before the solve is given up
  i64 micro_calls = 0;       // invocations of the micro-infeasibility handling in this solve
  i64 candidate = 0;         // bound to relax, from the slack diagnostics
  i64 slack_position = 0;    // working-list position taken out of the working set at exit
  double start_clock = 0.0;  // clock reading at entry
  double ramp_step = 0.0;    // trust-region fraction gained per ramp iteration
  double ramp_offset = 0.0;  // fraction offset of the ramp
  bool initial_bounds = false;  // the trust region saved the initial bounds at iteration 0
  std::array<char, 40> text{};  // description buffer of the slack diagnostics

  void reset() { *this = QpStepState{}; }
};

QpStepState& qp_step_state();

// The QP solver the step calls: VUKQPS, unless a test scripts it (nullptr restores VUKQPS).
using QpSolverFn = decltype(&VUKQPS);
void set_qp_solver(QpSolverFn solver);

}  // namespace vuk::qp
