// The plant parameter file: the exact positional lines, reading by position with the text
// fields and the coded Lprint, files that end early, the keyword form with LICN, the
// per-case options and the file-type refusal, the external hook, and bad files.
#include "datafiles/zez_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include "datafile_fixture.h"
#include "fresh_process.h"
#include "options/option_file.h"
#include "support/param_text.h"

namespace vuk::testing {
namespace {

const std::string kBox = std::string(15, ' ');

class ZezFileTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    datafiles::reset_zez_state();
    options::reset_option_file_state();
    VUKSEL.zez_version = 1;
    for (int k = 1; k <= 5; ++k)
      fassign(&title_[80 * (k - 1)], 80, "Plant title " + std::to_string(k));
  }
  void TearDown() override {
    datafiles::reset_zez_state();
    options::reset_option_file_state();
    DataFileTest::TearDown();
  }

  // VUK_PPDFIL on <dir>NAME; returns ISTAT, which starts at 0.
  i64 call(const std::string& name, i64 mode, i64 n = 100, i64 nz = 500, i64 iflag = 0) {
    i64 istat = 0;
    VUK_PPDFIL(dir().data(), name.data(), title_.data(), &iflag, &n, &nz, &licn_, &mode, &istat,
               dir().size(), name.size(), 80);
    return istat;
  }

  std::string title_ = std::string(5 * 80, ' ');
  i64 licn_ = 0;
};

// Distinct values for every option the positional form holds, within what the consistency
// pass after a read leaves alone.
void set_positional_options(i64 mode, i64 read_case, i64 solution_case, i64 on) {
  VUKPM3.max_iterations = 37;
  VUKPM3.print_frequency = 4;
  OPTPM5.residual_tol = 2.5e-7;
  OPTPM5.objective_tol = 3.5e-5;
  VUKPM3.deriv_perturbation = 4.5e-8;
  OPTPM2.solution_mode = mode;
  VUK_VUKRIF.read_case_file = read_case;
  OPTPM6.solution_case = solution_case;
  OPTPM6.save_ruv = on;
  VUKPM7.lu_file_mode = 1;
  OPTPM2.jacobian_frequency = 3;
  VUKPM7.refactor_frequency = 17;
  OPTPM4.unstructured_lu = 900;
  OPTPM4.qp_print = on;
  OPTPM8.variable_scaling = on;
  OPTPM9.search_mode = 0;
  VUKPM3.sqp_updates = 12;
  VUKPM3.qp_updates = 25;
  VUKPM7.qp_tol = 1.5e-11;
  OPTPM5.line_search_weight = 6.5e-6;
  OPTPM4.slack_gradient = 2.5e14;
  OPTPM5.trust_radius = 7.5e19;
  VUKP12.line_search_count = -3;
  VUKP12.creep_step = 0.25;
  VUKP12.creep_iterations = 8;
  OPTPM5.convergence_scaling = 2;
  VUKPM7.qp_diagnostics = 2;
  // Kept by the consistency pass only while small non-zeros are eliminated.
  OPTP11.eliminate_small = 1;
  VUK_MA28HD.drop_tol = 3.5e-9;
  OPTPM6.save_jdf = on;
  OPTRPT.open_report = on;
  OPTP11.jacobian_approx_tol = 0.125;
}

std::string mismatch_if(bool bad, const std::string& what) {
  return bad ? what + "\n" : "";
}
bool two_digits(double a, double b) {
  return std::fabs(a - b) <= 0.05 * std::fabs(b);
}

