// The report pass and the interpolation routines of user model code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "dmd/dmd_model_fixture.h"
#include "dmd/spline_arrays.h"

namespace {

using vuk::i64;
using vuk::testing::ModelCall;
using vuk::testing::ModelRoutine;
using vuk::testing::Splines;

std::vector<double> positions(const ModelRoutine& m) {
  std::vector<double> z;
  for (const ModelCall& c : m.calls) z.push_back(c.z);
  return z;
}

class ReportTest : public vuk::testing::DmdModelTest {};

TEST_F(ReportTest, SteppingFromTheStartOfTheRange) {
  Splines sp({0, 10}, 3, [](double z) { return z * z; });
  ModelRoutine m;
  EXPECT_EQ(sp.report(5, 2, 10, m), 5);
  const std::vector<double> z = positions(m);
  ASSERT_EQ(z.size(), 6u);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(z[k], 2.0 * k, 1e-12);
  for (const ModelCall& c : m.calls) {
    EXPECT_NEAR(c.y[0], c.z * c.z, 1e-9);
    EXPECT_NEAR(c.y[1], 2 * c.z * c.z, 1e-9);
    EXPECT_EQ(c.s, c.y);  // S doubles as the values
    EXPECT_EQ(c.iel, 1);
    EXPECT_EQ(c.zend, 10.0);
  }
  // The point argument counts the collocation intervals below the position.
  std::vector<i64> k;
  for (const ModelCall& c : m.calls) k.push_back(c.ipt);
  EXPECT_EQ(k, (std::vector<i64>{0, 0, 0, 1, 1, 1}));
}

TEST_F(ReportTest, SteppingThroughSplinesUpToTheStopValue) {
  Splines sp({-10, 0, 10}, 3, [](double z) { return z + 1; });
  ModelRoutine m;
  sp.report(5, 5, 5, m);
  EXPECT_EQ(positions(m), (std::vector<double>{-5, 0, 5}));
  std::vector<i64> iel;
  for (const ModelCall& c : m.calls) iel.push_back(c.iel);
  EXPECT_EQ(iel, (std::vector<i64>{1, 1, 2}));
}

TEST_F(ReportTest, AStepThatCannotAdvanceReportsTheStartAndEnds) {
  Splines sp({0, 1, 2}, 3, [](double z) { return z; });
  Splines later({1, 2, 3}, 3, [](double z) { return z; });
  for (const double dz : {0.0, std::numeric_limits<double>::quiet_NaN(), 1e-300}) {
    SCOPED_TRACE(dz);
    ModelRoutine m;
    sp.report(5, dz, 2, m);
    EXPECT_EQ(positions(m), std::vector<double>{0});
    ModelRoutine beyond;
    later.report(5, dz, -0.5, beyond);  // the start lies beyond the stop value
    EXPECT_TRUE(beyond.calls.empty());
  }
}

// The report start passes the saved position: 0 before any stepping report, 1 after one that
// ran to its end. A model that sets INFO negative does not stop the report.
TEST_F(ReportTest, ReportStartPassesTheSavedPosition) {
  Splines sp({0, 1, 3}, 3, [](double z) { return z; });
  ModelRoutine m;
  EXPECT_EQ(sp.report(3, 0.5, 3, m), 3);
  ASSERT_EQ(m.calls.size(), 1u);
  EXPECT_EQ(m.calls[0].z, 0.0);
  EXPECT_EQ(m.calls[0].ipt, 0);
  EXPECT_EQ(m.calls[0].iel, 1);
  m.calls.clear();
  m.rows = [](const ModelCall&, double*, i64& info) { info = -1; };
  sp.report(5, 0.5, 3, m);
  EXPECT_EQ(positions(m), (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5, 3}));
  m.calls.clear();
  sp.report(3, 0.5, 3, m);
  EXPECT_EQ(m.calls[0].z, 1.0);
}

