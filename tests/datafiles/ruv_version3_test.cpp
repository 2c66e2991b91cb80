// The RUV text file, version 3: exact lines, the objective column and the objective variable,
// soft-bound weights, partial reads, round trips (in one process and across two), messages
// whatever the print frequency, and bad files.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "datafile_fixture.h"
#include "fresh_process.h"
#include "platform/fortran/format.h"

namespace vuk::testing {
namespace {

constexpr double kB = 1e20;
const std::string kBox = std::string(15, ' ');

std::string blanks(size_t n) {
  return std::string(n, ' ');
}

class RuvVersion3Test : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    VUKSEL.ruv_version = 3;
    VUK_VUKOB1.objective_var = 0;
  }
  // Index of the first line of a section in a written file of N variables: 0 problem, 1
  // bounds, 2 variables, 3 equations (the header's lines first).
  static size_t section_start(int k, size_t n) {
    const size_t starts[] = {6, 11 + n, 17 + 2 * n, 22 + 3 * n};
    return starts[k];
  }
  // Line of variable I in section K.
  static size_t line_of(int k, size_t n, size_t i) {
    const size_t header[] = {5, 6, 5, 5};
    return section_start(k, n) + header[k] + i - 1;
  }
};

// A model that covers every letter, mark and field of the form, with four soft-bounded
// variables and the objective variable 5, maximised.
RuvArrays model_of_every_field() {
  RuvArrays a(8, 11);
  const double xs[] = {1.0001, -2.5e-7, 123456.789, 0.0, -9.87654321e12, 1.23456789e50, 42.0, -0.5};
  const char* bnds = "STRTSTTR";
  const char* prbs = "NPOBPOBB";
  const char* spcs = "    PO B";
  const char* pobs = "* * ** *";
  const char* oobs = "**  * **";
  for (i64 i = 1; i <= a.n; ++i) {
    a.x[i - 1] = xs[i - 1];
    a.set_desc(i, "Variable number " + std::to_string(i));
    a.set_tag(i, "UNIT" + std::to_string(i) + std::string(33, '.') + "tag43" + "ZZZZ");
    a.bnd[i - 1] = bnds[i - 1];
    a.prb[i - 1] = prbs[i - 1];
    a.spc[i - 1] = spcs[i - 1];
    a.pob[i - 1] = pobs[i - 1];
    a.oob[i - 1] = oobs[i - 1];
    a.prt[i - 1] = i % 3 == 0 ? '*' : ' ';
    a.str[i - 1] = static_cast<std::int8_t>(i == 1 ? 0 : i == 8 ? 99 : 10 * i + 3);
    a.xlb[i - 1] = i % 2 == 0 ? -kB : -1.25 * static_cast<double>(i);
    a.xub[i - 1] = i == 3 ? kB : 2.5e-15 * static_cast<double>(i);
    a.xsb[i - 1] = i == 5 ? 2 * kB : 0.125 * static_cast<double>(i);
  }
  for (i64 j = 1; j <= a.m; ++j)
    a.set_eqdesc(j, "Equation " + std::to_string(j) + std::string(25, '-') + "end" + "beyond");
  for (int k = 1; k <= 5; ++k) a.set_title(k, "Title line " + std::to_string(k));
  return a;
}
const double kWeights[] = {2.5, 1234.5, 0.0625, 7.0};

void set_model_objective() {
  VUK_VUKOB1.objective_var = 5;
  VUK_VUKOB1.sense = 0;
}

std::string mismatch_if(bool bad, const std::string& what) {
  return bad ? what + "\n" : "";
}

bool close_to(double a, double b, double digits) {
  return std::fabs(a - b) <= 0.5 * std::fabs(b) * std::pow(10.0, 1.0 - digits);
}