// What a read gives that set_positional_options did not set.
std::string differences_from_options(i64 mode, i64 read_case, i64 solution_case, i64 on) {
  std::string d;
  d += mismatch_if(VUKPM3.max_iterations != 37 || VUKPM3.print_frequency != 4, "Maxit, Iprint");
  d += mismatch_if(!two_digits(OPTPM5.residual_tol, 2.5e-7) ||
                       !two_digits(OPTPM5.objective_tol, 3.5e-5) ||
                       !two_digits(VUKPM3.deriv_perturbation, 4.5e-8),
                   "AccRes, AccObj, Eps");
  d += mismatch_if(OPTPM2.solution_mode != mode || VUK_VUKRIF.read_case_file != read_case, "Mode");
  d += mismatch_if(OPTPM6.solution_case != solution_case, "Icase");
  d +=
      mismatch_if(OPTPM6.save_ruv != on || OPTPM4.qp_print != on || OPTPM8.variable_scaling != on ||
                      OPTPM6.save_jdf != on || OPTRPT.open_report != on,
                  "switches");
  d += mismatch_if(VUKPM7.lu_file_mode != 1 || OPTPM2.jacobian_frequency != 3 ||
                       VUKPM7.refactor_frequency != 17 || OPTPM4.unstructured_lu != 900 ||
                       OPTPM9.search_mode != 0 || VUKPM3.sqp_updates != 12 ||
                       VUKPM3.qp_updates != 25,
                   "integers of lines 18-26");
  d += mismatch_if(
      !two_digits(VUKPM7.qp_tol, 1.5e-11) || !two_digits(OPTPM5.line_search_weight, 6.5e-6) ||
          !two_digits(OPTPM4.slack_gradient, 2.5e14) || !two_digits(OPTPM5.trust_radius, 7.5e19),
      "reals of lines 27-30");
  d += mismatch_if(VUKP12.line_search_count != -3 || !two_digits(VUKP12.creep_step, 0.25) ||
                       VUKP12.creep_iterations != 8 || OPTPM5.convergence_scaling != 2,
                   "lines 31-34");
  // Written unchanged, read through its code: level 2 is not a code and reads as 0.
  d += mismatch_if(VUKPM7.qp_diagnostics != 0, "Lprint");
  d += mismatch_if(
      !two_digits(VUK_MA28HD.drop_tol, 3.5e-9) || !two_digits(OPTP11.jacobian_approx_tol, 0.125),
      "Xprm, Rattol");
  return d;
}

const bool kFreshZezReader = register_fresh_role("zez", [](const std::string& dir) {
  VUK_SETDEF();
  VUKSEL.zez_version = 1;
  OPTP11.eliminate_small = 1;
  std::string title(400, ' ');
  i64 iflag = 0, n = 10, nz = 20, licn = 0, mode = 1, istat = 0;
  VUK_PPDFIL((dir + "/").data(), "fresh", title.data(), &iflag, &n, &nz, &licn, &mode, &istat,
             dir.size() + 1, 5, 80);
  return mismatch_if(istat != 0, "ISTAT") + mismatch_if(licn != 4321, "LICN") +
         mismatch_if(title.substr(0, 80) != fpad("Plant title 1", 80), "title") +
         differences_from_options(3, 0, 2, 1);
});

TEST_F(ZezFileTest, PositionalWriteGivesExactLines) {
  OPTPM6.solution_case = 3;
  OPTPM8.variable_scaling = 0;
  OPTPM6.save_jdf = 1;
  licn_ = 6000;
  ASSERT_EQ(call("plant", 0), 0);
  const auto lines = file_lines("plant.ZEZ");
  ASSERT_EQ(lines.size(), 39u);
  EXPECT_EQ(lines[0], fpad("Plant title 1", 80));
  EXPECT_EQ(lines[5], "");
  // Label, value and comment of every line, with the defaults of the other options.
  const std::vector<std::string> expected = {
      "Maxit   =>        50  ! Maximum number of iterations",
      "Iprint  =>        -1  ! Print frequency",
      "Licn    =>      6000  ! LU factorization work space",
      "Nmodel  =>         0  ! Number of models in the PLANT",
      "Ncon    =>         0  ! Number of connection equations",
      "AccRes  =>   1.0E-06  ! Residual convergence tolerance",
      "AccObj  =>   1.0E-06  ! Objective convergence tolerance",
      "Eps     =>   1.0E-06  ! Perturbation size for numerical derivatives",
      "Mode    =>  Off-line  ! Solution mode",
      "Icase   =>  Simulate  ! Problem to be solved for off-line mode",
      "Jsave   =>       Yes  ! Save solution in RUV file",
      "Isave   =>         2  ! LU factorization parameter (0=use,1=save,2=normal)",
      "Njac    =>         1  ! Frequency of Jacobian calculations",
      "Matrix1 =>        20  ! [VUK] system parameter",
      "Matrix2 =>      1000  ! [VUK] system parameter",
      "Jprint  =>       Off  ! QP subproblem print switch",
      "Iscflg  =>       Off  ! Variable scaling",
      "Istep   =>         1  ! Search Mode (0=Aggressive,1=Normal) ",
      "Nu1     =>        10  ! [VUK] system parameter",
      "Nu2     =>        20  ! [VUK] system parameter",
      "Systol  =>   1.0E-10  ! [VUK] system parameter",
      "Mu      =>   1.0E-06  ! [VUK] system parameter",
      "Psigrd  =>   1.0E+15  ! [VUK] system parameter",
      "Radius  =>   1.0E+20  ! [VUK] system parameter",
      "Jstep   =>         0  ! Step selection mode (0=normal)",
      "Step0   =>   1.0E-01  ! [VUK] system parameter",
      "Istep0  =>        10  ! [VUK] system parameter",
      "Iconv   =>         1  ! Convergence criterion option  (1=scaled,2=unscaled)",
      "Lprint  =>         0  ! [VUK] system parameter",
      "Xprm    =>   0.0E+00  ! [VUK] system parameter",
      "Jacsav  =>       Yes  ! Save Jacobian in file at solution",
      "RPTfile =>       Yes  ! [VUK] will open/close <model/plant>.RPT",
      "Rattol  =>   0.0E+00  ! Jacobian Approximation Tolerance"};
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(lines[6 + k], expected[k]) << "line " << k + 7;
}

