// Random convex elastic QPs of the kind an SQP step poses, solved through the QP solver's
// requests and compared with their dense KKT solution, cold (the first QP of a solve) and warm
// (the next QP, from the working list the first one left). Used by the QP tests and by the QP
// benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "options/vuk_options.h"
#include "qp/qp_solver_state.h"
#include "qp/vuk_qp.h"
#include "support/qp_harness.h"

namespace vuk::testing {

// A reproducible stream of uniform numbers (the same on every platform).
class UniformStream {
 public:
  explicit UniformStream(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  double operator()(double lo, double hi) {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return lo + (hi - lo) * static_cast<double>(z >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_;
};

// K = 3..10 free model variables, each with finite bounds around the start point 0, and M = 1
// or 2 equations A x + r psi = 0 (the first M variables basic in the first basis) whose
// residual column r makes psi = 1 feasible at a point near the bounds of the non-basic
// variables; B positive definite. Such a phase 1 usually meets bounds of basic variables, which
// enter by column replacement.
inline QpProblem random_elastic_qp(std::uint64_t seed) {
  UniformStream u(seed);
  const i64 k = 3 + static_cast<i64>(seed % 8), m = 1 + static_cast<i64>((seed / 8) % 2);
  QpProblem p;
  Matrix l(sz(k), Vec(sz(k)));
  for (auto& row : l)
    for (double& v : row) v = u(-1.0, 1.0);
  p.b.assign(sz(k), Vec(sz(k), 0.0));
  for (i64 i = 0; i < k; ++i) {
    for (i64 j = 0; j < k; ++j)
      for (i64 q = 0; q < k; ++q) p.b[sz(i)][sz(j)] += l[sz(i)][sz(q)] * l[sz(j)][sz(q)];
    p.b[sz(i)][sz(i)] += 0.5;
  }
  // The basic variables have narrow bounds, which phase 1 tends to meet.
  for (i64 j = 0; j < k; ++j) {
    const double width = j < m ? u(0.05, 0.3) : u(0.3, 1.5);
    p.c.push_back(u(-3.0, 3.0));
    p.lo.push_back(-width);
    p.hi.push_back(j < m ? u(0.05, 0.3) : u(0.3, 1.5));
  }
  p.a.assign(sz(m), Vec(sz(k)));
  for (i64 i = 0; i < m; ++i) {
    for (double& v : p.a[sz(i)]) v = u(-1.0, 1.0);
    p.a[sz(i)][sz(i)] += p.a[sz(i)][sz(i)] < 0.0 ? -1.0 : 1.0;
  }
  Vec target(sz(k));
  for (i64 j = 0; j < k; ++j) {
    const double s = u(0.0, 1.0) < 0.5 ? p.lo[sz(j)] : p.hi[sz(j)];
    target[sz(j)] = j < m ? 0.5 * u(p.lo[sz(j)], p.hi[sz(j)]) : u(0.6, 0.95) * s;
  }
  for (i64 i = 0; i < m; ++i) {
    double ax = 0.0;
    for (i64 j = 0; j < k; ++j) ax += p.a[sz(i)][sz(j)] * target[sz(j)];
    p.r.push_back(-ax);
  }
  for (i64 i = 1; i <= m; ++i) p.basic.push_back(i);
  return p;
}

// The QP of the next SQP iteration after a full step to X: the same Hessian and equations, the
// bounds shifted by X (those active at X now at 0), the gradient of the model at X with a
// change, and a new residual column (psi = 1 feasible again).
inline QpProblem next_elastic_qp(const QpProblem& p, const Vec& x, std::uint64_t seed) {
  UniformStream u(seed ^ 0x5DEECE66DULL);
  QpProblem q = p;
  const i64 k = p.k();
  Vec target(sz(k));
  for (i64 j = 0; j < k; ++j) {
    q.lo[sz(j)] = p.lo[sz(j)] - x[sz(j)];
    q.hi[sz(j)] = p.hi[sz(j)] - x[sz(j)];
    double bx = 0.0;
    for (i64 i = 0; i < k; ++i) bx += p.b[sz(j)][sz(i)] * x[sz(i)];
    q.c[sz(j)] = p.c[sz(j)] + bx + u(-1.0, 1.0);
    target[sz(j)] = u(q.lo[sz(j)], q.hi[sz(j)]);
  }
  for (i64 i = 0; i < p.m(); ++i) {
    double ax = 0.0;
    for (i64 j = 0; j < k; ++j) ax += p.a[sz(i)][sz(j)] * target[sz(j)];
    q.r[sz(i)] = -ax;
  }
  return q;
}

// How one solve compares with the dense KKT solution of its QP.
struct ElasticOutcome {
  i64 info = 0;
  i64 converge = 0;
  i64 rigorous_before_phase2 = 0;  // column replacements before the slack bound came in
  bool reference = false;          // the dense KKT solve found the optimum
  bool psi_on_bound = false;       // psi exactly 1
  bool on_bounds = false;          // every variable of a working-set bound exactly on it
  // Largest relative differences, each |a - b| / max(1, |b|): the model variables, the model
  // objective, the equation and bound multipliers.
  double x_error = 0.0, objective_error = 0.0, multiplier_error = 0.0;
  Vec x;  // the solution, model variables and psi

  bool matches(double tol = 1e-8) const {
    return info == 1 && converge != 11 && reference && psi_on_bound && on_bounds &&
           x_error <= tol && objective_error <= tol && multiplier_error <= tol;
  }
};

inline double relative_error(double a, double b) {
  const double e = std::fabs(a - b) / std::max(1.0, std::fabs(b));
  return std::isnan(e) ? std::numeric_limits<double>::infinity() : e;
}

// One solve of H's QP S (mode and SQP iteration as the QP step passes them), compared with the
// dense KKT solution of S. The enumeration of that solution tries the solver's final active
// bounds first: when they are not the optimum's, the enumeration goes on and finds it.
inline ElasticOutcome solve_elastic(QpHarness& h, const QpProblem& s, i64 mode, i64 iteration) {
  ElasticOutcome o;
  int gradients = 0;
  h.gradient_override = [&](Vec&) {
    if (++gradients == 2) o.rigorous_before_phase2 = VUKQP1.rigorous_adds;
  };
  const QpResult r = h.solve(mode, iteration);
  h.gradient_override = nullptr;
  if (gradients < 2) o.rigorous_before_phase2 = r.stats.rigorous_adds;
  o.info = r.info;
  o.converge = r.stats.converge_condition;
  o.x = r.x;
  const i64 k = s.k(), m = s.m();
  o.psi_on_bound = r.x[sz(k)] == 1.0;
  o.on_bounds = true;
  for (i64 j = m + 1; j <= r.nact; ++j) {
    const i64 kk = r.list[sz(j - 1)];
    if (kk > m) o.on_bounds = o.on_bounds && h.on_bound(kk, r.x);
  }
  std::vector<int> guess(sz(k), 0);
  for (i64 j = m + 1; j <= r.nact; ++j) {
    const i64 kk = r.list[sz(j - 1)];
    if (kk <= m || kk == h.ncon()) continue;
    const Vec a = h.normal(kk);
    for (i64 v = 0; v < k; ++v)
      if (a[sz(v)] != 0.0) guess[sz(v)] = a[sz(v)] > 0.0 ? 1 : 2;
  }
  const std::optional<KktSolution> ref = dense_kkt(s, &guess);
  o.reference = ref.has_value();
  if (!ref) return o;
  for (i64 j = 0; j < k; ++j)
    o.x_error = std::max(o.x_error, relative_error(r.x[sz(j)], ref->x[sz(j)]));
  o.objective_error = relative_error(model_objective(s, r.x), ref->objective);
  for (i64 e = 0; e < m; ++e)
    o.multiplier_error =
        std::max(o.multiplier_error, relative_error(r.y[sz(e)], ref->lambda[sz(e)]));
  // The bound multipliers by variable, from the working set's bounds (psi's own left out).
  Vec z(sz(k), 0.0);
  for (i64 j = m + 1; j <= r.nact; ++j) {
    const i64 kk = r.list[sz(j - 1)];
    if (kk == h.ncon() || kk <= m) continue;
    const Vec a = h.normal(kk);
    for (i64 v = 0; v < k; ++v) z[sz(v)] += r.y[sz(j - 1)] * a[sz(v)];
  }
  for (i64 v = 0; v < k; ++v)
    o.multiplier_error = std::max(o.multiplier_error, relative_error(z[sz(v)], ref->z[sz(v)]));
  return o;
}

// The cold and the warm solve of one random elastic QP at the slack gradient G.
struct ElasticPair {
  ElasticOutcome cold, warm;
};

inline ElasticPair solve_elastic_pair(std::uint64_t seed, double g) {
  const QpProblem cold = random_elastic_qp(seed);
  OPTPM4.slack_gradient = g;
  VUKQP1 = Vukqp1{};
  qp::qp_solver_state().reset();
  QpHarness h(cold, g);
  ElasticPair pair;
  pair.cold = solve_elastic(h, cold, 2, 0);
  if (pair.cold.info != 1) return pair;
  const QpProblem warm = next_elastic_qp(cold, pair.cold.x, seed);
  h.release_slack_bound();
  if (!h.retarget(warm)) return pair;
  pair.warm = solve_elastic(h, warm, 2, 1);
  return pair;
}

}  // namespace vuk::testing
