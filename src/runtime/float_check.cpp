// The floating-point check hook called by the step routines. The check itself is switched by
// option "FPCK", which is read here but has no effect in either setting.
#include "lookup/option_lookup.h"
#include "runtime/strings.h"

extern "C" void VUK_FLPCHK(const vuk::i64* /*x*/) {
  constexpr char kKey[] = "FPCK";
  static_cast<void>(VUK_INT(kKey, sizeof kKey - 1));
}
