// The solver report of a run: the calling protocol and block order of VUKRPT, the run header,
// the filter block, the inactive-models list and the model report stage.
#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "reports/report_args.h"
#include "reports/report_lines.h"
#include "reports/vuk_reports.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"

namespace vuk::reports {
namespace {

using fortran::fmt_a;
using fortran::fmt_i;

// What the report keeps from the iteration-0 call of a run for its later calls.
struct SolverReportState {
  i64 embedded = 0;
  double base_objective = 0.0;

  void reset() { *this = SolverReportState{}; }
};

SolverReportState& solver_report_state() {
  static SolverReportState state;
  return state;
}

constexpr std::array<std::string_view, 4> kCaseText = {"   RECONCILE", "    OPTIMIZE",
                                                       "   PARAMETER", "    SIMULATE"};
constexpr std::array<std::string_view, 4> kModeText = {"  AGGRESSIVE", "      NORMAL",
                                                       "    ADVANCED", "      SCALED"};

std::string_view table_text(const std::array<std::string_view, 4>& table, i64 k) {
  return k >= 0 && k < 4 ? table[static_cast<std::size_t>(k)] : std::string_view("           ?");
}

// The problem path as kept, cut to its trimmed length.
std::string_view problem_path() {
  const i64 len = std::clamp<i64>(OPTFIL.length - 1, 0, static_cast<i64>(sizeof OPTFIL.path));
  return std::string_view(OPTFIL.path, static_cast<flen>(len));
}

// The problem name: the path after its directory part.
std::string problem_name() {
  std::array<char, sizeof OPTFIL.path> path;
  fassign(path.data(), path.size(), problem_path());
  i64 ipos = 0, ierr = 0;
  XTRACT(path.data(), &ipos, &ierr, path.size());
  const std::string_view text(path.data(), flast_text(std::string_view(path.data(), path.size())));
  const flen from = static_cast<flen>(std::clamp<i64>(ipos, 0, static_cast<i64>(text.size())));
  return std::string(text.substr(from));
}

std::string label(std::string_view text, int width) {
  return blanks(15) + fpad(text, static_cast<flen>(width));
}

std::vector<std::string> run_header(const ReportArgs& a) {
  // A platform without a clock leaves the time as it finds it: blank.
  std::string time(8, ' ');
  std::string date(11, ' ');
  SYSTIM(time.data(), time.size());
  SYSDAT2K(date.data(), date.size());
  const i64 nfix = OPTFIX.fixed_count;
  const auto count = [](std::string_view text, i64 v) { return label(text, 41) + fmt_i(v, 10); };
  const auto real = [](std::string_view text, double v) { return label(text, 41) + d(v, 10, 1); };
  return {"",
          "",
          label("Model or plant name", 39) + fmt_a(problem_name(), 12),
          label("Solution case", 39) + std::string(table_text(kCaseText, OPTPM6.solution_case)),
          count("Number of variables", a.n),
          count("Number of equality constraints", a.m),
          count("Number of fixed variables", nfix),
          count("Actual degrees of freedom", a.n - a.m - nfix),
          count("Number of lower bounded variables", a.nbl),
          count("Number of upper bounded variables", a.nbu),
          count("Total number of constraints", a.ncon),
          count("Maximum number of iterations", a.max_iterations),
          count("Printing frequency", a.print_frequency),
          real("Objective function tolerance", a.objective_tol),
          real("Residual convergence tolerance", a.residual_tol),
          real("Derivative perturbation size", a.perturbation),
          label("Solution mode", 39) + std::string(table_text(kModeText, OPTPM9.search_mode)),
          count("Maximum number of models", VUK_MAX_UNITS),
          count("Maximum number of soft bounds", VUK_MAX_SLACKS),
          label("Time of run", 41) + blanks(2) + time,
          label("Date of run", 39) + blanks(1) + date,
          "",
          ""};
}

std::vector<std::string> filter_block() {
  const std::array<std::pair<std::string_view, double>, 8> words = {{{"GAMMAT", VUKFLTR.gammat},
                                                                     {"GAMMAF", VUKFLTR.gammaf},
                                                                     {"DELTA", VUKFLTR.delta},
                                                                     {"STHETA", VUKFLTR.stheta},
                                                                     {"SPHI", VUKFLTR.sphi},
                                                                     {"ETAPHI", VUKFLTR.etaphi},
                                                                     {"MAXVLN", VUKFLTR.maxvln},
                                                                     {"MINVLN", VUKFLTR.minvln}}};
  std::vector<std::string> lines = {"", "", blanks(15) + "Filter Method Parameters:"};
  for (const auto& [name, value] : words)
    lines.push_back(label(blanks(5) + std::string(name), 40) + d(value, 10, 1));
  lines.insert(lines.end(), {"", ""});
  return lines;
}

// The models flagged "*": short names packed side by side, long ones a line each.
void write_inactive_models(const ReportArgs& a) {
  send_with_copy("OUT",
                 {" ", "", blanks(31) + "Inactive Models", blanks(31) + "===============", ""});
  const i64 nu = std::clamp<i64>(VUK_VUKCXN.nu, 0, VUK_MAX_UNITS);
  const auto name = [](i64 k) {
    return std::string_view(VUK_VUKCXN.unit_name[k - 1], VUK_MODEL_NAME_LEN);
  };
  i64 longest = 1;
  for (i64 k = 1; k <= nu; ++k)
    longest = std::max(longest, VUK_STRLEN(name(k).data(), VUK_MODEL_NAME_LEN));
  const i64 len = longest;

  std::string line(80, ' ');
  i64 in_line = 0;
  bool found = false;
  const auto flush = [&] {
    send_with_copy("OUT", {line});
    line.assign(80, ' ');
    in_line = 0;
  };
  for (i64 k = 1; k <= nu; ++k) {
    if (a.model_flags(k) != '*') continue;
    found = true;
    if (len > 12) {
      line.replace(0, VUK_MODEL_NAME_LEN, name(k));
      flush();
      continue;
    }
    const i64 start = (len + 2) * in_line + 5, end = start + len;
    ++in_line;
    line.replace(static_cast<flen>(start - 1), static_cast<flen>(len + 1),
                 fpad(name(k).substr(0, static_cast<flen>(len)), static_cast<flen>(len + 1)));
    if (end > 75 - len) flush();
  }
  if (in_line > 0) flush();
  if (!found) send_with_copy("OUT", {blanks(10) + "All models are active.", ""});
}

// What only the model report routines need.
struct ModelCall {
  const i64* connections;
  const i64* connection_data;
};

// The model report stage of one stage value: the plant report, then, without a host, the
// model report routines. False when a model asked for the run to stop.
// The model routines work on copies, so that the report leaves the caller's point and
// residuals as they were.
bool model_report_stage(const ReportArgs& a, const ModelCall& call) {
  i64 stage = VUKINF.stage;
  const std::string_view path = problem_path();
  VUK_PLTRPT(path.data(), &stage, path.size());
  if (a.embedded != 0) return true;
  std::vector<double> x(a.x.data(), a.x.data() + std::max<i64>(a.n, 0));
  double f = a.f;
  CALCF(&a.n, x.data(), &f, &VUKINF.stage);
  if (VUKINF.stage < 0) return false;
  std::vector<double> r(a.r.data(), a.r.data() + std::max<i64>(a.ncon, a.m));
  x.assign(a.x.data(), a.x.data() + std::max<i64>(a.n, 0));
  CALCR(&a.n, &a.m, call.connections, x.data(), r.data(), call.connection_data, &a.nbl, &a.nbu,
        a.ibl.data(), a.ibu.data(), a.bl.data(), a.bu.data(), &VUKINF.stage);
  return VUKINF.stage >= 0;
}

// iteration + |frequency|, saturated rather than overflowing.
i64 next_report_iteration(i64 iteration, i64 frequency) {
  constexpr i64 kMax = std::numeric_limits<i64>::max();
  const i64 step = frequency == std::numeric_limits<i64>::min() ? kMax
                   : frequency < 0                              ? -frequency
                                                                : frequency;
  return iteration > 0 && step > kMax - iteration ? kMax : iteration + step;
}

}  // namespace

void reset_solver_report() {
  solver_report_state().reset();
}

}  // namespace vuk::reports

