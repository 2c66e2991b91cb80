// Trial values the host could not compute: found, reported in one line, named in a box.
#include "sqp/trial_values.h"

#include <cmath>
#include <string>

#include "platform/fortran/format.h"
#include "runtime/message_router.h"

namespace vuk::sqp {

namespace {
constexpr std::size_t kReportWidth = 80;
}  // namespace

NonFiniteValue find_non_finite(i64 m, const double* r, double f) {
  Array1<const double> rv(r);
  for (i64 i = 1; i <= m; ++i)
    if (!std::isfinite(rv(i))) return {true, i, rv(i)};
  if (!std::isfinite(f)) return {true, 0, f};
  return {};
}

void send_rejected_trial_line(const NonFiniteValue& v, const host::ProblemDescriptions& names,
                              i64 m, bool cut) {
  const char* value = std::isnan(v.value) ? "NaN" : v.value > 0.0 ? "Infinity" : "-Infinity";
  std::string line =
      std::string(cut ? "  Trial rejected, step cut: " : "  Trial rejected: ") + value;
  if (v.equation == 0) {
    line += " in the objective value";
  } else {
    line += " in equation " + std::to_string(v.equation);
    // The report has 80 columns: a long name is cut there (the failure box names it whole).
    const std::string_view name = names.equation_name(v.equation, m);
    if (!name.empty() && line.size() + 2 < kReportWidth)
      line += "  " + std::string(name.substr(0, kReportWidth - line.size() - 2));
  }
  send_message("OUT", {line});
}

std::vector<std::string> rejected_value_lines(const NonFiniteValue& v,
                                              const host::ProblemDescriptions& names, i64 m) {
  std::vector<std::string> lines = {"The last trial point has a value that is not a",
                                    "finite number :"};
  if (v.equation > 0) {
    lines.push_back(host::index_line("Equation", v.equation, names.equation_name(v.equation, m)));
  } else {
    lines.emplace_back("   Item     = objective value");
  }
  lines.push_back(host::value_line("Value   ", v.value));
  return lines;
}

}  // namespace vuk::sqp
