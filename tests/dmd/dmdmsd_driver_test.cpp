// The DMDMSD driver: its workspace, the set-up and set-up calls, the residual and Jacobian pass
// with the current point and the entries of the value-continuity rows, and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dmd/dmdmsd_fixture.h"
#include "dmd/driver_layout.h"
#include "platform/fortran/stop.h"

namespace {

using vuk::i64;
using vuk::testing::DmdModel;
using vuk::testing::MsdArgs;
using vuk::testing::MsdCall;
using vuk::testing::MsdDriver;
using vuk::testing::MsdRoutine;

class MsdDriverTest : public vuk::testing::DmdMsdTest {
 protected:
  // NY = NEQ = NZERO = 2 on splines [0,1], [1,2], [2,4] of 4, 3 and 3 points, or on [0,1] alone
  // with 4 points.
  void three_splines() {
    write_mcd({"Number of discretized variables = 2", "Number of discretized equations = 2",
               "Number of initial equations = 2", "Number of splines = 3",
               "Spline point location (1) = 1", "Spline point location (2) = 2",
               "Spline point location (3) = 4", "Spline polynomial order = Quadratic",
               "Spline polynomial order (1) = Cubic"});
  }
  void one_spline() {
    write_mcd({"Number of discretized variables = 2", "Number of discretized equations = 2",
               "Number of initial equations = 2", "Number of splines = 1",
               "Spline point location (1) = 1", "Spline polynomial order = Cubic"});
  }
  // Rows that name their point (100 IPT + r) and, for INFO 7, one entry per row (1000 IPT + r).
  static void numbered(MsdRoutine& m) {
    m.body = [](const MsdArgs& a) {
      const i64 rows = a.ipt == 1 ? a.nzero : a.neq;
      for (i64 r = 1; r <= rows; ++r) {
        a.fpt[r - 1] = 100.0 * a.ipt + r;
        if (*a.info == 7) a.dfdx[(*a.count)++] = 1000.0 * a.ipt + r;
      }
    };
  }
  // Row pointers of the numbered model: one entry in each model row, two in each
  // value-continuity row.
  static std::vector<i64> numbered_ip(const DmdModel& d) {
    const i64 pairs = d.ny * (d.ns - 1), model_rows = d.m() - pairs;
    std::vector<i64> ip{1};
    for (i64 i = 0; i < model_rows; ++i) ip.push_back(ip.back() + 1);
    for (i64 i = 0; i < pairs; ++i) ip.push_back(ip.back() + 2);
    return ip;
  }
  // The three-spline model, set up, its routine answering with numbered rows.
  struct NumberedModel {
    DmdModel d{4, 4, 2, 400};
    MsdDriver drv{d};
    MsdRoutine m;
  };
  void set_up_numbered() {
    three_splines();
    numbered_ = std::make_unique<NumberedModel>();
    ASSERT_EQ(numbered_->drv.setup(numbered_->m), 1);
    numbered(numbered_->m);
  }
  std::unique_ptr<NumberedModel> numbered_;

