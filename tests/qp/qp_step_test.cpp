// The QP step of an SQP iteration: the working list it starts from, the elastic slack column,
// the step bounds and trust region, the answers to the QP solver's requests, the mapping of a
// failed QP to the SQP's INFO and the result scattered back in the SQP's numbering.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/fortran/format.h"
#include "qp/qp_step_fixture.h"

namespace vuk::testing {
namespace {

// Two variables with bounds [-1, 2] and [-3, 1] at X = (0.5, -1), one equation 2 d1 - d2 + 0.5
// = 0, and a Hessian diagonal with one stored update pair.
StepProblem two_variables() {
  StepProblem p;
  p.a = {{2.0, -1.0}};
  p.r = {0.5};
  p.c = {1.0, -2.0};
  p.x = {0.5, -1.0};
  p.lo = {-1.0, -3.0};
  p.hi = {2.0, 1.0};
  p.diag = {2.0, 3.0};
  p.pair_a = {0.5};
  p.pair_b = {-0.25};
  p.pair_u = {{1.0, 1.0}};
  p.pair_v = {{1.0, -1.0}};
  p.initial = {-2};
  return p;
}

// A solver that ends at once with STATUS, leaving NACT entries in the working set.
std::function<void(SolverCall&)> ends_with(i64 status) {
  return [status](SolverCall& c) {
    *c.iflag = 1;
    *c.info = status;
  };
}

TEST_F(QpStepTest, FailedQpStatusesMapToSqpInfo) {
  struct Case {
    i64 status, info;
    bool message;
  };
  // A singular basis ends the solve as a singular Jacobian does; the QP named it in its box.
  for (const Case& k : {Case{-100, 15, false}, Case{-199, 15, false}, Case{-99, 5, true},
                        Case{-200, 5, true}, Case{0, 5, true}, Case{-336, 10, false}}) {
    SCOPED_TRACE(k.status);
    StepHarness h(two_variables());
    const Vec ja = h.ja;
    const std::vector<i64> iptr = h.iptr;
    script(ends_with(k.status));
    h.call(0);
    EXPECT_EQ(h.info, k.info);
    const std::vector<std::string> expected =
        k.message ? std::vector<std::string>{"", "     Error return from QP... QP info = " +
                                                     fortran::fmt_i(k.status, 7)}
                  : std::vector<std::string>{};
    EXPECT_EQ(out_lines(), recs(expected));
    // The exit still runs: the slack column is gone and one entry left the working set.
    EXPECT_EQ(h.iptr, iptr);
    EXPECT_EQ(std::vector<double>(h.ja.begin(), h.ja.begin() + h.nz),
              std::vector<double>(ja.begin(), ja.begin() + h.nz));
    EXPECT_EQ(h.final_count, 0);
    units_.reset();
    units_ = std::make_unique<CapturedUnits>(std::initializer_list<fortran::Unit>{kQpStd, kQpOut});
  }
}

// How a solve may end: its working list and multipliers, and what the step returns from them.
struct ScatterCase {
  std::vector<i64> list;  // the working list at the end, all of it in the working set
  std::vector<i64> final_list, active;
  Vec lambda;
};

TEST_F(QpStepTest, AnswersTheRequestsAndScattersTheResultInSqpNumbering) {
  // The constraint indices of the QP: equation 1, lower bounds 2, 3, psi's lower bound 4, upper
  // bounds 5, 6, the slack bound 7. In the SQP's numbering the upper bounds are 4 and 5.
  for (const ScatterCase& k :
       {ScatterCase{{1, 7, 2}, {1, 2, 7}, {1, 2}, {4.0, 6.0, 0.0, 0.0, 0.0}},
        ScatterCase{{1, 6, 7}, {1, 6, 7}, {1, 5}, {4.0, 0.0, 0.0, 0.0, 5.0}}}) {
    SCOPED_TRACE(k.list[1]);
    qp::qp_step_state().reset();
    StepHarness h(two_variables());
    OPTPM4.unstructured_lu = -1000;  // row scaling off for the whole solve
    const Vec ja = h.ja;
    const std::vector<i64> jcol = h.jcol, iptr = h.iptr;
    const Matrix b = two_variables().hessian();
    std::vector<i64> requests;
    script([&](SolverCall& c) {
      requests.push_back(*c.iflag);
      if (*c.iflag == 1) {  // the start: the slack column holds the residual
        EXPECT_EQ(c.iptr[1], 4);
        EXPECT_EQ(c.jcol[2], 3);
        EXPECT_EQ(c.ja[2], 0.5);
        EXPECT_EQ(h.g[2], -1e15);
        EXPECT_EQ((Vec{c.bl[0], c.bl[1], c.bl[2]}), (Vec{-1.5, -2.0, 0.0}));
        EXPECT_EQ((Vec{c.bu[0], c.bu[1], c.bu[2]}), (Vec{1.5, 2.0, 1.0}));
        EXPECT_EQ((std::vector<i64>{c.ibl[2], c.ibu[2]}), (std::vector<i64>{3, 3}));
        EXPECT_EQ(std::vector<i64>(c.wlist, c.wlist + 3), (std::vector<i64>{1, -2, 7}));
        EXPECT_EQ(*c.nact, 1);
        c.d[0] = 1.0;
        c.d[1] = 2.0;
        c.d[2] = 0.5;
        *c.iflag = 2;
      } else if (*c.iflag == 2) {
        EXPECT_DOUBLE_EQ(c.w[0], b[0][0] * 1.0 + b[0][1] * 2.0);
        EXPECT_DOUBLE_EQ(c.w[1], b[1][0] * 1.0 + b[1][1] * 2.0);
        EXPECT_EQ(c.w[2], 0.0);
        c.x[0] = 0.3;
        c.x[1] = -0.2;
        c.x[2] = 1.0;
        *c.iflag = 3;
      } else {
        const double bx0 = b[0][0] * 0.3 - b[0][1] * 0.2, bx1 = b[1][0] * 0.3 - b[1][1] * 0.2;
        EXPECT_DOUBLE_EQ(c.g[0], bx0 + 1.0);
        EXPECT_DOUBLE_EQ(c.g[1], bx1 - 2.0);
        EXPECT_EQ(c.g[2], -1e15);
        // g'x carries -G psi and the objective adds G back, to within a rounding of G.
        EXPECT_NEAR(*c.f, 0.5 * (0.3 * bx0 - 0.2 * bx1) + 0.3 + 0.4, 0.25);
        std::copy(k.list.begin(), k.list.end(), c.wlist);
        *c.nact = 3;
        const Vec y = {4.0, 5.0, 6.0};
        std::copy(y.begin(), y.end(), c.y);
        *c.iflag = 1;
        *c.info = 1;
      }
    });
    h.call(0);
    EXPECT_EQ(requests, (std::vector<i64>{1, 2, 3}));
    EXPECT_EQ(h.info, 1);
    EXPECT_EQ(h.d, (Vec{0.3, -0.2, 1.0}));
    EXPECT_EQ(h.final_count, 2);
    EXPECT_EQ(OPTSAV.active_count, 2);
    EXPECT_EQ(OPTACT.count, 2);
    EXPECT_EQ(h.wlist, k.final_list);
    EXPECT_EQ(std::vector<i64>(h.active.begin(), h.active.begin() + 2), k.active);
    EXPECT_EQ(h.lambda, k.lambda);
    EXPECT_EQ(h.var_desc.substr(60, 30), "QP slack variable             ");
    // The slack column is gone, bit for bit.
    EXPECT_EQ(h.iptr, iptr);
    EXPECT_EQ(std::vector<double>(h.ja.begin(), h.ja.begin() + h.nz),
              std::vector<double>(ja.begin(), ja.begin() + h.nz));
    EXPECT_EQ(std::vector<i64>(h.jcol.begin(), h.jcol.begin() + h.nz),
              std::vector<i64>(jcol.begin(), jcol.begin() + h.nz));
    EXPECT_EQ(h.start_count, 0);
    EXPECT_GE(h.elapsed, 0.0);
  }
}

// A solver that records the working set and mode it was started with and ends with the slack
// bound (index 7 of two_variables) as the only bound in the working set.
struct StartSeen {
  std::vector<i64> list;
  i64 nact = -1, mode = -1;
};

std::function<void(SolverCall&)> accepts_at_once(StartSeen& seen) {
  return [&seen](SolverCall& c) {
    seen.list.assign(c.wlist, c.wlist + c.n);
    seen.nact = *c.nact;
    seen.mode = c.mode;
    c.x[c.n - 1] = 1.0;
    const i64 slack_bound = c.m + c.nlb + c.nub;
    for (i64 j = *c.nact; j < c.n; ++j)
      if (c.wlist[j] == slack_bound) std::swap(c.wlist[*c.nact], c.wlist[j]);
    ++*c.nact;
    *c.iflag = 1;
    *c.info = 1;
  };
}

TEST_F(QpStepTest, WorkingSetStartsFromTheEquationsAndFallsBackAfterAShortStep) {
  StepHarness h(two_variables());
  OPTFIX.fixed_count = 0;
  StartSeen seen;
  script(accepts_at_once(seen));
  h.call(0);
  EXPECT_EQ(seen.list, (std::vector<i64>{1, -2, 7}));
  EXPECT_EQ(seen.nact, 1);
  ASSERT_EQ(h.info, 1);
  EXPECT_EQ(h.final_count, 1);

  // The solver leaves a bound in the working set; a short step drops it again, a full step
  // (or a step length that is not a number) keeps it.
  struct Case {
    double alpha;
    i64 nact;
  };
  for (const Case& k : {Case{0.999, 1}, Case{1.0, 2}, Case{std::nan(""), 2}}) {
    SCOPED_TRACE(k.alpha);
    h.wlist = {1, 6, 7};
    OPTACT.count = 2;
    h.call(1, k.alpha);
    EXPECT_EQ(seen.nact, k.nact);
  }
}

TEST_F(QpStepTest, FactorisationCountSelectsRowScalingAtTheStartAndTheModeLater) {
  struct Case {
    i64 word2;
    i64 scaling;  // row-scaling switch fixed at iteration 0
    i64 becomes;
    i64 first_structured;  // first iteration solved in mode 3
  };
  for (const Case& k : {Case{-5, -5, 5, 5}, Case{0, 0, 1, 1}, Case{1000, 1000, 1000, 1000}}) {
    SCOPED_TRACE(k.word2);
    qp::qp_step_state().reset();
    OPTPM4.unstructured_lu = k.word2;
    StepHarness h(two_variables());
    StartSeen seen;
    script(accepts_at_once(seen));
    h.call(0);
    EXPECT_EQ(OPTACT.row_scaling, k.scaling);
    EXPECT_EQ(OPTPM4.unstructured_lu, k.becomes);
    // Row 1 of two_variables has largest entry 2: scaled by 0.5 unless the switch is off.
    EXPECT_EQ(h.eq_scale[0], k.scaling > 0 ? 0.5 : 1.0);
    EXPECT_EQ(seen.mode, 2);
    if (k.first_structured > 1) {
      h.call(k.first_structured - 1);
      EXPECT_EQ(seen.mode, 2);
      EXPECT_EQ(h.eq_scale[0], k.scaling > 0 ? 0.5 : 1.0);
    }
    h.call(k.first_structured);
    EXPECT_EQ(seen.mode, 3);
  }
}

TEST_F(QpStepTest, TrustRegionNarrowsTheBoundsAroundThePointAndRestoresThemAfterItsPhase) {
  // Bounds [-1, 2] and [-3, 1] at X = (0.5, -1): windows of width phi times 3 and 4.
  VUKHSL.trust_mode = 1;
  VUKHSL.trust_fixed_its = 2;
  VUKHSL.trust_ramp_its = 2;
  VUKHSL.trust_size = 0.1;
  VUKPRT.lu_print = 1;
  StepHarness h(two_variables());
  StartSeen seen;
  script(accepts_at_once(seen));
  struct Expect {
    double phi;
    bool narrowed;
  };
  const std::vector<Expect> steps = {
      {0.1, true}, {0.1, true}, {0.55, true}, {1.0, true}, {1.0, false}};
  for (i64 iter = 0; iter < 5; ++iter) {
    SCOPED_TRACE(iter);
    units_.reset();
    units_ = std::make_unique<CapturedUnits>(std::initializer_list<fortran::Unit>{kQpStd, kQpOut});
    h.call(iter);
    const double phi = steps[sz(iter)].phi;
    if (steps[sz(iter)].narrowed) {
      const Vec bl = {std::max(-1.0, 0.5 - phi * 1.5), std::max(-3.0, -1.0 - phi * 2.0)};
      const Vec bu = {std::min(2.0, 0.5 + phi * 1.5), std::min(1.0, -1.0 + phi * 2.0)};
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(h.bl[sz(i)], bl[sz(i)], 1e-15);
        EXPECT_NEAR(h.bu[sz(i)], bu[sz(i)], 1e-15);
      }
      std::vector<std::string> lines = {"", "*** Trust Region Active ***"};
      for (int i = 0; i < 2; ++i)
        lines.push_back(" Current Lower Bound for Variable " + std::to_string(i + 1) +
                        std::string(20, ' ') + " = " + fortran::fmt_d(h.bl[sz(i)], 12, 5, 1));
      for (int i = 0; i < 2; ++i)
        lines.push_back(" Current Upper Bound for Variable " + std::to_string(i + 1) +
                        std::string(20, ' ') + " = " + fortran::fmt_d(h.bu[sz(i)], 12, 5, 1));
      EXPECT_EQ(out_lines(), recs(lines));
    } else {
      EXPECT_EQ(h.bl, (Vec{-1.0, -3.0}));
      EXPECT_EQ(h.bu, (Vec{2.0, 1.0}));
      EXPECT_EQ(out_lines(), std::vector<std::string>{});
    }
    // The step bounds follow the narrowed bounds.
    EXPECT_DOUBLE_EQ(h.xmin[0], h.bl[0] - 0.5);
    EXPECT_DOUBLE_EQ(h.xmax[1], h.bu[1] + 1.0);
  }
}

TEST_F(QpStepTest, TrustRegionLeavesBoundsAloneAtFactorOneAndForZeroStepBounds) {
  VUKHSL.trust_mode = 1;
  VUKHSL.trust_fixed_its = 2;
  VUKHSL.trust_ramp_its = 2;
  struct Case {
    double fraction;
    char mark2;  // step-bound marker of variable 2
    Vec bl, bu;
  };
  for (const Case& k :
       {Case{1.0, ' ', {-1.0, -3.0}, {2.0, 1.0}}, Case{0.1, '*', {0.35, -3.0}, {0.65, 1.0}}}) {
    SCOPED_TRACE(k.fraction);
    VUKHSL.trust_size = k.fraction;
    StepHarness h(two_variables());
    h.step_marks[1] = k.mark2;
    StartSeen seen;
    script(accepts_at_once(seen));
    h.call(0);
    EXPECT_EQ(h.bl, k.bl);
    EXPECT_EQ(h.bu, k.bu);
  }
}
// The same QP in the dense fixture's terms: the step d with bounds LO - X <= d <= HI - X.
QpProblem dense_of(const StepProblem& p) {
  QpProblem q;
  q.a = p.a;
  q.r = p.r;
  q.b = p.hessian();
  q.c = p.c;
  for (i64 i = 0; i < p.n(); ++i) {
    q.lo.push_back(p.lo[sz(i)] - p.x[sz(i)]);
    q.hi.push_back(p.hi[sz(i)] - p.x[sz(i)]);
  }
  return q;
}

StepProblem three_variables() {
  StepProblem p;
  p.a = {{1.0, 2.0, -1.0}};
  p.r = {0.6};
  p.c = {1.0, -1.0, 0.5};
  p.x = {0.0, 0.1, -0.2};
  p.lo = {-0.2, -1.0, -1.0};
  p.hi = {1.0, 1.0, 0.1};
  p.diag = {2.0, 1.0, 3.0};
  p.pair_a = {0.5};
  p.pair_b = {-0.1};
  p.pair_u = {{1.0, 0.0, 1.0}};
  p.pair_v = {{0.0, 1.0, 1.0}};
  p.initial = {-2, -3};
  return p;
}

StepProblem four_variables() {
  StepProblem p;
  p.a = {{4.0, 0.0, 1.0, -1.0}, {0.0, 0.02, 0.01, 0.005}};
  p.r = {-1.0, 0.003};
  p.c = {-2.0, 0.5, 1.0, 3.0};
  p.x = {1.0, 0.0, 0.0, 0.5};
  p.lo = {0.0, -2.0, -0.3, 0.0};
  p.hi = {3.0, 2.0, 0.3, 1.0};
  p.diag = {1.0, 2.0, 1.0, 0.5};
  p.initial = {-3, -4};
  return p;
}

TEST_F(QpStepTest, EndToEndStepAndMultipliersMatchTheDenseQp) {
  for (const StepProblem& p : {three_variables(), four_variables()}) {
    SCOPED_TRACE(p.n());
    qp::qp_solver_state().reset();
    qp::qp_step_state().reset();
    const QpProblem q = dense_of(p);
    const auto kkt = dense_kkt(q);
    ASSERT_TRUE(kkt.has_value());
    StepHarness h(p);
    h.call(0);
    ASSERT_EQ(h.info, 1);
    EXPECT_DOUBLE_EQ(h.d[sz(p.n())], 1.0);
    for (i64 i = 0; i < p.n(); ++i) EXPECT_NEAR(h.d[sz(i)], kkt->x[sz(i)], 1e-9) << i;
    // The multipliers come back for the unscaled rows (the second system's rows are scaled).
    for (i64 e = 0; e < p.m(); ++e) EXPECT_NEAR(h.lambda[sz(e)], kkt->lambda[sz(e)], 1e-8) << e;
    // The active list names equations and bounds in the SQP's numbering, and exactly those
    // carry multipliers; an active bound holds the step on it.
    std::vector<bool> listed(sz(h.ncon()), false);
    ASSERT_GE(h.final_count, p.m());
    for (i64 i = 0; i < h.final_count; ++i) {
      const i64 k = h.active[sz(i)];
      ASSERT_GE(k, 1);
      ASSERT_LE(k, h.ncon());
      listed[sz(k - 1)] = true;
      if (k > p.m() && k <= p.m() + p.n()) {
        EXPECT_NEAR(h.d[sz(k - p.m() - 1)], q.lo[sz(k - p.m() - 1)], 1e-9);
      } else if (k > p.m() + p.n()) {
        EXPECT_NEAR(h.d[sz(k - p.m() - p.n() - 1)], q.hi[sz(k - p.m() - p.n() - 1)], 1e-9);
      }
    }
    for (i64 k = 1; k <= h.ncon(); ++k)
      if (!listed[sz(k - 1)]) {
        EXPECT_EQ(h.lambda[sz(k - 1)], 0.0) << k;
      }
  }
}

TEST_F(QpStepTest, InfeasibleLinearisationIsRelaxedThroughTheSlack) {
  // d1 + d2 + 4 psi = 0 with |d| <= 0.5: psi can reach 0.25 only. The first solve ends below
  // the slack bound, the re-solve holds psi at 0.9 times that and accepts its step.
  StepProblem p;
  p.a = {{1.0, 1.0}};
  p.r = {4.0};
  p.c = {0.0, 0.0};
  p.x = {0.0, 0.0};
  p.lo = {-0.5, -0.5};
  p.hi = {0.5, 0.5};
  p.diag = {1.0, 1.0};
  p.initial = {-2};
  StepHarness h(p);
  h.call(0);
  EXPECT_EQ(h.info, 1);
  EXPECT_NEAR(h.d[2], 0.225, 1e-12);
  EXPECT_NEAR(h.d[0], -0.45, 1e-12);
  EXPECT_NEAR(h.d[1], -0.45, 1e-12);
  EXPECT_EQ(qp::qp_step_state().slack_warnings, 1);
  const std::string value = fortran::fmt_d(h.d[2], 12, 5, 1);
  EXPECT_EQ(std_lines(), recs({"+Warning ...  QP slack variable = " + value, ""}));
  const std::vector<std::string> out = out_lines();
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(out.end() - 3, out.end()),
            recs({"", "  Warning ...  QP slack variable = " + value, ""}));
}
// One scripted solve: the slack value it ends with, whether the slack bound is in its working
// set, and what it saw at its start.
struct Solve {
  double psi;
  bool slack_in_set;
};
struct SolveSeen {
  i64 mode;
  double psi_bound;
};

