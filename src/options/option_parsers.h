// Option-string parsers (keyword words, "key (qualifier) = value" fields) and %NAME%
// substitution of SET symbols. The parsers return positions into the caller's text and
// never copy it; problems are reported in a message box and counted in the caller's NERR.
#pragma once

#include "include/vuk_types.h"
#include "options/symbol_store.h"

extern "C" {

// Character function: the next blank-delimited word of LINE at or after IPOS; IPOS is set
// past the word.
void VUK_GETKEYW(char* result, vuk::flen result_len, const char* line, vuk::i64* ipos,
                 vuk::flen line_len);

// Locates the field keyword words [(qualifier)] = value that starts at ISTART in
// LINE(1:LEND). Positions are 1-based, 0 when absent.
void VUK_PARSEDB(const char* line, const vuk::i64* lend, const vuk::i64* istart, vuk::i64* kend,
                 vuk::i64* qstart, vuk::i64* qend, vuk::i64* vstart, vuk::i64* vend, vuk::i64* fend,
                 const vuk::i64* nline, vuk::i64* nerr, vuk::flen line_len);

// As VUK_PARSEDB; MODE 1 cuts the field at its comma first and accepts a bare word.
void VUK_PARSEBF(const char* text, const vuk::i64* lend, const vuk::i64* istart, vuk::i64* kend,
                 vuk::i64* qstart, vuk::i64* qend, vuk::i64* vstart, vuk::i64* vend, vuk::i64* fend,
                 const vuk::i64* nline, const vuk::i64* mode, vuk::i64* nerr, vuk::flen text_len);

// Copies IN to OUT with every %NAME% of a known symbol replaced by its value; NERR + 1 when
// a value does not fit.
void VUK_SYMBOL(const char* in, char* out, vuk::i64* nerr, vuk::flen in_len, vuk::flen out_len);
}
