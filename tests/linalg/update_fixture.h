// Test fixture of the column-replacement factors: the caller's arrays of one storage with the
// solves and replacements a caller makes, the matrix the storage stands for kept beside it by
// sparse columns, random sparse columns, and the references it is checked against (dense
// LAPACK solves, the sparse LU package, backward errors).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "linalg/basis_fixture.h"
#include "linalg/vuk_linalg.h"
#include "platform/sparse/ma48.h"
#include "platform/sparse/vukprt.h"
#include "support/dense_lu.h"

namespace vuk::testing::update {

using Vec = std::vector<double>;

inline std::size_t at(i64 i) {
  return static_cast<std::size_t>(i);
}

// A sparse column: (row, value) pairs with 1-based rows.
using Column = std::vector<std::pair<i64, double>>;

// A square matrix by sparse columns, 1-based indices.
struct SparseMatrix {
  i64 n = 0;
  std::vector<Column> cols;  // cols[j-1]

  static SparseMatrix identity(i64 n) {
    SparseMatrix m{n, std::vector<Column>(at(n))};
    for (i64 j = 1; j <= n; ++j) m.cols[at(j - 1)] = {{j, 1.0}};
    return m;
  }
  // Coordinate entries (rows, columns, values) in column order.
  void entries(std::vector<i64>& rows, std::vector<i64>& columns, Vec& values) const {
    rows.clear();
    columns.clear();
    values.clear();
    for (i64 j = 1; j <= n; ++j)
      for (const auto& [i, v] : cols[at(j - 1)]) {
        rows.push_back(i);
        columns.push_back(j);
        values.push_back(v);
      }
  }
  // A x, or A' x with TRANS.
  Vec times(const Vec& x, bool trans) const {
    Vec y(at(n), 0.0);
    for (i64 j = 1; j <= n; ++j)
      for (const auto& [i, v] : cols[at(j - 1)]) {
        if (trans) {
          y[at(j - 1)] += v * x[at(i - 1)];
        } else {
          y[at(i - 1)] += v * x[at(j - 1)];
        }
      }
    return y;
  }
  Vec dense_column(i64 j) const {
    Vec c(at(n), 0.0);
    for (const auto& [i, v] : cols[at(j - 1)]) c[at(i - 1)] = v;
    return c;
  }
};

inline Vec dense(const Column& c, i64 n) {
  Vec d(at(n), 0.0);
  for (const auto& [i, v] : c) d[at(i - 1)] += v;
  return d;
}

inline double norm_inf(const Vec& x) {
  double m = 0.0;
  for (double v : x) m = std::max(m, std::fabs(v));
  return m;
}

inline double relative_difference(const Vec& x, const Vec& y) {
  double diff = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) diff = std::max(diff, std::fabs(x[i] - y[i]));
  return diff / std::max(norm_inf(y), 1e-300);
}

// Normwise backward error of X for A x = B (A' x = B with TRANS): |B - A x| over
// |A| |x| + |B|, in the largest norm.
inline double backward_error(const SparseMatrix& m, const Vec& x, const Vec& b, bool trans) {
  const Vec ax = m.times(x, trans);
  Vec rowsum(at(m.n), 0.0);
  for (i64 j = 1; j <= m.n; ++j)
    for (const auto& [i, v] : m.cols[at(j - 1)]) rowsum[at((trans ? j : i) - 1)] += std::fabs(v);
  double r = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) r = std::max(r, std::fabs(b[i] - ax[i]));
  return r / (norm_inf(rowsum) * norm_inf(x) + norm_inf(b));
}

// The dense LU of LAPACK.
class DenseLu : public vuk::testing::DenseLu {
 public:
  explicit DenseLu(const SparseMatrix& m)
      : vuk::testing::DenseLu(static_cast<int>(m.n), columns(m)) {}

 private:
  static Vec columns(const SparseMatrix& m) {
    Vec d(at(m.n * m.n), 0.0);
    for (i64 j = 1; j <= m.n; ++j)
      for (const auto& [i, v] : m.cols[at(j - 1)]) d[at((j - 1) * m.n + i - 1)] += v;
    return d;
  }
};