// What a read of model_of_every_field's file gives that the file does not hold: empty when
// every letter, mark, text and number came back to the digits written.
std::string differences_from_model(const RuvArrays& in) {
  const RuvArrays out = model_of_every_field();
  std::string d;
  for (i64 i = 1; i <= out.n; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    const std::string at = " of variable " + std::to_string(i);
    d += mismatch_if(!close_to(in.x[k], out.x[k], 8), "X" + at);
    const auto bound = [](double v, double infinite) {
      return std::fabs(v) >= 0.99 * kB ? infinite : v;
    };
    d += mismatch_if(!close_to(bound(in.xlb[k], -kB), out.xlb[k], 4), "XLB" + at);
    d += mismatch_if(!close_to(bound(in.xub[k], kB), out.xub[k], 4), "XUB" + at);
    d += mismatch_if(!close_to(in.xsb[k] >= 1.98 * kB ? 2 * kB : in.xsb[k], out.xsb[k], 4),
                     "XSB" + at);
    d += mismatch_if(in.desc_of(i) != out.desc_of(i), "DESC" + at);
    d += mismatch_if(in.tag_of(i).substr(0, 43) != out.tag_of(i).substr(0, 43), "TAG" + at);
    d += mismatch_if(in.bnd[k] != out.bnd[k], "BND" + at);
    d += mismatch_if(in.prb[k] != out.prb[k], "PRB" + at);
    d += mismatch_if(in.spc[k] != out.spc[k], "SPC" + at);
    d += mismatch_if(in.pob[k] != out.pob[k] || in.oob[k] != out.oob[k], "POB/OOB" + at);
    d += mismatch_if(in.prt[k] != out.prt[k], "PRT" + at);
    d += mismatch_if(in.str[k] != out.str[k], "STR" + at);
  }
  for (i64 j = 1; j <= out.m; ++j)
    d += mismatch_if(in.eqdesc_of(j) != fpad(out.eqdesc_of(j).substr(0, 40), 65),
                     "EQDESC of equation " + std::to_string(j));
  for (int k = 1; k <= 5; ++k)
    d += mismatch_if(in.title_of(k) != out.title_of(k), "title " + std::to_string(k));
  for (size_t w = 0; w < 4; ++w)
    d +=
        mismatch_if(!close_to(VUKSLK.weight[w], kWeights[w], 3), "weight " + std::to_string(w + 1));
  d += mismatch_if(VUK_VUKOB1.objective_var != 5 || VUK_VUKOB1.sense != 0 ||
                       VUK_VUKOB1.sense_optimize != 0 || VUK_VUKOB1.sense_reconcile != 0,
                   "objective variable");
  d += mismatch_if(in.nlb != in.n || in.nub != in.n, "NLB, NUB");
  return d;
}

// Writes the model of every field as version 3 into DIR/model.RUV.
i64 write_model(const std::string& dir) {
  RuvArrays out = model_of_every_field();
  std::copy(std::begin(kWeights), std::end(kWeights), VUKSLK.weight);
  set_model_objective();
  return out.call(dir, "model", 0);
}

// A new process reads DIR/model.RUV after the defaults, as a host starts.
const bool kFreshRuvReader = register_fresh_role("ruv3", [](const std::string& dir) {
  VUK_SETDEF();
  RuvArrays in(8, 11);
  const i64 istat = in.call(dir + "/", "model", 1);
  return mismatch_if(istat != 1, "ISTAT " + std::to_string(istat)) + differences_from_model(in);
});

TEST_F(RuvVersion3Test, RoundTripsInOneProcessAndIntoAFreshOne) {
  ASSERT_EQ(write_model(dir()), 1);
  // This process, with every option and kept state back at its defaults.
  VUK_SETDEF();
  datafiles::reset_ruv_text_state();
  VUKSLK = Vukslk{};
  RuvArrays in(8, 11);
  EXPECT_EQ(in.call(dir(), "model", 1), 1);
  EXPECT_EQ(differences_from_model(in), "");
  EXPECT_EQ(OPTPRB.prb_n, 1);
  EXPECT_EQ(OPTPRB.spc_b, 1);
  EXPECT_EQ(run_fresh_role("ruv3", dir()), "");
}

