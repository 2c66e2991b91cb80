// The sparse LU through its exported entries: analysis, factorisation, refactorisation and
// solves, checked against dense LAPACK solves and against known ranks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/sparse/ma48.h"
#include "platform/sparse/vukprt.h"
#include "support/captured_units.h"
#include "support/dense_lu.h"

namespace {

using i64 = std::int64_t;

struct Triplets {
  i64 n = 0;
  std::vector<i64> row, col;
  std::vector<double> val;
  void add(i64 i, i64 j, double v) {
    row.push_back(i);
    col.push_back(j);
    val.push_back(v);
  }
  i64 ne() const { return static_cast<i64>(val.size()); }
};

// The caller's side of the interface: the arrays a host keeps, with the library holding the
// factor work (W empty, KEEP 2n, IW n).
struct Lu {
  i64 n = 0, ne = 0, la = 0;
  std::vector<double> a;
  std::vector<i64> irn, jcn, keep, iw;
  double cntl[VUK_MA48_LCNTL];
  i64 icntl[VUK_MA48_LICNTL];
  i64 info[VUK_MA48_LINFO];
  double rinfo[VUK_MA48_LRINFO];
  double error[VUK_MA48_LERROR] = {};

  explicit Lu(const Triplets& t, i64 extra = 0) {
    n = t.n;
    ne = t.ne();
    la = ne + extra;
    a.assign(std::max<i64>(la, 1), 0.0);
    irn.assign(std::max<i64>(la, 1), 0);
    jcn.assign(std::max<i64>(la, 1), 0);
    std::copy(t.val.begin(), t.val.end(), a.begin());
    std::copy(t.row.begin(), t.row.end(), irn.begin());
    std::copy(t.col.begin(), t.col.end(), jcn.begin());
    keep.assign(std::max<i64>(2 * n, 1), 0);
    iw.assign(std::max<i64>(n, 1), 0);
    MA48ID(cntl, icntl);
    icntl[0] = icntl[1] = -1;  // silent
    cntl[1] = 0.1;             // the threshold the QP basis factorisation uses
    VUKPRT.work_reference = 0;
  }
  i64 analyse() {
    const i64 job = 1;
    MA48ADI(&n, &n, &ne, &job, &la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl,
            iw.data(), info, rinfo);
    return info[0];
  }
  i64 factorise(i64& job) {
    MA48BDI(&n, &n, &ne, &job, &la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl,
            nullptr, iw.data(), info, rinfo);
    return info[0];
  }
  i64 factorise() {
    i64 job = 1;
    return factorise(job);
  }
  std::vector<double> solve(const std::vector<double>& b, bool transpose, i64 job = 1) {
    std::vector<double> x(n, -7.0);
    const i64 trans = transpose ? -1 : 0;
    MA48CDI(&n, &n, &trans, &job, &la, a.data(), irn.data(), keep.data(), cntl, icntl, b.data(),
            x.data(), error, nullptr, iw.data(), info);
    return x;
  }
  void set_values(const std::vector<double>& v) { std::copy(v.begin(), v.end(), a.begin()); }
};

// The dense LU of LAPACK, the reference for the solves.
class DenseLu : public vuk::testing::DenseLu {
 public:
  explicit DenseLu(const Triplets& t) : vuk::testing::DenseLu(static_cast<int>(t.n), columns(t)) {}

 private:
  static std::vector<double> columns(const Triplets& t) {
    std::vector<double> d(t.n * t.n, 0.0);
    for (i64 e = 0; e < t.ne(); ++e) d[(t.col[e] - 1) * t.n + (t.row[e] - 1)] += t.val[e];
    return d;
  }
};

std::vector<double> lapack_solve(const Triplets& t, std::vector<double> b, bool transpose) {
  return DenseLu(t).solve(std::move(b), transpose);
}

// Backward errors of x as a solution of A x = b (or A' x = b): componentwise,
// max |r_i| / (|A||x| + |b|)_i, and normwise, |r| / (|A| |x| + |b|) in the largest norm.
struct BackwardErrors {
  double componentwise = 0.0;
  double normwise = 0.0;
};

BackwardErrors backward_errors(const Triplets& t, const std::vector<double>& x,
                               const std::vector<double>& b, bool transpose) {
  std::vector<double> r(b), ax(t.n, 0.0), rowsum(t.n, 0.0);
  for (i64 e = 0; e < t.ne(); ++e) {
    const i64 i = (transpose ? t.col[e] : t.row[e]) - 1;
    const i64 j = (transpose ? t.row[e] : t.col[e]) - 1;
    r[i] -= t.val[e] * x[j];
    ax[i] += std::fabs(t.val[e] * x[j]);
    rowsum[i] += std::fabs(t.val[e]);
  }
  BackwardErrors w;
  double rmax = 0.0, amax = 0.0, xmax = 0.0, bmax = 0.0;
  for (i64 i = 0; i < t.n; ++i) {
    const double d = ax[i] + std::fabs(b[i]);
    if (d > 0.0) w.componentwise = std::max(w.componentwise, std::fabs(r[i]) / d);
    rmax = std::max(rmax, std::fabs(r[i]));
    amax = std::max(amax, rowsum[i]);
    xmax = std::max(xmax, std::fabs(x[i]));
    bmax = std::max(bmax, std::fabs(b[i]));
  }
  if (amax * xmax + bmax > 0.0) w.normwise = rmax / (amax * xmax + bmax);
  return w;
}

double backward_error(const Triplets& t, const std::vector<double>& x, const std::vector<double>& b,
                      bool transpose) {
  return backward_errors(t, x, b, transpose).componentwise;
}

double relative_difference(const std::vector<double>& x, const std::vector<double>& y) {
  double diff = 0.0, size = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    diff = std::max(diff, std::fabs(x[i] - y[i]));
    size = std::max(size, std::fabs(y[i]));
  }
  return diff / std::max(size, 1e-300);
}

