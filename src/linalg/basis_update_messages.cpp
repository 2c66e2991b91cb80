#include "linalg/basis_update_messages.h"

#include <vector>

#include "linalg/lu_messages.h"
#include "platform/fortran/format.h"

namespace vuk::linalg {
namespace {

using fortran::fmt_d;
using fortran::fmt_i;

constexpr int kIndent = 15;
constexpr std::string_view kErrorTop = "+---------------------- ERROR ----------------------+";
constexpr std::string_view kBottom = "+---------------------------------------------------+";

// A box: an empty line, then every line indented, empty ones left empty.
void send_box(std::string_view channels, const std::vector<std::string>& lines) {
  std::vector<std::string> out = {""};
  for (const std::string& l : lines) out.push_back(l.empty() ? l : std::string(kIndent, ' ') + l);
  send_lines(channels, out);
}

// An ERROR box: the frame, an empty line, the text, an empty line and the closing frame.
void send_error_box(const std::vector<std::string>& text) {
  std::vector<std::string> lines = {std::string(kErrorTop), ""};
  lines.insert(lines.end(), text.begin(), text.end());
  lines.emplace_back("");
  lines.emplace_back(kBottom);
  send_box("STD,OUT", lines);
}

// Reals of the boxes in exponent form, one digit before the point.
std::string exponent(double v) {
  return fmt_d(v, 10, 3, 1);
}

std::string info_line(i64 info1) {
  return "           INFO(1) = " + fmt_i(info1, 6);
}

constexpr std::string_view kLinsys = "  Error return from [VUK] solver subroutine LINSYS";
constexpr std::string_view kUpdtlu = "  Error return from [VUK] solver subroutine UPDTLU";
constexpr std::string_view kRevising = "  in revising the independent bases";
constexpr std::string_view kPickOther = "  Action : Pick a different set of OPTIM variables";

}  // namespace

void send_solve_error_box(SolvePurpose purpose, i64 info1) {
  if (purpose == SolvePurpose::RevisingBases) {
    send_error_box({std::string(kLinsys), std::string(kRevising), "", info_line(info1), "",
                    std::string(kPickOther)});
    return;
  }
  send_error_box(
      {std::string(kLinsys),
       purpose == SolvePurpose::ReducedGradient ? "  in the calculation of the reduced gradient"
                                                : "  in the calculation of QP search direction",
       "", info_line(info1), "", "  Action : Check for consistency in the variable",
       "           specifications/model equations.  Also",
       "           check the equation formulation for", "           validity in this region."});
}

void send_update_error_box(SolvePurpose purpose, double g) {
  std::string what;
  switch (purpose) {
    case SolvePurpose::ReducedGradient:
      what = "  in calling LSOLVB for reduced gradient calculations";
      break;
    case SolvePurpose::SearchDirection:
      what = "  in calling LSOLVB for QP search direction calculations";
      break;
    case SolvePurpose::RevisingBases:
      what = "  in calling LSOLVB for revising the independent bases";
      break;
  }
  send_error_box({std::string(kLinsys), what, "", "            ERROR = " + exponent(g), "",
                  std::string(kPickOther)});
}

void send_addition_solve_error_box(i64 info1) {
  send_error_box({std::string(kUpdtlu), std::string(kRevising), "", info_line(info1), "",
                  std::string(kPickOther)});
}

void send_addition_workspace_box(i64 active_set_factor) {
  send_error_box({std::string(kUpdtlu), "  The active set workspace is not large enough", "",
                  "  Action: Set the [VUK] solver keyword",
                  "  \"active set workspace\" to at least " + fmt_i(active_set_factor + 1, 3),
                  "  and rebuild the executable."});
}

void send_addition_abort_box(const AdditionAbort& a) {
  send_error_box({std::string(kUpdtlu), std::string(kRevising),
                  "Error return from LSOLVC with G  = " + exponent(a.g),
                  "Maximum LU factor length         = " + fmt_i(a.factor_length, 10),
                  "I was adding constraint          = " + fmt_i(a.constraint, 10),
                  "NACT at the time of abort        = " + fmt_i(a.nact, 10),
                  "|rTc| (maximum pivot)            = " + exponent(a.pivot),
                  "Tolerance for dependence         = " + exponent(a.tolerance)});
}

void send_dependency_warning(std::string_view channels, bool structural,
                             const DependencyMember& added, const DependencyMember* second) {
  std::vector<std::string> lines = {
      "+--------------------- WARNING ---------------------+",
      "",
      "An attempt to modify the active set resulted in a ",
      structural ? "STRUCTURAL singularity.  " : "NUMERICAL singularity.  ",
      "",
      "The candidate redundunt variable bound pair consists of:"};
  lines.push_back(fmt_i(added.j, 7) + " " + added.text);
  if (second != nullptr) lines.push_back(fmt_i(second->j, 7) + " " + second->text);
  lines.insert(lines.end(), {"", "Action: If there are convergence problems, investigate",
                             "these bounds. ", "", std::string(kBottom)});
  send_box(channels, lines);
}

}  // namespace vuk::linalg