TEST_F(RuvVersion3Test, WritesExactLines) {
  RuvArrays a(4, 2);
  for (i64 i = 1; i <= 4; ++i) {
    a.set_desc(i, "X(" + fortran::fmt_i(i, 6) + ")");
    a.xlb[i - 1] = -kB;
    a.xub[i - 1] = kB;
    a.xsb[i - 1] = 2 * kB;
  }
  a.x = {1.0001, -1.5, 250.0, 3.0};
  a.bnd = "SRST";
  a.prb = "BONB";
  a.spc = " O B";
  a.pob = " * *";
  a.oob = "   *";
  a.prt = " *  ";
  a.str = {0, 12, 0, 0};
  a.tag[65 + 42] = 'Z';
  a.xlb[3] = -5.0;
  a.xub[3] = 100.0;
  VUKSLK.weight[0] = 2.5;
  VUK_VUKOB1.objective_var = 3;
  VUK_VUKOB1.sense = 1;
  a.set_eqdesc(1, "Balance one");
  a.set_eqdesc(2, std::string(40, 'e') + "not written");
  a.set_title(1, "First title");
  ASSERT_EQ(a.call(dir(), "exact", 0), 1);
  const auto lines = file_lines("exact.RUV");
  ASSERT_EQ(lines.size(), 41u);
  const std::string d2 = "X(     2)" + blanks(21);
  const std::vector<std::pair<size_t, std::string>> expected = {
      // The header line: the version in the run-time's 20-column list-directed field.
      {0, "   VERSION " + blanks(20) + "3        [VUK] RUV HEADER -- DO NOT DELETE"},
      {1, fpad("First title", 80)},
      {5, blanks(80)},
      {6, blanks(80)},
      {7, "======================= Problem Definition ====================================="},
      {8, blanks(80)},
      {9, " Index      Variable Descriptor           Value     Bound Spec STR TAG OBJ PRT  "},
      {10, "------ ----------------------+------- -------------- ----- ----- -- --- --- --- "},
      {11, "     1:X(     1)                     : 1.0001000E+00: Hard: Calc:  :   :   :   :"},
      {12, "     2:" + d2 + ":-1.5000000E+00:Relax:Optim:12: Z : P : * :"},
      {13, "     3:X(     3)                     : 2.5000000E+02: Hard:Const:  :   : - :   :"},
      {14, "     4:X(     4)                     : 3.0000000E+00: Soft:  Dec:  :   : B :   :"},
      {15, blanks(80)},
      {16, "============================= Bound Values ====================================="},
      {17, blanks(80)},
      {18, "                                         Lower    Upper       Step      Soft    "},
      {19, " Index      Variable Descriptor          Bound    Bound      Bound    Bound Wt  "},
      {20, "------ ----------------------+------- ---------- ---------- ---------- ---------"},
      {21, "     1:X(     1)                     :" + blanks(10) + ":" + blanks(10) + ":" +
               blanks(10) + ":" + blanks(9)},
      {24, "     4:X(     4)                     :-5.000E+00: 1.000E+02:          : 2.50E+00"},
      {25, blanks(80)},
      {26, "============================ Variable Definition ==============================="},
      {28, " Index      Variable Descriptor           Variable Name                         "},
      {29, "------ ----------------------+------- ---------------------------------+--------"},
      {31, "     2:" + d2 + ":" + blanks(42)},
      {34, blanks(80)},
      {35, "============================ Equation Definition ==============================="},
      {37, "  Eqn             Equation DescriptorsPRT                                       "},
      {38, "------ --------------------------------+----------                              "},
      {39, "     1:" + fpad("Balance one", 40) + ":   :"},
      {40, "     2:" + std::string(40, 'e') + ":   :"}};
  for (const auto& [k, line] : expected) EXPECT_EQ(lines[k], line) << "line " << k + 1;
  for (const size_t first : {11, 21, 30})
    for (size_t k = first; k < first + 4; ++k) EXPECT_EQ(lines[k].size(), 80u) << k + 1;
  EXPECT_EQ(lines[40].size(), 52u);
  EXPECT_EQ(VUK_VUKOB1.source, 1);
}

TEST_F(RuvVersion3Test, TemplateNumbersInSixColumnsAndLeavesItsValues) {
  RuvArrays t(2, 1);
  ASSERT_EQ(t.call(dir(), "tmpl", -1), 1);
  const auto lines = file_lines("tmpl.RUV");
  EXPECT_EQ(lines[11],
            "     1:X(     1)" + blanks(21) + ": 1.0001000E+00: Hard: Calc:  :   :   :   :");
  EXPECT_EQ(lines[line_of(3, 2, 1)], "     1:F(     1)" + blanks(31) + ":   :");
  EXPECT_DOUBLE_EQ(t.x[1], 1.0002);
  EXPECT_EQ(t.tag_of(1), blanks(65));  // no colons in this form
  EXPECT_EQ(t.xsb[0], 2 * kB);
}

