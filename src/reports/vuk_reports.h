// Exported records of the solver report.
//
// Plain C (C11 and C++20), so that a C or Fortran host can include it: every routine takes
// its arguments by reference, character lengths trail as size_t values, and every record is
// a struct of fixed layout whose word n is the n-th 8-byte word, counted from 1.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "include/vuk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Records of the solver report that other parts of the library read.

// Report stage: 3 iteration 0, 4 intermediate, 5 final; negative after a user-model abort.
typedef struct Vukinf {
  int64_t stage;  // 1
} Vukinf;

extern Vukinf VUKINF;

#ifdef __cplusplus
}  // extern "C"
#endif