enum class Shape { kRandom, kBlockTriangular, kBadlyScaled, kPlantLike };

// Random row and column permutations of order n (1-based), drawn from rng.
struct Permutations {
  std::vector<i64> rows, cols;
};
Permutations random_permutations(i64 n, std::mt19937_64& rng) {
  Permutations p{std::vector<i64>(n), std::vector<i64>(n)};
  for (i64 i = 0; i < n; ++i) p.rows[i] = p.cols[i] = i + 1;
  std::shuffle(p.rows.begin(), p.rows.end(), rng);
  std::shuffle(p.cols.begin(), p.cols.end(), rng);
  return p;
}

// A nonsingular sparse matrix: a permuted strong diagonal plus random entries.
Triplets random_matrix(i64 n, Shape shape, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const auto [rp, cp] = random_permutations(n, rng);
  std::vector<double> rscale(n, 1.0), cscale(n, 1.0);
  if (shape == Shape::kBadlyScaled) {
    std::uniform_int_distribution<int> ex(-8, 8);
    for (i64 i = 0; i < n; ++i) {
      rscale[i] = std::pow(10.0, ex(rng));
      cscale[i] = std::pow(10.0, ex(rng));
    }
  }
  Triplets t;
  t.n = n;
  std::set<std::pair<i64, i64>> used;
  auto put = [&](i64 i, i64 j, double v) {  // i, j in the unpermuted numbering, 0-based
    if (!used.insert({i, j}).second) return;
    t.add(rp[i], cp[j], v * rscale[rp[i] - 1] * cscale[cp[j] - 1]);
  };
  std::uniform_int_distribution<i64> any(0, n - 1);
  for (i64 i = 0; i < n; ++i) {
    put(i, i, 4.0 + u(rng));
    const int extra = n > 1 ? 3 : 0;
    for (int k = 0; k < extra; ++k) {
      i64 r = i, j = any(rng);
      if (j == r) continue;
      // Block triangular: entries only below the diagonal outside small diagonal blocks.
      if (shape == Shape::kBlockTriangular && j > r && j / 7 != r / 7) std::swap(r, j);
      put(r, j, u(rng));
    }
  }
  if (shape == Shape::kPlantLike && n > 20) {
    // A few long rows, as overall balances have.
    for (int k = 0; k < 3; ++k) {
      const i64 i = any(rng);
      for (i64 j = 0; j < n; j += 5) {
        if (j != i) put(i, j, 0.1 * u(rng));
      }
    }
  }
  return t;
}

struct SolveCase {
  i64 n;
  Shape shape;
};

class SparseLuSolves : public ::testing::TestWithParam<SolveCase> {};

TEST_P(SparseLuSolves, AgreeWithADenseSolveAtMachinePrecision) {
  const SolveCase c = GetParam();
  const Triplets t = random_matrix(c.n, c.shape, static_cast<unsigned>(c.n * 7 + 1));
  Lu lu(t);
  ASSERT_EQ(lu.analyse(), 0);
  EXPECT_EQ(lu.info[4], c.n);
  EXPECT_EQ(lu.info[9], c.n);
  ASSERT_EQ(lu.factorise(), 0);
  EXPECT_EQ(lu.info[4], c.n);
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> b(c.n);
  for (double& v : b) v = u(rng);
  const DenseLu reference(t);
  for (bool transpose : {false, true}) {
    SCOPED_TRACE(transpose ? "transposed" : "plain");
    const std::vector<double> x = lu.solve(b, transpose);
    ASSERT_EQ(lu.info[0], 0);
    const bool scaled = c.shape == Shape::kBadlyScaled;
    // Threshold pivoting (u = 0.1 allows some growth) is normwise stable; on well-scaled
    // matrices also componentwise.
    EXPECT_LT(backward_errors(t, x, b, transpose).normwise, 1e-12);
    if (!scaled) {
      EXPECT_LT(backward_error(t, x, b, transpose), 1e-11);
    }
    const std::vector<double> ref = reference.solve(b, transpose);
    EXPECT_LT(relative_difference(x, ref), scaled ? 1e-6 : 1e-10);
    // Refinement brings the componentwise backward errors it reports near machine precision.
    const std::vector<double> xr = lu.solve(b, transpose, 2);
    ASSERT_EQ(lu.info[0], 0);
    EXPECT_LT(lu.error[0] + lu.error[1], 1e-14);
    EXPECT_LT(backward_errors(t, xr, b, transpose).normwise, 1e-15);
    if (!scaled) {
      EXPECT_LT(backward_error(t, xr, b, transpose), 1e-14);
    }
  }
}

std::string solve_case_name(const ::testing::TestParamInfo<SolveCase>& info) {
  const char* shapes[] = {"Random", "BlockTriangular", "BadlyScaled", "PlantLike"};
  return "N" + std::to_string(info.param.n) + "_" + shapes[static_cast<int>(info.param.shape)];
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SparseLuSolves,
    ::testing::Values(SolveCase{1, Shape::kRandom}, SolveCase{2, Shape::kRandom},
                      SolveCase{5, Shape::kRandom}, SolveCase{60, Shape::kRandom},
                      SolveCase{60, Shape::kBlockTriangular}, SolveCase{60, Shape::kBadlyScaled},
                      SolveCase{400, Shape::kRandom}, SolveCase{400, Shape::kBlockTriangular},
                      SolveCase{400, Shape::kBadlyScaled}, SolveCase{2000, Shape::kPlantLike},
                      SolveCase{2000, Shape::kBlockTriangular}),
    solve_case_name);

