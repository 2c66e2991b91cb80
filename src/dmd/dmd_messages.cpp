#include "dmd/dmd_messages.h"

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/message_box.h"
#include "runtime/vuk_runtime.h"

namespace vuk::dmd {

std::vector<std::string> error_box(const std::vector<std::string>& body) {
  return runtime::box_lines(runtime::kErrorBox, body);
}

std::vector<std::string> spaced_error_box(const std::vector<std::string>& texts) {
  std::vector<std::string> body;
  for (const std::string& text : texts) {
    body.emplace_back();
    body.push_back(text);
  }
  return error_box(body);
}

std::vector<std::string> open_failure_box(std::string_view file) {
  return spaced_error_box({"  Error opening model collocation file " + quoted(file) + ".",
                           "  Action : Please check for existence of this file."});
}

std::vector<std::string> invalid_keyword_box(std::string_view file, i64 line,
                                             std::string_view text) {
  return spaced_error_box({"  Error reading model collocation file " + quoted(file) + ".",
                           "  Invalid keywords identified on line " + fortran::fmt_i(line, 6),
                           "  in field " + quoted(text),
                           "  Action : Check the VUK manual for valid keywords."});
}

std::vector<std::string> keyword_taken_box(std::string_view file, i64 line, std::string_view field,
                                           std::string_view keyword, std::string_view spelling) {
  // The option file reader's Information box: its rules, its groups.
  constexpr runtime::BoxStyle kStyle{15, "+------------------ Information --------------------+",
                                     runtime::kErrorBox.bottom};
  const std::vector<std::string> body = {
      "",
      "  File " + quoted(file) + ", line" + " " + fortran::fmt_i(line, 6),
      "",
      "  in field " + quoted(frtrim(field)),
      "",
      "  Keyword " + quoted(keyword),
      "  is read as " + quoted(spelling) + "."};
  return runtime::box_lines(kStyle, body);
}

void write_lines(std::initializer_list<i64> units, const std::vector<std::string>& lines) {
  for (const i64 unit : units)
    for (const std::string& line : lines) fortran::write_record(unit, line);
}

void model_call_box(std::string_view routine_line, const std::vector<std::string>& texts,
                    bool pause) {
  const std::string name(ftrim(options::opt_char("MDL", 32)));
  // The rules of the value readers' boxes, from the usual column.
  constexpr runtime::BoxStyle kStyle{15, runtime::kValueErrorBox.top,
                                     runtime::kValueErrorBox.bottom};
  std::vector<std::string> body{"", std::string(routine_line), std::string(32, ' ') + quoted(name),
                                ""};
  body.insert(body.end(), texts.begin(), texts.end());
  write_lines({options::opt_int("OUT"), options::opt_int("STD")}, runtime::box_lines(kStyle, body));
  if (pause) VUK_PAUSE();
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace vuk::dmd
