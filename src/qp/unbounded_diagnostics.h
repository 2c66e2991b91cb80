// Diagnostics of an unbounded QP: the variable with the largest step and the rows around it.
#pragma once

#include "include/vuk_types.h"

namespace vuk::qp {

// Called when no bound blocks the search direction, with the index of the direction's largest
// component. A minimal version for now: it writes nothing.
void unbounded_diagnostics(i64 largest_component);

}  // namespace vuk::qp
