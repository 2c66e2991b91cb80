// A small elastic QP built from dense data, a caller that answers the QP solver's requests with
// the dense Hessian, and a dense KKT solution of the same QP by LAPACK over every choice of
// active bounds. Free of the test framework, so that the benchmarks drive the solver alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "platform/sparse/sparse_sizing.h"
#include "qp/vuk_qp.h"
#include "support/lapack.h"

namespace vuk::testing {

using Vec = std::vector<double>;
using Matrix = std::vector<Vec>;

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kSlackGradient = 1e15;

inline std::size_t sz(i64 k) {
  return static_cast<std::size_t>(std::max<i64>(k, 0));
}

// The QP: minimise 0.5 x'Bx + c'x over K variables subject to A x + r psi = 0 and the bounds
// LO <= x <= HI, with the elastic slack psi in [0, 1] rewarded by -1e15 psi. BASIC names the
// variables the equations determine in the first basis (the others get unit rows); the first
// NFIX variables with LO = HI are fixed, their lower bounds at the head of the working set.
struct QpProblem {
  Matrix a;
  Vec r;
  Matrix b;
  Vec c;
  Vec lo, hi;
  std::vector<i64> basic;
  i64 nfix = 0;

  i64 k() const { return static_cast<i64>(c.size()); }
  i64 m() const { return static_cast<i64>(a.size()); }
};

// Two equations and bounds on every variable: the solve adds bounds to its working set.
inline QpProblem equalities_and_bounds(std::vector<i64> basic = {1, 3}) {
  return {.a = {{1, 2, 0, -1, 0}, {0, 1, 1, 0, 1}},
          .r = {-1, -2},
          .b = {{4, 1, 0, 0, 0},
                {1, 3, 1, 0, 0},
                {0, 1, 2, 0, 0},
                {0, 0, 0, 1, 0.5},
                {0, 0, 0, 0.5, 2}},
          .c = {-1, 2, -6, 3, -4},
          .lo = {-0.5, -1, -kInf, 0, -2},
          .hi = {2, 0.2, 2, 3, 0.5},
          .basic = std::move(basic)};
}

// What one solve returned.
struct QpResult {
  i64 info = 0;
  Vec x, y, g;
  std::vector<i64> list, signs;
  i64 nact = 0;
  std::string markers;
  std::vector<i64> requests;  // the IFLAG of every return
  Vukqp1 stats{};
};

// The arrays the solver is called with, built from a QpProblem.
class QpHarness {
 public:
  // G is the slack gradient magnitude: psi is rewarded by -G psi.
  explicit QpHarness(const QpProblem& s, double slack_gradient = kSlackGradient)
      : problem_(s), slack_gradient_(slack_gradient) {
    k_ = s.k();
    m_ = s.m();
    n_ = k_ + 1;
    iptr_.push_back(1);
    for (i64 i = 0; i < m_; ++i) {
      for (i64 j = 0; j < k_; ++j) {
        const double v = s.a[sz(i)][sz(j)];
        if (v != 0.0) {
          jcol_.push_back(j + 1);
          ja_.push_back(v);
        }
      }
      if (s.r[sz(i)] != 0.0) {
        jcol_.push_back(n_);
        ja_.push_back(s.r[sz(i)]);
      }
      iptr_.push_back(static_cast<i64>(ja_.size()) + 1);
    }
    for (i64 v = 1; v <= k_; ++v) {
      if (std::isfinite(s.lo[sz(v - 1)])) {
        ibl_.push_back(v);
        bl_.push_back(s.lo[sz(v - 1)]);
      }
    }
    ibl_.push_back(n_);
    bl_.push_back(0.0);
    for (i64 v = 1; v <= k_; ++v) {
      if (std::isfinite(s.hi[sz(v - 1)])) {
        ibu_.push_back(v);
        bu_.push_back(s.hi[sz(v - 1)]);
      }
    }
    ibu_.push_back(n_);
    bu_.push_back(1.0);
    nlb_ = static_cast<i64>(ibl_.size());
    nub_ = static_cast<i64>(ibu_.size());
    nnz_ = static_cast<i64>(ja_.size());
    b_full_.assign(sz(n_), Vec(sz(n_), 0.0));
    for (i64 i = 0; i < k_; ++i)
      for (i64 j = 0; j < k_; ++j) b_full_[sz(i)][sz(j)] = s.b[sz(i)][sz(j)];
    c_full_ = s.c;
    c_full_.push_back(-slack_gradient_);

    la = nnz_ + n_ + 1;
    lup = 2 * (4 * (n_ + 1 - m_) + m_ + nnz_);
    nhu = 20;
    idh = n_ - m_;
    reset_list();
    markers_.assign(sz(nlb_ + nub_), ' ');
  }

