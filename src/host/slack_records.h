// Fixed-variable count and the feasibility slack table.
// Word n is the n-th 8-byte word, counted from 1; every record is zero at load.
#pragma once

#include <cstddef>

#include "host/vuk_host.h"
#include "include/vuk_types.h"

inline constexpr int kMaxSlacks = VUK_MAX_SLACKS;

static_assert(offsetof(Optfix, fixed_count) == 0 && offsetof(Optfix, no_freedom) == 8 &&
              offsetof(Optfix, unused3) == 16 && offsetof(Optfix, unused4) == 24 &&
              sizeof(Optfix) == 32);
static_assert(offsetof(Vukslk, bound_value) == 0 && offsetof(Vukslk, marker) == 1500 * 8 &&
              offsetof(Vukslk, weight) == 4500 * 8 && offsetof(Vukslk, variable) == 6000 * 8 &&
              offsetof(Vukslk, count) == 7500 * 8 && sizeof(Vukslk) == 7501 * 8);
