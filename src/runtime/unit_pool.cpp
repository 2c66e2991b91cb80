#include "runtime/unit_pool.h"

#include <string>

#include "include/fstring.h"
#include "lookup/option_lookup.h"

VuklunCom VUKLUN_COM{};

namespace {

// The first call clears the flags, whatever the record held before.
bool g_first_call = true;

vuk::i64 pool_unit(int slot) {
  return vuk::options::opt_int("LUN" + std::to_string(slot));
}

}  // namespace

namespace vuk::runtime {

void reset_unit_pool() {
  g_first_call = true;
}

}  // namespace vuk::runtime

extern "C" void VUKLUN(const char* mode, vuk::i64* lun, vuk::flen mode_len) {
  if (g_first_call) {
    for (vuk::i64& flag : VUKLUN_COM.in_use) flag = vuk::kFalse;
    g_first_call = false;
  }
  const std::string_view m = vuk::fview(mode, mode_len);
  if (m.empty() || lun == nullptr) return;

  if (m.front() == 'G') {
    *lun = 0;
    for (int k = 1; k <= kPoolUnits; ++k) {
      if (!vuk::is_true(VUKLUN_COM.in_use[k - 1])) {
        *lun = pool_unit(k);
        VUKLUN_COM.in_use[k - 1] = vuk::kTrue;
        return;
      }
    }
  } else if (m.front() == 'F') {
    for (int k = 1; k <= kPoolUnits; ++k) {
      if (pool_unit(k) == *lun) {
        VUKLUN_COM.in_use[k - 1] = vuk::kFalse;
        *lun = 0;
        return;
      }
    }
  }
}
