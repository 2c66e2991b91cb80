// The DMDSTD driver: the set-up call, the unpacking of X, the residual layout with its
// continuity rows, and what the driver refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dmd/dmd_model_fixture.h"

namespace {

using vuk::i64;
using vuk::testing::DmdModel;
using vuk::testing::ModelCall;
using vuk::testing::ModelRoutine;

class DriverTest : public vuk::testing::DmdModelTest {
 protected:
  // Two splines [0,1] and [1,3] of 3 Gauss points, one discretised variable with one row at
  // every point, two rows at the first point and one other variable.
  void two_splines(const std::vector<std::string>& more = {}) {
    std::vector<std::string> lines = {"Number of discretized variables = 1",
                                      "Number of nondiscretized variables = 1",
                                      "Number of initial equations = 2",
                                      "Number of discretized equations = 1",
                                      "Number of splines = 2",
                                      "Spline point location (1) = 1",
                                      "Spline point location (2) = 3",
                                      "Spline polynomial order = Quadratic"};
    lines.insert(lines.end(), more.begin(), more.end());
    write_mcd(lines);
  }
  // Rows that name their point: row r of point IPT is 100 IPT + r.
  static void numbered_rows(ModelRoutine& m) {
    m.rows = [](const ModelCall& c, double* r, i64&) {
      for (int k = 0; k < 2; ++k) r[k] = 100.0 * c.ipt + k + 1;
    };
  }
};

TEST_F(DriverTest, SetUpCallsTheModelOnceAtTheStart) {
  two_splines();
  DmdModel d(3, 4, 2, 200);
  ModelRoutine m;
  EXPECT_EQ(d.setup(m), 1);
  ASSERT_EQ(m.calls.size(), 1u);
  EXPECT_EQ(m.calls[0].ipt, 1);
  EXPECT_EQ(m.calls[0].iel, 0);
  EXPECT_EQ(m.calls[0].z, 0.0);
  EXPECT_EQ(m.calls[0].zend, 3.0);
  EXPECT_EQ(m.calls[0].info, 1);
  EXPECT_EQ(d.n(), 7);
  EXPECT_EQ(d.m(), 7);
  EXPECT_EQ(d.points(), (std::vector<double>{0, 0.5, 1, 1, 2, 3}));
}

// X samples z^2 on the first spline and 3z on the second: the derivatives are exact there.
TEST_F(DriverTest, ResidualLayout) {
  two_splines();
  DmdModel d(3, 4, 2, 200);
  ModelRoutine m;
  ASSERT_EQ(d.setup(m), 1);
  numbered_rows(m);
  m.calls.clear();
  std::vector<double> x{0, 0.25, 1, 3, 6, 9, 7}, f(7, -1.0);
  EXPECT_EQ(d.call(2, x, f, m), 2);
  std::vector<i64> ipts;
  for (const ModelCall& c : m.calls) ipts.push_back(c.ipt);
  EXPECT_EQ(ipts, (std::vector<i64>{1, 2, 3, 5, 6}));
  ASSERT_EQ(m.calls.size(), 5u);
  const std::vector<double> z{0, 0.5, 1, 2, 3}, y{0, 0.25, 1, 6, 9}, s{0, 1, 2, 3, 3};
  const std::vector<i64> iel{1, 1, 1, 2, 2};
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(m.calls[k].iel, iel[k]);
    EXPECT_EQ(m.calls[k].info, 2);
    EXPECT_EQ(m.calls[k].z, z[k]);
    EXPECT_EQ(m.calls[k].y, std::vector<double>{y[k]});
    EXPECT_NEAR(m.calls[k].s[0], s[k], 1e-14);
    EXPECT_EQ(m.calls[k].u, std::vector<double>{7});
  }
  EXPECT_NEAR(d.dl(1, 1), 2.0, 1e-14);
  EXPECT_NEAR(d.df(1, 2), 3.0, 1e-14);
  const std::vector<double> expected{101, 102, 201, -1, 501, 601, -2};
  for (std::size_t k = 0; k < 7; ++k) EXPECT_NEAR(f[k], expected[k], 1e-13) << k;
  EXPECT_EQ(d.fsave[0], 301.0);
}

TEST_F(DriverTest, AnUnsmoothedVariableKeepsTheModelsRow) {
  two_splines({"Discretized variable smoothing = NONE"});
  DmdModel d(3, 4, 2, 200);
  ModelRoutine m;
  ASSERT_EQ(d.setup(m), 1);
  numbered_rows(m);
  std::vector<double> x{0, 0.25, 1, 3, 6, 9, 7}, f(7, -1.0);
  EXPECT_EQ(d.call(2, x, f, m), 2);
  EXPECT_EQ(f[3], 301.0);
  EXPECT_EQ(f[6], -2.0);
}

TEST_F(DriverTest, AModelThatFailsEndsThePass) {
  two_splines();
  DmdModel d(3, 4, 2, 200);
  ModelRoutine m;
  ASSERT_EQ(d.setup(m), 1);
  m.rows = [](const ModelCall& c, double* r, i64& info) {
    r[0] = r[1] = 5.0;
    if (c.ipt == 2) info = -1;
  };
  m.calls.clear();
  std::vector<double> x{0, 0.25, 1, 3, 6, 9, 7}, f(7, -1.0);
  EXPECT_EQ(d.call(2, x, f, m), -1);
  EXPECT_EQ(m.calls.size(), 2u);
  EXPECT_EQ(f, (std::vector<double>{5, 5, -1, -1, -1, -1, -1}));
}

