// LUKVLE1 of Luksan and Vlcek at 100 variables, posed as a host poses it, from the published
// start and with the default options: its first step overflows the exponential of equation 1,
// and the solve must cut that trial and go on. The point it returns is checked against the
// Karush-Kuhn-Tucker point found here by a dense Newton solve of the optimality conditions,
// started from the returned point, and against the second-order condition there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "platform/fortran/units.h"
#include "solve/lukvle1_model.h"
#include "solve/solve_fixture.h"

namespace vuk::testing {
namespace {

using Matrix = std::vector<std::vector<double>>;
using Vec = std::vector<double>;

// x := A \ b by Gaussian elimination with partial pivoting (A is copied).
Vec dense_solve(Matrix a, Vec b) {
  const std::size_t n = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
    std::swap(a[k], a[p]);
    std::swap(b[k], b[p]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const double l = a[i][k] / a[k][k];
      if (l == 0.0) continue;
      for (std::size_t j = k; j < n; ++j) a[i][j] -= l * a[k][j];
      b[i] -= l * b[k];
    }
  }
  for (std::size_t k = n; k-- > 0;) {
    for (std::size_t j = k + 1; j < n; ++j) b[k] -= a[k][j] * b[j];
    b[k] /= a[k][k];
  }
  return b;
}

// The Jacobian of the equations as a dense M x N matrix.
Matrix dense_jacobian(const Lukvle1& model, const example::Problem& p, const Vec& x) {
  const std::size_t n = x.size(), m = p.equations.size();
  Vec values(p.columns.size());
  model.jacobian(x, values);
  Matrix j(m, Vec(n, 0.0));
  for (std::size_t i = 0; i < m; ++i)
    for (auto k = p.row_start[i]; k < p.row_start[i + 1]; ++k) {
      const auto e = static_cast<std::size_t>(k - 1);
      j[i][static_cast<std::size_t>(p.columns[e] - 1)] = values[e];
    }
  return j;
}

// The Hessian of the Lagrangian f - lambda' c, written out here from the model's formulas:
// the chained Rosenbrock terms, and for equation k (variables p = x_k, a = x_{k+1},
// b = x_{k+2}, with sin(a - b) sin(a + b) = sin(a)^2 - sin(b)^2) the second derivatives
// c_pp = -(2 + p) e, c_pa = (1 + p) e, c_aa = 18 a + 2 cos 2a - p e, c_bb = -2 cos 2b,
// where e = exp(p - a).
Matrix lagrangian_hessian(const Vec& x, const Vec& lambda) {
  const std::size_t n = x.size();
  Matrix h(n, Vec(n, 0.0));
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i][i] += 1200.0 * x[i] * x[i] - 400.0 * x[i + 1] + 2.0;
    h[i][i + 1] -= 400.0 * x[i];
    h[i + 1][i] -= 400.0 * x[i];
    h[i + 1][i + 1] += 200.0;
  }
  for (std::size_t k = 0; k + 2 < n; ++k) {
    const double p = x[k], a = x[k + 1], b = x[k + 2], e = std::exp(p - a), l = lambda[k];
    h[k][k] -= l * (-(2.0 + p) * e);
    h[k][k + 1] -= l * (1.0 + p) * e;
    h[k + 1][k] -= l * (1.0 + p) * e;
    h[k + 1][k + 1] -= l * (18.0 * a + 2.0 * std::cos(2.0 * a) - p * e);
    h[k + 2][k + 2] -= l * (-2.0 * std::cos(2.0 * b));
  }
  return h;
}

class Lukvle1Solve : public SolveTest {};

