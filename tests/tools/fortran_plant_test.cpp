// Generated plant solvers compiled by gfortran and linked with the shared library: the solver
// that the build program generates for a plant of an algebraic and a collocation model solves
// it, a sparsity build's main program compiles, links and runs, and the library answers under
// the Fortran names of its routines.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "solver_output.h"
#include "tools/vuk_tools.h"
#include "tools_fixture.h"

namespace vuk::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kData = VUK_TEST_DATA_DIR;

class FortranPlantTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    if (std::string(VUK_GFORTRAN).find("NOTFOUND") != std::string::npos ||
        std::string(VUK_GFORTRAN).empty())
      GTEST_SKIP() << "gfortran is not installed";
    for (const char* file : {"vukres.tmp", "vukopt.tmp", "vukspd.tmp"})
      fs::copy_file(kData / "templates" / file, dir() / file);
    // The plants' data files and model routines.
    for (const fs::directory_entry& file : fs::directory_iterator(kData / "plant"))
      fs::copy_file(file.path(), dir() / file.path().filename());
  }

  // Runs a shell command in the working directory; its exit status.
  static int run(const std::string& command) {
    return std::system(("cd '" + fs::current_path().string() + "' && " + command).c_str());
  }
  static std::string compile(const std::string& files) {
    return std::string(VUK_GFORTRAN) + " -ffixed-form -fdefault-integer-8 -c " + files;
  }
  static std::string link(const std::string& objects, const std::string& program) {
    return std::string(VUK_GFORTRAN) + " " + objects + " -o " + program + " -L" + VUK_LIBRARY_DIR +
           " -lvuk -Wl,-rpath," + VUK_LIBRARY_DIR + " " + VUK_FORTRAN_LINK_FLAGS;
  }
  std::string slurp(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void expect_golden(const std::string& file) const {
    EXPECT_EQ(slurp(dir() / file), slurp(kData / "golden" / file)) << file;
  }

  // Builds the optimisation solver of PLANT with vukbld, compiles it with the plant's model
  // SOURCES, runs it and reads its solution. COMMAND, when given, is the build command.
  Solution build_and_solve(const std::string& plant, const std::string& sources,
                           const std::string& command = "") {
    write_file("bldpar.txt", (command.empty() ? plant + " OPT" : command) + "\n");
    EXPECT_EQ(run(std::string(VUK_VUKBLD) + " > vukbld.txt"), 0);
    EXPECT_FALSE(exists("bldpar.txt"));
    std::string objects = "vukopt.o vukres.o";
    std::istringstream words(sources);
    for (std::string source; words >> source;)
      objects += " " + source.substr(0, source.size() - 2) + ".o";
    EXPECT_EQ(run(compile("vukres.f vukopt.f " + sources)), 0);
    EXPECT_EQ(run(link(objects, "vukopt")), 0);
    EXPECT_EQ(run("./vukopt < /dev/null > vukopt.txt"), 0);
    return printed_solution(slurp(dir() / "vukopt.txt"));
  }
};

TEST_F(FortranPlantTest, GeneratedSolverSolvesThePlant) {
  // The plant of R1 (VUKSTD, x**2 = 2, x >= 0) and C1 (DMDSTD, y' = -y, y(0) = 1, NT = 3 and
  // METHOD 2 on one spline): N = M = 4, NZ = 10, its two units laid out by its connection
  // file, the OPTIMIZE case from its ZEZ file.
  const Solution solution = build_and_solve("PLANT1", "r1.f c1.f");
  expect_golden("vukres.f");
  expect_golden("vukopt.f");
  const i64 status = solution.status;
  const std::vector<double>& x = solution.x;
  EXPECT_EQ(status, 0);
  ASSERT_EQ(x.size(), 4u);
  EXPECT_NEAR(x[0], std::sqrt(2.0), 1e-10);
  // y(1) of y' = -y, y(0) = 1 by Radau collocation with NT = 3 on one spline.
  EXPECT_NEAR(x[3], 4.0 / 11.0, 1e-10);
  EXPECT_TRUE(exists("plant1.out"));

  // The main program's arrays are at least what the run entry asks for; the factor work is
  // the one the ZEZ reader sizes for N = 4 and NZ = 10.
  i64 lrw = 0, liw = 0, lcw = 0;
  for (const std::string& line : file_lines("vukopt.f")) {
    for (auto [name, length] : {std::pair{"LRW", &lrw}, {"LIW", &liw}, {"LCW", &lcw}}) {
      const std::string key = std::string("PARAMETER (") + name + " =";
      if (line.find(key) != std::string::npos)
        *length = std::stoll(line.substr(line.find(key) + key.size()));
    }
  }
  const i64 n = 4, m = 4, nz = 10;
  VUK_SETDEF();
  VUKPM3.max_sqp_updates = VUKPM3.sqp_updates;
  VUKPM3.max_qp_updates = VUKPM3.qp_updates;
  OPTPT2.lu_factor_work = (5 * n + nz) * VUKHSL.lu_work_factor;
  i64 hliw = 0, hlrw = 0, hlcw = 0;
  const i64 unused = 0;
  std::array<i64, 42> iparam{};
  const std::string plant = fpad("PLANT1", 32);
  VUK_HEKSIZ(&n, &m, &nz, &unused, plant.data(), iparam.data(), &hliw, &hlrw, &hlcw, 32);
  EXPECT_GE(lrw, hlrw);
  EXPECT_GE(liw, hliw);
  EXPECT_GE(lcw, hlcw);
  EXPECT_GT(hlrw, 0);
}

