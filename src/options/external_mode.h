// External-mode switch: set only by a host, before its first run call.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

struct Optswch {
  vuk::i64 external_mode;  // 1: logical, true = -1, tested on bit 0; zero at load
};
static_assert(offsetof(Optswch, external_mode) == 0 && sizeof(Optswch) == 8);

extern "C" {
extern Optswch OPTSWCH;
}