TEST_F(Lukvle1Solve, FromThePublishedStartTheOverflowingFirstStepIsCutAndTheSolveConverges) {
  constexpr std::size_t n = 100, m = n - 2;
  const Lukvle1 model;
  const example::Problem problem = lukvle1_problem(n);
  example::HostRun run = make_run(problem, model);
  ASSERT_EQ(run.solve(), VUK_STATUS_CONVERGED) << host_text();

  // The first trial of the solve met a residual without a number, and was cut.
  fortran::flush_all();
  std::ifstream in(dir_.path() / "lukvle1.qtslv");
  std::string report, line;
  while (std::getline(in, line)) report += line + "\n";
  EXPECT_NE(report.find("  Trial rejected, step cut: "), std::string::npos) << report;

  // Newton on the optimality conditions grad f - J' lambda = 0, c = 0, from the returned point
  // and the least-squares multipliers there.
  const Vec x_solve = run.x;
  Vec x = x_solve, lambda(m, 0.0);
  {
    const Matrix j = dense_jacobian(model, problem, x);
    Vec g(n);
    model.gradient(x, g);
    Matrix jjt(m, Vec(m, 0.0));
    Vec jg(m, 0.0);
    for (std::size_t r = 0; r < m; ++r) {
      for (std::size_t c = 0; c < n; ++c) jg[r] += j[r][c] * g[c];
      for (std::size_t s = 0; s < m; ++s)
        for (std::size_t c = 0; c < n; ++c) jjt[r][s] += j[r][c] * j[s][c];
    }
    lambda = dense_solve(jjt, jg);
  }
  double kkt_norm = 1.0;
  for (int it = 0; it < 20 && kkt_norm > 1e-12; ++it) {
    const Matrix j = dense_jacobian(model, problem, x);
    const Matrix h = lagrangian_hessian(x, lambda);
    Vec g(n), c(m);
    model.gradient(x, g);
    model.residuals(x, c);
    Matrix k(n + m, Vec(n + m, 0.0));
    Vec rhs(n + m);
    kkt_norm = 0.0;
    for (std::size_t a = 0; a < n; ++a) {
      double stationarity = g[a];
      for (std::size_t r = 0; r < m; ++r) stationarity -= j[r][a] * lambda[r];
      rhs[a] = -stationarity;
      kkt_norm = std::max(kkt_norm, std::fabs(stationarity));
      for (std::size_t b = 0; b < n; ++b) k[a][b] = h[a][b];
      for (std::size_t r = 0; r < m; ++r) k[a][n + r] = -j[r][a];
    }
    for (std::size_t r = 0; r < m; ++r) {
      rhs[n + r] = -c[r];
      kkt_norm = std::max(kkt_norm, std::fabs(c[r]));
      for (std::size_t a = 0; a < n; ++a) k[n + r][a] = j[r][a];
    }
    const Vec step = dense_solve(k, rhs);
    for (std::size_t a = 0; a < n; ++a) x[a] += step[a];
    for (std::size_t r = 0; r < m; ++r) lambda[r] += step[n + r];
  }
  ASSERT_LE(kkt_norm, 1e-10) << "the dense Newton solve of the optimality conditions";

  // The returned point is that KKT point to the default tolerances. (From this start it is the
  // local minimum with f = 6.23246; the global one, f = 0 at x = 1, lies in another basin.)
  double dx = 0.0;
  for (std::size_t a = 0; a < n; ++a) dx = std::max(dx, std::fabs(x_solve[a] - x[a]));
  EXPECT_LE(dx, 2e-4);
  const double f = model.objective(x);
  EXPECT_NEAR(f, 6.23246, 1e-5);
  EXPECT_NEAR(model.objective(x_solve), f, 1e-6 * f);
  Vec c(m);
  model.residuals(x_solve, c);
  for (std::size_t r = 0; r < m; ++r) EXPECT_LE(std::fabs(c[r]), 1e-4) << "equation " << r + 1;

  // The second-order condition: the Hessian of the Lagrangian is positive definite on the null
  // space of J, spanned by moving x_1 or x_N with x_2 .. x_{N-1} following the equations.
  const Matrix j = dense_jacobian(model, problem, x);
  const Matrix h = lagrangian_hessian(x, lambda);
  Matrix z(2, Vec(n, 0.0));
  for (std::size_t d = 0; d < 2; ++d) {
    const std::size_t free = d == 0 ? 0 : n - 1;
    Matrix basis(m, Vec(m, 0.0));
    Vec rhs(m);
    for (std::size_t r = 0; r < m; ++r) {
      for (std::size_t b = 0; b < m; ++b) basis[r][b] = j[r][b + 1];
      rhs[r] = -j[r][free];
    }
    const Vec follow = dense_solve(basis, rhs);
    z[d][free] = 1.0;
    for (std::size_t b = 0; b < m; ++b) z[d][b + 1] = follow[b];
  }
  double reduced[2][2] = {};
  for (std::size_t u = 0; u < 2; ++u)
    for (std::size_t v = 0; v < 2; ++v)
      for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) reduced[u][v] += z[u][a] * h[a][b] * z[v][b];
  EXPECT_GT(reduced[0][0], 0.0);
  EXPECT_GT(reduced[0][0] * reduced[1][1] - reduced[0][1] * reduced[1][0], 0.0);
}

}  // namespace
}  // namespace vuk::testing
