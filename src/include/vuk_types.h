// Basic types and conventions shared by every folder of the library.
//
// The first part is plain C, for the exported folder headers that a C or Fortran host
// includes; the rest is the C++ side that the library's own code uses.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Limits shared by the records of several folders.
#define VUK_MAX_UNITS 6500  // units (models) of one problem
#define VUK_POOL_UNITS 9    // spare unit numbers LUN1..LUN9

// A routine that never returns (it ends the process).
#ifdef __cplusplus
#define VUK_NORETURN [[noreturn]]
#else
#define VUK_NORETURN _Noreturn
#endif

#ifdef __cplusplus

#include <cstddef>
#include <cstdint>

namespace vuk {

using i64 = std::int64_t;
// Length of a character argument, passed after all other arguments.
using flen = std::size_t;

// Logical values: true is -1, and a logical is tested on its lowest bit.
inline constexpr i64 kTrue = -1;
inline constexpr i64 kFalse = 0;
constexpr bool is_true(i64 v) {
  return (v & 1) != 0;
}
constexpr i64 logical(bool b) {
  return b ? kTrue : kFalse;
}

// A 1-based view of an array passed across the interface: a(1) is the first element.
template <class T>
class Array1 {
 public:
  constexpr Array1() = default;
  constexpr explicit Array1(T* p) : p_(p) {}
  constexpr T& operator()(i64 i) const { return p_[i - 1]; }
  constexpr T* data() const { return p_; }
  // Pointer to element i, for passing a sub-array on.
  constexpr T* at(i64 i) const { return p_ + (i - 1); }

 private:
  T* p_ = nullptr;
};

}  // namespace vuk

#endif  // __cplusplus
