// Hints to the processor: functions built a second time for AVX2, and requests for cache lines
// ahead of their use.
#pragma once

#include <type_traits>

// Builds a function a second time for AVX2 where the compiler and the loader can pick between
// the two at load time (x86-64 with GNU ifuncs); elsewhere the one plain build.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__)
#define VUK_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define VUK_AVX2_CLONE
#endif

namespace vuk::sparse {

// Asks for the cache line of p ahead of its use. The analysis visits rows, columns and
// entries scattered over arrays far larger than the caches once the order is large; loops
// that know their next few places ask for them early, so that their misses overlap.
//
// GCC counts a prefetch as free of effects: a function that does nothing but ask for lines
// (a loop over a column's lines, say) is then taken for one without effects, and a call of it
// that the optimiser has not yet inlined is dropped as dead, with all its requests. The empty
// statement below counts as an effect, which keeps such calls; it emits no instruction.
inline void prefetch(const void* p) {
  __builtin_prefetch(p);
#if defined(__GNUC__)
  asm volatile("" : : "r"(p));
#endif
}
inline void prefetch_for_write(void* p) {
  __builtin_prefetch(p, 1);
#if defined(__GNUC__)
  asm volatile("" : : "r"(p));
#endif
}

// Runs f(std::true_type{}) where `on` holds and f(std::false_type{}) elsewhere: a loop written
// once and built twice, with and without a step that pays on one side only (asking for places
// ahead beyond the cache, say), which the loop tests with `if constexpr`.
template <class F>
inline void built_twice(bool on, F&& f) {
  if (on) {
    f(std::true_type{});
  } else {
    f(std::false_type{});
  }
}

}  // namespace vuk::sparse