// A permuted triangular matrix: its blocks are all of one, each pivot stays in its place,
// and the analysis keeps its block-ordered matrix as it is; the storage it leaves must serve
// the general analyses that follow, and theirs the triangular ones.
TEST(SparseLu, TriangularAndGeneralAnalysesInTurnAgreeWithADenseSolve) {
  auto triangular = [](i64 n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const auto [rp, cp] = random_permutations(n, rng);
    Triplets t;
    t.n = n;
    for (i64 j = 0; j < n; ++j) {
      t.add(rp[j], cp[j], 2.0 + u(rng));
      for (i64 i = j + 1; i < n; i += 2) t.add(rp[i], cp[j], u(rng));
    }
    return t;
  };
  const Triplets cases[] = {triangular(4, 1), random_matrix(60, Shape::kRandom, 3),
                            triangular(9, 2), random_matrix(5, Shape::kRandom, 4),
                            triangular(4, 5), triangular(40, 6)};
  for (int round = 0; round < 2; ++round) {
    for (const Triplets& t : cases) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", n " << t.n);
      std::vector<double> b(t.n);
      for (i64 i = 0; i < t.n; ++i) b[i] = 1.0 + static_cast<double>(i % 5);
      Lu lu(t);
      ASSERT_EQ(lu.analyse(), 0);
      ASSERT_EQ(lu.factorise(), 0);
      for (bool transpose : {false, true}) {
        EXPECT_LT(relative_difference(lu.solve(b, transpose), lapack_solve(t, b, transpose)),
                  1e-12);
      }
      // New values on the same pattern, through the fast refactorisation.
      Triplets changed = t;
      for (double& v : changed.val) v *= 1.5;
      lu.set_values(changed.val);
      i64 job = 2;
      ASSERT_EQ(lu.factorise(job), 0);
      EXPECT_LT(relative_difference(lu.solve(b, false), lapack_solve(changed, b, false)), 1e-12);
    }
  }
}

TEST(SparseLu, DenseSwitchGivesTheSameSolutions) {
  const Triplets t = random_matrix(150, Shape::kRandom, 11);
  std::vector<double> b(150, 1.0);
  for (double density : {0.0, 0.05, 0.5, 1.0}) {
    SCOPED_TRACE(density);
    Lu lu(t);
    lu.cntl[0] = density;
    ASSERT_EQ(lu.analyse(), 0);
    ASSERT_EQ(lu.factorise(), 0);
    EXPECT_LT(backward_error(t, lu.solve(b, false), b, false), 1e-13);
  }
}

TEST(SparseLu, HeavyFillThatOutgrowsTheActiveStorageKeepsTheFactorsRight) {
  // A random pattern fills in heavily; without the dense switch the active storage of the
  // analysis must be compressed and moved several times.
  Triplets t;
  t.n = 300;
  std::mt19937_64 rng(21);
  std::uniform_int_distribution<i64> any(1, t.n);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::set<std::pair<i64, i64>> used;
  for (i64 i = 1; i <= t.n; ++i) {
    used.insert({i, i});
    t.add(i, i, 10.0 + u(rng));
    for (int k = 0; k < 6; ++k) {
      const i64 j = any(rng);
      if (used.insert({i, j}).second) t.add(i, j, u(rng));
    }
  }
  Lu lu(t);
  lu.cntl[0] = 1.0;
  ASSERT_EQ(lu.analyse(), 0);
  EXPECT_GT(lu.info[1], 0);
  ASSERT_EQ(lu.factorise(), 0);
  std::vector<double> b(t.n, 1.0);
  for (bool transpose : {false, true}) {
    EXPECT_LT(backward_error(t, lu.solve(b, transpose), b, transpose), 1e-12);
  }
}

struct RankCase {
  const char* label;
  i64 n;
  std::vector<std::vector<double>> rows;  // dense rows of an integer matrix
  i64 rank;
  i64 structural_rank;
};

void PrintTo(const RankCase& c, std::ostream* os) {
  *os << c.label;
}

class SparseLuRank : public ::testing::TestWithParam<RankCase> {};

TEST_P(SparseLuRank, SingularMatricesCompleteWithTheirRankAndFiniteSolves) {
  const RankCase& c = GetParam();
  Triplets t;
  t.n = c.n;
  for (i64 i = 0; i < c.n; ++i) {
    for (i64 j = 0; j < c.n; ++j) {
      if (c.rows[i][j] != 0.0) t.add(i + 1, j + 1, c.rows[i][j]);
    }
  }
  Lu lu(t);
  lu.cntl[3] = 1e-12;
  const i64 analysis = lu.analyse();
  EXPECT_TRUE(analysis == 2 || analysis == 0) << analysis;
  EXPECT_EQ(lu.info[9], c.structural_rank);
  ASSERT_EQ(lu.factorise(), 2);
  EXPECT_EQ(lu.info[4], c.rank);
  EXPECT_EQ(lu.info[9], c.structural_rank);
  std::vector<double> b(c.n);
  for (i64 i = 0; i < c.n; ++i) b[i] = static_cast<double>(i + 1);
  for (bool transpose : {false, true}) {
    for (i64 job : {1, 2}) {
      const std::vector<double> x = lu.solve(b, transpose, job);
      ASSERT_EQ(lu.info[0], 0);
      for (double v : x) EXPECT_TRUE(std::isfinite(v));
    }
  }
  // A consistent right-hand side is solved exactly despite the rank deficiency.
  std::vector<double> x0(c.n, 1.0), bc(c.n, 0.0);
  for (i64 e = 0; e < t.ne(); ++e) bc[t.row[e] - 1] += t.val[e] * x0[t.col[e] - 1];
  EXPECT_LT(backward_error(t, lu.solve(bc, false), bc, false), 1e-13);
}

