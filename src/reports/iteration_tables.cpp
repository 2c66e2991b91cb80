// The blocks of the solver report that describe one iteration and the end of a run: the
// iteration box and change table, the variable, residual and decision tables, the most violated
// residuals, the projected active constraints, the summary, the model non-linearity ratios and
// the result lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "reports/report_args.h"
#include "reports/report_lines.h"
#include "reports/vuk_reports.h"

namespace vuk::reports {
namespace {

using fortran::fmt_a;
using fortran::fmt_f;
using fortran::fmt_i;

constexpr std::string_view kPlaceholder = "     ---    ";
constexpr double kAtBound = 1.0e-10;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string iteration_box_line(i64 iteration) {
  return blanks(31) + "| Iteration" + fmt_i(iteration, 5) + " |";
}

void send_iteration_box(i64 iteration) {
  const std::string rule = blanks(31) + "+----------------+";
  send_block("ACT,OUT", {"", "", rule, iteration_box_line(iteration), rule, "", ""});
}

constexpr std::string_view kObjectiveLabel = "Objective Function                       =>  ";

// The most-violated and projected-constraint headings share their first and last lines.
const std::string kShadowLine = blanks(50) + "                    Shadow   ";
const std::string kViolatedRule =
    "====== =======================================   "
    " ============    =============";

bool far(double gap) {
  return gap > kAbsentGap || std::isnan(gap);
}

}  // namespace

void write_iteration_box(const ReportArgs& a) {
  send_iteration_box(a.iteration);
  send_block("OUT", {std::string(kObjectiveLabel) + g(a.user_objective, 11, 4),
                     "Merit Function                           =>  " + g(a.merit, 11, 4), "", ""});
  const auto row = [](std::string_view name, double now, double base, double last) {
    return std::string(name) + g(now, 12, 5) + blanks(3) + g(base, 12, 5) + blanks(4) +
           g(now - base, 12, 5) + blanks(3) + g(now - last, 12, 5);
  };
  send_block("ACT",
             {blanks(45), "",
              "                                                "
              "      Change       Change from ",
              "                    Current Value    Base Value "
              "    from Base    Last Iteration",
              "                    =============  ============= "
              "  ============   ==============",
              row("Objective Function  ", a.user_objective, a.base_objective, a.previous_objective),
              row("Merit Function      ", a.merit, a.base_merit, a.previous_merit)});
}

void write_iteration_zero_box(const ReportArgs& a) {
  send_iteration_box(0);
  send_block("OUT", {std::string(kObjectiveLabel) + g(a.user_objective, 11, 4), "", ""});
  send_block("ACT", {blanks(45), "",
                     "                                                 "
                     "      Change       Change from ",
                     "                    Current Value    Base Value  "
                     "    from Base    Last Iteration",
                     "                    =============  ============= "
                     "  ============   ==============",
                     "Objective Function  " + g(a.user_objective, 12, 5) + blanks(3) +
                         g(a.base_objective, 12, 5) + blanks(8) + "----" + blanks(11) + "----",
                     ""});
}

void write_variable_table(const ReportArgs& a) {
  send_block("OUT", {"                                         Lower     "
                     "  Current       Upper        ",
                     " Index     Variable Description          Bound     "
                     "   Value        Bound     Act",
                     "====== ============================== ============ "
                     "============ ============ ==="});
  i64 kl = 0, ku = 0;
  // The next compact bound; a list that runs short gives no bound.
  const auto next = [](const Array1<const double>& list, i64& k, i64 count) {
    return ++k <= count ? list(k) : kNaN;
  };
  RowWriter rows("OUT");
  for (i64 i = 1; i <= a.n; ++i) {
    const i64 v = a.variable(i);
    const double x = a.x(i), s = a.scale(i);
    const char t = a.letter(a.bound_type, v);
    double lower = kNaN, upper = kNaN;
    bool has_lower = false, has_upper = false, act = false;
    if (t == 'L' || (t != 'N' && t != 'U')) {
      lower = next(a.bl, kl, a.nbl);
      const double gap = x - lower;
      act = act || std::fabs(gap / s) <= kAtBound;
      has_lower = !far(gap);
    }
    if (t == 'U' || (t != 'N' && t != 'L')) {
      upper = next(a.bu, ku, a.nbu);
      const double gap = upper - x;
      act = act || std::fabs(gap / s) <= kAtBound;
      has_upper = !far(gap);
    }
    const Display disp = a.display(i);
    Row& row = rows.row();
    const auto bound = [&](bool shown, double b) {
      if (shown)
        row.g(disp.value(b), 12, 5);
      else
        row.append(kPlaceholder);
    };
    row.i(v, 6);
    row.put(' ');
    row.a(a.description(v), 30);
    row.blanks(2);
    bound(has_lower, lower);
    row.put(' ');
    row.g(disp.value(x), 12, 5);
    row.put(' ');
    bound(has_upper, upper);
    row.put(' ');
    row.put(act ? '*' : ' ');
    rows.add();
  }
}

void write_residual_table(const ReportArgs& a) {
  send_block("OUT", {"", "", kShadowLine,
                     " Index   Residual Description                     "
                     "   Residual          Price    ",
                     "====== ========================================   "
                     " ============    ============"});
  RowWriter rows("OUT");
  for (i64 j = 1; j <= a.m; ++j) {
    const i64 e = a.equation_map(j);
    residual_row(rows.row(), e, a.equation_text(e), a.r(j), a.lambda(j));
    rows.add();
  }
}

void write_decision_table(const ReportArgs& a) {
  send_block("ACT", {"   ", "",
                     "                                        Current    "
                     "   Change      Change from   ",
                     " Index  Decision Variable Description    Value     "
                     " from Base   Last Iteration  ",
                     "====== ============================== ============ "
                     "============ ==============  "});
  const i64 solution_case = OPTPM6.solution_case;
  if (solution_case != 0 && solution_case != 1) return;
  // Both kinds list 'B'; the case adds 'P' or 'O'.
  const char listed = solution_case == 0 ? 'P' : 'O';
  RowWriter rows("ACT");
  for (i64 i = 1; i <= a.n; ++i) {
    const i64 v = a.variable(i);
    const char spec = a.letter(a.spec_letters, v);
    if (spec != 'B' && spec != listed) continue;
    const double x = a.x(i);
    double from_base = 0.0, from_last = 0.0;
    if (a.iteration != 0) {
      from_base = x - a.by_variable(a.base_values, v);
      from_last = x - a.previous_x(i);
    }
    const Display disp = a.display(i);
    Row& row = rows.row();
    row.i(v, 6);
    row.put(' ');
    row.a(a.description(v), 30);
    for (const double value :
         {disp.value(x), disp.difference(from_base), disp.difference(from_last)}) {
      row.put(' ');
      row.g(value, 12, 5);
    }
    rows.add();
  }
}

void write_most_violated(const ReportArgs& a, bool scaled) {
  const std::string_view kind = scaled ? "SCALED  " : "UNSCALED";
  send_block("OUT", {"", "", kShadowLine,
                     " Index   Most Violated " + std::string(kind) + " Residuals         " +
                         "   Residual         Price    ",
                     kViolatedRule});
  constexpr i64 kSlots = 10;
  std::array<i64, kSlots> idx{};
  std::array<double, kSlots> val{};
  const i64 slots = kSlots, mode = scaled ? 1 : 2;
  CVIMAX(&a.m, &a.m, &slots, a.r.data(), val.data(), a.lambda.data(), &a.f, &mode, idx.data());
  const i64 shown = std::min(scaled ? a.m : a.ncon, kSlots);
  for (i64 k = 1; k <= shown; ++k) {
    const i64 row = idx[static_cast<std::size_t>(k - 1)];
    if (row < 1 || row > a.m) continue;
    const i64 e = a.equation_map(row);
    send_block("OUT", {residual_row(e, a.equation_text(e), d(a.r(row), 12, 5), a.lambda(row))});
  }
}

void write_projected_active(const ReportArgs& a) {
  send_block("ACT,OUT", {"", "",
                         "             Projected Active Constraints         "
                         "                    Shadow   ",
                         " Index          for the Next Iteration            "
                         "    Bound           Price    ",
                         kViolatedRule});
  // The objective's display factor, by which a host run scales the prices.
  double g0 = 1.0;
  if (a.embedded == 1) {
    const Display objective{1.0, a.display_code(a.n + 1), 1, a.embedded};
    g0 = objective.difference(1.0 / a.display_scale(a.n + 1));
  }
  const i64 first = OPTFIX.fixed_count + a.m + 1;
  for (i64 p = first; p <= a.nact; ++p) {
    i64 ic = a.active(p), j = 0;
    std::array<char, 40> text;
    GETDSC(&a.m, &a.nbl, &a.nbu, a.ibl.data(), a.ibu.data(), a.descriptions.element(1).data(),
           a.equation_texts.element(1).data(), &ic, a.variable_map.data(), a.equation_map.data(),
           &j, text.data(), a.descriptions.element(1).size(), a.equation_texts.element(1).size(),
           text.size());
    const std::string_view dtext(text.data(), text.size());
    const i64 v = a.variable(j);
    if (ic > a.ncon) {
      const double price = ic <= a.ncon + 2 ? -a.lambda(ic) : kNaN;
      send_block("ACT,OUT", {residual_row(v, dtext, fmt_a("See Above", 12), price)});
      continue;
    }
    const bool lower = ic > a.m && ic <= a.m + a.nbl;
    const bool upper = ic > a.m + a.nbl && ic <= a.ncon;
    if ((!lower && !upper) || j < 1 || j > a.n) continue;
    const double bound = lower ? a.bl(ic - a.m) : a.bu(ic - a.m - a.nbl);
    double price = a.lambda(ic) / a.scale(j);
    if (upper) price = -price;
    const Display disp = a.display(j);
    if (a.embedded == 1) price = price * g0 / disp.difference(1.0);
    send_block("ACT,OUT", {residual_row(v, dtext, d(disp.value(bound), 12, 5), price)});
  }
}

void write_iteration_summary(const ReportArgs& a) {
  std::string_view status = "    Normal";
  if (a.iteration != a.last_best) status = "   Warning";
  if (a.info > 1) status = "     Error";
  if (a.info == 1) status = "    Solved";
  const i64 nfix = OPTFIX.fixed_count;
  const auto line = [](std::string_view text) { return " " + fpad(text, 40) + "=> "; };
  const auto count = [&](std::string_view text, i64 v) {
    return line(text) + blanks(2) + fmt_i(v, 10);
  };
  send_block("ACT,OUT",
             {"", "", line("Iteration status") + blanks(2) + std::string(status),
              count("Degrees of freedom", a.n - a.m - nfix),
              count("Constrained variables", a.nact - a.m - nfix),
              count("Current degrees of freedom", a.n - a.nact),
              count("Number of function evaluations", a.function_evals),
              count("Number of Jacobian evaluations", a.jacobian_evals),
              line("Objective function convergence function") + d(a.objective_conv, 12, 5),
              line("Residual  function convergence function") + d(a.residual_conv, 12, 5),
              line("LU decomposition time (seconds)") + d(a.lu_time, 12, 2),
              line("Search direction time (seconds)") + d(a.direction_time, 12, 2)});
}

void write_nonlinearity_ratios() {
  send_block("OUT", {"", "", " Model nonlinearity ratios =>", " ----------------------------", ""});
  const i64 nu = std::clamp<i64>(VUK_VUKCXN.nu, 0, VUK_MAX_UNITS);
  const double tol = VUKNLR.print_tol;
  i64 within = 0;
  for (i64 k = 1; k <= nu; ++k) {
    const double ratio = OPTJAC.ratio[k - 1];
    // A ratio that is not a number is listed, never counted as within the tolerance.
    if (std::fabs(1.0 - ratio) <= tol) {
      ++within;
      continue;
    }
    const i64 model = VUK_VUKCXN.order[k];
    const std::string_view name =
        model >= 1 && model <= VUK_MAX_UNITS
            ? std::string_view(VUK_VUKCXN.unit_name[model - 1], VUK_MODEL_NAME_LEN)
            : std::string_view();
    send_block("OUT", {" " + fmt_a(name, 32) + " = " + g(ratio, 12, 5)});
  }
  send_block("OUT",
             {"", " Model nonlinearity ratios of " + fmt_i(within, 5) + " model(s) between " +
                      fmt_f(1.0 - tol, 6, 2) + " and " + fmt_f(1.0 + tol, 6, 2)});
  const double objective_ratio = nu < VUK_MAX_UNITS ? OPTJAC.ratio[nu] : kNaN;
  send_block("OUT",
             {"", " Objective function nonlinearity ratio    => " + g(objective_ratio, 12, 5)});
}

void write_result_lines(const ReportArgs& a) {
  const std::vector<std::string> result =
      a.info == 1 ? std::vector<std::string>{"", " Successful solution."}
                  : std::vector<std::string>{
                        "", " Error return, [VUK] System Status Information = " + fmt_i(a.info, 3)};
  send_block("STD", result);
  if (!report_file_on()) return;
  send_block("RPT", result);
  send_block("RPT",
             {"", "", " Objective function convergence function => " + d(a.objective_conv, 12, 5),
              " Residual  function convergence function => " + d(a.residual_conv, 12, 5)});
}

}  // namespace vuk::reports
