// Records of the option file reader: the per-case option slots and the small records that
// only the reader lays out. Word n is the n-th 8-byte word, counted from 1; all zero at load.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

inline constexpr int kSolutionCases = 4;
inline constexpr int kRealSlots = 18;     // real slots per case
inline constexpr int kIntegerSlots = 42;  // integer slots per case

// Per-case option slots: words 1-72 the real slots (18 per case), words 73-240 the integer
// slots (42 per case). Real slot k of case n is word 18(n-1)+k; integer slot k of case n is
// word 72+42(n-1)+k.
struct Vukcas {
  double real_slot[kSolutionCases][kRealSlots];          // 1-72
  vuk::i64 integer_slot[kSolutionCases][kIntegerSlots];  // 73-240
};

// Data-file read flags of the solution mode.
struct VukVukrif {
  vuk::i64 read_mvu_file;   // 1: read the MVU file (0 or 1)
  vuk::i64 read_case_file;  // 2: read the case input file (0 or 1)
  vuk::i64 unused3;         // 3
  vuk::i64 unused4;         // 4
};

// LU block-triangularisation switch.
struct VukMa28ed {
  vuk::i64 unused1;           // 1
  vuk::i64 unused2;           // 2
  vuk::i64 block_triangular;  // 3: logical (true -1, false 0)
  vuk::i64 unused4;           // 4
};

// Nonzero drop tolerance.
struct VukMa28hd {
  double drop_tol;    // 1: nonzero drop tolerance
  double unused[15];  // 2-16
};

static_assert(offsetof(Vukcas, real_slot) == 0 && offsetof(Vukcas, integer_slot) == 72 * 8 &&
              sizeof(Vukcas) == 240 * 8);
static_assert(offsetof(VukVukrif, read_mvu_file) == 0 && offsetof(VukVukrif, read_case_file) == 8 &&
              sizeof(VukVukrif) == 4 * 8);
static_assert(offsetof(VukMa28ed, block_triangular) == 16 && sizeof(VukMa28ed) == 4 * 8);
static_assert(offsetof(VukMa28hd, drop_tol) == 0 && sizeof(VukMa28hd) == 16 * 8);

extern "C" {
extern Vukcas VUKCAS;
extern VukVukrif VUK_VUKRIF;
extern VukMa28ed VUK_MA28ED;
extern VukMa28hd VUK_MA28HD;
}

namespace vuk::options {

// Real slot K (1..18) and integer slot K (1..42) of solution case N (1..4).
inline double& real_slot(int n, int k) {
  return VUKCAS.real_slot[n - 1][k - 1];
}
inline i64& integer_slot(int n, int k) {
  return VUKCAS.integer_slot[n - 1][k - 1];
}

}  // namespace vuk::options
