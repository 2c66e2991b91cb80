// The lowest file layer: one open, close and existence test per platform code, on integer
// units, and the name builder that puts an extension into a file name.
//
// Status words are the first three letters "NEW", "OLD", "UNK" (and "SCR" for a scratch
// file); form codes are 0 formatted and 1 unformatted. ierr: 0 success, 1 a failed open, a
// rejected form code, a failed symbol expansion or an unknown inquiry mode, 2 a platform
// code outside 1 to MXCM.
#pragma once

#include <string>
#include <string_view>

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"

namespace vuk::runtime {

// Forgets the platform codes that OPNFIL, CLSFIL and INQFIL keep from their first call.
void reset_file_layer();

// FILE with its %NAME% symbols expanded into 80 characters; ok is false when the
// expansion reported a value that does not fit.
std::string expand_file_symbols(std::string_view file, bool& ok);

// Platform codes whose layer lower-cases file names.
constexpr bool lower_case_platform(i64 code) {
  return code == 8 || code == 9 || code == 10 || code == 13;
}

}  // namespace vuk::runtime
