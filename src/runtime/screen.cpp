#include <optional>

#include "lookup/option_lookup.h"
#include "platform/fortran/system_clock.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"

namespace vuk::runtime {
namespace {

// The platform code and the no-clear switch as they were at the first clear; later changes
// of those options do not reach the screen clearing.
struct ClearSettings {
  i64 no_clear = 0;
  i64 icmp = 0;
};

const ClearSettings& clear_settings() {
  static const ClearSettings settings{options::opt_int("NOCL"), options::opt_int("ICMP")};
  return settings;
}

}  // namespace
}  // namespace vuk::runtime

extern "C" void VUK_CLRSCRN() {
  const vuk::runtime::ClearSettings& s = vuk::runtime::clear_settings();
  if (s.no_clear == 1) return;
  if (s.icmp == 12) {
    vuk::fortran::system_command("CLS");  // its status is of no interest
    return;
  }
  if (s.icmp == 4 || s.icmp == 5) return;
  vuk::send_message("STD", {" \x1b[H\x1b[2J"});
}

extern "C" void SYSCLR() {
  VUK_CLRSCRN();
}

extern "C" void SYSGRH() {
  const vuk::i64 icmp = vuk::options::opt_int("ICMP");
  if (icmp == 2 || icmp == 3) vuk::send_message("STD", {" \x1b[7m"});
}