TEST_F(FortranPlantTest, GeneratedSolversOfOtherPlants) {
  struct Case {
    std::string plant, sources;
    std::vector<double> x;
    double tolerance;
    std::string line;  // a line of the solver's output
  };
  const double root2 = std::sqrt(2.0);
  const std::vector<Case> cases = {
      // One model of one degree of freedom, the OPTIMIZE case: minimise y, the variable marked
      // as the objective, subject to y = (x - 1)**2 + 1, from x = 3; the minimum is x = y = 1.
      // The final report names the objective by its description, which the solver hands back
      // through VUK_CWINFO.
      {"PLANT2",
       "r2.f",
       {1.0, 1.0},
       1e-5,
       "          Minimized R2 y, the objective =         0.100000E+01"},
      // R1 (x**2 = 2) and R3 (v = u + 1) joined by the connection equation x - u = 0 of the
      // plant's connection file, the SIMULATE case. Its ZEZ file lets the solver update the
      // Jacobians of nearly linear units: the solver's step and residuals since the last
      // Jacobian carry R1's rank-one updates.
      {"PLANT3",
       "r1.f r3.f",
       {root2, root2, root2 + 1.0},
       1e-6,
       "+Jacobian Approximation =>  Model = PLANT3$R1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plant);
    const Solution solution = build_and_solve(c.plant, c.sources);
    EXPECT_EQ(solution.status, 0);
    ASSERT_EQ(solution.x.size(), c.x.size());
    for (std::size_t j = 0; j < c.x.size(); ++j) EXPECT_NEAR(solution.x[j], c.x[j], c.tolerance);
    EXPECT_NE(slurp(dir() / "vukopt.txt").find(c.line), std::string::npos);
  }
}

// A build of two plants, PLANT2 and PLANT1, whose dispatcher serves the models of both and
// whose solver is PLANT1's: it holds PLANT1's model list as the one it was built for, starts on
// PLANT1's files and solves the plant.
TEST_F(FortranPlantTest, ABuildOfTwoPlantsSolvesTheLastOne) {
  const Solution solution = build_and_solve("PLANT1", "r1.f c1.f r2.f", "PLANT2 PLANT1 OPT X");
  EXPECT_EQ(solution.status, 0) << slurp(dir() / "vukopt.txt");
  ASSERT_EQ(solution.x.size(), 4u);
  EXPECT_NEAR(solution.x[0], std::sqrt(2.0), 1e-10);
  EXPECT_NEAR(solution.x[3], 4.0 / 11.0, 1e-10);
  const std::string dispatcher = slurp(dir() / "vukres.f");
  for (const char* model : {"R2", "R1", "C1"})
    EXPECT_NE(dispatcher.find(".EQ.'" + std::string(model) + " "), std::string::npos) << model;
  EXPECT_NE(slurp(dir() / "vukopt.f").find("PARAMETER (KBUILT = 2)"), std::string::npos);
}

// The page's plant with R1 changed into "minimise f = (x - 3)**2 + (u - 2)**2 subject to
// x + u = 1", f the variable marked as the objective and u the decision: the point of the line
// nearest to (3, 2) is (1, 0), at f = 8. The solver differences f for its gradient; the final
// report prints f at the solution, not at the last moved point of a difference quotient.
TEST_F(FortranPlantTest, TheFinalReportPrintsTheObjectiveAtTheSolution) {
  for (const fs::directory_entry& file : fs::directory_iterator(kData / "changed-plant1"))
    fs::copy_file(file.path(), dir() / file.path().filename(),
                  fs::copy_options::overwrite_existing);
  const Solution solution = build_and_solve("PLANT1", "r1.f c1.f");
  EXPECT_EQ(solution.status, 0);
  ASSERT_EQ(solution.x.size(), 6u);
  EXPECT_NEAR(solution.x[0], 1.0, 1e-6);
  EXPECT_NEAR(solution.x[1], 0.0, 1e-6);
  EXPECT_NEAR(solution.x[2], 8.0, 1e-6);
  EXPECT_NEAR(solution.x[5], 4.0 / 11.0, 1e-10);
  EXPECT_NE(slurp(dir() / "vukopt.txt")
                .find("          Minimized R1 f, the objective =         0.800000E+01"),
            std::string::npos)
      << slurp(dir() / "vukopt.txt");
}

// Built and run without its ZEZ file and without any vuk.ini (none beside it and no $VUK), the
// page's plant is solved with the default options: a missing option file is no error, and the
// work is laid out for the Hessian memories the solver runs with.
TEST_F(FortranPlantTest, WithoutAnyOptionFileThePlantIsSolved) {
  fs::remove(dir() / "PLANT1.ZEZ");
  ASSERT_FALSE(exists("vuk.ini"));
  std::optional<std::string> old_vuk;
  if (const char* vuk = std::getenv("VUK")) old_vuk = vuk;
  unsetenv("VUK");
  const Solution solution = build_and_solve("PLANT1", "r1.f c1.f");
  if (old_vuk) setenv("VUK", old_vuk->c_str(), 1);
  EXPECT_TRUE(slurp(dir() / "vukbld.txt").empty());
  EXPECT_EQ(solution.status, 0) << slurp(dir() / "vukopt.txt");
  ASSERT_EQ(solution.x.size(), 4u);
  EXPECT_NEAR(solution.x[0], std::sqrt(2.0), 1e-10);
  EXPECT_NEAR(solution.x[3], 4.0 / 11.0, 1e-10);
}

// The plant of data/changed-plant1 (N = 6, M = 5, NZ = 14), with files that disagree with its
// MPD file: they stop the build, or the solver built from the agreeing files at its start
// (where the MPD file's changed Nz is one it was not built for, or where it checks the
// connection file), with both counts named once and nothing read past an array.
TEST_F(FortranPlantTest, DataFilesThatDisagreeWithTheMpdFile) {
  for (const fs::directory_entry& file : fs::directory_iterator(kData / "changed-plant1"))
    fs::copy_file(file.path(), dir() / file.path().filename(),
                  fs::copy_options::overwrite_existing);
  EXPECT_EQ(build_and_solve("PLANT1", "r1.f c1.f").status, 0);
  const std::string mpd = slurp(dir() / "PLANT1.MPD");
  const std::string nz14 = "Nz      =>        14";
  ASSERT_NE(mpd.find(nz14), std::string::npos);
  std::string mpd13 = mpd;
  mpd13.replace(mpd.find(nz14), nz14.size(), "Nz      =>        13");
  const std::string in17(17, ' ');
  const std::string cxn = slurp(dir() / "plant1.cxn");
  struct Case {
    std::string mpd, cxn;
    std::vector<std::string> lines;    // the message's lines that name the two counts
    std::vector<std::string> started;  // those of the solver's start
  };
  const std::vector<std::string> cxn_lines = {
      in17 + "plant1.cxn table 3 (first variables), entry 3 = 5",
      in17 + "PLANT1.MPD gives N = 6: the table ends at N + 1 = 7"};
  const std::vector<Case> cases = {
      {mpd13,
       cxn,
       {in17 + "PLANT1.MSD holds 14 non-zeros (Row Index Pointers)",
        in17 + "PLANT1.MPD gives Nz = 13"},
       {in17 + "PLANT1.MPD gives Nz = 13 (built for Nz = 14)"}},
      // The connection file of the plant before the change, of 4 variables.
      {mpd, slurp(kData / "plant" / "plant1.cxn"), cxn_lines, cxn_lines},
  };
  const auto holds_once = [](const std::string& output, const std::string& line) {
    const std::size_t at = output.find(line + "\n");
    return at != std::string::npos && output.find(line + "\n", at + 1) == std::string::npos;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    write_file("PLANT1.MPD", c.mpd);
    write_file("plant1.cxn", c.cxn);
    // The solver built from the agreeing files stops at its start, where it compares the MPD
    // file with what it was built for and checks the connection file.
    EXPECT_EQ(run("./vukopt < /dev/null > vukopt.txt 2>&1"), 2 << 8);
    const std::string started = slurp(dir() / "vukopt.txt");
    for (const std::string& line : c.started) EXPECT_TRUE(holds_once(started, line)) << started;
    fs::remove(dir() / "vukopt.f");
    write_file("bldpar.txt", "PLANT1 OPT\n");
    EXPECT_EQ(run(std::string(VUK_VUKBLD) + " > vukbld.txt 2>&1"), 1 << 8);
    const std::string output = slurp(dir() / "vukbld.txt");
    for (const std::string& line : c.lines) EXPECT_TRUE(holds_once(output, line)) << output;
    EXPECT_NE(output.find("Procedure REVARER aborted due to error"), std::string::npos);
    EXPECT_FALSE(exists("vukopt.f"));
  }
}

// The page's solver (N = 4), run without a rebuild on the files of the changed plant
// (N = 6, M = 5, Nz = 14) stops at its start, before it reads the files through sizes it was
// not built for, and asks for the rebuild; rebuilt, it solves. A template without the
// built-for constants and their check (a user's older copy) builds a solver that runs as
// before.
TEST_F(FortranPlantTest, ASolverRunOnFilesChangedSinceItsBuildAsksForARebuild) {
  const std::string in17(17, ' ');
  EXPECT_EQ(build_and_solve("PLANT1", "r1.f c1.f").status, 0);
  for (const fs::directory_entry& file : fs::directory_iterator(kData / "changed-plant1"))
    fs::copy_file(file.path(), dir() / file.path().filename(),
                  fs::copy_options::overwrite_existing);
  fs::remove(dir() / "plant1.out");
  EXPECT_EQ(run("./vukopt < /dev/null > vukopt.txt 2>&1"), 2 << 8);
  const std::vector<std::string> lines = file_lines("vukopt.txt");
  const std::vector<std::string> box = {
      in17 + "The plant's files changed since this solver was built:",
      "",
      in17 + "PLANT1.MPD gives N = 6 (built for N = 4)",
      in17 + "PLANT1.MPD gives M = 5 (built for M = 4)",
      in17 + "PLANT1.MPD gives Nz = 14 (built for Nz = 10)",
      "",
      in17 + "Action : Please rebuild the solver (vukbld, then compile",
      in17 + "and link) from the files as they are now."};
  const auto at = std::search(lines.begin(), lines.end(), box.begin(), box.end());
  EXPECT_NE(at, lines.end()) << slurp(dir() / "vukopt.txt");
  EXPECT_FALSE(exists("plant1.out")) << "the solver stopped before its report";
  EXPECT_EQ(build_and_solve("PLANT1", "r1.f c1.f").status, 0);

  // The template as it was before the check.
  std::string older;
  for (const std::string& line : file_lines("vukopt.tmp")) {
    if (line.find("BUILT") != std::string::npos || line.find("VUK_BLDCHK") != std::string::npos)
      continue;
    older += line + "\n";
  }
  ASSERT_EQ(older.find("VUK_BLDCHK"), std::string::npos);
  write_file("vukopt.tmp", older);
  const Solution solution = build_and_solve("PLANT1", "r1.f c1.f");
  EXPECT_EQ(solution.status, 0);
  ASSERT_EQ(solution.x.size(), 6u);
  EXPECT_NEAR(solution.x[2], 8.0, 1e-6);
}

// The docs' plants built once each; then files edited as a user edits them beside the built
// solver, with the sizes unchanged. The build refuses each edit; the solver's start refuses it
// too (exit 2) with a box naming the file and what is wrong, before a model is called; with the
// files put back the same solver solves again.
TEST_F(FortranPlantTest, FilesEditedAfterTheBuildStopTheSolversStart) {
  const std::string in17(17, ' ');
  struct Edit {
    std::string name, file;
    int line;  // the line replaced (1-based); 0: FILE becomes a directory, which exists and
               // cannot be read whoever runs the test
    std::string text;
    bool insert;                     // TEXT goes before the line instead of replacing it
    std::vector<std::string> lines;  // lines of the console output, in this order, each once
    int exit = 2;                    // 1: the run refuses the data instead of the start
  };
  struct Plant {
    std::string name, sources;
    std::vector<Edit> edits;
  };
  const std::vector<Plant> plants = {
      {"PLANT1",
       "r1.f c1.f",
       {{"variable 2 twice in row 2",
         "PLANT1.MSD",
         9,
         "         1         2         2         4         2         3         4",
         false,
         {in17 + "Sparsity data file PLANT1.MSD cannot serve the solver:",
          in17 + "PLANT1.MSD puts variable 2 twice in row 2"}},
        {"group 0",
         "PLANT1.MSD",
         18,
         "         1         2         3         0",
         false,
         {in17 + "PLANT1.MSD gives variable 4 group 0"}},
        {"variables 2 and 3 share group 2 in row 2",
         "PLANT1.MSD",
         18,
         "         1         2         2         4",
         false,
         {in17 + "PLANT1.MSD puts variables 2 and 3 of group 2 in row 2"}},
        {"column 5",
         "PLANT1.MSD",
         10,
         "         5         3         4",
         false,
         {in17 + "PLANT1.MSD puts variable 5 in row 4 (Row Index Pointers)",
          in17 + "PLANT1.MPD gives N = 4"}},
        {"column 0",
         "PLANT1.MSD",
         10,
         "         0         3         4",
         false,
         {in17 + "PLANT1.MSD puts variable 0 in row 4 (Row Index Pointers)"}},
        {"MSD file unreadable",
         "PLANT1.MSD",
         0,
         "",
         false,
         {in17 + "Error opening sparsity data file PLANT1.MSD",
          in17 + "Action : Please check the access rights of this file."}},
        {"MPD file unreadable",
         "PLANT1.MPD",
         0,
         "",
         false,
         {in17 + "Opening model parameters file \"PLANT1.MPD\".",
          in17 + "Action : Please check the access rights of this file."}},
        {"ZEZ file unreadable",
         "PLANT1.ZEZ",
         0,
         "",
         false,
         {in17 + "Error opening plant parameters file", std::string(15, ' ') + "PLANT1.ZEZ",
          in17 + "Action : Please check the access rights of this file."}}}},
      {"PLANT2",
       "r2.f",
       {{"a blank line more in the Bound Values header",
         "PLANT2.RUV",
         17,
         "",
         true,
         {" RUV File Read Error: Line-    20 of PLANT2.RUV is out of place in the BOUND VALUES "
          "section",
          "   It holds \"------\" where index 1 belongs: check the section's header lines and "
          "data lines"}},
        {"RUV file unreadable",
         "PLANT2.RUV",
         0,
         "",
         false,
         {in17 + "Error opening RUV file PLANT2.RUV",
          in17 + "Action : Please check the access rights of this file."}},
        {"a blank specification field",
         "PLANT2.RUV",
         12,
         "     1:R2 x                          : 3.0000000E+00: Hard:     :  :   :   :   :",
         false,
         {in17 + "has a specification type of \"\"",
          " RUV File Read Error: Index-     1   Specification \"\": use Calc, Const, Meas, "
          "Param, Optim, Recon or Dec"}},
        {"a lower bound above the upper",
         "PLANT2.RUV",
         20,
         "     1:R2 x                          : 3.000E+00: 1.000E+00:          :         ",
         false,
         {in17 + "Action : Check the variable's bounds in PLANT2.RUV"},
         1}}},
      {"PLANT3",
       "r1.f r3.f",
       {{"the connection row holds 1 and 3",
         "PLANT3.MSD",
         9,
         "         1         2         3         1         3",
         false,
         {in17 + "plant3.cxn table 7 (connection variables), entries 1 and 2 = 1 and 2",
          in17 + "PLANT3.MSD row 3 (connection equation 1) holds variables 1 and 3"}},
        {"the connection pair 1, 3",
         "plant3.cxn",
         27,
         "         1         3",
         false,
         {in17 + "plant3.cxn table 7 (connection variables), entries 1 and 2 = 1 and 3",
          in17 + "PLANT3.MSD row 3 (connection equation 1) holds variables 1 and 2"}},
        {"the connection pair swapped",
         "plant3.cxn",
         27,
         "         2         1",
         false,
         {in17 + "plant3.cxn table 7 (connection variables), entries 1 and 2 = 2 and 1",
          in17 + "PLANT3.MSD row 3 (connection equation 1) holds variables 1 and 2"}}}},
  };
  for (const Plant& plant : plants) {
    SCOPED_TRACE(plant.name);
    ASSERT_EQ(build_and_solve(plant.name, plant.sources).status, 0);
    for (const Edit& e : plant.edits) {
      SCOPED_TRACE(e.name);
      const std::string original = slurp(dir() / e.file);
      if (e.line == 0) {
        fs::remove(dir() / e.file);
        fs::create_directory(dir() / e.file);
      } else {
        std::vector<std::string> lines = file_lines(e.file);
        ASSERT_LE(static_cast<std::size_t>(e.line), lines.size());
        const auto at = lines.begin() + (e.line - 1);
        if (e.insert)
          lines.insert(at, e.text);
        else
          *at = e.text;
        write_file(e.file, text(lines));
      }
      EXPECT_EQ(run("./vukopt < /dev/null > vukopt.txt 2>&1"), e.exit << 8);
      std::vector<std::string> out = file_lines("vukopt.txt");
      for (std::string& line : out) line = std::string(frtrim(line));
      auto from = out.begin();
      for (const std::string& line : e.lines) {
        from = std::find(from, out.end(), line);
        EXPECT_NE(from, out.end()) << line << "\n" << slurp(dir() / "vukopt.txt");
        EXPECT_EQ(std::count(out.begin(), out.end(), line), 1) << line;
      }
      // The build refuses the same files (it reads no RUV file).
      if (!e.file.ends_with(".RUV")) {
        write_file("bldpar.txt", plant.name + " OPT\n");
        EXPECT_EQ(run(std::string(VUK_VUKBLD) + " > vukbld.txt 2>&1"), 1 << 8);
      }
      if (e.line == 0) fs::remove(dir() / e.file);
      write_file(e.file, original);
    }
    // Put back, the files build and solve again.
    EXPECT_EQ(build_and_solve(plant.name, plant.sources).status, 0);
  }
}

// Options that size the work arrays, raised after the build in the ZEZ file or in vuk.ini,
// stop the solver at its start (exit 2) with a box that names the option, its value and the
// file that set it, and asks for a rebuild; rebuilt, the solver runs with them.
TEST_F(FortranPlantTest, OptionsThatOutgrowTheBuiltWorkArraysAskForARebuild) {
  ASSERT_EQ(build_and_solve("PLANT1", "r1.f c1.f").status, 0);
  const std::string zez = slurp(dir() / "PLANT1.ZEZ");
  const std::string in17(17, ' ');
  struct Case {
    std::string file, line, named;
  };
  const std::vector<Case> cases = {
      // Each rebuild sizes the arrays for its value: the next case raises it further.
      {"vuk.ini", "SQP Hessian Updates = 400", "SQP Hessian Updates = 400 (vuk.ini)"},
      {"PLANT1.ZEZ", "SQP Hessian Updates = 500", "SQP Hessian Updates = 500 (PLANT1.ZEZ)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(c.file, (c.file == "PLANT1.ZEZ" ? zez : std::string()) + c.line + "\n");
    EXPECT_EQ(run("./vukopt < /dev/null > vukopt.txt 2>&1"), 2 << 8);
    std::vector<std::string> lines = file_lines("vukopt.txt");
    for (std::string& line : lines) line = std::string(frtrim(line));
    const std::vector<std::string> box = {in17 + "The options changed since this solver was built,",
                                          in17 + "which sized its work arrays:", "", in17 + c.named,
                                          ""};
    EXPECT_NE(std::search(lines.begin(), lines.end(), box.begin(), box.end()), lines.end())
        << slurp(dir() / "vukopt.txt");
    EXPECT_NE(
        std::find_if(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.starts_with(in17 + "needs LRW = "); }),
        lines.end());
    EXPECT_EQ(slurp(dir() / "vukopt.txt").find(" STATUS "), std::string::npos) << "no run";
    // Rebuilt with the option, the solver runs.
    EXPECT_EQ(build_and_solve("PLANT1", "r1.f c1.f").status, 0);
    if (c.file == "PLANT1.ZEZ")
      write_file(c.file, zez);
    else
      fs::remove(dir() / c.file);
  }
}

// PLANT4 reconciles the readings 10, 20 and 25 of the meters of a mixer F3 = F1 + F2, weighted
// 1, 1 and 4 (the page's worked reconciliation). In the SIMULATE case with F1,
// F2 and F3 all fixed (at 10, 20 and 25: the count of fixed variables still passes) no step
// can meet the mixer's equation: the run ends at its start with a box that names the
// equation, its residual and its fixed variables, not at the iteration limit.
TEST_F(FortranPlantTest, FixedValuesThatContradictAnEquationEndTheRunAtItsStart) {
  // Built for the RECONCILE case of its ZEZ file; the page's docs test checks that answer.
  write_file("bldpar.txt", "PLANT4 OPT\n");
  ASSERT_EQ(run(std::string(VUK_VUKBLD) + " > vukbld.txt"), 0);
  ASSERT_EQ(run(compile("vukres.f vukopt.f r4.f")), 0);
  ASSERT_EQ(run(link("vukopt.o vukres.o r4.o", "vukopt")), 0);

  std::vector<std::string> ruv = file_lines("PLANT4.RUV");
  ruv[13].replace(ruv[13].find("3.0000000E+01: Hard: Calc"), 25, "2.5000000E+01: Hard:Param");
  ruv[14].replace(ruv[14].find(" Meas"), 5, "Const");
  ruv[15].replace(ruv[15].find(" Meas"), 5, "Const");
  ruv[16].replace(ruv[16].find(" Meas"), 5, " Calc");
  write_file("PLANT4.RUV", text(ruv));
  write_file("PLANT4.ZEZ", "Solution Case = Simulate\n");
  EXPECT_EQ(run("./vukopt < /dev/null > vukopt.txt 2>&1"), 1 << 8);
  std::vector<std::string> lines = file_lines("vukopt.txt");
  for (std::string& line : lines) line = std::string(frtrim(line));
  const std::string in17(17, ' '), in18(18, ' ');
  const std::vector<std::string> box = {in17 + "Error return because the fixed values of a case",
                                        in17 + "do not meet an equation :",
                                        "",
                                        in18 + "Equation =      1  R4 mixer: F3 - F1 - F2",
                                        in18 + "Residual =  -5.000000E+00",
                                        "",
                                        in17 + "Every variable of the equation is fixed :",
                                        in18 + "Variable =      1  R4.F1",
                                        in18 + "Value    =   1.000000E+01",
                                        in18 + "Variable =      2  R4.F2",
                                        in18 + "Value    =   2.000000E+01",
                                        in18 + "Variable =      3  R4.F3",
                                        in18 + "Value    =   2.500000E+01"};
  EXPECT_NE(std::search(lines.begin(), lines.end(), box.begin(), box.end()), lines.end())
      << slurp(dir() / "vukopt.txt");
  EXPECT_EQ(printed_solution(slurp(dir() / "vukopt.txt")).status, -9);
}

// An LU data file that does not belong to the plant as it is now is refused with the warning
// that names it, and the run goes on as without it: PLANT3's file written before its
// connection pair changed (same sizes, another pattern), and a valid PLANT1 file with words 14
// to 28 of its record zeroed. The changed PLANT3 joins x and v: x = v = sqrt(2), u = v - 1.
TEST_F(FortranPlantTest, LuDataFilesThatDoNotBelongToThePlantAreRefused) {
  const double root2 = std::sqrt(2.0);
  const auto set_line = [&](const std::string& file, int line, const std::string& text) {
    std::vector<std::string> lines = file_lines(file);
    lines[static_cast<std::size_t>(line - 1)] = text;
    write_file(file, this->text(lines));
  };
  const auto lu_option = [&](const std::string& zez, const std::string& value) {
    std::vector<std::string> lines = file_lines(zez);
    lines.push_back("LU Factorization Data = " + value);
    write_file(zez, text(lines));
  };
  struct Case {
    std::string plant, sources, olu;
    std::function<void()> change;
    std::vector<double> x;
  };
  const std::vector<Case> cases = {
      {"PLANT3",
       "r1.f r3.f",
       "plant3.olu",
       [&] {
         set_line("PLANT3.MSD", 9, "         1         2         3         1         3");
         set_line("plant3.cxn", 27, "         1         3");
       },
       {root2, root2 - 1.0, root2}},
      {"PLANT1",
       "r1.f c1.f",
       "plant1.olu",
       [&] {
         std::string bytes = slurp(dir() / "plant1.olu");
         // Words counted from 1 after the record's 4-byte length.
         ASSERT_GE(bytes.size(), 4u + 28 * 8);
         std::fill(bytes.begin() + 4 + 13 * 8, bytes.begin() + 4 + 28 * 8, '\0');
         write_file("plant1.olu", bytes);
       },
       {root2, 1.0, 8.0 / 11.0, 4.0 / 11.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plant);
    const std::string zez = c.plant + ".ZEZ";
    const std::string options = slurp(dir() / zez);
    // "Use" writes the file at the end of the run, "Save" reads it at its start.
    lu_option(zez, "Use");
    ASSERT_EQ(build_and_solve(c.plant, c.sources).status, 0);
    ASSERT_TRUE(exists(c.olu));
    write_file(zez, options);
    lu_option(zez, "Save");
    c.change();
    EXPECT_EQ(run("./vukopt < /dev/null > vukopt.txt 2>&1"), 0);
    const std::string output = slurp(dir() / "vukopt.txt");
    EXPECT_NE(output.find("Error reading LU decomposition data file"), std::string::npos) << output;
    const std::vector<std::string> lines = file_lines("vukopt.txt");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return ftrim(line) == c.olu;
    })) << output;
    const Solution solution = printed_solution(output);
    EXPECT_EQ(solution.status, 0);
    ASSERT_EQ(solution.x.size(), c.x.size());
    for (std::size_t j = 0; j < c.x.size(); ++j) EXPECT_NEAR(solution.x[j], c.x[j], 1e-6);
  }
}

