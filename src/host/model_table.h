// The unit (model) table: the number of models, their order, per-model words, the model
// names and the plant table that groups consecutive models. Zero at load; the run entry sets
// the model part, a host may fill the plant part.
#pragma once

#include <cstddef>

#include "host/vuk_host.h"
#include "include/vuk_types.h"

inline constexpr int kModelTableUnits = VUK_MAX_UNITS;
inline constexpr int kModelTablePlants = VUK_MAX_PLANTS;
inline constexpr int kModelNameLen = VUK_MODEL_NAME_LEN;

static_assert(offsetof(VukVukcxn, nu) == 0 && offsetof(VukVukcxn, order) == 8 &&
              offsetof(VukVukcxn, per_unit) == 6502 * 8 &&
              offsetof(VukVukcxn, status) == 13002 * 8 &&
              offsetof(VukVukcxn, plant_count) == 19502 * 8 &&
              offsetof(VukVukcxn, unused) == 19503 * 8 &&
              offsetof(VukVukcxn, plant_first) == 19504 * 8 &&
              offsetof(VukVukcxn, plant_last) == 20004 * 8 &&
              offsetof(VukVukcxn, unit_name) == 20504 * 8 &&
              offsetof(VukVukcxn, plant_name) == 20504 * 8 + kModelTableUnits * kModelNameLen &&
              sizeof(VukVukcxn) == 20504 * 8 + (kModelTableUnits + kModelTablePlants) * 32);
