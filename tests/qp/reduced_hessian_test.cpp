// The limited-memory reduced inverse Hessian against an explicitly formed dense matrix that
// the test updates from the same pairs and bounds: the product, the curvature, projection and
// extension updates, the pairs it skips, the resets and their count, and its messages.
#include "qp/reduced_hessian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "qp/vuk_qp.h"
#include "runtime/message_router.h"
#include "support/captured_units.h"
#include "support/message_records.h"

namespace {

using vuk::i64;
using vuk::kFalse;
using vuk::qp::HessianOutcome;
using vuk::qp::HessianState;
using vuk::qp::HessianStorage;
using vuk::qp::ReducedHessian;
using vuk::testing::CapturedUnits;
using vuk::testing::recs;
using Lines = std::vector<std::string>;
using Vec = std::vector<double>;
using Matrix = std::vector<Vec>;  // [i][j] by working-list position, row and column 0 unused

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr vuk::fortran::Unit kStd = 73;
constexpr vuk::fortran::Unit kOut = 70;

double& at(Vec& v, i64 j) {
  return v[static_cast<size_t>(j - 1)];
}
double at(const Vec& v, i64 j) {
  return v[static_cast<size_t>(j - 1)];
}
size_t sz(i64 k) {
  return static_cast<size_t>(std::max<i64>(k, 0));
}

// The solver's storage of H for N positions, update memory NHU and IDH rows, filled with NaN
// so that a read of a row that holds nothing meaningful shows in every product.
struct Storage {
  i64 n, nhu, idh;
  Vec diag, gamma, a, b, w, u, v;
  std::vector<i64> kinds;
  HessianState state;

  Storage(i64 n_, i64 nhu_, i64 idh_)
      : n(n_),
        nhu(nhu_),
        idh(idh_),
        diag(sz(idh), kNaN),
        gamma(sz(nhu), kNaN),
        a(sz(nhu), kNaN),
        b(sz(nhu), kNaN),
        w(sz(nhu * idh), kNaN),
        u(sz(nhu * idh), kNaN),
        v(sz(nhu * idh), kNaN),
        kinds(sz(nhu), 0) {}

  ReducedHessian hessian() {
    return ReducedHessian(HessianStorage{n, nhu, idh, diag.data(), gamma.data(), a.data(), b.data(),
                                         w.data(), u.data(), v.data(), kinds.data()},
                          state);
  }

  // H on the free positions nact+1..n, one column per product with a unit vector. The
  // positions before the free range are NaN in X and must stay untouched in Z.
  Matrix formed(i64 nact) {
    Matrix h(sz(n + 1), Vec(sz(n + 1), 0.0));
    for (i64 j = nact + 1; j <= n; ++j) {
      Vec x(sz(n), 0.0), z(sz(n), -123.0);
      for (i64 i = 1; i <= nact; ++i) at(x, i) = kNaN;
      at(x, j) = 1.0;
      hessian().product(x.data(), z.data());
      for (i64 i = 1; i <= nact; ++i) EXPECT_EQ(at(z, i), -123.0);
      for (i64 i = nact + 1; i <= n; ++i) h[sz(i)][sz(j)] = at(z, i);
    }
    return h;
  }

  // Sets D of free position j (after initialise) to VALUE.
  void set_diag(i64 j, double value) { diag[sz(j + idh - n - 1)] = value; }
};

// The same H held as a dense matrix and updated by the textbook formulas.
struct Dense {
  i64 n, nact;
  Matrix h;

  Dense(i64 n_, i64 nact_) : n(n_), nact(nact_), h(sz(n + 1), Vec(sz(n + 1), 0.0)) {
    for (i64 j = nact + 1; j <= n; ++j) h[sz(j)][sz(j)] = 1.0;
  }

  Vec times(const Vec& x, i64 first) const {
    Vec z(sz(n + 1), 0.0);
    for (i64 i = first; i <= n; ++i)
      for (i64 j = first; j <= n; ++j) z[sz(i)] += h[sz(i)][sz(j)] * at(x, j);
    return z;
  }

