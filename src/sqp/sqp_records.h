// Records of the SQP loop that other parts of the library read.
#pragma once

#include <cstddef>

#include "sqp/vuk_sqp.h"

static_assert(offsetof(Vukcvg, objective_conv) == 0 && offsetof(Vukcvg, residual_conv) == 8 &&
              sizeof(Vukcvg) == 16);
static_assert(offsetof(Optpt4, active_list) == 56 && offsetof(Optpt4, scale_factors) == 72 &&
              sizeof(Optpt4) == 80);
