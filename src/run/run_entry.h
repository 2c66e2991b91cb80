// The run entry: the one routine through which a host runs a solve by reverse communication.
#pragma once

#include "host/vuk_host.h"
#include "include/vuk_types.h"

namespace vuk::host {

// Forgets a run in progress and the run entry's saved state, as at load.
void reset_run_entry();

}  // namespace vuk::host
