// The keyword template of the plant parameter file: the options that the option table places
// in it, with their current values. Every option line puts "=" in column 34, the value in
// columns 36 to 47 and the comment's "!" in column 49, so that the file reads as a table and
// the option file reader takes each line back by its label.
#include "options/option_template.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "options/keyword_line.h"
#include "options/option_records.h"
#include "options/option_table.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/file_options.h"
#include "runtime/strings.h"

namespace vuk::options {
namespace {

constexpr flen kLabelWidth = 33;  // the label is padded so that "=" stands in column 34
constexpr flen kValueWidth = 12;  // columns 36 to 47
constexpr flen kWordWidth = 9;    // case and mode words, columns 39 to 47
constexpr flen kCommentColumn = 48;
constexpr i64 kTitleFirst = 5;
constexpr i64 kTitleLast = 75;

std::string option_line(std::string_view label, std::string_view value, std::string_view comment) {
  return fpad(label, kLabelWidth) + "= " + std::string(value) + std::string(comment);
}

// A comment that continues the one above it, its "!" under theirs.
std::string continuation(std::string_view comment) {
  return std::string(kCommentColumn, ' ') + std::string(comment);
}

std::string integer_value(i64 v) {
  return fortran::fmt_i(v, static_cast<int>(kValueWidth));
}

// One digit before the point, three after: 1.000E-06.
std::string real_value(double v) {
  return fortran::fmt_e(v, static_cast<int>(kValueWidth), 3, 0, 1);
}

std::string yes_no_value(bool yes) {
  return fortran::fmt_a(yes ? "Yes" : " No", static_cast<int>(kValueWidth));
}

std::string word_value(std::string_view word) {
  return fortran::fmt_a(fpad(word, kWordWidth), static_cast<int>(kValueWidth));
}

std::string_view case_word(i64 solution_case) {
  switch (solution_case) {
    case 0:
      return "Reconcile";
    case 1:
      return " Optimize";
    case 2:
      return "Parameter";
    default:
      return " Simulate";
  }
}

// Modes 4 and 5 have no mode number of their own in the file: their words read back as the
// off-line mode with the case-input or the MVU file flag.
std::string_view mode_word(i64 solution_mode) {
  static constexpr std::array<std::string_view, 6> kWords = {"OFFLINE",  "ONLINE",    "ONLINE:B",
                                                             "ONLINE:C", "OFFLINE:B", "UPDATE"};
  if (solution_mode < 0 || solution_mode >= static_cast<i64>(kWords.size())) return kWords[0];
  return kWords[static_cast<std::size_t>(solution_mode)];
}

// Columns 5 to 75 of the title line, left-adjusted and without trailing blanks, but at least
// one character.
std::string title_text(std::string_view title) {
  const std::string text = runtime::ltrim(runtime::positions(title, kTitleFirst, kTitleLast));
  return fpad(text, std::max<flen>(1, ftext_len(text)));
}

// The value of a row as the template shows it.
std::string shown_value(const Option& row) {
  switch (row.shown.shown) {
    case Shown::Integer:
      return integer_value(*row.integer_word);
    case Shown::Real:
      return real_value(*row.real_word);
    case Shown::YesNo:
      return yes_no_value(*row.integer_word == 1);
    case Shown::CaseWord:
      return word_value(case_word(*row.integer_word));
    case Shown::ModeWord:
      return word_value(mode_word(*row.integer_word));
    case Shown::ApproximationSwitch:
      // What "Approximate Jacobian = Yes" sets when the file is read back.
      return yes_no_value(*row.real_word == 0.01);
    case Shown::AnyModel:
      return "*";
  }
  return {};
}

// The options of the template in their places, a "! " line before each group.
std::vector<std::string> lines(std::string_view title) {
  std::vector<std::string> out = {"! [VUK] Parameter Data (ZEZ) File ", "! ",
                                  "! " + title_text(title)};
  std::vector<const Option*> shown;
  for (const Option& row : option_table())
    if (row.shown.used()) shown.push_back(&row);
  std::sort(shown.begin(), shown.end(),
            [](const Option* a, const Option* b) { return a->shown.place < b->shown.place; });
  int group = 0;
  for (const Option* row : shown) {
    const TemplateLine& t = row->shown;
    if (t.place / 10 != group) out.emplace_back("! ");
    group = t.place / 10;
    out.push_back(option_line(t.label, shown_value(*row), t.comment));
    for (std::string_view more : t.more)
      if (!more.empty()) out.push_back(continuation(more));
  }
  return out;
}

void report_not_created(std::string_view file) {
  write_box(BoxKind::Error, {{"Error creating file \"" + std::string(frtrim(file)) + "\"."},
                             {"The parameter data template was not written."},
                             {"Action : Check that the directory exists and can be written."}});
}

bool write_lines(fortran::Unit unit, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (fortran::write_record(unit, line) != fortran::kOk) return false;
  return true;
}

}  // namespace

void write_option_template(std::string_view dir, std::string_view name, std::string_view title,
                           i64& nerr) {
  const i64 unit = OPTUIO.data_unit;
  constexpr std::string_view kExt = "ZEZ";
  constexpr std::string_view kNew = "STATUS=NEW";
  const std::string file = runtime::file_name(dir, name, kExt);
  i64 ierr = 0;
  VUK_OPEN(&unit, dir.data(), name.data(), kExt.data(), kNew.data(), &ierr, dir.size(), name.size(),
           kExt.size(), kNew.size());
  // Any refused open counts, and so does an open that the platform layer skips without a
  // status: the template must not go to whatever the unit writes to when unconnected.
  if (ierr != 0 || !fortran::inquire_unit(unit).opened) {
    nerr = -1;
    report_not_created(file);
    return;
  }
  if (!write_lines(unit, lines(title)) || fortran::flush(unit) != fortran::kOk) {
    nerr = -1;
    report_not_created(file);
  }
  // The unit stays connected; the file is complete on disk after the flush.
}

}  // namespace vuk::options
