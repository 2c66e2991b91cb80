// The keyword template of the plant parameter file: its lines and columns for the default
// settings, the value forms, the title, reading it back, an existing file, and the files that
// cannot be created.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "option_file_fixture.h"
#include "options/option_file_records.h"
#include "runtime/file_layer.h"
#include "runtime/vuk_runtime.h"
#include "support/param_text.h"

namespace vuk::testing {
namespace {

class OptionTemplateTest : public OptionFileTest {
 protected:
  // VUK_INIFIL option 0 with three title lines of 80 characters, the third one TITLE3.
  i64 write_template(std::string dir = " ", std::string name = "plant",
                     const std::string& title3 = "") {
    std::string titles(3 * 80, ' ');
    titles.replace(160, std::min<std::size_t>(title3.size(), 80), title3, 0, 80);
    const i64 option = 0;
    i64 nerr = 7;
    VUK_INIFIL(dir.data(), name.data(), titles.data(), nullptr, &option, &nerr, dir.size(),
               name.size(), 80);
    return nerr;
  }

  // The lines of a file below the working directory, as they stand.
  std::vector<std::string> file_lines(const std::string& name) const {
    fortran::flush(kFileUnit);
    std::ifstream in(dir_.path() / name, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }

  std::vector<std::string> files_in(const std::filesystem::path& d) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(d))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Columns 36 to 47 of line K (1-based) of a freshly written template.
  std::string value_field(int k) {
    EXPECT_EQ(write_template(), 7);
    const std::vector<std::string> lines = file_lines("plant.ZEZ");
    EXPECT_EQ(lines.size(), 25u);
    if (lines.size() < static_cast<std::size_t>(k)) return {};
    return lines[static_cast<std::size_t>(k - 1)].substr(35);
  }
};

// ---- The whole file for the built-in defaults ---------------------------------------------

TEST_F(OptionTemplateTest, DefaultSettingsGiveTheWholeTemplate) {
  EXPECT_EQ(write_template(" ", "plant", "    Crude unit, summer case"), 7);
  const std::vector<std::string> expected = {
      "! [VUK] Parameter Data (ZEZ) File ",
      "! ",
      "! Crude unit, summer case",
      "! ",
      "Solution Case                    =     Optimize ! Optimize,Parameter,Reconcile",
      "                                                ! Simulate",
      "Solution Mode                    =    OFFLINE   ! Offline, Update,",
      "                                                ! Offline:B,Online,Online:B,",
      "                                                ! Online:C",
      "! ",
      "Save RUV data                    =          Yes ! Yes,No",
      "Save JDF File                    =           No ! Yes,No",
      "! ",
      "Maximum Iterations               =           50 ! Integer Value",
      "Residual Convergence Tolerance   =    1.000E-06 ! Floating Point Value",
      "Objective Convergence Tolerance  =    1.000E-06 ! Floating Point Value",
      "! ",
      "Print Frequency                  =           -1 ! Integer Value",
      "QP Print Switch                  =           No ! Yes,No",
      "! ",
      "!   Active Models                = * ! * or model list",
      "! Inactive Models                = * ! * or model list",
      "! ",
      "Eliminate Small Nonzeros         =           No ! Yes,No",
      "Approximate Jacobian             =           No ! Yes,No"};
  EXPECT_EQ(file_lines("plant.ZEZ"), expected);
  EXPECT_TRUE(console().empty());

  // The file stays connected to the data-file unit.
  const fortran::Inquiry unit = fortran::inquire_unit(kFileUnit);
  EXPECT_TRUE(unit.opened);
  EXPECT_TRUE(unit.name.ends_with("plant.ZEZ")) << unit.name;
}

// ---- Value fields -------------------------------------------------------------------------

struct ValueCase {
  const char* what;
  std::function<void()> set;
  int line;
  const char* field;  // columns 36 to 47
};

TEST_F(OptionTemplateTest, ValueFieldsShowEachForm) {
  const std::vector<ValueCase> cases = {
      {"case 0", [] { OPTPM6.solution_case = 0; }, 5, "   Reconcile"},
      {"case 1", [] { OPTPM6.solution_case = 1; }, 5, "    Optimize"},
      {"case 2", [] { OPTPM6.solution_case = 2; }, 5, "   Parameter"},
      {"case 3", [] { OPTPM6.solution_case = 3; }, 5, "    Simulate"},
      {"case 9", [] { OPTPM6.solution_case = 9; }, 5, "    Simulate"},
      {"case -1", [] { OPTPM6.solution_case = -1; }, 5, "    Simulate"},
      {"mode 1", [] { OPTPM2.solution_mode = 1; }, 7, "   ONLINE   "},
      {"mode 2", [] { OPTPM2.solution_mode = 2; }, 7, "   ONLINE:B "},
      {"mode 3", [] { OPTPM2.solution_mode = 3; }, 7, "   ONLINE:C "},
      {"mode 4", [] { OPTPM2.solution_mode = 4; }, 7, "   OFFLINE:B"},
      {"mode 5", [] { OPTPM2.solution_mode = 5; }, 7, "   UPDATE   "},
      {"mode 6", [] { OPTPM2.solution_mode = 6; }, 7, "   OFFLINE  "},
      {"mode -2", [] { OPTPM2.solution_mode = -2; }, 7, "   OFFLINE  "},
      {"RUV 0", [] { OPTPM6.save_ruv = 0; }, 11, "          No"},
      {"RUV 2", [] { OPTPM6.save_ruv = 2; }, 11, "          No"},
      {"JDF 1", [] { OPTPM6.save_jdf = 1; }, 12, "         Yes"},
      {"QP print 1", [] { OPTPM4.qp_print = 1; }, 19, "         Yes"},
      {"QP print -1", [] { OPTPM4.qp_print = -1; }, 19, "          No"},
      {"12 digits", [] { VUKPM3.max_iterations = 999999999999; }, 14, "999999999999"},
      {"13 digits", [] { VUKPM3.max_iterations = 1000000000000; }, 14, "************"},
      {"print 0", [] { VUKPM3.print_frequency = 0; }, 18, "           0"},
      {"real rounded", [] { OPTPM5.residual_tol = 1234.56; }, 15, "   1.235E+03"},
      {"real negative", [] { OPTPM5.residual_tol = -2.5e-10; }, 15, "  -2.500E-10"},
      {"real zero", [] { OPTPM5.objective_tol = 0.0; }, 16, "   0.000E+00"},
      {"real 3-digit exponent", [] { OPTPM5.objective_tol = 1e-100; }, 16, "   1.000-100"},
      {"eliminate on", [] { OPTP11.eliminate_small = 1; }, 24, "         Yes"},
      {"eliminate on, tolerance from the consistency pass",
       [] {
         OPTP11.eliminate_small = 1;
         VUK_MA28HD.drop_tol = 1.0e-20;
       },
       24, "         Yes"},
      {"eliminate off, tolerance 1.0E-12",
       [] {
         OPTP11.eliminate_small = 0;
         VUK_MA28HD.drop_tol = 1.0e-12;
       },
       24, "          No"},
      {"approximate 0.01", [] { OPTP11.jacobian_approx_tol = 0.01; }, 25, "         Yes"},
      {"approximate 0.02", [] { OPTP11.jacobian_approx_tol = 0.02; }, 25, "          No"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_process();
    c.set();
    EXPECT_EQ(value_field(c.line).substr(0, 12), c.field);
  }
}

TEST_F(OptionTemplateTest, TitleIsColumnsFiveToSeventyFiveLeftAdjusted) {
  const struct {
    std::string title3;
    std::string line3;
  } cases[] = {
      {"", "!  "},
      {"TTL:Tower", "! Tower"},
      {"    " + std::string(71, 'x') + "CUT", "! " + std::string(71, 'x')},
      {"        two  words   ", "! two  words"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line3);
    EXPECT_EQ(write_template(" ", "plant", c.title3), 7);
    EXPECT_EQ(file_lines("plant.ZEZ").at(2), c.line3);
  }
}

// ---- Reading the template back ------------------------------------------------------------

TEST_F(OptionTemplateTest, ReadBackGivesTheSettingsItHolds) {
  OPTPM6.solution_case = 2;
  OPTPM2.solution_mode = 3;
  OPTPM6.save_ruv = 0;
  OPTPM6.save_jdf = 1;
  VUKPM3.max_iterations = 120;
  OPTPM5.residual_tol = 2.5e-7;
  OPTPM5.objective_tol = 3.0e-5;
  VUKPM3.print_frequency = 5;
  OPTPM4.qp_print = 1;
  OPTP11.eliminate_small = 1;
  VUK_MA28HD.drop_tol = 1.0e-20;
  OPTP11.jacobian_approx_tol = 0.01;
  std::filesystem::create_directory(dir_.path() / "data");
  EXPECT_EQ(write_template("data\\", "plant"), 7);

  fresh_process();
  EXPECT_EQ(read(1, "data\\", "plant"), 0);
  EXPECT_TRUE(console().empty());
  EXPECT_EQ(OPTPM6.solution_case, 2);
  EXPECT_EQ(OPTPM2.solution_mode, 3);
  EXPECT_EQ(OPTPM6.save_ruv, 0);
  EXPECT_EQ(OPTPM6.save_jdf, 1);
  EXPECT_EQ(VUKPM3.max_iterations, 120);
  // The tolerances are read back exactly as the number parser reads their text.
  EXPECT_EQ(OPTPM5.residual_tol, VUK_ATOD("2.500E-07", 9));
  EXPECT_EQ(OPTPM5.objective_tol, VUK_ATOD("3.000E-05", 9));
  EXPECT_EQ(VUKPM3.print_frequency, 5);
  EXPECT_EQ(OPTPM4.qp_print, 1);
  EXPECT_EQ(OPTP11.eliminate_small, 1);
  EXPECT_EQ(OPTP11.jacobian_approx_tol, 0.01);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(options::integer_slot(n, 1), 120) << n;
}

TEST_F(OptionTemplateTest, ReadBackOfEachSolutionModeGivesModeAndFileFlags) {
  const struct {
    i64 mode;
    i64 read_mode;
    i64 case_file;
    i64 mvu_file;
  } cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}, {4, 0, 1, 0}, {5, 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    fresh_process();
    OPTPM2.solution_mode = c.mode;
    EXPECT_EQ(write_template(), 7);
    fresh_process();
    EXPECT_EQ(read(1, " ", "plant"), 0);
    EXPECT_EQ(OPTPM2.solution_mode, c.read_mode);
    EXPECT_EQ(VUK_VUKRIF.read_case_file, c.case_file);
    EXPECT_EQ(VUK_VUKRIF.read_mvu_file, c.mvu_file);
  }
  EXPECT_TRUE(console().empty());
}

// " Optimize" and " Simulate" carry a leading blank in their field; each case word must still
// select its own case when the file is read over a different one.
TEST_F(OptionTemplateTest, ReadBackOfEachSolutionCaseGivesThatCase) {
  for (const i64 solution_case : {0, 1, 2, 3}) {
    SCOPED_TRACE(solution_case);
    fresh_process();
    OPTPM6.solution_case = solution_case;
    EXPECT_EQ(write_template(), 7);
    fresh_process();
    OPTPM6.solution_case = solution_case == 1 ? 0 : 1;
    EXPECT_EQ(read(1, " ", "plant"), 0);
    EXPECT_EQ(OPTPM6.solution_case, solution_case);
  }
  EXPECT_TRUE(console().empty());
}

// ---- An existing file, and files that cannot be created -----------------------------------

TEST_F(OptionTemplateTest, ExistingFileIsReplacedWhateverTheCaseOfItsName) {
  for (const std::string existing : {"plant.ZEZ", "plant.zez", "PLANT.Zez"}) {
    SCOPED_TRACE(existing);
    fortran::close(kFileUnit);
    for (const auto& f : files_in(dir_.path())) std::filesystem::remove(dir_.path() / f);
    write_file(existing, std::vector<std::string>(40, "Maximum Iterations = 3"));
    EXPECT_EQ(write_template(), 7);
    fortran::close(kFileUnit);
    EXPECT_EQ(files_in(dir_.path()), std::vector<std::string>{existing});
    const std::vector<std::string> lines = file_lines(existing);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[13], "Maximum Iterations               =           50 ! Integer Value");
  }
}

// A missing directory, and a directory path through a plain file.
class UncreatableTemplate : public OptionTemplateTest,
                            public ::testing::WithParamInterface<std::string> {};

TEST_P(UncreatableTemplate, IsReportedAndNothingIsWritten) {
  write_file("afile", {"x"});
  const std::string dir = GetParam();
  EXPECT_EQ(write_template(dir, "plant"), -1);
  const std::vector<std::string> expected = {
      "", "               +---------------------- ERROR ----------------------+",
      "", "                 Error creating file \"" + dir + "plant.ZEZ\".",
      "", "                 The parameter data template was not written.",
      "", "                 Action : Check that the directory exists and can be written.",
      "", "               +---------------------------------------------------+"};
  EXPECT_EQ(console(), expected);
  EXPECT_FALSE(fortran::inquire_unit(kFileUnit).opened);
  EXPECT_EQ(files_in(dir_.path()), std::vector<std::string>{"afile"});
}

INSTANTIATE_TEST_SUITE_P(Directories, UncreatableTemplate,
                         ::testing::Values("missing\\", "afile\\"),
                         [](const auto& info) { return vuk::testing::param_name(info.param); });

// A platform whose open leaves the unit unconnected without a status must not send the
// template to the console.
TEST_F(OptionTemplateTest, OpenThatConnectsNothingIsAFailure) {
  VUK_OPTMCH.computer_type = 1;
  runtime::reset_file_layer();
  runtime::reset_file_options();
  EXPECT_EQ(write_template(), -1);
  VUK_OPTMCH.computer_type = 12;
  runtime::reset_file_layer();
  runtime::reset_file_options();
  EXPECT_TRUE(console_has("Error creating file \"plant.ZEZ\"."));
  EXPECT_EQ(files_in(dir_.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace vuk::testing
