// The build of a plant solver from "bldpar.txt": the command, the plants' files, what is
// generated, and the failures, which end the process after their messages.
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "host/vuk_host.h"
#include "platform/fortran/stop.h"
#include "support/captured_units.h"
#include "tools/vuk_tools.h"
#include "tools_fixture.h"

namespace vuk::testing {
namespace {

constexpr flen kEntryLen = 80;
const std::string kIn(15, ' ');
const std::vector<std::string> kAbort = {"", kIn + "Procedure REVARER aborted due to error"};

std::string mpd(const std::vector<std::string>& classes, int n = 3, int m = 2) {
  std::string s;
  for (int k = 1; k <= 5; ++k) s += "Title " + std::to_string(k) + "\n";
  s += "\n";
  const auto line = [](const std::string& label, const std::string& v) {
    return label + std::string(10 - v.size(), ' ') + v + "\n";
  };
  s += line("N       =>", std::to_string(n)) + line("M       =>", std::to_string(m)) +
       line("Nlb     =>", "3") + line("Nub     =>", "3") + line("Nz      =>", "5") +
       line("Minrow  =>", "1") + line("Maxrow  =>", "2") + line("Ngroup  =>", "1") +
       line("Densty  =>", "0.5");
  for (const std::string& c : classes) s += "Class   => " + c + "\n";
  return s;
}

// An integer table of the data files: seven fields of ten columns to a line.
std::string table(const std::vector<i64>& values) {
  std::string s;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::string v = std::to_string(values[k]);
    s += std::string(10 - v.size(), ' ') + v;
    if ((k + 1) % 7 == 0 || k + 1 == values.size()) s += "\n";
  }
  return values.empty() ? "\n" : s;
}

// A sparsity file of the three tables.
std::string msd(const std::vector<i64>& columns, const std::vector<i64>& pointers,
                const std::vector<i64>& groups) {
  std::string s;
  for (int k = 1; k <= 5; ++k) s += "Title " + std::to_string(k) + "\n";
  for (const auto& [rule, values] :
       {std::pair{"Row Index Pointers", &columns}, std::pair{"Next Nonzero Pointers", &pointers},
        std::pair{"Variable Groups", &groups}})
    s += std::string("\n=== ") + rule + " ===\n\n" + table(*values);
  return s;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class BuildDriverTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "fast");
    write_file("vukres.tmp", text({"C     dispatcher, generated from vukres.tmp", "%SUBCALLS%"}));
    write_file("vukspd.tmp",
               text({"C     generated from vukspd.tmp", "      PARAMETER (LRW=%LWVALUE%)"}));
    write_file("vukopt.tmp", text({"C     generated from vukopt.tmp",
                                   "      PARAMETER (LRW=%LWVALUE%)", "%MODELDEF%"}));
    write_file("PLANT1.MPD", mpd({"R1, VUKSTD"}));
    write_file("PLANT1.MSD", msd({1, 2, 3, 1, 2}, {1, 4, 6}, {1, 2, 3}));
  }

  // VUK_RESMAK with room for MAXMDL models.
  void build(i64 maxmdl = 10) {
    const i64 namlen = 8, maxdmd = 5, nsi = 4, ntm = 6, nymax = 12, ndmdx = 0, ndmdw = 0,
              nzcap = 500000;
    dmdlst_.assign(maxdmd * namlen, ' ');
    models_.assign(maxmdl * kEntryLen, ' ');
    mtype_.assign(maxmdl * kEntryLen, ' ');
    iclass_.assign(maxmdl, 0);
    fortran::flush_all();
    VUK_RESMAK(&namlen, nullptr, &maxdmd, dmdlst_.data(), &nsi, &ntm, &nymax, &ndmdx, &ndmdw,
               &maxmdl, iclass_.data(), models_.data(), mtype_.data(), &nzcap, namlen, kEntryLen,
               kEntryLen);
  }
  // The child of a death test shares this process's directories, which the parent checks
  // afterwards: its exit must not remove them.
  void build_in_child(i64 maxmdl) {
    live_temp_dirs().clear();
    build(maxmdl);
  }
  std::string model(i64 i) const {
    return std::string(frtrim(models_.substr((i - 1) * kEntryLen, kEntryLen)));
  }

  // A build that must end the process: its exit status, then its STD lines, and nothing
  // generated.
  void expect_abort(const std::vector<std::string>& message, i64 maxmdl = 10) {
    fortran::flush_all();
    const std::size_t before = std_lines().size();
    EXPECT_EXIT(build_in_child(maxmdl), ::testing::ExitedWithCode(fortran::kErrorStopStatus), "");
    const std::vector<std::string> all = std_lines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before),
                                         all.end());
    EXPECT_EQ(lines, joined(message, kAbort));
    EXPECT_FALSE(exists("vukres.f"));
    EXPECT_FALSE(exists("vukspd.f"));
    EXPECT_FALSE(exists("vukopt.f"));
  }

  std::string dmdlst_, models_, mtype_;
  std::vector<i64> iclass_;
};

