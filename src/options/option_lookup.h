// Option lookup by keyword: the integer, real and character settings of the
// option records, addressed by a short key such as "OUT", "EXE" or "VUKD".
#pragma once

#include <string>
#include <string_view>

#include "include/vuk_types.h"

extern "C" {

// Integer setting for KEY; -1 when the key is not known.
vuk::i64 VUK_INT(const char* key, vuk::flen key_len);

// Real setting for KEY; -1.0 when the key is not known.
double VUK_DBLE(const char* key, vuk::flen key_len);

// Character setting for KEY into RESULT (blank-padded or truncated);
// "???" when the key is not known.
void VUK_CHAR(char* result, vuk::flen result_len, const char* key, vuk::flen key_len);

// Reads a range "a..b", "a:b" or "a TO b" (or a single number "a", then ITO = IFROM) from
// STR into IFROM and ITO.
void VUK_INTRANGE(const char* str, vuk::i64* ifrom, vuk::i64* ito, vuk::flen str_len);

}  // extern "C"

namespace vuk::options {

i64 opt_int(std::string_view key);
double opt_dble(std::string_view key);
// Character setting, trailing blanks kept to LEN characters.
std::string opt_char(std::string_view key, flen len = 80);

}  // namespace vuk::options
