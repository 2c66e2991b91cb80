// The analytic Jacobian of a DMDMSD model against differences of its residual pass: a
// nonlinear model of two discretised variables and one other over three splines places its
// entries through the entry routines, and the pass adds the value-continuity pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dmd/dmdmsd_fixture.h"
#include "dmd/driver_layout.h"
#include "platform/fortran/format.h"

namespace {

using vuk::i64;
using vuk::fortran::fmt_i;
using vuk::testing::DmdModel;
using vuk::testing::ModelCall;
using vuk::testing::ModelRoutine;
using vuk::testing::MsdArgs;
using vuk::testing::MsdDriver;
using vuk::testing::MsdRoutine;

// y1' = -u y1 y2, y2' = y1^2 - y2 with y1(0) = 1, y2(0) = u: rows at the first point, then the
// two collocation rows at every other point.
void model_rows(const double* y, const double* s, double u, i64 ipt, double* r) {
  if (ipt == 1) {
    r[0] = y[0] - 1.0;
    r[1] = y[1] - u;
    return;
  }
  r[0] = s[0] + u * y[0] * y[1];
  r[1] = s[1] - y[0] * y[0] + y[1];
}

// The entries of the model: row 1 over y1 at the spline's points, then y2 and u at the point;
// row 2 over y2 at the points, then y1. At the last point of an inner spline a smoothed
// variable's row is its derivative-continuity row; an unsmoothed one's is the model row
// IUSMEQ(k).
void place_entries(const MsdArgs& a) {
  const double y1 = a.ypt[0], y2 = a.ypt[1], u = a.u[0], one = 1.0;
  const auto model_row = [&](i64 row) {
    if (a.ipt == 1) {
      a.dfdx[(*a.count)++] = 1.0;
      if (row == 2) a.dfdx[(*a.count)++] = -1.0;
      return;
    }
    if (row == 1) {
      const double dfdy = u * y2;
      VUK_DMDMSDJC(a.count, a.sgpt, &dfdy, &one, a.dfdx);
      a.dfdx[(*a.count)++] = u * y1;
      a.dfdx[(*a.count)++] = y1 * y2;
    } else {
      VUK_DMDMSDJC(a.count, a.sgpt, &one, &one, a.dfdx);
      a.dfdx[(*a.count)++] = -2.0 * y1;
    }
  };
  const bool joint = a.ipt > 1 && VUK_DMDINFO("POINT", 5) == VUK_DMDINFO("ORDER", 5) + 1 &&
                     VUK_DMDINFO("NEXT", 4) != 0;
  for (i64 k = 1; k <= (a.ipt == 1 ? a.nzero : a.neq); ++k) {
    if (!joint) {
      model_row(k);
    } else if (a.iusmx[k - 1] != 0) {
      model_row(a.iusmeq[k - 1]);
    } else {
      VUK_DMDMSDSM(a.count, a.sgpt, a.dfdx, a.info);
    }
  }
}

class MsdJacobianTest : public vuk::testing::DmdMsdTest {
 protected:
  // Splines [0, 0.5], [0.5, 1.25], [1.25, 2] of 4, 4 and 5 points.
  void model_file(const std::vector<std::string>& smoothing) {
    std::vector<std::string> lines = {"Number of discretized variables = 2",
                                      "Number of nondiscretized variables = 1",
                                      "Number of discretized equations = 2",
                                      "Number of initial equations = 2",
                                      "Number of splines = 3",
                                      "Spline point location (1) = 0.5",
                                      "Spline point location (2) = 1.25",
                                      "Spline point location (3) = 2",
                                      "Spline polynomial order = Cubic",
                                      "Spline polynomial order (3) = 4",
                                      "Root grouping method = 2"};
    lines.insert(lines.end(), smoothing.begin(), smoothing.end());
    write_mcd(lines);
  }

  // Column of Y(i, j, e) and of u in X (1-based).
  static i64 column(const DmdModel& d, i64 i, i64 j, i64 e) {
    i64 before = 0;
    for (i64 t = 1; t < e; ++t) before += d.ntdmd[t - 1];
    return d.ny * (before + j - 1) + i;
  }