// The second '+' or '-' of a file wins and names both variables in a box.
TEST_F(RuvVersion3Test, LastObjectiveMarkWinsWithABox) {
  RuvArrays t(8, 2);
  ASSERT_EQ(t.call(dir(), "obj", -1), 1);
  auto lines = file_lines("obj.RUV");
  patch(lines, line_of(0, 8, 3), 74, "+");
  patch(lines, line_of(0, 8, 7), 74, "-");
  write_file("obj.RUV", joined(lines));
  VUK_VUKOB1 = VukVukob1{0, 1, 0, 0, 0, 0, 0};
  RuvArrays in(8, 2);
  EXPECT_EQ(in.call(dir(), "obj", 1), 1);
  EXPECT_EQ(in.pob[2], ' ');
  EXPECT_EQ(in.oob[2], ' ');
  EXPECT_EQ(in.pob[6], '*');
  EXPECT_EQ(in.oob[6], '*');
  EXPECT_EQ(VUK_VUKOB1.sense, 1);
  EXPECT_EQ(VUK_VUKOB1.source, 0);
  EXPECT_EQ(VUK_VUKOB1.objective_var, 7);
  EXPECT_EQ(VUK_VUKOB1.sense_reconcile, 1);
  EXPECT_EQ(VUK_VUKOB1.sense_optimize, 1);
  const std::vector<std::string> box = {
      "",
      kBox + "+---------------------- ERROR ----------------------+",
      "",
      kBox + "  Objective function variable specifed multiple times",
      kBox + "  Variable X(     7) overrides",
      kBox + "  variable X(     3)",
      "",
      kBox + "  Action: Specify only one variable with \"+\" or \"-\"",
      "",
      kBox + "+---------------------------------------------------+"};
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(out_lines(), box);
}

// One field of the first problem definition line, and what the read makes of it.
struct ProblemField {
  const char* label;
  size_t col;
  std::string text;
  char bnd, pob, oob;
  i64 istat;
};

class RuvVersion3Fields : public RuvVersion3Test,
                          public ::testing::WithParamInterface<ProblemField> {};

TEST_P(RuvVersion3Fields, ReadAsTheColumnSays) {
  RuvArrays t(1, 1);
  ASSERT_EQ(t.call(dir(), "field", -1), 1);
  auto lines = file_lines("field.RUV");
  const ProblemField& f = GetParam();
  patch(lines, 11, f.col, f.text);
  write_file("field.RUV", joined(lines));
  RuvArrays in(1, 1);
  EXPECT_EQ(in.call(dir(), "field", 1), f.istat);
  EXPECT_EQ(in.bnd[0], f.bnd);
  EXPECT_EQ(in.pob[0], f.pob);
  EXPECT_EQ(in.oob[0], f.oob);
}

constexpr char kNone = '\0';

INSTANTIATE_TEST_SUITE_P(
    Cases, RuvVersion3Fields,
    ::testing::Values(ProblemField{"hard", 54, " Hard:", 'S', ' ', ' ', 1},
                      ProblemField{"hard_lower", 54, " hard:", 'S', ' ', ' ', 1},
                      ProblemField{"soft_upper", 54, " SOFT:", 'T', ' ', ' ', 1},
                      ProblemField{"relax_lower", 54, "relax:", 'R', ' ', ' ', 1},
                      ProblemField{"label_unknown", 54, " Bad: ", kNone, ' ', ' ', -1},
                      ProblemField{"star", 73, " * ", 'S', '*', '*', 1},
                      ProblemField{"b_lower", 73, "b  ", 'S', '*', '*', 1},
                      ProblemField{"p", 73, " P ", 'S', '*', ' ', 1},
                      ProblemField{"o_lower", 73, "  o", 'S', ' ', '*', 1},
                      ProblemField{"hash_refused", 73, " # ", 'S', kNone, kNone, -1},
                      ProblemField{"other", 73, " x ", 'S', kNone, kNone, -1}),
    [](const ::testing::TestParamInfo<ProblemField>& info) {
      return std::string(info.param.label);
    });

