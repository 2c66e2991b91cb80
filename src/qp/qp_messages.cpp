#include "qp/qp_messages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "linalg/dependency_summary.h"
#include "platform/fortran/format.h"
#include "platform/sparse/vukprt.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"

namespace vuk::qp {

void send_no_feasible_point_box() {
  const std::array<std::string, 6> body = {"",
                                           "  Error return from [VUK] solver subroutine VUKQPS",
                                           "  because NO FEASIBLE POINT was found.",
                                           "",
                                           "  Action : Check for consistency in the bounds for ",
                                           "           the problem."};
  runtime::send_box("OUT", runtime::kErrorBox, body);
}

namespace {

std::string direction_size(double size) {
  return std::isnan(size) ? "not a number" : fortran::fmt_d(size, 12, 5, 1);
}

// Box lines are at most 65 columns after the indent.
std::string fitted(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line.size() > 62 ? line.substr(0, 62) : line;
}

// The rows the last dependency analysis dropped, the first twelve of them, each after INDENT.
std::vector<std::string> dropped_rows(const linalg::DependencySummary& dep,
                                      std::string_view indent) {
  std::vector<std::string> lines;
  constexpr std::size_t kShown = 12;
  for (std::size_t k = 0; k < std::min(kShown, dep.dropped.size()); ++k)
    lines.push_back(std::string(indent) + fitted(dep.dropped[k]));
  if (dep.dropped.size() > kShown)
    lines.push_back(std::string(indent) + "  ... and " +
                    std::to_string(dep.dropped.size() - kShown) + " more in the solver report");
  return lines;
}

}  // namespace

void send_unbounded_box(std::string_view channels, bool bounds_advice) {
  const std::array<std::string, 7> body = {
      "",
      "  Error return due to an UNBOUNDED SOLUTION in the QP",
      "  subproblem.  The search direction was large and no",
      "  bound was encountered.",
      "",
      bounds_advice ? "  Action : Make sure all independent variables have"
                    : "  Action : Check the RI Deraru Report for diagnostic",
      bounds_advice ? "           bounds." : "           messages."};
  runtime::send_box(channels, runtime::kErrorBox, body);
}

void send_singular_basis_box(double size) {
  send_singular_basis_box({size == 0.0 ? "  No bound blocked the search direction."
                                       : "  The search direction reached " + direction_size(size)});
}

void send_singular_answer_warning(double miss) {
  const linalg::DependencySummary& dep = linalg::last_dependency();
  std::vector<std::string> lines = {
      "",
      " *** The basis of the QP subproblem is singular (rank " + std::to_string(dep.rank) + " of " +
          std::to_string(dep.order) + "), and",
      "     the QP solution on it misses its equations by " + direction_size(miss),
      "     (the largest residual of an equation against the size of its terms).",
      "     The search direction is used as it is: the step is judged by the",
      "     model's own residuals and objective."};
  if (!dep.dropped.empty()) {
    lines.push_back("     Dropped equations due to singularity:");
    const std::vector<std::string> rows = dropped_rows(dep, "   ");
    lines.insert(lines.end(), rows.begin(), rows.end());
  }
  for (std::size_t i = 0; i < lines.size(); ++i) message_line(static_cast<int>(i) + 1, lines[i]);
  route_message("OUT");
}

void send_singular_basis_box(const std::vector<std::string>& outcome) {
  const linalg::DependencySummary& dep = linalg::last_dependency();
  std::vector<std::string> body = {
      "",
      "  Error return from [VUK] solver subroutine VUKQPS",
      "  because the basis of the QP subproblem is SINGULAR.",
      "",
      "  Rank of the basis found by the factorization" + fortran::fmt_i(dep.rank, 9),
      "  Order of the basis                          " + fortran::fmt_i(dep.order, 9),
      "  Dependent equation group(s)                 " + fortran::fmt_i(dep.equation_groups, 9),
      "  Dependent variable group(s)                 " + fortran::fmt_i(dep.variable_groups, 9)};
  body.insert(body.end(), outcome.begin(), outcome.end());
  if (!dep.dropped.empty()) {
    body.insert(body.end(), {"", "  Dropped equations due to singularity:"});
    const std::vector<std::string> rows = dropped_rows(dep, "");
    body.insert(body.end(), rows.begin(), rows.end());
  }
  // At a positive singularity level the QP already had the singular pivots to work with.
  if (VUKPRT.singularity_level > 0) {
    body.insert(body.end(), {"", "  Action : Check the dependent groups in the solver report;",
                             "           change the specifications they name."});
  } else {
    body.insert(body.end(), {"", "  Action : Check the dependent groups in the solver report;",
                             "           change the specifications they name, or set a",
                             "           positive singularity handling level."});
  }
  runtime::send_box("STD,OUT", runtime::kErrorBox, body);
}

void send_lost_curvature(i64 diagnostics_level) {
  if (diagnostics_level >= 1) {
    send_message("OUT",
                 {"", "               +--------------------- WARNING ------------------------+",
                  "                 The degrees of freedom at the current QP subproblem ",
                  "                 cannot improve the objective function.",
                  "                 A change in the selection of one or more of the Optim",
                  "                 variables listed below may address this problem. ",
                  "               +---------------------------------------------------+"});
  } else {
    send_message("OUT", {"", " *** The direction in the current degrees of freedom is poor. ",
                         "     If this message appears often, increase the QP diagnostics",
                         "     level to obtain more information."});
  }
}

void send_good_direction() {
  send_message("OUT", {"", "     Information : Search direction in QP is good.",
                       "     Exit with this direction early to avoid detected",
                       "     potential numerical problems."});
}

void send_overflow_warning() {
  send_message("OUT", {"", "     Warning : Potential overflow conditions exist.",
                       "     Curvature information will be re-estimated.",
                       "     This could be caused by very large model residuals."});
}

}  // namespace vuk::qp