// A model that leaves a residual unset (R1 writes F(1) only for a request it never gets)
// stops the run at its first residual request, with a box that names the model and the
// equation, and the exit status of a model that stopped the run.
TEST_F(FortranPlantTest, AModelThatLeavesAResidualUnsetStopsTheRun) {
  std::string r1 = slurp(dir() / "r1.f");
  const std::string asked = "IF (INFO .EQ. 2) F(1)";
  ASSERT_NE(r1.find(asked), std::string::npos);
  r1.replace(r1.find(asked), asked.size(), "IF (INFO .EQ. 7) F(1)");
  write_file("r1.f", r1);
  write_file("bldpar.txt", "PLANT1 OPT\n");
  ASSERT_EQ(run(std::string(VUK_VUKBLD) + " > vukbld.txt"), 0);
  ASSERT_EQ(run(compile("vukres.f vukopt.f r1.f c1.f")), 0);
  ASSERT_EQ(run(link("vukopt.o vukres.o r1.o c1.o", "vukopt")), 0);
  EXPECT_EQ(run("./vukopt < /dev/null > vukopt.txt 2>&1"), 3 << 8);
  std::vector<std::string> lines = file_lines("vukopt.txt");
  for (std::string& line : lines) line = std::string(frtrim(line));
  const std::string in17(17, ' ');
  const std::vector<std::string> box = {
      in17 + "Model R1 left a residual unset:",
      in17 + "equation 1 of the plant, F(1) of the model,",
      in17 + "was not written when its residuals were asked for."};
  EXPECT_NE(std::search(lines.begin(), lines.end(), box.begin(), box.end()), lines.end())
      << slurp(dir() / "vukopt.txt");
}