  // Another QP of the same structure (the same non-zeros, the same finite bounds) in place of
  // this one, as the next SQP iteration poses it; the working list, the signs and the work
  // areas stay. False when the structure differs.
  bool retarget(const QpProblem& s) {
    const QpHarness fresh(s, slack_gradient_);
    if (fresh.jcol_ != jcol_ || fresh.iptr_ != iptr_ || fresh.ibl_ != ibl_ || fresh.ibu_ != ibu_)
      return false;
    problem_ = s;
    ja_ = fresh.ja_;
    bl_ = fresh.bl_;
    bu_ = fresh.bu_;
    b_full_ = fresh.b_full_;
    c_full_ = fresh.c_full_;
    return true;
  }

  // What the QP step does with the working set at the end of a QP: the slack bound leaves it,
  // to the first free position, so that the next QP starts without it.
  void release_slack_bound() {
    const i64 ncon_index = ncon();
    for (i64 j = 1; j <= nact_; ++j) {
      if (list_[sz(j - 1)] != ncon_index) continue;
      std::swap(list_[sz(j - 1)], list_[sz(nact_ - 1)]);
      std::swap(signs_[sz(j - 1)], signs_[sz(nact_ - 1)]);
      --nact_;
      return;
    }
  }

  // The first working list: equations, the fixed variables' lower bounds, unit rows of the
  // other non-basic variables and of psi; signs the identity.
  void reset_list() {
    list_.clear();
    for (i64 i = 1; i <= m_; ++i) list_.push_back(i);
    for (i64 v = 1; v <= problem_.nfix; ++v) list_.push_back(m_ + lower_index(v));
    for (i64 v = problem_.nfix + 1; v <= k_; ++v)
      if (std::find(problem_.basic.begin(), problem_.basic.end(), v) == problem_.basic.end())
        list_.push_back(-v);
    list_.push_back(-n_);
    nact_ = m_ + problem_.nfix;
    signs_.resize(sz(n_));
    for (i64 i = 1; i <= n_; ++i) signs_[sz(i - 1)] = i;
  }

  // The position of variable V's lower bound among the lower bounds (1-based), 0 if none.
  i64 lower_index(i64 v) const {
    for (std::size_t i = 0; i < ibl_.size(); ++i)
      if (ibl_[i] == v) return static_cast<i64>(i) + 1;
    return 0;
  }

  i64 required_lw(bool own) const {
    return (own ? 0 : 4 * n_) + la + 6 * n_ + lup + idh + 3 * nhu + 3 * nhu * idh;
  }
  i64 required_liw(bool own) const {
    return 2 * la + (own ? 3 * n_ : 19 * n_ + 7) + 2 * lup + 8 * n_ + nhu;
  }