  // Inverse BFGS: (I - r s y') H (I - r y s') + r s s', r = 1/s'y.
  void bfgs(const Vec& s, const Vec& y) {
    double sy = 0.0;
    for (i64 j = nact + 1; j <= n; ++j) sy += at(s, j) * at(y, j);
    const double r = 1.0 / sy;
    Matrix m(sz(n + 1), Vec(sz(n + 1), 0.0)), hm = m, next = m;
    for (i64 i = nact + 1; i <= n; ++i)
      for (i64 j = nact + 1; j <= n; ++j)
        m[sz(i)][sz(j)] = (i == j ? 1.0 : 0.0) - r * at(s, i) * at(y, j);
    for (i64 i = nact + 1; i <= n; ++i)
      for (i64 j = nact + 1; j <= n; ++j)
        for (i64 k = nact + 1; k <= n; ++k) hm[sz(i)][sz(j)] += h[sz(i)][sz(k)] * m[sz(j)][sz(k)];
    for (i64 i = nact + 1; i <= n; ++i)
      for (i64 j = nact + 1; j <= n; ++j) {
        for (i64 k = nact + 1; k <= n; ++k)
          next[sz(i)][sz(j)] += m[sz(i)][sz(k)] * hm[sz(k)][sz(j)];
        next[sz(i)][sz(j)] += r * at(s, i) * at(s, j);
      }
    h = next;
  }

  // A bound with coefficients U on the free range enters: H - h h'/c with h = H u, c = u'h,
  // then the coordinate at KPOS leaves and the one at the new nact takes its place.
  void add_bound(i64 kpos, const Vec& u) {
    ++nact;
    const Vec hu = times(u, nact);
    double c = 0.0;
    for (i64 j = nact; j <= n; ++j) c += at(u, j) * hu[sz(j)];
    Matrix next(sz(n + 1), Vec(sz(n + 1), 0.0));
    const auto old = [&](i64 i) { return i == kpos ? nact : i; };
    for (i64 i = nact + 1; i <= n; ++i)
      for (i64 j = nact + 1; j <= n; ++j)
        next[sz(i)][sz(j)] = h[sz(old(i))][sz(old(j))] - hu[sz(old(i))] * hu[sz(old(j))] / c;
    h = next;
  }

