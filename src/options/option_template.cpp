// The keyword template of the plant parameter file. Every option line puts "=" in column 34,
// the value in columns 36 to 47 and the comment's "!" in column 49, so that the file reads
// as a table and the option file reader takes each line back by its label.
#include "options/option_template.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "options/keyword_line.h"
#include "options/option_records.h"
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

std::vector<std::string> header_lines(std::string_view title) {
  return {
      "! [VUK] Parameter Data (ZEZ) File ",
      "! ",
      "! " + title_text(title),
      "! ",
      option_line("Solution Case", word_value(case_word(OPTPM6.solution_case)),
                  " ! Optimize,Parameter,Reconcile"),
      continuation("! Simulate"),
      option_line("Solution Mode", word_value(mode_word(OPTPM2.solution_mode)),
                  " ! Offline, Update,"),
      continuation("! Offline:B,Online,Online:B,"),
      continuation("! Online:C"),
      "! ",
      option_line("Save RUV data", yes_no_value(OPTPM6.save_ruv == 1), " ! Yes,No"),
      option_line("Save JDF File", yes_no_value(OPTPM6.save_jdf == 1), " ! Yes,No"),
  };
}

std::vector<std::string> option_lines() {
  return {
      "! ",
      option_line("Maximum Iterations", integer_value(VUKPM3.max_iterations), " ! Integer Value"),
      option_line("Residual Convergence Tolerance", real_value(OPTPM5.residual_tol),
                  " ! Floating Point Value"),
      option_line("Objective Convergence Tolerance", real_value(OPTPM5.objective_tol),
                  " ! Floating Point Value"),
      "! ",
      option_line("Print Frequency", integer_value(VUKPM3.print_frequency), " ! Integer Value"),
      option_line("QP Print Switch", yes_no_value(OPTPM4.qp_print == 1), " ! Yes,No"),
      "! ",
      "!   Active Models                = * ! * or model list",
      "! Inactive Models                = * ! * or model list",
      "! ",
      // The switch is what this line sets when it is read back. The drop tolerance cannot
      // stand in for it: the consistency pass gives an active switch a tolerance of 1.0E-20,
      // so a test of the tolerance would write an active switch as " No" and the file would
      // turn the elimination off.
      option_line("Eliminate Small Nonzeros", yes_no_value(OPTP11.eliminate_small == 1),
                  " ! Yes,No"),
      option_line("Approximate Jacobian", yes_no_value(OPTP11.jacobian_approx_tol == 0.01),
                  " ! Yes,No"),
  };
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
  if (!write_lines(unit, header_lines(title)) || !write_lines(unit, option_lines()) ||
      fortran::flush(unit) != fortran::kOk) {
    nerr = -1;
    report_not_created(file);
  }
  // The unit stays connected; the file is complete on disk after the flush.
}

}  // namespace vuk::options
