// The rows of the option table. The order is the order in which the option file reader tries
// the keywords; no two keywords match the same line.
#include "options/option_table.h"

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "host/host_records.h"
#include "options/keyword_values.h"
#include "options/option_file_records.h"
#include "options/option_records.h"
#include "platform/sparse/vukprt.h"

namespace vuk::options {
namespace {

// A row under construction; each call fills one column.
struct Row {
  Option o;

  Row& also(Pattern p, Read read, WordMap words = nullptr, SpecialRead special = nullptr) {
    for (Keyword& k : o.keywords) {
      if (k.used()) continue;
      k = {p, read, words, special};
      break;
    }
    return *this;
  }
  Row& also(Pattern p, WordMap words) { return also(p, Read::Words, words); }
  Row& also(Pattern p, SpecialRead special) { return also(p, Read::Special, nullptr, special); }
  Row& slot(int k) {
    o.slot = k;
    return *this;
  }
  Row& initially(double v) {
    o.initial = v;
    return *this;
  }
  Row& in_files(Bounds bounds) {
    o.file_bounds = bounds;
    return *this;
  }
  Row& negative(std::string_view note) {
    o.negative_note = note;
    return *this;
  }
  Row& maximum(i64* word) {
    o.maximum_word = word;
    return *this;
  }
  Row& iparam(int entry, Bounds bounds, Apply apply = Apply::Copy) {
    o.parameter = {Table::Integer, entry, bounds, apply};
    return *this;
  }
  Row& rparam(int entry, Bounds bounds, Apply apply = Apply::Copy) {
    o.parameter = {Table::Real, entry, bounds, apply};
    return *this;
  }
  Row& shown(int place, std::string_view label, Shown how, std::string_view comment,
             std::array<std::string_view, 2> more = {}) {
    o.shown = {place, label, how, comment, more};
    return *this;
  }
  operator Option() const { return o; }  // NOLINT: rows read as a table
};

// An option word with its name in the code, RECORD.member.
template <class T>
struct Named {
  T* word;
  std::string_view name;
};
#define NAMED(w)                                \
  Named<std::remove_reference_t<decltype(w)>> { \
    &(w), #w                                    \
  }

Row word(Named<i64> w) {
  Row r;
  r.o.integer_word = w.word;
  r.o.word_name = w.name;
  return r;
}
Row word(Named<double> w) {
  Row r;
  r.o.real_word = w.word;
  r.o.word_name = w.name;
  return r;
}
Row integer(Pattern p, Named<i64> w) {
  return word(w).also(p, Read::Integer);
}
Row real(Pattern p, Named<double> w) {
  return word(w).also(p, Read::Real);
}
Row words(Pattern p, Named<i64> w, WordMap map) {
  return word(w).also(p, map);
}
Row yes_no(Pattern p, Named<i64> w) {
  return words(p, w, yes_no_word);
}
Row special(Pattern p, Named<i64> w, SpecialRead fn) {
  return word(w).also(p, fn);
}
Row special(Pattern p, Named<double> w, SpecialRead fn) {
  return word(w).also(p, fn);
}
// A keyword that sets no option word of its own.
Row keyword_only(Pattern p, SpecialRead fn) {
  Row r;
  r.also(p, fn);
  return r;
}

constexpr std::string_view kIntegerValue = " ! Integer Value";
constexpr std::string_view kRealValue = " ! Floating Point Value";
constexpr std::string_view kYesNo = " ! Yes,No";

const std::vector<Option>& rows() {
  static const std::vector<Option> table = {
      // ---- Options with per-case slots. Iteration, print and Hessian memory:
      integer({"MAX", "ITER"}, NAMED(VUKPM3.max_iterations))
          .slot(1)
          .initially(50)
          .iparam(1, above(0))
          .negative("a negative value is stored; the run resets it to 50.")
          .shown(31, "Maximum Iterations", Shown::Integer, kIntegerValue),
      integer({"MIN", "ITER"}, NAMED(VUKPM3.min_iterations))
          .slot(28)
          .initially(0)
          .iparam(4, at_least(0)),
      integer({"PRIN", "FREQ"}, NAMED(VUKPM3.print_frequency))
          .slot(2)
          .initially(-1)
          .iparam(17, kNoBounds)
          .shown(41, "Print Frequency", Shown::Integer, kIntegerValue),
      special({"SQP", "HESS", "UPDA"}, NAMED(VUKPM3.sqp_updates), hessian_updates)
          .maximum(&VUKPM3.max_sqp_updates)
          .slot(11)
          .initially(10)
          .iparam(11, at_least(0), Apply::WithMaximum),
      // The QP updates' parameter entry leaves their maximum alone.
      special({"QP", "HESS", "UPDA"}, NAMED(VUKPM3.qp_updates), hessian_updates)
          .maximum(&VUKPM3.max_qp_updates)
          .slot(12)
          .initially(20)
          .iparam(25, at_least(0)),
      real({"NUM", "DER", "PERT"}, NAMED(VUKPM3.deriv_perturbation)).slot(3).initially(1.0E-6),
      // Convergence:
      real({"RESI", "CONV", "TOL"}, NAMED(OPTPM5.residual_tol))
          .slot(1)
          .initially(1.0E-6)
          .rparam(1, at_least(0.0))
          .shown(32, "Residual Convergence Tolerance", Shown::Real, kRealValue),
      real({"OBJ", "CONV", "TOL"}, NAMED(OPTPM5.objective_tol))
          .slot(2)
          .initially(1.0E-6)
          .rparam(2, at_least(0.0))
          .shown(33, "Objective Convergence Tolerance", Shown::Real, kRealValue),
      words({"CONV", "CRIT", "SCAL"}, NAMED(OPTPM5.convergence_scaling), scaling_words)
          .slot(16)
          .initially(1),
      real({"QP", "CONV", "TOLE"}, NAMED(VUKPM7.qp_tol))
          .slot(5)
          .initially(1.0E-10)
          .rparam(9, at_least(0.0)),
      words({"ADVA", "CONV", "METH"}, NAMED(VUKSCREEN.adv_conv_mode), advanced_convergence_words)
          .slot(40)
          .initially(0)
          .iparam(20, between(0, 5)),
      integer({"ADVA", "CONV", "ITER"}, NAMED(VUKSCREEN.adv_conv_iterations))
          .slot(41)
          .initially(100)
          .iparam(21, at_least(0)),
      real({"ADVA", "CONV", "OBJE", "TOLE"}, NAMED(VUKSCREEN.adv_objective_tol))
          .slot(17)
          .initially(1.0E-6)
          .rparam(6, at_least(0.0)),
      real({"ADVA", "CONV", "RESI", "TOLE"}, NAMED(VUKSCREEN.adv_residual_tol))
          .slot(18)
          .initially(1.0E-6)
          .rparam(7, at_least(0.0)),
      // Solution mode, data files and reports. The solution mode also sets the two data-file
      // flags below.
      special({"SOLU", "MODE"}, NAMED(OPTPM2.solution_mode), solution_mode)
          .slot(4)
          .initially(0)
          .shown(12, "Solution Mode", Shown::ModeWord, " ! Offline, Update,",
                 {"! Offline:B,Online,Online:B,", "! Online:C"}),
      integer({"JACO", "CALC", "FREQ"}, NAMED(OPTPM2.jacobian_frequency)).slot(5).initially(1),
      yes_no({"SAVE", "RUV", "FILE"}, NAMED(OPTPM6.save_ruv))
          .also({"SAVE", "RUV", "DATA"}, yes_no_word)
          .slot(8)
          .initially(1)
          .shown(21, "Save RUV data", Shown::YesNo, kYesNo),
      yes_no({"SAVE", "JDF", "FILE"}, NAMED(OPTPM6.save_jdf))
          .slot(9)
          .initially(0)
          .iparam(9, between(0, 1))
          .shown(22, "Save JDF File", Shown::YesNo, kYesNo),
      yes_no({"OPEN", "REPO", "FILE"}, NAMED(OPTRPT.open_report)).slot(18).initially(1),
      yes_no({"READ", "CASE", "INPU", "FILE"}, NAMED(VUK_VUKRIF.read_case_file)).slot(25),
      yes_no({"READ", "MVU", "FILE"}, NAMED(VUK_VUKRIF.read_mvu_file)).slot(26),
      // QP, LU factorisation and matrices:
      real({"QP", "ITER", "PAR"}, NAMED(VUKPM7.qp_iteration_factor))
          .slot(13)
          .initially(10.0)
          .iparam(24, between(1, 10), Apply::AsReal)
          // The QP ramps a factor below 1 and takes one above 10 as it is; only 0 and below
          // (the setting of a closed run) stop every QP after one pass.
          .in_files(above(0.0)),
      yes_no({"QP", "PRIN", "SWIT"}, NAMED(OPTPM4.qp_print))
          .slot(13)
          .initially(0)
          .iparam(19, between(0, 1))
          .shown(42, "QP Print Switch", Shown::YesNo, kYesNo),
      words({"QP", "PRIN", "DIAG"}, NAMED(VUKPM7.qp_diagnostics), qp_diagnostics_words)
          .slot(14)
          .initially(0),
      real({"QP", "SLAC", "VARI", "GRAD"}, NAMED(OPTPM4.slack_gradient)).slot(7).initially(1.0E+15),
      integer({"UNST", "LU", "FACT"}, NAMED(OPTPM4.unstructured_lu)).slot(6).initially(1000),
      words({"LU", "FACT", "DATA"}, NAMED(VUKPM7.lu_file_mode), lu_data_words)
          .slot(10)
          .initially(2),
      words({"LU", "FACT", "SPEE"}, NAMED(VUKPM7.ma48_job), lu_speed_words)
          .slot(30)
          .initially(1)
          .iparam(7, between(1, 2)),
      real({"LU", "ANAL", "THRE", "PARA"}, NAMED(VUKPRT.analysis_threshold))
          .slot(14)
          .initially(2.0)
          .rparam(5, at_least(1.0)),
      words({"LU", "ANAL", "STRA"}, NAMED(VUKPRT.analysis_strategy), lu_strategy_words)
          .slot(29)
          .initially(1)
          .iparam(28, between(0, 2)),
      words({"DUMP", "MATR"}, NAMED(VUKPRT.matrix_dump), dump_words).slot(27).initially(0),
      real({"LU", "UPDA", "GROW", "TOLE"}, NAMED(OPTP11.lu_growth_tol)).slot(11).initially(0.0),
      real({"LU", "UPDA", "SECA", "TOLE"}, NAMED(OPTP11.lu_secant_tol)).slot(12).initially(0.0),
      // The template shows the switch, not the drop tolerance: the consistency pass gives an
      // active switch a tolerance of 1.0E-20, so a test of the tolerance would write an active
      // switch as " No" and the file would turn the elimination off when read back.
      yes_no({"ELIM", "SMAL", "NONZ"}, NAMED(OPTP11.eliminate_small))
          .slot(23)
          .initially(0)
          .iparam(8, between(0, 1))
          .shown(61, "Eliminate Small Nonzeros", Shown::YesNo, kYesNo),
      // Filled later when no file or host sets it.
      real({"NONZ", "DROP", "TOLE"}, NAMED(VUK_MA28HD.drop_tol))
          .slot(9)
          .rparam(4, above(0.0))
          .in_files(at_least(0.0))
          .negative("a negative value is stored; the run resets it to 0."),
      yes_no({"ZOLT", "APPR", "FACT", "MESS"}, NAMED(OPTP11.approx_message)).slot(21).initially(0),
      // Jacobian and derivatives:
      special({"APPR", "JACO"}, NAMED(OPTP11.jacobian_approx_tol), approximate_jacobian)
          .also({"JACO", "APPR", "TOLE"}, Read::Real)
          .slot(4)
          .initially(0.0)
          .shown(62, "Approximate Jacobian", Shown::ApproximationSwitch, kYesNo),
      words({"JACO", "ELEM", "SUPP"}, NAMED(OPTPM8.jacobian_source), jacobian_source_words)
          .also({"ANAL", "DERI", kMissing}, analytic_derivative_words)
          .slot(24)
          .initially(1),
      yes_no({"VARI", "SCAL"}, NAMED(OPTPM8.variable_scaling))
          .slot(15)
          .initially(1)
          .iparam(16, between(0, 1)),
      // Search, line search, creep and trust region:
      words({"SEAR", "MODE"}, NAMED(OPTPM9.search_mode), search_mode_words)
          .slot(17)
          .initially(1)
          .iparam(5, between(0, 3)),
      real({"INIT", "LINE", "SEAR", "WEIG"}, NAMED(OPTPM5.line_search_weight))
          .slot(6)
          .initially(1.0E-6),
      // The signed line-search count: the reader keeps the three keywords per case and turns
      // them into the slot after the file.
      special({"LINE", "SEAR", "METH"}, NAMED(VUKP12.line_search_count), line_search_method)
          .also({"AGGR", "LINE", "SEAR", "ITER"}, aggressive_iterations)
          .also({"CONS", "LINE", "SEAR", "ITER"}, conservative_iterations)
          .slot(20)
          .initially(0)
          .iparam(22, between(-1, 1), Apply::SignedCount),
      integer({"CREE", "ITER"}, NAMED(VUKP12.creep_iterations))
          .slot(19)
          .initially(10)
          .iparam(3, at_least(0), Apply::WhenCreeping),
      real({"CREE", "STEP", "SIZE"}, NAMED(VUKP12.creep_step))
          .slot(10)
          .initially(0.1)
          .rparam(3, above(0.0), Apply::WhenCreeping),
      yes_no({"CREE", "MODE"}, NAMED(VUKP12.creep_mode))
          .slot(22)
          .initially(0)
          .iparam(2, between(0, 1)),
      real({"TRUS", "REGI", "RADI"}, NAMED(OPTPM5.trust_radius)).slot(8).initially(1.0E+20),
      real({"TRUS", "REGI", "SIZE"}, NAMED(VUKHSL.trust_size))
          .slot(15)
          .initially(0.1)
          .rparam(14, between(1.0E-6, 1.0)),
      words({"TRUS", "MODE"}, NAMED(VUKHSL.trust_mode), trust_mode_words)
          .slot(32)
          .initially(0)
          .iparam(33, between(0, 1)),
      integer({"FIX", "TRUS", "ITER"}, NAMED(VUKHSL.trust_fixed_its))
          .slot(31)
          .initially(2)
          .iparam(34, at_least(0)),
      integer({"RAM", "TRUS", "ITER"}, NAMED(VUKHSL.trust_ramp_its))
          .slot(39)
          .initially(2)
          .iparam(35, at_least(0)),
      // Active set and micro-infeasibilities:
      yes_no({"SAVE", "SET", "FILE"}, NAMED(VUKSCREEN.save_set_file))
          .slot(33)
          .initially(0)
          .iparam(36, between(0, 1)),
      words({"INIT", "ACTI", "SET"}, NAMED(VUKSCREEN.initial_active_set), active_set_words)
          .slot(34)
          .initially(0)
          .iparam(37, between(0, 1)),
      yes_no({"REPO", "INIT", "ACTI", "SET"}, NAMED(VUKSCREEN.report_active_set))
          .slot(35)
          .initially(0)
          .iparam(38, between(0, 1)),
      real({"MICR", "TOLE"}, NAMED(VUKSCREEN.micro_tol))
          .slot(16)
          .initially(1.0E-12)
          .rparam(10, at_least(0.0)),
      yes_no({"MICR", "HAND"}, NAMED(VUKSCREEN.micro_handling))
          .slot(36)
          .initially(0)
          .iparam(26, between(0, 1)),
      integer({"MICR", "ATTE"}, NAMED(VUKSCREEN.micro_max_calls))
          .slot(37)
          .initially(5)
          .iparam(27, at_least(0)),
      words({"DEPE", "DIAG"}, NAMED(VUKSCREEN.dependency_level), dependency_words)
          .slot(38)
          .initially(2)
          .iparam(32, between(0, 2)),
      words({"INFE", "REPO", "LEVE"}, NAMED(VUKSCREEN.infeasibility_level), infeasibility_words)
          .slot(42)
          .initially(1)
          .iparam(39, between(0, 2)),

      // ---- Options without per-case slots. Variable range, bounds and numerics:
      real({"MIN", "VARI", "VALU"}, NAMED(VUKSQI.min_value)).initially(0.0),
      real({"MAX", "VARI", "VALU"}, NAMED(VUKSQI.max_value)).initially(1.0E+37),
      yes_no({"SQP", "MODE", "INIT"}, NAMED(VUKSQI.sqp_init)).initially(1),
      real({"INFI", "BOUN"}, NAMED(VUKBN1.infinite_bound)).initially(1.0E+20),
      real({"RELA", "BOUN", "TOL"}, NAMED(VUKBN1.relaxed_tol)).initially(0.0),
      yes_no({"STEP", "BOUN"}, NAMED(VUKBN2.step_bounds)).initially(1),
      real({"SMAL", "X", "VALU"}, NAMED(VUKXSM.small_value)).initially(1.0E-30),
      real({"NUM", "DER", "OFF"}, NAMED(VUKDER.offset)).initially(1.0),
      real({"SEAR", "PARA"}, NAMED(VUKP14.hessian_scale))
          .initially(1.0)
          .rparam(8, between(1.0E-9, 2.0)),
      special({"LINE", "SEAR", "ALGO"}, NAMED(VUKLS.algorithm), line_search_algorithm)
          .initially(3)
          .iparam(6, between(0, 4))
          .negative("a negative value is taken as 0."),
      real({"NLR", "NOIS", "TOLE"}, NAMED(VUKNLR.noise_tol)).initially(1.0E-8),
      real({"MODE", "NLR", "PRIN", "TOLE"}, NAMED(VUKNLR.print_tol)).initially(0.01),
      integer({"ACTI", "SET", "WORK"}, NAMED(VUKPM3.active_set_factor))
          .initially(2)
          .iparam(14, at_least(0)),
      special({"RIGO", "CONS", "UPDA"}, NAMED(VUKPM7.refactor_frequency), refactor_frequency)
          .initially(20)
          .iparam(12, at_least(0)),
      special({"SOLU", "CASE"}, NAMED(OPTPM6.solution_case), solution_case)
          .initially(1)
          .shown(11, "Solution Case", Shown::CaseWord, " ! Optimize,Parameter,Reconcile",
                 {"! Simulate"}),
      // LU and sparsity:
      yes_no({"LU", "STAT", "PRIN"}, NAMED(VUKPRT.lu_print)).initially(0).iparam(18, between(0, 1)),
      // -1 (fail on a singular basis) is a file's value only.
      integer({"SING", "HAND", "LEVE"}, NAMED(VUKPRT.singularity_level))
          .initially(0)
          .iparam(31, between(0, 3))
          .in_files(between(-1, 3)),
      words({"LU", "BLOC", "TRIA"}, NAMED(VUK_MA28ED.block_triangular), logical_words)
          .iparam(29, between(0, 1), Apply::AsLogical),
      real({"LU", "DECO", "DENS", "SWIT"}, NAMED(VUKHSL.full_density))
          .initially(0.7)
          .rparam(11, between(0.0, 1.0)),
      real({"LU", "PIVO", "THRE"}, NAMED(VUKHSL.pivot_threshold))
          .initially(0.1)
          .rparam(12, between(0.0, 1.0)),
      real({"LU", "PIVO", "ZERO"}, NAMED(VUKHSL.zero_pivot))
          .initially(0.0)
          .rparam(13, between(0.0, 1.0)),
      integer({"LU", "BLAS", "CONT", "LEVE"}, NAMED(VUKHSL.block_size)).initially(0),
      integer({"LU", "MINI", "BLOC", "SIZE"}, NAMED(VUKHSL.min_block))
          .initially(1)
          .iparam(30, above(0)),
      integer({"LU", "PIVO", "COLU", "SEAR"}, NAMED(VUKHSL.pivot_search))
          .initially(15)
          .iparam(15, at_least(0)),
      integer({"LU", "WORK", "SPAC", "FACT"}, NAMED(VUKHSL.lu_work_factor))
          .also({"LU", "FACT", "WORK", "SPAC"}, Read::Integer)
          .initially(6)
          .iparam(13, at_least(0)),
      real({"SPAR", "DETE", "PERT", "SIZE"}, NAMED(OPTSPS.perturbation)).initially(0.1),
      real({"SPAR", "DETE", "ZERO", "TOLE"}, NAMED(OPTSPS.zero_tol)).initially(1.0E-12),
      integer({"SPAR", "DETE", "AVER", "NONZ"}, NAMED(VUKSP1.nonzeros_per_row)).initially(100),
      // Files, build tools and debugging:
      integer({"ZEZ", "VERS"}, NAMED(VUKSEL.zez_version)).initially(2),
      integer({"RUV", "VERS"}, NAMED(VUKSEL.ruv_version)).initially(3),
      special({"VUK", "FILE", "TYPE"}, NAMED(VUKMVT.file_type), data_file_type).initially(0),
      keyword_only({"PML", "INIT", "FILE"}, pml_file),
      yes_no({"GENE", "OBJE", "FUNC", "INCL"}, NAMED(VUKINC.objective_include)).initially(0),
      integer({"ANAL", "DERI", "WORK", "SPAC"}, NAMED(VUKAWS.derivative_work)).initially(500000),
      words({"CLOS", "INIT", "EQUA"}, NAMED(VUK_CLS.close_mode), close_equation_words)
          .initially(-1),
      special({"INIT", "FLOW", "CYCL"}, NAMED(VUK_CLS.flow_cycles), flow_cycles).initially(0),
      integer({"CONN", "TOGG", "SIZE"}, NAMED(VUKMAI.work_term)).initially(-1),
      yes_no({"CHEC", "FLOA", "POIN", "ERRO"}, NAMED(VUKDBG.fpck)).initially(1),
      integer({"VUK", "DEBU"}, NAMED(VUKDBG.dvuk)).initially(0),
      integer({"X", "DFN", "DEBU"}, NAMED(VUKDBG.ddfn)).initially(0),
      integer({"X", "HEK", "DEBU"}, NAMED(VUKDBG.dhek)).initially(0),
      integer({"X", "SQP", "DEBU"}, NAMED(VUKDBG.dsqp)).initially(0),
      integer({"X", "LS", "DEBU"}, NAMED(VUKDBG.dls)).initially(0),
      integer({"X", "QP", "DEBU"}, NAMED(VUKDBG.dqp)).initially(0),
      integer({"X", "PML", "DEBU"}, NAMED(VUKDBG.dpml)).initially(0),
      integer({"X", "FLAS", "DEBU"}, NAMED(VUKDBG.dfla)).initially(0),
      integer({"X", "THER", "DEBU"}, NAMED(VUKDBG.dthr)).initially(0),
      integer({"X", "PROP", "DEBU"}, NAMED(VUKDBG.dpcl)).initially(0),
      // Model lists and keywords without a stored value:
      keyword_only({"INAC", "MODE"}, inactive_models)
          .shown(52, "! Inactive Models", Shown::AnyModel, " ! * or model list"),
      keyword_only({"ACTI", "MODE"}, active_models)
          .shown(51, "!   Active Models", Shown::AnyModel, " ! * or model list"),
      keyword_only({"WORK", "SPAC"}, obsolete_work_space),
      keyword_only({"APPR", "FACT"}, ignored),

      // ---- Options that only the host's parameter tables set:
      word(NAMED(VUKSCREEN.console)).initially(1).iparam(10, between(0, 1)),
      word(NAMED(VUKHSL.icntl10)).initially(1).iparam(40, between(0, 1)),
      word(NAMED(VUKHSL.icntl11)).initially(1).iparam(41, between(0, 1)),
  };
  return table;
}

}  // namespace

std::span<const Option> option_table() {
  return rows();
}

const Option* option_of(const void* word) {
  for (const Option& row : rows())
    if (row.integer_word == word || row.real_word == word) return &row;
  return nullptr;
}

const Option* parameter_option(Table table, int entry) {
  for (const Option& row : rows())
    if (row.parameter.table == table && row.parameter.entry == entry) return &row;
  return nullptr;
}

std::array<double*, kRealSlots> real_slot_words() {
  std::array<double*, kRealSlots> words{};
  for (const Option& row : rows())
    if (row.real_word != nullptr && row.slot != 0) words[row.slot - 1] = row.real_word;
  return words;
}

std::array<i64*, kIntegerSlots> integer_slot_words() {
  std::array<i64*, kIntegerSlots> words{};
  for (const Option& row : rows())
    if (row.integer_word != nullptr && row.slot != 0) words[row.slot - 1] = row.integer_word;
  return words;
}

namespace {

// The files that set each option, by row.
std::map<const Option*, std::string>& option_sources() {
  static std::map<const Option*, std::string> sources;
  return sources;
}

}  // namespace

std::string_view option_source(const void* word) {
  const Option* row = option_of(word);
  if (row == nullptr) return {};
  const auto at = option_sources().find(row);
  return at == option_sources().end() ? std::string_view() : std::string_view(at->second);
}

void note_option_source(const Option& row, std::string_view file) {
  option_sources()[&row] = std::string(file);
}

void set_option_defaults() {
  option_sources().clear();
  for (const Option& row : rows()) {
    if (!row.initial) continue;
    if (row.integer_word != nullptr) *row.integer_word = static_cast<i64>(*row.initial);
    if (row.real_word != nullptr) *row.real_word = *row.initial;
  }
}

}  // namespace vuk::options
