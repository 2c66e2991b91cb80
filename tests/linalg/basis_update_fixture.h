// Test fixture of the solves with the QP basis and the bound additions: a factorised basis of
// a working list, the column-replacement storage on top of it, the QP solver's sign record
// and counts, and a dense reference of the current basis.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "linalg/basis_fixture.h"
#include "linalg/vuk_linalg.h"
#include "platform/sparse/ma48.h"
#include "support/dense_lu.h"

namespace vuk::testing {

// The normal of constraint K of the problem as a dense vector over the variables: a unit row
// for K <= 0, the Jacobian row for an equation, +1 at a lower bound's variable and -1 at an
// upper bound's.
inline std::vector<double> normal(const BasisProblem& p, i64 k) {
  std::vector<double> v(static_cast<std::size_t>(p.n), 0.0);
  const auto at = [&](i64 j) -> double& { return v[static_cast<std::size_t>(j - 1)]; };
  if (k <= 0) {
    at(-k) = 1.0;
  } else if (k <= p.m) {
    for (i64 e = p.iptr[static_cast<std::size_t>(k - 1)]; e < p.iptr[static_cast<std::size_t>(k)];
         ++e)
      at(p.jcol[static_cast<std::size_t>(e - 1)]) = p.ja[static_cast<std::size_t>(e - 1)];
  } else if (k <= p.mnlb()) {
    at(p.ibl[static_cast<std::size_t>(k - p.m - 1)]) = 1.0;
  } else {
    at(p.ibu[static_cast<std::size_t>(k - p.mnlb() - 1)]) = -1.0;
  }
  return v;
}

// Dense LU of the basis whose column i is the normal of the constraint in position i:
// solve(b, false) is B x = b (b by variable, x by position), solve(b, true) B' x = b.
class DenseBasis : public vuk::testing::DenseLu {
 public:
  DenseBasis(const BasisProblem& p, const std::vector<i64>& list)
      : vuk::testing::DenseLu(static_cast<int>(p.n), columns(p, list)) {}

 private:
  static std::vector<double> columns(const BasisProblem& p, const std::vector<i64>& list) {
    std::vector<double> d;
    for (i64 k : list) {
      const std::vector<double> c = normal(p, k);
      d.insert(d.end(), c.begin(), c.end());
    }
    return d;
  }
};

inline void expect_close(const std::vector<double>& got, const std::vector<double>& want,
                         const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  double scale = 1.0;
  for (double v : want) scale = std::max(scale, std::fabs(v));
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-9 * scale) << what << ", entry " << i + 1;
}

// The QP solver's side of the basis layer: the package's factors of the last analysis, the
// column-replacement storage, the sign record, the working set and the counts.
struct QpBasis {
  BasisProblem p;
  i64 nact = 0;
  std::vector<i64> sign;
  i64 ia = 0;
  std::vector<double> ua;
  std::vector<i64> ind, ip, uiw;
  double g = 0.0;
  i64 rigorous_adds = 0, qp_mode = 2, solve_job = 1;
  std::array<double, VUK_MA48_LERROR> error{};
  std::array<i64, VUK_MA48_LINFO> info{};
  std::vector<double> unit, work, w1, w2, l;
  std::vector<i64> iwork;
  std::string var_desc, eq_desc;
  std::vector<i64> var_map, eq_map;
  double threshold = 0.1, tol = 1e-10;

  // Factorises the working list afresh and resets the storage of length IA_LENGTH, as the QP
  // solver does at the start of a solve.
  void start(i64 active, i64 ia_length) {
    nact = active;
    ia = ia_length;
    const auto sz = [](i64 k) { return static_cast<std::size_t>(std::max<i64>(k, 1)); };
    ua.assign(sz(ia), 0.0);
    ind.assign(sz(2 * ia), 0);
    ip.assign(sz(2 * p.n), 0);
    uiw.assign(sz(4 * p.n), 0);
    unit.assign(sz(p.n), 0.0);
    work = w1 = w2 = l = unit;
    iwork.assign(sz(p.n), 0);
    var_map.resize(sz(p.n));
    eq_map.resize(sz(p.m));
    var_desc.clear();
    for (i64 j = 1; j <= p.n; ++j) {
      var_map[static_cast<std::size_t>(j - 1)] = j;
      var_desc += fpad("variable " + std::to_string(j), 30);
    }
    eq_desc.clear();
    for (i64 r = 1; r <= p.m; ++r) {
      eq_map[static_cast<std::size_t>(r - 1)] = r;
      eq_desc += fpad("equation " + std::to_string(r), 65);
    }
    LSOLVD.small = 1e-10;
    LSOLVD.lp = 0;
    refactorise();
  }

