// Test helper: fills the SET symbol store directly, as the option file reader leaves it, so
// that substitution can be tested without reading an option file.
#pragma once

#include <cstring>
#include <string_view>

#include "include/fstring.h"
#include "include/vuk_types.h"
#include "runtime/symbol_store.h"

namespace vuk::testing {

// Appends symbol NAME with VALUE after the symbols already stored.
inline void define_symbol(std::string_view name, std::string_view value) {
  const i64 i = VUK_SYM.nsym;
  const i64 start = i == 0 ? 0 : VUK_SYM.value_end[i - 1];
  fassign(VUK_SYM.name[i], kSymbolNameLen, name);
  std::memcpy(VUK_SYM.pool + start, value.data(), value.size());
  VUK_SYM.value_end[i] = start + static_cast<i64>(value.size());
  VUK_SYM.nsym = i + 1;
}

}  // namespace vuk::testing
