// Test fixture of the QP step: the SQP loop's side of one call (the linearised problem in
// compressed rows, bounds on every variable, the Hessian as a diagonal plus stored update pairs
// in the real work area) and a way to script the QP solver the step drives.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "qp/qp_solver_fixture.h"
#include "qp/qp_step.h"
#include "sqp/vuk_sqp.h"

namespace vuk::testing {

// What a scripted QP solver sees and sets in one call.
struct SolverCall {
  i64 n, m, nlb, nub;
  double* ja;
  const i64 *jcol, *iptr;
  double *g, *f;
  double* x;
  const double *bl, *bu;
  const i64 *ibl, *ibu;
  double *d, *y;
  i64* nact;
  i64* wlist;
  i64* iflag;
  double* w;
  i64 mode;
  i64* info;
};

inline std::function<void(SolverCall&)>& solver_script() {
  static std::function<void(SolverCall&)> script;
  return script;
}

inline void scripted_solver(const i64* n, const i64* m, const i64* nlb, const i64* nub,
                            const double* ja, const i64* jcol, const i64* iptr, const void*,
                            const void*, double* g, double* f, const i64*, const i64*, double* x,
                            const void*, const double* bl, const double* bu, const i64* ibl,
                            const i64* ibu, double* d, double* y, i64* nact, i64* wlist, i64*,
                            char*, const char*, const char*, i64* iflag, const i64*, const i64*,
                            double* w, const i64*, i64*, const i64* qp_mode, double*, i64* info,
                            const void*, const void*, const char*, const char*, const i64*,
                            const i64*, const double*, const double*, const char*, const double*,
                            flen, flen, flen, flen, flen, flen) {
  SolverCall c{*n,       *m,   *nlb,  *nub,  const_cast<double*>(ja),
               jcol,     iptr, g,     f,     x,
               bl,       bu,   ibl,   ibu,   d,
               y,        nact, wlist, iflag, w,
               *qp_mode, info};
  solver_script()(c);
}

// One problem of the SQP side: minimise 0.5 d'Bd + c'd subject to A d + r = 0 (relaxed by psi)
// and LO <= X + d <= HI, with B = diag(DIAG) + the update pairs (A_k, U_k), (B_k, V_k).
struct StepProblem {
  Matrix a;
  Vec r, c, x, lo, hi, diag;
  Vec pair_a, pair_b;  // coefficients of the stored update pairs
  Matrix pair_u, pair_v;
  std::vector<i64> initial;  // independent-variable list (working-list encoding)

  i64 n() const { return static_cast<i64>(c.size()); }
  i64 m() const { return static_cast<i64>(a.size()); }
  Matrix hessian() const {
    Matrix b(sz(n()), Vec(sz(n()), 0.0));
    for (i64 i = 0; i < n(); ++i) b[sz(i)][sz(i)] = diag[sz(i)];
    for (std::size_t k = 0; k < pair_a.size(); ++k)
      for (i64 i = 0; i < n(); ++i)
        for (i64 j = 0; j < n(); ++j)
          b[sz(i)][sz(j)] += pair_a[k] * pair_u[k][sz(i)] * pair_u[k][sz(j)] +
                             pair_b[k] * pair_v[k][sz(i)] * pair_v[k][sz(j)];
    return b;
  }
};

// The arguments of QPSTEP for a StepProblem, kept across calls as the SQP loop keeps them.
class StepHarness {
 public:
  explicit StepHarness(const StepProblem& p) : p_(p) {
    n = p.n();
    m = p.m();
    nq = n + 1;
    nbl = nbu = n;
    for (i64 i = 0; i < m; ++i) {
      iptr.push_back(static_cast<i64>(ja.size()) + 1);
      for (i64 j = 0; j < n; ++j)
        if (p.a[sz(i)][sz(j)] != 0.0) {
          ja.push_back(p.a[sz(i)][sz(j)]);
          jcol.push_back(j + 1);
        }
    }
    iptr.push_back(static_cast<i64>(ja.size()) + 1);
    nz = static_cast<i64>(ja.size());
    ja.resize(sz(nz + m), -7.0);
    jcol.resize(sz(nz + m), -7);
    x = p.x;
    bl = p.lo;
    bu = p.hi;
    for (i64 v = 1; v <= n; ++v) {
      ibl.push_back(v);
      ibu.push_back(v);
    }
    ibl.push_back(0);
    ibu.push_back(0);
    d.assign(sz(nq), 0.0);
    xmin.assign(sz(nq), 0.0);
    xmax.assign(sz(nq), 0.0);
    active.assign(sz(ncon()), 0);
    wlist.assign(sz(nq), 0);
    signs.resize(sz(nq));
    for (i64 i = 1; i <= nq; ++i) signs[sz(i - 1)] = i;
    initial = p.initial;
    if (initial.empty()) initial.assign(sz(std::max<i64>(n - m, 1)), 0);
    lambda.assign(sz(ncon()), 0.0);
    qd.assign(sz(nq), 0.0);
    y.assign(sz(nq), 0.0);
    bxg.assign(sz(nq), 0.0);
    g = p.c;
    g.push_back(0.0);
    r = p.r;
    vscale.assign(sz(nq), 1.0);
    eq_scale.assign(sz(nq), 0.0);
    var_desc.assign(sz(30 * nq), ' ');
    for (i64 v = 1; v <= n; ++v) {
      const std::string name = "Variable " + std::to_string(v);
      var_desc.replace(sz(30 * (v - 1)), name.size(), name);
    }
    eq_desc.assign(sz(65 * std::max<i64>(m, 1)), ' ');
    markers.assign(sz(nbl + nbu + 2), ' ');
    letters.assign(sz(nq), 'O');
    step_marks.assign(sz(nq), ' ');
    for (i64 i = 1; i <= nq; ++i) var_map.push_back(i);
    for (i64 i = 1; i <= std::max<i64>(m, 1); ++i) eq_map.push_back(i);
    initial_bl.assign(sz(n), 0.0);
    initial_bu.assign(sz(n), 0.0);

    // The real work area: the Hessian diagonal and update pairs, then the QP area.
    const i64 pairs = static_cast<i64>(p.pair_a.size());
    OPTPT1 = Optpt1{};
    OPTPT1.ncon = ncon();
    OPTPT1.hessian_diagonal = 1;
    OPTPT1.coefficients_a = 1 + n;
    OPTPT1.coefficients_b = OPTPT1.coefficients_a + pairs;
    OPTPT1.vectors_u = OPTPT1.coefficients_b + pairs;
    OPTPT1.vectors_v = OPTPT1.vectors_u + n * pairs;
    OPTPT1.qp_real_area = OPTPT1.vectors_v + n * pairs;
    OPTPT1.stored_updates = pairs;
    la = nz + m + nq + 1;
    lup = 2 * (4 * (nq + 1 - m) + m + nz + m);
    idh = nq - m;
    const bool own = USESPEXE() == 1;
    lw = (own ? 0 : 4 * nq) + la + 6 * nq + lup + idh + 3 * nhu + 3 * nhu * idh;
    liw = 2 * la + (own ? 3 * nq : 19 * nq + 7) + 2 * lup + 8 * nq + nhu;
    OPTP13.lu_factor_work = la;
    OPTP13.active_set_work = lup;
    OPTPT3 = Optpt3{};
    OPTPT3.qp_real_length = lw;
    OPTPT3.qp_integer_start = 1;
    OPTPT3.qp_integer_length = liw;
    w.assign(sz(OPTPT1.qp_real_area - 1 + lw), 0.0);
    for (i64 i = 0; i < n; ++i) w[sz(i)] = p.diag[sz(i)];
    for (i64 k = 0; k < pairs; ++k) {
      w[sz(OPTPT1.coefficients_a - 1 + k)] = p.pair_a[sz(k)];
      w[sz(OPTPT1.coefficients_b - 1 + k)] = p.pair_b[sz(k)];
      for (i64 i = 0; i < n; ++i) {
        w[sz(OPTPT1.vectors_u - 1 + k * n + i)] = p.pair_u[sz(k)][sz(i)];
        w[sz(OPTPT1.vectors_v - 1 + k * n + i)] = p.pair_v[sz(k)][sz(i)];
      }
    }
    iw.assign(sz(liw), 0);
  }

