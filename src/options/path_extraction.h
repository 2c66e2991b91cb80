// Splitting a path into its directory and file parts by the directory separator of the
// configured operating system, after SET-symbol substitution.
#pragma once

#include "include/vuk_types.h"
#include "options/vuk_options.h"

namespace vuk::options {

// XTRACT reads the operating-system code once per process; this forgets it, so that the
// next call reads the current setting (a fresh start).
void reset_path_extraction();

}  // namespace vuk::options
