// Exported routines of the key lookup: the settings of the option records and of the records
// of the other rooms, addressed by a short key such as "OUT", "EXE" or "VUKD".
//
// Plain C (C11 and C++20), so that a C or Fortran host can include it: every routine takes
// its arguments by reference and character lengths trail as size_t values.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "include/vuk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Integer setting for KEY; -1 when the key is not known.
int64_t VUK_INT(const char* key, size_t key_len);

// Real setting for KEY; -1.0 when the key is not known.
double VUK_DBLE(const char* key, size_t key_len);

// Character setting for KEY into RESULT (blank-padded or truncated);
// "???" when the key is not known.
void VUK_CHAR(char* result, size_t result_len, const char* key, size_t key_len);

// Reads a range "a..b", "a:b" or "a TO b" (or a single number "a", then ITO = IFROM) from
// STR into IFROM and ITO.
void VUK_INTRANGE(const char* str, int64_t* ifrom, int64_t* ito, size_t str_len);

#ifdef __cplusplus
}  // extern "C"
#endif
