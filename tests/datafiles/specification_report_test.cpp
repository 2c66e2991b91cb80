// The degrees-of-freedom report (SPECFY): its columns for the cases, its counts and the pause
// after a failed read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datafile_fixture.h"

namespace vuk::testing {
namespace {

const std::string kPrompt = "    Press ENTER to continue ... ";

// A model of N variables with the problem types and specifications given letter by letter.
RuvArrays model(const std::string& prb, const std::string& spc, i64 m) {
  RuvArrays r(static_cast<i64>(prb.size()), m);
  for (i64 i = 1; i <= r.n; ++i) {
    r.x[i - 1] = static_cast<double>(i);
    r.set_desc(i, "V" + std::to_string(i));
    r.set_tag(i, "V" + std::to_string(i));
    r.bnd[i - 1] = 'S';
    r.prb[i - 1] = prb[i - 1];
    r.spc[i - 1] = spc[i - 1];
  }
  for (i64 j = 1; j <= m; ++j) r.set_eqdesc(j, "E" + std::to_string(j));
  return r;
}

// The five columns that end at column END, "" when the line is shorter.
std::string field(const std::string& line, std::size_t end) {
  return line.size() < end ? "" : line.substr(end - 5, 5);
}

class SpecfyTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    const std::string p = dir() + "plant";
    set_problem_path(p);
    write_file("stdin.txt", "\n");
    ASSERT_NE(std::freopen(path("stdin.txt").c_str(), "r", stdin), nullptr);
  }
  void TearDown() override {
    OPTFIL = Optfil{};
    DataFileTest::TearDown();
  }
  // Writes the model as the problem's RUV file, then runs the report on arrays of its sizes.
  i64 report(RuvArrays written) {
    EXPECT_EQ(written.call(dir(), "plant", 0), 1);
    RuvArrays r(written.n, written.m);
    i64 istat = 0;
    SPECFY(&r.n, &r.m, &r.nlb, &r.nub, r.x.data(), r.xlb.data(), r.xub.data(), r.xsb.data(),
           r.ilb.data(), r.iub.data(), &r.idum, r.desc.data(), r.tag.data(), r.eqdesc.data(),
           r.bnd.data(), r.prb.data(), r.pob.data(), r.oob.data(), r.prt.data(), r.str.data(),
           r.spc.data(), &istat);
    return istat;
  }
  // The report line that starts with LABEL.
  std::string line_of(const std::string& label) {
    for (const std::string& l : std_lines())
      if (l.rfind(label, 0) == 0) return l;
    ADD_FAILURE() << "no line " << label;
    return "";
  }
  // Number and the four case fields of a row ("" for the Number of a total row).
  std::vector<std::string> fields(const std::string& label) {
    const std::string l = line_of(label);
    return {field(l, 39), field(l, 48), field(l, 58), field(l, 68), field(l, 77)};
  }
};

TEST_F(SpecfyTest, TenVariableModelFillsEveryColumnOfTheCases) {
  // Const, Param, Meas, two Dec and five Calc variables; 8 equations.
  EXPECT_EQ(report(model("NPOBBBBBBB", "   BB     ", 8)), 1);
  using Row = std::vector<std::string>;
  const std::string b = "     ";
  EXPECT_EQ(fields(" \"Const\"   Constant Variable"),
            (Row{"    1", "    1", "    1", "    1", "    1"}));
  EXPECT_EQ(fields(" \"Calc\"    Calculated Variable"),
            (Row{"    5", "    -", "    -", "    -", "    -"}));
  EXPECT_EQ(fields(" \"Meas\"    Measured Variable"),
            (Row{"    1", "    1", "    1", "    -", "    -"}));
  EXPECT_EQ(fields(" \"Param\"   Parameter Variable"),
            (Row{"    1", "    -", "    -", "    1", "    1"}));
  EXPECT_EQ(fields(" \"Optim\"   Optimized Variable"),
            (Row{"    0", "    0", "    0", "    0", "    -"}));
  EXPECT_EQ(fields(" \"Recon\"   Reconciled Variable"),
            (Row{"    0", "    0", "    -", "    0", "    0"}));
  EXPECT_EQ(fields(" \"Dec\"     Decision Variable"),
            (Row{"    2", "    2", "    -", "    2", "    -"}));
  EXPECT_EQ(fields(" Total Fixed Variables"), (Row{b, "    4", "    2", "    4", "    2"}));
  EXPECT_EQ(fields(" Total Decision Variables Specified"),
            (Row{"d    ", "    -", "    2", "    -", "    2"}));
  EXPECT_EQ(fields(" Degrees of Freedom Calculated"), (Row{b, "   -2", "    0", "   -2", "    0"}));
  EXPECT_EQ(fields(" Under-Specification"), (Row{b, "   -2", "   -2", "   -2", "   -2"}));
  EXPECT_EQ(line_of("     10 variables"),
            "     10 variables          8 equations          2 REQUIRED specifications");
  EXPECT_EQ(line_of("                    \""),
            "                    \"" + dir() + "plant\" Model Specification Analysis");
  // Members 8 and 9 now hold D - nN - nP and D - nN - nO, not the read's fixed counts (4).
  EXPECT_EQ(OPTPRB.optimize_fixed, 0);
  EXPECT_EQ(OPTPRB.parameter_fixed, 0);
  EXPECT_EQ(OPTPRB.prb_b, 7);
  EXPECT_EQ(std_lines().back(), kPrompt);
}

TEST_F(SpecfyTest, AllConstantModelFixesEveryVariableInEveryCase) {
  EXPECT_EQ(report(model("NNN", "   ", 2)), 1);
  using Row = std::vector<std::string>;
  EXPECT_EQ(fields(" Total Fixed Variables"), (Row{"     ", "    3", "    3", "    3", "    3"}));
  EXPECT_EQ(fields(" Degrees of Freedom Calculated"),
            (Row{"     ", "   -2", "   -2", "   -2", "   -2"}));
  EXPECT_EQ(fields(" Under-Specification"), (Row{"     ", "   -2", "   -2", "   -2", "   -2"}));
  EXPECT_EQ(OPTPRB.optimize_fixed, -2);
  EXPECT_EQ(OPTPRB.parameter_fixed, -2);
  // Between the fields the rows hold only blanks.
  const std::string total = line_of(" Total Fixed Variables");
  EXPECT_EQ(total, " Total Fixed Variables" + std::string(25, ' ') + "3" + std::string(9, ' ') +
                       "3" + std::string(9, ' ') + "3" + std::string(8, ' ') + "3");
}

TEST_F(SpecfyTest, AMissingFileShowsTheReadsBoxesAndThenOnlyThePause) {
  RuvArrays r(3, 2);
  i64 istat = 0;
  SPECFY(&r.n, &r.m, &r.nlb, &r.nub, r.x.data(), r.xlb.data(), r.xub.data(), r.xsb.data(),
         r.ilb.data(), r.iub.data(), &r.idum, r.desc.data(), r.tag.data(), r.eqdesc.data(),
         r.bnd.data(), r.prb.data(), r.pob.data(), r.oob.data(), r.prt.data(), r.str.data(),
         r.spc.data(), &istat);
  EXPECT_EQ(istat, -1);
  const auto lines = std_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), kPrompt);
  EXPECT_EQ(lines[lines.size() - 2], "");
  bool box = false, report = false;
  for (const std::string& l : lines) {
    box = box || l.find("ERROR") != std::string::npos;
    report = report || l.find("Model Specification Analysis") != std::string::npos;
  }
  EXPECT_TRUE(box);
  EXPECT_FALSE(report);
}

}  // namespace
}  // namespace vuk::testing