INSTANTIATE_TEST_SUITE_P(
    Known, SparseLuRank,
    ::testing::Values(
        RankCase{
            "dependent rows", 4, {{1, 2, 0, 1}, {0, 1, 3, 0}, {2, 5, 3, 2}, {1, 0, 0, 4}}, 3, 4},
        RankCase{
            "dependent columns", 4, {{1, 0, 1, 2}, {2, 1, 3, 0}, {0, 3, 3, 1}, {1, 1, 2, 5}}, 3, 4},
        RankCase{"zero row", 3, {{1, 2, 0}, {0, 0, 0}, {4, 0, 6}}, 2, 2},
        RankCase{"zero column", 3, {{1, 0, 3}, {2, 0, 1}, {0, 0, 5}}, 2, 2},
        RankCase{"rank one", 3, {{1, 2, 3}, {2, 4, 6}, {3, 6, 9}}, 1, 3},
        RankCase{"all zero but one", 3, {{0, 0, 0}, {0, 7, 0}, {0, 0, 0}}, 1, 1}),
    [](const ::testing::TestParamInfo<RankCase>& info) {
      std::string s = info.param.label;
      std::replace(s.begin(), s.end(), ' ', '_');
      return s;
    });

TEST(SparseLu, APivotAtOrBelowTheZeroTolerancesCountsAsZero) {
  Triplets t;
  t.n = 3;
  t.add(1, 1, 2.0);
  t.add(2, 2, 1e-9);
  t.add(3, 3, 3.0);
  for (double tol : {0.0, 1e-9, 1e-8}) {
    Lu lu(t);
    lu.cntl[3] = tol;
    lu.analyse();
    lu.factorise();
    EXPECT_EQ(lu.info[4], tol >= 1e-9 ? 2 : 3) << tol;
    const std::vector<double> x = lu.solve({2.0, 1.0, 3.0}, false);
    EXPECT_DOUBLE_EQ(x[0], 1.0);
    EXPECT_DOUBLE_EQ(x[1], tol >= 1e-9 ? 0.0 : 1e9);
    EXPECT_DOUBLE_EQ(x[2], 1.0);
  }
}

// A fast factorisation of a diagonal matrix (blocks of one position each) whose middle pivot
// crosses the zero tolerance either way gives up the pivot sequence and factorises afresh;
// one that stays on its side keeps it.
TEST(SparseLu, AFastFactorisationNoticesAPivotCrossingTheZeroTolerance) {
  struct Case {
    double analysed, now;
    i64 job_after, rank;
  };
  const double tol = 1e-9;
  for (const Case& c : {Case{1.0, 1e-10, 1, 2}, Case{1e-10, 1.0, 1, 3}, Case{1.0, 2.0, 2, 3},
                        Case{1e-10, 1e-11, 2, 2}}) {
    Triplets t;
    t.n = 3;
    t.add(1, 1, 2.0);
    t.add(2, 2, c.analysed);
    t.add(3, 3, 3.0);
    Lu lu(t);
    lu.cntl[3] = tol;
    ASSERT_GE(lu.analyse(), 0);
    ASSERT_GE(lu.factorise(), 0);
    lu.set_values({2.0, c.now, 3.0});
    i64 job = 2;
    EXPECT_EQ(lu.factorise(job), c.rank < 3 ? 2 : 0) << c.analysed << " to " << c.now;
    EXPECT_EQ(job, c.job_after) << c.analysed << " to " << c.now;
    EXPECT_EQ(lu.info[4], c.rank) << c.analysed << " to " << c.now;
    const std::vector<double> x = lu.solve({2.0, 1.0, 3.0}, false);
    EXPECT_EQ(x, (std::vector<double>{1.0, c.rank == 3 ? 1.0 / c.now : 0.0, 1.0}));
  }
}

// Dense units of 12 whose off-diagonal entries are p_i q_j (powers of two) and whose
// diagonal is half of that, chained into a cycle: a pivot off the diagonal of a unit wipes out
// the entries it updates, so that the analysis meets fill that is exactly zero.
Triplets cancelling_units(i64 units) {
  const i64 k = 12;
  Triplets t;
  t.n = units * k;
  auto p = [](i64 i) { return std::ldexp(1.0, static_cast<int>(i % 3)); };
  auto q = [](i64 j) { return std::ldexp(1.0, -static_cast<int>(j % 4)); };
  for (i64 u = 0; u < units; ++u) {
    for (i64 i = 0; i < k; ++i) {
      for (i64 j = 0; j < k; ++j)
        t.add(u * k + i + 1, u * k + j + 1, (i == j ? 0.5 : 1.0) * p(i) * q(j));
    }
    t.add((u + 1) % units * k + 1, u * k + k, 1.0);
  }
  return t;
}