std::function<void(SolverCall&)> solves(const std::vector<Solve>& script,
                                        std::vector<SolveSeen>& seen) {
  return [script, &seen](SolverCall& c) {
    const Solve& s = script.at(seen.size());
    seen.push_back({c.mode, c.bu[c.nub - 1]});
    c.x[c.n - 1] = s.psi;
    const i64 slack_bound = c.m + c.nlb + c.nub;
    for (i64 j = *c.nact; j < c.n; ++j)
      if (c.wlist[j] == slack_bound) std::swap(c.wlist[*c.nact], c.wlist[j]);
    if (s.slack_in_set) ++*c.nact;
    *c.iflag = 1;
    *c.info = 1;
  };
}

std::vector<std::string> no_feasible_solution_box() {
  return recs({"", "               +---------------------- ERROR -------------------------+", "",
               "                 Error return from [VUK] solver subroutine VUKQPS",
               "                 because the problem has NO FEASIBLE SOLUTION.", "",
               "                 Action : Check the diagnostic messages in the",
               "                          RI Deraru Report.", "",
               "               +------------------------------------------------------+"});
}

template <class T>
std::vector<T> tail(const std::vector<T>& v, std::size_t k) {
  return std::vector<T>(v.end() - static_cast<std::ptrdiff_t>(std::min(k, v.size())), v.end());
}

