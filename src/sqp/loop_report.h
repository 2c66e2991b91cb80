// What the SQP loop writes for the user: the iteration table's header, the solver report of an
// iteration or of the end of the solve, and the Jacobian data file saved at the end.
#pragma once

#include "sqp/loop_workspace.h"

namespace vuk::sqp {

void iteration_header();

// The solver report (VUKRPT) at the loop's point, which the caller has unscaled.
void write_report(const LoopArgs& a, LoopState& s);

// Writes the Jacobian data file of the end of the solve, the objective gradient in the sense
// the file keeps.
void save_jacobian_data(const LoopArgs& a);

}  // namespace vuk::sqp