TEST(SparseLu, FastRefactorisationReusesThePivotSequenceOnNewValues) {
  // The second matrix checks that fill which cancelled to zero in the analysis is in the
  // factors' pattern: with the new values it is not zero. A small change keeps its pivots.
  struct Case {
    Triplets t;
    double change;
  };
  for (auto [t, change] :
       {Case{random_matrix(300, Shape::kPlantLike, 3), 0.1}, Case{cancelling_units(5), 1e-3}}) {
    SCOPED_TRACE(t.n);
    Lu lu(t);
    ASSERT_EQ(lu.analyse(), 0);
    ASSERT_EQ(lu.factorise(), 0);
    const std::vector<i64> keep = lu.keep;
    const i64 words = lu.info[3];
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> u(1.0 - change, 1.0 + change);
    for (double& v : t.val) v *= u(rng);
    lu.set_values(t.val);
    i64 job = 2;
    ASSERT_EQ(lu.factorise(job), 0);
    EXPECT_EQ(job, 2);
    EXPECT_EQ(lu.keep, keep);
    EXPECT_EQ(lu.info[3], words);
    std::vector<double> b(t.n, 1.0);
    for (bool transpose : {false, true}) {
      EXPECT_LT(backward_error(t, lu.solve(b, transpose), b, transpose), 1e-13);
    }
  }
}

TEST(SparseLu, TheFastRefactorisationAcceptsAPivotDownToAHundredthOfTheThreshold) {
  // The first pivot, (2, 2), falls to half the threshold against its column: the fast job
  // keeps the sequence, whether it has the last factors at hand or must first rebuild the
  // structure from IRN and KEEP (here because another matrix was analysed in between, whose
  // factors must not be taken for this one's).
  Triplets t;
  t.n = 2;
  t.add(1, 1, 4.0);
  t.add(1, 2, 1.0);
  t.add(2, 1, 1.0);
  t.add(2, 2, 3.0);
  const std::vector<double> weak{4.0, 1.0, 1.0, 0.05};
  Triplets other = random_matrix(30, Shape::kRandom, 5);
  for (const bool restored : {false, true}) {
    SCOPED_TRACE(restored ? "structure restored" : "factors at hand");
    Lu lu(t);
    ASSERT_EQ(lu.analyse(), 0);
    ASSERT_EQ(lu.factorise(), 0);
    if (restored) {
      Lu between(other);
      ASSERT_EQ(between.analyse(), 0);
    }
    lu.set_values(weak);
    i64 job = 2;
    ASSERT_EQ(lu.factorise(job), 0);
    EXPECT_EQ(job, 2);
    Triplets now = t;
    now.val = weak;
    const std::vector<double> b{1.0, 2.0};
    EXPECT_LT(relative_difference(lu.solve(b, false), lapack_solve(now, b, false)), 1e-14);
  }
}

TEST(SparseLu, AnUnstablePivotMakesTheFastRefactorisationFallBack) {
  Triplets t;
  t.n = 2;
  t.add(1, 1, 4.0);
  t.add(1, 2, 1.0);
  t.add(2, 1, 1.0);
  t.add(2, 2, 3.0);
  Lu lu(t);
  ASSERT_EQ(lu.analyse(), 0);
  ASSERT_EQ(lu.factorise(), 0);
  // Both diagonal entries become tiny against the other entry of their column.
  t.val = {1e-12, 1.0, 1.0, 1e-12};
  lu.set_values(t.val);
  i64 job = 2;
  {
    vuk::testing::CapturedUnits units({71});
    lu.icntl[1] = 71;
    ASSERT_EQ(lu.factorise(job), 0);
    lu.icntl[1] = -1;
    EXPECT_EQ(job, 1);
    EXPECT_EQ(units.records(71),
              std::vector<std::string>{
                  " Warning from MA48BDI: the pivot sequence is unstable; JOB = 1 used"});
  }
  const std::vector<double> b{1.0, 2.0};
  EXPECT_LT(relative_difference(lu.solve(b, false), lapack_solve(t, b, false)), 1e-14);
  EXPECT_LT(relative_difference(lu.solve(b, true), lapack_solve(t, b, true)), 1e-14);
  // Without the fallback the fast job fails instead.
  t.val = {4.0, 1.0, 1.0, 3.0};
  Lu strict(t);
  strict.icntl[10] = 0;
  ASSERT_EQ(strict.analyse(), 0);
  ASSERT_EQ(strict.factorise(), 0);
  strict.set_values({1e-12, 1.0, 1.0, 1e-12});
  job = 2;
  EXPECT_EQ(strict.factorise(job), -10);
  EXPECT_EQ(job, 2);
}

// The matrix with its strong entries (the diagonal and the large ones) scaled by FACTOR.
Triplets weakened(const Triplets& t, double factor) {
  Triplets w = t;
  for (i64 e = 0; e < t.ne(); ++e) {
    if (std::fabs(t.val[e]) >= 3.0) w.val[e] *= factor;
  }
  return w;
}

// Refactorises LU on the values of CHANGED, which the analysed order no longer suits: the
// package says so on the warning unit, chooses a new order and solves CHANGED accurately.
void expect_a_new_order(Lu& lu, const Triplets& changed, vuk::fortran::Unit unit) {
  vuk::testing::CapturedUnits units({unit});
  lu.icntl[1] = unit;
  lu.set_values(changed.val);
  ASSERT_EQ(lu.factorise(), 0);
  lu.icntl[1] = -1;
  EXPECT_EQ(units.records(unit),
            std::vector<std::string>{
                " Warning from MA48BDI: re-pivoting filled too much; a new order is chosen"});
  const std::vector<double> b(changed.n, 1.0);
  for (bool transpose : {false, true}) {
    EXPECT_LT(backward_errors(changed, lu.solve(b, transpose), b, transpose).normwise, 1e-13);
  }
}

