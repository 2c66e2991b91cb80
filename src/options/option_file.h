// The option file reader: reads `vuk.ini` and the keyword form of the plant parameter file
// into the option records, the per-case slots and the symbol store.
#pragma once

#include "include/vuk_types.h"
#include "options/option_file_records.h"

extern "C" {

// Reads (OPTION 1: DIR+NAME+".zez", 2: DIR+NAME+".ini") or writes (OPTION 0: the keyword
// template) an option file. TITLES holds 80-character lines; RESERVED is not read. NERR
// returns the number of errors reported by this call (-1: a missing ZEZ file outside host
// mode, or a template that could not be created).
void VUK_INIFIL(const char* dir, const char* name, const char* titles, const void* reserved,
                const vuk::i64* option, vuk::i64* nerr, vuk::flen dir_len, vuk::flen name_len,
                vuk::flen titles_len);

// Reads the next usable keyword line from UNIT into LINE (left-adjusted, upper-cased outside
// quotes) and splits its keyword words into WORDS(1..MAXW), each WORDS_LEN characters. IEOF
// is true when the file ended before a usable line. Positions are 1-based in LINE; QSTART is
// 0 when the line has no qualifier. NLINE counts every line read; NERR is raised by 1 when
// the field parser rejects the line.
void VUK_KEYWORD(const vuk::i64* unit, const vuk::i64* maxw, char* words, vuk::i64* ieof,
                 char* line, vuk::i64* vstart, vuk::i64* vend, vuk::i64* qstart, vuk::i64* qend,
                 vuk::i64* istart, vuk::i64* fend, vuk::i64* lend, vuk::i64* nline, vuk::i64* nerr,
                 vuk::flen words_len, vuk::flen line_len);

}  // extern "C"

namespace vuk::options {

// Returns the reader's process state to its state at load: the first-call copy into the
// case slots happens again at the next read, and the per-case line-search settings are back
// to their initial values. For tests, which run many "processes" in one.
void reset_option_file_state();

}  // namespace vuk::options
