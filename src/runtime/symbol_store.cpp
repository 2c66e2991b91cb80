#include "runtime/symbol_store.h"

VukSym VUK_SYM{};

namespace vuk::runtime {

std::string_view symbol_name(vuk::i64 i) {
  if (i < 1 || i > kMaxSymbols) return {};
  return std::string_view(VUK_SYM.name[i - 1], kSymbolNameLen);
}

std::string_view symbol_value(vuk::i64 i) {
  if (i < 1 || i > kMaxSymbols) return {};
  const vuk::i64 begin = i == 1 ? 0 : VUK_SYM.value_end[i - 2];
  const vuk::i64 end = VUK_SYM.value_end[i - 1];
  // A store filled by hand may be inconsistent; never read outside the pool.
  if (begin < 0 || end < begin || end > kSymbolPoolLen) return {};
  return std::string_view(VUK_SYM.pool + begin, static_cast<std::size_t>(end - begin));
}

}  // namespace vuk::runtime