TEST_F(BuildDriverTest, CommandsOfASparsityBuild) {
  struct Case {
    std::vector<std::string> bldpar;
    bool main_program;
  };
  const std::vector<Case> cases = {
      {{"PLANT1 SPA"}, true},
      {{"PLANT1 SPA NOTMP"}, false},
      {{"PLANT1", "spa", "notmp"}, false},
      {{"PLANT1 SPARSE NOTMPX"}, true},
      // A blank line ends the command.
      {{"PLANT1 SPA", "", "NOTMP"}, true},
      // The plant name is cut to ten characters.
      {{"PLANT1ABCDEF SPA NOTMP"}, false},
  };
  write_file("PLANT1ABCD.MPD", mpd({"R1, VUKSTD"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bldpar.front());
    std::filesystem::remove(dir() / "vukres.f");
    std::filesystem::remove(dir() / "vukspd.f");
    write_file("bldpar.txt", text(c.bldpar));
    build();
    EXPECT_FALSE(exists("bldpar.txt"));
    EXPECT_EQ(file_lines("vukres.f").size(), 10u);
    EXPECT_EQ(exists("vukspd.f"), c.main_program);
    // N = 3, M = 2, NLB = NUB = 3 (the sparsity file gives them N) and NZ = 5.
    if (c.main_program) {
      EXPECT_EQ(file_lines("vukspd.f"),
                (std::vector<std::string>{fpad("C     generated from vukspd.tmp", 80),
                                          fpad("      PARAMETER (LRW=        29)", 80)}));
    }
    EXPECT_EQ(model(1), "R1");
    EXPECT_EQ(iclass_[0], 1);
    EXPECT_EQ(OPTPBS.severity, 10);
  }
  EXPECT_TRUE(exists("revarer.err"));
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(BuildDriverTest, SeveralPlantsFollowOneAnother) {
  CapturedUnits unit20{20};
  write_file("A.MPD", mpd({"RA, VUKSTD", "CA, DMDSTD"}));
  write_file("CA.MCD", "Number of splines = 1\n");
  write_file("bldpar.txt", text({"A PLANT1 SPA X"}));
  build();
  EXPECT_EQ(model(1), "RA");
  EXPECT_EQ(model(2), "CA");
  EXPECT_EQ(model(3), "R1");
  EXPECT_EQ(unit20.records(20),
            (std::vector<std::string>{"", " ---> Number of USRVUK Plants =   2"}));
  EXPECT_TRUE(exists("vukspd.f"));
}

TEST_F(BuildDriverTest, AnUnwritableLogIsNoFailure) {
  std::filesystem::create_directory(dir() / "revarer.err");
  write_file("bldpar.txt", text({"PLANT1 SPA"}));
  build();
  EXPECT_TRUE(exists("vukspd.f"));
  EXPECT_EQ(std_lines(),
            (std::vector<std::string>{
                kIn + "Warning: revarer.err cannot be opened; its messages go to the console"}));
}

TEST_F(BuildDriverTest, FailuresEndTheProcess) {
  // No build parameters file.
  expect_abort({kIn + "Error opening build parameters file ", ""});

  struct Case {
    std::vector<std::string> bldpar;
    std::vector<std::string> message;
  };
  const std::vector<Case> cases = {
      {{""}, {kIn + "  ERROR PARSING COMMAND LINE", ""}},
      {{"A B OPT"},
       {kIn + "First parameter to REVARER not supported", kIn + "The first parameter given is", "",
        kIn + fpad("B", 32)}},
      {{"PLANT1 SP"},
       {kIn + "First parameter to REVARER not supported", kIn + "The first parameter given is", "",
        kIn + fpad("SP", 32)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bldpar.front());
    write_file("bldpar.txt", text(c.bldpar));
    expect_abort(c.message);
  }

  // A command longer than its 80 characters: the file stays.
  write_file("bldpar.txt", text({std::string(40, 'A'), std::string(40, 'B')}));
  expect_abort({kIn + "Error: Command string buffer too small ", ""});
  EXPECT_TRUE(exists("bldpar.txt"));

  // A sparsity build of a plant of two models.
  write_file("TWO.MPD", mpd({"R1, VUKSTD", "R2, VUKSTD"}));
  write_file("bldpar.txt", text({"TWO SPA"}));
  expect_abort({kIn + fpad("Sparsity build error:", 44),
                kIn + fpad("Number of models inferred by MPD data is", 44),
                kIn + fpad("greater than one.", 44)});

  // The generator's refusal of a model list.
  write_file("BAD.MPD", mpd({"R1, XYZSTD"}));
  write_file("bldpar.txt", text({"BAD SPA"}));
  expect_abort(
      {kIn + "ERROR: INVALID MODEL CLASS:", kIn + "SUBROUTINE-MODEL CLASS INDEX          =    1",
       kIn + "SUBROUTINE-MODEL CLASS IS          ", "", kIn + fpad("R1, XYZSTD", 80)});

  // A template that is not there leaves no generated file behind as if built.
  std::filesystem::remove(dir() / "vukres.tmp");
  write_file("bldpar.txt", text({"PLANT1 SPA"}));
  expect_abort({kIn + "Error: Unable to open file vukres.tmp", ""});
}

TEST_F(BuildDriverTest, PlantsTogetherMustFitTheModelList) {
  // Each plant fits on its own; together they do not: the reader's box names the excess.
  write_file("A.MPD", mpd({"RA, VUKSTD", "RB, VUKSTD"}));
  write_file("B.MPD", mpd({"RC, VUKSTD", "RD, VUKSTD"}));
  write_file("bldpar.txt", text({"A B SPA X"}));
  fortran::flush_all();
  EXPECT_EXIT(build_in_child(3), ::testing::ExitedWithCode(fortran::kErrorStopStatus), "");
  const std::vector<std::string> lines = std_lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), kAbort);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "                 Maximum allowed               =     1"),
            lines.end());
  EXPECT_FALSE(exists("vukres.f"));
}

