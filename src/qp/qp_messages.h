// Messages of the QP solver and of its reduced inverse Hessian, all on "OUT".
#pragma once

#include "include/vuk_types.h"

namespace vuk::qp {

// The NO FEASIBLE POINT box: the solve stops in phase 1 (iteration limit, too many resets of
// the reduced inverse Hessian).
void send_no_feasible_point_box();

// The current degrees of freedom gave no curvature: the WARNING box at a QP diagnostics level
// of 1 or more (the caller follows it with the reduced-space table), a short note at level 0.
void send_lost_curvature(i64 diagnostics_level);

// The search direction is good enough to stop before the curvature update overflows.
void send_good_direction();

// A curvature update could overflow; the curvature is estimated again from the identity.
void send_overflow_warning();

}  // namespace vuk::qp