  // The columns of every row's entries in the order the model and the pass place them.
  static std::vector<std::vector<i64>> structure(const DmdModel& d) {
    std::vector<std::vector<i64>> rows;
    const i64 u = d.ny * d.nyi + 1;
    const auto spline = [&](i64 i, i64 e) {
      std::vector<i64> c;
      for (i64 k = 1; k <= d.ntdmd[e - 1]; ++k) c.push_back(column(d, i, k, e));
      return c;
    };
    const auto model_row = [&](i64 row, i64 j, i64 e) {
      std::vector<i64> c = spline(row, e);
      if (row == 1) {
        c.push_back(column(d, 2, j, e));
        c.push_back(u);
      } else {
        c.push_back(column(d, 1, j, e));
      }
      return c;
    };
    rows.push_back({column(d, 1, 1, 1)});
    rows.push_back({column(d, 2, 1, 1), u});
    for (i64 e = 1; e <= d.ns; ++e) {
      const i64 nt = d.ntdmd[e - 1];
      for (i64 j = 2; j <= nt; ++j) {
        for (i64 k = 1; k <= d.neq; ++k) {
          if (j < nt || e == d.ns) {
            rows.push_back(model_row(k, j, e));
          } else if (d.iusmx[k - 1] != 0) {
            rows.push_back(model_row(d.iusmeq[k - 1], j, e));
          } else {
            std::vector<i64> c = spline(k, e), next = spline(k, e + 1);
            c.insert(c.end(), next.begin(), next.end());
            rows.push_back(c);
          }
        }
      }
    }
    for (i64 i = 1; i <= d.ny; ++i)
      for (i64 e = 1; e < d.ns; ++e)
        rows.push_back({column(d, i, d.ntdmd[e - 1], e), column(d, i, 1, e + 1)});
    return rows;
  }

  static std::vector<i64> row_pointers(const std::vector<std::vector<i64>>& rows) {
    std::vector<i64> ip{1};
    for (const auto& r : rows) ip.push_back(ip.back() + static_cast<i64>(r.size()));
    return ip;
  }

  // A point away from the solution, so that every nonlinear term counts.
  static std::vector<double> start(i64 n) {
    std::vector<double> x(n);
    for (i64 j = 0; j < n; ++j) x[j] = 0.7 + 0.3 * std::sin(1.3 * j);
    return x;
  }
};

TEST_F(MsdJacobianTest, AnalyticEntriesMatchDifferencesOfTheResiduals) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"ALL", {"Discretized variable smoothing = ALL"}},
      {"NONE", {"Discretized variable smoothing = NONE"}},
      {"MIXED",
       {"Discretized variable smoothing = MIXED", "Number of unsmoothed variables = 1",
        "Unsmoothed variable index (1) = 2"}},
  };
  for (const auto& [name, smoothing] : cases) {
    SCOPED_TRACE(name);
    model_file(smoothing);
    DmdModel d(4, 5, 2, 1000);
    MsdDriver drv{d};
    MsdRoutine m;
    ASSERT_EQ(drv.setup(m), 1);
    m.body = [](const MsdArgs& a) {
      model_rows(a.ypt, a.s, a.u[0], a.ipt, a.fpt);
      if (*a.info == 7) place_entries(a);
    };
    const i64 n = d.n(), rows = d.m();
    ASSERT_EQ(n, 27);
    ASSERT_EQ(rows, 26);
    const auto pattern = structure(d);
    ASSERT_EQ(static_cast<i64>(pattern.size()), rows);
    const std::vector<i64> ip = row_pointers(pattern);
    std::vector<double> x = start(n), f(rows), dfdx(ip.back() - 1, 0.0);
    ASSERT_EQ(drv.call(2, x, f, dfdx, ip, m), 2);
    ASSERT_EQ(drv.call(7, x, f, dfdx, ip, m), 7);

    std::vector<double> analytic(rows * n, 0.0);
    for (i64 i = 0; i < rows; ++i)
      for (std::size_t k = 0; k < pattern[i].size(); ++k)
        analytic[i * n + pattern[i][k] - 1] += dfdx[ip[i] - 1 + static_cast<i64>(k)];
    // Central differences of the residual pass.
    std::vector<double> fp(rows), fm(rows);
    for (i64 j = 0; j < n; ++j) {
      const double step = 1e-6;
      std::vector<double> xp = x, xm = x;
      xp[j] += step;
      xm[j] -= step;
      drv.call(2, xp, fp, dfdx, ip, m);
      drv.call(2, xm, fm, dfdx, ip, m);
      for (i64 i = 0; i < rows; ++i) {
        const double difference = (fp[i] - fm[i]) / (2.0 * step);
        EXPECT_NEAR(analytic[i * n + j], difference, 1e-6 * (1.0 + std::fabs(difference)))
            << "row " << i + 1 << " column " << j + 1;
      }
    }
  }
}

