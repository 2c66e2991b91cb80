// Problem records the run set-up fills from the host's arguments: the equation count, the
// timing sums, the per-unit tables of counts and start positions, the per-unit non-linearity
// state and the per-unit model texts. Word n is the n-th 8-byte word, counted from 1; every
// record is zero at load.
#pragma once

#include <cstddef>

#include "host/vuk_host.h"
#include "include/vuk_types.h"

inline constexpr int kProblemUnits = VUK_MAX_UNITS;
inline constexpr int kUnitTextLen = VUK_UNIT_TEXT_LEN;

static_assert(offsetof(Vukmsc, m) == 0 && sizeof(Vukmsc) == 8);
static_assert(offsetof(VukOptime, model_time) == 0 && offsetof(VukOptime, jacobian_time) == 8 &&
              offsetof(VukOptime, qp_time) == 16 && offsetof(VukOptime, start_clock) == 24 &&
              offsetof(VukOptime, dmd_path) == 32 && offsetof(VukOptime, dmd_path_length) == 112 &&
              offsetof(VukOptime, unused16) == 120 && sizeof(VukOptime) == 16 * 8);
static_assert(offsetof(Optmod, variables) == 0 && offsetof(Optmod, equations) == 6501 * 8 &&
              offsetof(Optmod, first_variable) == 13002 * 8 &&
              offsetof(Optmod, first_equation) == 19503 * 8 &&
              offsetof(Optmod, first_nonzero) == 26004 * 8 && sizeof(Optmod) == 32505 * 8);
static_assert(offsetof(Optjac, ratio) == 0 && offsetof(Optjac, mode) == 6500 * 8 &&
              sizeof(Optjac) == 13000 * 8);
static_assert(offsetof(Optsub, model_type) == 0 && offsetof(Optsub, directory) == 6500 * 80 &&
              sizeof(Optsub) == 2 * 6500 * 80);
