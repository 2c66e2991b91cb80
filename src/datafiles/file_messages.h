// Messages of the model data files. They are written straight to the STD and OUT units, not
// through the message router: one-line messages and boxes of 53-column rules after fifteen
// blanks.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "include/vuk_types.h"
#include "runtime/message_box.h"

namespace vuk::datafiles {

inline constexpr std::string_view kBottomRule =
    "+---------------------------------------------------+";
inline constexpr runtime::BoxStyle kFileErrorBox{
    15, "+---------------------- ERROR ----------------------+", kBottomRule};
inline constexpr runtime::BoxStyle kFileWarningBox{
    15, "+--------------------- WARNING ---------------------+", kBottomRule};
inline constexpr runtime::BoxStyle kFileInformationBox{
    15, "+------------------- INFORMATION -------------------+", kBottomRule};

using Lines = std::vector<std::string>;

// The lines of a box: an empty line, the top rule, the body (empty lines stay empty), an
// empty line and the bottom rule.
Lines file_box(const runtime::BoxStyle& style, std::span<const std::string> body);
Lines file_box(const runtime::BoxStyle& style, std::initializer_list<std::string> body);

// Writes the lines as records on UNIT.
void write_lines(i64 unit, std::span<const std::string> lines);

// The STD and OUT units of a call and whether OUT gets its copies (the print frequency is not
// 0), taken when the call starts.
struct MessageUnits {
  i64 std_unit;
  i64 out_unit;
  bool printing;

  static MessageUnits current();

  void to_std(std::span<const std::string> lines) const { write_lines(std_unit, lines); }
  // The copy for the solver report: none while no file is open on its unit (a plant solver
  // reads its data files before it opens its reports), where it would repeat the STD lines
  // on the console.
  void to_out(std::span<const std::string> lines) const;
  // On OUT only when printing.
  void to_out_when_printing(std::span<const std::string> lines) const {
    if (printing) to_out(lines);
  }
  // On STD, and on OUT when printing.
  void to_std_and_printing(std::span<const std::string> lines) const {
    to_std(lines);
    to_out_when_printing(lines);
  }
  void line_to_std_and_printing(const std::string& line) const {
    to_std_and_printing(std::span<const std::string>(&line, 1));
  }
};

// The action line of the box of FILE that could not be opened: a file that is there (but
// cannot be read or written) asks for its access rights, one that is not for its existence.
std::string open_action(const std::string& file);

// The file name <dir><name>.<ext> as the data files show it, without trailing blanks.
std::string shown_file_name(std::string_view dir, std::string_view name, std::string_view ext);

// The one-line message, on STD, of a file form this build cannot read or write yet:
// " <form> is not available yet: <file>".
void form_not_available(std::string_view form, const std::string& file);

}  // namespace vuk::datafiles
