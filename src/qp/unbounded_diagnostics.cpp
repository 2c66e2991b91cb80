#include "qp/unbounded_diagnostics.h"

namespace vuk::qp {

void unbounded_diagnostics(i64 /*largest_component*/) {}

}  // namespace vuk::qp