  // A constraint leaves: its position joins the free range with unit curvature.
  void drop() {
    for (i64 j = 1; j <= n; ++j) h[sz(nact)][sz(j)] = h[sz(j)][sz(nact)] = 0.0;
    h[sz(nact)][sz(nact)] = 1.0;
    --nact;
  }
};

void expect_same(const Matrix& got, const Matrix& want, i64 first, i64 n) {
  for (i64 i = first; i <= n; ++i)
    for (i64 j = first; j <= n; ++j)
      EXPECT_NEAR(got[sz(i)][sz(j)], want[sz(i)][sz(j)],
                  1e-12 * std::max(1.0, std::fabs(want[sz(i)][sz(j)])))
          << "H(" << i << "," << j << ")";
}

// The arguments of one curvature update as the solver has them after a step.
struct Step {
  Vec y_new, y, s, hy, bd;
  double gnorm = -1.0;
};

// A step S (positions nact+1..n) whose multipliers change by DY there; the positions of the
// working set carry values that must not reach H.
Step make_step(i64 n, i64 nact, const Vec& s, const Vec& dy) {
  Step st{Vec(sz(n)), Vec(sz(n)), Vec(sz(n), kNaN), Vec(sz(n), -55.0), Vec(sz(n), kNaN)};
  for (i64 j = 1; j <= n; ++j) {
    at(st.y, j) = 0.25 * static_cast<double>(j);
    at(st.y_new, j) = at(st.y, j) + (j > nact ? at(dy, j) : 1e6);
    if (j > nact) {
      at(st.s, j) = at(s, j);
      at(st.bd, j) = 0.5;
    }
  }
  return st;
}

HessianOutcome curvature(Storage& h, i64 nact, Step& st, bool phase2,
                         const vuk::qp::ReducedSpaceReport& report = {}) {
  return h.hessian().add_curvature(nact, st.y_new.data(), st.y.data(), st.s.data(), st.hy.data(),
                                   st.bd.data(), st.gnorm, phase2, report);
}

HessianOutcome permute_add(Storage& h, i64 nact, i64 kpos, bool phase2,
                           const vuk::qp::ReducedSpaceReport& report = {}) {
  Vec unit(sz(h.n), 0.0), hu(sz(h.n), 0.0);
  const HessianOutcome o =
      h.hessian().add_bound(nact, kpos, true, unit.data(), hu.data(), phase2, report);
  EXPECT_EQ(unit, Vec(sz(h.n), 0.0)) << "the unit vector is cleared again";
  return o;
}

// Defaults, a stand-alone run, STD and OUT captured, the message buffer and VUKQP1 cleared.
class ReducedHessianTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = kFalse;
    VUKQP1 = Vukqp1{};
    units_ = std::make_unique<CapturedUnits>(std::initializer_list<vuk::fortran::Unit>{kStd, kOut});
    const i64 lines = kMessageLines;
    VUK_WRITE("INIT", &VUK_WRITECMN.line[0][0], &lines, 4, kMessageWidth);
  }
  void TearDown() override {
    units_.reset();
    VUK_SETDEF();
    VUKQP1 = Vukqp1{};
  }

  Lines out_lines() const { return units_->records(kOut); }
  Lines std_lines() const { return units_->records(kStd); }

  std::unique_ptr<CapturedUnits> units_;
};

const Lines kLostCurvatureNote = {"",
                                  " *** The direction in the current degrees of freedom is poor. ",
                                  "     If this message appears often, increase the QP diagnostics",
                                  "     level to obtain more information."};

const Lines kNoFeasiblePointBox = {
    "",
    "               +---------------------- ERROR ----------------------+",
    "",
    "                 Error return from [VUK] solver subroutine VUKQPS",
    "                 because NO FEASIBLE POINT was found.",
    "",
    "                 Action : Check for consistency in the bounds for ",
    "                          the problem.",
    "",
    "               +---------------------------------------------------+"};

Lines concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(ReducedHessianTest, ProductMatchesTheDenseSumOfTheStoredUpdatesOnTheFreeRows) {
  // Six positions stored in seven rows, free from position 3 (row 4); three of four columns
  // in use, kinds interleaved so that each kind counts its own columns.
  Storage h(6, 4, 7);
  const i64 shift = 1, first = 3;
  h.state.first_row = first + shift;
  h.state.nupd = 3;
  h.kinds = {2, 1, 2, 0};
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (i64 r = first + shift; r <= h.idh; ++r) {
    h.diag[sz(r - 1)] = 1.0 + dist(gen);
    for (i64 c = 0; c < 2; ++c) {
      h.u[sz(c * h.idh + r - 1)] = dist(gen);
      h.v[sz(c * h.idh + r - 1)] = dist(gen);
    }
    h.w[sz(r - 1)] = dist(gen);
  }
  h.a = {0.7, -0.2, kNaN, kNaN};
  h.b = {-0.4, 0.9, kNaN, kNaN};
  h.gamma = {-1.3, kNaN, kNaN, kNaN};

  Matrix want(7, Vec(7, 0.0));
  const auto row = [&](const Vec& block, i64 c, i64 j) {
    return block[sz(c * h.idh + j + shift - 1)];
  };
  for (i64 i = first; i <= 6; ++i)
    for (i64 j = first; j <= 6; ++j) {
      double e =
          (i == j ? h.diag[sz(i + shift - 1)] : 0.0) + h.gamma[0] * row(h.w, 0, i) * row(h.w, 0, j);
      for (i64 c = 0; c < 2; ++c)
        e += h.a[sz(c)] * row(h.u, c, i) * row(h.u, c, j) +
             h.b[sz(c)] * (row(h.u, c, i) * row(h.v, c, j) + row(h.v, c, i) * row(h.u, c, j));
      want[sz(i)][sz(j)] = e;
    }
  expect_same(h.formed(first - 1), want, first, 6);
}

