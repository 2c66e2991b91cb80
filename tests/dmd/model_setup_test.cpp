// Set-up of a DMDSTD model: the collocation data and its checks, the workspace layout and its
// stop, the points of every spline, and the echo copy of the set-up boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dmd/dmd_model_fixture.h"
#include "platform/fortran/stop.h"
#include "platform/fortran/units.h"

namespace {

using vuk::i64;
using vuk::testing::DmdModel;

class ModelSetupTest : public vuk::testing::DmdModelTest {
 protected:
  // DMDDAT on the model's arrays; INFO as it comes back.
  i64 read_data(DmdModel& d, i64 info = 1) {
    i64 method = 0;
    DMDDAT(&d.ny, &d.nu, &d.nuv, &d.nzero, &d.neq, &d.ns, &d.nm, &d.nsi, &d.ntm, &d.nyi, &d.dz,
           &d.zstop, d.zf.data(), d.ntdmd.data(), d.h.data(), d.iusm.data(), d.iusmx.data(),
           d.iuseq.data(), d.iusmeq.data(), &method, &d.nymax, &info);
    method_ = method;
    return info;
  }
  i64 method_ = 0;
};

TEST_F(ModelSetupTest, CollocationDataFromTheFile) {
  write_mcd({"Number of discretized variables = 3", "Number of nondiscretized variables = 1",
             "Number of discretized equations = 5", "Number of initial equations = 2",
             "Number of splines = 2", "Root grouping method = 3", "Spline point location (0) = 1",
             "Spline point location (1) = 1.5", "Spline point location (2) = 4",
             "Spline polynomial order (2) = 2", "Discretized variable smoothing = MIXED",
             "Number of unsmoothed variables = 1", "Unsmoothed variable index (1) = 2",
             "Unsmoothed equation index (1) = 5"});
  DmdModel d(4, 4, 3, 10);
  EXPECT_EQ(read_data(d, 7), 7);
  EXPECT_EQ(d.nm, 4);
  EXPECT_EQ(d.nyi, 7);
  EXPECT_EQ(method_, 3);
  EXPECT_EQ(d.h[0], 0.5);
  EXPECT_EQ(d.h[1], 2.5);
  EXPECT_EQ(d.iusmx, (std::vector<i64>{0, 1, 0}));
  EXPECT_EQ(d.iusmeq, (std::vector<i64>{0, 5, 0}));
  EXPECT_TRUE(std_lines().empty());
}

// What the file may not hold: each is refused with INFO -1 before the marks are written, in
// the sizing box of the set-up, and copied to the echo unit while the print frequency is not 0.
TEST_F(ModelSetupTest, DataTheModelCannotUseIsRefused) {
  const std::vector<std::string> base = {
      "Number of discretized variables = 2", "Number of discretized equations = 2",
      "Number of splines = 2", "Spline point location (1) = 1", "Spline point location (2) = 2"};
  struct Case {
    std::string name;
    std::vector<std::string> lines;
    i64 ntm;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"no order line: 4 points", {}, 3, "    NTM                 3              4"},
      {"more variables than compiled",
       {"Number of discretized variables = 4"},
       4,
       "    NYMAX               3              4"},
      {"more unsmoothed variables than variables",
       {"Discretized variable smoothing = MIXED", "Number of unsmoothed variables = 3"},
       4,
       "    NUV                 2              3"},
      {"an unsmoothed variable beyond the rows of a point",
       {"Number of discretized variables = 3", "Discretized variable smoothing = NONE",
        "Unsmoothed variable index (2) = 3"},
       4,
       "    IUSM(2)             2              3"},
      {"an unsmoothed equation beyond the model rows",
       {"Discretized variable smoothing = NONE", "Unsmoothed equation index (1) = 0"},
       4,
       "    IUSEQ(1)            2              0"},
      {"a spline of length 0",
       {"Spline point location (2) = 1"},
       4,
       "    SPLINE              2         length 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = base;
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    write_mcd(lines);
    DmdModel d(3, c.ntm, 3, 10);
    d.iusmx.assign(3, -8);
    EXPECT_EQ(read_data(d), -1);
    const std::vector<std::string> box = std_lines();
    ASSERT_GE(box.size(), 13u);
    EXPECT_EQ(box[1], "               +------------------ ERROR -----------------+");
    EXPECT_EQ(box[3], "                 Error return from subroutine DMDDAT.");
    EXPECT_NE(std::find(box.begin(), box.end(), "               " + c.row), box.end());
    EXPECT_EQ(echo_lines(), box);
    if (c.ntm == 4) {
      EXPECT_EQ(d.iusmx, std::vector<i64>(3, -8));
    }
    TearDown();
    SetUp();
  }
}

TEST_F(ModelSetupTest, TheSizeBoxLineByLineAndWithoutEchoWhenSilent) {
  VUKPM3.print_frequency = 0;
  write_mcd({"Number of splines = 2", "Spline point location (1) = 1",
             "Spline point location (2) = 2", "Spline polynomial order (2) = 5"});
  DmdModel d(2, 4, 1, 10);
  EXPECT_EQ(read_data(d), -1);
  EXPECT_EQ(std_lines(), (std::vector<std::string>{
                             "", "               +------------------ ERROR -----------------+", "",
                             "                 Error return from subroutine DMDDAT.", "",
                             "                 Parameter sizing does not agree with data",
                             "                 in the .MCD collocation data file.",
                             "               " + std::string(44, ' '),
                             "                 Variable     Parameter Value   MCD value",
                             "                 --------     ---------------   ---------",
                             "                   NSI                 2              2",
                             "                   NTM                 4              6", "",
                             "               +------------------------------------------+"}));
  EXPECT_TRUE(echo_lines().empty());
}

TEST_F(ModelSetupTest, AnUnreadableFileFailsWithTheReadersMessage) {
  DmdModel d(2, 4, 1, 10);
  EXPECT_EQ(read_data(d), -1);
  ASSERT_EQ(std_lines().size(), 8u);
  EXPECT_NE(std_lines()[3].find("Error opening model collocation file"), std::string::npos);
}

TEST_F(ModelSetupTest, WorkspaceLayout) {
  const i64 ny = 2, nu = 1, nzero = 3, neq = 2, ns = 2, nm = 4;
  i64 nst, nsm, s[12], info = 9;
  const i64 lw = 103;
  DMDWRK(&ny, &nu, &nzero, &neq, &ns, &nm, &nst, &nsm, &lw, &s[0], &s[1], &s[2], &s[3], &s[4],
         &s[5], &s[6], &s[7], &s[8], &s[9], &s[10], &s[11], &info);
  EXPECT_EQ(nst, 8);
  EXPECT_EQ(nsm, 32);
  EXPECT_EQ(std::vector<i64>(s, s + 12),
            (std::vector<i64>{1, 3, 6, 38, 46, 54, 62, 70, 78, 82, 86, 87}));
  EXPECT_EQ(info, 9);
}

// A workspace one word short stops the process after its box, on STD and the echo unit
// (both standard error here).
TEST_F(ModelSetupTest, AWorkspaceTooSmallStops) {
  VUK_OPTIME = {};
  vuk::fassign(VUK_OPTIME.dmd_path, sizeof VUK_OPTIME.dmd_path, "D:\\models\\tube");
  VUK_OPTIME.dmd_path_length = 15;
  OPTUIO.std_unit = vuk::fortran::kStderrUnit;
  DMDPM2.echo_unit = vuk::fortran::kStderrUnit;
  const auto run = [] {
    const i64 ny = 2, nu = 1, nzero = 3, neq = 2, ns = 2, nm = 4, lw = 102;
    i64 nst, nsm, s[12], info = 1;
    DMDWRK(&ny, &nu, &nzero, &neq, &ns, &nm, &nst, &nsm, &lw, &s[0], &s[1], &s[2], &s[3], &s[4],
           &s[5], &s[6], &s[7], &s[8], &s[9], &s[10], &s[11], &info);
  };
  const std::string box =
      "\n               \\+------------------ ERROR -----------------\\+\n\n"
      "                 Error return from the \\[DMD\\] system: \n"
      "                 \\[DMD\\] Workspace allocated too small for: \n\n"
      "                 D:\\\\models\\\\tube\n\n"
      "                 Workspace allocated =    102\n"
      "                 Workspace needed    =    103\n\n"
      "                 Action: Please report the contents of this\n"
      "                 message to QuelmarTech personnel\n\n"
      "               \\+------------------------------------------\\+\n";
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
              "^" + box + box + "$");
}

