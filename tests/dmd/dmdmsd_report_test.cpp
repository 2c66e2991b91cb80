// The report pass of DMDMSD models: the stepping report of the DMDSTD models with the DMDMSD
// model routine, a saved position of its own, and the current point left alone.
#include <gtest/gtest.h>

#include <vector>

#include "dmd/dmdmsd_fixture.h"
#include "dmd/driver_layout.h"
#include "dmd/spline_arrays.h"

namespace {

using vuk::i64;
using vuk::testing::ModelCall;
using vuk::testing::ModelRoutine;
using vuk::testing::MsdCall;
using vuk::testing::MsdRoutine;
using vuk::testing::Splines;

class MsdReportTest : public vuk::testing::DmdMsdTest {};

TEST_F(MsdReportTest, ReportStartHandsTheWholeArraysAtTheSavedPosition) {
  Splines sp({0, 1, 3}, 3, [](double z) { return z; });
  MsdRoutine m;
  EXPECT_EQ(sp.msd_report(3, 0.5, 3, m), 3);
  ASSERT_EQ(m.calls.size(), 1u);
  const MsdCall& c = m.calls[0];
  EXPECT_EQ(c.z, 0.0);
  EXPECT_EQ(c.ipt, 0);
  EXPECT_EQ(c.iel, 1);
  EXPECT_EQ(c.info, 3);
  EXPECT_EQ(c.zend, 3.0);
  EXPECT_EQ(c.ypt, sp.y.data());
  EXPECT_EQ(c.fpt, sp.fsave.data());
  EXPECT_EQ(c.s_at, sp.s.data());
  EXPECT_EQ(c.sgpt, sp.sg.data());
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.ixpt, 0);
  EXPECT_EQ(c.nxy, 0);
}

// The examples of the stepping report, a step of 0 and a stop value below the start: the same
// points as the DMDSTD report, with FSAVE as the rows and S as the values.
TEST_F(MsdReportTest, SteppingReportVisitsThePointsOfTheDmdstdReport) {
  struct Case {
    std::vector<double> zf;
    double dz, zstop;
    std::size_t points;
  };
  for (const Case& c : {Case{{0, 10}, 2, 10, 6}, Case{{-10, 0, 10}, 5, 5, 3},
                        Case{{0, 1, 2}, 0, 2, 1}, Case{{1, 2, 3}, 0.5, -0.5, 0}}) {
    SCOPED_TRACE(c.zf.back());
    Splines sp(c.zf, 3, [](double z) { return z * z; });
    ModelRoutine std_routine;
    MsdRoutine m;
    sp.report(5, c.dz, c.zstop, std_routine);
    EXPECT_EQ(sp.msd_report(5, c.dz, c.zstop, m), 5);
    ASSERT_EQ(m.calls.size(), c.points);
    ASSERT_EQ(std_routine.calls.size(), c.points);
    for (std::size_t k = 0; k < c.points; ++k) {
      const ModelCall& s = std_routine.calls[k];
      const MsdCall& d = m.calls[k];
      EXPECT_EQ(d.z, s.z);
      EXPECT_EQ(d.ipt, s.ipt);
      EXPECT_EQ(d.iel, s.iel);
      EXPECT_EQ(d.y, s.y);
      EXPECT_EQ(d.ypt, sp.s.data());
      EXPECT_EQ(d.s_at, sp.s.data());
      EXPECT_EQ(d.fpt, sp.fsave.data());
      EXPECT_EQ(d.info, 5);
    }
  }
}

// The DMDSTD report and this one keep their own positions; neither touches the current point.
TEST_F(MsdReportTest, SavedPositionsAreSeparate) {
  Splines sp({0, 10}, 3, [](double z) { return z; });
  ModelRoutine std_routine;
  MsdRoutine m;
  VUK_DMDCUR = VukDmdcur{2, 3, 1, 0, 3};
  sp.report(5, 2, 10, std_routine);  // runs to the end of the spline
  sp.msd_report(3, 2, 10, m);
  EXPECT_EQ(m.calls.back().z, 0.0);
  sp.msd_report(5, 4, 10, m);
  m.calls.clear();
  sp.msd_report(3, 4, 10, m);
  EXPECT_EQ(m.calls.back().z, 1.0);
  std_routine.calls.clear();
  sp.report(3, 2, 10, std_routine);
  EXPECT_EQ(std_routine.calls.back().z, 1.0);
  EXPECT_EQ(VUK_DMDCUR.point, 3);
  EXPECT_EQ(VUK_DMDCUR.order, 2);
}

}  // namespace
