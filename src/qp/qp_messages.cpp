#include "qp/qp_messages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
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

}  // namespace

void send_large_direction_box(double size) {
  const std::array<std::string, 11> body = {
      "",
      "  Error return from [VUK] solver subroutine VUKQPS",
      "  because the QP SEARCH DIRECTION grew too large:",
      "  its largest component is " + direction_size(size),
      "  (not a number, or at or above 1.0D+37).",
      "",
      "  The basis may be nearly singular: pivots close to",
      "  zero pass the LU zero pivot tolerance.",
      "",
      "  Action : Set \"LU Pivot Zero\" above 0 (1.0D-10) and",
      "           make sure all independent variables have bounds."};
  runtime::send_box("OUT", runtime::kErrorBox, body);
}

void send_singular_basis_box(double size) {
  send_singular_basis_box({size == 0.0 ? "  No bound blocked the search direction."
                                       : "  The search direction reached " + direction_size(size)});
}

void send_singular_answer_box(double residual, double gradient) {
  if (residual > 0.0 || std::isnan(residual)) {
    send_singular_basis_box({"  Its solution misses its equations by " + direction_size(residual)});
  } else {
    send_singular_basis_box({"  Its solution leaves a gradient of " + direction_size(gradient),
                             "  on a variable in no equation."});
  }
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
    constexpr std::size_t kShown = 12;
    for (std::size_t k = 0; k < std::min(kShown, dep.dropped.size()); ++k)
      body.push_back(fitted(dep.dropped[k]));
    if (dep.dropped.size() > kShown)
      body.push_back("  ... and " + std::to_string(dep.dropped.size() - kShown) +
                     " more in the solver report");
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