TEST_F(ModelSetupTest, PointsOfEverySplineFromTheMethod) {
  struct Case {
    i64 method;
    double alfa, beta;
  };
  for (const Case c :
       {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 1, 0}, Case{3, 0, 1}, Case{4, 1, 1}, Case{5, 0, 1}}) {
    SCOPED_TRACE(c.method);
    const i64 ns = 2, nsi = 3;
    const std::vector<i64> ntdmd{4, 3, 0};
    i64 nst = 8, nsm = 32, info = 1;
    std::vector<double> ac(32), d1(8), d2(8), d3(8), root(8), alfa(3, -1), beta(3, -1);
    std::vector<i64> n0(3, -1), n1(3, -1), np(3, -1);
    DMDDRV(&nsm, &nst, ac.data(), d1.data(), d2.data(), d3.data(), root.data(), n0.data(),
           n1.data(), np.data(), alfa.data(), beta.data(), &c.method, ntdmd.data(), &ns, &nsi,
           &info);
    EXPECT_EQ(info, 1);
    EXPECT_EQ(alfa, (std::vector<double>{c.alfa, c.alfa, -1}));
    EXPECT_EQ(beta, (std::vector<double>{c.beta, c.beta, -1}));
    EXPECT_EQ(n0, (std::vector<i64>{1, 1, -1}));
    EXPECT_EQ(n1, (std::vector<i64>{1, 1, -1}));
    EXPECT_EQ(np, (std::vector<i64>{2, 1, -1}));
    // The second spline's 3 points lie in its column of 4: 0, its one interior point, 1.
    EXPECT_EQ(root[4], 0.0);
    EXPECT_EQ(root[6], 1.0);
  }
  i64 nst = 0, nsm = 0, info = 1, method = 1, ns = 1, nsi = 1;
  EXPECT_EQ((DMDDRV(&nsm, &nst, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, &method, nullptr, &ns, &nsi, &info),
             info),
            -1);
}

}  // namespace
