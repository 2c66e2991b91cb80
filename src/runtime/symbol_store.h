// The store of SET symbols that option files define and that %NAME% substitution reads.
#pragma once

#include <cstddef>
#include <string_view>

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"

inline constexpr int kMaxSymbols = VUK_MAX_SYMBOLS;
inline constexpr int kSymbolNameLen = VUK_SYMBOL_NAME_LEN;
inline constexpr int kSymbolPoolLen = VUK_SYMBOL_POOL_LEN;

static_assert(offsetof(VukSym, nsym) == 0);
static_assert(offsetof(VukSym, value_end) == 8);
static_assert(offsetof(VukSym, name) == 8 + 8 * kMaxSymbols);
static_assert(offsetof(VukSym, pool) == 8 + 8 * kMaxSymbols + kSymbolNameLen * kMaxSymbols);
static_assert(sizeof(VukSym) == 44008);

namespace vuk::runtime {

// Name of symbol i (1-based) as stored, blank-padded to 40 characters.
std::string_view symbol_name(vuk::i64 i);
// Value of symbol i (1-based); empty when the stored end positions are out of order.
std::string_view symbol_value(vuk::i64 i);

}  // namespace vuk::runtime
