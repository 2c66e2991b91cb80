// The lines and boxes the merit line search writes: the iteration row, the step and clipping
// lines, the test details of the debug switch, and the watchdog and failure boxes.
#include "sqp/line_search_messages.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "platform/fortran/format.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"

namespace vuk::sqp {
namespace {

// Reals in exponent form with one digit before the point (1PEw.d).
std::string e(double v, int w, int d) {
  return fortran::fmt_e(v, w, d, 0, 1);
}

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

void send_lines(std::string_view channels, const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& line : lines) message_line(++n, line);
  route_message(channels);
}

// The debug boxes of the watchdog: rules of 56 columns from column 16, text from column 18.
constexpr std::string_view kInformationRule =
    "+------------------- INFORMATION ----------------------+";
constexpr std::string_view kWarningRule =
    "+--------------------- WARNING ------------------------+";
constexpr std::string_view kClosingRule =
    "+------------------------------------------------------+";

void send_wide_box(std::string_view rule, std::initializer_list<std::string> text) {
  std::vector<std::string> lines = {"", blanks(15) + std::string(rule), ""};
  for (const std::string& t : text) lines.push_back(blanks(17) + t);
  lines.insert(lines.end(), {"", blanks(15) + std::string(kClosingRule), ""});
  send_lines("STD,OUT", lines);
}

std::vector<std::string> watchdog_lines(i64 trial_limit, i64 iterations) {
  return {"The " + fortran::fmt_i(trial_limit, 2) + "-th step size trials at the current       ",
          "iteration and the previous " + fortran::fmt_i(iterations, 2) + " iterations        ",
          "fails to satisfy the line search test.                "};
}

}  // namespace

void send_iteration_row(const IterationRow& row) {
  std::string line(1, row.embedded ? ' ' : '+');
  line += ' ' + fortran::fmt_i(row.iteration, 5) + "    " + e(row.residual_conv, 11, 3) + ' ' +
          e(row.objective_conv, 11, 3) + ' ' + e(row.objective, 10, 3);
  if (!row.full) {
    send_lines("STD", {line});
    return;
  }
  line += ' ' + e(row.rho, 12, 3) + ' ' + e(row.worst_ratio, 12, 3) + ' ';
  if (!row.embedded) {
    line += row.worst_name.substr(0, 8);
    send_lines("STD", {line});
    return;
  }
  // Under a host the whole name is shown; a name longer than the column widens the line.
  const std::size_t prefix = line.size();
  line += ftext_len(row.worst_name) == 0 ? std::string_view(" ") : row.worst_name;
  message_line(1, line);
  const i64 length = VUK_STRLEN(row.worst_name.data(), row.worst_name.size());
  if (length > 8) {
    const i64 nlines = kMessageLines, width = length + static_cast<i64>(prefix);
    VUK_WRITESZ("STD", &VUK_WRITECMN.line[0][0], &nlines, &width, 3, kMessageWidth);
  } else {
    route_message("STD");
  }
}

void send_step_line(char control, i64 trial, double alpha) {
  std::string line;
  if (trial == 1) {
    line = blanks(12) + " <Line Search Creep Mode ACTIVE> ==> Step taken ";
  } else if (trial == 2) {
    line = blanks(23) + " <Line Search ACTIVE> ==> Step taken ";
  } else {
    line = std::string(1, control) + blanks(23) + "<Line Search ACTIVE> ==> Step taken ";
  }
  send_lines("STD", {line + e(alpha, 8, 2)});
}

void send_clip_line(i64 variable, double value, double bound, bool upper) {
  send_lines("OUT", {"*** Variable" + fortran::fmt_i(variable, 7) +
                     (upper ? " is above its UB: " : " is below its LB: ") + e(value, 9, 2) +
                     (upper ? " > " : " < ") + e(bound, 9, 2)});
}

void send_test_details(const TestDetails& d) {
  const auto real = [](std::string_view label, double v) {
    return blanks(3) + std::string(label) + e(v, 11, 3);
  };
  std::vector<std::string> lines = {
      blanks(3) + "   =====  LINE SEARCH INFORMATION  =====", blanks(43),
      blanks(3) + "At iteration                   = " + fortran::fmt_i(d.iteration, 11),
      blanks(3) + "Line search step trial         = " + fortran::fmt_i(d.trial, 11),
      real("Step size                      = ", d.alpha)};
  if (d.gammas) {
    lines.push_back(real("Gamma Descent                  = ", d.gamma_descent));
    lines.push_back(real("Gamma Current                  = ", d.gamma));
    if (d.conservative) {
      lines.push_back(real("Gamma Improve                  = ", d.gamma_improve));
      lines.push_back(real("Gamma Next                     = ", d.gamma_next));
    }
  }
  lines.push_back(real("LHS of the line search test    = ", d.lhs));
  lines.push_back(real("RHS of the line search test    = ", d.rhs));
  send_lines("OUT", lines);
}