// The page's plant built once; then every single-entry change of the tables of its connection
// file, the connection files of two other plants and an MCD file that its connection file
// does not fit. Each stops the build (exit 1) and the built solver at its start (exit 2),
// before a model is called, with a box that names plant1.cxn, the table, the entry and both
// values; a change of an entry that nothing reads leaves the solution as it was. The
// sanitizer run holds that nothing is read or written past an array on the way.
TEST_F(FortranPlantTest, ConnectionFilesThatDisagreeStopTheBuildAndTheSolversStart) {
  ASSERT_EQ(build_and_solve("PLANT1", "r1.f c1.f").status, 0);
  const std::string in17(17, ' ');
  const std::string cxn = slurp(dir() / "plant1.cxn");
  const std::string mcd = slurp(dir() / "C1.MCD");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; at < cxn.size(); at = end + 1) {
    end = cxn.find('\n', at);
    lines.push_back(cxn.substr(at, end - at));
  }
  const auto joined = [](const std::vector<std::string>& v) {
    std::string t;
    for (const std::string& line : v) t += line + "\n";
    return t;
  };
  struct Case {
    std::string name, cxn, mcd;
    bool refused;
    std::vector<std::string> lines;  // lines of the box, when they are known exactly
  };
  std::vector<Case> cases = {
      // Lines 21 and 19 changed from 1 2 5 to 1 3 5.
      {"line 21",
       "",
       mcd,
       true,
       {in17 + "plant1.cxn table 2 (numbers of equations), entry 1 = 1",
        in17 + "table 4 (first equations) places 2: entries 1 and 2 = 1 and 3"}},
      {"line 19",
       "",
       mcd,
       true,
       {in17 + "plant1.cxn table 1 (numbers of variables), entry 1 = 1",
        in17 + "table 3 (first variables) places 2: entries 1 and 2 = 1 and 3"}},
      {"changed plant",
       slurp(kData / "changed-plant1" / "plant1.cxn"),
       mcd,
       true,
       {in17 + "plant1.cxn table 3 (first variables), entry 3 = 7",
        in17 + "PLANT1.MPD gives N = 4: the table ends at N + 1 = 5"}},
      // Its tables on the models of PLANT1.
      {"plant3.cxn",
       [&] {
         std::string other = slurp(kData / "plant" / "plant3.cxn");
         for (const auto& [from, to] :
              {std::pair{"PLANT3$R1", "PLANT1$R1"}, std::pair{"PLANT3$R3", "PLANT1$C1"}})
           other.replace(other.find(from), 9, to);
         return other;
       }(),
       mcd,
       true,
       {in17 + "plant1.cxn table 3 (first variables), entry 3 = 4",
        in17 + "PLANT1.MPD gives N = 4: the table ends at N + 1 = 5"}},
      // C1 of four points, which the connection file gives three variables.
      {"C1.MCD",
       cxn,
       "",
       true,
       {in17 + "with the model collocation file C1.MCD :",
        in17 + "plant1.cxn table 1 (numbers of variables), entry 2 = 3",
        in17 + "C1.MCD lays out 4 variables for model 2, C1"}},
  };
  std::vector<std::string> changed = lines;
  changed[20] = "         1         3         5";
  cases[0].cxn = joined(changed);
  changed = lines;
  changed[18] = "         1         3         5";
  cases[1].cxn = joined(changed);
  const std::string order2 = "Spline polynomial order = 2";
  ASSERT_NE(mcd.find(order2), std::string::npos);
  cases[4].mcd =
      std::string(mcd).replace(mcd.find(order2), order2.size(), "Spline polynomial order = 3");
  // One connection equation in the header: M + 1 - NCXN ends the first equations.
  changed = lines;
  changed[7].replace(29, 1, "1");
  cases.push_back({"one connection",
                   joined(changed),
                   mcd,
                   true,
                   {in17 + "plant1.cxn table 4 (first equations), entry 3 = 5",
                    in17 + "PLANT1.MPD gives M = 4: the table ends at M + 1 - NCXN = 4"}});
  // Tables 1 to 6 on lines 13, 15, 19, 21, 23 and 25: each entry one up, one down and far out.
  // Nothing reads the last entries of tables 1 and 2, nor table 6.
  const std::vector<std::pair<int, std::size_t>> tables = {{1, 12}, {2, 14}, {3, 18},
                                                           {4, 20}, {5, 22}, {6, 24}};
  for (const auto& [table, line] : tables) {
    const std::size_t entries = lines[line].size() / 10;
    for (std::size_t e = 0; e < entries; ++e) {
      const i64 v = std::stoll(lines[line].substr(10 * e, 10));
      for (const i64 to : {v + 1, v - 1, i64{1000000}}) {
        changed = lines;
        const std::string field = std::to_string(to);
        changed[line].replace(10 * e, 10, std::string(10 - field.size(), ' ') + field);
        const bool unread = table == 6 || (table <= 2 && e + 1 == entries);
        cases.push_back(
            {"table " + std::to_string(table) + " entry " + std::to_string(e + 1) + " = " + field,
             joined(changed),
             mcd,
             !unread,
             {}});
      }
    }
  }
  ASSERT_EQ(cases.size(), 6u + 17u * 3u);

  const std::string box = in17 + "Plant connection data file plant1.cxn does not agree";
  const auto holds_once = [](const std::string& output, const std::string& line) {
    const std::size_t at = output.find(line + "\n");
    return at != std::string::npos && output.find(line + "\n", at + 1) == std::string::npos;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("plant1.cxn", c.cxn);
    write_file("C1.MCD", c.mcd);
    const int started = run("./vukopt < /dev/null > vukopt.txt 2>&1");
    const std::string output = slurp(dir() / "vukopt.txt");
    fs::remove(dir() / "vukopt.f");
    write_file("bldpar.txt", "PLANT1 OPT\n");
    const int built = run(std::string(VUK_VUKBLD) + " > vukbld.txt 2>&1");
    const std::string build_output = slurp(dir() / "vukbld.txt");
    if (!c.refused) {
      EXPECT_EQ(started, 0) << output;
      const Solution solution = printed_solution(output);
      ASSERT_EQ(solution.x.size(), 4u);
      EXPECT_NEAR(solution.x[0], std::sqrt(2.0), 1e-10);
      EXPECT_NEAR(solution.x[3], 4.0 / 11.0, 1e-10);
      EXPECT_EQ(built, 0) << build_output;
      continue;
    }
    EXPECT_EQ(started, 2 << 8) << output;
    EXPECT_EQ(built, 1 << 8) << build_output;
    EXPECT_FALSE(exists("vukopt.f"));
    for (const std::string* text : {&output, &build_output}) {
      EXPECT_TRUE(holds_once(*text, box)) << *text;
      EXPECT_NE(text->find(in17 + "plant1.cxn "), std::string::npos) << *text;
      for (const std::string& line : c.lines) EXPECT_TRUE(holds_once(*text, line)) << *text;
    }
    EXPECT_EQ(output.find(" STATUS"), std::string::npos) << output;
  }
}

