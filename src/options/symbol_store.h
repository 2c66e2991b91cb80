// The store of SET symbols that option files define and that %NAME% substitution reads.
#pragma once

#include <cstddef>
#include <string_view>

#include "include/vuk_types.h"

inline constexpr int kMaxSymbols = 500;
inline constexpr int kSymbolNameLen = 40;
inline constexpr int kSymbolPoolLen = 20000;

// Values lie one after another in the pool: symbol i's value runs from the end of symbol
// i-1 plus 1 (1 for the first symbol) to its own end; an empty value repeats the previous end.
struct VukSym {
  vuk::i64 nsym;                           // word 1: number of symbols, 0 to 500
  vuk::i64 value_end[kMaxSymbols];         // words 2-501: end of each value in the pool
  char name[kMaxSymbols][kSymbolNameLen];  // field 3: names, blank-padded to 40
  char pool[kSymbolPoolLen];               // field 4: the values, without separators
};
static_assert(offsetof(VukSym, nsym) == 0);
static_assert(offsetof(VukSym, value_end) == 8);
static_assert(offsetof(VukSym, name) == 8 + 8 * kMaxSymbols);
static_assert(offsetof(VukSym, pool) == 8 + 8 * kMaxSymbols + kSymbolNameLen * kMaxSymbols);
static_assert(sizeof(VukSym) == 44008);

extern "C" VukSym VUK_SYM;

namespace vuk::options {

// Name of symbol i (1-based) as stored, blank-padded to 40 characters.
std::string_view symbol_name(vuk::i64 i);
// Value of symbol i (1-based); empty when the stored end positions are out of order.
std::string_view symbol_value(vuk::i64 i);

}  // namespace vuk::options
