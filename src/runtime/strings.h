// Fixed-length string toolkit: character tests, scans, searches that respect quoted text,
// case conversion outside quotes, left adjustment and joining, element split and join, the
// index sort by descending key and the floating-point check hook.
//
// Logical results are -1 (true) and 0 (false); positions are 1-based.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "include/vuk_types.h"

extern "C" {

// Character tests on the first character of C (false for an empty argument).
vuk::i64 VUK_ISDIGIT(const char* c, vuk::flen c_len);
vuk::i64 VUK_ISLETTER(const char* c, vuk::flen c_len);
vuk::i64 VUK_ISUPPER(const char* c, vuk::flen c_len);
vuk::i64 VUK_ISLOWER(const char* c, vuk::flen c_len);
vuk::i64 VUK_ISALPHA(const char* c, vuk::flen c_len);  // digits included

// First position at or after POS holding a character above the blank; 0 when none.
vuk::i64 VUK_NEXTC(const char* s, const vuk::i64* pos, vuk::flen s_len);
// First position at or after POS holding a blank or control character; 0 when none.
vuk::i64 VUK_NEXTB(const char* s, const vuk::i64* pos, vuk::flen s_len);
// Last position at or before min(POS, len) holding a blank or control character; 0 when none.
vuk::i64 VUK_PREVB(const char* s, const vuk::i64* pos, vuk::flen s_len);
// Position of the last character above the blank; 0 when none.
vuk::i64 VUK_STRLENB(const char* s, vuk::flen s_len);
// Last text position minus first text position plus 1; 0 for a string without text.
vuk::i64 VUK_STRLEN(const char* s, vuk::flen s_len);
// First position where SUB starts outside single-quoted text; 0 when none.
vuk::i64 VUK_QINDEX(const char* s, const char* sub, vuk::flen s_len, vuk::flen sub_len);
// Start of the last (possibly overlapping) occurrence of SUB within 1..VUK_STRLEN(S); 0 when none.
vuk::i64 VUK_LINDEX(const char* s, const char* sub, vuk::flen s_len, vuk::flen sub_len);

// Character functions: the result is blank-padded or cut to RESULT_LEN.
void VUK_UPPER(char* result, vuk::flen result_len, const char* s, vuk::flen s_len);
void VUK_LOWER(char* result, vuk::flen result_len, const char* s, vuk::flen s_len);
void VUK_LTRIM(char* result, vuk::flen result_len, const char* s, vuk::flen s_len);
void VUK_CONCAT(char* result, vuk::flen result_len, const char* a, const char* b, vuk::flen a_len,
                vuk::flen b_len);

// In place: removes the leading blanks of S(1:N), blank-filling the tail.
void VUK_STRIM(const vuk::i64* n, char* s, vuk::flen s_len);
// In place: between the first and last text characters, "." and NUL become "_".
void VUK_DOT2BAR(char* s, vuk::flen s_len);

// Splits (mode "S") WHOLE into LEFT and RIGHT at the separator SEP(1:1), or joins (mode "J")
// LEFT, SEP and RIGHT into WHOLE. IERR is set to -1 on failure and otherwise left as given.
void VUK_ELEMENT(char* whole, char* left, char* right, const char* sep, const char* mode,
                 vuk::i64* ierr, vuk::flen whole_len, vuk::flen left_len, vuk::flen right_len,
                 vuk::flen sep_len, vuk::flen mode_len);

// Shell sort of INDEX(1..N) (1-based positions into KEY) so that the keys run from largest to
// smallest. A key that is not a number sorts as the smallest. IERR is always set to 0.
void VUK_SORT(const vuk::i64* n, vuk::i64* index, const double* key, vuk::i64* ierr);

// Floating-point check hook: reads option "FPCK" and has no further effect. X is not used.
void VUK_FLPCHK(const vuk::i64* x);

}  // extern "C"

namespace vuk::runtime {

// string_view forms of the routines above, built on the same code.
i64 nextc(std::string_view s, i64 pos);
i64 nextb(std::string_view s, i64 pos);
i64 prevb(std::string_view s, i64 pos);
i64 qindex(std::string_view s, std::string_view sub);
i64 lindex(std::string_view s, std::string_view sub);
// Positions first..last (1-based, inclusive) of s, clipped to s; empty when none remain.
std::string_view positions(std::string_view s, i64 first, i64 last);

// Case conversion outside single quotes; the result has the length of S.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// S from its first character above the blank.
std::string ltrim(std::string_view s);
// A's text followed directly by B from its first character above the blank.
std::string concat(std::string_view a, std::string_view b);

// Index sort by descending key; INDEX holds 1-based positions into KEY.
void sort_descending(std::span<i64> index, const double* key);

}  // namespace vuk::runtime
