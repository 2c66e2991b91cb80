// Parameters of the filter line search. Zero at load; only the host's parameter tables set
// them (a host that passes none leaves them 0).
#pragma once

#include <cstddef>

#include "include/vuk_types.h"
#include "sqp/vuk_sqp.h"

static_assert(offsetof(Vukfltr, gammat) == 0 && offsetof(Vukfltr, gammaf) == 8 &&
              offsetof(Vukfltr, delta) == 16 && offsetof(Vukfltr, stheta) == 24 &&
              offsetof(Vukfltr, sphi) == 32 && offsetof(Vukfltr, etaphi) == 40 &&
              offsetof(Vukfltr, maxvln) == 48 && offsetof(Vukfltr, minvln) == 56 &&
              offsetof(Vukfltr, enabled) == 64 && sizeof(Vukfltr) == 72);