TEST(SparseLu, ReorderingThatFillsTooMuchIsReplacedOrRefused) {
  // Analysed with a strong diagonal, the order keeps the fill low; once every diagonal entry
  // is tiny the threshold moves every pivot off the analysed rows.
  const Triplets t = random_matrix(400, Shape::kPlantLike, 1);
  const Triplets tiny = weakened(t, 1e-9);
  Lu lu(t);
  ASSERT_EQ(lu.analyse(), 0);
  ASSERT_EQ(lu.factorise(), 0);
  const i64 sparse_words = lu.info[3];
  // Without a work-space allowance the factorisation chooses a new order on the new values.
  expect_a_new_order(lu, tiny, 72);
  // Within a work-space allowance the factorisation is refused with -33 instead.
  Lu again(t);
  ASSERT_EQ(again.analyse(), 0);
  ASSERT_EQ(again.factorise(), 0);
  VUKPRT.analysis_threshold = 1.0;
  VUKPRT.work_reference = sparse_words / 2;
  again.set_values(tiny.val);
  EXPECT_EQ(again.factorise(), -33);
  VUKPRT.work_reference = 0;
  VUKPRT.analysis_threshold = 0.0;
}

TEST(SparseLu, ReorderingThatCostsTooManyOperationsIsReplaced) {
  // Here re-pivoting on the new values stays within one and a half times the analysed fill
  // but needs more than twice its operations: a new order is chosen all the same.
  const i64 n = 100;
  const Triplets t = random_matrix(n, Shape::kPlantLike, 8);
  Lu lu(t);
  ASSERT_EQ(lu.analyse(), 0);
  ASSERT_EQ(lu.factorise(), 0);
  const double analysed_flops = lu.rinfo[0];
  expect_a_new_order(lu, weakened(t, 1e-3), 73);
  EXPECT_LE(lu.rinfo[0], 2.0 * analysed_flops + n);
}

// The analysis's own factors stand for the first factorisation only while the values are
// those analysed: a single changed value, wherever it lies, must reach the factors. With
// repeated entries the values are compared as given, not as summed.
TEST(SparseLu, TheFirstFactorisationAfterAnAnalysisTakesTheValuesItIsGiven) {
  Triplets plain = random_matrix(60, Shape::kBlockTriangular, 12);
  Triplets repeated = plain;
  for (i64 e = 0; e < plain.ne(); e += 4) repeated.add(plain.row[e], plain.col[e], 0.5);
  repeated.add(61, 1, 3.0);  // out of range: ignored
  // Two sparse diagonal blocks that the search reorders, and the block below them last in
  // the entries.
  Triplets coupled;
  coupled.n = 50;
  for (const i64 first : {0, 25}) {
    const Triplets block = random_matrix(25, Shape::kRandom, 3 + static_cast<unsigned>(first));
    for (i64 e = 0; e < block.ne(); ++e) {
      coupled.add(first + block.row[e], first + block.col[e], block.val[e]);
    }
  }
  for (i64 i = 26; i <= 50; i += 3) coupled.add(i, i - 25, 0.75);
  for (const Triplets* t : {&plain, &repeated, &coupled}) {
    const i64 ne = t->ne();
    for (i64 changed : {i64{-1}, i64{0}, ne / 3, ne / 2, ne - 2, ne - 1}) {
      SCOPED_TRACE(::testing::Message() << (t == &plain      ? "plain"
                                            : t == &repeated ? "repeated"
                                                             : "coupled")
                                        << ", entry " << changed);
      Triplets now = *t;
      if (changed >= 0) now.val[changed] = 1.5 * now.val[changed] + 0.25;
      Lu lu(*t);
      ASSERT_GE(lu.analyse(), 0);
      lu.set_values(now.val);
      ASSERT_EQ(lu.factorise(), 0);
      Triplets valid;  // the ignored entry left out, for the dense reference
      valid.n = now.n;
      for (i64 e = 0; e < ne; ++e) {
        if (now.row[e] <= now.n) valid.add(now.row[e], now.col[e], now.val[e]);
      }
      const std::vector<double> b(now.n, 1.0);
      for (bool transpose : {false, true}) {
        EXPECT_LT(relative_difference(lu.solve(b, transpose), lapack_solve(valid, b, transpose)),
                  1e-10);
      }
    }
  }
}