TEST_F(RuvVersion3Test, HashMarkIsWrittenBlankAndReadsBackBlank) {
  RuvArrays t(2, 1);
  ASSERT_EQ(t.call(dir(), "hash", -1), 1);
  t.pob = "#*";
  t.oob = "*#";
  ASSERT_EQ(t.call(dir(), "hash", 0), 1);
  const auto lines = file_lines("hash.RUV");
  EXPECT_EQ(lines[11].substr(72, 3), "   ");
  EXPECT_EQ(lines[12].substr(72, 3), "   ");
  RuvArrays in(2, 1);
  EXPECT_EQ(in.call(dir(), "hash", 1), 1);
  EXPECT_EQ(in.pob, "  ");
  EXPECT_EQ(in.oob, "  ");
  // A mark outside the vocabulary is a write error in a complete file.
  t.pob[0] = 'X';
  EXPECT_EQ(t.call(dir(), "hash", 0), -1);
  EXPECT_TRUE(
      holds(out_lines(), " RUV File Write Error: Index-     1   Undefined POB/OOB Specifier"));
  EXPECT_EQ(file_lines("hash.RUV").size(), lines.size());
}

TEST_F(RuvVersion3Test, SoftBoundedVariablesOwnTheWeightsInTheirOrder) {
  RuvArrays t(5, 1);
  ASSERT_EQ(t.call(dir(), "soft", -1), 1);
  t.bnd = "TSTRT";
  const double written[] = {2.5, 7.0, 0.125};
  std::copy(std::begin(written), std::end(written), VUKSLK.weight);
  ASSERT_EQ(t.call(dir(), "soft", 0), 1);
  auto lines = file_lines("soft.RUV");
  EXPECT_EQ(lines[line_of(1, 5, 2)].substr(71), blanks(9));  // a hard bound has no weight
  patch(lines, line_of(1, 5, 3), 72, blanks(9));             // the second weight left out
  patch(lines, line_of(1, 5, 5), 72, "-3.00E+00");           // read as its magnitude
  write_file("soft.RUV", joined(lines));
  VUKSLK = Vukslk{};
  VUKSLK.weight[3] = -99.0;
  RuvArrays in(5, 1);
  EXPECT_EQ(in.call(dir(), "soft", 1), 1);
  EXPECT_EQ(VUKSLK.weight[0], 2.5);
  EXPECT_EQ(VUKSLK.weight[1], 1.0);
  EXPECT_EQ(VUKSLK.weight[2], 3.0);
  EXPECT_EQ(VUKSLK.weight[3], -99.0);
}

// More soft-bounded variables than the weight list holds: the file stays complete, only the
// list's entries are read or written, and the count is reported.
TEST_F(RuvVersion3Test, MoreSoftBoundsThanWeightsFailWithoutTouchingPastTheList) {
  constexpr i64 n = VUK_MAX_SLACKS + 2;
  RuvArrays t(n, 1);
  ASSERT_EQ(t.call(dir(), "many", -1), 1);
  t.bnd.assign(n, 'T');
  for (i64 k = 0; k < VUK_MAX_SLACKS; ++k) VUKSLK.weight[k] = 1.0 + static_cast<double>(k);
  VUKSLK.variable[0] = 4242;
  EXPECT_EQ(t.call(dir(), "many", 0), -1);
  const std::string count_line =
      "  1502 variables of bound type T: only the first 1500 have a soft-bound weight";
  EXPECT_EQ(std_lines(), std::vector<std::string>{" RUV File Write Error: " + count_line});
  const auto lines = file_lines("many.RUV");
  ASSERT_EQ(lines.size(), static_cast<size_t>(line_of(3, n, 1) + 1));
  EXPECT_EQ(lines[line_of(1, n, 1500)].substr(71), " 1.50E+03");
  EXPECT_EQ(lines[line_of(1, n, 1501)].substr(71), blanks(9));

  VUKSLK = Vukslk{};
  VUKSLK.variable[0] = 4242;
  RuvArrays in(n, 1);
  EXPECT_EQ(in.call(dir(), "many", 1), -1);
  EXPECT_TRUE(holds(std_lines(), " RUV File Read Error: " + count_line));
  EXPECT_EQ(VUKSLK.weight[VUK_MAX_SLACKS - 1], 1500.0);
  EXPECT_EQ(VUKSLK.variable[0], 4242);
  EXPECT_EQ(in.bnd, t.bnd);
}

