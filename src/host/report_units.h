// Report units and banners: the problem name, the console banner, the report files and the
// version record.
#pragma once

#include <cstddef>

#include "host/vuk_host.h"
#include "include/vuk_types.h"

static_assert(offsetof(Vukver, version) == 0 && offsetof(Vukver, year) == 4 &&
              offsetof(Vukver, patch) == 12 && offsetof(Vukver, month) == 20 &&
              offsetof(Vukver, letter) == 23 && offsetof(Vukver, build) == 24 &&
              sizeof(Vukver) == 32);

inline constexpr vuk::i64 kDevoutNameRefused = VUK_DEVOUT_NAME_REFUSED;

namespace vuk::host {

// Clears what DEVOUT keeps between its calls, as at load (a fresh process).
void reset_report_units();

}  // namespace vuk::host
