// The RUV text file, versions 1 and 2: exact lines, reading by position, validation and its
// messages, round trips, the kept headings, the hand-overs and bad files.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "datafile_fixture.h"
#include "datafiles/variable_description.h"
#include "platform/fortran/format.h"

namespace vuk::testing {
namespace {

constexpr double kB = 1e20;

class RuvFileTest : public DataFileTest {
 protected:
  // Lines of one section of a written file (the header's five lines first).
  static std::vector<std::string> section(const std::vector<std::string>& lines, int k, i64 count) {
    // Titles, then four sections of a five-line header and COUNT lines each.
    (void)count;
    size_t at = 5;
    for (int s = 1; s < k; ++s) {
      at += 5;
      while (at < lines.size() && !lines[at].empty() && lines[at] != std::string(80, ' ')) ++at;
    }
    return {lines.begin() + static_cast<long>(at), lines.end()};
  }
};

// A model whose variables cover the letters and marks the text file can hold.
RuvArrays sample_model(i64 version) {
  RuvArrays a(6, 4);
  const double xs[] = {1.0001, -2.5e-7, 123456.789, 0.0, -9.87654321e12, 1.23456789e150};
  const char* bnds = version == 2 ? "STRSTR" : "STSTST";
  const char* prbs = "NPOBPO";
  const char* spcs = "    PO";
  for (i64 i = 1; i <= a.n; ++i) {
    a.x[i - 1] = xs[i - 1];
    a.set_desc(i, "Variable number " + std::to_string(i));
    a.set_tag(i, "TAG" + std::to_string(i) + std::string(30, '.') + "end of forty-three");
    a.bnd[i - 1] = bnds[i - 1];
    a.prb[i - 1] = prbs[i - 1];
    a.spc[i - 1] = spcs[i - 1];
    a.pob[i - 1] = i % 2 == 0 ? '*' : ' ';
    a.oob[i - 1] = i % 3 == 0 ? '*' : ' ';
    a.prt[i - 1] = i == 4 ? '*' : ' ';
    a.str[i - 1] = static_cast<std::int8_t>(i == 1 ? 0 : 10 * i + 7);
    a.xlb[i - 1] = i % 2 == 0 ? -kB : -1.5 * static_cast<double>(i);
    a.xub[i - 1] = i == 3 ? kB : 2.25e-150 * static_cast<double>(i);
    a.xsb[i - 1] = i == 5 ? 2 * kB : 0.125 * static_cast<double>(i);
  }
  for (i64 j = 1; j <= a.m; ++j) a.set_eqdesc(j, "Equation " + std::to_string(j) + " balance");
  for (int k = 1; k <= 5; ++k) a.set_title(k, "Title line " + std::to_string(k));
  return a;
}

// Relative agreement to the digits a field holds.
void expect_close(double a, double b, double digits) {
  EXPECT_LE(std::fabs(a - b), std::fabs(b) * std::pow(10.0, -digits)) << a << " vs " << b;
}

void expect_same_model(const RuvArrays& in, const RuvArrays& out) {
  for (i64 i = 1; i <= out.n; ++i) {
    SCOPED_TRACE(i);
    expect_close(in.x[i - 1], out.x[i - 1], 7);
    const auto bound = [](double v, double infinite) {
      return std::fabs(v) >= 0.99 * kB ? infinite : v;
    };
    expect_close(in.xlb[i - 1], bound(out.xlb[i - 1], -kB), 6);
    expect_close(in.xub[i - 1], bound(out.xub[i - 1], kB), 6);
    expect_close(in.xsb[i - 1], out.xsb[i - 1] >= 1.98 * kB ? 2 * kB : out.xsb[i - 1], 6);
    EXPECT_EQ(in.desc_of(i), out.desc_of(i));
    EXPECT_EQ(in.tag_of(i), fpad(out.tag_of(i).substr(0, 43), 65));
    EXPECT_EQ(in.bnd[i - 1], out.bnd[i - 1]);
    EXPECT_EQ(in.prb[i - 1], out.prb[i - 1]);
    EXPECT_EQ(in.spc[i - 1], out.spc[i - 1]);
    EXPECT_EQ(in.pob[i - 1], out.pob[i - 1]);
    EXPECT_EQ(in.oob[i - 1], out.oob[i - 1]);
    EXPECT_EQ(in.prt[i - 1], out.prt[i - 1]);
    EXPECT_EQ(in.str[i - 1], out.str[i - 1]);
    EXPECT_EQ(in.ilb[i - 1], i);
    EXPECT_EQ(in.iub[i - 1], i);
  }
  for (i64 j = 1; j <= out.m; ++j)
    EXPECT_EQ(in.eqdesc_of(j), fpad(out.eqdesc_of(j).substr(0, 40), 65));
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(in.title_of(k), out.title_of(k));
  EXPECT_EQ(in.nlb, out.n);
  EXPECT_EQ(in.nub, out.n);
}

TEST_F(RuvFileTest, RoundTripsOfBothVersionsThroughAFreshState) {
  for (const i64 version : {1, 2}) {
    SCOPED_TRACE(version);
    VUKSEL.ruv_version = version;
    RuvArrays out = sample_model(version);
    ASSERT_EQ(out.call(dir(), "model", 0), 1);
    // What a new process starts from: defaults and no kept headings.
    VUK_SETDEF();
    datafiles::reset_ruv_text_state();
    RuvArrays in(6, 4);
    ASSERT_EQ(in.call(dir(), "model", 1), 1);
    expect_same_model(in, out);
    // Version 2 keeps R; version 1 has no R, and this model has none there.
    EXPECT_EQ(OPTPRB.prb_n, 1);
    EXPECT_EQ(OPTPRB.prb_p, 2);
    EXPECT_EQ(OPTPRB.spc_p, 1);
    EXPECT_EQ(OPTPRB.freedom, 2);
  }
}

std::string blanks(size_t n) {
  return std::string(n, ' ');
}

TEST_F(RuvFileTest, VersionTwoTemplateWritesExactLinesAndLeavesItsValues) {
  RuvArrays t(3, 2);
  ASSERT_EQ(t.call(dir(), "tmpl", -1), 1);
  const auto lines = file_lines("tmpl.RUV");
  ASSERT_EQ(lines.size(), 5u + 4 * 5 + 3 * 3 + 2);
  const std::string desc1 = "X(    1)" + blanks(22);
  const std::vector<std::pair<size_t, std::string>> expected = {
      {5, blanks(80)},
      {6, "============================ Variable Definition ==============================="},
      {8, "Index      Variable Descriptor           Variable Name      Data Base Tag       "},
      {9, "----- ----------------------+------- -------------+------- ----------------     "},
      {10, "    1:" + desc1 + ":" + blanks(21) + ":" + blanks(15) + ":" + blanks(5)},
      {14, "======================= Problem Definition ====================================="},
      {16, "Index      Variable Descriptor           Value      Bound  Spec POB OOB PRT Str "},
      {17, "----- ----------------------+------- -------------- ----- ----- --- --- --- --- "},
      {18, "    1:X(    1)                      : 1.0001000E+00: Hard: Calc:   :   :   :  : "},
      {20, "    3:X(    3)                      : 1.0003000E+00: Hard: Calc:   :   :   :  : "},
      {22, "============================= Bound Values ====================================="},
      {24, "Index      Variable Descriptor        Lower Bound   Upper Bound   Step Bound    "},
      {25, "----- ----------------------+------- ------------- ------------- -------------  "},
      {26, "    1:" + desc1 + ":" + blanks(13) + ":" + blanks(13) + ":" + blanks(15)},
      {30, "============================ Equation Definition ==============================="},
      {32, " Eqn             Equation Descriptors          PRT                              "},
      {33, "----- --------------------------------+------- ---                              "},
      {34, "    1:F(    1)" + blanks(32) + ":   :"},
      {35, "    2:F(    2)" + blanks(32) + ":   :"}};
  for (const auto& [k, line] : expected) EXPECT_EQ(lines[k], line) << "line " << k + 1;
  EXPECT_EQ(lines[34].size(), 51u);
  // The template's values stay with the caller; STR is left as it was.
  EXPECT_DOUBLE_EQ(t.x[1], 1.0002);
  EXPECT_DOUBLE_EQ(t.x[2], 1.0003);
  EXPECT_EQ(t.desc_of(3), fpad("X(    3)", 30));
  EXPECT_EQ(t.eqdesc_of(2), fpad("F(    2)", 65));
  EXPECT_EQ(t.tag_of(1)[21], ':');
  EXPECT_EQ(t.tag_of(1)[37], ':');
  EXPECT_EQ(t.bnd, "SSS");
  EXPECT_EQ(t.prb, "BBB");
  EXPECT_EQ(t.str, std::vector<std::int8_t>(3, 0));
  EXPECT_EQ(t.xlb[0], -kB);
  EXPECT_EQ(t.xsb[2], 2 * kB);

  // Version 1 names the same variables with its own label and name.
  VUKSEL.ruv_version = 1;
  ASSERT_EQ(t.call(dir(), "tmpl1", -1), 1);
  const auto v1 = file_lines("tmpl1.RUV");
  EXPECT_EQ(v1[16],
            "Index      Variable Descriptor           Value      BND PRB SPC POB OOB PRT Str ");
  EXPECT_EQ(v1[17],
            "----- ----------------------+------- -------------- --- --- --- --- --- --- --- ");
  EXPECT_EQ(v1[18].substr(52, 11), "Stp:Bth:   ");
}

TEST_F(RuvFileTest, HeadingFormIsKeptAcrossCalls) {
  RuvArrays t(2, 1);
  ASSERT_EQ(t.call(dir(), "short", -1), 1);
  // A later plain write in the same process keeps the short heading.
  ASSERT_EQ(t.call(dir(), "again", 0), 1);
  EXPECT_EQ(file_lines("again.RUV")[8].substr(0, 40), "Index      Variable Descriptor          ");
  EXPECT_EQ(file_lines("again.RUV")[8], file_lines("short.RUV")[8]);

  // A file read and written back keeps its own heading form.
  datafiles::reset_ruv_text_state();
  OPTEXT.extended_tags = 1;
  ASSERT_EQ(t.call(dir(), "extended", -2), 1);
  EXPECT_EQ(file_lines("extended.RUV")[8],
            "Index      Variable Descriptor           Variable Name                       Tag");
  EXPECT_EQ(t.tag_of(1)[41], ':');
  ASSERT_EQ(t.call(dir(), "short", 1), 1);
  ASSERT_EQ(t.call(dir(), "back", 0), 1);
  EXPECT_EQ(file_lines("back.RUV"), file_lines("short.RUV"));
}

TEST_F(RuvFileTest, ReadsLabelsOfBothVersionsAndFieldsByPosition) {
  RuvArrays t(10, 1);
  ASSERT_EQ(t.call(dir(), "labels", -1), 1);
  auto lines = file_lines("labels.RUV");
  const size_t first = 5 + 5 + 10 + 5;  // first problem definition line
  const std::vector<std::pair<std::string, char>> fields = {
      {" No:Bth:   ", 'S'}, {"Low:Bth:   ", 'S'}, {" Up:Bth:   ", 'S'}, {"Dbl:Bth:   ", 'S'},
      {"Stp:Bth:   ", 'S'}, {"Fbl:Bth:   ", 'T'}, {"Fst:Bth:   ", 'T'}, {" hard: Calc", 'S'},
      {" soft: calc", 'T'}, {"relax: Calc", 'R'}};
  for (size_t k = 0; k < fields.size(); ++k) patch(lines, first + k, 53, fields[k].first);
  // Marks, structure numbers and values by their columns.
  patch(lines, first, 38, "      12345678");  // no point: seven implied decimals
  patch(lines, first, 65, "  *: * :*  : 7");
  patch(lines, first + 1, 77, "  ");
  patch(lines, first + 2, 77, "42");
  const size_t bounds = first + 10 + 5;
  patch(lines, bounds, 38, "           -5:   --3.0     :         -2.5E0");
  write_file("labels.RUV", joined(lines));

  RuvArrays in(10, 1);
  ASSERT_EQ(in.call(dir(), "labels", 1), 1);
  for (size_t k = 0; k < fields.size(); ++k) EXPECT_EQ(in.bnd[k], fields[k].second) << k;
  EXPECT_EQ(in.prb, std::string(10, 'B'));
  EXPECT_DOUBLE_EQ(in.x[0], 1.2345678);
  EXPECT_EQ(in.pob[0], '*');
  EXPECT_EQ(in.oob[0], '*');
  EXPECT_EQ(in.prt[0], '*');
  EXPECT_EQ(in.str[0], 7);
  EXPECT_EQ(in.str[1], 0);
  EXPECT_EQ(in.str[2], 42);
  EXPECT_EQ(in.xlb[0], -5.0);
  EXPECT_EQ(in.xub[0], kB);
  EXPECT_EQ(in.xsb[0], 2.5);
  EXPECT_EQ(in.xlb[1], -kB);
  EXPECT_EQ(std_lines(), std::vector<std::string>{});
}

TEST_F(RuvFileTest, BoundsAtNinetyNinePercentOfInfinityAreWrittenBlank) {
  RuvArrays t(2, 0);
  ASSERT_EQ(t.call(dir(), "edge", -1), 1);
  t.xlb = {-0.99 * kB, -0.98 * kB};
  t.xub = {0.99 * kB, 0.98 * kB};
  t.xsb = {1.98 * kB, 1.9 * kB};
  t.x = {1e-31, -3e-30};
  ASSERT_EQ(t.call(dir(), "edge", 0), 1);
  // The small value is zeroed in the caller's array too.
  EXPECT_EQ(t.x[0], 0.0);
  EXPECT_EQ(t.x[1], -3e-30);
  RuvArrays in(2, 0);
  ASSERT_EQ(in.call(dir(), "edge", 1), 1);
  EXPECT_EQ(in.xlb[0], -kB);
  EXPECT_EQ(in.xub[0], kB);
  EXPECT_EQ(in.xsb[0], 2 * kB);
  EXPECT_DOUBLE_EQ(in.xlb[1], -0.98 * kB);
  EXPECT_DOUBLE_EQ(in.xub[1], 0.98 * kB);
  EXPECT_DOUBLE_EQ(in.xsb[1], 1.9 * kB);
  EXPECT_EQ(in.x[0], 0.0);
  EXPECT_DOUBLE_EQ(in.x[1], -3e-30);
}

// One variable of the validation table and the lines it must produce.
struct Letters {
  char bnd, prb, spc, pob, oob, prt;
  std::int8_t str;
  std::vector<std::string> messages;  // after " RUV File Read Error: Index-     1"
};

TEST_F(RuvFileTest, ValidationWritesEveryMessageWithItsIndex) {
  const std::string idx = " RUV File Read Error: Index-";
  const std::vector<Letters> table = {
      {'S', 'B', ' ', ' ', '#', '*', 99, {}},
      {'N', 'B', ' ', '*', '*', ' ', 1, {}},  // a Calc variable may have any bound type
      {'X', 'B', ' ', ' ', ' ', ' ', 0, {"   Invalid BOUND type \" \""}},
      {'S', 'Q', ' ', ' ', ' ', ' ', 0, {"   Invalid PROBLEM Type"}},
      {'S',
       'B',
       'Z',
       ' ',
       ' ',
       ' ',
       0,
       {"   Invalid SPC Indicator (use O,P, ,B)", "   SPC type incompatible with PROBLEM type"}},
      {'S',
       'B',
       ' ',
       'x',
       'y',
       'z',
       0,
       {"   Invalid POB Indicator (use *)", "   Invalid OOB Indicator (use *)",
        "   Invalid PRT Indicator (use *)"}},
      {'S',
       'B',
       ' ',
       ' ',
       ' ',
       '#',
       100,
       {"   Invalid PRT Indicator (use *)", "   Invalid STR specifier (use 1-99)"}},
      {'S', 'P', 'O', ' ', ' ', ' ', 0, {"   SPC type incompatible with PROBLEM type"}},
      {'S',
       'N',
       'N',
       ' ',
       ' ',
       ' ',
       0,
       {"   Invalid SPC Indicator (use O,P, ,B)", "   SPC type incompatible with PROBLEM type"}},
      {'L', 'O', ' ', ' ', ' ', ' ', 0, {}},  // rule 2: five lines, below
      {'U', 'B', 'B', ' ', ' ', ' ', 0, {}},
  };
  RuvArrays a(static_cast<i64>(table.size()), 0);
  for (size_t k = 0; k < table.size(); ++k) {
    const Letters& l = table[k];
    a.bnd[k] = l.bnd, a.prb[k] = l.prb, a.spc[k] = l.spc, a.pob[k] = l.pob, a.oob[k] = l.oob;
    a.prt[k] = l.prt, a.str[k] = l.str;
  }
  const datafiles::VariableDescription v{
      a.n,          a.m,          a.x.data(),    a.xlb.data(), a.xub.data(),    a.xsb.data(),
      a.ilb.data(), a.iub.data(), a.desc.data(), a.tag.data(), a.eqdesc.data(), a.bnd.data(),
      a.prb.data(), a.pob.data(), a.oob.data(),  a.prt.data(), a.str.data(),    a.spc.data()};
  const auto result = datafiles::validate_and_count(v, datafiles::MessageUnits::current());
  EXPECT_TRUE(result.error);
  std::vector<std::string> expected;
  for (size_t k = 0; k < table.size(); ++k)
    for (const auto& m : table[k].messages)
      expected.push_back(idx + fortran::fmt_i(static_cast<i64>(k) + 1, 6) + m);
  for (const auto& [k, letters] :
       std::vector<std::pair<int, std::string>>{{10, "LO "}, {11, "UBB"}}) {
    expected.push_back(idx + fortran::fmt_i(k, 6));
    expected.push_back("   BOUND type: " + letters.substr(0, 1));
    expected.push_back("   PROBLEM type: " + letters.substr(1, 1));
    expected.push_back("   SPC type: " + letters.substr(2, 1));
    expected.push_back("     BOUND type incompatible with PROBLEM type");
  }
  EXPECT_EQ(std_lines(), expected);
  EXPECT_EQ(out_lines(), expected);
  EXPECT_EQ(OPTPRB.prb_b, 7);
  EXPECT_EQ(OPTPRB.prb_p, 1);
  EXPECT_EQ(OPTPRB.prb_o, 1);
  EXPECT_EQ(OPTPRB.prb_n, 1);
  EXPECT_EQ(OPTPRB.spc_o, 1);
  EXPECT_EQ(OPTPRB.spc_b, 1);
}

struct FreedomCase {
  i64 severity;
  i64 istat;
  bool warning_lines;
  bool error_box;
  bool warning_box;
};

class RuvFreedom : public RuvFileTest, public ::testing::WithParamInterface<FreedomCase> {};

TEST_P(RuvFreedom, MismatchIsSilentAnErrorOrAWarning) {
  RuvArrays t(3, 1);  // three Calc variables, two degrees of freedom, none specified
  ASSERT_EQ(t.call(dir(), "dof", -1), 1);
  OPTPBS.severity = GetParam().severity;
  EXPECT_EQ(t.call(dir(), "dof", 1), GetParam().istat);
  const std::vector<std::string> lines = {
      "",
      " RUV File Read Warning:",
      "      Number of OPTIMIZE case SPECIFY variables      0",
      "      does not match number of degrees of freedom      2",
      "",
      "",
      " RUV File Read Warning:",
      "      Number of PARAMETER case SPECIFY variables      0",
      "      does not match number of degrees of freedom      2",
      ""};
  EXPECT_EQ(std_lines(), GetParam().warning_lines ? lines : std::vector<std::string>{});
  const auto out = out_lines();
  const std::string file = path("dof.RUV");
  EXPECT_EQ(holds(out, "                 Errors encountered in RUV file or data for " + file),
            GetParam().error_box);
  EXPECT_EQ(holds(out, "                 Warnings encountered in RUV file or data for " + file),
            GetParam().warning_box);
  EXPECT_EQ(OPTPRB.optimize_fixed, 0);
  EXPECT_EQ(OPTPRB.parameter_fixed, 0);
  EXPECT_EQ(OPTPRB.freedom, 2);
}

INSTANTIATE_TEST_SUITE_P(Severities, RuvFreedom,
                         ::testing::Values(FreedomCase{0, 1, false, false, false},
                                           FreedomCase{1, -1, true, true, true},
                                           FreedomCase{10, 1, true, false, true}),
                         [](const auto& info) {
                           return "Severity" + std::to_string(info.param.severity);
                         });

TEST_F(RuvFileTest, ClosingBoxesAreExact) {
  RuvArrays t(1, 0);
  EXPECT_EQ(t.call(dir(), "absent", 1), -1);
  const std::string file = path("absent.RUV");
  const std::vector<std::string> open_box = {
      "",
      "               +---------------------- ERROR ----------------------+",
      "",
      "                 Error opening RUV file " + file,
      "                 Action : Please check for existence of this file.",
      "",
      "               +---------------------------------------------------+"};
  const std::vector<std::string> closing = {
      "",
      "               +---------------------- ERROR ----------------------+",
      "",
      "                 Errors encountered in RUV file or data for " + file,
      "                 Action : Please check messages above.",
      "",
      "               +---------------------------------------------------+"};
  EXPECT_EQ(std_lines(), open_box);
  std::vector<std::string> out = open_box;
  out.insert(out.end(), closing.begin(), closing.end());
  EXPECT_EQ(out_lines(), out);

  // Without printing OUT gets no copies, only the closing box.
  VUKPM3.print_frequency = 0;
  EXPECT_EQ(t.call(dir(), "absent", 1), -1);
  out.insert(out.end(), closing.begin(), closing.end());
  EXPECT_EQ(out_lines(), out);
}

TEST_F(RuvFileTest, RelaxBoundInVersionOneIsAWriteErrorInACompleteFile) {
  VUKSEL.ruv_version = 1;
  RuvArrays t(3, 1);
  ASSERT_EQ(t.call(dir(), "relax", -1), 1);
  t.bnd = "SRS";
  t.pob[2] = '?';
  t.str[0] = 100;
  EXPECT_EQ(t.call(dir(), "relax", 0), -1);
  const std::string idx = " RUV File Write Error: Index-";
  EXPECT_EQ(std_lines(), (std::vector<std::string>{
                             idx + "     1   Invalid STR number",
                             idx + "     2   RELAX bound not allowed in older version RUV files",
                             idx + "     3   Undefined POB Specifier"}));
  const auto lines = file_lines("relax.RUV");
  EXPECT_EQ(lines.size(), 5u + 4 * 5 + 3 * 3 + 1);
  EXPECT_EQ(lines.back(), "    1:F(    1)" + blanks(32) + ":   :");
}

TEST_F(RuvFileTest, EquationIndicesAreCheckedFromTheTenth) {
  RuvArrays t(2, 14);
  ASSERT_EQ(t.call(dir(), "eqn", -1), 1);
  auto lines = file_lines("eqn.RUV");
  const size_t first = 5 + 3 * (5 + 2) + 5;
  patch(lines, first + 2, 1, "   77");  // equations 1-9 are not checked
  patch(lines, first + 8, 1, "     ");
  patch(lines, first + 11, 1, "   13");  // equation 12
  patch(lines, first + 12, 1, "   99");  // later differences are not reported
  write_file("eqn.RUV", joined(lines));
  EXPECT_EQ(t.call(dir(), "eqn", 1), 1);
  EXPECT_EQ(std_lines(),
            std::vector<std::string>{
                " RUV File Read Error: Index-    12 out of order in EQUATION DEFINITION section"});
  EXPECT_EQ(out_lines(), std::vector<std::string>{});
  EXPECT_EQ(t.eqdesc_of(12), fpad("F(   12)", 65));
}

TEST_F(RuvFileTest, ThreeDigitExponentsAndWideIndicesSurviveARoundTrip) {
  RuvArrays t(2, 100000);
  ASSERT_EQ(t.call(dir(), "wide", -1), 1);
  t.x = {1.2345678e150, -9.8765432e-25};
  t.xlb = {-4.5e-150, -1e300};
  t.xub = {7.25e-200, 3.5e250};
  t.xsb = {1e-300, 4e199};
  ASSERT_EQ(t.call(dir(), "wide", 0), 1);
  const auto lines = file_lines("wide.RUV");
  EXPECT_EQ(lines[5 + 5 + 2 + 5].substr(37, 14), " 1.2345678+150");
  EXPECT_EQ(lines.back().substr(0, 6), "*****:");
  RuvArrays in(2, 100000);
  EXPECT_EQ(in.call(dir(), "wide", 1), 1);
  expect_same_model(in, t);
  // The index written as asterisks counts as out of order; nothing else is reported.
  EXPECT_EQ(std_lines(),
            std::vector<std::string>{
                " RUV File Read Error: Index-100000 out of order in EQUATION DEFINITION section"});
}

// The message is checked on STD.
using BadRuv = DamagedFile;

class RuvBadFiles : public RuvFileTest, public ::testing::WithParamInterface<BadRuv> {};

TEST_P(RuvBadFiles, FailWithAMessageAndTheClosingBox) {
  RuvArrays t(3, 2);
  ASSERT_EQ(t.call(dir(), "bad", -1), 1);
  auto lines = file_lines("bad.RUV");
  const BadRuv& c = GetParam();
  c.apply(lines);
  if (std::string_view(c.label) == "empty") lines.clear();
  write_file("bad.RUV", joined(lines));
  RuvArrays in(3, 2);
  in.x = {-1, -2, -3};
  EXPECT_EQ(in.call(dir(), "bad", 1), -1);
  if (!c.message.empty()) {
    EXPECT_TRUE(holds(std_lines(), c.message)) << ::testing::PrintToString(std_lines());
  }
  EXPECT_TRUE(holds(out_lines(), "                 Errors encountered in RUV file or data for " +
                                     path("bad.RUV")));
  EXPECT_EQ(in.nlb, 3);
}

const std::string kEnds = " RUV File Read Error: Line-";

INSTANTIATE_TEST_SUITE_P(
    Cases, RuvBadFiles,
    ::testing::Values(
        BadRuv{"empty", 0, "", 0, 0, ""},
        BadRuv{"in_titles", 3, "", 0, 0, kEnds + "     4   File ends in the TITLE section"},
        BadRuv{"in_variables", 12, "", 0, 0,
               kEnds + "    13   File ends in the VARIABLE DEFINITION section"},
        BadRuv{"in_problem", 20, "", 0, 0,
               kEnds + "    21   File ends in the PROBLEM DEFINITION section"},
        BadRuv{"in_bounds", 28, "", 0, 0, kEnds + "    29   File ends in the BOUND VALUES section"},
        BadRuv{"in_equations", 34, "", 0, 0,
               kEnds + "    35   File ends in the EQUATION DEFINITION section"},
        BadRuv{"value_not_a_number", 0, " one point two", 19, 38,
               kEnds + "    20   Invalid value in the PROBLEM DEFINITION section"},
        BadRuv{"value_asterisks", 0, "**************", 18, 38,
               kEnds + "    19   Invalid value in the PROBLEM DEFINITION section"},
        BadRuv{"unknown_label", 0, "Qard:", 18, 53,
               " RUV File Read Error: Index-     1   Invalid BOUND type \"QARD:\""},
        BadRuv{"long_line", 0, std::string(300, '#'), 18, 1, ""},
        BadRuv{"binary", 0, std::string("\x01\x02\xff\x00\x7f\xfe\x80", 7) + std::string(100, '\0'),
               19, 1, ""}),
    [](const ::testing::TestParamInfo<BadRuv>& info) { return std::string(info.param.label); });

TEST_F(RuvFileTest, WhatWasReadBeforeAShortEndStaysWithTheCaller) {
  RuvArrays t(3, 2);
  ASSERT_EQ(t.call(dir(), "short", -1), 1);
  auto lines = file_lines("short.RUV");
  lines.resize(20);  // ends after the second problem definition line
  write_file("short.RUV", joined(lines));
  RuvArrays in(3, 2);
  in.x = {-1, -2, -3};
  EXPECT_EQ(in.call(dir(), "short", 1), -1);
  EXPECT_DOUBLE_EQ(in.x[0], 1.0001);
  EXPECT_DOUBLE_EQ(in.x[1], 1.0002);
  EXPECT_EQ(in.x[2], -3.0);
  EXPECT_EQ(in.desc_of(3), fpad("X(    3)", 30));
  EXPECT_EQ(in.xlb[2], -kB);
}

TEST_F(RuvFileTest, FailedWritesGiveMinusOne) {
  RuvArrays t(2, 1);
  EXPECT_EQ(t.call(dir() + "missing/", "x", -1), -1);
  EXPECT_TRUE(
      holds(std_lines(), "                 Error opening RUV file " + dir() + "missing/x.RUV"));
  std::filesystem::create_symlink("/dev/full", path("full.RUV"));
  EXPECT_EQ(t.call(dir(), "full", -1), -1);
  EXPECT_TRUE(holds(out_lines(), "                 Errors encountered in RUV file or data for " +
                                     path("full.RUV")));
  EXPECT_EQ(t.call(dir(), "good", -1), 1);
}

TEST_F(RuvFileTest, ExternalHookLeavesLettersNotGiven) {
  RuvArrays t(2, 1);
  EXPECT_EQ(t.call(dir(), "ext", 0, 1), 1);
  EXPECT_FALSE(std::filesystem::exists(path("ext.RUV")));
  EXPECT_EQ(t.call(dir(), "ext", 1, 1), -1);
  const auto lines = std_lines();
  EXPECT_TRUE(holds(lines, " RUV File Read Error: Index-     2   Invalid BOUND type \" \""));
  EXPECT_TRUE(holds(lines, " RUV File Read Error: Index-     2   Invalid PROBLEM Type"));
  EXPECT_EQ(t.nlb, 2);
  EXPECT_EQ(t.xsb[1], 2 * kB);
  EXPECT_EQ(t.str[1], 0);
  EXPECT_EQ(t.spc, "  ");
}

TEST_F(RuvFileTest, TheBinaryFormIsHandedOverAndFailsUntilItExists) {
  RuvArrays t(2, 1);
  ASSERT_EQ(t.call(dir(), "v2", -1), 1);
  const std::string plain = file_bytes("v2.RUV");
  // A title holding the word VERSION further on is an ordinary title.
  write_file("title.RUV", "Model VERSION 3\n" + plain.substr(plain.find('\n') + 1));
  EXPECT_EQ(t.call(dir(), "title", 1), 1);

  VUKMVT.file_type = 1;
  EXPECT_EQ(t.call(dir(), "mvb", 1), -1);
  EXPECT_TRUE(holds(std_lines(), "                 Error opening MVB file " + path("mvb.MVB")));
  // The external hook goes first.
  EXPECT_EQ(t.call(dir(), "mvb", 0, 1), 1);
}

}  // namespace
}  // namespace vuk::testing

namespace vuk::testing {
namespace {

TEST_F(RuvFileTest, CurrentProblemWrapperUsesTheProblemPathAndLabel) {
  const std::string problem = path("problem");
  set_problem_path(problem);
  fassign(OPTLBL.line[0], 80, "Problem label");
  RuvArrays t(2, 1);
  i64 istat = 0;
  const i64 mode = -1;
  MVDFIL(&t.n, &t.m, &t.nlb, &t.nub, t.x.data(), t.xlb.data(), t.xub.data(), t.xsb.data(),
         t.ilb.data(), t.iub.data(), &t.idum, t.desc.data(), t.tag.data(), t.eqdesc.data(),
         t.bnd.data(), t.prb.data(), t.pob.data(), t.oob.data(), t.prt.data(), t.str.data(),
         t.spc.data(), &mode, &istat);
  EXPECT_EQ(istat, 1);
  EXPECT_EQ(file_lines("problem.RUV")[0], fpad("Problem label", 80));
  RuvArrays in(2, 1);
  EXPECT_EQ(in.call(dir(), "problem", 1), 1);
  EXPECT_EQ(in.title_of(1), fpad("Problem label", 80));
}

}  // namespace
}  // namespace vuk::testing