struct PartialRead {
  i64 mode;
  bool tags_read;
  bool equations_read;
};

class RuvVersion3Modes : public RuvVersion3Test,
                         public ::testing::WithParamInterface<PartialRead> {};

TEST_P(RuvVersion3Modes, ReadOnlyTheirSections) {
  const PartialRead& p = GetParam();
  RuvArrays out = model_of_every_field();
  ASSERT_EQ(out.call(dir(), "modes", 0), 1);
  RuvArrays in(8, 11);
  const std::string kept_tag = std::string(65, 'k');
  for (i64 i = 1; i <= in.n; ++i) in.set_tag(i, kept_tag);
  for (i64 j = 1; j <= in.m; ++j) in.set_eqdesc(j, "kept");
  EXPECT_EQ(in.call(dir(), "modes", p.mode), 1);
  for (i64 i = 1; i <= in.n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(in.tag_of(i).substr(0, 42), (p.tags_read ? out.tag_of(i) : kept_tag).substr(0, 42));
    EXPECT_EQ(in.tag_of(i)[42], out.tag_of(i)[42]);
    EXPECT_EQ(in.tag_of(i).substr(43), kept_tag.substr(43));
    EXPECT_EQ(in.xsb[static_cast<size_t>(i - 1)], out.xsb[static_cast<size_t>(i - 1)]);
  }
  for (i64 j = 1; j <= in.m; ++j)
    EXPECT_EQ(in.eqdesc_of(j),
              p.equations_read ? fpad(out.eqdesc_of(j).substr(0, 40), 65) : fpad("kept", 65));
}