  // One solve: calls the solver until it returns IFLAG 1, answering every request. PRODUCT
  // may replace the caller's answer to request 2 (B d into W(1..n)); GRADIENT that to requests
  // 3 and 4.
  QpResult solve(i64 mode = 2, i64 iteration = 0, i64 lw_short = 0, i64 liw_short = 0,
                 i64 max_calls = 100000) {
    OPTP13.lu_factor_work = la;
    OPTP13.active_set_work = lup;
    OPTFIX.fixed_count = problem_.nfix;
    const bool own = USESPEXE() == 1;
    lw = required_lw(own) - lw_short;
    liw = required_liw(own) - liw_short;
    // The work areas live on from one solve to the next, as the caller's do.
    if (w_.size() != sz(lw)) w_.assign(sz(lw), 0.0);
    if (iw_.size() != sz(liw)) iw_.assign(sz(liw), 0);
    if (x_.size() != sz(n_)) {
      x_.assign(sz(n_), 0.0);
      d_.assign(sz(n_), 0.0);
      y_.assign(sz(n_), 0.0);
      g_.assign(sz(n_), 0.0);
    }
    const std::string var_desc(sz(30 * n_), ' '), eq_desc(sz(65 * std::max<i64>(m_, 1)), ' ');
    const std::string letters(sz(n_), 'O');
    std::vector<i64> var_map(sz(n_)), eq_map(sz(std::max<i64>(m_, 1)));
    for (std::size_t i = 0; i < var_map.size(); ++i) var_map[i] = static_cast<i64>(i) + 1;
    for (std::size_t i = 0; i < eq_map.size(); ++i) eq_map[i] = static_cast<i64>(i) + 1;
    const Vec xk(sz(n_), 0.0), scale(sz(n_), 1.0), eq_scale(sz(std::max<i64>(m_, 1)), 1.0);
    double factor_time = 0.0;
    QpResult res;
    i64 iflag = 1;
    for (i64 call = 0; call < max_calls; ++call) {
      VUKQPS(&n_, &m_, &nlb_, &nub_, ja_.data(), jcol_.data(), iptr_.data(), nullptr, nullptr,
             g_.data(), &f_, &nhu, &idh, x_.data(), nullptr, bl_.data(), bu_.data(), ibl_.data(),
             ibu_.data(), d_.data(), y_.data(), &nact_, list_.data(), signs_.data(),
             markers_.data(), var_desc.data(), eq_desc.data(), &iflag, &iteration, &lw, w_.data(),
             &liw, iw_.data(), &mode, &factor_time, &res.info, nullptr, nullptr, letters.data(),
             letters.data(), var_map.data(), eq_map.data(), xk.data(), scale.data(), " ",
             eq_scale.data(), 1, 30, 65, 1, 1, 1);
      res.requests.push_back(iflag);
      if (iflag == 1) break;
      if (iflag == 2) {
        const Vec bd = product(d_);
        std::copy(bd.begin(), bd.end(), w_.begin());
        if (product_override) product_override(w_);
      } else {
        const Vec bx = product(x_);
        f_ = 0.0;
        for (i64 i = 0; i < n_; ++i) {
          g_[sz(i)] = bx[sz(i)] + c_full_[sz(i)];
          f_ += x_[sz(i)] * (0.5 * bx[sz(i)] + c_full_[sz(i)]);
        }
        if (gradient_override) gradient_override(g_);
      }
    }
    res.x = x_;
    res.y = y_;
    res.g = g_;
    res.list = list_;
    res.signs = signs_;
    res.nact = nact_;
    res.markers = markers_;
    res.stats = VUKQP1;
    return res;
  }

  Vec product(const Vec& v) const {
    Vec r(sz(n_), 0.0);
    for (i64 i = 0; i < n_; ++i)
      for (i64 j = 0; j < n_; ++j) r[sz(i)] += b_full_[sz(i)][sz(j)] * v[sz(j)];
    return r;
  }

  // The normal of constraint index K over the K model variables.
  Vec normal(i64 kk) const {
    Vec a(sz(k_), 0.0);
    if (kk <= 0) {
      if (-kk <= k_) a[sz(-kk - 1)] = 1.0;
    } else if (kk <= m_) {
      a = problem_.a[sz(kk - 1)];
    } else if (kk <= m_ + nlb_) {
      const i64 v = ibl_[sz(kk - m_ - 1)];
      if (v <= k_) a[sz(v - 1)] = 1.0;
    } else {
      const i64 v = ibu_[sz(kk - m_ - nlb_ - 1)];
      if (v <= k_) a[sz(v - 1)] = -1.0;
    }
    return a;
  }