// The same model written as a DMDSTD model gives the same residuals.
TEST_F(MsdJacobianTest, ResidualsEqualThoseOfTheModelRunAsDmdstd) {
  model_file({"Discretized variable smoothing = MIXED", "Number of unsmoothed variables = 1",
              "Unsmoothed variable index (1) = 2"});
  DmdModel d(4, 5, 2, 1000), std_model(4, 5, 2, 1000);
  MsdDriver drv{d};
  MsdRoutine m;
  ASSERT_EQ(drv.setup(m), 1);
  m.body = [](const MsdArgs& a) { model_rows(a.ypt, a.s, a.u[0], a.ipt, a.fpt); };
  ModelRoutine s;
  ASSERT_EQ(std_model.setup(s), 1);
  s.rows = [](const ModelCall& c, double* r, i64&) {
    model_rows(c.y.data(), c.s.data(), c.u[0], c.ipt, r);
  };
  std::vector<double> x = start(d.n()), f(d.m()), g(d.m()), dfdx(1);
  const std::vector<i64> ip(d.m() + 1, 1);
  ASSERT_EQ(drv.call(2, x, f, dfdx, ip, m), 2);
  ASSERT_EQ(std_model.call(2, x, g, s), 2);
  EXPECT_EQ(f, g);
}

// One entry too few or too many: the pass reports both counts and fails.
TEST_F(MsdJacobianTest, AWrongEntryCountIsReported) {
  model_file({"Discretized variable smoothing = ALL"});
  DmdModel d(4, 5, 2, 1000);
  MsdDriver drv{d};
  MsdRoutine m;
  ASSERT_EQ(drv.setup(m), 1);
  const std::vector<i64> ip = row_pointers(structure(d));
  const i64 nonzeros = ip.back() - 1;
  for (const i64 extra : {-1, 1}) {
    SCOPED_TRACE(extra);
    m.body = [extra](const MsdArgs& a) {
      model_rows(a.ypt, a.s, a.u[0], a.ipt, a.fpt);
      place_entries(a);
      if (a.ipt == 2) *a.count += extra;
    };
    std::vector<double> x = start(d.n()), f(d.m()), dfdx(nonzeros + 8, 0.0);
    const std::size_t before = out_lines().size();
    EXPECT_EQ(drv.call(7, x, f, dfdx, ip, m), -1);
    const std::vector<std::string> out = out_lines();
    ASSERT_GT(out.size(), before + 8);
    EXPECT_EQ(out[before + 3], "                 Error return VUK_DMDMSDRE called by model");
    EXPECT_EQ(out[before + 6],
              "                 Jacobian entries do not match the model structure");
    EXPECT_EQ(out[before + 7],
              "                 Entries of the pass      = " + fmt_i(nonzeros + extra, 10));
    EXPECT_EQ(out[before + 8],
              "                 Non-zeros of the model   = " + fmt_i(nonzeros, 10));
    EXPECT_EQ(std_lines().size(), out.size());
  }
}

}  // namespace