TEST_F(FortranPlantTest, SparsityBuildOfTheBuildProgram) {
  std::string mpd;
  for (int k = 1; k <= 5; ++k) mpd += "Title\n";
  mpd +=
      "\nN       =>         1\nM       =>         1\nNlb     =>         0\n"
      "Nub     =>         0\nNz      =>         1\nMinrow  =>         1\n"
      "Maxrow  =>         1\nNgroup  =>         1\nDensty  =>       100\n"
      "Class   => R1, VUKSTD\n";
  write_file("SPLANT.MPD", mpd);
  write_file("SPLANT.MSD", "");
  write_file("bldpar.txt", "SPLANT SPA\n");
  ASSERT_EQ(run(std::string(VUK_VUKBLD) + " > vukbld.txt"), 0);
  EXPECT_FALSE(exists("bldpar.txt"));
  expect_golden("vukspd.f");
  ASSERT_EQ(run(compile("vukres.f vukspd.f r1.f")), 0);
  ASSERT_EQ(run(link("vukspd.o vukres.o r1.o", "vukspd")), 0);
  ASSERT_EQ(run("./vukspd > vukspd.txt"), 0);
  EXPECT_EQ(slurp(dir() / "vukspd.txt").substr(0, 14), " PLANT SPLANT ");
}

TEST_F(FortranPlantTest, FortranNamesReachTheLibrary) {
  ASSERT_EQ(run(compile("bridge.f c1.f")), 0);
  ASSERT_EQ(run(link("bridge.o c1.o", "bridge")), 0);
  ASSERT_EQ(run("./bridge > bridge.txt"), 0);
  std::istringstream out(slurp(dir() / "bridge.txt"));
  std::string word;
  i64 std_unit = 0;
  i64 point = 0;
  out >> word >> std_unit >> word >> point;
  // The option lookups answer with the defaults that VUK_INIT set, and the model entries read
  // the current point that the program set in the library's record.
  EXPECT_EQ(std_unit, 73);
  EXPECT_EQ(word, "POINT");
  EXPECT_EQ(point, 7);
}

}  // namespace
}  // namespace vuk::testing
