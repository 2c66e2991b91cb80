#include "derivative_check.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace vuk::bench {
namespace {

using Vec = std::vector<double>;

// A times D, A the Jacobian values in the problem's compressed rows.
Vec jacobian_times(const example::Problem& p, const Vec& a, const Vec& d) {
  Vec out(p.equations.size(), 0.0);
  for (std::size_t i = 0; i < out.size(); ++i)
    for (i64 k = p.row_start[i]; k < p.row_start[i + 1]; ++k)
      out[i] += a[static_cast<std::size_t>(k - 1)] *
                d[static_cast<std::size_t>(p.columns[static_cast<std::size_t>(k - 1)] - 1)];
  return out;
}

// sigma grad f + J' lambda.
Vec lagrangian_gradient(const BenchProblem& b, const Vec& x, double sigma, const Vec& lambda) {
  const example::Problem& p = b.problem;
  Vec g(x.size(), 0.0), a(p.columns.size());
  b.model->gradient(x, g);
  for (double& v : g) v *= sigma;
  b.model->jacobian(x, a);
  for (std::size_t i = 0; i < lambda.size(); ++i)
    for (i64 k = p.row_start[i]; k < p.row_start[i + 1]; ++k)
      g[static_cast<std::size_t>(p.columns[static_cast<std::size_t>(k - 1)] - 1)] +=
          lambda[i] * a[static_cast<std::size_t>(k - 1)];
  return g;
}

// The relative error of an analytic directional derivative against its central difference.
double relative_error(const Vec& analytic, const Vec& differenced) {
  double err = 0.0, scale = 1.0;
  for (std::size_t i = 0; i < analytic.size(); ++i) {
    err = std::max(err, std::fabs(analytic[i] - differenced[i]));
    scale = std::max(scale, std::fabs(analytic[i]));
  }
  return err / scale;
}

}  // namespace

DerivativeCheck check_derivatives(const BenchProblem& b, std::span<const double> at) {
  const example::Problem& p = b.problem;
  const std::size_t n = at.size(), m = p.equations.size();
  const Vec x(at.begin(), at.end());
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  Vec d(n), lambda(m);
  for (double& v : d) v = unit(rng);
  for (double& v : lambda) v = unit(rng);
  double xscale = 1.0;
  for (double v : x) xscale = std::max(xscale, std::fabs(v));
  const double eps = 1.0E-6 * xscale;
  Vec xp(n), xm(n);
  for (std::size_t j = 0; j < n; ++j) {
    xp[j] = x[j] + eps * d[j];
    xm[j] = x[j] - eps * d[j];
  }
  DerivativeCheck check;
  const auto note = [&](double err, const char* what) {
    if (err > check.worst) {
      check.worst = err;
      check.where = what;
    }
  };

  Vec a(p.columns.size()), rp(m), rm(m);
  b.model->jacobian(x, a);
  b.model->residuals(xp, rp);
  b.model->residuals(xm, rm);
  Vec fd(m);
  for (std::size_t i = 0; i < m; ++i) fd[i] = (rp[i] - rm[i]) / (2.0 * eps);
  note(relative_error(jacobian_times(p, a, d), fd), "Jacobian");

  Vec g(n, 0.0);
  b.model->gradient(x, g);
  double gd = 0.0;
  for (std::size_t j = 0; j < n; ++j) gd += g[j] * d[j];
  const double fdiff = (b.model->objective(xp) - b.model->objective(xm)) / (2.0 * eps);
  note(relative_error({gd}, {fdiff}), "gradient");

  std::vector<i64> rows, cols;
  b.model->hessian_pattern(rows, cols);
  Vec h(rows.size()), hd(n, 0.0);
  b.model->lagrangian_hessian(x, 1.0, lambda, h);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto r = static_cast<std::size_t>(rows[k]), c = static_cast<std::size_t>(cols[k]);
    hd[r] += h[k] * d[c];
    if (r != c) hd[c] += h[k] * d[r];
  }
  const Vec lp = lagrangian_gradient(b, xp, 1.0, lambda),
            lm = lagrangian_gradient(b, xm, 1.0, lambda);
  Vec hfd(n);
  for (std::size_t j = 0; j < n; ++j) hfd[j] = (lp[j] - lm[j]) / (2.0 * eps);
  note(relative_error(hd, hfd), "Hessian of the Lagrangian");
  return check;
}

}  // namespace vuk::bench