// The connection file of plant PLANT, of one model for each entry of FIRST_VARIABLE but the
// last: the first variable, equation and Jacobian entry of each model, and where the
// connection equations begin; the connection pairs. The models' numbers of variables and
// equations are those the first positions give.
struct Layout {
  std::vector<i64> first_variable, first_equation, first_nonzero;
  std::vector<i64> pairs;
  i64 ncxn = static_cast<i64>(pairs.size()) / 2;
  // Numbers of variables and equations other than those the first positions give.
  std::vector<i64> variables = {}, equations = {};
};

std::string cxn(const std::string& plant, const Layout& l) {
  std::string s;
  for (int k = 1; k <= 5; ++k) s += "Title " + std::to_string(k) + "\n";
  const auto field = [](i64 v) {
    const std::string t = std::to_string(v);
    return std::string(5 - t.size(), ' ') + t;
  };
  const i64 models = static_cast<i64>(l.first_variable.size()) - 1;
  s += "\nNumber of models      => " + field(models) + "     Number of plants      => " + field(1) +
       "\nNumber of cxn eqns    => " + field(l.ncxn) + "     CXN file version      => " + field(3) +
       "\n\n";
  const auto counts = [&](const std::vector<i64>& first) {
    std::vector<i64> c(static_cast<std::size_t>(models) + 1, 0);
    for (std::size_t k = 0; k + 1 < first.size(); ++k) c[k] = first[k + 1] - first[k];
    return c;
  };
  for (i64 k = 1; k <= models; ++k)
    s += field(k) + "   " + plant + "$R" + std::to_string(k) + "   R" + std::to_string(k) + "\n";
  s += "\n" + table(l.variables.empty() ? counts(l.first_variable) : l.variables) + "\n" +
       table(l.equations.empty() ? counts(l.first_equation) : l.equations) + "\n";
  s += "    1  " + fpad(plant, 16) + "      1  " + field(models) + "  " + plant + "\n";
  s += "\n" + table(l.first_variable) + "\n" + table(l.first_equation) + "\n" +
       table(l.first_nonzero) + "\n" +
       table(std::vector<i64>(static_cast<std::size_t>(models), 0)) + "\n" + table(l.pairs);
  return s;
}

