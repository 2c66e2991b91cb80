// Records of the solver report that other parts of the library read.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"
#include "reports/vuk_reports.h"

static_assert(offsetof(Vukinf, stage) == 0 && sizeof(Vukinf) == 8);