TEST_F(QpStepTest, SlackBelowItsBoundIsResolvedOnceWithALoweredBound) {
  struct Case {
    const char* name;
    std::vector<Solve> script;
    i64 info;
    std::vector<SolveSeen> seen;
    i64 warnings;  // slack warnings counted after the call
    bool box;      // NO FEASIBLE SOLUTION
  };
  const std::vector<Case> cases = {
      {"accepted at 0.9999", {{0.9999, true}}, 1, {{2, 1.0}}, 0, false},
      {"re-solved below the slack bound",
       {{0.99995, false}, {0.9 * 0.99995, true}},
       1,
       {{2, 1.0}, {4, 0.9 * 0.99995}},
       1,
       false},
      {"re-solve fails as well",
       {{0.99989, false}, {0.5, false}},
       5,
       {{2, 1.0}, {4, 0.9 * 0.99989}},
       1,
       false},
      {"no slack at all", {{1e-10, false}}, 5, {{2, 1.0}}, 0, true},
      // Retried, but the lowered bound is no slack either.
      {"a little slack",
       {{1.1e-10, false}, {0.9 * 1.1e-10, true}},
       5,
       {{2, 1.0}, {4, 0.9 * 1.1e-10}},
       1,
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    qp::qp_step_state().reset();
    units_.reset();
    units_ = std::make_unique<CapturedUnits>(std::initializer_list<fortran::Unit>{kQpStd, kQpOut});
    StepHarness h(two_variables());
    std::vector<SolveSeen> seen;
    script(solves(k.script, seen));
    h.call(0);
    EXPECT_EQ(h.info, k.info);
    ASSERT_EQ(seen.size(), k.seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].mode, k.seen[i].mode) << i;
      EXPECT_DOUBLE_EQ(seen[i].psi_bound, k.seen[i].psi_bound) << i;
    }
    EXPECT_EQ(qp::qp_step_state().slack_warnings, k.warnings);
    if (k.box) {
      EXPECT_EQ(tail(std_lines(), 10), no_feasible_solution_box());
      EXPECT_EQ(tail(out_lines(), 10), no_feasible_solution_box());
    } else if (k.info == 5) {
      EXPECT_EQ(tail(out_lines(), 1), recs({""}));  // the slack warning ends the output
    }
    // Always exactly one entry leaves the working set; the slack bound never reaches the list.
    for (i64 i = 0; i < h.final_count; ++i) EXPECT_LE(h.active[sz(i)], h.ncon());
  }
}

