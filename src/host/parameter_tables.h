// The host's integer and real parameter tables, applied entry by entry to the option records.
#pragma once

#include "include/vuk_types.h"

namespace vuk::host {

void apply_integer_parameters(const i64* iparam);
void apply_real_parameters(const double* rparam);

}  // namespace vuk::host
