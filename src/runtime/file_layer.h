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

extern "C" {

// Opens UNIT on FILE (%NAME% symbols expanded) for sequential access. P is not used.
void OPNFIL(const vuk::i64* unit, const char* file, const vuk::i64* p, const char* status,
            const vuk::i64* form, const char* action, vuk::i64* ierr, vuk::flen file_len,
            vuk::flen status_len, vuk::flen action_len);

// Opens UNIT on the first P + 5 characters of FILE for unformatted direct access with
// records of RECL.
void VUK_OPNDIR(const vuk::i64* unit, const char* file, const vuk::i64* p, const char* status,
                const vuk::i64* recl, const char* action, vuk::i64* ierr, vuk::flen file_len,
                vuk::flen status_len, vuk::flen action_len);

// Closes UNIT; MODE "DEL" deletes its file. IERR is always 0.
void CLSFIL(const vuk::i64* unit, const char* mode, vuk::i64* ierr, vuk::flen mode_len);

// MODE 1: EXISTS := the file FILE exists; MODE 2: EXISTS := UNIT is connected.
void INQFIL(const vuk::i64* unit, const char* file, const vuk::i64* p, vuk::i64* exists,
            const vuk::i64* mode, vuk::i64* ierr, vuk::flen file_len);

// Writes the extension EXT into NAME at position P (".EXT  ") and lower-cases NAME.
void VUKFIL(char* name, const char* ext, const vuk::i64* p, vuk::flen name_len, vuk::flen ext_len);
}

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
