// The version record and the version text shown in the banners.
#include <string>

#include "host/report_units.h"
#include "include/fstring.h"
#include "platform/fortran/format.h"

Vukver VUKVER{};

namespace {

constexpr float kVersion = 3.5F;
constexpr vuk::i64 kYear = 2000;
constexpr vuk::i64 kPatch = 0;
constexpr vuk::i64 kBuild = 1438;

// Version number in 4 columns with 2 decimals, the release letter, "-", and the patch number
// in as few columns (1 to 3) as it needs.
std::string version_text(const Vukver& v) {
  const int patch_width = v.patch < 10 ? 1 : v.patch < 100 ? 2 : 3;
  return vuk::fortran::fmt_f(v.version, 4, 2) + std::string(1, v.letter) + "-" +
         vuk::fortran::fmt_i(v.patch, patch_width);
}

}  // namespace

extern "C" void VUK_VERSION(char* text, vuk::flen text_len) {
  VUKVER.version = kVersion;
  VUKVER.year = kYear;
  VUKVER.patch = kPatch;
  vuk::fassign(VUKVER.month, sizeof VUKVER.month, "June");
  VUKVER.letter = ' ';
  VUKVER.build = kBuild;
  // The text is built in a 32-character work field and then handed over whole or cut.
  const std::string work = vuk::fpad(version_text(VUKVER), 32);
  vuk::fassign(text, text_len, work);
}
