// SET symbols: the operating-system names of a SET ... IN system qualifier, the reader of a
// symbol value that may continue over several lines, and the handling of one SET line of an
// option file (definition, replacement of an older definition, rollback on error).
#pragma once

#include <span>
#include <string_view>

#include "include/vuk_types.h"
#include "runtime/symbol_store.h"
#include "options/vuk_options.h"

namespace vuk::options {

// The option file reader's handling of one SET line, "SET name [IN system] = value", after
// VUK_KEYWORD has split it. The caller dispatches here when no keyword matched and the first
// word begins with "SET", an unqualified line in pass 1, a qualified one in pass 2.
//
//   unit       unit of the open option file (continuation lines of the value); < 1: none
//   file_name  the file's name as built, for messages (trailing blanks are cut)
//   word3      the third keyword word (4 characters); a qualifier when it begins with "IN"
//   word4      the fourth keyword word: the operating-system name of the qualifier
//   line       the processed 80-column keyword line; continuation lines read replace it
//   istart     first position of the line's field (1)
//   fend       last position of the field (messages show line(istart:fend))
//   vstart, vend  the value as the field parser found it
//   lend       in/out: last usable position of the line (before a "!" comment)
//   nline      in/out: the reader's line counter, raised for every continuation line read
//   nerr       in/out: the reader's error count; raised by 1 for each counted error
//
// On success the symbol is the last entry of VUK_SYM, an older entry of the same name
// removed with the pool compacted. A line for another operating system is skipped without a
// message. Errors (unknown operating system, a name not followed by a blank, a full store, a
// value that could not be read) are reported in ERROR boxes on "STD"; after a failed value
// the store is exactly as it was before the line.
void read_set_line(vuk::i64 unit, std::string_view file_name, std::string_view word3,
                   std::string_view word4, std::span<char> line, vuk::i64 istart, vuk::i64 fend,
                   vuk::i64 vstart, vuk::i64 vend, vuk::i64& lend, vuk::i64& nline, vuk::i64& nerr);

}  // namespace vuk::options
