// Path extraction: symbol substitution and the directory separator of a path.
#include "options/path_extraction.h"

#include <array>
#include <string>
#include <string_view>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "runtime/field_parsers.h"
#include "runtime/message_router.h"

namespace vuk::options {
namespace {

// Paths are handled within this many characters.
constexpr flen kPathWidth = 80;
// Message lines are written up to this column.
constexpr flen kMessageColumns = 80;
constexpr std::string_view kIndent = "               ";  // 15 blanks
constexpr std::string_view kTopRule = "|------------------ ERROR --------------------|";
constexpr std::string_view kBottomRule = "|---------------------------------------------|";
static_assert(kTopRule.size() == 47 && kBottomRule.size() == 47);

// The operating-system code is read at the first call and kept: a later change of the
// option does not reach the splitter.
struct SplitterState {
  bool known = false;
  i64 iops = 0;
};
SplitterState g_state;

i64 operating_system() {
  if (!g_state.known) {
    g_state.iops = opt_int("IOPS");
    g_state.known = true;
  }
  return g_state.iops;
}

constexpr bool is_separator(char c) {
  return c == ':' || c == '/' || c == '\\' || c == ']';
}

// Whether the separator ends a directory on the operating system IOPS.
constexpr bool accepted(char c, i64 iops) {
  switch (iops) {
    case 1:  // VMS
      return c == ':' || c == ']';
    case 2:  // UNIX
      return c == '/';
    case 3:  // DOS
    case 7:  // WNT
      return c == '\\';
    default:
      return false;
  }
}

std::string box_line(std::string_view text) {
  std::string line(kIndent);
  line += text;
  if (line.size() > kMessageColumns) line.resize(kMessageColumns);
  return line;
}

void report_translation_failure(std::string_view path) {
  const std::string given = box_line(path);
  send_message("OUT",
               {box_line(kTopRule), "", box_line("  ERROR ATTEMPTING TO TRANSLATE STRING         "),
                "", given, box_line("   TO FIND A DIRECTORY                         "), "",
                box_line(kBottomRule)});
}

void report_refused_separator(std::string_view path) {
  const std::string substituted = box_line(path);
  send_message("OUT",
               {box_line(kTopRule), "", box_line("  ERROR SEPARATING DIRECTORY FROM PROBLEM NAME "),
                box_line("   INCOMPATIBLE DIRECTORY DELIMITER IN STRING: "), "", substituted, "",
                box_line(kBottomRule)});
}

}  // namespace

void reset_path_extraction() {
  g_state = SplitterState{};
}

}  // namespace vuk::options

extern "C" void XTRACT(char* path, vuk::i64* ipos, vuk::i64* ierr, vuk::flen path_len) {
  using namespace vuk;
  using namespace vuk::options;
  *ipos = 0;
  const std::string_view given = fview(path, path_len);

  // The path as given, without its leading blanks: a path that names only a directory is
  // handed back in this form.
  std::array<char, kPathWidth> as_given;
  const flen first = ffirst_text(given);
  fassign(as_given.data(), as_given.size(),
          first == 0 ? std::string_view() : given.substr(first - 1));

  std::array<char, kPathWidth> substituted;
  i64 nerr = 0;
  VUK_SYMBOL(path, substituted.data(), &nerr, path_len, substituted.size());
  if (nerr != 0) {
    report_translation_failure(given);
    *ierr = -1;
    return;
  }
  fassign(path, path_len, std::string_view(substituted.data(), substituted.size()));

  const std::string_view text = fview(path, path_len);
  const flen length = ftext_len(text);
  if (length == 0) return;

  flen column = length;
  while (column > 0 && !is_separator(text[column - 1])) --column;
  if (column == 0) return;

  *ierr = 0;
  if (!accepted(text[column - 1], operating_system())) {
    report_refused_separator(text);
    *ierr = -1;
    return;
  }
  *ipos = static_cast<i64>(column);
  if (column == length) {
    const std::string_view original(as_given.data(), as_given.size());
    fassign(path, path_len, original);
    *ipos = static_cast<i64>(ftext_len(original));
  }
}

extern "C" void VUK_EXTRACT(char* path, char* dir, char* file, vuk::i64* ierr, vuk::flen path_len,
                            vuk::flen dir_len, vuk::flen file_len) {
  using namespace vuk;
  i64 ipos = 0;
  XTRACT(path, &ipos, ierr, path_len);
  const std::string_view text = fview(path, path_len);
  if (ipos < 1) {
    fassign(dir, dir_len, " ");
    fassign(file, file_len, text);
    return;
  }
  const flen split = static_cast<flen>(ipos);
  fassign(dir, dir_len, text.substr(0, split));
  fassign(file, file_len, text.substr(split));
}