TEST_F(ReportTest, InterpolationInsideTheRange) {
  const auto p = [](double z) { return 1 + z - 0.5 * z * z + z * z * z; };
  Splines sp({0, 1, 3}, 4, p);
  for (const double z : {0.0, 0.3, 1.0, 1.7, 3.0}) {
    EXPECT_NEAR(sp.value(1, z), p(z), 1e-12) << z;
    EXPECT_NEAR(sp.value(2, z), 2 * p(z), 1e-12) << z;
  }
  // Values at the points are the stored ones, with unit weights.
  EXPECT_EQ(sp.value(1, sp.root[1]), sp.y[1 * 2]);
  // A boundary interpolates at the start of the next spline, the end of the range at the end
  // of the last one: the weights show it.
  sp.value(1, 1.0);
  EXPECT_EQ(std::vector<double>(sp.xp.begin() + 4, sp.xp.end()), (std::vector<double>{1, 0, 0, 0}));
  sp.value(1, 3.0);
  EXPECT_EQ(std::vector<double>(sp.xp.begin() + 4, sp.xp.end()), (std::vector<double>{0, 0, 0, 1}));
  // Z = NaN gives NaN, without a message.
  EXPECT_TRUE(std::isnan(sp.value(1, std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(ReportTest, JacobianWeightsAppendAtTheCount) {
  Splines sp({0, 1, 3}, 4, [](double) { return 0.0; });
  std::vector<double> dfdx(20, -1.0);
  i64 count = 10, istat = 3;
  const double z = 2.2, factor = 2.5;
  VUK_DMDJZINT(&sp.nm, sp.ntdmd.data(), &sp.ns, sp.root.data(), sp.d1.data(), sp.xp.data(), &z,
               &sp.ns, sp.zf.data(), &factor, dfdx.data(), &count, &istat);
  EXPECT_EQ(count, 14);
  EXPECT_EQ(istat, 3);
  EXPECT_EQ(dfdx[9], -1.0);
  EXPECT_EQ(dfdx[14], -1.0);
  EXPECT_NEAR(std::accumulate(dfdx.begin() + 10, dfdx.begin() + 14, 0.0), factor, 1e-13);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dfdx[10 + k], sp.xp[4 + k] * factor);
  NEW_DMDINTJC(&z, &factor, &count, dfdx.data(), &sp.ny, &sp.nm, sp.ntdmd.data(), &sp.ns, &sp.ns,
               sp.y.data(), sp.root.data(), sp.d1.data(), sp.xp.data(), sp.zf.data());
  EXPECT_EQ(count, 18);
}

// Out of range: the box on OUT and then STD, the pause, and nothing interpolated.
TEST_F(ReportTest, OutOfRange) {
  const std::string input = dir_ + "stdin.txt";
  std::ofstream(input) << "\n\n\n";
  ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
  Splines sp({0, 1, 3}, 3, [](double z) { return z; });
  EXPECT_EQ(sp.value(1, 3.5), 0.0);
  const std::vector<std::string> box = {
      "",
      "               +---------------------- ERROR ---------------------+",
      "",
      "                 Error return DMDINT/DMDVAL called by model",
      "               " + std::string(32, ' ') + "\"tube\"",
      "",
      "                 Integration variable value is out of range.",
      std::string(20, ' ') + "    0.00    " + " < " + "    3.50    " + " < " + "    3.00    ",
      "",
      "                 Action : Verify the the value of the integration",
      "                 Action : variable and the spline boundaries.",
      "",
      "               +--------------------------------------------------+"};
  EXPECT_EQ(out_lines(), box);
  std::vector<std::string> on_std = box;
  on_std.push_back("");
  on_std.push_back("    Press ENTER to continue ... ");
  EXPECT_EQ(std_lines(), on_std);

  std::vector<double> dfdx(8, -1.0);
  i64 count = 0, istat = 0;
  const double z = -1, factor = 1;
  VUK_DMDJZINT(&sp.nm, sp.ntdmd.data(), &sp.ns, sp.root.data(), sp.d1.data(), sp.xp.data(), &z,
               &sp.ns, sp.zf.data(), &factor, dfdx.data(), &count, &istat);
  EXPECT_EQ(istat, -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(dfdx, std::vector<double>(8, -1.0));
  EXPECT_EQ(out_lines()[13 + 3], "                 Error return DMDJAC/DMDJZINT called by model");

  // Embedded in a host there is no console to pause on.
  VUKEXE.embedded = vuk::kTrue;
  const std::size_t before = std_lines().size();
  sp.value(1, 9.0);
  EXPECT_EQ(std_lines().size(), before + box.size());
  VUKEXE.embedded = vuk::kFalse;
}

}  // namespace
