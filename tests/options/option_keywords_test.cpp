// The option file's keyword vocabulary: every keyword read from a file, the option word and
// per-case slot it sets, the word forms of the values, and the keywords with rules of their
// own (solution mode and case, model lists, obsolete and ignored keywords).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "option_file_fixture.h"
#include "options/option_file_records.h"
#include "platform/sparse/vukprt.h"

namespace vuk::testing {
namespace {

using options::integer_slot;
using options::real_slot;

class OptionKeywordsTest : public OptionFileTest {
 protected:
  void fresh() { fresh_process(); }
  // A fresh process after its first read (of an empty file), which has copied every live
  // word into the case slots, so that a later read changes only what its lines name.
  void started() {
    fresh_process();
    ASSERT_EQ(read_ini({}), 0);
  }
  i64 read_line(const std::string& line) {
    write_ini({line});
    return read();
  }
  // The line with the case qualifier (PAR) before its "=".
  static std::string qualified(const std::string& line) {
    std::string q = line;
    q.insert(q.find('='), "(PAR) ");
    return q;
  }
};

// One option word: an integer or a real.
struct Word {
  i64* integer = nullptr;
  double* real = nullptr;
  double get() const { return integer ? static_cast<double>(*integer) : *real; }
};
Word I(i64* w) {
  return {w, nullptr};
}
Word R(double* w) {
  return {nullptr, w};
}

// The records the vocabulary writes and the per-case slots, kept as bytes so that a read
// can be checked to change exactly the words a keyword names and nothing else.
class WordChanges {
 public:
  WordChanges() {
    add("OPTPM2", OPTPM2), add("OPTPM4", OPTPM4), add("OPTPM5", OPTPM5), add("OPTPM6", OPTPM6);
    add("OPTPM8", OPTPM8), add("OPTPM9", OPTPM9), add("OPTP11", OPTP11), add("OPTRPT", OPTRPT);
    add("OPTSPS", OPTSPS), add("VUKPM3", VUKPM3), add("VUKPM7", VUKPM7), add("VUKP12", VUKP12);
    add("VUKP14", VUKP14), add("VUKLS", VUKLS), add("VUKHSL", VUKHSL), add("VUKSCREEN", VUKSCREEN);
    add("VUKNLR", VUKNLR), add("VUKDER", VUKDER), add("VUKBN1", VUKBN1), add("VUKBN2", VUKBN2);
    add("VUKSEL", VUKSEL), add("VUKMVT", VUKMVT), add("VUKDBG", VUKDBG), add("VUKXSM", VUKXSM);
    add("VUKSP1", VUKSP1), add("VUKINC", VUKINC), add("VUK_CLS", VUK_CLS), add("VUKAWS", VUKAWS);
    add("VUKSQI", VUKSQI), add("VUKMAI", VUKMAI), add("VUKPML", VUKPML), add("VUKPRT", VUKPRT);
    add("VUK_VUKRIF", VUK_VUKRIF), add("VUK_MA28ED", VUK_MA28ED), add("VUK_MA28HD", VUK_MA28HD);
    add("VUKCAS", VUKCAS);
  }

  // "RECORD word n" of the word that holds P.
  std::string word_of(const void* p) const {
    const auto* b = static_cast<const unsigned char*>(p);
    for (const Image& r : images_)
      if (b >= r.data && b < r.data + r.bytes.size())
        return r.name + " word " + std::to_string((b - r.data) / 8 + 1);
    return "unknown word";
  }
  static std::string slot_word(bool integer, int n, int k) {
    const int word = integer ? 72 + 42 * (n - 1) + k : 18 * (n - 1) + k;
    return "VUKCAS word " + std::to_string(word);
  }

  // The words that differ from the image taken at construction.
  std::set<std::string> changed() const {
    std::set<std::string> out;
    for (const Image& r : images_)
      for (std::size_t w = 0; w * 8 < r.bytes.size(); ++w) {
        const std::size_t n = std::min<std::size_t>(8, r.bytes.size() - w * 8);
        if (std::memcmp(r.data + w * 8, r.bytes.data() + w * 8, n) != 0)
          out.insert(r.name + " word " + std::to_string(w + 1));
      }
    return out;
  }