TEST_F(QpStepTest, RepeatedSlackWarningsEndTheSolveUnlessTheSlackGrows) {
  struct Case {
    double first, second;  // psi of the first solve and of the re-solve
    i64 info;
  };
  for (const Case& k : {Case{0.5, 0.45, 5}, Case{0.1, 0.3, 1}}) {
    SCOPED_TRACE(k.second);
    qp::qp_step_state().reset();
    StepHarness h(two_variables());
    std::vector<SolveSeen> seen;
    script(solves({{1.0, true}}, seen));
    h.call(0);
    // Five iterations in a row were accepted after a re-solve; this is the sixth.
    qp::qp_step_state().slack_warnings = 5;
    seen.clear();
    script(solves({{k.first, false}, {k.second, true}}, seen));
    h.call(1);
    EXPECT_EQ(h.info, k.info);
    EXPECT_EQ(qp::qp_step_state().slack_warnings, 6);
    EXPECT_EQ(tail(out_lines(), 10) == no_feasible_solution_box(), k.info == 5);
  }
}

TEST_F(QpStepTest, MicroInfeasibilityHandlingStopsAfterItsMaximumOfInvocations) {
  VUKSCREEN.micro_handling = 1;
  VUKSCREEN.micro_max_calls = 0;
  StepHarness h(two_variables());
  std::vector<SolveSeen> seen;
  script(solves({{0.5, false}}, seen));
  h.call(0);
  EXPECT_EQ(h.info, 5);
  EXPECT_EQ(qp::qp_step_state().micro_calls, 1);
  const std::vector<std::string> box =
      recs({"", "               +---------------------- ERROR -------------------------+", "",
            "                 Error return from [VUK] solver subroutine VUKQPS",
            "                 because of too many invocations of micro-infeasibility",
            "                 handling", "",
            "                 Action : Check the diagnostic messages in the",
            "                          RI Deraru Report.", "",
            "               +------------------------------------------------------+"});
  EXPECT_EQ(tail(std_lines(), 11), box);
  EXPECT_EQ(tail(out_lines(), 11), box);
}
TEST_F(QpStepTest, MicroInfeasibilityWithoutACandidateWarnsAndSolvesAgainWithTheFullSlack) {
  VUKSCREEN.micro_handling = 1;
  StepHarness h(two_variables());
  std::vector<SolveSeen> seen;
  script(solves({{0.5, false}, {1.0, true}}, seen));
  h.call(0);
  EXPECT_EQ(h.info, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].mode, 2);  // not the re-solve mode: the working set starts again
  EXPECT_EQ(seen[1].psi_bound, 1.0);
  const std::vector<std::string> box =
      recs({"", "               +--------------------- WARNING ------------------------+", "",
            "                 Warning from [VUK] solver subroutine VUKSQP",
            "                 Microinfeasibility handling is enabled but no",
            "                 candidate for bound relaxation has been found.", "",
            "                 Action : Contact QuelmarTech for assistance", "",
            "               +------------------------------------------------------+"});
  EXPECT_EQ(tail(std_lines(), 10), box);
  EXPECT_EQ(tail(out_lines(), 10), box);
}
}  // namespace
}  // namespace vuk::testing