  // Whether X lies exactly on bound constraint KK.
  bool on_bound(i64 kk, const Vec& x) const {
    if (kk <= m_ + nlb_) return x[sz(ibl_[sz(kk - m_ - 1)] - 1)] == bl_[sz(kk - m_ - 1)];
    return x[sz(ibu_[sz(kk - m_ - nlb_ - 1)] - 1)] == bu_[sz(kk - m_ - nlb_ - 1)];
  }

  i64 n() const { return n_; }
  i64 m() const { return m_; }
  i64 ncon() const { return m_ + nlb_ + nub_; }
  i64 nlb() const { return nlb_; }
  const std::vector<i64>& list() const { return list_; }
  std::vector<i64>& list() { return list_; }
  std::vector<i64>& signs() { return signs_; }
  i64& nact() { return nact_; }
  std::vector<double>& bl() { return bl_; }
  std::vector<double>& bu() { return bu_; }

  i64 la = 0, lup = 0, nhu = 0, idh = 0, lw = 0, liw = 0;
  std::function<void(Vec&)> product_override, gradient_override;

 private:
  QpProblem problem_;
  double slack_gradient_ = kSlackGradient;
  i64 k_ = 0, m_ = 0, n_ = 0, nlb_ = 0, nub_ = 0, nnz_ = 0;
  std::vector<i64> jcol_, iptr_, ibl_, ibu_, list_, signs_;
  Vec ja_, bl_, bu_, c_full_;
  Matrix b_full_;
  i64 nact_ = 0;
  std::string markers_;
  Vec w_, x_, d_, y_, g_;
  std::vector<i64> iw_;
  double f_ = 0.0;
};

// The objective 0.5 x'Bx + c'x of the model variables of S (psi left out).
inline double model_objective(const QpProblem& s, const Vec& x) {
  double f = 0.0;
  for (i64 i = 0; i < s.k(); ++i) {
    double bx = 0.0;
    for (i64 j = 0; j < s.k(); ++j) bx += s.b[sz(i)][sz(j)] * x[sz(j)];
    f += x[sz(i)] * (0.5 * bx + s.c[sz(i)]);
  }
  return f;
}

// The solution of the QP with psi = 1 by the KKT conditions, over every choice of active bounds.
struct KktSolution {
  Vec x;
  Vec lambda;  // equation multipliers
  Vec z;       // bound multipliers by variable: B x + c = A' lambda + z
  double objective = 0.0;
};

// The KKT point of S with the bounds CHOICE (per variable: 0 free, 1 at lower, 2 at upper)
// active, when it is the optimum: it solves its KKT system, lies within the bounds and its bound
// multipliers are not negative.
inline std::optional<KktSolution> kkt_point(const QpProblem& s, const std::vector<int>& choice) {
  const i64 k = s.k(), m = s.m();
  std::vector<i64> act;
  for (i64 v = 0; v < k; ++v)
    if (choice[sz(v)] != 0) act.push_back(v);
  const i64 na = static_cast<i64>(act.size());
  const int dim = static_cast<int>(k + m + na);
  std::vector<double> mat(sz(dim) * sz(dim), 0.0), rhs(sz(dim), 0.0);
  const auto at = [&](i64 i, i64 j) -> double& { return mat[sz(j) * sz(dim) + sz(i)]; };
  for (i64 i = 0; i < k; ++i) {
    for (i64 j = 0; j < k; ++j) at(i, j) = s.b[sz(i)][sz(j)];
    rhs[sz(i)] = -s.c[sz(i)];
    for (i64 e = 0; e < m; ++e) at(i, k + e) = -s.a[sz(e)][sz(i)];
  }
  for (i64 e = 0; e < m; ++e) {
    for (i64 j = 0; j < k; ++j) at(k + e, j) = s.a[sz(e)][sz(j)];
    rhs[sz(k + e)] = -s.r[sz(e)];
  }
  for (i64 q = 0; q < na; ++q) {
    const i64 v = act[sz(q)];
    const double sign = choice[sz(v)] == 1 ? 1.0 : -1.0;
    at(v, k + m + q) = -sign;
    at(k + m + q, v) = sign;
    rhs[sz(k + m + q)] = sign * (choice[sz(v)] == 1 ? s.lo[sz(v)] : s.hi[sz(v)]);
  }
  const std::vector<double> system = mat, given = rhs;
  std::vector<int> piv(sz(dim));
  int info = 0, one = 1;
  // More equations and active bounds than variables make the system singular, whatever
  // rounding lets the factorisation pass.
  if (m + na > k) info = -1;
  if (info == 0 && dim > 0) dgetrf_(&dim, &dim, mat.data(), &dim, piv.data(), &info);
  if (info == 0) {
    if (dim > 0) dgetrs_("N", &dim, &one, mat.data(), &dim, piv.data(), rhs.data(), &dim, &info, 1);
    // A nearly singular system gives a solution that does not solve it.
    bool ok = true;
    for (int i = 0; i < dim && ok; ++i) {
      double row = 0.0, size = std::fabs(given[sz(i)]);
      for (int j = 0; j < dim; ++j) {
        row += system[sz(j) * sz(dim) + sz(i)] * rhs[sz(j)];
        size = std::max(size, std::fabs(system[sz(j) * sz(dim) + sz(i)] * rhs[sz(j)]));
      }
      ok = std::fabs(row - given[sz(i)]) <= 1e-10 * std::max(1.0, size);
    }
    for (i64 v = 0; v < k && ok; ++v) {
      const double x = rhs[sz(v)];
      const double t = 1e-9 * std::max(1.0, std::fabs(x));
      ok = x >= s.lo[sz(v)] - t && x <= s.hi[sz(v)] + t;
    }
    for (i64 q = 0; q < na && ok; ++q) {
      const i64 v = act[sz(q)];
      // Fixed variables are equalities; their multiplier has any sign.
      if (s.lo[sz(v)] != s.hi[sz(v)]) ok = rhs[sz(k + m + q)] >= -1e-9;
    }
    if (ok) {
      KktSolution sol;
      sol.x.assign(rhs.begin(), rhs.begin() + k);
      sol.lambda.assign(rhs.begin() + k, rhs.begin() + k + m);
      sol.z.assign(sz(k), 0.0);
      for (i64 q = 0; q < na; ++q) {
        const i64 v = act[sz(q)];
        sol.z[sz(v)] = (choice[sz(v)] == 1 ? 1.0 : -1.0) * rhs[sz(k + m + q)];
      }
      sol.objective = model_objective(s, sol.x);
      return sol;
    }
  }
  return std::nullopt;
}

// The solution of S by enumeration of the choices of active bounds. GUESS, when given, is tried
// first (a strictly convex QP has one optimum, so any choice that passes is the answer).
inline std::optional<KktSolution> dense_kkt(const QpProblem& s,
                                            const std::vector<int>* guess = nullptr) {
  if (guess != nullptr && guess->size() == sz(s.k())) {
    if (auto sol = kkt_point(s, *guess)) return sol;
  }
  const i64 k = s.k();
  std::vector<int> choice(sz(k), 0);
  const auto options = [&](i64 v) {
    std::vector<int> o = {0};
    if (std::isfinite(s.lo[sz(v)])) o.push_back(1);
    if (std::isfinite(s.hi[sz(v)])) o.push_back(2);
    return o;
  };
  std::vector<std::size_t> digit(sz(k), 0);
  for (;;) {
    for (i64 v = 0; v < k; ++v) choice[sz(v)] = options(v)[digit[sz(v)]];
    if (auto sol = kkt_point(s, choice)) return sol;
    i64 v = 0;
    for (; v < k; ++v) {
      if (++digit[sz(v)] < options(v).size()) break;
      digit[sz(v)] = 0;
    }
    if (v == k) return std::nullopt;
  }
}

}  // namespace vuk::testing