  static std::vector<double> ramp(i64 n) {
    std::vector<double> x(n);
    for (i64 j = 0; j < n; ++j) x[j] = 0.5 + 0.25 * j;
    return x;
  }
};

TEST_F(MsdDriverTest, WorkspaceHasSgAfterY) {
  const i64 ny = 2, nu = 1, nzero = 3, neq = 2, ns = 2, nm = 4, lw = 132;
  i64 nst = 0, nsm = 0, s[12] = {}, info = 9;
  VUK_DMDMSDWR(&ny, &nu, &nzero, &neq, &ns, &nm, &nst, &nsm, &lw, &s[0], &s[1], &s[2], &s[3], &s[4],
               &s[5], &s[6], &s[7], &s[8], &s[9], &s[10], &s[11], &info);
  EXPECT_EQ(nst, 8);
  EXPECT_EQ(nsm, 32);
  EXPECT_EQ(std::vector<i64>(s, s + 12),
            (std::vector<i64>{1, 3, 35, 43, 51, 59, 67, 75, 79, 83, 84, 100}));
  EXPECT_EQ(info, 9);
}

TEST_F(MsdDriverTest, AWorkspaceOnePositionShortStops) {
  OPTUIO.std_unit = vuk::fortran::kStderrUnit;
  DMDPM2.echo_unit = vuk::fortran::kStderrUnit;
  const auto run = [] {
    const i64 ny = 2, nu = 1, nzero = 3, neq = 2, ns = 2, nm = 4, lw = 131;
    i64 nst, nsm, s[12], info = 1;
    VUK_DMDMSDWR(&ny, &nu, &nzero, &neq, &ns, &nm, &nst, &nsm, &lw, &s[0], &s[1], &s[2], &s[3],
                 &s[4], &s[5], &s[6], &s[7], &s[8], &s[9], &s[10], &s[11], &info);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
              "Workspace allocated =    131\n"
              "                 Workspace needed    =    132\n");
}

TEST_F(MsdDriverTest, SetUpFillsSgAndCallsTheModelOnce) {
  three_splines();
  DmdModel d(4, 4, 2, 400);
  MsdDriver drv{d};
  MsdRoutine m;
  EXPECT_EQ(drv.setup(m), 1);
  ASSERT_EQ(m.calls.size(), 1u);
  const MsdCall& c = m.calls[0];
  EXPECT_EQ(c.ipt, 1);
  EXPECT_EQ(c.iel, 0);
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.ixpt, 0);
  EXPECT_EQ(c.nxy, 0);
  EXPECT_EQ(c.info, 1);
  EXPECT_EQ(c.z, 0.0);
  EXPECT_EQ(c.zend, 4.0);
  EXPECT_EQ(c.ypt, d.w.data() + d.iy1 - 1);
  EXPECT_EQ(c.sgpt, d.w.data() + drv.isg - 1);
  EXPECT_EQ(drv.isg, d.iy1 + d.ny * d.nm * d.ns);
  // SG is AC over the spline length: on [2,4] the weights are halved.
  for (i64 e = 1; e <= 3; ++e)
    for (i64 j = 1; j <= d.ntdmd[e - 1]; ++j)
      for (i64 k = 1; k <= d.ntdmd[e - 1]; ++k)
        EXPECT_DOUBLE_EQ(drv.sg(k, j, e),
                         d.w[d.iac - 1 + (e - 1) * 16 + (j - 1) * 4 + k - 1] / d.h[e - 1]);
  EXPECT_EQ(VUK_DMDCUR.point, 0);  // set-up leaves the current point alone
}

