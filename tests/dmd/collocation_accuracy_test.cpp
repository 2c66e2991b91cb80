// Collocation solutions against closed forms: the residuals of the driver, solved by Newton's
// method with a difference Jacobian and LAPACK's dense LU, reproduce the stability functions
// of the collocation methods on y' = -y and the exact solution of y' = 2z.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dmd/dmd_model_fixture.h"
#include "support/dense_lu.h"

namespace {

using vuk::i64;
using vuk::testing::DecayCase;
using vuk::testing::DmdModel;
using vuk::testing::equal_splines;
using vuk::testing::kDecayCases;
using vuk::testing::ModelCall;
using vuk::testing::ModelRoutine;

class AccuracyTest : public vuk::testing::DmdModelTest {
 protected:
  // Solves F(X) = 0 for the model's residuals by Newton's method (the problems are linear, so
  // two steps settle them) and returns X.
  std::vector<double> solve(DmdModel& d, ModelRoutine& m) {
    EXPECT_EQ(d.setup(m), 1);
    const i64 n = d.n();
    EXPECT_EQ(d.m(), n);
    std::vector<double> x(n, 0.5), f(n), g(n);
    for (int iteration = 0; iteration < 3; ++iteration) {
      EXPECT_EQ(d.call(2, x, f, m), 2);
      std::vector<double> columns(n * n);
      for (i64 j = 0; j < n; ++j) {
        const double step = 1e-7 * (1.0 + std::fabs(x[j]));
        std::vector<double> xj = x;
        xj[j] += step;
        d.call(2, xj, g, m);
        for (i64 i = 0; i < n; ++i) columns[j * n + i] = (g[i] - f[i]) / step;
      }
      std::vector<double> rhs(f);
      for (double& v : rhs) v = -v;
      const std::vector<double> dx =
          vuk::testing::DenseLu(static_cast<int>(n), columns).solve(rhs, false);
      for (i64 i = 0; i < n; ++i) x[i] += dx[i];
    }
    return x;
  }

  // y' = -y, y(0) = 1: the value at the end of the range.
  double decay(const std::vector<double>& zf, i64 nt, i64 method) {
    single_variable_mcd(zf, nt, method, "NONE");
    DmdModel d(static_cast<i64>(zf.size()) + 1, 6, 1, 2000);
    ModelRoutine m;
    m.rows = [](const ModelCall& c, double* r, i64&) {
      r[0] = c.ipt == 1 ? c.y[0] - 1.0 : c.s[0] + c.y[0];
    };
    return solve(d, m).back();
  }
};

TEST_F(AccuracyTest, DecayReproducesTheStabilityFunctions) {
  for (const DecayCase& c : kDecayCases) {
    SCOPED_TRACE(::testing::Message() << "NS " << c.ns << " NT " << c.nt << " METHOD " << c.method);
    EXPECT_NEAR(decay(equal_splines(c.ns), c.nt, c.method), c.expected, 1e-9);
  }
}

// Radau IIA with K = NT - 1 stages: the end-point error falls as h^(2K-1).
TEST_F(AccuracyTest, RadauEndPointErrorFallsWithItsOrder) {
  for (const i64 nt : {3, 4}) {
    const double order = 2.0 * (nt - 1) - 1.0;
    std::vector<double> errors;
    for (const int ns : {2, 4, 8})
      errors.push_back(std::fabs(decay(equal_splines(ns), nt, 2) - std::exp(-1.0)));
    for (std::size_t k = 1; k < errors.size(); ++k)
      EXPECT_NEAR(std::log2(errors[k - 1] / errors[k]), order, 0.25) << "NT " << nt;
  }
}

// y' = 2z, y(0) = 0 is solved exactly: y = z^2 at every point, whatever the points and the
// smoothing.
TEST_F(AccuracyTest, AQuadraticIsExactEverywhere) {
  const std::vector<double> zf{0.0, 0.4, 1.0, 2.5};
  for (const i64 nt : {3, 4}) {
    for (i64 method = 1; method <= 4; ++method) {
      for (const std::string smoothing : {"NONE", "ALL"}) {
        SCOPED_TRACE(::testing::Message()
                     << "NT " << nt << " METHOD " << method << " " << smoothing);
        single_variable_mcd(zf, nt, method, smoothing);
        DmdModel d(4, 6, 1, 2000);
        ModelRoutine m;
        m.rows = [](const ModelCall& c, double* r, i64&) {
          r[0] = c.ipt == 1 ? c.y[0] : c.s[0] - 2.0 * c.z;
        };
        const std::vector<double> x = solve(d, m);
        const std::vector<double> z = d.points();
        ASSERT_EQ(x.size(), z.size());
        for (std::size_t k = 0; k < z.size(); ++k) EXPECT_NEAR(x[k], z[k] * z[k], 1e-8) << k;
      }
    }
  }
}

}  // namespace
