// Problem sizing entries of the sparse library: the host sizing tells it the problem size and
// asks whether it keeps the LU factor work space itself.
#pragma once

#include <vector>

#include "include/vuk_types.h"

extern "C" {

// Told the problem size before anything else: A = N + 1, B = N + NZ + 1.
void SP48_SET_PROBLEM_SIZE(const vuk::i64* a, const vuk::i64* b);

// 1: the library provides the LU factor work space itself (the configuration of this build);
// any other value: the caller's work arrays must hold it.
vuk::i64 USESPEXE();

// The LU factor work size the caller would have reserved; kept for the factorisation.
void SP48_SETFACTORWORK(const vuk::i64* f);

}  // extern "C"

namespace vuk::sparse {

// What the sizing entries were last told.
struct ProblemSize {
  i64 rows_plus_one = 0;     // A of SP48_SET_PROBLEM_SIZE
  i64 entries_plus_one = 0;  // B of SP48_SET_PROBLEM_SIZE
  i64 factor_work = 0;       // F of SP48_SETFACTORWORK
};
const ProblemSize& problem_size();

// Test hooks. A call of a sizing entry as a test observes it.
struct SizingCall {
  enum class Entry { kSetProblemSize, kSetFactorWork };
  Entry entry;
  i64 a = 0;
  i64 b = 0;  // 0 for SP48_SETFACTORWORK
  bool operator==(const SizingCall&) const = default;
};

// Makes USESPEXE answer 1 (true, the default) or 0, so that both sizing branches of the
// callers can be exercised.
void set_own_factor_work(bool own);
// The calls of SP48_SET_PROBLEM_SIZE and SP48_SETFACTORWORK since the last reset (the latest
// 64 of them).
const std::vector<SizingCall>& sizing_calls();
// Back to the state at load: USESPEXE answers 1, no calls recorded, sizes 0.
void reset_sizing_hooks();

}  // namespace vuk::sparse