TEST_F(BuildDriverTest, OptimisationBuildsSizeTheSolverFromThePlantsFiles) {
  write_file(
      "vukopt.tmp",
      text({"C     generated from vukopt.tmp", "      PARAMETER (LRW=%LWVALUE%)",
            "      PARAMETER (LIW=%LIWVALUE%)", "      PARAMETER (LCW=%LCWVALUE%)", "%MODELDEF%"}));
  const std::string zez = text({"SQP HESS UPDA (REC) = 10", "SQP HESS UPDA (OPT) = 20",
                                "SQP HESS UPDA (PAR) = 5", "SQP HESS UPDA (SIM) = 15"});
  write_file("A.MPD", mpd({"RA, VUKSTD"}, 7, 7));
  write_file("BIG.MPD", mpd({"R1, VUKSTD"}, 1000, 900));
  // One model and one connection equation, the last of the two equations, whose row holds
  // the last two Jacobian entries.
  write_file("CXNP.MPD", mpd({"R1, VUKSTD"}));
  write_file("CXNP.MSD", msd({1, 2, 3, 1, 2}, {1, 4, 6}, {1, 2, 3}));
  write_file("cxnp.cxn", cxn("CXNP", {{1, 4}, {1, 2}, {1, 4}, {1, 2}}));
  for (const char* plant : {"PLANT1", "BIG", "CXNP"}) write_file(std::string(plant) + ".ZEZ", zez);

  struct Case {
    std::vector<std::string> bldpar;
    std::string plant;
    i64 n, m, nz, ncxn;
    i64 nz_read;  // the MPD reader's NZ, from which the ZEZ reader sizes the factor work
  };
  const std::vector<Case> cases = {
      {{"PLANT1", "opt"}, "PLANT1", 3, 2, 5, 0, 5},
      {{"PLANT1 OPTIMIZE"}, "PLANT1", 3, 2, 5, 0, 5},
      // Two plants: the last one is built, from its own files.
      {{"A PLANT1 OPT X"}, "PLANT1", 3, 2, 5, 0, 5},
      // No sparsity file: a dense Jacobian, N*M without the reader's cap of 500000.
      {{"BIG OPT"}, "BIG", 1000, 900, 900000, 0, 500000},
      // The connection equations counted in the connection file's header.
      {{"CXNP OPT"}, "CXNP", 3, 2, 5, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bldpar.front());
    std::filesystem::remove(dir() / "vukopt.f");
    write_file("bldpar.txt", text(c.bldpar));
    build();
    EXPECT_FALSE(exists("bldpar.txt"));
    EXPECT_FALSE(exists("vukspd.f"));
    // The Hessian memories of the four cases leave their largest.
    EXPECT_EQ(VUKPM3.sqp_updates, 20);
    EXPECT_EQ(VUKPM3.max_sqp_updates, 20);
    EXPECT_EQ(std::string(frtrim(fview(OPTFIL.path, 80))), c.plant);
    EXPECT_EQ(i64{OPTFIL.length}, static_cast<i64>(c.plant.size()) + 1);  // a copy: misaligned

    // The main program holds the lengths of a plant of these sizes.
    const i64 licn = (5 * c.n + c.nz_read) * VUKHSL.lu_work_factor;
    const i64 lun1 = 81, lun2 = 82, nzcap = 500000;
    const std::string tname = fpad("vukopt.tmp", 80), oname = fpad("expected.f", 80);
    const std::string plant = fpad(c.plant, 32);
    i64 status = 0;
    VUK_GENTMP(&lun1, tname.data(), &lun2, oname.data(), &c.n, &c.m, &c.n, &c.n, &c.nz, &licn,
               &c.ncxn, "O", plant.data(), &nzcap, &status, 80, 80, 1, 32);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> main_program = file_lines("vukopt.f");
    ASSERT_EQ(main_program.size(), 6u);
    EXPECT_EQ(main_program, file_lines("expected.f"));
    EXPECT_EQ(main_program[4], "       MDLDEF = '" + plant + "'");
  }
}