// A fresh factorisation by the sparse LU package.
class PackageLu {
 public:
  explicit PackageLu(const SparseMatrix& m) : n_(m.n) {
    std::vector<i64> rows, cols;
    Vec values;
    m.entries(rows, cols, values);
    ne_ = static_cast<i64>(values.size());
    la_ = 4 * ne_ + 10;
    a_.assign(at(la_), 0.0);
    irn_.assign(at(la_), 0);
    jcn_.assign(at(la_), 0);
    std::copy(values.begin(), values.end(), a_.begin());
    std::copy(rows.begin(), rows.end(), irn_.begin());
    std::copy(cols.begin(), cols.end(), jcn_.begin());
    keep_.assign(at(2 * n_), 0);
    iw_.assign(at(n_), 0);
    MA48ID(cntl_.data(), icntl_.data());
    icntl_[0] = icntl_[1] = -1;
    VUKPRT.work_reference = 0;
    const i64 job = 1;
    MA48ADI(&n_, &n_, &ne_, &job, &la_, a_.data(), irn_.data(), jcn_.data(), keep_.data(),
            cntl_.data(), icntl_.data(), iw_.data(), info_.data(), rinfo_.data());
    EXPECT_EQ(info_[0], 0);
    i64 fjob = 1;
    MA48BDI(&n_, &n_, &ne_, &fjob, &la_, a_.data(), irn_.data(), jcn_.data(), keep_.data(),
            cntl_.data(), icntl_.data(), nullptr, iw_.data(), info_.data(), rinfo_.data());
    EXPECT_EQ(info_[0], 0);
  }
  Vec solve(const Vec& b, bool trans) {
    Vec x(at(n_), 0.0);
    std::array<double, VUK_MA48_LERROR> error{};
    const i64 t = logical(trans), job = 1;
    MA48CDI(&n_, &n_, &t, &job, &la_, a_.data(), irn_.data(), keep_.data(), cntl_.data(),
            icntl_.data(), b.data(), x.data(), error.data(), nullptr, iw_.data(), info_.data());
    EXPECT_EQ(info_[0], 0);
    return x;
  }

 private:
  i64 n_, ne_ = 0, la_ = 0;
  Vec a_;
  std::vector<i64> irn_, jcn_, keep_, iw_;
  std::array<double, VUK_MA48_LCNTL> cntl_{};
  std::array<i64, VUK_MA48_LICNTL> icntl_{};
  std::array<i64, VUK_MA48_LINFO> info_{};
  std::array<double, VUK_MA48_LRINFO> rinfo_{};
};

// The caller's arrays of one storage of order N and length IA.
struct Storage {
  i64 n = 0, ia = 0;
  Vec a, w;
  std::vector<i64> ind, ip, iw;
  double g = 0.0;
  double u = 0.1;

  Storage(i64 order, i64 length, i64 iw_columns = 4)
      : n(order),
        ia(length),
        a(at(std::max<i64>(length, 1)), 0.0),
        w(at(std::max<i64>(order, 1))),
        ind(at(2 * std::max<i64>(length, 1)), 0),
        ip(at(2 * std::max<i64>(order, 1)), 0),
        iw(at(iw_columns * std::max<i64>(order, 1)), 0) {}

  // IND(k,c), IP(i,c), IW(i,c), 1-based.
  i64& ind_at(i64 k, i64 c) { return ind[at((c - 1) * ia + k - 1)]; }
  i64& ip_at(i64 i, i64 c) { return ip[at((c - 1) * n + i - 1)]; }
  i64& iw_at(i64 i, i64 c) { return iw[at((c - 1) * n + i - 1)]; }

  // E = I, as the owner of the storage starts it.
  void reset() {
    LSOLVD.lenl = 0;
    LSOLVD.lenu = n;
    LSOLVD.ncp = 0;
    LSOLVD.lrow = n;
    LSOLVD.lcol = n;
    g = 1.0;
    for (i64 i = 1; i <= n; ++i) {
      a[at(i - 1)] = 1.0;
      ind_at(i, 1) = ind_at(i, 2) = i;
      ip_at(i, 1) = ip_at(i, 2) = i;
      iw_at(i, 1) = iw_at(i, 2) = 1;
      iw_at(i, 3) = iw_at(i, 4) = i;
    }
  }

  // Solves E x = b (E' x = b with TRANS); the plain solve leaves L^-1 b in W.
  Vec solve(Vec b, bool trans) {
    const i64 t = logical(trans);
    LSOLVB(a.data(), ind.data(), &ia, &n, ip.data(), iw.data(), w.data(), &g, b.data(), &t);
    return b;
  }

  // Replaces column K by the column whose L^-1 transform is in W.
  void replace_transformed(i64 k) {
    LSOLVC(a.data(), ind.data(), &ia, &n, ip.data(), iw.data(), w.data(), &g, &u, &k);
  }

