// Changes a user makes to a running solve, from the command file, the Ctrl-C state or the
// advanced stop test. They are written into the option records and stay there after the solve.
#pragma once

#include "options/option_records.h"

namespace vuk::sqp {

// What closing a run wrote into the option records, and what the records held before, so that
// the next solve does not run closed: a close acts on the run it closes.
struct CloseRecord {
  bool wrote = false;
  double objective_tol = 0.0;
  double qp_iteration_factor = 0.0;
};

inline CloseRecord& close_record() {
  static CloseRecord record;
  return record;
}

// The values a close writes.
constexpr double kClosedObjectiveTol = 1.0;
constexpr double kClosedQpIterationFactor = 0.0;

// Close the run gently: no QP iteration limit factor and an objective tolerance of 1, so that
// the next regular convergence test ends the solve.
inline void close_gently() {
  CloseRecord& record = close_record();
  if (!record.wrote) record = {true, OPTPM5.objective_tol, VUKPM7.qp_iteration_factor};
  VUKPM7.qp_iteration_factor = kClosedQpIterationFactor;
  OPTPM5.objective_tol = kClosedObjectiveTol;
}

// At the start of a solve: the values of an earlier close that still hold what the close put
// there go back to what they were before it. A value set since (by the host's tables or an
// option file) stays.
inline void undo_earlier_close() {
  CloseRecord& record = close_record();
  if (!record.wrote) return;
  if (OPTPM5.objective_tol == kClosedObjectiveTol) OPTPM5.objective_tol = record.objective_tol;
  if (VUKPM7.qp_iteration_factor == kClosedQpIterationFactor)
    VUKPM7.qp_iteration_factor = record.qp_iteration_factor;
  record = {};
}

// Leave creep mode for the rest of the solve.
inline void leave_creep_mode() {
  VUKP12.creep_mode = 0;
  VUKP12.creep_iterations = 0;
}

}  // namespace vuk::sqp
