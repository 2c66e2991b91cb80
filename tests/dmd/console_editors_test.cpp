// The console editors of the collocation data (DMDSMO, DMDNAM, DMDPNT), driven by scripted
// standard input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dmd/vuk_dmd.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "support/captured_units.h"
#include "support/temp_dir.h"

namespace vuk::testing {
namespace {

constexpr i64 kGuard = -7777;

class ConsoleEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { VUK_SETDEF(); }
  void TearDown() override { VUK_SETDEF(); }
  // Standard input from now on reads TEXT.
  void answers(const std::string& text) {
    const std::string input = (dir_.path() / "stdin.txt").string();
    std::ofstream(input) << text;
    ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
  }
  std::vector<std::string> console() { return units_.records(73); }
  i64 count(const std::string& line) {
    i64 k = 0;
    for (const std::string& l : console()) k += l.find(line) != std::string::npos;
    return k;
  }

  ScopedTempDir dir_{"vuk_dmd_console_"};
  CapturedUnits units_{73, 70};
};

TEST_F(ConsoleEditorTest, DmdsmoChangesOneEntryResetsAllAndStopsAtZero) {
  // Lists of two entries in storage for NY = 4, with a guard word after them.
  std::vector<i64> iusm = {5, 6, 0, 0, kGuard}, iuseq = {8, 9, 0, 0, kGuard};
  answers("2\n7\n3\n-99\n0\n");
  const i64 nuv = 2, ny = 4;
  DMDSMO(&nuv, &ny, iusm.data(), iuseq.data());
  EXPECT_EQ(iusm, (std::vector<i64>{1, 2, 3, 4, kGuard}));
  EXPECT_EQ(iuseq, (std::vector<i64>{1, 2, 3, 4, kGuard}));
  // Shown first, after the change and after the reset.
  EXPECT_EQ(count("The following variables are unsmoothed"), 3);
  EXPECT_EQ(count("           2           7           3"), 1);
  EXPECT_EQ(count(" Enter unsmoothed equation index "), 1);
}

TEST_F(ConsoleEditorTest, DmdsmoAsksAgainAfterABadAnswerAndEndsAtEndOfInput) {
  std::vector<i64> iusm = {5, 6, kGuard}, iuseq = {8, 9, kGuard};
  // A word in place of the index, then index 1 whose variable becomes 4 before input ends.
  answers("x\n1\n4\n");
  const i64 nuv = 2, ny = 2;
  DMDSMO(&nuv, &ny, iusm.data(), iuseq.data());
  EXPECT_EQ(iusm, (std::vector<i64>{4, 6, kGuard}));
  EXPECT_EQ(iuseq, (std::vector<i64>{8, 9, kGuard}));
  EXPECT_EQ(count("Enter -99 if all variables are unsmoothed"), 2);
  EXPECT_EQ(count("The following variables are unsmoothed"), 1);
}

TEST_F(ConsoleEditorTest, DmdnamGivesTheUpperCasedNameAndItsLength) {
  struct Case {
    std::string answer, name;
    i64 len;
  };
  const Case cases[] = {
      {"reactor1\n", "REACTOR1", 9},
      {"\n", "", 2},
      {"  col a\n", "COL A", 4},
      {std::string(80, 'q') + "\n", std::string(80, 'Q'), 81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    answers(c.answer);
    std::string name(80, '#');
    i64 len = 0;
    DMDNAM(name.data(), &len, name.size());
    EXPECT_EQ(name, fpad(c.name, 80));
    EXPECT_EQ(len, c.len);
  }
}

TEST_F(ConsoleEditorTest, DmdpntShowsTheOrderAndTakesOrdersOfOneOrMore) {
  std::vector<i64> ntdmd = {4, 3, kGuard};
  // Spline 1: 0 is refused, then 5; spline 2 keeps its default.
  answers("0\n5\n\n");
  const i64 ns = 2;
  DMDPNT(&ns, ntdmd.data());
  EXPECT_EQ(ntdmd, (std::vector<i64>{6, 3, kGuard}));
  EXPECT_EQ(count(" Polynomial order for spline (  1) [       3] : "), 2);
  EXPECT_EQ(count(" Polynomial order for spline (  2) [       2] : "), 1);
  EXPECT_EQ(count(" Invalid answer \"0\""), 1);
}

}  // namespace
}  // namespace vuk::testing
