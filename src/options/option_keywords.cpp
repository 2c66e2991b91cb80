// The keyword vocabulary of the option file: one table row per keyword, naming the words it
// matches, how its value is read and which option word and per-case slot it sets.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/keyword_line.h"
#include "options/name_lists.h"
#include "options/option_file_records.h"
#include "options/option_records.h"
#include "platform/sparse/vukprt.h"
#include "runtime/numbers.h"
#include "runtime/strings.h"

namespace vuk::options {
namespace {

// ---- Value forms -------------------------------------------------------------------------

bool starts(std::string_view value_word, std::string_view prefix) {
  return value_word.substr(0, prefix.size()) == prefix;
}

bool is_yes(std::string_view vw) {
  return starts(vw, "Y") || starts(vw, "ON");
}

i64 int_value(const KeywordLine& kl) {
  return runtime::parse_int(kl.raw_value);
}
double real_value(const KeywordLine& kl) {
  return runtime::parse_real(kl.raw_value);
}

// Magnitude of a count; the most negative integer has none, so it becomes the largest.
i64 magnitude(i64 v) {
  return v == std::numeric_limits<i64>::min() ? std::numeric_limits<i64>::max() : std::llabs(v);
}

// ---- Stores ------------------------------------------------------------------------------

// Unqualified: the live word and the slot of every case; qualified: only the case's slot.
// A keyword without a slot (slot 0) stores its live word in either pass.
template <class T>
void store(const KeywordLine& kl, T* live, int slot, T v) {
  auto slot_word = [slot](int n) -> T& {
    if constexpr (std::is_same_v<T, double>)
      return real_slot(n, slot);
    else
      return integer_slot(n, slot);
  };
  if (slot == 0) {
    *live = v;
    return;
  }
  if (kl.qualified()) {
    slot_word(kl.case_no) = v;
    return;
  }
  *live = v;
  for (int n = 1; n <= kSolutionCases; ++n) slot_word(n) = v;
}

// ---- Word values -------------------------------------------------------------------------

using WordMap = i64 (*)(std::string_view value_word);

i64 yes_no_word(std::string_view vw) {
  return is_yes(vw) ? 1 : 0;
}
i64 scaling_words(std::string_view vw) {
  return is_yes(vw) ? 1 : 2;
}
i64 logical_words(std::string_view vw) {
  return is_yes(vw) ? kTrue : kFalse;
}

i64 advanced_convergence_words(std::string_view vw) {
  static constexpr std::string_view kWords[] = {"ANY", "ITE", "OBJ", "RES", "ALL"};
  for (int i = 0; i < 5; ++i)
    if (starts(vw, kWords[i])) return i + 1;
  return 0;
}
i64 qp_diagnostics_words(std::string_view vw) {
  if (is_yes(vw)) return 2;
  if (starts(vw, "FU")) return 3;
  if (starts(vw, "BR")) return 1;
  return 0;
}
i64 lu_data_words(std::string_view vw) {
  if (starts(vw, "U")) return 1;
  if (starts(vw, "S")) return 0;
  return 2;
}
i64 lu_speed_words(std::string_view vw) {
  return starts(vw, "FAST") || starts(vw, "Y") ? 2 : 1;
}
i64 lu_strategy_words(std::string_view vw) {
  if (starts(vw, "A")) return 2;
  if (starts(vw, "N")) return 0;
  return 1;
}
i64 dump_words(std::string_view vw) {
  if (starts(vw, "Y") || starts(vw, "ASCI")) return 1;
  if (starts(vw, "BIN")) return 2;
  return 0;
}
i64 jacobian_source_words(std::string_view vw) {
  if (starts(vw, "MO")) return 1;
  if (starts(vw, "CO")) return 2;
  return 0;
}
i64 analytic_derivative_words(std::string_view vw) {
  return starts(vw, "Y") ? 1 : 0;
}
i64 search_mode_words(std::string_view vw) {
  if (starts(vw, "AG")) return 0;
  if (starts(vw, "AD")) return 2;
  if (starts(vw, "SC")) return 3;
  return 1;
}
i64 trust_mode_words(std::string_view vw) {
  if (starts(vw, "FIX") || starts(vw, "YES") || starts(vw, "ON")) return 1;
  if (starts(vw, "PRO")) return 2;
  return 0;
}
i64 active_set_words(std::string_view vw) {
  if (is_yes(vw)) return 1;
  if (starts(vw, "AUTO")) return 2;
  return 0;
}
i64 dependency_words(std::string_view vw) {
  if (starts(vw, "NO")) return 0;
  if (starts(vw, "OUT")) return 1;
  return 2;
}
i64 infeasibility_words(std::string_view vw) {
  if (starts(vw, "NO")) return 0;
  if (starts(vw, "FULL")) return 2;
  return 1;
}
i64 close_equation_words(std::string_view vw) {
  if (is_yes(vw) || starts(vw, "ALL")) return 11;
  if (starts(vw, "R")) return 0;
  if (starts(vw, "O")) return 1;
  return -1;
}

// ---- Keywords with their own rules -------------------------------------------------------

// Solution mode and the two data-file flags it carries.
void solution_mode(const KeywordLine& kl, ReaderContext& ctx) {
  const std::string_view vw = std::string_view(kl.value_word).substr(0, kl.value_len);
  i64 mode = 0;
  i64 case_file = VUK_VUKRIF.read_case_file;
  i64 mvu_file = VUK_VUKRIF.read_mvu_file;
  if (vw == "OFFLINE" || vw == "OFF-LINE") {
    case_file = 0;
    mvu_file = 0;
  } else if (vw == "OFFLINE:B" || vw == "OFF-LINE:B") {
    case_file = 1;
  } else if (vw == "ONLINE" || vw == "ON-LINE") {
    mode = 1;
  } else if (vw == "ONLINE:B" || vw == "ON-LINE:B") {
    mode = 2;
  } else if (vw == "ONLINE:C" || vw == "ON-LINE:C") {
    mode = 3;
  } else if (starts(vw, "UPDA")) {
    mvu_file = 1;
  } else {
    report_invalid_data(kl, ctx);
    return;
  }
  store(kl, &OPTPM2.solution_mode, 4, mode);
  store(kl, &VUK_VUKRIF.read_case_file, 25, case_file);
  store(kl, &VUK_VUKRIF.read_mvu_file, 26, mvu_file);
}

// Hessian-update counts keep a running maximum over the cases, which sizes the work space.
void hessian_updates(const KeywordLine& kl, i64* live, i64* maximum, int slot) {
  const i64 v = int_value(kl);
  store(kl, live, slot, v);
  if (!kl.qualified())
    *maximum = v;
  else if (v > *maximum)
    *maximum = v;
}
void sqp_hessian_updates(const KeywordLine& kl, ReaderContext&) {
  hessian_updates(kl, &VUKPM3.sqp_updates, &VUKPM3.max_sqp_updates, 11);
}
void qp_hessian_updates(const KeywordLine& kl, ReaderContext&) {
  hessian_updates(kl, &VUKPM3.qp_updates, &VUKPM3.max_qp_updates, 12);
}

// The line-search keywords fill the reader's per-case tables; the post-processing of the
// reader turns them into integer slot 20.
void set_by_case(const KeywordLine& kl, std::array<i64, 4>& table, i64 v) {
  if (kl.qualified())
    table[kl.case_no - 1] = v;
  else
    table.fill(v);
}
void line_search_method(const KeywordLine& kl, ReaderContext&) {
  const std::string_view vw = kl.value_word;
  const i64 method = starts(vw, "CO") ? -1 : starts(vw, "AG") ? 1 : 0;
  set_by_case(kl, line_search_settings().method, method);
}
void aggressive_iterations(const KeywordLine& kl, ReaderContext&) {
  set_by_case(kl, line_search_settings().aggressive, magnitude(int_value(kl)));
}
void conservative_iterations(const KeywordLine& kl, ReaderContext&) {
  set_by_case(kl, line_search_settings().conservative, magnitude(int_value(kl)));
}

void approximate_jacobian(const KeywordLine& kl, ReaderContext&) {
  store<double>(kl, &OPTP11.jacobian_approx_tol, 4, is_yes(kl.value_word) ? 0.01 : 0.0);
}

void line_search_algorithm(const KeywordLine& kl, ReaderContext&) {
  VUKLS.algorithm = std::max<i64>(int_value(kl), 0);
}

void refactor_frequency(const KeywordLine& kl, ReaderContext&) {
  if (!kl.qualified()) VUKPM7.refactor_frequency = int_value(kl);
}

void solution_case(const KeywordLine& kl, ReaderContext& ctx) {
  static constexpr std::string_view kCases[] = {"REC", "OPT", "PAR", "SIM"};
  for (i64 c = 0; c < 4; ++c) {
    if (starts(kl.value_word, kCases[c])) {
      if (!kl.qualified()) OPTPM6.solution_case = c;
      return;
    }
  }
  report_invalid_data(kl, ctx);
}

void data_file_type(const KeywordLine& kl, ReaderContext& ctx) {
  if (starts(kl.value_word, "ASC"))
    VUKMVT.file_type = 0;
  else if (starts(kl.value_word, "BIN"))
    VUKMVT.file_type = 1;
  else
    report_invalid_data(kl, ctx);
}

void pml_file(const KeywordLine& kl, ReaderContext&) {
  fassign(VUKPML.file, sizeof VUKPML.file, runtime::ltrim(kl.raw_value));
}

void flow_cycles(const KeywordLine& kl, ReaderContext&) {
  VUK_CLS.flow_cycles = runtime::parse_int(kl.value_word);
}

void obsolete_work_space(const KeywordLine&, ReaderContext&) {
  write_box(BoxKind::Information, {{"Parameter Work Space is an obsolete parameter"},
                                   {"Use \"LU Factorization Work Space\" instead"}});
}

void ignored(const KeywordLine&, ReaderContext&) {}

// ---- Model lists -------------------------------------------------------------------------

constexpr i64 kMaxNames = kMaxUnits;
constexpr flen kNameLen = 32;

void mark_models(i64 first, i64 last, char mark) {
  first = std::max<i64>(first, 1);
  last = std::min<i64>(last, kMaxUnits);
  for (i64 k = first; k <= last; ++k) VUKMAI.inactive[k - 1] = mark;
}

i64 model_index(std::string_view name) {
  const std::string key = fpad(name, kNameLen);
  const i64 kind = 1;
  return VUK_MDLIDX(key.data(), &kind, key.size());
}

void model_list(KeywordLine& kl, ReaderContext& ctx, char mark, bool inactive) {
  if (starts(kl.value_word, "*")) {
    std::fill(std::begin(VUKMAI.inactive), std::end(VUKMAI.inactive), mark);
    return;
  }
  std::vector<char> names(kMaxNames * kNameLen, ' ');
  i64 count = 0;
  const i64 maxn = kMaxNames;
  VUK_READNAME(&ctx.unit, kl.line.data(), &kl.lend, &ctx.nline, &kl.vstart, &kl.vend, names.data(),
               &count, &maxn, &ctx.nerr, kl.line.size(), kNameLen);
  if (count < 1 || count > kMaxNames) {
    ++ctx.nerr;
    write_box(BoxKind::Error, {{error_reading(ctx)},
                               {"Invalid data identified on line" + line_number(ctx.nline)},
                               {in_field(kl)},
                               {"Number of models must be between 1 and" + line_number(kMaxNames),
                                "Number of models =" + line_number(count)},
                               {std::string(kActionKeywordData)}});
    return;
  }
  for (i64 i = 0; i < count; ++i) {
    const std::string_view name(names.data() + i * kNameLen, kNameLen);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
      i64 first = -1, last = -1;
      const i64 kind = 1;
      VUK_PLTIDX(name.data(), &kind, &first, &last, name.size());
      if (first != -1) {
        mark_models(first, last, mark);
        continue;
      }
      if (OPTPBS.severity == 10) continue;
      const i64 k = model_index(name);
      if (k >= 1 && k <= kMaxUnits) {
        VUKMAI.inactive[k - 1] = mark;
        continue;
      }
      ++ctx.nerr;
      write_box(BoxKind::Error, {{error_reading(ctx)},
                                 {"Invalid data identified on line" + line_number(ctx.nline)},
                                 {in_field(kl)},
                                 {"Model name \"" + std::string(name) + "\" NOT found."},
                                 {std::string(kActionKeywordData)}});
      continue;
    }
    // A range first.last (or first..last).
    std::string_view rest = name.substr(dot + 1);
    if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    const i64 first = model_index(name.substr(0, dot));
    const i64 last = model_index(rest);
    const bool accepted = inactive ? first >= 1 && last >= first && last <= kMaxUnits
                                   : first >= 1 && last > first && last <= kMaxUnits;
    if (accepted) mark_models(first, last, mark);
  }
}

void inactive_models(KeywordLine& kl, ReaderContext& ctx) {
  model_list(kl, ctx, '*', true);
}
void active_models(KeywordLine& kl, ReaderContext& ctx) {
  model_list(kl, ctx, ' ', false);
}

// ---- The vocabulary ----------------------------------------------------------------------

// Literals each word must match on the literal's length; an empty literal is not tested, a
// literal of four blanks requires the word to be missing.
using Pattern = std::array<std::string_view, kKeywordWords>;
constexpr std::string_view kNone = "    ";

enum class Form { Integer, Real, Words, Special };
using Special = void (*)(KeywordLine&, ReaderContext&);

struct Keyword {
  Pattern pattern;
  Form form;
  i64* int_live = nullptr;
  double* real_live = nullptr;
  int slot = 0;  // integer or real slot of VUKCAS; 0 none
  WordMap words = nullptr;
  Special special = nullptr;
};

Keyword integer(Pattern p, i64* live, int slot = 0) {
  return {p, Form::Integer, live, nullptr, slot};
}
Keyword real(Pattern p, double* live, int slot = 0) {
  return {p, Form::Real, nullptr, live, slot};
}
Keyword words(Pattern p, i64* live, int slot, WordMap map) {
  return {p, Form::Words, live, nullptr, slot, map};
}
Keyword yes_no(Pattern p, i64* live, int slot = 0) {
  return words(p, live, slot, yes_no_word);
}
Keyword special(Pattern p, Special fn) {
  return {p, Form::Special, nullptr, nullptr, 0, nullptr, fn};
}
template <void (*F)(const KeywordLine&, ReaderContext&)>
void adapt(KeywordLine& kl, ReaderContext& ctx) {
  F(kl, ctx);
}

const std::vector<Keyword>& vocabulary() {
  static const std::vector<Keyword> table = {
      // Keywords with per-case slots. Iteration, print and Hessian memory:
      integer({"MAX", "ITER"}, &VUKPM3.max_iterations, 1),
      integer({"MIN", "ITER"}, &VUKPM3.min_iterations, 28),
      integer({"PRIN", "FREQ"}, &VUKPM3.print_frequency, 2),
      special({"SQP", "HESS", "UPDA"}, adapt<sqp_hessian_updates>),
      special({"QP", "HESS", "UPDA"}, adapt<qp_hessian_updates>),
      real({"NUM", "DER", "PERT"}, &VUKPM3.deriv_perturbation, 3),
      // Convergence:
      real({"RESI", "CONV", "TOL"}, &OPTPM5.residual_tol, 1),
      real({"OBJ", "CONV", "TOL"}, &OPTPM5.objective_tol, 2),
      words({"CONV", "CRIT", "SCAL"}, &OPTPM5.convergence_scaling, 16, scaling_words),
      real({"QP", "CONV", "TOLE"}, &VUKPM7.qp_tol, 5),
      words({"ADVA", "CONV", "METH"}, &VUKSCREEN.adv_conv_mode, 40, advanced_convergence_words),
      integer({"ADVA", "CONV", "ITER"}, &VUKSCREEN.adv_conv_iterations, 41),
      real({"ADVA", "CONV", "OBJE", "TOLE"}, &VUKSCREEN.adv_objective_tol, 17),
      real({"ADVA", "CONV", "RESI", "TOLE"}, &VUKSCREEN.adv_residual_tol, 18),
      // Solution mode, data files and reports:
      special({"SOLU", "MODE"}, adapt<solution_mode>),
      integer({"JACO", "CALC", "FREQ"}, &OPTPM2.jacobian_frequency, 5),
      yes_no({"SAVE", "RUV", "FILE"}, &OPTPM6.save_ruv, 8),
      yes_no({"SAVE", "RUV", "DATA"}, &OPTPM6.save_ruv, 8),
      yes_no({"SAVE", "JDF", "FILE"}, &OPTPM6.save_jdf, 9),
      yes_no({"OPEN", "REPO", "FILE"}, &OPTRPT.open_report, 18),
      yes_no({"READ", "CASE", "INPU", "FILE"}, &VUK_VUKRIF.read_case_file, 25),
      yes_no({"READ", "MVU", "FILE"}, &VUK_VUKRIF.read_mvu_file, 26),
      // QP, LU factorisation and matrices:
      real({"QP", "ITER", "PAR"}, &VUKPM7.qp_iteration_factor, 13),
      yes_no({"QP", "PRIN", "SWIT"}, &OPTPM4.qp_print, 13),
      words({"QP", "PRIN", "DIAG"}, &VUKPM7.qp_diagnostics, 14, qp_diagnostics_words),
      real({"QP", "SLAC", "VARI", "GRAD"}, &OPTPM4.slack_gradient, 7),
      integer({"UNST", "LU", "FACT"}, &OPTPM4.unstructured_lu, 6),
      words({"LU", "FACT", "DATA"}, &VUKPM7.lu_file_mode, 10, lu_data_words),
      words({"LU", "FACT", "SPEE"}, &VUKPM7.ma48_job, 30, lu_speed_words),
      real({"LU", "ANAL", "THRE", "PARA"}, &VUKPRT.analysis_threshold, 14),
      words({"LU", "ANAL", "STRA"}, &VUKPRT.analysis_strategy, 29, lu_strategy_words),
      words({"DUMP", "MATR"}, &VUKPRT.matrix_dump, 27, dump_words),
      real({"LU", "UPDA", "GROW", "TOLE"}, &OPTP11.lu_growth_tol, 11),
      real({"LU", "UPDA", "SECA", "TOLE"}, &OPTP11.lu_secant_tol, 12),
      yes_no({"ELIM", "SMAL", "NONZ"}, &OPTP11.eliminate_small, 23),
      real({"NONZ", "DROP", "TOLE"}, &VUK_MA28HD.drop_tol, 9),
      yes_no({"ZOLT", "APPR", "FACT", "MESS"}, &OPTP11.approx_message, 21),
      // Jacobian and derivatives:
      special({"APPR", "JACO"}, adapt<approximate_jacobian>),
      real({"JACO", "APPR", "TOLE"}, &OPTP11.jacobian_approx_tol, 4),
      words({"JACO", "ELEM", "SUPP"}, &OPTPM8.jacobian_source, 24, jacobian_source_words),
      words({"ANAL", "DERI", kNone}, &OPTPM8.jacobian_source, 24, analytic_derivative_words),
      yes_no({"VARI", "SCAL"}, &OPTPM8.variable_scaling, 15),
      // Search, line search, creep and trust region:
      words({"SEAR", "MODE"}, &OPTPM9.search_mode, 17, search_mode_words),
      real({"INIT", "LINE", "SEAR", "WEIG"}, &OPTPM5.line_search_weight, 6),
      special({"LINE", "SEAR", "METH"}, adapt<line_search_method>),
      special({"AGGR", "LINE", "SEAR", "ITER"}, adapt<aggressive_iterations>),
      special({"CONS", "LINE", "SEAR", "ITER"}, adapt<conservative_iterations>),
      integer({"CREE", "ITER"}, &VUKP12.creep_iterations, 19),
      real({"CREE", "STEP", "SIZE"}, &VUKP12.creep_step, 10),
      yes_no({"CREE", "MODE"}, &VUKP12.creep_mode, 22),
      real({"TRUS", "REGI", "RADI"}, &OPTPM5.trust_radius, 8),
      real({"TRUS", "REGI", "SIZE"}, &VUKHSL.trust_size, 15),
      words({"TRUS", "MODE"}, &VUKHSL.trust_mode, 32, trust_mode_words),
      integer({"FIX", "TRUS", "ITER"}, &VUKHSL.trust_fixed_its, 31),
      integer({"RAM", "TRUS", "ITER"}, &VUKHSL.trust_ramp_its, 39),
      // Active set and micro-infeasibilities:
      yes_no({"SAVE", "SET", "FILE"}, &VUKSCREEN.save_set_file, 33),
      words({"INIT", "ACTI", "SET"}, &VUKSCREEN.initial_active_set, 34, active_set_words),
      yes_no({"REPO", "INIT", "ACTI", "SET"}, &VUKSCREEN.report_active_set, 35),
      real({"MICR", "TOLE"}, &VUKSCREEN.micro_tol, 16),
      yes_no({"MICR", "HAND"}, &VUKSCREEN.micro_handling, 36),
      integer({"MICR", "ATTE"}, &VUKSCREEN.micro_max_calls, 37),
      words({"DEPE", "DIAG"}, &VUKSCREEN.dependency_level, 38, dependency_words),
      words({"INFE", "REPO", "LEVE"}, &VUKSCREEN.infeasibility_level, 42, infeasibility_words),

      // Keywords without per-case slots. Variable range, bounds and numerics:
      real({"MIN", "VARI", "VALU"}, &VUKSQI.min_value),
      real({"MAX", "VARI", "VALU"}, &VUKSQI.max_value),
      yes_no({"SQP", "MODE", "INIT"}, &VUKSQI.sqp_init),
      real({"INFI", "BOUN"}, &VUKBN1.infinite_bound),
      real({"RELA", "BOUN", "TOL"}, &VUKBN1.relaxed_tol),
      yes_no({"STEP", "BOUN"}, &VUKBN2.step_bounds),
      real({"SMAL", "X", "VALU"}, &VUKXSM.small_value),
      real({"NUM", "DER", "OFF"}, &VUKDER.offset),
      real({"SEAR", "PARA"}, &VUKP14.hessian_scale),
      special({"LINE", "SEAR", "ALGO"}, adapt<line_search_algorithm>),
      real({"NLR", "NOIS", "TOLE"}, &VUKNLR.noise_tol),
      real({"MODE", "NLR", "PRIN", "TOLE"}, &VUKNLR.print_tol),
      integer({"ACTI", "SET", "WORK"}, &VUKPM3.active_set_factor),
      special({"RIGO", "CONS", "UPDA"}, adapt<refactor_frequency>),
      special({"SOLU", "CASE"}, adapt<solution_case>),
      // LU and sparsity:
      yes_no({"LU", "STAT", "PRIN"}, &VUKPRT.lu_print),
      integer({"SING", "HAND", "LEVE"}, &VUKPRT.singularity_level),
      words({"LU", "BLOC", "TRIA"}, &VUK_MA28ED.block_triangular, 0, logical_words),
      real({"LU", "DECO", "DENS", "SWIT"}, &VUKHSL.full_density),
      real({"LU", "PIVO", "THRE"}, &VUKHSL.pivot_threshold),
      real({"LU", "PIVO", "ZERO"}, &VUKHSL.zero_pivot),
      integer({"LU", "BLAS", "CONT", "LEVE"}, &VUKHSL.block_size),
      integer({"LU", "MINI", "BLOC", "SIZE"}, &VUKHSL.min_block),
      integer({"LU", "PIVO", "COLU", "SEAR"}, &VUKHSL.pivot_search),
      integer({"LU", "WORK", "SPAC", "FACT"}, &VUKHSL.lu_work_factor),
      integer({"LU", "FACT", "WORK", "SPAC"}, &VUKHSL.lu_work_factor),
      real({"SPAR", "DETE", "PERT", "SIZE"}, &OPTSPS.perturbation),
      real({"SPAR", "DETE", "ZERO", "TOLE"}, &OPTSPS.zero_tol),
      integer({"SPAR", "DETE", "AVER", "NONZ"}, &VUKSP1.nonzeros_per_row),
      // Files, build tools and debugging:
      integer({"ZEZ", "VERS"}, &VUKSEL.zez_version),
      integer({"RUV", "VERS"}, &VUKSEL.ruv_version),
      special({"VUK", "FILE", "TYPE"}, adapt<data_file_type>),
      special({"PML", "INIT", "FILE"}, adapt<pml_file>),
      yes_no({"GENE", "OBJE", "FUNC", "INCL"}, &VUKINC.objective_include),
      integer({"ANAL", "DERI", "WORK", "SPAC"}, &VUKAWS.derivative_work),
      words({"CLOS", "INIT", "EQUA"}, &VUK_CLS.close_mode, 0, close_equation_words),
      special({"INIT", "FLOW", "CYCL"}, adapt<flow_cycles>),
      integer({"CONN", "TOGG", "SIZE"}, &VUKMAI.work_term),
      yes_no({"CHEC", "FLOA", "POIN", "ERRO"}, &VUKDBG.fpck),
      integer({"VUK", "DEBU"}, &VUKDBG.dvuk),
      integer({"X", "DFN", "DEBU"}, &VUKDBG.ddfn),
      integer({"X", "HEK", "DEBU"}, &VUKDBG.dhek),
      integer({"X", "SQP", "DEBU"}, &VUKDBG.dsqp),
      integer({"X", "LS", "DEBU"}, &VUKDBG.dls),
      integer({"X", "QP", "DEBU"}, &VUKDBG.dqp),
      integer({"X", "PML", "DEBU"}, &VUKDBG.dpml),
      integer({"X", "FLAS", "DEBU"}, &VUKDBG.dfla),
      integer({"X", "THER", "DEBU"}, &VUKDBG.dthr),
      integer({"X", "PROP", "DEBU"}, &VUKDBG.dpcl),
      // Model lists and keywords without a stored value:
      special({"INAC", "MODE"}, inactive_models),
      special({"ACTI", "MODE"}, active_models),
      special({"WORK", "SPAC"}, adapt<obsolete_work_space>),
      special({"APPR", "FACT"}, adapt<ignored>),
  };
  return table;
}

bool matches(const Pattern& pattern, const KeywordLine& kl) {
  for (int i = 0; i < kKeywordWords; ++i) {
    const std::string_view literal = pattern[i];
    if (literal.empty()) continue;
    if (std::string_view(kl.words[i]).substr(0, literal.size()) != literal) return false;
  }
  return true;
}

const Keyword* find_keyword(const KeywordLine& kl) {
  for (const Keyword& k : vocabulary())
    if (matches(k.pattern, kl)) return &k;
  return nullptr;
}

}  // namespace

bool apply_keyword(KeywordLine& kl, ReaderContext& ctx) {
  const Keyword* k = find_keyword(kl);
  if (k == nullptr) return false;
  switch (k->form) {
    case Form::Integer:
      store(kl, k->int_live, k->slot, int_value(kl));
      break;
    case Form::Real:
      store(kl, k->real_live, k->slot, real_value(kl));
      break;
    case Form::Words:
      store(kl, k->int_live, k->slot, k->words(kl.value_word));
      break;
    case Form::Special:
      k->special(kl, ctx);
      break;
  }
  return true;
}

bool is_keyword(const KeywordLine& kl) {
  return find_keyword(kl) != nullptr;
}

bool has_list_value(const KeywordLine& kl) {
  const Keyword* k = find_keyword(kl);
  return k != nullptr && (k->special == inactive_models || k->special == active_models) &&
         !starts(kl.value_word, "*");
}

}  // namespace vuk::options
