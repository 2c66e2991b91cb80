// Records of the option file reader: the per-case option slots and the small records that
// only the reader lays out. Word n is the n-th 8-byte word, counted from 1; all zero at load.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"
#include "options/vuk_options.h"

inline constexpr int kSolutionCases = VUK_SOLUTION_CASES;
inline constexpr int kRealSlots = VUK_REAL_SLOTS;
inline constexpr int kIntegerSlots = VUK_INTEGER_SLOTS;

static_assert(offsetof(Vukcas, real_slot) == 0 && offsetof(Vukcas, integer_slot) == 72 * 8 &&
              sizeof(Vukcas) == 240 * 8);
static_assert(offsetof(VukVukrif, read_mvu_file) == 0 && offsetof(VukVukrif, read_case_file) == 8 &&
              sizeof(VukVukrif) == 4 * 8);
static_assert(offsetof(VukMa28ed, block_triangular) == 16 && sizeof(VukMa28ed) == 4 * 8);
static_assert(offsetof(VukMa28hd, drop_tol) == 0 && sizeof(VukMa28hd) == 16 * 8);

namespace vuk::options {

// Real slot K (1..18) and integer slot K (1..42) of solution case N (1..4).
inline double& real_slot(int n, int k) {
  return VUKCAS.real_slot[n - 1][k - 1];
}
inline i64& integer_slot(int n, int k) {
  return VUKCAS.integer_slot[n - 1][k - 1];
}

}  // namespace vuk::options