// An optimisation build reads the plant's sparsity and connection files through the sizes of
// its MPD file: files that disagree end the build, with the file, the table, the entry and
// both values named.
TEST_F(BuildDriverTest, DataFilesThatDisagreeWithTheMpdFileEndTheBuild) {
  // Two models: R1 of variable 1 and equation 1, R2 of variables 2 and 3 and equation 2.
  const std::string good_msd = msd({1, 2, 3, 2, 3}, {1, 4, 6}, {1, 2, 3});
  const Layout good{{1, 2, 4}, {1, 2, 3}, {1, 4, 6}, {}};
  const auto with = [](Layout l, std::vector<i64> Layout::*table, std::vector<i64> values) {
    l.*table = std::move(values);
    return l;
  };
  // R1 and one connection equation x(1) - x(4) = 0: M = 2 has room for R1's equation only,
  // so R2 has none, and the connection row ends the pattern.
  Layout one_connection{{1, 2, 4}, {1, 2, 2}, {1, 4, 4}, {1, 4}};
  // The collocation model R2 of one discretised variable on one spline of ORDER + 1 points,
  // with NZERO initial equations: ORDER + 1 variables and NZERO + ORDER equations.
  const auto mcd = [](int nzero, int order = 1) {
    return text({"Number of discretized variables = 1", "Number of discretized equations = 1",
                 "Number of initial equations = " + std::to_string(nzero), "Number of splines = 1",
                 "Spline polynomial order = " + std::to_string(order)});
  };
  // An algebraic R2 has no MCD file.
  const auto write_mcd = [&](const std::string& text) {
    if (text.empty())
      std::filesystem::remove(dir() / "R2.MCD");
    else
      write_file("R2.MCD", text);
  };
  const std::vector<std::string> collocation = {"R1, VUKSTD", "R2, DMDSTD"};
  const std::vector<std::string> algebraic = {"R1, VUKSTD", "R2, VUKSTD"};
  // Without a sparsity file each row holds N = 3 entries of the dense pattern.
  const Layout dense = with(good, &Layout::first_nonzero, {1, 4, 7});
  // R1 and two connection equations, x(2) - x(3) = 0 and x(1) - x(3) = 0, in M = 3 rows: R1's
  // row holds variable 1, the connection rows two variables each.
  const Layout two_connections{{1, 2, 4}, {1, 2, 2}, {1, 2, 2}, {2, 3, 1, 3}};
  const std::string two_connections_msd = msd({1, 2, 3, 1, 3}, {1, 2, 4, 6}, {1, 2, 3});
  const std::string row_action =
      "  Action : Please let the row hold just the pair's two variables, in order.";
  struct Case {
    std::string msd_text;
    Layout layout;
    std::string with;  // the file the message names beside two.cxn; empty: the file itself
    std::string held, given;
    std::vector<std::string> classes = {"R1, VUKSTD", "R2, VUKSTD"};
    std::string mcd_text = "";
    int m = 2;
    std::string action = "";  // other than the one the box gives by WITH
  };
  const std::string mpd_file = "the model parameters file TWO.MPD";
  const std::vector<Case> cases = {
      {good_msd, with(good, &Layout::first_variable, {1, 2, 3}), mpd_file,
       "  two.cxn table 3 (first variables), entry 3 = 3",
       "  TWO.MPD gives N = 3: the table ends at N + 1 = 4"},
      {good_msd, with(good, &Layout::first_equation, {1, 2, 4}), mpd_file,
       "  two.cxn table 4 (first equations), entry 3 = 4",
       "  TWO.MPD gives M = 2: the table ends at M + 1 = 3"},
      {good_msd, with(good, &Layout::first_nonzero, {1, 4, 5}), mpd_file,
       "  two.cxn table 5 (first non-zeros), entry 3 = 5",
       "  TWO.MPD gives Nz = 5: the table ends at Nz + 1 = 6"},
      {good_msd, with(good, &Layout::first_variable, {1, 5, 4}), mpd_file,
       "  two.cxn table 3 (first variables), entry 2 = 5",
       "  TWO.MPD gives N = 3: the table ends at N + 1 = 4"},
      {good_msd, with(good, &Layout::first_equation, {2, 2, 3}), "",
       "  two.cxn table 4 (first equations), entry 1 = 2", "  the first model begins at 1"},
      {good_msd, with(good, &Layout::first_variable, {1, 3, 2}), "",
       "  two.cxn table 3 (first variables), entry 3 = 2", "  entry 2 = 3: entries do not fall"},
      {good_msd, with(good, &Layout::variables, {2, 1, 0}), "",
       "  two.cxn table 1 (numbers of variables), entry 1 = 2",
       "  table 3 (first variables) places 1: entries 1 and 2 = 1 and 2"},
      {good_msd, with(good, &Layout::equations, {1, 0, 0}), "",
       "  two.cxn table 2 (numbers of equations), entry 2 = 0",
       "  table 4 (first equations) places 1: entries 2 and 3 = 2 and 3"},
      {good_msd, with(good, &Layout::first_nonzero, {1, 3, 6}), "the sparsity data file TWO.MSD",
       "  two.cxn table 5 (first non-zeros), entry 2 = 3",
       "  TWO.MSD begins row 2 (table 4, entry 2) at non-zero 4"},
      {good_msd,
       [&] {
         Layout l = good;
         l.ncxn = 3;
         return l;
       }(),
       mpd_file, "  two.cxn holds 3 connection equations", "  TWO.MPD gives M = 2"},
      {good_msd, one_connection, mpd_file, "  two.cxn table 7 (connection variables), entry 2 = 4",
       "  TWO.MPD gives N = 3: a variable lies in 1 to 3"},
      {"", good, mpd_file, "  two.cxn table 5 (first non-zeros), entry 3 = 6",
       "  without TWO.MSD every row holds N = 3 non-zeros: the table ends at 7"},
      {"", with(dense, &Layout::first_nonzero, {1, 3, 7}), mpd_file,
       "  two.cxn table 5 (first non-zeros), entry 2 = 3",
       "  the dense pattern (no TWO.MSD) begins row 2 (table 4, entry 2) at non-zero 4"},
      {good_msd, good, "the model collocation file R2.MCD",
       "  two.cxn table 2 (numbers of equations), entry 2 = 1",
       "  R2.MCD lays out 2 equations for model 2, R2", collocation, mcd(1)},
      {good_msd, good, "the model collocation file R2.MCD",
       "  two.cxn table 1 (numbers of variables), entry 2 = 2",
       "  R2.MCD lays out 3 variables for model 2, R2", collocation, mcd(0, 2)},
      // A connection row that holds other variables than its pair, first then second: the
      // pair the other way round, another variable, a third one (beside a row of one), and no
      // sparsity file, whose dense rows hold all N variables.
      {good_msd, with(one_connection, &Layout::pairs, {3, 2}), "the sparsity data file TWO.MSD",
       "  two.cxn table 7 (connection variables), entries 1 and 2 = 3 and 2",
       "  TWO.MSD row 2 (connection equation 1) holds variables 2 and 3", algebraic, "", 2,
       row_action},
      {good_msd, with(one_connection, &Layout::pairs, {1, 3}), "the sparsity data file TWO.MSD",
       "  two.cxn table 7 (connection variables), entries 1 and 2 = 1 and 3",
       "  TWO.MSD row 2 (connection equation 1) holds variables 2 and 3", algebraic, "", 2,
       row_action},
      {msd({1, 2, 3, 1, 3}, {1, 2, 5, 6}, {1, 2, 3}), two_connections,
       "the sparsity data file TWO.MSD",
       "  two.cxn table 7 (connection variables), entries 1 and 2 = 2 and 3",
       "  TWO.MSD row 2 (connection equation 1) holds variables 2, 3 and 1", algebraic, "", 3,
       row_action},
      {msd({1, 2, 3, 3, 1}, {1, 2, 4, 6}, {1, 2, 3}), two_connections,
       "the sparsity data file TWO.MSD",
       "  two.cxn table 7 (connection variables), entries 3 and 4 = 1 and 3",
       "  TWO.MSD row 3 (connection equation 2) holds variables 3 and 1", algebraic, "", 3,
       row_action},
      {"", with(one_connection, &Layout::pairs, {2, 3}), mpd_file,
       "  two.cxn table 7 (connection variables), entries 1 and 2 = 2 and 3",
       "  in the dense pattern (no TWO.MSD) row 2 (connection equation 1) holds variables 1, 2 "
       "and 3",
       algebraic, "", 2, "  Action : Please supply TWO.MSD, each connection row holding its pair."},
  };
  // The files as they are agree: the build goes through; with R2 a collocation model of
  // these sizes too, with one connection equation between variables 2 and 3, whose row holds
  // them in that order, and with two connection equations.
  const std::size_t quiet = std_lines().size();
  for (const auto& [mpd_text, mcd_text, msd_text, layout] :
       {std::tuple{mpd(algebraic), std::string(), good_msd, good},
        std::tuple{mpd(collocation), mcd(0), good_msd, good},
        std::tuple{mpd(algebraic), std::string(), good_msd,
                   with(one_connection, &Layout::pairs, {2, 3})},
        std::tuple{mpd(algebraic, 3, 3), std::string(), two_connections_msd, two_connections},
        std::tuple{mpd(algebraic), std::string(), std::string(), dense}}) {
    write_file("TWO.MPD", mpd_text);
    write_file("TWO.ZEZ", "");
    write_mcd(mcd_text);
    if (msd_text.empty())
      std::filesystem::remove(dir() / "TWO.MSD");
    else
      write_file("TWO.MSD", msd_text);
    write_file("two.cxn", cxn("TWO", layout));
    write_file("bldpar.txt", text({"TWO OPT"}));
    build();
    ASSERT_TRUE(exists("vukopt.f"));
    EXPECT_EQ(std_lines().size(), quiet);
    std::filesystem::remove(dir() / "vukres.f");
    std::filesystem::remove(dir() / "vukopt.f");
  }

  // A sparsity file of other counts.
  write_file("TWO.MPD", mpd({"R1, VUKSTD", "R2, VUKSTD"}));
  write_file("TWO.MSD", msd({1, 2, 3, 2, 3, 3}, {1, 4, 7}, {1, 2, 3}));
  write_file("bldpar.txt", text({"TWO OPT"}));
  expect_abort({"", kIn + "+---------------------- ERROR ----------------------+", "",
                kIn + "  Sparsity data file TWO.MSD does not agree",
                kIn + "  with the model parameters file TWO.MPD :", "",
                kIn + "  TWO.MSD holds 6 non-zeros (Row Index Pointers)",
                kIn + "  TWO.MPD gives Nz = 5", "",
                kIn + "  Action : Please make the two files agree.", "",
                kIn + "+---------------------------------------------------+"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    write_file("TWO.MPD", mpd(c.classes, 3, c.m));
    write_mcd(c.mcd_text);
    if (c.msd_text.empty())
      std::filesystem::remove(dir() / "TWO.MSD");
    else
      write_file("TWO.MSD", c.msd_text);
    write_file("two.cxn", cxn("TWO", c.layout));
    write_file("bldpar.txt", text({"TWO OPT"}));
    expect_abort({"", kIn + "+---------------------- ERROR ----------------------+", "",
                  kIn + "  Plant connection data file two.cxn does not agree",
                  kIn + "  with " + (c.with.empty() ? "itself" : c.with) + " :", "", kIn + c.held,
                  kIn + c.given, "",
                  kIn + (!c.action.empty() ? c.action
                         : c.with.empty()  ? "  Action : Please correct this file."
                                           : "  Action : Please make the two files agree."),
                  "", kIn + "+---------------------------------------------------+"});
  }
}

// The sparsity file of the page's plant (N = M = 4, Nz = 10) with content that its counts do
// not show: the build names the file, the row and the variable or group. A row of the
// connection equations may hold two variables of one group, which are never differenced.
TEST_F(BuildDriverTest, SparsityContentTheSolverReliesOnEndsTheBuild) {
  const std::filesystem::path plant = std::filesystem::path(VUK_TEST_DATA_DIR) / "plant";
  for (const char* file : {"PLANT1.MPD", "PLANT1.ZEZ", "plant1.cxn", "C1.MCD"})
    std::filesystem::copy_file(plant / file, dir() / file,
                               std::filesystem::copy_options::overwrite_existing);
  const std::vector<i64> columns = {1, 2, 3, 4, 2, 3, 4, 2, 3, 4};
  const std::vector<i64> pointers = {1, 2, 5, 8, 11};
  struct Case {
    std::vector<i64> pointers, groups;
    std::vector<i64> columns;
    std::vector<std::string> lines;  // the fault, then the action
  };
  const std::vector<Case> cases = {
      {pointers,
       {1, 1, 1, 1},
       columns,
       {"  PLANT1.MSD puts variables 2 and 3 of group 1 in row 2",
        "  (Variable Groups): a group's variables are differenced together.",
        "  Action : Please give variables that share a row different groups."}},
      {{1, 2, 5, 9, 11},
       {1, 2, 3, 4},
       columns,
       {"  PLANT1.MSD puts variable 2 twice in row 3", "  (Row Index Pointers).",
        "  Action : Please list each variable once in a row."}},
      {{2, 2, 5, 8, 11},
       {1, 2, 3, 4},
       columns,
       {"  PLANT1.MSD starts row 1 at non-zero 2, not at 1", "  (Next Nonzero Pointers).",
        "  Action : Please start the row pointers at 1."}},
      {{1, 5, 2, 8, 11},
       {1, 2, 3, 4},
       columns,
       {"  PLANT1.MSD ends row 2 at non-zero 1, before its start 5", "  (Next Nonzero Pointers).",
        "  Action : Please let the row pointers rise from row to row."}},
      {pointers,
       {1, 2, 3, 4},
       {1, 2, 3, 4, 2, 3, 4, 2, 3, 5},
       {"  PLANT1.MSD puts variable 5 in row 4 (Row Index Pointers)", "  PLANT1.MPD gives N = 4",
        "  Action : Please name variables 1 to N only."}},
      {pointers,
       {1, 2, 3, 4},
       {0, 2, 3, 4, 2, 3, 4, 2, 3, 4},
       {"  PLANT1.MSD puts variable 0 in row 1 (Row Index Pointers)", "  PLANT1.MPD gives N = 4",
        "  Action : Please name variables 1 to N only."}},
      {pointers,
       {1, 2, 0, 4},
       columns,
       {"  PLANT1.MSD gives variable 3 group 0", "  (Variable Groups).",
        "  Action : Please number the groups from 1 on."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    write_file("PLANT1.MSD", msd(c.columns, c.pointers, c.groups));
    write_file("bldpar.txt", text({"PLANT1 OPT"}));
    std::vector<std::string> box = {
        "", kIn + "+---------------------- ERROR ----------------------+", "",
        kIn + "  Sparsity data file PLANT1.MSD cannot serve the solver:", ""};
    box.insert(box.end(), {kIn + c.lines[0], kIn + c.lines[1], "", kIn + c.lines[2], "",
                           kIn + "+---------------------------------------------------+"});
    expect_abort(box);
  }

  // Groups numbered past N, each variable its own, are sound.
  write_file("PLANT1.MSD", msd(columns, pointers, {10, 20, 30, 40}));
  write_file("bldpar.txt", text({"PLANT1 OPT"}));
  build();
  EXPECT_TRUE(exists("vukopt.f"));

  // One model of four variables and one equation; the second row is the connection equation
  // x3 - x4 = 0, whose two variables share group 3.
  write_file("CXNG.MPD", mpd({"R1, VUKSTD"}, 4, 2));
  write_file("CXNG.ZEZ", "");
  write_file("cxng.cxn", cxn("CXNG", {{1, 5}, {1, 2}, {1, 4}, {3, 4}}));
  const std::vector<i64> joined_by_connection = {1, 2, 3, 3, 4};
  write_file("CXNG.MSD", msd(joined_by_connection, {1, 4, 6}, {1, 2, 3, 3}));
  write_file("bldpar.txt", text({"CXNG OPT"}));
  build();
  EXPECT_TRUE(exists("vukopt.f"));
  // The same two variables in the model's row are refused.
  write_file("CXNG.MSD", msd({3, 4, 1, 1, 2}, {1, 3, 6}, {1, 2, 3, 3}));
  write_file("bldpar.txt", text({"CXNG OPT"}));
  std::filesystem::remove(dir() / "vukres.f");
  std::filesystem::remove(dir() / "vukopt.f");
  expect_abort({"", kIn + "+---------------------- ERROR ----------------------+", "",
                kIn + "  Sparsity data file CXNG.MSD cannot serve the solver:", "",
                kIn + "  CXNG.MSD puts variables 3 and 4 of group 3 in row 1",
                kIn + "  (Variable Groups): a group's variables are differenced together.", "",
                kIn + "  Action : Please give variables that share a row different groups.", "",
                kIn + "+---------------------------------------------------+"});
}

// The build reads every plant's MPD file first: sizes whose dense Jacobian no 64-bit integer
// counts end it, with the file named.
TEST_F(BuildDriverTest, SizesBeyondAnyCountEndTheBuild) {
  struct Case {
    std::string n, m;                 // the ten-column fields of the MPD file
    std::vector<std::string> reason;  // the box's lines that say why
  };
  const std::vector<Case> cases = {
      {"9999999999",
       "9999999999",
       {"  The sizes N = 9999999999 and M = 9999999999",
        "  give N*M Jacobian entries, more than 9223372036854775807."}},
      // Without a sparsity file a negative size would pass as a dense pattern and size the
      // generated solver's arrays below zero.
      {"        -2", "         1", {"  The number of variables N = -2 is negative."}},
      {"         2", "        -1", {"  The number of equations M = -1 is negative."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n + " " + c.m);
    std::string big = mpd({"R1, VUKSTD"});
    big.replace(big.find("N       =>"), 20, "N       =>" + c.n);
    big.replace(big.find("M       =>"), 20, "M       =>" + c.m);
    write_file("BIG.MPD", big);
    write_file("bldpar.txt", text({"BIG OPT"}));
    std::vector<std::string> box = {"",
                                    kIn + "+---------------------- ERROR ----------------------+",
                                    "", kIn + "  Reading model parameters file \"BIG.MPD\".", ""};
    for (const std::string& line : c.reason) box.push_back(kIn + line);
    box.insert(box.end(), {"", kIn + "  Action : Please correct the sizes in this file.", "",
                           kIn + "+---------------------------------------------------+"});
    expect_abort(box);
  }
}

}  // namespace
}  // namespace vuk::testing