using vuk::i64;

extern "C" void VUKRPT(
    const i64* n, const i64* m, const i64* ncon, const i64* connections, const i64* nbl,
    const i64* nbu, const i64* ibl, const i64* ibu, const double* x, const double* f,
    const double* r, const i64* connection_data, double* lambda, const i64* nact, const i64* active,
    const double* objective_conv, const double* residual_conv, const i64* last_best,
    const i64* iteration, i64* next_report, const i64* function_evals, const i64* jacobian_evals,
    i64* info, const i64* print_frequency, const double* bl, const double* bu,
    const i64* max_iterations, const double* residual_tol, const double* objective_tol,
    const double* perturbation, const char* bound_type, const double* scale,
    const char* descriptions, const char* equation_texts, const double* lu_time,
    const double* direction_time, const double* merit, const double* previous_objective,
    double* base_merit, double* previous_merit, const char* problem_letters,
    const char* spec_letters, const double* xl, const double* xu, const double* step_bounds,
    const double* base_values, const double* previous_x, const i64* variable_map,
    const i64* equation_map, const char* model_flags, const double* display_scale,
    const i64* display_code, const i64* source_unit, size_t bound_type_len, size_t descriptions_len,
    size_t equation_texts_len, size_t problem_letters_len, size_t spec_letters_len,
    size_t model_flags_len) {
  using namespace vuk;
  using namespace vuk::reports;
  ReportArgs a;
  a.n = *n;
  a.m = *m;
  a.ncon = *ncon;
  a.nbl = *nbl;
  a.nbu = *nbu;
  a.ibl = Array1<const i64>(ibl);
  a.ibu = Array1<const i64>(ibu);
  a.bl = Array1<const double>(bl);
  a.bu = Array1<const double>(bu);
  a.x = Array1<const double>(x);
  a.r = Array1<const double>(r);
  a.lambda = Array1<const double>(lambda);
  a.scale = Array1<const double>(scale);
  a.previous_x = Array1<const double>(previous_x);
  a.f = *f;
  a.nact = *nact;
  a.active = Array1<const i64>(active);
  a.objective_conv = *objective_conv;
  a.residual_conv = *residual_conv;
  a.last_best = *last_best;
  a.iteration = *iteration;
  a.function_evals = *function_evals;
  a.jacobian_evals = *jacobian_evals;
  a.print_frequency = *print_frequency;
  a.max_iterations = *max_iterations;
  a.residual_tol = *residual_tol;
  a.objective_tol = *objective_tol;
  a.perturbation = *perturbation;
  a.lu_time = *lu_time;
  a.direction_time = *direction_time;
  a.merit = *merit;
  a.previous_objective = *previous_objective;
  a.bound_type = host::LetterArray(bound_type, bound_type_len);
  a.descriptions = host::LetterArray(descriptions, descriptions_len);
  a.problem_letters = host::LetterArray(problem_letters, problem_letters_len);
  a.spec_letters = host::LetterArray(spec_letters, spec_letters_len);
  a.equation_texts = host::LetterArray(equation_texts, equation_texts_len);
  a.model_flags = host::LetterArray(model_flags, model_flags_len);
  a.xl = Array1<const double>(xl);
  a.xu = Array1<const double>(xu);
  a.step_bounds = Array1<const double>(step_bounds);
  a.base_values = Array1<const double>(base_values);
  a.variable_map = Array1<const i64>(variable_map);
  a.equation_map = Array1<const i64>(equation_map);
  a.display_scale = Array1<const double>(display_scale);
  a.display_code = Array1<const i64>(display_code);
  a.source_unit = Array1<const i64>(source_unit);

  // Entry: cut-offs at 0.9 (in single precision) of the infinite bound, the next report
  // iteration, and the objective and multipliers with the user's sign.
  const double cut = static_cast<double>(0.9f) * VUKBN1.infinite_bound;
  a.cut_low = -cut;
  a.cut_high = cut;
  *next_report = next_report_iteration(a.iteration, a.print_frequency);
  const bool maximise = VUK_VUKOB1.sense == 0;
  const i64 multipliers = std::max<i64>(a.ncon + 2, 0);
  const auto negate_multipliers = [&] {
    for (i64 k = 0; k < multipliers; ++k) lambda[k] = -lambda[k];
  };
  if (maximise) negate_multipliers();
  a.user_objective = maximise ? -a.f : a.f;

  if (a.iteration > 0) {
    if (a.iteration == 1) *base_merit = *previous_merit = *merit;
    a.embedded = solver_report_state().embedded;
    a.base_objective = solver_report_state().base_objective;
    a.base_merit = *base_merit;
    a.previous_merit = *previous_merit;
    write_iteration_box(a);
  } else {
    solver_report_state().embedded = VUK_INT("EXE", 3);
    a.embedded = solver_report_state().embedded;
    a.base_merit = *base_merit;
    a.previous_merit = *previous_merit;
    const std::vector<std::string> header = run_header(a);
    const bool filter = VUKFLTR.enabled == 1 && a.print_frequency > 0;
    send_block("ACT,OUT", header);
    if (filter) send_block("ACT,OUT", filter_block());
    if (report_file_on()) {
      send_block("RPT", header);
      if (filter) send_block("RPT", filter_block());
    }
    write_inactive_models(a);
    solver_report_state().base_objective = a.user_objective;
    a.base_objective = solver_report_state().base_objective;
    write_iteration_zero_box(a);
    write_bounded_variables(a, true);
  }

  a.info = *info;
  if (a.print_frequency != 0) {
    if (a.print_frequency > 0) {
      write_variable_table(a);
      write_residual_table(a);
    }
    if (OPTFIX.no_freedom != 1) write_decision_table(a);
    write_most_violated(a, false);
    write_most_violated(a, true);
    if (a.nact > OPTFIX.fixed_count + a.m) write_projected_active(a);
    std::array<i64, 10> idx{};
    std::array<double, 10> val{};
    const i64 slots = 10;
    VUKBND(m, nbl, nbu, f, r, lambda, print_frequency, ibl, ibu, descriptions, equation_texts,
           &slots, idx.data(), val.data(), ncon, variable_map, equation_map, descriptions_len,
           equation_texts_len);
    write_iteration_summary(a);
    if (a.iteration > 0) write_nonlinearity_ratios();

    VUKINF.stage = a.info > 0 ? 5 : 4;
    if (a.iteration == 0) VUKINF.stage = 3;
    const ModelCall model{connections, connection_data};
    if (model_report_stage(a, model) && a.iteration == 0 && a.info > 0) {
      VUKINF.stage = 5;
      model_report_stage(a, model);
    }
  }

  if (VUKINF.stage < 0) *info = 7;
  a.info = *info;
  if (a.info > 0) {
    write_result_lines(a);
    MATSTS();
    write_bounded_variables(a, false);
  }
  if (maximise) negate_multipliers();
}