TEST_F(ZezFileTest, PositionalRoundTripsInOneProcessAndIntoAFreshOne) {
  struct Case {
    i64 mode, read_case, solution_case, on;
  };
  for (const Case c :
       {Case{0, 0, 0, 0}, Case{0, 1, 1, 1}, Case{1, 0, 2, 0}, Case{2, 0, 3, 1}, Case{3, 0, 0, 1}}) {
    SCOPED_TRACE(c.mode * 10 + c.solution_case);
    set_positional_options(c.mode, c.read_case, c.solution_case, c.on);
    licn_ = 4321;
    ASSERT_EQ(call("trip", 0), 0);
    VUK_SETDEF();
    datafiles::reset_zez_state();
    VUKSEL.zez_version = 1;
    OPTP11.eliminate_small = 1;
    EXPECT_EQ(call("trip", 1), 0);
    EXPECT_EQ(licn_, 4321);
    EXPECT_EQ(differences_from_options(c.mode, c.read_case, c.solution_case, c.on), "");
  }
  set_positional_options(3, 0, 2, 1);
  licn_ = 4321;
  ASSERT_EQ(call("fresh", 0), 0);
  EXPECT_EQ(run_fresh_role("zez", dir()), "");
}

TEST_F(ZezFileTest, LprintIsReadThroughItsCode) {
  ASSERT_EQ(call("lprint", 0), 0);
  auto lines = file_lines("lprint.ZEZ");
  for (const auto& [text, level] :
       {std::pair{"      3871", 1}, {"       787", 2}, {"         1", 0}}) {
    patch(lines, 34, 11, text);
    write_file("lprint.ZEZ", joined(lines));
    VUKPM7.qp_diagnostics = 3;
    EXPECT_EQ(call("lprint", 1), 0);
    EXPECT_EQ(VUKPM7.qp_diagnostics, level) << text;
  }
}

// A file that ends early is no error: the lines read count, the others keep their values and
// the text fields decode as they were kept.
TEST_F(ZezFileTest, FilesEndingAfterLineTwelveOrThirtyReadWithoutError) {
  OPTPM6.solution_case = 3;
  VUKPM3.max_iterations = 77;
  OPTPM5.residual_tol = 2.0e-5;
  OPTPM5.trust_radius = 5.0e10;
  ASSERT_EQ(call("full", 0), 0);
  const auto lines = file_lines("full.ZEZ");
  for (const size_t keep : {12u, 30u}) {
    SCOPED_TRACE(keep);
    write_file("short.ZEZ", joined(std::vector<std::string>(
                                lines.begin(), lines.begin() + static_cast<long>(keep))));
    VUKPM3.max_iterations = 5;
    OPTPM5.residual_tol = 1.0;
    OPTPM5.trust_radius = 1.0;
    VUKP12.creep_step = 0.75;
    OPTPM6.solution_case = 1;
    EXPECT_EQ(call("short", 1), 0);
    EXPECT_EQ(VUKPM3.max_iterations, 77);
    EXPECT_DOUBLE_EQ(OPTPM5.residual_tol, 2.0e-5);
    EXPECT_DOUBLE_EQ(OPTPM5.trust_radius, keep == 30 ? 5.0e10 : 1.0);
    EXPECT_DOUBLE_EQ(VUKP12.creep_step, 0.75);
    EXPECT_EQ(OPTPM6.solution_case, 3);
    EXPECT_TRUE(std_lines().empty());
  }
}