TEST_F(MsdDriverTest, PassesVisitEveryEvaluatedPointWithTheCurrentPoint) {
  ASSERT_NO_FATAL_FAILURE(set_up_numbered());
  auto& [d, drv, m] = *numbered_;
  const i64 n = d.n(), rows = d.m();
  ASSERT_EQ(n, 20);
  ASSERT_EQ(rows, 20);
  std::vector<double> x = ramp(n), f(rows, -1.0), dfdx(24, -5.0);
  const std::vector<i64> ip = numbered_ip(d);
  for (const i64 info : {2, 7}) {
    SCOPED_TRACE(info);
    m.calls.clear();
    EXPECT_EQ(drv.call(info, x, f, dfdx, ip, m), info);
    std::vector<i64> ipt, iel, order, point, next, ixpt;
    for (const MsdCall& c : m.calls) {
      ipt.push_back(c.ipt);
      iel.push_back(c.iel);
      order.push_back(c.cur.order);
      point.push_back(c.cur.point);
      next.push_back(c.cur.next);
      ixpt.push_back(c.ixpt);
      EXPECT_EQ(c.cur.nspl, 3);
      EXPECT_EQ(c.cur.maxp, 4);
      EXPECT_EQ(c.nxy, 20);
      EXPECT_EQ(c.info, info);
      EXPECT_EQ(c.y[0], x[c.ixpt]);
      EXPECT_EQ(c.y[1], x[c.ixpt + 1]);
    }
    EXPECT_EQ(ipt, (std::vector<i64>{1, 2, 3, 4, 6, 7, 9, 10}));
    EXPECT_EQ(iel, (std::vector<i64>{1, 1, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(order, (std::vector<i64>{3, 3, 3, 3, 2, 2, 2, 2}));
    EXPECT_EQ(point, (std::vector<i64>{1, 2, 3, 4, 2, 3, 2, 3}));
    EXPECT_EQ(next, (std::vector<i64>{2, 2, 2, 2, 2, 2, 0, 0}));
    EXPECT_EQ(ixpt, (std::vector<i64>{0, 2, 4, 6, 10, 12, 16, 18}));
    EXPECT_EQ(VUK_DMDCUR.order, 2);
    EXPECT_EQ(VUK_DMDCUR.point, 3);
    EXPECT_EQ(VUK_DMDCUR.next, 0);
  }
  // The model's entries in the order of its rows, then the pairs of (i, s) = (1, 1), (1, 2),
  // (2, 1), (2, 2).
  EXPECT_EQ(dfdx, (std::vector<double>{1001, 1002, 2001, 2002, 3001, 3002, 4001,  4002,
                                       6001, 6002, 7001, 7002, 9001, 9002, 10001, 10002,
                                       1,    -1,   1,    -1,   1,    -1,   1,     -1}));
  // The residual pass: the model's rows straight into F, the rows of the last points of
  // splines 1 and 2 replaced by derivative continuity, then the value-continuity rows.
  const std::vector<double> model_rows{101, 102, 201, 202, 301,  302,
                                       601, 602, 901, 902, 1001, 1002};
  EXPECT_EQ(drv.call(2, x, f, dfdx, ip, m), 2);
  const std::vector<i64> kept{0, 1, 2, 3, 4, 5, 8, 9, 12, 13, 14, 15};
  for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(f[kept[k]], model_rows[k]) << kept[k];
  EXPECT_NEAR(f[6], d.dl(1, 1) - d.df(1, 2), 1e-12);
  EXPECT_NEAR(f[11], d.dl(2, 2) - d.df(2, 3), 1e-12);
  EXPECT_EQ(f[16], d.y(1, 4, 1) - d.y(1, 1, 2));
  EXPECT_EQ(f[19], d.y(2, 3, 2) - d.y(2, 1, 3));
}

TEST_F(MsdDriverTest, OneSplineHasNoContinuityRowsAndNoNextSpline) {
  one_spline();
  DmdModel d(2, 4, 2, 200);
  MsdDriver drv{d};
  MsdRoutine m;
  ASSERT_EQ(drv.setup(m), 1);
  numbered(m);
  std::vector<double> x = ramp(d.n()), f(d.m(), -1.0), dfdx(8, -5.0);
  ASSERT_EQ(d.m(), 8);
  const std::vector<i64> ip = numbered_ip(d);
  m.calls.clear();
  EXPECT_EQ(drv.call(7, x, f, dfdx, ip, m), 7);
  ASSERT_EQ(m.calls.size(), 4u);
  for (const MsdCall& c : m.calls) EXPECT_EQ(c.cur.next, 0);
  EXPECT_EQ(dfdx, (std::vector<double>{1001, 1002, 2001, 2002, 3001, 3002, 4001, 4002}));
  EXPECT_EQ(drv.call(2, x, f, dfdx, ip, m), 2);
  EXPECT_EQ(f, (std::vector<double>{101, 102, 201, 202, 301, 302, 401, 402}));
}

// INFO 6 unpacks X and leaves everything else; INFO 4, 0 and a negative INFO only unpack.
TEST_F(MsdDriverTest, OtherRequestsOnlyUnpack) {
  ASSERT_NO_FATAL_FAILURE(set_up_numbered());
  auto& [d, drv, m] = *numbered_;
  const std::vector<i64> ip = numbered_ip(d);
  for (const i64 info : {6, 4, 0, -3}) {
    SCOPED_TRACE(info);
    m.calls.clear();
    VUK_DMDCUR = VukDmdcur{7, 7, 7, 7, 7};
    std::vector<double> x = ramp(d.n()), f(d.m(), -1.0), dfdx(24, -5.0);
    for (double& v : x) v += static_cast<double>(info);
    EXPECT_EQ(drv.call(info, x, f, dfdx, ip, m), info);
    EXPECT_TRUE(m.calls.empty());
    EXPECT_EQ(f, std::vector<double>(d.m(), -1.0));
    EXPECT_EQ(dfdx, std::vector<double>(24, -5.0));
    EXPECT_EQ(VUK_DMDCUR.point, 7);
    EXPECT_EQ(d.y(1, 1, 1), x[0]);
    EXPECT_EQ(d.y(2, 3, 3), x[19]);
  }
}

// The set-up call alone, before any set-up: the model gets the workspace as it is.
TEST_F(MsdDriverTest, SetUpCallWithoutSetUpComputesNothing) {
  three_splines();
  DmdModel d(4, 4, 2, 400);
  MsdDriver drv{d};
  MsdRoutine m;
  std::vector<double> none(1);
  std::vector<i64> ip(1, 1);
  i64 info = 10;
  EXPECT_EQ(drv.call(0, 0, none.data(), none.data(), none.data(), ip.data(), info, m), 10);
  ASSERT_EQ(m.calls.size(), 1u);
  EXPECT_EQ(m.calls[0].info, 10);
  EXPECT_EQ(m.calls[0].ipt, 1);
  EXPECT_EQ(m.calls[0].ypt, d.w.data());
  EXPECT_EQ(d.ns, 0);
  EXPECT_EQ(d.w, std::vector<double>(400, 0.0));

  // After a set-up and a pass it hands the count of the last unpacking.
  ASSERT_EQ(drv.setup(m), 1);
  std::vector<double> x = ramp(d.n()), f(d.m()), dfdx(24);
  EXPECT_EQ(drv.call(2, x, f, dfdx, numbered_ip(d), m), 2);
  m.calls.clear();
  info = 10;
  drv.call(0, 0, none.data(), none.data(), none.data(), ip.data(), info, m);
  ASSERT_EQ(m.calls.size(), 1u);
  EXPECT_EQ(m.calls[0].nxy, 20);
  EXPECT_EQ(m.calls[0].iel, 0);
  EXPECT_EQ(m.calls[0].count, 0);
}

TEST_F(MsdDriverTest, AModelAbortEndsThePassWithoutContinuityRows) {
  ASSERT_NO_FATAL_FAILURE(set_up_numbered());
  auto& [d, drv, m] = *numbered_;
  const auto inner = m.body;
  m.body = [&](const MsdArgs& a) {
    inner(a);
    if (a.ipt == 3) *a.info = -1;
  };
  std::vector<double> x = ramp(d.n()), f(d.m(), -1.0), dfdx(24, -5.0);
  for (const i64 info : {2, 7}) {
    m.calls.clear();
    EXPECT_EQ(drv.call(info, x, f, dfdx, numbered_ip(d), m), -1);
    EXPECT_EQ(m.calls.size(), 3u);
    EXPECT_EQ(std::vector<double>(f.begin() + 6, f.end()), std::vector<double>(14, -1.0));
    EXPECT_EQ(std::vector<double>(dfdx.begin() + 6, dfdx.end()), std::vector<double>(18, -5.0));
  }
}

// A report after a Jacobian pass sees the last point of that pass throughout.
TEST_F(MsdDriverTest, AReportSeesTheLastPointOfThePass) {
  ASSERT_NO_FATAL_FAILURE(set_up_numbered());
  auto& [d, drv, m] = *numbered_;
  std::vector<double> x = ramp(d.n()), f(d.m()), dfdx(24);
  const std::vector<i64> ip = numbered_ip(d);
  ASSERT_EQ(drv.call(7, x, f, dfdx, ip, m), 7);
  std::vector<i64> points;
  m.body = [&](const MsdArgs&) { points.push_back(VUK_DMDINFO("POINT", 5)); };
  d.dz = 0.5;
  d.zstop = 4.0;
  m.calls.clear();
  EXPECT_EQ(drv.call(5, x, f, dfdx, ip, m), 5);
  EXPECT_EQ(m.calls.size(), 9u);  // z = 0, 0.5, ..., 4
  EXPECT_EQ(points, std::vector<i64>(9, 3));
  EXPECT_EQ(m.calls.back().z, 4.0);
  EXPECT_EQ(m.calls.back().y[0], x[18]);
}

TEST_F(MsdDriverTest, RefusalsEndWithAStatus) {
  // No MCD file: the set-up ends at its first step, without the model's set-up call.
  {
    DmdModel d(4, 4, 2, 400);
    MsdDriver drv{d};
    MsdRoutine m;
    EXPECT_EQ(drv.setup(m), -1);
    EXPECT_TRUE(m.calls.empty());
  }
  ASSERT_NO_FATAL_FAILURE(set_up_numbered());
  auto& [d, drv, m] = *numbered_;
  // N and M that differ from the model's layout.
  std::vector<double> x = ramp(d.n() + 1), f(d.m()), dfdx(24);
  EXPECT_EQ(drv.call(2, x, f, dfdx, numbered_ip(d), m), -1);
  EXPECT_TRUE(m.calls.size() == 1u);
  // NaN values pass through the pass.
  x = ramp(d.n());
  x[3] = std::numeric_limits<double>::quiet_NaN();
  m.body = [](const MsdArgs& a) {
    for (i64 r = 0; r < (a.ipt == 1 ? a.nzero : a.neq); ++r)
      a.fpt[r] = std::numeric_limits<double>::quiet_NaN();
  };
  EXPECT_EQ(drv.call(2, x, f, dfdx, numbered_ip(d), m), 2);
  EXPECT_TRUE(std::isnan(f[0]));
}

}  // namespace