TEST_F(ReducedHessianTest, ProductLeavesOutAConstraintAdditionTermOfAtMostTheTinyConstant) {
  Storage h(2, 1, 2);
  h.state.first_row = 1;
  h.state.nupd = 1;
  h.kinds = {1};
  h.diag = {1.0, 1.0};
  h.w = {1.0, 1.0};
  const Vec x = {1.0, 0.0};
  for (double gamma : {1e-20, 2e-20}) {
    h.gamma = {gamma};
    Vec z(2, kNaN);
    h.hessian().product(x.data(), z.data());
    EXPECT_EQ(z[1], gamma > 1e-20 ? gamma : 0.0) << gamma;
  }
}

// The whole life of H in one solve, for storage lengths from the least (n - nact) up: pairs,
// bounds entering by permutation and by column replacement, a drop, and pairs in between.
class HessianUpdates : public ReducedHessianTest, public ::testing::WithParamInterface<i64> {};

TEST_P(HessianUpdates, FollowTheDenseFormulasThroughASolve) {
  const i64 n = 6;
  Storage h(n, 8, GetParam());
  Dense dense(n, 1);
  h.hessian().begin_attempt();
  h.hessian().clear();
  h.hessian().initialise(1);
  expect_same(h.formed(1), dense.h, 2, n);

  std::mt19937 gen(11);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  // A pair of a random step and the change of gradient of a convex quadratic along it.
  const auto pair = [&](i64 nact, bool check_secant) {
    Vec s(sz(n), 0.0), dy(sz(n), 0.0);
    for (i64 j = nact + 1; j <= n; ++j) at(s, j) = dist(gen);
    for (i64 j = nact + 1; j <= n; ++j) at(dy, j) = (2.0 + static_cast<double>(j)) * at(s, j);
    at(dy, n) += 0.5 * at(s, nact + 1);
    at(dy, nact + 1) += 0.5 * at(s, n);
    Step st = make_step(n, nact, s, dy);
    const Vec hy_want = dense.times(dy, nact + 1);
    ASSERT_EQ(curvature(h, nact, st, false), HessianOutcome::kStored);
    for (i64 j = nact + 1; j <= n; ++j) {
      EXPECT_NEAR(at(st.y, j), at(dy, j), 1e-12) << "y receives the change of multipliers";
      EXPECT_NEAR(at(st.hy, j), hy_want[sz(j)], 1e-12) << "H y before the update";
    }
    EXPECT_EQ(st.gnorm, 0.5);
    dense.bfgs(s, dy);
    const Matrix got = h.formed(nact);
    expect_same(got, dense.h, nact + 1, n);
    if (check_secant) {
      // The updated inverse maps the change of gradient onto the step.
      for (i64 i = nact + 1; i <= n; ++i) {
        double hy = 0.0;
        for (i64 j = nact + 1; j <= n; ++j) hy += got[sz(i)][sz(j)] * at(dy, j);
        EXPECT_NEAR(hy, at(s, i), 1e-10);
      }
    }
  };

  // A bound entering by permutation at KPOS; the working set grows to NACT.
  const auto permute = [&](i64 nact, i64 kpos) {
    ASSERT_EQ(permute_add(h, nact, kpos, false), HessianOutcome::kStored);
    Vec unit(sz(n), 0.0);
    at(unit, kpos) = 1.0;
    dense.add_bound(kpos, unit);
    expect_same(h.formed(nact), dense.h, nact + 1, n);
  };

  pair(1, true);
  pair(1, true);
  // The coordinate at position 4 leaves, the one at position 2 moves there.
  permute(2, 4);

  pair(2, false);
  // A rigorous add with general coefficients over the old free range 3..6.
  Vec coeff(sz(n), kNaN);
  for (i64 j = 3; j <= n; ++j) at(coeff, j) = dist(gen);
  Vec hu(sz(n), 0.0);
  Vec coeff_in = coeff;
  ASSERT_EQ(h.hessian().add_bound(3, 5, false, coeff_in.data(), hu.data(), false),
            HessianOutcome::kStored);
  dense.add_bound(5, coeff);
  expect_same(h.formed(3), dense.h, 4, n);

  h.hessian().extend(2);
  dense.drop();
  expect_same(h.formed(2), dense.h, 3, n);

  pair(2, true);
  // A bound whose coordinate is the one at the new nact itself: nothing moves.
  permute(3, 3);

  EXPECT_EQ(h.state.nupd, 7);
  EXPECT_EQ(h.state.curvatures, 4);
  EXPECT_EQ(h.state.additions, 3);
  EXPECT_EQ(h.state.consecutive_curvature, 4);
  EXPECT_EQ(h.state.resets, 0);
  EXPECT_TRUE(out_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(StorageLengths, HessianUpdates, ::testing::Values(5, 6, 8),
                         [](const auto& info) { return "IDH" + std::to_string(info.param); });

TEST_F(ReducedHessianTest, APairWithoutPositiveCurvatureIsSkippedSilently) {
  for (bool phase2 : {false, true}) {
    for (double sy : {0.0, -0.5}) {
      SCOPED_TRACE(testing::Message() << "phase 2 " << phase2 << ", s'y " << sy);
      Storage h(3, 4, 3);
      h.hessian().initialise(1);
      Step first = make_step(3, 1, {0, 1.0, 0.5}, {0, 2.0, 1.0});
      ASSERT_EQ(curvature(h, 1, first, phase2), HessianOutcome::kStored);
      const HessianState before = h.state;
      const Matrix h_before = h.formed(1);
      // s = (1, 0) on the free positions, y = (sy, 3): s'y = sy.
      Step st = make_step(3, 1, {0, 1.0, 0.0}, {0, sy, 3.0});
      at(st.bd, 3) = -4.0;
      EXPECT_EQ(curvature(h, 1, st, phase2), HessianOutcome::kSkipped);
      EXPECT_EQ(st.gnorm, 4.0);
      EXPECT_EQ(h.state.nupd, before.nupd);
      EXPECT_EQ(h.state.resets, 0);
      EXPECT_EQ(h.state.consecutive_curvature, before.consecutive_curvature);
      expect_same(h.formed(1), h_before, 2, 3);
    }
  }
  EXPECT_TRUE(out_lines().empty());
}

TEST_F(ReducedHessianTest, WithoutUpdateMemoryEveryAcceptedUpdateResetsWithoutCounting) {
  Storage h(4, 0, 4);
  h.hessian().initialise(1);
  for (int round = 0; round < 6; ++round) {
    Step st = make_step(4, 1, {0, 1.0, -0.5, 0.25}, {0, 3.0, -1.0, 2.0});
    EXPECT_EQ(curvature(h, 1, st, false), HessianOutcome::kReset);
  }
  EXPECT_EQ(VUKQP1.monitor, 6) << "each accepted pair is counted before the reset";
  EXPECT_EQ(permute_add(h, 2, 3, true), HessianOutcome::kReset);
  EXPECT_EQ(h.state.resets, 0);
  EXPECT_EQ(h.state.nupd, 0);
  EXPECT_EQ(h.state.first_row, 3);
  expect_same(h.formed(2), Dense(4, 2).h, 3, 4);
  EXPECT_TRUE(out_lines().empty());

  // With room for one update the second accepted one resets, again without counting.
  Storage one(4, 1, 4);
  one.hessian().initialise(1);
  Step st = make_step(4, 1, {0, 1.0, -0.5, 0.25}, {0, 3.0, -1.0, 2.0});
  EXPECT_EQ(curvature(one, 1, st, false), HessianOutcome::kStored);
  EXPECT_EQ(permute_add(one, 2, 4, false), HessianOutcome::kReset);
  EXPECT_EQ(one.state.resets, 0);
  expect_same(one.formed(2), Dense(4, 2).h, 3, 4);
}

// Curvature tests at their boundaries: a projection scalar of exactly 1e-10 is lost, y'Hy of
// exactly 0 is not.
TEST_F(ReducedHessianTest, LostCurvatureBoundaries) {
  struct Case {
    const char* name;
    double d2, d3;  // D of free positions 2 and 3
    bool projection;
    HessianOutcome outcome;
  };
  // The projection adds the bound of position 2 (c = D there); the pair has s = (1, 0) and
  // y = (1, 1) on positions 2 and 3, so y'Hy = D2 + D3 and s'y = 1.
  const Case cases[] = {
      {"projection scalar 1e-10", 1e-10, 1.0, true, HessianOutcome::kReset},
      {"projection scalar 2e-10", 2e-10, 1.0, true, HessianOutcome::kStored},
      {"projection scalar negative", -1.0, 1.0, true, HessianOutcome::kReset},
      {"y'Hy exactly 0", 1.0, -1.0, false, HessianOutcome::kStored},
      {"y'Hy below 0", 1.0, -2.0, false, HessianOutcome::kReset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VUKQP1 = Vukqp1{};
    Storage h(3, 4, 3);
    h.hessian().initialise(1);
    h.set_diag(2, c.d2);
    h.set_diag(3, c.d3);
    HessianOutcome got;
    if (c.projection) {
      got = permute_add(h, 2, 2, false);
    } else {
      Step st = make_step(3, 1, {0, 1.0, 0.0}, {0, 1.0, 1.0});
      got = curvature(h, 1, st, false);
    }
    EXPECT_EQ(got, c.outcome);
    const bool lost = c.outcome == HessianOutcome::kReset;
    EXPECT_EQ(h.state.resets, lost ? 1 : 0);
    if (lost) {
      const i64 nact = c.projection ? 2 : 1;
      expect_same(h.formed(nact), Dense(3, nact).h, nact + 1, 3);
    }
  }
  EXPECT_EQ(out_lines(),
            recs(concat({kLostCurvatureNote, kLostCurvatureNote, kLostCurvatureNote})));
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(ReducedHessianTest,
       LostCurvatureAtDiagnosticLevelOneWritesTheBoxBeforeTheReducedSpaceTable) {
  VUKPM7.qp_diagnostics = 1;
  Storage h(3, 4, 3);
  h.hessian().initialise(1);
  h.set_diag(3, -2.0);
  Step st = make_step(3, 1, {0, 1.0, 0.0}, {0, 1.0, 1.0});
  Lines seen_by_report;
  int reports = 0;
  EXPECT_EQ(curvature(h, 1, st, false,
                      [&] {
                        ++reports;
                        seen_by_report = out_lines();
                      }),
            HessianOutcome::kReset);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(seen_by_report,
            recs({"", "               +--------------------- WARNING ------------------------+",
                  "                 The degrees of freedom at the current QP subproblem ",
                  "                 cannot improve the objective function.",
                  "                 A change in the selection of one or more of the Optim",
                  "                 variables listed below may address this problem. ",
                  "               +---------------------------------------------------+"}));
  // At level 0 the short note, and no table.
  VUKPM7.qp_diagnostics = 0;
  h.set_diag(3, -2.0);
  Step again = make_step(3, 1, {0, 1.0, 0.0}, {0, 1.0, 1.0});
  EXPECT_EQ(curvature(h, 1, again, false, [&] { ++reports; }), HessianOutcome::kReset);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(out_lines(), concat({seen_by_report, recs(kLostCurvatureNote)}));
}

TEST_F(ReducedHessianTest, SmallOrOverflowingCurvatureStopsAFeasibleQpAndResetsAnInfeasibleOne) {
  // s'y = 5e-11 (small) and a pair with y'Hy / (s'y)^2 = 1e40 (overflow risk).
  const Vec small_s = {0, 5e-11, 0.0}, small_y = {0, 1.0, 0.0};
  const Vec big_s = {0, 1e-20, 0.0}, big_y = {0, 1e20, 0.0};
  const Lines good = {"", "     Information : Search direction in QP is good.",
                      "     Exit with this direction early to avoid detected",
                      "     potential numerical problems."};
  const Lines overflow = {"", "     Warning : Potential overflow conditions exist.",
                          "     Curvature information will be re-estimated.",
                          "     This could be caused by very large model residuals."};
  struct Case {
    const char* name;
    Vec s, y;
    bool phase2;
    HessianOutcome outcome;
    i64 resets;
    Lines out;
  };
  const Case cases[] = {
      {"small, phase 2", small_s, small_y, true, HessianOutcome::kStopGood, 0, {}},
      {"small, phase 1", small_s, small_y, false, HessianOutcome::kStored, 0, {}},
      {"overflow, phase 2", big_s, big_y, true, HessianOutcome::kStopGood, 0, good},
      {"overflow, phase 1", big_s, big_y, false, HessianOutcome::kReset, 1, overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = out_lines().size();
    Storage h(3, 4, 3);
    h.hessian().initialise(1);
    Step st = make_step(3, 1, c.s, c.y);
    EXPECT_EQ(curvature(h, 1, st, c.phase2), c.outcome);
    EXPECT_EQ(h.state.resets, c.resets);
    const Lines out = out_lines();
    EXPECT_EQ(Lines(out.begin() + static_cast<long>(before), out.end()), recs(c.out));
  }
}

TEST_F(ReducedHessianTest, TheFifthCountedResetEndsTheSolve) {
  const Lines overflow = {"", "     Warning : Potential overflow conditions exist.",
                          "     Curvature information will be re-estimated.",
                          "     This could be caused by very large model residuals."};
  for (bool phase2 : {false, true}) {
    SCOPED_TRACE(phase2 ? "phase 2" : "phase 1");
    VUKQP1 = Vukqp1{};
    Storage h(3, 1, 3);
    h.hessian().begin_attempt();
    h.hessian().initialise(1);
    const size_t before = out_lines().size();
    Lines want;
    HessianOutcome last = HessianOutcome::kStored;
    for (int k = 1; k <= 5; ++k) {
      if (k % 2 == 1) {
        // Lost curvature of a pair: an indefinite diagonal.
        h.set_diag(3, -2.0);
        Step st = make_step(3, 1, {0, 1.0, 0.0}, {0, 1.0, 1.0});
        last = curvature(h, 1, st, phase2);
        want = concat({want, kLostCurvatureNote});
      } else if (!phase2) {
        // Overflow risk counts as well (in phase 2 it stops the solve instead).
        Step st = make_step(3, 1, {0, 1e-20, 0.0}, {0, 1e20, 0.0});
        last = curvature(h, 1, st, phase2);
        want = concat({want, overflow});
      } else {
        // Lost curvature of an entering bound, and the bound leaves again.
        h.set_diag(3, -2.0);
        last = permute_add(h, 2, 3, phase2);
        h.hessian().extend(1);
        want = concat({want, kLostCurvatureNote});
      }
      if (k < 5) {
        EXPECT_EQ(last, HessianOutcome::kReset) << k;
        // Memory-full resets in between count for nothing.
        Step st = make_step(3, 1, {0, 1.0, 0.5}, {0, 2.0, 1.0});
        EXPECT_EQ(curvature(h, 1, st, phase2), HessianOutcome::kStored);
        Step st2 = make_step(3, 1, {0, 1.0, 0.5}, {0, 2.0, 1.0});
        EXPECT_EQ(curvature(h, 1, st2, phase2), HessianOutcome::kReset);
      }
    }
    EXPECT_EQ(h.state.resets, 5);
    EXPECT_EQ(last, phase2 ? HessianOutcome::kStopResets : HessianOutcome::kNoFeasiblePoint);
    if (!phase2) want = concat({want, kNoFeasiblePointBox});
    const Lines out = out_lines();
    EXPECT_EQ(Lines(out.begin() + static_cast<long>(before), out.end()), recs(want));
    // A new attempt counts from zero again.
    h.hessian().begin_attempt();
    EXPECT_EQ(h.state.resets, 0);
  }
}

TEST_F(ReducedHessianTest, MonitorCountsTheCurvaturePairsAtEachResetFullSetAndEnd) {
  Storage h(4, 6, 4);
  h.hessian().initialise(1);
  const auto stored_pair = [&] {
    Step st = make_step(4, 1, {0, 1.0, -0.5, 0.25}, {0, 3.0, -1.0, 2.0});
    EXPECT_EQ(curvature(h, 1, st, false), HessianOutcome::kStored);
  };
  stored_pair();
  stored_pair();
  EXPECT_EQ(VUKQP1.monitor, 0);
  // A lost-curvature reset passes the two pairs on.
  h.set_diag(4, -50.0);
  Step lost = make_step(4, 1, {0, 0.0, 0.0, 1.0}, {0, 0.0, 0.0, 1.0});
  ASSERT_EQ(curvature(h, 1, lost, false), HessianOutcome::kReset);
  EXPECT_EQ(VUKQP1.monitor, 2);
  // A full working set drops the stored updates and keeps D.
  stored_pair();
  h.set_diag(3, 7.0);
  h.hessian().drop_all();
  EXPECT_EQ(VUKQP1.monitor, 3);
  EXPECT_EQ(h.state.nupd, 0);
  EXPECT_EQ(h.formed(1)[3][3], 7.0);
  // The end of the solve adds the pairs since the last reset and keeps them stored.
  stored_pair();
  h.hessian().finish();
  EXPECT_EQ(VUKQP1.monitor, 4);
  EXPECT_EQ(h.state.nupd, 1);
}

TEST_F(ReducedHessianTest, NaNInTheVectorsNeverCrashesAndReachesTheNextDirection) {
  const auto finite = [](const Matrix& m) {
    for (const Vec& r : m)
      for (double e : r)
        if (!std::isfinite(e)) return false;
    return true;
  };
  // A NaN change of multipliers: stored, so the next direction is not finite and the solver
  // stops on it.
  {
    Storage h(4, 4, 4);
    h.hessian().initialise(1);
    Step st = make_step(4, 1, {0, 1.0, 1.0, 1.0}, {0, kNaN, 1.0, 1.0});
    curvature(h, 1, st, false);
    EXPECT_FALSE(finite(h.formed(1)));
  }
  // A NaN step.
  {
    Storage h(4, 4, 4);
    h.hessian().initialise(1);
    Step st = make_step(4, 1, {0, kNaN, 1.0, 1.0}, {0, 1.0, 1.0, 1.0});
    curvature(h, 1, st, true);
    Vec x(4, 1.0), z(4, 0.0);
    h.hessian().product(x.data(), z.data());
  }
  // NaN coefficients of an entering bound.
  {
    Storage h(4, 4, 4);
    h.hessian().initialise(1);
    Vec coeff = {0.0, kNaN, 1.0, 1.0}, hu(4, 0.0);
    h.hessian().add_bound(2, 3, false, coeff.data(), hu.data(), false);
    Vec x(4, 1.0), z(4, 0.0);
    h.hessian().product(x.data(), z.data());
  }
  // A NaN vector times H.
  {
    Storage h(4, 4, 4);
    h.hessian().initialise(0);
    Vec x = {1.0, kNaN, 1.0, 1.0}, z(4, 0.0);
    h.hessian().product(x.data(), z.data());
    EXPECT_TRUE(std::isnan(z[1]));
    EXPECT_EQ(z[0], 1.0);
  }
}

}  // namespace