  // The recovery of the QP solver: E = I, the sign record the identity and a fresh analysis of
  // the current working list.
  void refactorise() {
    VUK_UPDRESET(&p.n, &ia, ua.data(), ind.data(), ip.data(), uiw.data(), &g);
    sign.resize(static_cast<std::size_t>(p.n));
    for (i64 i = 1; i <= p.n; ++i) sign[static_cast<std::size_t>(i - 1)] = i;
    p.fresh = kTrue;
    p.factorise();
  }

  // LINSYS in MODE with the right-hand side RHS; INFO(1) in info[0].
  std::vector<double> solve(i64 mode, std::vector<double> rhs) {
    std::vector<double> x(static_cast<std::size_t>(p.n), -99.0);
    LINSYS(&p.n, &p.la, p.jcn.data(), p.irn.data(), p.keep.data(), p.a.data(), rhs.data(),
           p.iw.data(), p.w.data(), p.cntl.data(), p.icntl.data(), &solve_job, error.data(),
           info.data(), &mode, x.data(), &ia, ind.data(), ip.data(), ua.data(), uiw.data(),
           work.data(), &g, &rigorous_adds, &qp_mode, sign.data(), iwork.data());
    return x;
  }

  // What an addition reports; the status stays 1 unless it fails.
  struct Added {
    i64 flag = -1, status = 1, kpos = -1;
  };

  // UPDTLU for the bound K; a successful addition counts as a rigorous add.
  Added add(i64 k) {
    Added r;
    const i64 mn = p.mnlb(), nub = static_cast<i64>(p.ibu.size());
    UPDTLU(&p.m, &mn, p.ibl.data(), p.ibu.data(), &nact, &k, p.list.data(), p.saved.data(), &p.n,
           &p.la, p.jcn.data(), p.irn.data(), p.keep.data(), p.a.data(), w1.data(), p.iw.data(),
           p.w.data(), p.cntl.data(), p.icntl.data(), &solve_job, error.data(), info.data(),
           l.data(), &ia, ind.data(), ip.data(), ua.data(), uiw.data(), w2.data(), &g, &threshold,
           unit.data(), &tol, &rigorous_adds, &qp_mode, sign.data(), iwork.data(), &r.kpos, &r.flag,
           &r.status, &p.nlb, &nub, var_desc.data(), eq_desc.data(), var_map.data(), eq_map.data(),
           30, 65);
    if (r.flag == 0 && r.status == 1) ++rigorous_adds;
    return r;
  }

  // The current basis by position: column i the normal of the entry in position i.
  DenseBasis dense() const { return DenseBasis(p, p.list); }

  // Right-hand side of the mode-2 solve by package row, from one by position.
  std::vector<double> by_package_row(const std::vector<double>& by_position) const {
    std::vector<double> r(by_position.size());
    for (std::size_t i = 0; i < by_position.size(); ++i) {
      const i64 d = sign[i];
      r[static_cast<std::size_t>(std::llabs(d) - 1)] = d < 0 ? -by_position[i] : by_position[i];
    }
    return r;
  }

  // Checks the three solve modes against the dense basis of the working list.
  void expect_solves(const std::string& when) {
    const DenseBasis ref = dense();
    std::vector<double> b(static_cast<std::size_t>(p.n));
    for (std::size_t i = 0; i < b.size(); ++i)
      b[i] = std::cos(static_cast<double>(i) + 1.0) * static_cast<double>(i + 2);
    for (i64 mode : {1, 3}) {
      const std::vector<double> x = solve(mode, b);
      EXPECT_EQ(info[0], 0) << when;
      expect_close(x, ref.solve(b, false), when + ", mode " + std::to_string(mode));
    }
    // Mode 2: B' x = c with c by position, passed by package row.
    const std::vector<double> x = solve(2, by_package_row(b));
    EXPECT_EQ(info[0], 0) << when;
    expect_close(x, ref.solve(b, true), when + ", mode 2");
  }
};

}  // namespace vuk::testing
