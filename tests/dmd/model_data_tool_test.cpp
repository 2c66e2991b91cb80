// The DMD model data tool (VUK_DMDMVD) with scripted console answers: the sizes, descriptors,
// profile and degrees of freedom it generates, its three menus and the files it writes, read
// back through the MPD and RUV readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/datafile_fixture.h"
#include "dmd/vuk_dmd.h"

namespace vuk::testing {
namespace {

// The collocation data handed to the tool and the model arrays it fills, sized for CAP
// variables and equations.
struct Tool {
  i64 ny = 2, nu = 1, nuv = 0, neq = 2, ns = 2, nzero = 1;
  std::vector<i64> ntdmd = {3, 3};
  std::vector<double> ystart = {0.0, 1.0}, yend = {10.0, 1.0}, uinit = {5.0};
  std::string yname = std::string(60, ' '), uname = std::string(30, ' ');
  std::vector<i64> iusm = {0}, iuseq = {0};
  std::string modnam = fpad("REACTOR", 80);
  i64 n = 0, m = 0, idum = 0, titlok = -1;
  double densty = 50.0;
  i64 nz = 20, minrow = 1, maxrow = 4, ngroup = 3;
  std::string title = std::string(400, ' ');
  static constexpr i64 kCap = 20;
  std::string bnd = std::string(kCap, '?'), prb = bnd, pob = bnd, oob = bnd, spc = bnd, prt = bnd;
  std::vector<std::int8_t> str = std::vector<std::int8_t>(kCap, 9);
  std::string desc = std::string(30 * kCap, '?'), tag = std::string(65 * kCap, '?'),
              eqdesc = std::string(65 * kCap, '?');
  std::vector<i64> ilb = std::vector<i64>(kCap), iub = ilb;
  std::vector<double> xlb = std::vector<double>(kCap), xub = xlb, x = xlb, xsb = xlb;

  void run() {
    VUK_DMDMVD(&ny, &nu, &nuv, &neq, ntdmd.data(), &ns, nullptr, nullptr, nullptr, bnd.data(),
               prb.data(), pob.data(), oob.data(), str.data(), spc.data(), prt.data(), desc.data(),
               tag.data(), eqdesc.data(), ilb.data(), iub.data(), &idum, xlb.data(), xub.data(),
               x.data(), xsb.data(), modnam.data(), &nzero, ystart.data(), yend.data(),
               yname.data(), uname.data(), iuseq.data(), iusm.data(), uinit.data(), nullptr, &n, &m,
               &densty, &nz, &minrow, &maxrow, &ngroup, &titlok, title.data(), 1, 1, 1, 1, 1, 1, 1,
               30, 65, 65, modnam.size());
  }
  std::string desc_of(i64 k) const { return std::string(frtrim(desc.substr(30 * (k - 1), 30))); }
  std::string eq_of(i64 k) const { return std::string(frtrim(eqdesc.substr(65 * (k - 1), 65))); }
};

class DmdmvdTest : public DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    const std::string p = dir() + "plant";
    set_problem_path(p);
    fassign(OPTLBL.line[0], 80, "Problem title");
  }
  void TearDown() override {
    OPTFIL = Optfil{};
    OPTLBL = Optlbl{};
    DataFileTest::TearDown();
  }
  void answers(const std::string& text) {
    write_file("stdin.txt", text);
    ASSERT_NE(std::freopen(path("stdin.txt").c_str(), "r", stdin), nullptr);
  }
  i64 count(const std::string& text) {
    i64 k = 0;
    for (const std::string& l : std_lines()) k += l.find(text) != std::string::npos;
    return k;
  }
  // The model list entry of the MPD file as its reader gives it.
  std::string mpd_model() {
    std::string title(400, ' '), models(10 * 32, ' ');
    i64 n = 0, m = 0, nlb = 0, nub = 0, nz = 0, minrow = 0, maxrow = 0, ngroup = 0, nmodel = 0;
    i64 maxmdl = 10, nclass = 0, x1 = 0, x2 = 0, x3 = 0, mode = 1, istat = 0, iflag = 0;
    double densty = 0;
    VUK_MPDFIL(dir().data(), "plant", title.data(), &iflag, &n, &m, &nlb, &nub, &nz, &minrow,
               &maxrow, &ngroup, &densty, models.data(), &nmodel, &maxmdl, &nclass, &x1, &x2, &x3,
               &mode, &istat, dir().size(), 5, 80, 32);
    EXPECT_EQ(istat, 0);
    mpd_n = n;
    mpd_m = m;
    return std::string(frtrim(models.substr(0, 32)));
  }
  i64 mpd_n = 0, mpd_m = 0;
};