struct TextFields {
  const char* mode_field;
  const char* icase_field;
  i64 read_case_before;
  i64 mode, read_case, solution_case;
};

class ZezTextFields : public ZezFileTest, public ::testing::WithParamInterface<TextFields> {};

TEST_P(ZezTextFields, DecodeAsTheirRulesSay) {
  ASSERT_EQ(call("text", 0), 0);
  auto lines = file_lines("text.ZEZ");
  const TextFields& t = GetParam();
  patch(lines, 14, 11, fpad(t.mode_field, 10));
  patch(lines, 15, 11, fpad(t.icase_field, 10));
  write_file("text.ZEZ", joined(lines));
  VUK_VUKRIF.read_case_file = t.read_case_before;
  EXPECT_EQ(call("text", 1), 0);
  EXPECT_EQ(OPTPM2.solution_mode, t.mode);
  EXPECT_EQ(VUK_VUKRIF.read_case_file, t.read_case);
  EXPECT_EQ(OPTPM6.solution_case, t.solution_case);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZezTextFields,
                         ::testing::Values(TextFields{"on-line:b", "par", 0, 2, 0, 2},
                                           TextFields{"  ON-LINE", "", 0, 1, 0, 0},
                                           TextFields{"On-line:C", "sim", 0, 3, 0, 3},
                                           TextFields{"OFF-LINE:B", "Optimize", 0, 0, 1, 1},
                                           TextFields{"OFF-LINE", "Reconcile", 1, 0, 1, 0},
                                           TextFields{"OFF-LINE", "x", 0, 0, 0, 0}),
                         [](const auto& info) {
                           return vuk::testing::param_name(std::string(info.param.mode_field) +
                                                           " " + info.param.icase_field);
                         });

