// The command line of a stand-alone tool as the command parser stores it.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"
#include "tools/vuk_tools.h"

static_assert(offsetof(VukArgc, program) == 0 && offsetof(VukArgc, plant) == 60 &&
              sizeof(VukArgc) == 100);
static_assert(offsetof(VukArgi, silent) == 0 && offsetof(VukArgi, build) == 8 &&
              offsetof(VukArgi, no_clear) == 16 && sizeof(VukArgi) == 24);