  i64 ncon() const { return m + nbl + nbu; }
  double* qp_area() { return w.data() + OPTPT1.qp_real_area - 1; }

  // One QP step at SQP iteration ITER after a step of length ALPHA.
  void call(i64 iter, double step_length = 1.0) {
    OPTPT1.iteration = iter;
    alpha = step_length;
    QPSTEP(&n, &nq, &nhu, &m, x.data(), d.data(), &radius, bl.data(), bu.data(), ibl.data(),
           ibu.data(), &nbl, &nbu, xmin.data(), xmax.data(), &final_count, active.data(),
           wlist.data(), signs.data(), initial.data(), lambda.data(), qd.data(), y.data(),
           bxg.data(), g.data(), r.data(), ja.data(), jcol.data(), iptr.data(), nullptr, nullptr,
           &idh, vscale.data(), eq_scale.data(), var_desc.data(), eq_desc.data(), markers.data(),
           &alpha, &lw, w.data(), &liw, iw.data(), &factor_time, &elapsed, nullptr, nullptr, &info,
           letters.data(), letters.data(), var_map.data(), eq_map.data(), nullptr, nullptr,
           step_marks.data(), initial_bl.data(), initial_bu.data(), &start_count, &nce, 30, 65, 1,
           1, 1, 1);
  }

  i64 n, m, nq, nbl, nbu, nz, la = 0, lup = 0, idh = 0, lw = 0, liw = 0, nhu = 20, nce = 0;
  i64 final_count = -1, info = 1, start_count = -1;
  double radius = 1e20, alpha = 1.0, factor_time = 0.0, elapsed = -1.0;
  Vec x, d, bl, bu, xmin, xmax, lambda, qd, y, bxg, g, r, ja, vscale, eq_scale, w, initial_bl,
      initial_bu;
  std::vector<i64> ibl, ibu, active, wlist, signs, initial, jcol, iptr, var_map, eq_map, iw;
  std::string var_desc, eq_desc, markers, letters, step_marks;

 private:
  StepProblem p_;
};

// The QP solver's fixture with the step's saved state and records cleared too.
class QpStepTest : public QpSolverTest {
 protected:
  void SetUp() override {
    QpSolverTest::SetUp();
    qp::qp_step_state().reset();
    OPTACT = Optact{};
    OPTSAV = Optsav{};
    VUK_OPTIME.qp_time = 0.0;
  }
  void TearDown() override {
    qp::replace_qp_solver_for_tests(nullptr);
    solver_script() = nullptr;
    qp::qp_step_state().reset();
    OPTPT1 = Optpt1{};
    OPTPT3 = Optpt3{};
    OPTACT = Optact{};
    QpSolverTest::TearDown();
  }
  // Scripts the QP solver.
  void script(std::function<void(SolverCall&)> s) {
    solver_script() = std::move(s);
    qp::replace_qp_solver_for_tests(&scripted_solver);
  }
};

}  // namespace vuk::testing
