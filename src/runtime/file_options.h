// Files named by a directory prefix, a base name and an extension, opened and closed by
// short option lists such as "STATUS=OLD, READONLY" or "ACCESS=DIRECT, RECL=512".
//
// VUK_OPEN error codes: 10 FORM, 20 STATUS, 30 ACCESS, 40 CARRIAGECONTROL, 50 RECL, 100 an
// unknown option (the code of the last invalid item; nothing is opened); otherwise the code
// of the file layer's open. VUK_CLOSE: 10 STATUS, 100 an unknown or malformed option.
#pragma once

#include <string>
#include <string_view>

#include "include/vuk_types.h"

extern "C" {

// FULLNAME := DIR NAME.EXT (no "." when EXT starts with a blank).
void VUK_FILENAME(const char* dir, const char* name, const char* ext, char* fullname,
                  vuk::flen dir_len, vuk::flen name_len, vuk::flen ext_len, vuk::flen fullname_len);

void VUK_OPEN(const vuk::i64* unit, const char* dir, const char* name, const char* ext,
              const char* options, vuk::i64* ierr, vuk::flen dir_len, vuk::flen name_len,
              vuk::flen ext_len, vuk::flen options_len);

void VUK_CLOSE(const vuk::i64* unit, const char* options, vuk::i64* ierr, vuk::flen options_len);

// WHAT: "EXIST", "OPENED", "NUMBER" (sets UNIT), "ACCESS" or "FORM" (answer in TEXT).
// IERR: 0, 1 unknown question, 2 platform code outside 1 to MXCM.
void VUK_INQUIRE(vuk::i64* unit, const char* dir, const char* name, const char* ext,
                 const char* what, char* text, vuk::i64* lresult, vuk::i64* ierr, vuk::flen dir_len,
                 vuk::flen name_len, vuk::flen ext_len, vuk::flen what_len, vuk::flen text_len);

// Checks a model data file extension; the answer is always false.
vuk::i64 VUK_EXIST(const char* dir, const char* ext, vuk::flen dir_len, vuk::flen ext_len);

// File-version helper: VERSION := 0 on platform code 9, unchanged elsewhere.
void VUK_FILVER(const char* dir, const char* name, const char* ext, const vuk::i64* nkeep,
                vuk::i64* version, vuk::flen dir_len, vuk::flen name_len, vuk::flen ext_len);
}

namespace vuk::runtime {

// The 80-character file name that VUK_FILENAME builds.
std::string file_name(std::string_view dir, std::string_view name, std::string_view ext);

// Forgets the platform code that VUK_OPEN keeps from its first call.
void reset_file_options();

}  // namespace vuk::runtime
