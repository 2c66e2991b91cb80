// External-mode switch: set only by a host, before its first run call.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"
#include "options/vuk_options.h"

static_assert(offsetof(Optswch, external_mode) == 0 && sizeof(Optswch) == 8);
