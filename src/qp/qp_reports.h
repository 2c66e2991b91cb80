// Diagnostic reports of a QP solve on the solver report.
#pragma once

#include "include/vuk_types.h"

namespace vuk::qp {

// The tables of one QP solve, by mode: 1 the start, 2 the multipliers, 3 the direction, 6 the
// end, 7 the SET active-set file, 8 the initial null space, 9 the reduced space.
//
// A minimal version for now: it writes nothing, so that every path of the solver that asks for
// a report runs and goes on.
void qp_report(i64 mode);

}  // namespace vuk::qp