  // Replaces column K by C, as a caller does: the plain solve, then the replacement.
  void replace(i64 k, const Vec& c) {
    solve(c, false);
    replace_transformed(k);
  }

  // Factorises M into the storage (IW needs eight columns).
  void factorise(const SparseMatrix& m) {
    std::vector<i64> rows, cols;
    Vec values;
    m.entries(rows, cols, values);
    const i64 nz = static_cast<i64>(values.size());
    std::copy(values.begin(), values.end(), a.begin());
    for (i64 k = 1; k <= nz; ++k) {
      ind_at(k, 1) = rows[at(k - 1)];
      ind_at(k, 2) = cols[at(k - 1)];
    }
    double threshold = u;
    LSOLVA(a.data(), ind.data(), &nz, &ia, &n, ip.data(), iw.data(), w.data(), &g, &threshold);
  }
};

// A nonsingular sparse matrix: a strong diagonal, two more entries per row near it and, in one
// row of twenty, an entry anywhere, so that the factors stay sparse.
inline SparseMatrix random_matrix(i64 n, std::mt19937_64& rng) {
  SparseMatrix m{n, std::vector<Column>(at(n))};
  std::uniform_real_distribution<double> v(-1.0, 1.0);
  std::uniform_int_distribution<i64> any(1, n);
  std::uniform_int_distribution<i64> near(-6, 6);
  for (i64 i = 1; i <= n; ++i) {
    m.cols[at(i - 1)].emplace_back(i, 4.0 + v(rng));
    for (int t = 0; t < 3 && n > 1; ++t) {
      const i64 j = t < 2 ? std::clamp<i64>(i + near(rng), 1, n) : any(rng);
      if (t == 2 && i % 20 != 0) continue;
      Column& c = m.cols[at(j - 1)];
      if (std::none_of(c.begin(), c.end(), [&](const auto& e) { return e.first == i; }))
        c.emplace_back(i, v(rng));
    }
  }
  return m;
}

// A random sparse column of one to four entries of magnitude 0.5 to 2.
inline Column random_column(std::mt19937_64& rng, i64 n) {
  std::uniform_int_distribution<i64> row(1, n);
  std::uniform_int_distribution<int> count(1, 4);
  std::uniform_real_distribution<double> size(0.5, 2.0);
  std::bernoulli_distribution negative(0.5);
  Column c;
  const int k = count(rng);
  for (int t = 0; t < k; ++t) {
    const i64 i = row(rng);
    if (std::any_of(c.begin(), c.end(), [&](const auto& e) { return e.first == i; })) continue;
    c.emplace_back(i, negative(rng) ? -size(rng) : size(rng));
  }
  return c;
}

inline Vec random_vector(std::mt19937_64& rng, i64 n) {
  std::uniform_real_distribution<double> v(-1.0, 1.0);
  Vec b(at(n));
  for (double& x : b) x = v(rng);
  return b;
}

// One replacement as the QP solver makes one: the new column C is transformed by the plain
// solve, and the position replaced is drawn among those where E^-1 C is at least a tenth of
// its largest component, so that the matrix stays well away from singular. The mirror M
// follows. Returns the position replaced.
inline i64 replace_random(Storage& s, SparseMatrix& m, std::mt19937_64& rng) {
  const Column c = random_column(rng, s.n);
  const Vec l = s.solve(dense(c, s.n), false);
  const double largest = norm_inf(l);
  std::vector<i64> eligible;
  for (i64 k = 1; k <= s.n; ++k)
    if (std::fabs(l[at(k - 1)]) >= 0.1 * largest) eligible.push_back(k);
  const i64 k = eligible[std::uniform_int_distribution<std::size_t>(0, eligible.size() - 1)(rng)];
  s.replace_transformed(k);
  m.cols[at(k - 1)] = c;
  return k;
}

// Defaults, stand-alone run, STD and OUT captured, and a captured unit for the direct writes.
class UpdateTest : public BasisTest {
 protected:
  static constexpr fortran::Unit kLp = 74;

  void SetUp() override {
    BasisTest::SetUp();
    lp_ = std::make_unique<CapturedUnits>(std::initializer_list<fortran::Unit>{kLp});
    LSOLVD = Lsolvd{};
    LSOLVD.small = 1e-10;
    LSOLVD.lp = kLp;
  }
  void TearDown() override {
    lp_.reset();
    LSOLVD = Lsolvd{};
    BasisTest::TearDown();
  }

  Lines lp_lines() const { return lp_->records(kLp); }

  std::unique_ptr<CapturedUnits> lp_;
};

}  // namespace vuk::testing::update
