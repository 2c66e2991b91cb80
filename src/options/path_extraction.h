// Splitting a path into its directory and file parts by the directory separator of the
// configured operating system, after SET-symbol substitution.
#pragma once

#include "include/vuk_types.h"

extern "C" {

// Substitutes the symbols of PATH (rewriting it) and finds the column IPOS of its
// directory separator (0 when there is none). IERR becomes 0 when a separator was found
// and accepted and -1 on an error; it is left alone when PATH has no separator.
void XTRACT(char* path, vuk::i64* ipos, vuk::i64* ierr, vuk::flen path_len);

// Splits PATH (rewritten as by XTRACT) into DIR (separator included) and FILE.
void VUK_EXTRACT(char* path, char* dir, char* file, vuk::i64* ierr, vuk::flen path_len,
                 vuk::flen dir_len, vuk::flen file_len);

}  // extern "C"

namespace vuk::options {

// XTRACT reads the operating-system code once per process; this forgets it, so that the
// next call reads the current setting (a fresh start).
void reset_path_extraction();

}  // namespace vuk::options
