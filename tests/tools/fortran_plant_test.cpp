// Generated plant solvers compiled by gfortran and linked with the shared library: the
// dispatcher of a plant of an algebraic and a collocation model solves it, the main programs
// compile, link and run, and the library answers under the Fortran names of its routines.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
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
    for (const char* file : {"r1.f", "c1.f", "driver.f", "C1.MCD", "bridge.f"})
      fs::copy_file(kData / "plant" / file, dir() / file);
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
};

TEST_F(FortranPlantTest, GeneratedDispatcherSolvesThePlant) {
  // The dispatcher of R1 (VUKSTD) and C1 (DMDSTD) and the main program of an optimisation
  // build of the plant: N = M = 4 (R1 and the three points of C1), NZ = 10, no bounds.
  std::string models = fpad("R1, VUKSTD", 80) + fpad("C1, DMDSTD", 80);
  std::string mtype(160, ' '), dmdlst(5 * 8, ' ');
  std::vector<i64> iclass(2);
  const std::string tres = fpad("vukres.tmp", 80), ores = fpad("vukres.f", 80);
  const std::string topt = fpad("vukopt.tmp", 80), oopt = fpad("vukopt.f", 80);
  const std::string plant = fpad("PLANT1", 32);
  const i64 tunit = 81, ounit = 82, namlen = 8, nmodel = 2, maxdmd = 5, nsi = 4, ntm = 6, nymax = 2,
            ndmdw = 0, ndmdx = 0;
  i64 status = 99;
  VUK_RESTMP(&tunit, tres.data(), &ounit, ores.data(), plant.data(), models.data(), mtype.data(),
             dmdlst.data(), iclass.data(), &namlen, &nmodel, &maxdmd, &nsi, &ntm, &nymax, &ndmdw,
             &ndmdx, &status, 80, 80, 32, 80, 80, 8);
  ASSERT_EQ(status, 0);
  const i64 n = 4, m = 4, nlb = 0, nub = 0, nz = 10, licn = 60, ncxn = 0, nzcap = 0;
  VUK_GENTMP(&tunit, topt.data(), &ounit, oopt.data(), &n, &m, &nlb, &nub, &nz, &licn, &ncxn, "O",
             plant.data(), &nzcap, &status, 80, 80, 1, 32);
  ASSERT_EQ(status, 0);
  expect_golden("vukres.f");
  expect_golden("vukopt.f");

  ASSERT_EQ(run(compile("vukres.f vukopt.f r1.f c1.f driver.f")), 0);
  ASSERT_EQ(run(link("driver.o vukres.o r1.o c1.o", "driver")), 0);
  ASSERT_EQ(run("./driver > driver.txt"), 0);
  std::istringstream out(slurp(dir() / "driver.txt"));
  std::string tag;
  double x[4] = {};
  double residual = 1.0;
  out >> tag >> x[0] >> x[1] >> x[2] >> x[3] >> tag >> residual;
  EXPECT_NEAR(x[0], std::sqrt(2.0), 1e-10);
  // y(1) of y' = -y, y(0) = 1 by Radau collocation with NT = 3 on one spline.
  EXPECT_NEAR(x[3], 4.0 / 11.0, 1e-10);
  EXPECT_LT(residual, 1e-10);

  // The main program links and runs; its arrays are at least what the run entry asks for.
  ASSERT_EQ(run(link("vukopt.o vukres.o r1.o c1.o", "vukopt")), 0);
  ASSERT_EQ(run("./vukopt > vukopt.txt"), 0);
  std::istringstream opt(slurp(dir() / "vukopt.txt"));
  std::string word, name;
  i64 lrw = 0, liw = 0, lcw = 0;
  opt >> word >> name >> word >> lrw >> liw >> lcw;
  EXPECT_EQ(name, "PLANT1");
  VUK_SETDEF();
  VUKPM3.max_sqp_updates = VUKPM3.sqp_updates;
  VUKPM3.max_qp_updates = VUKPM3.qp_updates;
  OPTPT2.lu_factor_work = licn;
  i64 hliw = 0, hlrw = 0, hlcw = 0;
  const i64 unused = 0;
  std::array<i64, 42> iparam{};
  VUK_HEKSIZ(&n, &m, &nz, &unused, plant.data(), iparam.data(), &hliw, &hlrw, &hlcw, 6);
  EXPECT_GE(lrw, hlrw);
  EXPECT_GE(liw, hliw);
  EXPECT_GE(lcw, hlcw);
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