TEST_F(ZezFileTest, LicnComesFromTheSizesOrTheLicnLine) {
  // The external hook receives the first value and changes nothing.
  VUKHSL.lu_work_factor = 6;
  EXPECT_EQ(call("none", 1, 100, 500, 1), 0);
  EXPECT_EQ(licn_, 6000);
  // The keyword form takes a factor of at least 3.
  VUKSEL.zez_version = 2;
  write_file("kw.zez", "Maximum Iterations = 40\n");
  VUKHSL.lu_work_factor = 2;
  EXPECT_EQ(call("kw", 1), 0);
  EXPECT_EQ(licn_, 3000);
  EXPECT_EQ(VUKPM3.max_iterations, 40);
  // The positional form: its Licn line.
  VUKSEL.zez_version = 1;
  licn_ = 12345;
  ASSERT_EQ(call("pos", 0), 0);
  licn_ = 0;
  EXPECT_EQ(call("pos", 1), 0);
  EXPECT_EQ(licn_, 12345);
  // The current problem's file leaves LICN in the LU work-space word.
  const std::string problem = path("kw");
  set_problem_path(problem);
  VUKSEL.zez_version = 2;
  VUKHSL.lu_work_factor = 4;
  const i64 n = 10, nz = 30, mode = 1;
  i64 istat = 0;
  PPDFIL(&n, &nz, &mode, &istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(OPTPT2.lu_factor_work, 320);
  // Any other MODE opens nothing and leaves ISTAT alone.
  const i64 other = 2;
  istat = 5;
  PPDFIL(&n, &nz, &other, &istat);
  EXPECT_EQ(istat, 5);
}

TEST_F(ZezFileTest, KeywordFileAppliesTheCurrentCaseAndRefusesAFileTypeChange) {
  VUKSEL.zez_version = 2;
  write_file("cases.zez",
             "Maximum Iterations = 30\n"
             "Maximum Iterations (OPT) = 200\n");
  OPTPM6.solution_case = 1;
  EXPECT_EQ(call("cases", 1), 0);
  EXPECT_EQ(VUKPM3.max_iterations, 200);
  const i64 reconcile = 0;
  VUK_PPDMAP(&reconcile);
  EXPECT_EQ(VUKPM3.max_iterations, 30);

  write_file("type.zez", "VUK File Type = Binary\n");
  EXPECT_EQ(call("type", 1), -1);
  EXPECT_EQ(VUKMVT.file_type, 0);
  const std::vector<std::string> box = {
      "", kBox + "+---------------------- ERROR ----------------------+",
      "", kBox + "  Attempt to change VUK File Type in ZEZ file ",
      "", kBox + "  This is only allowed in VUK.INI file ",
      "", kBox + "+---------------------------------------------------+"};
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(out_lines(), box);
}

TEST_F(ZezFileTest, ExternalHookFailsWhenTheLastFileCallFailed) {
  EXPECT_EQ(call("missing", 1), -1);
  const std::vector<std::string> opening = {
      "", kBox + "+---------------------- ERROR ----------------------+",
      "", kBox + "  Error opening plant parameters file ",
      "", kBox + path("missing.ZEZ"),
      "", kBox + "  Action : Please check for existence of this file.",
      "", kBox + "+---------------------------------------------------+"};
  EXPECT_EQ(std_lines(), opening);
  EXPECT_EQ(call("missing", 1, 100, 500, 1), -1);
  EXPECT_TRUE(holds(out_lines(), kBox + "  Error reading MPD data in external mode  "));
  EXPECT_EQ(call("missing", 0, 100, 500, 1), -1);
  EXPECT_TRUE(holds(out_lines(), kBox + "  Error writing MPD data in external mode  "));
  // A good file call clears the way; the hook's fields decode to their defaults.
  ASSERT_EQ(call("good", 0), 0);
  OPTPM8.variable_scaling = 0;
  OPTPM6.solution_case = 2;
  EXPECT_EQ(call("good", 1, 100, 500, 1), 0);
  EXPECT_EQ(OPTPM8.variable_scaling, 1);
  EXPECT_EQ(OPTPM6.solution_case, 0);
}

TEST_F(ZezFileTest, FailedWritesGiveMinusOne) {
  EXPECT_EQ(call("missing/x", 0), -1);
  EXPECT_TRUE(holds(std_lines(), kBox + "  Error opening plant parameters file "));
  std::filesystem::create_symlink("/dev/full", path("full.ZEZ"));
  EXPECT_EQ(call("full", 0), -1);
  EXPECT_TRUE(holds(std_lines(), kBox + "  Error writing plant parameters file "));
  EXPECT_EQ(call("good", 0), 0);
}

struct BadZez {
  const char* label;
  size_t line;  // 0-based
  std::string text;
};

class ZezBadFiles : public ZezFileTest, public ::testing::WithParamInterface<BadZez> {};

// A value that cannot be read gives the read-error box, keeps what was read before it and
// leaves no file open.
TEST_P(ZezBadFiles, GiveTheReadErrorBox) {
  ASSERT_EQ(call("bad", 0), 0);
  auto lines = file_lines("bad.ZEZ");
  const BadZez& b = GetParam();
  lines[b.line] = b.text;
  write_file("bad.ZEZ", joined(lines));
  VUKPM3.max_iterations = 99;
  VUKP12.creep_iterations = 99;
  OPTP11.jacobian_approx_tol = 0.5;
  EXPECT_EQ(call("bad", 1), -1);
  EXPECT_EQ(std_lines(),
            (std::vector<std::string>{
                "", kBox + "+---------------------- ERROR ----------------------+", "",
                kBox + "  Error reading plant parameters file ", "", kBox + path("bad.ZEZ"), "",
                kBox + "  Possible improper variable types trying to be read", "",
                kBox + "  Action : Please check for errors in this file.", "",
                kBox + "+---------------------------------------------------+"}));
  EXPECT_EQ(VUKPM3.max_iterations, b.line > 6 ? 50 : 99);
  EXPECT_EQ(VUKP12.creep_iterations, b.line > 32 ? 10 : 99);
  EXPECT_EQ(OPTP11.jacobian_approx_tol, 0.5);
  EXPECT_FALSE(fortran::inquire_unit(OPTUIO.data_unit).opened);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZezBadFiles,
    ::testing::Values(BadZez{"integer_asterisks", 6, "Maxit   =>********** "},
                      BadZez{"real_not_a_number", 11, "AccRes  =>   one e-6"},
                      BadZez{"binary", 8,
                             std::string("\x01\x02\xff\x00\x7f", 5) + std::string(40, '\0')},
                      BadZez{"long_line", 7, "Iprint  =>" + std::string(290, '*')},
                      BadZez{"line_33", 32, "Istep0  =>     lots"},
                      BadZez{"line_39", 38, "Rattol  =>  *******"}),
    [](const ::testing::TestParamInfo<BadZez>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vuk::testing
