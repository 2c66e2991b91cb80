// Exported routines and records of the stand-alone tools.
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

// The command line of a stand-alone tool as the command parser stores it.

// Program name and plant or model name argument, blank-padded.
typedef struct VukArgc {
  char program[60];  // field 1: program name
  char plant[40];    // field 2: plant or model name argument (PLTA)
} VukArgc;

// Command-line switches, each 1 when given, else 0.
typedef struct VukArgi {
  int64_t silent;    // 1: "-S" (SIL)
  int64_t build;     // 2: "-B" (PBLD)
  int64_t no_clear;  // 3: "-NOC" (NOCL)
} VukArgi;

extern VukArgc VUK_ARGC;
extern VukArgi VUK_ARGI;

// Reads the command line into VUK_ARGC and VUK_ARGI, starting from blank and zero: the
// program name (upper-cased, without its directory; "VUK" unless it is one of the build
// programs), the switches "-S", "-B", "-NOC" and the last plain argument as the plant name.
// Arguments 1 to 10 are read, up to the first empty one.
void VUK_PARSCMD(void);

// Argument N into ARG (blank-padded or cut) and its length LEN, below 1 when there is none.
// When N >= 1, ARG held text on entry and LEN is not 1 to 60, ARG is blanked and LEN := 0.
void VUK_FGTARG(const int64_t* n, char* arg, int64_t* len, size_t arg_len);

#ifdef __cplusplus
}  // extern "C"
#endif
