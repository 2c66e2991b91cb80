// The size pre-check of a DMD model: the few sizes of its MCD file that decide whether the
// arrays compiled into the plant's dispatcher are large enough, checked before the model is
// set up. Too small arrays end the process.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dmd/dmd_messages.h"
#include "dmd/mcd_lines.h"
#include "dmd/vuk_dmd.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "platform/fortran/format.h"
#include "platform/fortran/stop.h"
#include "runtime/file_options.h"
#include "runtime/numbers.h"
#include "runtime/vuk_runtime.h"

namespace vuk::dmd {
namespace {

constexpr flen kModelNameLen = 32;

std::string size_line(std::string_view label, i64 value) {
  return "  " + std::string(label) + fortran::fmt_i(value, 6);
}

}  // namespace
}  // namespace vuk::dmd

extern "C" void VUK_DMDPAR(const vuk::i64* nymax, const vuk::i64* nsi, const vuk::i64* ntm,
                           vuk::i64* info) {
  using namespace vuk::dmd;
  namespace options = vuk::options;
  const vuk::i64 std_unit = options::opt_int("STD");
  const vuk::i64 err_unit = options::opt_int("ERR");
  vuk::i64 unit = options::opt_int("MCD");
  vuk::i64 ny = 1, ns = 1, nm = 2;
  const vuk::i64 entry_info = *info;
  const std::string name = options::opt_char("MDL", kModelNameLen);
  const std::string dir = options::opt_char("MDIR", 80);
  const std::string file = std::string(vuk::frtrim(vuk::runtime::file_name(dir, name, "MCD")));

  constexpr std::string_view kOpen = "STATUS=OLD, READONLY";
  VUK_OPEN(&unit, dir.data(), name.data(), "MCD", kOpen.data(), info, dir.size(), name.size(), 3,
           kOpen.size());
  if (*info != 0) {
    write_lines({std_unit, err_unit}, open_failure_box(file));
    *info = -1;
    return;
  }
  McdLine ln(unit);
  while (ln.next(*info)) {
    if (ln.is({"NUMB", "OF", "DISC", "VARI"})) {
      ny = vuk::runtime::parse_int(ln.value());
    } else if (ln.second_word_starts_of() && ln.is({"NUMB", "", "SPLI"})) {
      ns = vuk::runtime::parse_int(ln.value());
    } else if (ln.is({"SPLI", "POLY", "ORDE"})) {
      const vuk::i64 points = spline_points(ln.value());
      if (points == 0) {
        write_lines({std_unit, err_unit}, invalid_keyword_box(file, ln.line_number(), ln.value()));
        continue;
      }
      nm = std::max(nm, points);
    }
  }
  vuk::i64 ierr = 0;
  constexpr std::string_view kKeep = "STATUS=KEEP";
  VUK_CLOSE(&unit, kKeep.data(), &ierr, kKeep.size());

  if (*nymax < ny || *nsi < ns || *ntm < nm) {
    write_lines({err_unit, std_unit},
                spaced_error_box({"  [DMD] error: The DMDSTD model ", quoted(vuk::ftrim(name)),
                                  "  has parameter(s) larger than the maximum set when ",
                                  "  the current [VUK] library was created: ",
                                  size_line("Number of discretized variables       = ", ny),
                                  size_line("Number allocated for                  = ", *nymax),
                                  size_line("Number of splines                     = ", ns),
                                  size_line("Number allocated for                  = ", *nsi),
                                  size_line("Maximum number of points per interval = ", nm),
                                  size_line("Number allocated for                  = ", *ntm),
                                  "  Action : Please report this error and the contents",
                                  "  of this message to QuelmarTech personnel."}));
    vuk::fortran::error_stop();
  }
  *info = entry_info;
}
