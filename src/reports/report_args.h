// The arguments of one solver report call, gathered once so that the blocks of the report
// read them by name, and the blocks the report routine writes.
#pragma once

#include <limits>
#include <string_view>

#include "host/letter_array.h"
#include "include/vuk_types.h"
#include "reports/report_lines.h"

namespace vuk::reports {

struct ReportArgs {
  // Sizes and the bound rows.
  i64 n = 0, m = 0, ncon = 0, nbl = 0, nbu = 0;
  Array1<const i64> ibl, ibu;
  Array1<const double> bl, bu;
  // The iterate.
  Array1<const double> x, r, lambda, scale, previous_x;
  double f = 0.0;
  i64 nact = 0;
  Array1<const i64> active;
  // Iteration figures.
  double objective_conv = 0.0, residual_conv = 0.0;
  i64 last_best = 0, iteration = 0, function_evals = 0, jacobian_evals = 0, info = 0;
  i64 print_frequency = 0, max_iterations = 0;
  double residual_tol = 0.0, objective_tol = 0.0, perturbation = 0.0;
  double lu_time = 0.0, direction_time = 0.0, merit = 0.0, previous_objective = 0.0;
  double base_merit = 0.0, previous_merit = 0.0;
  // By variable number.
  host::LetterArray<const char> bound_type{nullptr, 0}, descriptions{nullptr, 0},
      problem_letters{nullptr, 0}, spec_letters{nullptr, 0};
  Array1<const double> xl, xu, step_bounds, base_values;
  // By equation number.
  host::LetterArray<const char> equation_texts{nullptr, 0};
  // Maps and display data by position; model flags by model.
  Array1<const i64> variable_map, equation_map;
  host::LetterArray<const char> model_flags{nullptr, 0};
  Array1<const double> display_scale;
  Array1<const i64> display_code, source_unit;

  // Kept by the report from its iteration-0 call, or set on entry.
  i64 embedded = 0;
  double user_objective = 0.0;  // the objective with the user's sign
  double base_objective = 0.0;
  double cut_low = 0.0, cut_high = 0.0;

  // The variable number at position i (0 when the map points outside 1..N).
  i64 variable(i64 i) const;
  // The variable's 30-character description, the first 40 characters of the equation's
  // description, and its letters; blanks for a number outside the tables.
  std::string_view description(i64 v) const;
  std::string_view equation_text(i64 e) const;
  char letter(const host::LetterArray<const char>& a, i64 v) const;
  // A real array by variable number; NaN for a number outside 1..N.
  double by_variable(const Array1<const double>& a, i64 v) const;
  // The display data of position i.
  Display display(i64 i) const;
};

// The accessors are read once or more per table row: they stay here, where the tables inline
// them.
inline i64 ReportArgs::variable(i64 i) const {
  if (i < 1 || i > n) return 0;
  const i64 v = variable_map(i);
  return v >= 1 && v <= n ? v : 0;
}

inline std::string_view ReportArgs::description(i64 v) const {
  return element_or_blank(descriptions, v, n);
}

inline std::string_view ReportArgs::equation_text(i64 e) const {
  return element_or_blank(equation_texts, e, m).substr(0, 40);
}

inline char ReportArgs::letter(const host::LetterArray<const char>& a, i64 v) const {
  return v >= 1 && v <= n ? a(v) : ' ';
}

inline double ReportArgs::by_variable(const Array1<const double>& a, i64 v) const {
  return v >= 1 && v <= n ? a(v) : std::numeric_limits<double>::quiet_NaN();
}

inline Display ReportArgs::display(i64 i) const {
  return Display{display_scale(i), display_code(i), source_unit(i), embedded};
}

// A bound further than this from the value counts as absent in the variable table.
inline constexpr double kAbsentGap = 1.0e15;

// Blocks of the iteration part and the tables.
void write_iteration_box(const ReportArgs& a);
void write_iteration_zero_box(const ReportArgs& a);
void write_variable_table(const ReportArgs& a);
void write_residual_table(const ReportArgs& a);
void write_decision_table(const ReportArgs& a);
void write_most_violated(const ReportArgs& a, bool scaled);
void write_projected_active(const ReportArgs& a);
void write_iteration_summary(const ReportArgs& a);
void write_nonlinearity_ratios();
void write_result_lines(const ReportArgs& a);
// The INITIAL (true) or FINAL bounded-variable table on "ACT".
void write_bounded_variables(const ReportArgs& a, bool initial);

// Forgets what the solver report kept from the iteration-0 call of a run.
void reset_solver_report();

}  // namespace vuk::reports
