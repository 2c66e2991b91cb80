// What a solve keeps between the calls of one run, in one place.
#pragma once

namespace vuk::run {

// Forgets the saved state of every routine that returns to the host during a solve: the SQP
// loop and its step routines, the evaluation layer, the QP step and the QP solver, and the
// solver report. A fresh start (status 20) and every new run start from here, so that a run
// never sees what an earlier one left behind. The option values a close of the run before
// wrote (and still hold) go back to what they were before the close.
void reset_solve_state();

}  // namespace vuk::run
