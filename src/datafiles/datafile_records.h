// Records of the model data files shared with the host interface and the SQP loop.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

// LU factor work size, 0 at load; written only by the parameter-file reader.
struct Optpt2 {
  vuk::i64 lu_factor_work;  // 1: LU factor work-space size
};
static_assert(offsetof(Optpt2, lu_factor_work) == 0 && sizeof(Optpt2) == 8);

extern "C" {
extern Optpt2 OPTPT2;
}
