// Readers of list values in keyword files (comma lists of names over continuation lines,
// with quotes and %NAME% symbols that may stand for whole lists), of parenthesis fields and
// of the last word of a text, and the look-ups of a model or plant by name.
#pragma once

#include "include/vuk_types.h"

extern "C" {

// Reads the comma list whose first item is LINE(IBEG:IEND) into NAMES(1..MAXN) (each
// NAMES_LEN characters, blank-filled first); NNAME gets the number stored. When the line
// ends with a comma the list continues on the next non-comment line read from IUNIT (none
// when IUNIT < 1); LINE, LEN (end of usable text), LINENO, IBEG and IEND follow the reading.
// Errors raise NERR by 1 and are reported in ERROR boxes on "STD,OUT"; names beyond MAXN are
// dropped, counted and reported once at the end.
void VUK_READNAME(const vuk::i64* iunit, char* line, vuk::i64* len, vuk::i64* lineno,
                  vuk::i64* ibeg, vuk::i64* iend, char* names, vuk::i64* nname,
                  const vuk::i64* maxn, vuk::i64* nerr, vuk::flen line_len, vuk::flen names_len);

// As VUK_READNAME, counting the names into NCOUNT instead of storing them.
void VUK_COUNTNAME(const vuk::i64* iunit, char* line, vuk::i64* len, vuk::i64* lineno,
                   vuk::i64* ibeg, vuk::i64* iend, vuk::i64* ncount, vuk::i64* nerr,
                   vuk::flen line_len);

// Splits LINE(IBEG:IEND), the text inside a parenthesis, at commas outside quotes into
// FIELDS(1..MAXFLD) (each FIELDS_LEN characters, blank-filled first; IBEG 0: nothing to
// read). Errors raise NERR by 1 and are written in ERROR boxes to the STD and OUT units.
void VUK_RDPAREN(const char* line, const vuk::i64* lineno, const vuk::i64* ibeg,
                 const vuk::i64* iend, char* fields, const vuk::i64* maxfld, vuk::i64* nerr,
                 vuk::flen line_len, vuk::flen fields_len);

// Character function: the last blank-delimited word of STR(1:LEN); LEN becomes the column
// before that word's preceding blank, so repeated calls walk backwards through the words.
void VUK_LASTKEYW(char* result, vuk::flen result_len, const char* str, vuk::i64* len,
                  vuk::flen str_len);

// Integer function: the model named NAME in VUK_VUKCXN: its table position for KIND 1, its
// model order entry for any other KIND; -1 when not found.
vuk::i64 VUK_MDLIDX(const char* name, const vuk::i64* kind, vuk::flen name_len);

// The first and last model index of the plant named NAME; -1 and -1 when not found.
void VUK_PLTIDX(const char* name, const vuk::i64* kind, vuk::i64* ifirst, vuk::i64* ilast,
                vuk::flen name_len);

}  // extern "C"

namespace vuk::options {

// Forgets the model look-up's cached hit, as at load. For tests that refill the model table.
void reset_model_lookup_cache();

}  // namespace vuk::options
