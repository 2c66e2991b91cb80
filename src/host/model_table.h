// The unit (model) table: the number of models, their order, per-model words, the model
// names and the plant table that groups consecutive models. Zero at load; the run entry sets
// the model part, a host may fill the plant part.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

inline constexpr int kModelTableUnits = 6500;
inline constexpr int kModelTablePlants = 500;
inline constexpr int kModelNameLen = 32;

struct VukVukcxn {
  vuk::i64 nu;                                        // word 1: number of models NU
  vuk::i64 order[kModelTableUnits + 1];               // words 2-6502: positions 0..6500; 0 holds NU
  vuk::i64 per_unit[kModelTableUnits];                // words 6503-13002: per-model offset word
  vuk::i64 status[kModelTableUnits];                  // words 13003-19502: negative = switched off
  vuk::i64 plant_count;                               // word 19503
  vuk::i64 unused;                                    // word 19504
  vuk::i64 plant_first[kModelTablePlants];            // words 19505-20004: first model of a plant
  vuk::i64 plant_last[kModelTablePlants];             // words 20005-20504: last model of a plant
  char unit_name[kModelTableUnits][kModelNameLen];    // model names, entry k = model k
  char plant_name[kModelTablePlants][kModelNameLen];  // plant names
};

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

extern "C" VukVukcxn VUK_VUKCXN;
