// The size pre-check of a DMD model: the MCD sizes against the compiled maxima, its boxes on
// the STD and ERR units, and the stop on an excess.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dmd/vuk_dmd.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/stop.h"
#include "platform/fortran/units.h"
#include "support/captured_units.h"

namespace {

using vuk::i64;

const std::string kTop = "               +---------------------- ERROR ----------------------+";
const std::string kBottom = "               +---------------------------------------------------+";

class SizePrecheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VUK_SETDEF();
    units_ = std::make_unique<vuk::testing::CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{OPTUIO.std_unit, OPTUIO.out_unit});
    dir_ = units_->dir().string() + "/";
    // The model directory as the library writes it, with "\\" separators.
    model_dir_ = dir_;
    std::replace(model_dir_.begin(), model_dir_.end(), '/', '\\');
    vuk::fassign(VUKMOD.file, sizeof VUKMOD.file, model_dir_ + "plant.mdf");
    vuk::fassign(VUKMOD.name, sizeof VUKMOD.name, "plant$reactor");
  }
  void TearDown() override { units_.reset(); }

  void write_file(const std::vector<std::string>& lines) {
    std::ofstream out(dir_ + "reactor.MCD");
    for (const std::string& l : lines) out << l << '\n';
  }
  // The check with the given maxima; INFO as it comes back.
  static i64 check(i64 nymax, i64 nsi, i64 ntm, i64 info = 1) {
    VUK_DMDPAR(&nymax, &nsi, &ntm, &info);
    return info;
  }
  std::vector<std::string> std_lines() const { return units_->records(OPTUIO.std_unit); }
  std::vector<std::string> err_lines() const { return units_->records(OPTUIO.out_unit); }

  std::unique_ptr<vuk::testing::CapturedUnits> units_;
  std::string dir_;
  std::string model_dir_;
};

// The largest sizes of the file pass exactly; one fewer in any maximum stops the process.
TEST_F(SizePrecheckTest, SizesAndPointsPerSpline) {
  struct Case {
    std::vector<std::string> lines;
    i64 ny, ns, nm;
  };
  const std::vector<Case> cases = {
      {{"Number of discretized variables = 3", "Number of splines = 4",
        "Spline polynomial order (1) = QUAD", "Spline polynomial order (2) = 5"},
       3,
       4,
       6},
      {{"Spline polynomial order = 12", "Spline polynomial order (2) = Cubic"}, 1, 1, 13},
      {{"Number of discretized variables = 2", "Number of splines = 2"}, 2, 2, 2},
      {{"Number of variables = 9", "Spline polynomial order = 1"}, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    write_file(c.lines);
    EXPECT_EQ(check(c.ny, c.ns, c.nm, 1), 1);
    EXPECT_EQ(check(c.ny + 5, c.ns + 5, c.nm + 5, 7), 7);
    EXPECT_EXIT(check(c.ny, c.ns, c.nm - 1),
                ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus), "");
    EXPECT_EXIT(check(c.ny - 1, c.ns, c.nm),
                ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus), "");
    EXPECT_EXIT(check(c.ny, c.ns - 1, c.nm),
                ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus), "");
  }
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(SizePrecheckTest, AnInvalidOrderIsReportedAndSkipped) {
  write_file({"! orders", "Spline polynomial order (1) = Linear", "Spline polynomial order = 0",
              "Spline polynomial order (2) = quad"});
  EXPECT_EQ(check(1, 1, 4, 1), 1);  // "quad" reads as QUAD outside quotes: 3 points
  // The field is the value after "=" to the end of the 80-column line.
  const auto box = [&](int line, int equals_column, const std::string& value) {
    return std::vector<std::string>{
        "",
        kTop,
        "",
        "                 Error reading model collocation file \"" + model_dir_ + "reactor.MCD\".",
        "",
        "                 Invalid keywords identified on line      " + std::to_string(line),
        "",
        "                 in field \"" + vuk::fpad(value, 80 - equals_column) + "\"",
        "",
        "                 Action : Check the VUK manual for valid keywords.",
        "",
        kBottom};
  };
  std::vector<std::string> expected = box(2, 29, " LINEAR");
  const std::vector<std::string> second = box(3, 25, " 0");
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(std_lines(), expected);
  EXPECT_EQ(err_lines(), expected);
}

TEST_F(SizePrecheckTest, AParseErrorIsNotReportedHereAndInfoComesBack) {
  write_file({"Number of splines 3", "Spline polynomial order = 'cubic"});
  EXPECT_EQ(check(1, 1, 2, 1), 1);
}

// Files that are no MCD files: the check reads through them and gives INFO back.
TEST_F(SizePrecheckTest, BadFilesPassThrough) {
  std::string binary;
  for (int c = 1; c < 256; ++c) binary += static_cast<char>(c == '\n' ? 2 : c);
  write_file({binary, std::string(300, 'S') + " = 2",
              "Number of splines = 2" + std::string(300, '9'), "Spline polynomial order (1 = 3",
              "Title = 'x", "Number of splines = 1e99"});
  EXPECT_EQ(check(1, 1, 2, 4), 4);
}

TEST_F(SizePrecheckTest, AMissingFileGetsItsBoxOnStdThenErr) {
  EXPECT_EQ(check(1, 1, 2, 1), -1);
  const std::vector<std::string> box = {
      "",
      kTop,
      "",
      "                 Error opening model collocation file \"" + model_dir_ + "reactor.MCD\".",
      "",
      "                 Action : Please check for existence of this file.",
      "",
      kBottom};
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(err_lines(), box);
}

// The excess box goes to ERR and then STD; the process then stops with a non-zero status.
// Both units write to standard error here, where the death test reads them.
TEST_F(SizePrecheckTest, AnExcessStopsTheProcess) {
  write_file({"Number of discretized variables = 12", "Number of splines = 3",
              "Spline polynomial order = 6"});
  OPTUIO.std_unit = vuk::fortran::kStderrUnit;
  OPTUIO.out_unit = vuk::fortran::kStderrUnit;
  const std::string box =
      "\n"
      "               \\+---------------------- ERROR ----------------------\\+\n"
      "\n"
      "                 \\[DMD\\] error: The DMDSTD model \n"
      "\n"
      "               \"reactor\"\n"
      "\n"
      "                 has parameter\\(s\\) larger than the maximum set when \n"
      "\n"
      "                 the current \\[VUK\\] library was created: \n"
      "\n"
      "                 Number of discretized variables       =     12\n"
      "\n"
      "                 Number allocated for                  =     10\n"
      "\n"
      "                 Number of splines                     =      3\n"
      "\n"
      "                 Number allocated for                  =      5\n"
      "\n"
      "                 Maximum number of points per interval =      7\n"
      "\n"
      "                 Number allocated for                  =      8\n"
      "\n"
      "                 Action : Please report this error and the contents\n"
      "\n"
      "                 of this message to QuelmarTech personnel.\n"
      "\n"
      "               \\+---------------------------------------------------\\+\n";
  EXPECT_EXIT(check(10, 5, 8), ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
              "^" + box + box + "$");
}

}  // namespace