// The entries given row by row, each row's columns in increasing order (which the analysis
// notes: none can repeat), or column by column: each column and each row sees its entries in
// the same order either way, so the analyses, the factors and the refactorisations on other
// values are the same bit for bit. Repeated entries (next to each other either way) and an
// ignored one after all others keep the first order from being strictly increasing.
TEST(SparseLu, EntriesByRowsAndByColumnsGiveTheSameAnalysis) {
  Triplets blocks = random_matrix(90, Shape::kBlockTriangular, 21);
  Triplets plant = random_matrix(120, Shape::kPlantLike, 22);
  Triplets repeated = random_matrix(70, Shape::kBlockTriangular, 23);
  for (i64 e = 0; e < repeated.ne(); e += 6) repeated.add(repeated.row[e], repeated.col[e], 0.5);
  Triplets ignored = random_matrix(70, Shape::kRandom, 24);
  ignored.add(71, 71, 2.0);
  const std::pair<const char*, const Triplets*> cases[] = {
      {"block triangular", &blocks}, {"plant-like", &plant},
      {"repeated", &repeated},       {"ignored", &ignored}};
  for (const auto& [name, t] : cases) {
    SCOPED_TRACE(name);
    auto sorted = [&](bool by_rows) {
      std::vector<i64> e(static_cast<std::size_t>(t->ne()));
      for (std::size_t k = 0; k < e.size(); ++k) e[k] = static_cast<i64>(k);
      std::stable_sort(e.begin(), e.end(), [&](i64 x, i64 y) {
        return by_rows ? std::pair(t->row[x], t->col[x]) < std::pair(t->row[y], t->col[y])
                       : std::pair(t->col[x], t->row[x]) < std::pair(t->col[y], t->row[y]);
      });
      Triplets s;
      s.n = t->n;
      for (const i64 k : e) s.add(t->row[k], t->col[k], t->val[k]);
      return s;
    };
    struct Result {
      std::vector<i64> keep, info;
      std::vector<double> rinfo, x, y, x2;
    };
    auto run = [&](const Triplets& s) {
      Lu lu(s);
      Result r;
      EXPECT_GE(lu.analyse(), 0);
      r.info.assign(lu.info, lu.info + 20);
      EXPECT_GE(lu.factorise(), 0);
      r.info.insert(r.info.end(), lu.info, lu.info + 20);
      r.keep = lu.keep;
      r.rinfo.assign(lu.rinfo, lu.rinfo + 2);
      const std::vector<double> b(s.n, 1.0);
      r.x = lu.solve(b, false);
      r.y = lu.solve(b, true);
      // A refactorisation on other values reaches them through the entries' places.
      std::vector<double> v = s.val;
      for (double& w : v) w *= 1.25;
      lu.set_values(v);
      i64 job = 2;
      EXPECT_GE(lu.factorise(job), 0);
      r.x2 = lu.solve(b, false);
      return r;
    };
    const Result by_rows = run(sorted(true)), by_columns = run(sorted(false));
    EXPECT_EQ(by_rows.keep, by_columns.keep);
    EXPECT_EQ(by_rows.info, by_columns.info);
    EXPECT_EQ(by_rows.rinfo, by_columns.rinfo);
    EXPECT_EQ(by_rows.x, by_columns.x);
    EXPECT_EQ(by_rows.y, by_columns.y);
    EXPECT_EQ(by_rows.x2, by_columns.x2);
  }
}

TEST(SparseLu, SolvesReadNothingOfTheCallersValues) {
  const Triplets t = random_matrix(80, Shape::kRandom, 4);
  Lu lu(t);
  lu.analyse();
  lu.factorise();
  std::fill(lu.a.begin(), lu.a.end(), std::numeric_limits<double>::quiet_NaN());
  std::vector<double> b(80, 1.0);
  for (i64 job : {1, 2}) {
    const std::vector<double> x = lu.solve(b, false, job);
    EXPECT_LT(backward_error(t, x, b, false), 1e-14);
  }
}

TEST(SparseLu, IrnAndKeepCarryTheAnalysisToAnotherProcess) {
  const Triplets t = random_matrix(120, Shape::kBlockTriangular, 8);
  Lu lu(t);
  lu.analyse();
  lu.factorise();
  const std::vector<i64> irn = lu.irn, keep = lu.keep;
  // Another matrix replaces everything the library keeps, as a fresh process would have
  // nothing.
  Lu other(random_matrix(30, Shape::kRandom, 2));
  other.analyse();
  other.factorise();
  // The saved arrays, the values in the original order and a JCN that was never refilled.
  Lu again(t);
  again.irn = irn;
  again.keep = keep;
  std::fill(again.jcn.begin(), again.jcn.end(), -99);
  for (i64 job : {2, 1}) {
    i64 j = job;
    ASSERT_EQ(again.factorise(j), 0);
    std::vector<double> b(120, 1.0);
    EXPECT_LT(backward_error(t, again.solve(b, true), b, true), 1e-13);
  }
  // Arrays that hold no analysis are refused.
  again.keep[0] = again.keep[1];
  EXPECT_EQ(again.factorise(), -6);
}

// A factorisation compares IRN with the analysed entries word by word: one changed word,
// first, inside or last, makes it factorise the matrix IRN now describes.
TEST(SparseLu, AChangedIrnWordIsNoticedWhereverItLies) {
  const Triplets t = random_matrix(37, Shape::kRandom, 5);
  std::set<std::pair<i64, i64>> present;
  for (i64 e = 0; e < t.ne(); ++e) present.emplace(t.row[e], t.col[e]);
  for (const i64 e : {i64{0}, t.ne() / 2, t.ne() - 1}) {
    SCOPED_TRACE(e);
    Lu lu(t);
    ASSERT_EQ(lu.analyse(), 0);
    // The entry moves to a place of its row that the matrix leaves empty.
    Triplets moved = t;
    for (i64 j = 1; j <= t.n; ++j) {
      if (present.count({t.row[e], j}) == 0) {
        moved.col[e] = j;
        break;
      }
    }
    ASSERT_NE(moved.col[e], t.col[e]);
    lu.irn[e] = t.row[e] + t.n * (moved.col[e] - 1);
    ASSERT_GE(lu.factorise(), 0);
    std::vector<double> b(t.n);
    for (i64 i = 0; i < t.n; ++i) b[i] = 1.0 + 0.25 * static_cast<double>(i % 5);
    const std::vector<double> x = lu.solve(b, false);
    const std::vector<double> ref = lapack_solve(moved, b, false);
    for (i64 i = 0; i < t.n; ++i) EXPECT_NEAR(x[i], ref[i], 1e-10 * (1.0 + std::fabs(ref[i])));
  }
}

TEST(SparseLu, FillPastTheWorkSpaceThresholdIsRefused) {
  const Triplets t = random_matrix(100, Shape::kRandom, 6);
  Lu lu(t);
  lu.analyse();
  ASSERT_EQ(lu.factorise(), 0);
  VUKPRT.analysis_threshold = 2.0;
  VUKPRT.work_reference = lu.info[3];
  i64 job = 2;
  EXPECT_EQ(lu.factorise(job), 0);
  VUKPRT.work_reference = lu.info[3] / 4;
  job = 1;
  EXPECT_EQ(lu.factorise(job), -33);
  VUKPRT.work_reference = 0;
  VUKPRT.analysis_threshold = 0.0;
}

