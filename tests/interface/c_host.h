// What the C host probe saw through the exported headers, for the C++ test to check.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CHostProbe {
  int64_t text_length;       // VUK_STRLEN of "  ab c  "
  int64_t next_text;         // VUK_NEXTC of "  ab c  " from position 1
  char upper[7];             // VUK_UPPER of "ab'cd'e"
  int64_t unix_code;         // VUK_OPSYS of "unix"
  double new_year_1990;      // VUK_JULIAN of 1 January 1990
  int64_t print_frequency;   // VUKPM3 word 9 after VUK_SETDEF
  int64_t path_length;       // OPTFIL length word after VUK_SETDEF
  int64_t creep_iterations;  // VUK_INT("CITR") after the probe set VUKP12 word 4 to 17
  int64_t unknown_key;       // VUK_INT of a key nobody knows
  char unknown_text[4];      // VUK_CHAR of the same key
  char program[60];          // VUK_ARGC's program name as the probe wrote it
  size_t record_size[8];     // sizeof, as C lays them out: see c_host.c
  size_t packed_offset[3];   // offsetof of the fields behind character members
} CHostProbe;

// Calls a few exported routines and reads and writes a few record words, from C.
void c_host_probe(CHostProbe* probe);

#ifdef __cplusplus
}
#endif
