// The pool of nine spare unit numbers that routines borrow for a short-lived file.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"

inline constexpr int kPoolUnits = VUK_POOL_UNITS;

static_assert(offsetof(VuklunCom, in_use) == 0);
static_assert(offsetof(VuklunCom, unused) == 9 * 8);
static_assert(sizeof(VuklunCom) == 12 * 8);

namespace vuk::runtime {

// Makes the next VUKLUN call start with an empty pool, as after load.
void reset_unit_pool();

}  // namespace vuk::runtime
