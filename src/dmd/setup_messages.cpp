#include "dmd/setup_messages.h"

#include "dmd/dmd_messages.h"
#include "dmd/vuk_dmd.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"

namespace vuk::dmd {

namespace {
constexpr std::string_view kTop = "+------------------ ERROR -----------------+";
constexpr std::string_view kBottom = "+------------------------------------------+";
}  // namespace

void setup_box(const std::vector<std::string>& texts) {
  std::vector<std::string> lines{"", std::string(kIndent) + std::string(kTop), ""};
  for (const std::string& text : texts)
    lines.push_back(text.empty() ? text : std::string(kIndent) + text);
  lines.emplace_back();
  lines.push_back(std::string(kIndent) + std::string(kBottom));
  write_lines({options::opt_int("STD")}, lines);
  if (VUKPM3.print_frequency != 0) write_lines({DMDPM2.echo_unit}, lines);
}

void sizing_box(std::string_view routine, std::string_view what, const std::vector<SizeRow>& rows) {
  std::vector<std::string> texts{"  Error return from subroutine " + std::string(routine) + ".",
                                 "",
                                 "  " + std::string(what),
                                 "  in the .MCD collocation data file.",
                                 std::string(44, ' '),
                                 "  Variable     Parameter Value   MCD value",
                                 "  --------     ---------------   ---------"};
  for (const SizeRow& row : rows)
    texts.push_back("    " + fpad(row.label, 15) + fortran::fmt_i(row.parameter, 6) +
                    std::string(9, ' ') + row.mcd);
  setup_box(texts);
}

}  // namespace vuk::dmd