TEST_F(DmdmvdTest, InitialValuesGiveTheDiscretisedModel) {
  Tool t;
  fassign(t.yname.data(), 30, "TEMPERATURE");
  answers("\n");  // the no-file menu's default 1
  t.run();
  EXPECT_EQ(t.n, 13);
  EXPECT_EQ(t.m, 11);
  EXPECT_EQ(OPTEXT.extended_tags, 1);
  EXPECT_EQ(count("No model file data currently exists"), 1);
  const std::vector<std::string> equations = {
      "Initial Equation    1",
      "Discr Eq   1: Spline   1, Pt 2",
      "Discr Eq   2: Spline   1, Pt 2",
      "Smoothing Var   1: Spline   1->   2",
      "Smoothing Var   2: Spline   1->   2",
      "Discr Eq   1: Spline   2, Pt 2",
      "Discr Eq   2: Spline   2, Pt 2",
      "Discr Eq   1: Spline   2, Pt 3",
      "Discr Eq   2: Spline   2, Pt 3",
      "Cxn Eq Var   1: Spline   1->   2",
      "Cxn Eq Var   2: Spline   1->   2",
  };
  for (i64 k = 1; k <= 11; ++k) EXPECT_EQ(t.eq_of(k), equations[k - 1]) << k;
  EXPECT_EQ(t.desc_of(1), "TEMPERATURE    [  1,1]");
  EXPECT_EQ(t.desc_of(2), "Discr   2:Spl   1,Pt 1");
  EXPECT_EQ(t.desc_of(7), "TEMPERATURE    [  2,1]");
  EXPECT_EQ(t.desc_of(13), "Non-Discretized Var   1");
  // Variable 1 runs 0 to 10 over the six points; the joint point has two entries.
  for (i64 p = 0; p < 6; ++p) EXPECT_DOUBLE_EQ(t.x[2 * p], 2.0 * p);
  EXPECT_DOUBLE_EQ(t.x[12], 5.0);
  EXPECT_EQ(t.prb.substr(0, 13), "NNBBBBBBBBBBB");
  EXPECT_EQ(t.bnd.substr(0, 13), std::string(13, 'S'));

  // The files, through their readers.
  EXPECT_EQ(mpd_model(), "REACTOR, DMDSTD");
  EXPECT_EQ(mpd_n, 13);
  EXPECT_EQ(mpd_m, 11);
  RuvArrays ruv(13, 11);
  ASSERT_EQ(ruv.call(dir(), "plant", 1), 1);
  EXPECT_EQ(ruv.prb, t.prb.substr(0, 13));
  for (i64 k = 0; k < 13; ++k) EXPECT_DOUBLE_EQ(ruv.x[k], t.x[k]) << k;
  EXPECT_EQ(ruv.eqdesc_of(5), fpad("Smoothing Var   2: Spline   1->   2", 65));
  EXPECT_EQ(std::string(frtrim(ruv.title_of(1))), "Problem title");
}

TEST_F(DmdmvdTest, UnsmoothedVariableKeepsItsOwnEquationAtTheJoint) {
  Tool t;
  t.nuv = 1;
  t.iusm = {2};
  t.iuseq = {1};
  answers("1\n");
  t.run();
  EXPECT_EQ(t.eq_of(4), "Smoothing Var   1: Spline   1->   2");
  EXPECT_EQ(t.eq_of(5), "Discr Eq   1: Spline   1, Pt 3");
}

TEST_F(DmdmvdTest, MenusFollowTheExistingData) {
  Tool first;
  answers("1\n");
  first.run();
  const std::string mpd = file_bytes("plant.MPD");

  // Consistent data: default 0; 4 is refused and the menu shown again; 0 writes nothing.
  Tool t;
  t.n = 13, t.m = 11;
  answers("4\n\n");
  t.run();
  EXPECT_EQ(count("and Equations are consistent with the MCD data."), 2);
  EXPECT_EQ(count(" *** Invalid Option ***"), 1);
  EXPECT_EQ(count("Enter Option [       0]"), 2);
  EXPECT_EQ(file_bytes("plant.MPD"), mpd);

  // Other sizes: the inconsistent-file menu; 2 writes the template with the problem titles.
  Tool tmpl;
  tmpl.n = 5;
  answers("2\n");
  tmpl.run();
  EXPECT_EQ(count("or Equations in it is inconsistent with the MCD data."), 1);
  RuvArrays ruv(13, 11);
  ASSERT_EQ(ruv.call(dir(), "plant", 1), 1);
  EXPECT_DOUBLE_EQ(ruv.x[0], 1.0001);
  EXPECT_EQ(std::string(frtrim(ruv.desc_of(1))), "X(    1)");

  // Current values from an RUV that cannot be read: the message, the pause, no file written.
  write_file("plant.RUV", "not an RUV file\n");
  const std::string mpd2 = file_bytes("plant.MPD");
  Tool cur;
  cur.n = 13, cur.m = 11;
  answers("3\n\n");
  cur.run();
  EXPECT_EQ(count("          Error writing RUV data for " + dir() + "plant"), 1);
  EXPECT_EQ(file_bytes("plant.MPD"), mpd2);
  EXPECT_EQ(file_bytes("plant.RUV"), "not an RUV file\n");
  EXPECT_EQ(std_lines().back(), "    Press ENTER to continue ... ");
}

TEST_F(DmdmvdTest, SinglePointAndPaddedNameReadBackAsDmdModel) {
  Tool t;
  t.ny = 1, t.nu = 0, t.neq = 1, t.ns = 1, t.nzero = 1;
  t.ntdmd = {1};
  t.ystart = {3.5};
  t.yend = {9.0};
  t.modnam = fpad("COLUMN", 80);
  answers("1\n");
  t.run();
  EXPECT_EQ(t.n, 1);
  EXPECT_EQ(t.m, 1);
  EXPECT_DOUBLE_EQ(t.x[0], 3.5);
  EXPECT_EQ(mpd_model(), "COLUMN, DMDSTD");
}

TEST_F(DmdmvdTest, EndOfInputAtTheMenuEndsTheProcess) {
  answers("");
  Tool t;
  EXPECT_DEATH(t.run(), "");
}

}  // namespace
}  // namespace vuk::testing