void send_test_passed() {
  send_lines("OUT", {"", blanks(3) + "   ----  Pass the Line Search Test  ----"});
}

void send_ascent_warning() {
  send_lines("STD,OUT", {"Warning ...  Merit function gives an ascent direction"});
}

void send_maratos_warning() {
  send_lines("STD,OUT", {"Warning ...  Take a full step to avoid Maratos effect"});
}

void send_recalculating_factorization() {
  send_lines("STD,OUT", {"  Recalculating approximate factorization..."});
}

void send_recalculating_jacobians() {
  send_lines("STD,OUT", {"  Recalculating approximated jacobians..."});
}

void send_approximated_jacobians_box(i64 trial_limit) {
  send_wide_box(kInformationRule, {"Failure due to " + fortran::fmt_i(trial_limit, 2) +
                                       " function evaluation requests  ",
                                   "during a line search after at least one model Jacobian",
                                   "was APPROXIMATED; The step will NOT be taken          ",
                                   "and the APPROXIMATED model Jacobians will be          ",
                                   "recalculated.                                         "});
}

void send_less_restrictive_box(i64 trial_limit, i64 best_iteration) {
  send_wide_box(
      kInformationRule,
      {"Pass the less restrictive line search test after " + fortran::fmt_i(trial_limit, 2),
       "step size trials fail to pass the standard test.      ",
       "Update the last optimal point at iteration " + fortran::fmt_i(best_iteration, 4),
       "with the current point.                               "});
}

void send_watchdog_accept_box(i64 trial_limit, i64 previous) {
  const std::vector<std::string> head = watchdog_lines(trial_limit, previous);
  send_wide_box(kWarningRule, {head[0], head[1], head[2],
                               "Accept the step size for the current iteration.       "});
}

void send_watchdog_replace_box(i64 trial_limit, i64 watchdog_length, i64 best_iteration) {
  const std::vector<std::string> head = watchdog_lines(trial_limit, watchdog_length);
  send_wide_box(kWarningRule, {head[0], head[1], head[2],
                               "Replace the current point with the last best point    ",
                               "at iteration " + fortran::fmt_i(best_iteration, 4)});
}

void send_search_failed_box(i64 trial_limit, const std::vector<std::string>& named) {
  // One box in two messages: the causes, then the action and the closing rule.
  std::vector<std::string> causes = {
      "", blanks(15) + "+---------------------- ERROR ----------------------+", ""};
  std::vector<std::string> text = {
      "Error return from [VUK] system routine VUKLSS due",
      "to " + fortran::fmt_i(trial_limit, 2) + " function requests during a line search."};
  if (!named.empty()) {
    text.emplace_back();
    text.insert(text.end(), named.begin(), named.end());
    text.emplace_back();
  }
  for (const std::string& t : text) causes.push_back(t.empty() ? t : blanks(17) + t);
  for (const std::string& t :
       {std::string("Possible causes are listed as follows : "), std::string(),
        std::string("(1) Incorrect Jacobian matrix due to insufficient"),
        std::string("    accuracy in the derivative determination or"),
        std::string("    a Jacobian element was missed in the sparsity"),
        std::string("    detection step."), std::string(),
        std::string("(2) You may be requesting too much ACCURACY. Make"),
        std::string("    sure the convergence tolerance is greater than"),
        std::string("    or equal to the derivative perturbation size."),
        std::string("    Also the equations may be closed but due to"),
        std::string("    bad scaling may appear open."), std::string(),
        std::string("    If the failure occurred on the first iteration "),
        std::string("    the cause is probably (1). Otherwise the cause"),
        std::string("    is likely (2)."), std::string()}) {
    causes.push_back(t.empty() ? t : blanks(17) + t);
  }
  send_lines("STD,OUT", causes);
  send_lines("STD,OUT", {"", blanks(18) + "Action : Check sparsity pattern for consistency ",
                         blanks(18) + "with the model equations.  Make sure derivative ",
                         blanks(18) + "perturbation size is small enough for accuracy ",
                         blanks(18) + "requested.", "",
                         blanks(15) + "+---------------------------------------------------+", ""});
}

void send_nan_box() {
  send_lines("STD", {"", blanks(15) + "+----------------------- ERROR ---------------------+", "",
                     blanks(17) + "Error return from [VUK] system routine VUKLSS due",
                     blanks(17) + "to a floating point exception (NaN detected).", "",
                     blanks(15) + "+---------------------------------------------------+", ""});
}

}  // namespace vuk::sqp
