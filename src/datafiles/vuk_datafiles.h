// Exported records of the model data files.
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

// Records of the model data files shared with the host interface and the SQP loop.

// LU factor work size, 0 at load; written only by the parameter-file reader. The QP solver
// keeps the peak length of its update storage in word 2.
typedef struct Optpt2 {
  int64_t lu_factor_work;      // 1: LU factor work-space size
  int64_t peak_update_length;  // 2: largest update-storage length reached in the current QP
} Optpt2;

extern Optpt2 OPTPT2;

#ifdef __cplusplus
}  // extern "C"
#endif