// Each bad size or JOB of a factorisation has its own INFO(1) and message, and leaves the
// factors it found in place: the next good fast factorisation still runs on them.
TEST(SparseLu, BadCallsOfTheFactorisationSayWhatIsWrong) {
  const Triplets t = random_matrix(6, Shape::kRandom, 3);
  Lu lu(t);
  ASSERT_EQ(lu.analyse(), 0);
  ASSERT_EQ(lu.factorise(), 0);
  struct Case {
    i64 m, n, ne, la, job, info1;
    std::string why;
  };
  const i64 ne = lu.ne;
  const std::vector<Case> cases = {
      {0, 0, ne, ne, 2, -1, "the order 0 is out of range"},
      {6, 6, -1, ne, 2, -2, "NE = -1 is negative"},
      {6, 6, ne, ne - 1, 2, -3,
       "LA = " + std::to_string(ne - 1) + " is less than NE = " + std::to_string(ne)},
      {6, 5, ne, ne, 2, -4, "the matrix is not square"},
      {6, 6, ne, ne, 3, -5, "JOB is neither 1 nor 2"},
  };
  vuk::testing::CapturedUnits units({72});
  lu.icntl[0] = 72;
  for (const Case& c : cases) {
    i64 job = c.job;
    MA48BDI(&c.m, &c.n, &c.ne, &job, &c.la, lu.a.data(), lu.irn.data(), lu.jcn.data(),
            lu.keep.data(), lu.cntl, lu.icntl, nullptr, lu.iw.data(), lu.info, lu.rinfo);
    EXPECT_EQ(lu.info[0], c.info1) << c.why;
    EXPECT_EQ(lu.info[3], c.info1 == -3 ? ne : 0) << c.why;
  }
  lu.icntl[0] = -1;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    expected.push_back(" Error return from MA48BDI with INFO(1) = " + std::to_string(c.info1) +
                       ": " + c.why);
  }
  EXPECT_EQ(units.records(72), expected);
  i64 job = 2;
  EXPECT_EQ(lu.factorise(job), 0);
  EXPECT_EQ(job, 2);
  const std::vector<double> b(6, 1.0);
  EXPECT_LT(relative_difference(lu.solve(b, false), lapack_solve(t, b, false)), 1e-13);
}

TEST(SparseLu, BadInputIsReportedNeverACrash) {
  Triplets t;
  t.n = 3;
  t.add(1, 1, 1.0);
  t.add(2, 2, 1.0);
  // Out of range, by row or by column, on either side and at the ends of the integers.
  constexpr i64 kLow = std::numeric_limits<i64>::min(), kHigh = std::numeric_limits<i64>::max();
  for (const auto& [i, j] : std::initializer_list<std::pair<i64, i64>>{{4, 1},
                                                                       {0, 2},
                                                                       {1, 4},
                                                                       {2, 0},
                                                                       {-1, 1},
                                                                       {3, -2},
                                                                       {kLow, 1},
                                                                       {1, kLow},
                                                                       {kHigh, 2},
                                                                       {2, kHigh}}) {
    t.add(i, j, 5.0);
  }
  t.add(2, 2, 1.0);  // repeated: summed
  t.add(3, 3, 2.0);
  {
    Lu lu(t);
    EXPECT_EQ(lu.analyse(), 1);
    EXPECT_EQ(lu.info[10], 1);
    EXPECT_EQ(lu.info[11], 10);
    ASSERT_EQ(lu.factorise(), 0);
    const std::vector<double> x = lu.solve({1.0, 2.0, 2.0}, false);
    EXPECT_DOUBLE_EQ(x[0], 1.0);
    EXPECT_DOUBLE_EQ(x[1], 1.0);
    EXPECT_DOUBLE_EQ(x[2], 1.0);
  }
  {
    Triplets none;
    none.n = 0;
    Lu lu(none);
    EXPECT_EQ(lu.analyse(), -1);
    EXPECT_EQ(lu.factorise(), -1);
    lu.solve({}, false);
    EXPECT_EQ(lu.info[0], -1);
  }
  {
    Triplets empty;
    empty.n = 4;
    Lu lu(empty);
    EXPECT_EQ(lu.analyse(), 2);
    EXPECT_EQ(lu.info[9], 0);
    EXPECT_EQ(lu.factorise(), 2);
    EXPECT_EQ(lu.info[4], 0);
    for (double v : lu.solve({1.0, 1.0, 1.0, 1.0}, true)) EXPECT_EQ(v, 0.0);
  }
  {
    Lu lu(random_matrix(10, Shape::kRandom, 1));
    lu.la = lu.ne - 1;
    EXPECT_EQ(lu.analyse(), -3);
    EXPECT_EQ(lu.info[2], lu.ne);
  }
  {
    Triplets bad = random_matrix(20, Shape::kRandom, 2);
    bad.val[3] = std::numeric_limits<double>::quiet_NaN();
    Lu lu(bad);
    lu.analyse();
    lu.factorise();
    std::vector<double> b(20, 1.0);
    lu.solve(b, false, 2);
    EXPECT_EQ(lu.info[0], 0);
  }
  {
    Lu lu(random_matrix(5, Shape::kRandom, 1));
    lu.analyse();
    i64 job = 3;
    EXPECT_EQ(lu.factorise(job), -5);
  }
}

}  // namespace
