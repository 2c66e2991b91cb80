#include "linalg/lu_messages.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/fortran/format.h"
#include "runtime/message_router.h"

namespace vuk::linalg {
namespace {

using fortran::fmt_d;
using fortran::fmt_f;
using fortran::fmt_i;

constexpr std::string_view kErrorTop = "+---------------------- ERROR ----------------------+";
constexpr std::string_view kWarningTop = "+------------------- WARNING -----------------------+";
constexpr std::string_view kBottom = "+---------------------------------------------------+";

// Box lines: every non-empty line shifted right by INDENT blanks.
std::vector<std::string> indented(int indent, const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    out.push_back(l.empty() ? l : std::string(static_cast<flen>(indent), ' ') + l);
  return out;
}

// 1P,D12.2 as the statistics write their reals.
std::string exponent_form(double v) {
  return fmt_d(v, 12, 2, 1);
}

// A statistics line begins with its label from column 9.
std::string label(std::string_view text) {
  return std::string(8, ' ') + std::string(text);
}

void append_drop_lines(std::vector<std::string>& lines, const LuStatistics& s) {
  if (!(s.drop_tol > 0.0)) return;
  const double percent =
      s.ne > 0 ? 100.0 * static_cast<double>(s.dropped) / static_cast<double>(s.ne) : 0.0;
  lines.push_back(label("Nonzero drop tolerance is set at            = ") +
                  exponent_form(s.drop_tol));
  lines.push_back(label("Percentage of entries dropped (of nonzeros) = ") + std::string(6, ' ') +
                  fmt_f(percent, 6, 2) + " %");
}

// NINT: nearest integer, halves away from zero; a value beyond the integer range gives the
// largest integer, which no I10 field holds.
i64 nearest_integer(double v) {
  if (!(std::fabs(v) < 9.2e18)) return std::numeric_limits<i64>::max();
  return static_cast<i64>(std::llround(v));
}

// The analysis box for entries it could not take, on "OUT": LABEL and their count.
void send_bad_entries_box(std::string_view label, i64 count) {
  send_lines("OUT", indented(10, {"", std::string(kErrorTop), "",
                                  "  Error is detected during ANALYZE phase of LU ",
                                  "  decomposition.", "", std::string(label) + fmt_i(count, 6), "",
                                  "  Action : Check for the sparsity pattern.", "",
                                  std::string(kBottom)}));
}

}  // namespace

void send_lines(std::string_view channels, const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines) message_line(++n, l);
  route_message(channels);
}

void send_workspace_box(LuPhase phase, i64 la, i64 minimum, i64 ne) {
  const bool analyse = phase == LuPhase::Analyse;
  // The work-space factor that makes LA reach the minimum for this entry count; an empty
  // basis counts as one entry.
  const i64 factor = minimum / std::max<i64>(ne, 1) + 1;
  send_lines(
      "STD,OUT",
      indented(
          10,
          {"", std::string(kErrorTop), "",
           analyse ? "  Insufficient WORK SPACE during ANALYZE phase of "
                   : "  Insufficient WORK SPACE during FACTORIZE",
           analyse ? "  LU decomposition." : "  phase of LU decomposition.", "",
           "  The current size = " + fmt_i(la, 12), "  the minimum size = " + fmt_i(minimum, 12),
           "", "  Action : Add or change the following parameter", "           in VUK.INI file:",
           "           LU Work Space Factorization = " + fmt_i(factor, 3),
           "           or in the ZEZ file: ",
           "           Work Space = at least " + fmt_i(minimum, 12), "", std::string(kBottom)}));
}

void send_duplicates_box(i64 count) {
  send_bad_entries_box("  Multiple nonzero entries detected = ", count);
}

void send_out_of_range_box(i64 count) {
  send_bad_entries_box("  Number of nonzeros with out of range indices = ", count);
}

void send_lu_error_box(LuPhase phase, i64 info1) {
  std::vector<std::string> body = {"", std::string(kErrorTop), ""};
  if (phase == LuPhase::Analyse) {
    body.emplace_back("  Error return from ANALYZE phase of LU decomposition.");
  } else {
    body.emplace_back("  Error is detected during FACTORIZE phase of ");
    body.emplace_back("  rigorous LU decomposition.");
  }
  body.insert(body.end(), {"", "           INFO(1) = " + fmt_i(info1, 3), "",
                           "  Action : Please contact Quelmar Technology to report",
                           "           the error.", "", std::string(kBottom)});
  send_lines("STD,OUT", indented(10, body));
}

void send_refactorisation_warning(i64 info1) {
  send_lines("STD,OUT",
             indented(10, {"", std::string(kWarningTop), "",
                           "  Error is detected during FACTORIZE phase of ", "  LU decomposition.",
                           "", "           INFO(1) = " + fmt_i(info1, 3), "",
                           "  Analyzing the matrix again ...", "", std::string(kBottom), ""}));
}

void send_fast_abandoned_warning() {
  send_lines("OUT", indented(10, {"", std::string(kWarningTop),
                                  "    Jacobian structure has changed substantially",
                                  "    Switching back to normal factorization ... ",
                                  std::string(kBottom), ""}));
}

void send_structure_changed_warning() {
  send_lines("OUT",
             indented(15, {"", "+-------------------  WARNING  ---------------------+",
                           "  The structure of the matrix has changed.", std::string(kBottom)}));
}

void send_threshold_exceeded(double threshold) {
  send_lines(
      "OUT",
      {"", "    LU Workspace threshold of " + fmt_i(nearest_integer(threshold), 10) + " exceeded ",
       "*** Reanalyzing Matrix ..."});
}

void send_rank_deficient_warning(char ctl, bool first_factorisation) {
  send_lines("std,out",
             {std::string(1, ctl) +
              (first_factorisation ? "*** WARNING: Rank deficient Jacobian in the first"
                                   : "*** WARNING: Rank deficient Jacobian in the second") +
              " FACTORIZATION phase ... "});
  send_lines("std", {std::string(1, ctl) + "    View the solver report file for more details on" +
                         " this singularity.",
                     ""});
}

void send_structurally_deficient_warning(char ctl) {
  send_lines("std,out",
             {std::string(1, ctl) + "*** WARNING: Structurally deficient Jacobian in ANALYSIS" +
                  " phase ... ",
              ""});
}

void send_analysis_statistics(const LuStatistics& s) {
  std::vector<std::string> lines = {
      "",
      " Information on ANALYZE phase of LU decomposition",
      " " + std::string(51, '-'),
      label("Number of floating point operations         = ") + exponent_form(s.operations),
      label("Number of garbage collections               = ") + fmt_i(s.collections, 12),
      label("Minimum work space required                 = ") + fmt_i(s.minimum, 10),
      label("Maximum work space reserved                 = ") + fmt_i(s.la, 10)};
  append_drop_lines(lines, s);
  send_lines("OUT", lines);
}

void send_factorisation_statistics(const LuStatistics& s, i64 speed_job) {
  std::vector<std::string> lines = {
      "",
      "",
      " Information on FACTORIZE phase of LU decomposition",
      " " + std::string(52, '-'),
      label("Number of floating point operations         = ") + exponent_form(s.operations),
      label("Minimum work space required                 = ") + fmt_i(s.minimum, 10),
      label("Maximum work space reserved                 = ") + fmt_i(s.la, 10)};
  if (speed_job != 0) {
    lines.push_back(label("Factorization Speed Mode                    = ") + "    " +
                    (speed_job == 2 ? "Fast  " : "Normal"));
  }
  append_drop_lines(lines, s);
  send_lines("OUT", lines);
}

}  // namespace vuk::linalg