INSTANTIATE_TEST_SUITE_P(Cases, RuvVersion3Modes,
                         ::testing::Values(PartialRead{1, true, true}, PartialRead{2, true, false},
                                           PartialRead{3, false, false}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// A read mode above 3 is refused and the file closed.
// Equation lines are read by column, whatever their separators hold: the descriptor is
// columns 8-47. A line laid out with a five-column index, as the older versions write it,
// shifts its text one column to the left, so that the descriptor loses its first character
// and ends with the separator of column 47; the read still succeeds.
TEST_F(RuvVersion3Test, EquationDescriptorsAreTheirColumnsWhateverTheSeparators) {
  struct Case {
    const char* line;
    const char* descriptor;
  };
  const Case cases[] = {
      {"     1:R1 x**2 - 2                             :   :", "R1 x**2 - 2"},
      {"    1:R1 x**2 - 2                             :   :",
       "1 x**2 - 2                             :"},
      {"     1 R1 x**2 - 2", "R1 x**2 - 2"},
      {"     1:R1 x**2 - 2 : the rest", "R1 x**2 - 2 : the rest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RuvArrays out(1, 1);
    out.bnd[0] = 'S';
    out.prb[0] = 'B';
    out.str[0] = 0;
    ASSERT_EQ(out.call(dir(), "eqn", 0), 1);
    std::vector<std::string> lines = file_lines("eqn.RUV");
    lines.back() = c.line;
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\n";
    write_file("eqn.RUV", bytes);
    RuvArrays in(1, 1);
    EXPECT_EQ(in.call(dir(), "eqn", 1), 1);
    EXPECT_EQ(in.eqdesc_of(1), fpad(c.descriptor, 65));
  }
}

// The sections are read by position: a line out of place (one more or one fewer header or
// data line, an index changed) would hand one variable's data to another. The read fails at the
// first line whose index is not its position's, naming the file, the line and the index that
// belongs there, once for the file.
TEST_F(RuvVersion3Test, ALineOutOfPlaceFailsTheReadNamingFileLineAndIndex) {
  struct Case {
    const char* name;
    int section;      // as section_start counts them
    size_t variable;  // the line of this variable ...
    int change;       // ... gets a blank line before it (+1), is removed (-1) or renumbered (0)
    size_t line;      // the file's line reported
    std::string held;
    int expected;
  };
  const size_t n = 8;
  const std::vector<Case> cases = {
      {"blank line in the bound header", 1, 1, +1, line_of(1, n, 1) + 1, "", 1},
      {"extra line in the problem definition", 0, 4, +1, line_of(0, n, 4) + 1, "", 4},
      {"variable line missing", 2, 3, -1, line_of(2, n, 3) + 1, "4", 3},
      {"index changed", 2, 6, 0, line_of(2, n, 6) + 1, "7", 6},
  };
  ASSERT_EQ(write_model(dir()), 1);
  const std::vector<std::string> written = file_lines("model.RUV");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = written;
    const size_t at = line_of(c.section, n, c.variable);
    if (c.change > 0) lines.insert(lines.begin() + static_cast<long>(at), "");
    if (c.change < 0) lines.erase(lines.begin() + static_cast<long>(at));
    if (c.change == 0) lines[at].replace(0, 6, "     7");
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\n";
    write_file("model.RUV", bytes);
    const auto before = static_cast<long>(std_lines().size());
    RuvArrays in(8, 11);
    EXPECT_EQ(in.call(dir(), "model", 1), -1);
    std::vector<std::string> out = std_lines();
    out.erase(out.begin(), out.begin() + before);
    const std::string section[] = {"PROBLEM DEFINITION", "BOUND VALUES", "VARIABLE DEFINITION"};
    const std::string first =
        " RUV File Read Error: Line-" + fortran::fmt_i(static_cast<i64>(c.line), 6) + " of " +
        path("model.RUV") + " is out of place in the " + section[c.section] + " section";
    const std::string second = "   It holds \"" + c.held + "\" where index " +
                               std::to_string(c.expected) +
                               " belongs: check the section's header lines and data lines";
    const auto hit = std::find(out.begin(), out.end(), first);
    ASSERT_NE(hit, out.end()) << ::testing::PrintToString(out);
    ASSERT_NE(hit + 1, out.end());
    EXPECT_EQ(*(hit + 1), second);
    EXPECT_EQ(std::count_if(
                  out.begin(), out.end(),
                  [](const std::string& l) { return l.find("out of place") != std::string::npos; }),
              1);
  }
}

TEST_F(RuvVersion3Test, ReadModeAboveThreeIsRefused) {
  RuvArrays t(2, 1);
  ASSERT_EQ(t.call(dir(), "mode", -1), 1);
  fortran::OpenSpec spec;
  spec.file = path("mode.RUV");
  spec.status = fortran::Status::Old;
  ASSERT_EQ(fortran::open(OPTUIO.data_unit, spec), fortran::kOk);
  std::string first;
  ASSERT_EQ(fortran::read_record(OPTUIO.data_unit, first), fortran::kOk);
  const i64 lun = OPTUIO.data_unit, stdlun = OPTUIO.std_unit, outlun = OPTUIO.out_unit, mode = 5;
  i64 istat = 0;
  VUK_RUV3(dir().data(), "mode", t.title.data(), &lun, &stdlun, &outlun, &t.n, &t.m, t.x.data(),
           t.xlb.data(), t.xub.data(), t.xsb.data(), VUKSLK.weight, t.desc.data(), t.tag.data(),
           t.eqdesc.data(), t.bnd.data(), t.prb.data(), t.pob.data(), t.oob.data(), t.prt.data(),
           t.str.data(), t.spc.data(), &mode, &istat, dir().size(), 4, 80);
  EXPECT_EQ(istat, -1);
  EXPECT_FALSE(fortran::inquire_unit(OPTUIO.data_unit).opened);
  EXPECT_TRUE(holds(std_lines(), " RUV File Read Error: read mode      5 is not 1, 2 or 3"));
  EXPECT_TRUE(holds(out_lines(),
                    kBox + "  Errors encountered in RUV file or data for " + path("mode.RUV")));
}

TEST_F(RuvVersion3Test, MessagesReachOutWhateverThePrintFrequency) {
  RuvArrays t(3, 1);
  ASSERT_EQ(t.call(dir(), "dof", -1), 1);
  VUKPM3.print_frequency = 0;
  OPTPBS.severity = 2;
  RuvArrays in(3, 1);
  EXPECT_EQ(in.call(dir(), "dof", 1), 1);
  const auto out = out_lines();
  EXPECT_TRUE(holds(out, "      Number of OPTIMIZE case SPECIFY variables      0"));
  EXPECT_TRUE(holds(out, "      does not match number of degrees of freedom      2"));
  EXPECT_TRUE(
      holds(out, kBox + "  Warnings encountered in RUV file or data for " + path("dof.RUV")));
  EXPECT_TRUE(holds(std_lines(), "      Number of PARAMETER case SPECIFY variables      0"));
  // Severity 1 makes the mismatch an error.
  OPTPBS.severity = 1;
  EXPECT_EQ(in.call(dir(), "dof", 1), -1);
}

TEST_F(RuvVersion3Test, FailedWritesGiveMinusOne) {
  RuvArrays t(2, 1);
  EXPECT_EQ(t.call(dir() + "missing/", "x", -1), -1);
  EXPECT_TRUE(holds(out_lines(), kBox + "  Error opening RUV file " + dir() + "missing/x.RUV"));
  std::filesystem::create_symlink("/dev/full", path("full.RUV"));
  EXPECT_EQ(t.call(dir(), "full", -1), -1);
  EXPECT_TRUE(holds(std_lines(), " RUV File Write Error: the file " + path("full.RUV") +
                                     " could not be written completely"));
  EXPECT_EQ(t.call(dir(), "good", -1), 1);
}

// The message is checked on STD and OUT.
using BadRuv3 = DamagedFile;

class RuvVersion3BadFiles : public RuvVersion3Test,
                            public ::testing::WithParamInterface<BadRuv3> {};

TEST_P(RuvVersion3BadFiles, FailWithAMessageAndTheClosingBox) {
  RuvArrays t(3, 2);
  ASSERT_EQ(t.call(dir(), "bad", -1), 1);
  auto lines = file_lines("bad.RUV");
  const BadRuv3& c = GetParam();
  c.apply(lines);
  write_file("bad.RUV", joined(lines));
  RuvArrays in(3, 2);
  in.x = {-1, -2, -3};
  EXPECT_EQ(in.call(dir(), "bad", 1), -1);
  if (!c.message.empty()) {
    EXPECT_TRUE(holds(std_lines(), c.message)) << ::testing::PrintToString(std_lines());
    EXPECT_TRUE(holds(out_lines(), c.message));
  }
  EXPECT_TRUE(
      holds(out_lines(), kBox + "  Errors encountered in RUV file or data for " + path("bad.RUV")));
  EXPECT_EQ(in.nlb, 3);
}

const std::string kEnds = " RUV File Read Error: Line-";

// The template of 3 variables and 2 equations has 38 lines: header 1, titles 2-6, problem
// definition 7-14, bound values 15-23, variable definition 24-31, equation definition 32-38.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuvVersion3BadFiles,
    ::testing::Values(
        BadRuv3{"in_titles", 3, "", 0, 0, kEnds + "     4   File ends in the TITLE section"},
        BadRuv3{"in_problem", 13, "", 0, 0,
                kEnds + "    14   File ends in the PROBLEM DEFINITION section"},
        BadRuv3{"in_bounds", 22, "", 0, 0,
                kEnds + "    23   File ends in the BOUND VALUES section"},
        BadRuv3{"in_variables", 30, "", 0, 0,
                kEnds + "    31   File ends in the VARIABLE DEFINITION section"},
        BadRuv3{"in_equations", 37, "", 0, 0,
                kEnds + "    38   File ends in the EQUATION DEFINITION section"},
        BadRuv3{"value_not_a_number", 0, " one point two", 12, 39,
                kEnds + "    13   Invalid value in the PROBLEM DEFINITION section"},
        BadRuv3{"value_asterisks", 0, "**************", 11, 39,
                kEnds + "    12   Invalid value in the PROBLEM DEFINITION section"},
        BadRuv3{"long_line", 0, std::string(300, '#'), 12, 39,
                kEnds + "    13   Invalid value in the PROBLEM DEFINITION section"},
        BadRuv3{"binary", 0, std::string("\x01\x02\xff\x00\x7f\xfe\x80", 7) + std::string(60, '\0'),
                11, 1, ""}),
    [](const ::testing::TestParamInfo<BadRuv3>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vuk::testing
