// Fixed-variable count and the feasibility slack table.
// Word n is the n-th 8-byte word, counted from 1; every record is zero at load.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

inline constexpr int kMaxSlacks = 1500;

// Variables fixed by the solution case.
struct Optfix {
  vuk::i64 fixed_count;  // 1: number of fixed variables
  vuk::i64 no_freedom;   // 2: 1 when no degree of freedom is left, else 0
  vuk::i64 unused3;      // 3
  vuk::i64 unused4;      // 4
};

// Feasibility slacks, filled by the model data file readers (empty under a host).
struct Vukslk {
  double bound_value[kMaxSlacks];  // 1-1500: bound value A(s) that slack s replaced
  double marker[2 * kMaxSlacks];   // 1501-4500: B(s) upper, B(NSLK + s) lower; 1.0E+6 open
  double weight[kMaxSlacks];       // 4501-6000: soft-bound weights
  vuk::i64 variable[kMaxSlacks];   // 6001-7500: signed variable ISF(s), positive when active
  vuk::i64 count;                  // 7501: NSLK, the number of slacks
};

static_assert(offsetof(Optfix, fixed_count) == 0 && offsetof(Optfix, no_freedom) == 8 &&
              offsetof(Optfix, unused3) == 16 && offsetof(Optfix, unused4) == 24 &&
              sizeof(Optfix) == 32);
static_assert(offsetof(Vukslk, bound_value) == 0 && offsetof(Vukslk, marker) == 1500 * 8 &&
              offsetof(Vukslk, weight) == 4500 * 8 && offsetof(Vukslk, variable) == 6000 * 8 &&
              offsetof(Vukslk, count) == 7500 * 8 && sizeof(Vukslk) == 7501 * 8);

extern "C" {
extern Optfix OPTFIX;
extern Vukslk VUKSLK;
}