 private:
  struct Image {
    std::string name;
    const unsigned char* data;
    std::vector<unsigned char> bytes;
  };
  template <class R>
  void add(const char* name, const R& record) {
    const auto* data = reinterpret_cast<const unsigned char*>(&record);
    images_.push_back({name, data, std::vector<unsigned char>(data, data + sizeof record)});
  }
  std::vector<Image> images_;
};

struct SlotRow {
  const char* line;
  Word live;
  int slot;  // integer slot when live is an integer, real slot otherwise
  double expected;
  Word maximum{};  // the running maximum a Hessian-update keyword keeps beside its word
};

double slot_of(const SlotRow& row, int n) {
  return row.live.integer ? static_cast<double>(integer_slot(n, row.slot)) : real_slot(n, row.slot);
}

TEST_F(OptionKeywordsTest, KeywordsWithCaseSlots) {
  const SlotRow rows[] = {
      {"Maximum Iterations = 61", I(&VUKPM3.max_iterations), 1, 61},
      {"Minimum Iterations = 6", I(&VUKPM3.min_iterations), 28, 6},
      {"Print Frequency = 3", I(&VUKPM3.print_frequency), 2, 3},
      {"SQP Hessian Updates = 7", I(&VUKPM3.sqp_updates), 11, 7, I(&VUKPM3.max_sqp_updates)},
      {"QP Hessian Updates = 9", I(&VUKPM3.qp_updates), 12, 9, I(&VUKPM3.max_qp_updates)},
      {"Num Der Perturbation = 0.25", R(&VUKPM3.deriv_perturbation), 3, 0.25},
      {"Residual Convergence Tolerance = 0.125", R(&OPTPM5.residual_tol), 1, 0.125},
      {"Objective Convergence Tolerance = 0.5", R(&OPTPM5.objective_tol), 2, 0.5},
      {"Convergence Criteria Scaling = NO", I(&OPTPM5.convergence_scaling), 16, 2},
      {"QP Convergence Tolerance = 0.0625", R(&VUKPM7.qp_tol), 5, 0.0625},
      {"Advanced Convergence Method = ALL", I(&VUKSCREEN.adv_conv_mode), 40, 5},
      {"Advanced Convergence Iterations = 7", I(&VUKSCREEN.adv_conv_iterations), 41, 7},
      {"Adva Conv Objective Tolerance = 0.375", R(&VUKSCREEN.adv_objective_tol), 17, 0.375},
      {"Adva Conv Residual Tolerance = 0.75", R(&VUKSCREEN.adv_residual_tol), 18, 0.75},
      {"Jacobian Calculation Frequency = 4", I(&OPTPM2.jacobian_frequency), 5, 4},
      {"Save RUV File = NO", I(&OPTPM6.save_ruv), 8, 0},
      {"Save RUV Data = NO", I(&OPTPM6.save_ruv), 8, 0},
      {"Save JDF File = YES", I(&OPTPM6.save_jdf), 9, 1},
      {"Open Report File = NO", I(&OPTRPT.open_report), 18, 0},
      {"Read Case Input File = YES", I(&VUK_VUKRIF.read_case_file), 25, 1},
      {"Read MVU File = YES", I(&VUK_VUKRIF.read_mvu_file), 26, 1},
      {"QP Iteration Parameter = 2.5", R(&VUKPM7.qp_iteration_factor), 13, 2.5},
      {"QP Print Switch = YES", I(&OPTPM4.qp_print), 13, 1},
      {"QP Print Diagnostics = FULL", I(&VUKPM7.qp_diagnostics), 14, 3},
      {"QP Slack Variable Gradient = 1000", R(&OPTPM4.slack_gradient), 7, 1000},
      {"Unstructured LU Factorizations = 5", I(&OPTPM4.unstructured_lu), 6, 5},
      {"LU Factorization Data = USE", I(&VUKPM7.lu_file_mode), 10, 1},
      {"LU Factorization Speed = FAST", I(&VUKPM7.ma48_job), 30, 2},
      {"LU Analysis Threshold Parameter = 3.5", R(&VUKPRT.analysis_threshold), 14, 3.5},
      {"LU Analysis Strategy = NONE", I(&VUKPRT.analysis_strategy), 29, 0},
      {"Dump Matrix = BINARY", I(&VUKPRT.matrix_dump), 27, 2},
      {"LU Update Growth Tolerance = 3.5", R(&OPTP11.lu_growth_tol), 11, 3.5},
      {"LU Update Secant Tolerance = 4.5", R(&OPTP11.lu_secant_tol), 12, 4.5},
      {"Eliminate Small Nonzeros = YES", I(&OPTP11.eliminate_small), 23, 1},
      {"Nonzero Drop Tolerance = 1.0E-9", R(&VUK_MA28HD.drop_tol), 9, 1.0E-9},
      {"Zolt Approximate Factorization Messages = YES", I(&OPTP11.approx_message), 21, 1},
      {"Approximate Jacobian = YES", R(&OPTP11.jacobian_approx_tol), 4, 0.01},
      {"Jacobian Approximation Tolerance = 0.05", R(&OPTP11.jacobian_approx_tol), 4, 0.05},
      {"Jacobian Elements Supplied = COMPUTED", I(&OPTPM8.jacobian_source), 24, 2},
      {"Analytic Derivatives = NO", I(&OPTPM8.jacobian_source), 24, 0},
      {"Variable Scaling = NO", I(&OPTPM8.variable_scaling), 15, 0},
      {"Search Mode = SCALED", I(&OPTPM9.search_mode), 17, 3},
      {"Initial Line Search Weight = 0.01", R(&OPTPM5.line_search_weight), 6, 0.01},
      {"Creep Iterations = 12", I(&VUKP12.creep_iterations), 19, 12},
      {"Creep Step Size = 0.2", R(&VUKP12.creep_step), 10, 0.2},
      {"Creep Mode = YES", I(&VUKP12.creep_mode), 22, 1},
      {"Trust Region Radius = 5", R(&OPTPM5.trust_radius), 8, 5},
      {"Trust Region Size = 0.6", R(&VUKHSL.trust_size), 15, 0.6},
      {"Trust Mode = PROGRESSIVE", I(&VUKHSL.trust_mode), 32, 2},
      {"Fixed Trust Iterations = 9", I(&VUKHSL.trust_fixed_its), 31, 9},
      {"Ramp Trust Iterations = 8", I(&VUKHSL.trust_ramp_its), 39, 8},
      {"Save SET File = YES", I(&VUKSCREEN.save_set_file), 33, 1},
      {"Initial Active Set = AUTOMATIC", I(&VUKSCREEN.initial_active_set), 34, 2},
      {"Report Initial Active Set = YES", I(&VUKSCREEN.report_active_set), 35, 1},
      {"Micro Tolerance = 1.0E-5", R(&VUKSCREEN.micro_tol), 16, 1.0E-5},
      {"Micro Handling = YES", I(&VUKSCREEN.micro_handling), 36, 1},
      {"Micro Attempts = 8", I(&VUKSCREEN.micro_max_calls), 37, 8},
      {"Dependency Diagnostics = OUTPUT", I(&VUKSCREEN.dependency_level), 38, 1},
      {"Infeasibility Report Level = FULL", I(&VUKSCREEN.infeasibility_level), 42, 2},
  };
  for (const SlotRow& row : rows) {
    SCOPED_TRACE(row.line);
    const bool integer = row.live.integer != nullptr;
    const auto live_word = [&](const WordChanges& w) {
      return w.word_of(integer ? static_cast<const void*>(row.live.integer) : row.live.real);
    };
    const auto maximum_word = [&](const WordChanges& w) { return w.word_of(row.maximum.integer); };

    started();
    const double before = row.live.get();
    ASSERT_NE(before, row.expected);  // the row must be able to show a change
    WordChanges unqualified;
    EXPECT_EQ(read_line(row.line), 0);
    EXPECT_DOUBLE_EQ(row.live.get(), row.expected);
    for (int n = 1; n <= kSolutionCases; ++n) EXPECT_DOUBLE_EQ(slot_of(row, n), row.expected) << n;
    std::set<std::string> want = {live_word(unqualified)};
    for (int n = 1; n <= kSolutionCases; ++n)
      want.insert(WordChanges::slot_word(integer, n, row.slot));
    if (row.maximum.integer) want.insert(maximum_word(unqualified));
    EXPECT_EQ(unqualified.changed(), want);

    started();
    WordChanges case_only;
    EXPECT_EQ(read_line(qualified(row.line)), 0);
    EXPECT_EQ(row.live.get(), before);
    for (int n = 1; n <= kSolutionCases; ++n)
      EXPECT_DOUBLE_EQ(slot_of(row, n), n == 3 ? row.expected : before) << n;
    want = {WordChanges::slot_word(integer, 3, row.slot)};
    if (row.maximum.integer && row.expected > before) want.insert(maximum_word(case_only));
    EXPECT_EQ(case_only.changed(), want);
  }
  EXPECT_TRUE(console().empty());
}

struct WordRow {
  const char* line;
  Word live;
  double expected;
};

TEST_F(OptionKeywordsTest, KeywordsWithoutCaseSlotsActInEitherPass) {
  const WordRow rows[] = {
      {"Min Variable Value = -5", R(&VUKSQI.min_value), -5},
      {"Max Variable Value = 500", R(&VUKSQI.max_value), 500},
      {"SQP Mode Initialization = NO", I(&VUKSQI.sqp_init), 0},
      {"Infinite Bound = 1.0E10", R(&VUKBN1.infinite_bound), 1.0E10},
      {"Relaxed Bound Tolerance = 0.001", R(&VUKBN1.relaxed_tol), 0.001},
      {"Step Bounds = NO", I(&VUKBN2.step_bounds), 0},
      {"Small X Value = 0.25", R(&VUKXSM.small_value), 0.25},
      {"Num Der Offset = 2", R(&VUKDER.offset), 2},
      {"Search Parameter = 1.5", R(&VUKP14.hessian_scale), 1.5},
      {"Line Search Algorithm = 2", I(&VUKLS.algorithm), 2},
      {"NLR Noise Tolerance = 0.001", R(&VUKNLR.noise_tol), 0.001},
      {"Model NLR Print Tolerance = 0.2", R(&VUKNLR.print_tol), 0.2},
      {"Active Set Work Space = 4", I(&VUKPM3.active_set_factor), 4},
      {"LU Statistics Print = YES", I(&VUKPRT.lu_print), 1},
      {"Singularity Handling Level = 2", I(&VUKPRT.singularity_level), 2},
      {"LU Block Triangularization = YES", I(&VUK_MA28ED.block_triangular), -1},
      {"LU Decomposition Density Switch = 0.5", R(&VUKHSL.full_density), 0.5},
      {"LU Pivot Threshold = 0.01", R(&VUKHSL.pivot_threshold), 0.01},
      {"LU Pivot Zero = 0.125", R(&VUKHSL.zero_pivot), 0.125},
      {"LU BLAS Control Level = 32", I(&VUKHSL.block_size), 32},
      {"LU Minimum Block Size = 4", I(&VUKHSL.min_block), 4},
      {"LU Pivot Column Search = 3", I(&VUKHSL.pivot_search), 3},
      {"LU Work Space Factor = 9", I(&VUKHSL.lu_work_factor), 9},
      {"LU Factorization Work Space = 8", I(&VUKHSL.lu_work_factor), 8},
      {"Sparsity Detection Perturbation Size = 1.0E-4", R(&OPTSPS.perturbation), 1.0E-4},
      {"Sparsity Detection Zero Tolerance = 1.0E-9", R(&OPTSPS.zero_tol), 1.0E-9},
      {"Sparsity Detection Average Nonzeros = 12", I(&VUKSP1.nonzeros_per_row), 12},
      {"ZEZ Version = 1", I(&VUKSEL.zez_version), 1},
      {"RUV Version = 4", I(&VUKSEL.ruv_version), 4},
      {"VUK File Type = BINARY", I(&VUKMVT.file_type), 1},
      {"Generate Objective Function Include = YES", I(&VUKINC.objective_include), 1},
      {"Analytic Derivatives Work Space = 5000", I(&VUKAWS.derivative_work), 5000},
      {"Close Initial Equations = RESTART", I(&VUK_CLS.close_mode), 0},
      {"Initial Flow Cycles = 3", I(&VUK_CLS.flow_cycles), 3},
      {"Connection Toggle Size = 77", I(&VUKMAI.work_term), 77},
      {"Check Floating Point Errors = NO", I(&VUKDBG.fpck), 0},
      {"VUK Debug = 1", I(&VUKDBG.dvuk), 1},
      {"X DFN Debug = 2", I(&VUKDBG.ddfn), 2},
      {"X HEK Debug = 3", I(&VUKDBG.dhek), 3},
      {"X SQP Debug = 4", I(&VUKDBG.dsqp), 4},
      {"X LS Debug = 5", I(&VUKDBG.dls), 5},
      {"X QP Debug = 6", I(&VUKDBG.dqp), 6},
      {"X PML Debug = 7", I(&VUKDBG.dpml), 7},
      {"X Flash Debug = 8", I(&VUKDBG.dfla), 8},
      {"X Thermo Debug = 9", I(&VUKDBG.dthr), 9},
      {"X Property Debug = 10", I(&VUKDBG.dpcl), 10},
  };
  for (const WordRow& row : rows) {
    SCOPED_TRACE(row.line);
    for (const std::string& line : {std::string(row.line), qualified(row.line)}) {
      started();
      ASSERT_NE(row.live.get(), row.expected);
      WordChanges words;
      EXPECT_EQ(read_line(line), 0);
      EXPECT_DOUBLE_EQ(row.live.get(), row.expected);
      const void* live =
          row.live.integer ? static_cast<const void*>(row.live.integer) : row.live.real;
      EXPECT_EQ(words.changed(), std::set<std::string>{words.word_of(live)});
    }
  }
  EXPECT_TRUE(console().empty());
}

TEST_F(OptionKeywordsTest, WordValuesAreTestedInTheirOrder) {
  const WordRow rows[] = {
      {"SAVE JDF FILE = ON", I(&OPTPM6.save_jdf), 1},
      {"SAVE JDF FILE = y", I(&OPTPM6.save_jdf), 1},
      {"SAVE JDF FILE = 1", I(&OPTPM6.save_jdf), 0},
      {"SAVE JDF FILE = TRUE", I(&OPTPM6.save_jdf), 0},
      {"SAVE JDF FILE = OFF", I(&OPTPM6.save_jdf), 0},
      {"CONV CRIT SCAL = YES", I(&OPTPM5.convergence_scaling), 1},
      {"ADVA CONV METH = ANY", I(&VUKSCREEN.adv_conv_mode), 1},
      {"ADVA CONV METH = ITERATIONS", I(&VUKSCREEN.adv_conv_mode), 2},
      {"ADVA CONV METH = OBJECTIVE", I(&VUKSCREEN.adv_conv_mode), 3},
      {"ADVA CONV METH = RESIDUAL", I(&VUKSCREEN.adv_conv_mode), 4},
      {"ADVA CONV METH = AN", I(&VUKSCREEN.adv_conv_mode), 0},
      {"QP PRIN DIAG = BRIEF", I(&VUKPM7.qp_diagnostics), 1},
      {"QP PRIN DIAG = Y", I(&VUKPM7.qp_diagnostics), 2},
      {"QP PRIN DIAG = N", I(&VUKPM7.qp_diagnostics), 0},
      {"LU FACT DATA = SYMMETRIC", I(&VUKPM7.lu_file_mode), 0},
      {"LU FACT DATA = X", I(&VUKPM7.lu_file_mode), 2},
      {"LU FACT SPEE = Y", I(&VUKPM7.ma48_job), 2},
      {"LU FACT SPEE = SLOW", I(&VUKPM7.ma48_job), 1},
      {"LU ANAL STRA = AUTO", I(&VUKPRT.analysis_strategy), 2},
      {"LU ANAL STRA = X", I(&VUKPRT.analysis_strategy), 1},
      {"DUMP MATR = Y", I(&VUKPRT.matrix_dump), 1},
      {"DUMP MATR = ASCII", I(&VUKPRT.matrix_dump), 1},
      {"DUMP MATR = ON", I(&VUKPRT.matrix_dump), 0},
      {"JACO ELEM SUPP = MODEL", I(&OPTPM8.jacobian_source), 1},
      {"JACO ELEM SUPP = NONE", I(&OPTPM8.jacobian_source), 0},
      {"ANAL DERI = ON", I(&OPTPM8.jacobian_source), 0},
      {"ANAL DERI = Y", I(&OPTPM8.jacobian_source), 1},
      {"SEAR MODE = AGGRESSIVE", I(&OPTPM9.search_mode), 0},
      {"SEAR MODE = ADVANCED", I(&OPTPM9.search_mode), 2},
      {"SEAR MODE = NORMAL", I(&OPTPM9.search_mode), 1},
      {"TRUS MODE = FIXED", I(&VUKHSL.trust_mode), 1},
      {"TRUS MODE = YES", I(&VUKHSL.trust_mode), 1},
      {"TRUS MODE = ON", I(&VUKHSL.trust_mode), 1},
      {"TRUS MODE = Y", I(&VUKHSL.trust_mode), 0},
      {"INIT ACTI SET = Y", I(&VUKSCREEN.initial_active_set), 1},
      {"INIT ACTI SET = NO", I(&VUKSCREEN.initial_active_set), 0},
      {"DEPE DIAG = NONE", I(&VUKSCREEN.dependency_level), 0},
      {"DEPE DIAG = NORMAL", I(&VUKSCREEN.dependency_level), 0},
      {"DEPE DIAG = X", I(&VUKSCREEN.dependency_level), 2},
      {"INFE REPO LEVE = NONE", I(&VUKSCREEN.infeasibility_level), 0},
      {"INFE REPO LEVE = X", I(&VUKSCREEN.infeasibility_level), 1},
      {"CLOS INIT EQUA = YES", I(&VUK_CLS.close_mode), 11},
      {"CLOS INIT EQUA = ON", I(&VUK_CLS.close_mode), 11},
      {"CLOS INIT EQUA = ALL", I(&VUK_CLS.close_mode), 11},
      {"CLOS INIT EQUA = OFF", I(&VUK_CLS.close_mode), 1},
      {"CLOS INIT EQUA = NONE", I(&VUK_CLS.close_mode), -1},
      {"LINE SEAR ALGO = -2", I(&VUKLS.algorithm), 0},
      {"LU BLOC TRIA = NO", I(&VUK_MA28ED.block_triangular), 0},
  };
  for (const WordRow& row : rows) {
    SCOPED_TRACE(row.line);
    fresh();
    row.live.integer ? * row.live.integer = 99 : * row.live.real = 99;
    EXPECT_EQ(read_line(row.line), 0);
    EXPECT_DOUBLE_EQ(row.live.get(), row.expected);
  }
}

TEST_F(OptionKeywordsTest, LaterOfTwoJacobianApproximationLinesWins) {
  EXPECT_EQ(read_ini({"APPR JACO = YES", "JACO APPR TOLE = 0.2"}), 0);
  EXPECT_EQ(OPTP11.jacobian_approx_tol, 0.2);
  EXPECT_EQ(read_ini({"JACO APPR TOLE = 0.2", "APPR JACO = NO"}), 0);
  EXPECT_EQ(OPTP11.jacobian_approx_tol, 0.0);
  EXPECT_EQ(real_slot(2, 4), 0.0);
}

TEST_F(OptionKeywordsTest, SolutionModeWordsAndTheirFileFlags) {
  const struct {
    const char* value;
    i64 case_file_before, mvu_file_before;
    i64 mode, case_file, mvu_file;
  } rows[] = {
      {"OFFLINE", 1, 1, 0, 0, 0},    {"OFF-LINE", 1, 1, 0, 0, 0},  {"OFFLINE:B", 0, 1, 0, 1, 1},
      {"Off-Line:B", 0, 0, 0, 1, 0}, {"ONLINE", 1, 0, 1, 1, 0},    {"ON-LINE", 0, 1, 1, 0, 1},
      {"ONLINE:B", 1, 1, 2, 1, 1},   {"ON-LINE:B", 0, 0, 2, 0, 0}, {"ONLINE:C", 0, 0, 3, 0, 0},
      {"ON-LINE:C", 1, 0, 3, 1, 0},  {"UPDATE", 1, 0, 0, 1, 1},    {"UPDATING", 0, 0, 0, 0, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    fresh();
    OPTPM2.solution_mode = 9;
    VUK_VUKRIF.read_case_file = row.case_file_before;
    VUK_VUKRIF.read_mvu_file = row.mvu_file_before;
    EXPECT_EQ(read_line(std::string("Solution Mode = ") + row.value), 0);
    EXPECT_EQ(OPTPM2.solution_mode, row.mode);
    EXPECT_EQ(VUK_VUKRIF.read_case_file, row.case_file);
    EXPECT_EQ(VUK_VUKRIF.read_mvu_file, row.mvu_file);
    for (int n = 1; n <= kSolutionCases; ++n) {
      EXPECT_EQ(integer_slot(n, 4), row.mode);
      EXPECT_EQ(integer_slot(n, 25), row.case_file);
      EXPECT_EQ(integer_slot(n, 26), row.mvu_file);
    }
  }
}

TEST_F(OptionKeywordsTest, QualifiedSolutionModeWritesOnlyItsCaseSlots) {
  VUK_VUKRIF.read_case_file = 1;
  EXPECT_EQ(read_ini({"SOLU MODE (OPT) = UPDATE"}), 0);
  EXPECT_EQ(OPTPM2.solution_mode, 0);
  EXPECT_EQ(VUK_VUKRIF.read_mvu_file, 0);
  EXPECT_EQ(integer_slot(2, 25), 1);  // an unchanged flag is copied from the live word
  EXPECT_EQ(integer_slot(2, 26), 1);
  EXPECT_EQ(integer_slot(1, 26), 0);
}

TEST_F(OptionKeywordsTest, InvalidWordValuesAreReportedAndChangeNothing) {
  const struct {
    const char* line;
    Word live;
  } rows[] = {
      {"SOLU MODE = ON-LINE:A", I(&OPTPM2.solution_mode)},
      {"SOLU MODE = OFF", I(&OPTPM2.solution_mode)},
      {"SOLU CASE = XYZ", I(&OPTPM6.solution_case)},
      {"SOLU CASE (OPT) = XYZ", I(&OPTPM6.solution_case)},
      {"VUK FILE TYPE = TEXT", I(&VUKMVT.file_type)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    fresh();
    *row.live.integer = 7;
    EXPECT_EQ(read_ini({"", row.line}), 1);
    EXPECT_EQ(*row.live.integer, 7);
    EXPECT_TRUE(console_has("                 Invalid data identified on line      2"));
  }
  EXPECT_EQ(integer_slot(1, 4), OPTPM2.solution_mode);
}

TEST_F(OptionKeywordsTest, SolutionCaseAndRefactorFrequencyIgnoreQualifiedLines) {
  EXPECT_EQ(read_ini({"SOLU CASE = SIMULATE", "SOLU CASE (OPT) = RECONCILE", "RIGO CONS UPDA = 7",
                      "RIGO CONS UPDA (OPT) = 3"}),
            0);
  EXPECT_EQ(OPTPM6.solution_case, 3);
  EXPECT_EQ(VUKPM7.refactor_frequency, 7);
}

TEST_F(OptionKeywordsTest, UnknownWordsAreInvalidKeywords) {
  const char* lines[] = {"X FOO DEBUG = 1", "ANAL DERI FOO = YES", "MA ITER = 5", "QPX = 1"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(read_line(line), 1);
    EXPECT_TRUE(console_has("Invalid keywords identified on line      1"));
  }
}

TEST_F(OptionKeywordsTest, ObsoleteWorkSpaceIsNotedAndApproximateFactorizationIgnored) {
  EXPECT_EQ(read_ini({"Work Space = 100", "Approximate Factorization = YES"}), 0);
  const std::vector<std::string> expected = {
      "", "               +------------------ Information --------------------+",
      "", "                 Parameter Work Space is an obsolete parameter",
      "", "                 Use \"LU Factorization Work Space\" instead",
      "", "               +---------------------------------------------------+"};
  EXPECT_EQ(console(), expected);
  EXPECT_EQ(VUKHSL.lu_work_factor, 6);
}

// ---- Model lists -------------------------------------------------------------------------

class ModelListTest : public OptionKeywordsTest {
 protected:
  void SetUp() override {
    OptionKeywordsTest::SetUp();
    models({"FEED", "PUMP", "HEATER", "COLUMN", "COOLER"});
  }
  static std::string flags() { return std::string(VUKMAI.inactive, 5); }
};

TEST_F(ModelListTest, StarMarksEveryModelAndALaterLineUndoesIt) {
  EXPECT_EQ(read_ini({"INAC MODE = *"}), 0);
  EXPECT_EQ(std::count(std::begin(VUKMAI.inactive), std::end(VUKMAI.inactive), '*'), kMaxUnits);
  EXPECT_EQ(read_ini({"INAC MODE = *", "ACTI MODE = *"}), 0);
  EXPECT_EQ(std::count(std::begin(VUKMAI.inactive), std::end(VUKMAI.inactive), ' '), kMaxUnits);
}

TEST_F(ModelListTest, NamesRangesAndPlants) {
  const struct {
    std::vector<std::string> lines;
    std::string flags;
  } rows[] = {
      {{"INAC MODE = pump, Cooler"}, " *  *"},
      {{"INAC MODE = PUMP.COLUMN"}, " *** "},
      {{"INAC MODE = PUMP..COLUMN"}, " *** "},
      {{"INAC MODE = HEATER.HEATER"}, "  *  "},
      {{"INAC MODE = COLUMN.PUMP, FEED.NOSUCH"}, "     "},
      {{"INAC MODE = *", "ACTI MODE = FEED.HEATER"}, "   **"},
      {{"INAC MODE = *", "ACTI MODE = HEATER.HEATER"}, "*****"},
      {{"INAC MODE = *", "ACTI MODE = HEATER"}, "** **"},
      {{"INAC MODE = TRAIN"}, " *** "},
  };
  VUK_VUKCXN.plant_count = 1;
  VUK_VUKCXN.plant_first[0] = 2;
  VUK_VUKCXN.plant_last[0] = 4;
  fassign(VUK_VUKCXN.plant_name[0], kModelNameLen, "TRAIN");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.lines.back());
    VUKMAI = Vukmai{};
    std::fill(std::begin(VUKMAI.inactive), std::end(VUKMAI.inactive), ' ');
    EXPECT_EQ(read_ini(row.lines), 0);
    EXPECT_EQ(flags(), row.flags);
  }
  EXPECT_TRUE(console().empty());
}

TEST_F(ModelListTest, PlantOutsideTheTableMarksOnlyModelsThatExist) {
  VUK_VUKCXN.plant_count = 1;
  VUK_VUKCXN.plant_first[0] = -5;
  VUK_VUKCXN.plant_last[0] = 9000;
  fassign(VUK_VUKCXN.plant_name[0], kModelNameLen, "BIG");
  EXPECT_EQ(read_ini({"INAC MODE = BIG"}), 0);
  EXPECT_EQ(std::count(std::begin(VUKMAI.inactive), std::end(VUKMAI.inactive), '*'), kMaxUnits);
}

TEST_F(ModelListTest, UnknownModelIsReportedPerNameAndTheListGoesOn) {
  EXPECT_EQ(read_ini({"INAC MODE = NOSUCH, PUMP, OTHER"}), 2);
  EXPECT_EQ(flags(), std::string("\0*\0\0\0", 5));
  EXPECT_TRUE(
      console_has("                 Model name \"NOSUCH                          \" NOT found."));
  EXPECT_TRUE(console_has("                 Invalid data identified on line      1"));
  // Under the stand-alone build tool single names are neither marked nor reported.
  OPTPBS.severity = 10;
  VUKMAI = Vukmai{};
  EXPECT_EQ(read_ini({"INAC MODE = NOSUCH, PUMP, FEED.HEATER"}), 0);
  EXPECT_EQ(flags(), std::string("***\0\0", 5));
}

// The two boxes of a model list, whole: a name found neither as plant nor as model, and a
// list without names.
TEST_F(ModelListTest, ModelListBoxesLineByLine) {
  const std::string in(17, ' ');
  const auto box = [&](const std::string& field, const std::vector<std::string>& middle) {
    std::vector<std::string> lines = {
        "", "               +---------------------- ERROR ----------------------+", "",
        in + "Error reading file \"vuk.ini\".", "", in + "Invalid data identified on line      2",
        "",
        // Only the first 80 columns of a record are written.
        std::string(frtrim(fpad(in + "in field \"" + fpad(field, 80) + "\"", 80)))};
    for (const std::string& l : middle) lines.push_back(l.empty() ? l : in + l);
    for (const std::string& l :
         {std::string(), in + "Action : Check the VUK manual for valid keyword data.",
          std::string(),
          std::string("               +---------------------------------------------------+")})
      lines.push_back(l);
    return lines;
  };
  EXPECT_EQ(read_ini({"! lists", "INAC MODE = NOSUCH"}), 1);
  EXPECT_EQ(console(), box("INAC MODE = NOSUCH",
                           {"", "Model name \"NOSUCH                          \" NOT found."}));
  EXPECT_EQ(read_ini({"! lists", "ACTI MODE = ''"}), 1);
  const std::vector<std::string> second =
      box("ACTI MODE = ''",
          {"", "Number of models must be between 1 and   6500", "Number of models =      0"});
  const std::vector<std::string> all = console();
  ASSERT_GE(all.size(), second.size());
  EXPECT_EQ(
      std::vector<std::string>(all.end() - static_cast<std::ptrdiff_t>(second.size()), all.end()),
      second);
}

TEST_F(ModelListTest, EmptyListIsReportedWithItsCount) {
  EXPECT_EQ(read_ini({"INAC MODE = ''"}), 1);
  EXPECT_TRUE(console_has("                 Number of models must be between 1 and   6500"));
  EXPECT_TRUE(console_has("                 Number of models =      0"));
}

}  // namespace
}  // namespace vuk::testing
