// Problem records the run set-up fills from the host's arguments: the equation count, the
// timing sums, the per-unit tables of counts and start positions, the per-unit non-linearity
// state and the per-unit model texts. Word n is the n-th 8-byte word, counted from 1; every
// record is zero at load.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

inline constexpr int kProblemUnits = 6500;
inline constexpr int kUnitTextLen = 80;

// Number of equations.
struct Vukmsc {
  vuk::i64 m;  // 1: M
};

// Timing sums in seconds.
struct VukOptime {
  double model_time;         // 1: residual evaluation time
  double jacobian_time;      // 2: Jacobian time (with the objective requests of its sequences)
  double qp_time;            // 3: QP time
  double start_clock;        // 4: clock reading at the start of the run
  char dmd_path[80];         // 5 (words 5-14): path of a collocation model
  vuk::i64 dmd_path_length;  // 15: its length plus 1
  vuk::i64 unused16;         // 16
};

// Per-unit counts and start positions, 1-based by unit. The first-variable, first-equation
// and first-non-zero entry NU + 1 points one past the last unit.
struct Optmod {
  vuk::i64 variables[kProblemUnits];       // words 1-6500
  vuk::i64 equations[kProblemUnits];       // words 6501-13000
  vuk::i64 first_variable[kProblemUnits];  // words 13001-19500
  vuk::i64 first_equation[kProblemUnits];  // words 19501-26000
  vuk::i64 first_nonzero[kProblemUnits];   // words 26001-32500
};

// Per-unit non-linearity state.
struct Optjac {
  double ratio[kProblemUnits];  // words 1-6500: actual-to-predicted change ratio
  vuk::i64
      mode[kProblemUnits];  // words 6501-13000: Jacobian 1 computed, 0 approximated, -1 skipped
};

// Per-unit model texts.
struct Optsub {
  char model_type[kProblemUnits][kUnitTextLen];  // "name,type" of each unit's model
  char directory[kProblemUnits][kUnitTextLen];   // model directory of each unit
};

static_assert(offsetof(Vukmsc, m) == 0 && sizeof(Vukmsc) == 8);
static_assert(offsetof(VukOptime, model_time) == 0 && offsetof(VukOptime, jacobian_time) == 8 &&
              offsetof(VukOptime, qp_time) == 16 && offsetof(VukOptime, start_clock) == 24 &&
              offsetof(VukOptime, dmd_path) == 32 && offsetof(VukOptime, dmd_path_length) == 112 &&
              offsetof(VukOptime, unused16) == 120 && sizeof(VukOptime) == 16 * 8);
static_assert(offsetof(Optmod, variables) == 0 && offsetof(Optmod, equations) == 6500 * 8 &&
              offsetof(Optmod, first_variable) == 13000 * 8 &&
              offsetof(Optmod, first_equation) == 19500 * 8 &&
              offsetof(Optmod, first_nonzero) == 26000 * 8 && sizeof(Optmod) == 32500 * 8);
static_assert(offsetof(Optjac, ratio) == 0 && offsetof(Optjac, mode) == 6500 * 8 &&
              sizeof(Optjac) == 13000 * 8);
static_assert(offsetof(Optsub, model_type) == 0 && offsetof(Optsub, directory) == 6500 * 80 &&
              sizeof(Optsub) == 2 * 6500 * 80);

extern "C" {
extern Vukmsc VUKMSC;
extern VukOptime VUK_OPTIME;
extern Optmod OPTMOD;
extern Optjac OPTJAC;
extern Optsub OPTSUB;
}
