// The command line of a stand-alone tool as the command parser stores it.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

// Program name and plant or model name argument, blank-padded.
struct VukArgc {
  char program[60];  // field 1: program name
  char plant[40];    // field 2: plant or model name argument (PLTA)
};

// Command-line switches, each 1 when given, else 0.
struct VukArgi {
  vuk::i64 silent;    // 1: "-S" (SIL)
  vuk::i64 build;     // 2: "-B" (PBLD)
  vuk::i64 no_clear;  // 3: "-NOC" (NOCL)
};

static_assert(offsetof(VukArgc, program) == 0 && offsetof(VukArgc, plant) == 60 &&
              sizeof(VukArgc) == 100);
static_assert(offsetof(VukArgi, silent) == 0 && offsetof(VukArgi, build) == 8 &&
              offsetof(VukArgi, no_clear) == 16 && sizeof(VukArgi) == 24);

extern "C" {
extern VukArgc VUK_ARGC;
extern VukArgi VUK_ARGI;

// Reads the command line into VUK_ARGC and VUK_ARGI, starting from blank and zero: the
// program name (upper-cased, without its directory; "VUK" unless it is one of the build
// programs), the switches "-S", "-B", "-NOC" and the last plain argument as the plant name.
// Arguments 1 to 10 are read, up to the first empty one.
void VUK_PARSCMD();

// Argument N into ARG (blank-padded or cut) and its length LEN, below 1 when there is none.
// When N >= 1, ARG held text on entry and LEN is not 1 to 60, ARG is blanked and LEN := 0.
void VUK_FGTARG(const vuk::i64* n, char* arg, vuk::i64* len, vuk::flen arg_len);
}