// NY = 2 over three splines: the value-continuity rows come variable by variable.
TEST_F(DriverTest, ValueContinuityRowsComeVariableByVariable) {
  write_mcd({"Number of discretized variables = 2", "Number of discretized equations = 2",
             "Number of initial equations = 2", "Number of splines = 3",
             "Spline point location (1) = 1", "Spline point location (2) = 2",
             "Spline point location (3) = 3", "Spline polynomial order = 1"});
  DmdModel d(3, 4, 2, 300);
  ModelRoutine m;
  ASSERT_EQ(d.setup(m), 1);
  EXPECT_EQ(d.m(), 2 + 2 * (6 - 3) + 2 * 2);
  std::vector<double> x;
  for (int e = 1; e <= 3; ++e)
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 2; ++i) x.push_back(100 * i + 10 * e + j);
  std::vector<double> f(d.m(), 0.0);
  EXPECT_EQ(d.call(2, x, f, m), 2);
  // Y(i, 2, e) - Y(i, 1, e + 1) = (100 i + 10 e + 2) - (100 i + 10 e + 11) = -9 for every row;
  // the order shows in rows whose values differ, so compare with the Y of each pair.
  const std::vector<double> tail(f.end() - 4, f.end());
  EXPECT_EQ(tail, std::vector<double>(4, -9.0));
  x[1 * 2 + 0] = 0;  // Y(1, 2, 1)
  x[3 * 2 + 1] = 0;  // Y(2, 2, 2)
  EXPECT_EQ(d.call(2, x, f, m), 2);
  EXPECT_EQ(std::vector<double>(f.end() - 4, f.end()),
            (std::vector<double>{0 - 121, -9, -9, 0 - 231}));
}

TEST_F(DriverTest, OtherRequestsOnlyUnpack) {
  two_splines();
  DmdModel d(3, 4, 2, 200);
  ModelRoutine m;
  ASSERT_EQ(d.setup(m), 1);
  m.calls.clear();
  for (const i64 info : {4, 6, 0}) {
    std::vector<double> x{1, 2, 3, 4, 5, 6, 7.0 + info}, f(7, -1.0);
    EXPECT_EQ(d.call(info, x, f, m), info);
    EXPECT_EQ(d.y(1, 3, 2), 6.0);
    EXPECT_EQ(d.w[d.iu1 - 1], 7.0 + info);
    EXPECT_EQ(f, std::vector<double>(7, -1.0));
  }
  EXPECT_TRUE(m.calls.empty());
}

TEST_F(DriverTest, SizesThatDisagreeWithTheLayoutAreRefused) {
  two_splines();
  DmdModel d(3, 4, 2, 200);
  ModelRoutine m;
  ASSERT_EQ(d.setup(m), 1);
  m.calls.clear();
  std::vector<double> x(8, 1.0), f(7, -1.0);
  EXPECT_EQ(d.call(2, x, f, m), -1);
  x.resize(7);
  f.resize(6);
  EXPECT_EQ(d.call(2, x, f, m), -1);
  EXPECT_TRUE(m.calls.empty());
  EXPECT_EQ(f, std::vector<double>(6, -1.0));
  EXPECT_EQ(d.y(1, 1, 1), 0.0);  // nothing unpacked
  const std::vector<std::string> box = std_lines();
  ASSERT_EQ(box.size(), 2u * 14);
  EXPECT_EQ(box[3], "                 Error return from subroutine DMDMDL.");
  EXPECT_EQ(box[10], "                   N                   8              7");
  EXPECT_EQ(box[14 + 11], "                   M                   6              7");
}

// A set-up step that fails ends the set-up: the model routine is not called.
TEST_F(DriverTest, AFailedSetUpCallsNoModel) {
  struct Case {
    std::string name;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"no file", {}},
      {"bad unsmoothed index",
       {"Number of discretized variables = 1", "Number of discretized equations = 1",
        "Number of splines = 1", "Spline point location (1) = 1",
        "Discretized variable smoothing = NONE", "Unsmoothed variable index (1) = 2"}},
      {"a spline of length 0", {"Number of splines = 1"}},
      {"no splines", {"Number of discretized variables = 1", "Number of splines = 0"}},
      {"more splines than compiled", {"Number of splines = 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.lines.empty()) write_mcd(c.lines);
    DmdModel d(3, 4, 2, 200);
    ModelRoutine m;
    EXPECT_EQ(d.setup(m), -1);
    EXPECT_TRUE(m.calls.empty());
    // A later residual request finds no layout and is refused too.
    std::vector<double> x(1, 0.0), f(1, 0.0);
    EXPECT_EQ(d.call(2, x, f, m), -1);
    EXPECT_TRUE(m.calls.empty());
  }
}

// NaN values and NaN rows travel through as values; nothing crashes or hangs.
TEST_F(DriverTest, NanValuesPassThrough) {
  two_splines();
  DmdModel d(3, 4, 2, 200);
  ModelRoutine m;
  ASSERT_EQ(d.setup(m), 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> x{0, nan, 1, 3, 6, 9, 7}, f(7, 0.0);
  EXPECT_EQ(d.call(2, x, f, m), 2);
  EXPECT_TRUE(std::isnan(f[3]));  // the derivatives of spline 1 take the NaN
  m.rows = [nan](const ModelCall&, double* r, i64&) { r[0] = r[1] = nan; };
  x[1] = 0.25;
  EXPECT_EQ(d.call(2, x, f, m), 2);
  EXPECT_TRUE(std::isnan(f[0]));
  EXPECT_EQ(f[6], -2.0);
}

}  // namespace
