// Records of the solver report that other parts of the library read.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

// Report stage: 3 iteration 0, 4 intermediate, 5 final; negative after a user-model abort.
struct Vukinf {
  vuk::i64 stage;  // 1
};

static_assert(offsetof(Vukinf, stage) == 0 && sizeof(Vukinf) == 8);

extern "C" {
extern Vukinf VUKINF;
}
