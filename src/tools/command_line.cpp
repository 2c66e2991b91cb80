// The command line of a stand-alone tool: program name, plant name and switches.
#include "tools/command_line.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "include/fstring.h"
#include "platform/fortran/command_args.h"
#include "runtime/strings.h"

VukArgc VUK_ARGC;
VukArgi VUK_ARGI;

namespace {

constexpr vuk::flen kBufferLen = 60;
constexpr vuk::i64 kMaxArguments = 10;
constexpr vuk::flen kRememberedLen = 40;

// The build programs keep their own name; every other program is "VUK".
bool is_build_program(std::string_view name) {
  const std::string_view head = name.substr(0, 6);
  return head == "ZIRUVI" || head == "VUKBLD" || head == "DUZIRA";
}

}  // namespace

extern "C" void VUK_FGTARG(const vuk::i64* n, char* arg, vuk::i64* len, vuk::flen arg_len) {
  const std::string remembered(vuk::fview(arg, std::min(arg_len, kRememberedLen)));
  std::string value;
  *len = vuk::fortran::command_argument(*n, value);
  vuk::fassign(arg, arg_len, value);
  // A caller that passed text in and gets no usable argument back gets a blank argument.
  if ((*len < 1 || *len > static_cast<vuk::i64>(kBufferLen)) && vuk::flast_text(remembered) > 0 &&
      *n >= 1) {
    vuk::fblank(arg, arg_len);
    *len = 0;
  }
}

extern "C" void VUK_PARSCMD() {
  using vuk::i64;
  vuk::fblank(VUK_ARGC.program, sizeof VUK_ARGC.program);
  vuk::fblank(VUK_ARGC.plant, sizeof VUK_ARGC.plant);
  VUK_ARGI = VukArgi{};

  std::array<char, kBufferLen> buffer;
  vuk::fblank(buffer.data(), buffer.size());
  const i64 zero = 0;
  i64 len = 0;
  VUK_FGTARG(&zero, buffer.data(), &len, buffer.size());
  std::string upper = vuk::runtime::upper(std::string_view(buffer.data(), buffer.size()));

  // The name starts after the last separator of either kind and ends at the argument's
  // length, never beyond the buffer.
  const i64 separator =
      std::max(vuk::runtime::lindex(upper, "\\"), vuk::runtime::lindex(upper, "/"));
  const i64 last = std::min<i64>(len, kBufferLen);
  const std::string_view name =
      last > separator ? std::string_view(upper).substr(static_cast<vuk::flen>(separator),
                                                        static_cast<vuk::flen>(last - separator))
                       : std::string_view();
  vuk::fassign(VUK_ARGC.program, sizeof VUK_ARGC.program, name);

  const std::string_view program(VUK_ARGC.program, sizeof VUK_ARGC.program);
  if (!is_build_program(program)) {
    if (program.substr(0, 3) != "VUK") {
      vuk::fassign(VUK_ARGC.plant, sizeof VUK_ARGC.plant, program);
    }
    vuk::fassign(VUK_ARGC.program, sizeof VUK_ARGC.program, "VUK");
  }

  for (i64 i = 1; i <= kMaxArguments; ++i) {
    vuk::fblank(buffer.data(), buffer.size());
    VUK_FGTARG(&i, buffer.data(), &len, buffer.size());
    if (len < 1) break;
    upper = vuk::runtime::upper(std::string_view(buffer.data(), buffer.size()));
    const std::string_view a(upper);
    if (a.substr(0, 2) == "-S") {
      VUK_ARGI.silent = 1;
    } else if (a.substr(0, 2) == "-B") {
      VUK_ARGI.build = 1;
    } else if (a.substr(0, 4) == "-NOC") {
      VUK_ARGI.no_clear = 1;
    } else {
      vuk::fassign(VUK_ARGC.plant, sizeof VUK_ARGC.plant,
                   a.substr(0, static_cast<vuk::flen>(std::min<i64>(len, kBufferLen))));
    }
  }
}
