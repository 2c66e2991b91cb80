// Maximum transversal, block lower-triangular form and sparse matrix-vector products,
// checked against independent references: an augmenting-path matcher for the structural rank,
// reachability for the strongly connected components, dense products.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "linalg/vuk_linalg.h"

namespace {

using vuk::i64;
using Rows = std::vector<std::vector<i64>>;  // column indices of each row, 1-based

// A pattern held by rows as the routines take it. The rows are stored last row first, each
// followed by a stray index 1, so that a scan that strays out of its row's segment or assumes
// the segments are in row order picks up a column the row does not hold.
struct Pattern {
  i64 n = 0;
  std::vector<i64> icn, ip, lenr;
  i64 licn() const { return static_cast<i64>(icn.size()); }
};

Pattern held_by_rows(const Rows& rows) {
  Pattern p;
  p.n = static_cast<i64>(rows.size());
  p.ip.assign(rows.size(), 0);
  p.lenr.assign(rows.size(), 0);
  for (i64 i = p.n; i >= 1; --i) {
    const auto& row = rows[i - 1];
    p.ip[i - 1] = static_cast<i64>(p.icn.size()) + 1;
    p.lenr[i - 1] = static_cast<i64>(row.size());
    p.icn.insert(p.icn.end(), row.begin(), row.end());
    p.icn.push_back(1);
  }
  return p;
}

bool holds(const Rows& rows, i64 row, i64 col) {
  const auto& r = rows[row - 1];
  return std::find(r.begin(), r.end(), col) != r.end();
}

bool is_permutation_of_1_to_n(const std::vector<i64>& v) {
  std::vector<i64> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t k = 0; k < sorted.size(); ++k)
    if (sorted[k] != static_cast<i64>(k) + 1) return false;
  return true;
}

// Random pattern of order n; each entry present with probability `density`, and now and then a
// repeated entry, which the routines must take in their stride.
Rows random_rows(std::mt19937_64& rng, i64 n, double density) {
  std::bernoulli_distribution present(density), repeat(0.05);
  Rows rows(n);
  for (auto& row : rows) {
    for (i64 j = 1; j <= n; ++j)
      if (present(rng)) row.push_back(j);
    std::shuffle(row.begin(), row.end(), rng);
    if (!row.empty() && repeat(rng)) row.push_back(row.front());
  }
  return rows;
}

// --- Maximum transversal --------------------------------------------------------------------

struct Transversal {
  std::vector<i64> iperm;
  i64 numnz = -7;
};

Transversal transversal(const Rows& rows) {
  Pattern p = held_by_rows(rows);
  Transversal t;
  t.iperm.assign(rows.size(), -7);
  std::vector<i64> iw(4 * rows.size(), -7);  // exactly 4N, so that an overrun shows
  const i64 licn = p.licn();
  MC21AD(&p.n, p.icn.data(), &licn, p.ip.data(), p.lenr.data(), t.iperm.data(), &t.numnz,
         iw.data());
  return t;
}

// Structural rank by plain augmenting paths (Kuhn's method).
i64 structural_rank(const Rows& rows) {
  const i64 n = static_cast<i64>(rows.size());
  std::vector<i64> row_of_col(n + 1, 0);
  std::vector<bool> seen;
  auto augment = [&](auto&& self, i64 row) -> bool {
    for (i64 c : rows[row - 1]) {
      if (seen[c]) continue;
      seen[c] = true;
      if (row_of_col[c] == 0 || self(self, row_of_col[c])) {
        row_of_col[c] = row;
        return true;
      }
    }
    return false;
  };
  i64 rank = 0;
  for (i64 r = 1; r <= n; ++r) {
    seen.assign(n + 1, false);
    if (augment(augment, r)) ++rank;
  }
  return rank;
}

// Number of positions i whose diagonal entry, row IPERM(i) in column i, is in the pattern.
i64 matched_diagonal(const Rows& rows, const std::vector<i64>& iperm) {
  i64 count = 0;
  for (std::size_t i = 0; i < iperm.size(); ++i)
    if (holds(rows, iperm[i], static_cast<i64>(i) + 1)) ++count;
  return count;
}

struct TransversalCase {
  const char* name;
  Rows rows;
  i64 numnz;
  std::vector<i64> iperm;  // empty: any permutation with the matched diagonal will do
};

TEST(Transversal, HandPickedPatterns) {
  const std::vector<TransversalCase> cases = {
      {"identity", {{1}, {2}, {3}, {4}}, 4, {1, 2, 3, 4}},
      {"anti-diagonal", {{3}, {2}, {1}}, 3, {3, 2, 1}},
      // The look-ahead gives column 1 to row 1; row 2 can only have it back by moving row 1.
      {"first choice undone", {{1, 2}, {1}}, 2, {2, 1}},
      // Each row takes its first free column until row 4 reaches back to column 1 and the
      // whole chain shifts by one.
      {"chain shifted by the last row", {{1, 2}, {2, 3}, {3, 4}, {1}}, 4, {4, 1, 2, 3}},
      {"dense", {{3, 1, 2}, {2, 3, 1}, {1, 2, 3}}, 3, {}},
      // Rows 1 and 2 only hold column 1: rank 2, the spare row given to the spare column.
      {"two rows on one column", {{1}, {1}, {2, 3}}, 2, {}},
      // Rows 2 and 3 are empty: the free rows 2, 3 go to the free columns 3, 4 in order.
      {"empty rows completed in order", {{2}, {}, {}, {1}}, 2, {4, 1, 2, 3}},
      {"all rows empty", {{}, {}, {}}, 0, {1, 2, 3}},
      {"single entry", {{1}}, 1, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Transversal t = transversal(c.rows);
    EXPECT_EQ(t.numnz, c.numnz);
    EXPECT_TRUE(is_permutation_of_1_to_n(t.iperm));
    EXPECT_EQ(matched_diagonal(c.rows, t.iperm), c.numnz);
    if (!c.iperm.empty()) {
      EXPECT_EQ(t.iperm, c.iperm);
    }
  }
}

TEST(Transversal, RankAndMatchedDiagonalAgreeWithAnAugmentingPathMatcher) {
  std::mt19937_64 rng(20240611);
  std::uniform_int_distribution<i64> order(1, 11);
  const double densities[] = {0.08, 0.15, 0.25, 0.4, 0.7};
  for (int trial = 0; trial < 600; ++trial) {
    const i64 n = order(rng);
    const Rows rows = random_rows(rng, n, densities[trial % 5]);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ", order " << n);
    const Transversal t = transversal(rows);
    const i64 rank = structural_rank(rows);
    ASSERT_EQ(t.numnz, rank);
    ASSERT_TRUE(is_permutation_of_1_to_n(t.iperm));
    // Only a matched position has its diagonal in the pattern: an entry on the diagonal of a
    // completed position would enlarge the matching.
    ASSERT_EQ(matched_diagonal(rows, t.iperm), rank);
  }
}

TEST(Transversal, LongAugmentingPathDoesNotExhaustTheStack) {
  // Row i holds columns i and i + 1, the last row only column 1: the last row's path runs
  // through every other row.
  const i64 n = 200000;
  Rows rows(n);
  for (i64 i = 1; i < n; ++i) rows[i - 1] = {i, i + 1};
  rows[n - 1] = {1};
  const Transversal t = transversal(rows);
  EXPECT_EQ(t.numnz, n);
  EXPECT_EQ(t.iperm[0], n);
  for (i64 i = 2; i <= n; ++i) ASSERT_EQ(t.iperm[i - 1], i - 1);
}

TEST(Transversal, NonPositiveOrderFindsNothing) {
  for (const i64 n : {i64{0}, i64{-3}}) {
    i64 numnz = 99, licn = 0, dummy = 0;
    MC21AD(&n, &dummy, &licn, &dummy, &dummy, &dummy, &numnz, &dummy);
    EXPECT_EQ(numnz, 0);
    EXPECT_EQ(dummy, 0);
  }
}

// --- Block lower-triangular form ------------------------------------------------------------

struct Blocks {
  std::vector<i64> ior, ib;
  i64 num = -7;
};

Blocks blocks(const Rows& rows) {
  Pattern p = held_by_rows(rows);
  Blocks b;
  b.ior.assign(rows.size(), -7);
  b.ib.assign(rows.size(), -7);
  std::vector<i64> iw(3 * rows.size(), -7);  // exactly 3N
  const i64 licn = p.licn();
  VUK_MC13D(&p.n, p.icn.data(), &licn, p.ip.data(), p.lenr.data(), b.ior.data(), b.ib.data(),
            &b.num, iw.data());
  return b;
}

// Checks that the blocks are the strongly connected components (by reachability) and that
// the symmetric permutation is block lower triangular.
void expect_block_triangular_by_components(const Rows& rows, const Blocks& b) {
  const i64 n = static_cast<i64>(rows.size());
  ASSERT_TRUE(is_permutation_of_1_to_n(b.ior));
  ASSERT_GE(b.num, 1);
  ASSERT_LE(b.num, n);
  ASSERT_EQ(b.ib[0], 1);
  for (i64 k = 1; k < b.num; ++k) ASSERT_LT(b.ib[k - 1], b.ib[k]);
  ASSERT_LE(b.ib[b.num - 1], n);

  std::vector<i64> block_of_node(n + 1);
  for (i64 k = 1; k <= b.num; ++k) {
    const i64 end = k < b.num ? b.ib[k] : n + 1;
    for (i64 pos = b.ib[k - 1]; pos < end; ++pos) block_of_node[b.ior[pos - 1]] = k;
  }

  std::vector<std::vector<bool>> reach(n + 1, std::vector<bool>(n + 1, false));
  for (i64 i = 1; i <= n; ++i) {
    reach[i][i] = true;
    for (i64 c : rows[i - 1]) reach[i][c] = true;
  }
  for (i64 k = 1; k <= n; ++k)
    for (i64 i = 1; i <= n; ++i)
      if (reach[i][k])
        for (i64 j = 1; j <= n; ++j)
          if (reach[k][j]) reach[i][j] = true;

  for (i64 u = 1; u <= n; ++u) {
    for (i64 v = 1; v <= n; ++v) {
      const bool same_component = reach[u][v] && reach[v][u];
      ASSERT_EQ(block_of_node[u] == block_of_node[v], same_component) << u << ", " << v;
    }
    for (i64 c : rows[u - 1])
      ASSERT_LE(block_of_node[c], block_of_node[u]) << "row " << u << " column " << c;
  }
}

TEST(BlockTriangular, IdentityGivesOneBlockPerNodeInOrder) {
  const Rows rows = {{1}, {2}, {3}, {4}, {5}};
  const Blocks b = blocks(rows);
  EXPECT_EQ(b.num, 5);
  EXPECT_EQ(b.ior, (std::vector<i64>{1, 2, 3, 4, 5}));
  EXPECT_EQ(b.ib, (std::vector<i64>{1, 2, 3, 4, 5}));
}

TEST(BlockTriangular, OneCycleThroughAllNodesIsOneBlock) {
  const Rows rows = {{1, 2}, {3, 2}, {4}, {5, 4}, {1}};
  const Blocks b = blocks(rows);
  EXPECT_EQ(b.num, 1);
  EXPECT_EQ(b.ib[0], 1);
  expect_block_triangular_by_components(rows, b);
}

TEST(BlockTriangular, BlocksComeInTheOrderFoundEachPoppedFromTheStackTop) {
  // 1 <-> 2 -> 3 <-> 4, and 5 -> 1. The search from node 1 closes {3, 4} first, then {1, 2};
  // node 5 starts a search of its own. Within a block the nodes come from the stack top down.
  const Rows rows = {{2}, {1, 3}, {4}, {3}, {1}};
  const Blocks b = blocks(rows);
  EXPECT_EQ(b.num, 3);
  EXPECT_EQ(std::vector<i64>(b.ib.begin(), b.ib.begin() + 3), (std::vector<i64>{1, 3, 5}));
  EXPECT_EQ(b.ior, (std::vector<i64>{4, 3, 2, 1, 5}));
  expect_block_triangular_by_components(rows, b);
}

TEST(BlockTriangular, BlocksAreTheStronglyConnectedComponentsOfRandomGraphs) {
  std::mt19937_64 rng(5150);
  std::uniform_int_distribution<i64> order(1, 12);
  const double densities[] = {0.05, 0.12, 0.2, 0.3, 0.5};
  for (int trial = 0; trial < 600; ++trial) {
    const i64 n = order(rng);
    const Rows rows = random_rows(rng, n, densities[trial % 5]);
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ", order " << n);
    expect_block_triangular_by_components(rows, blocks(rows));
  }
}

TEST(BlockTriangular, AfterATransversalTheFormHasAZeroFreeDiagonal) {
  // The intended use: rows permuted by the transversal, then the symmetric block ordering.
  std::mt19937_64 rng(77);
  int nonsingular = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const i64 n = 2 + trial % 9;
    Rows rows = random_rows(rng, n, 0.25);
    const Transversal t = transversal(rows);
    if (t.numnz < n) continue;
    ++nonsingular;
    Rows permuted(n);
    for (i64 i = 1; i <= n; ++i) permuted[i - 1] = rows[t.iperm[i - 1] - 1];
    const Blocks b = blocks(permuted);
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    expect_block_triangular_by_components(permuted, b);
    for (i64 pos = 1; pos <= n; ++pos)
      ASSERT_TRUE(holds(permuted, b.ior[pos - 1], b.ior[pos - 1])) << "position " << pos;
  }
  EXPECT_GT(nonsingular, 30);
}

TEST(BlockTriangular, LongPathsDoNotExhaustTheStack) {
  const i64 n = 300000;
  // One cycle 1 -> 2 -> ... -> n -> 1: one block.
  Rows cycle(n);
  for (i64 i = 1; i <= n; ++i) cycle[i - 1] = {i, i % n + 1};
  const Blocks one = blocks(cycle);
  EXPECT_EQ(one.num, 1);
  EXPECT_TRUE(is_permutation_of_1_to_n(one.ior));

  // A path 1 -> 2 -> ... -> n: the deepest node closes first, so the order is reversed.
  Rows path(n);
  for (i64 i = 1; i < n; ++i) path[i - 1] = {i + 1};
  const Blocks chain = blocks(path);
  EXPECT_EQ(chain.num, n);
  for (i64 k = 1; k <= n; ++k) {
    ASSERT_EQ(chain.ior[k - 1], n + 1 - k);
    ASSERT_EQ(chain.ib[k - 1], k);
  }
}

TEST(BlockTriangular, NonPositiveOrderFindsNoBlock) {
  for (const i64 n : {i64{0}, i64{-1}}) {
    i64 num = 99, licn = 0, dummy = 0;
    VUK_MC13D(&n, &dummy, &licn, &dummy, &dummy, &dummy, &dummy, &num, &dummy);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(dummy, 0);
  }
}

// --- Sparse matrix times vector -------------------------------------------------------------

// A 3 x 4 matrix by rows, columns unsorted, the middle row empty:
//   [ 2  0 -1  0 ]
//   [ 0  0  0  0 ]
//   [ 0  3  0  5 ]
struct SmallMatrix {
  i64 n = 4, m = 3;
  std::vector<i64> jcol = {3, 1, 4, 2};
  std::vector<i64> iptr = {1, 3, 3, 5};
  std::vector<double> a = {-1.0, 2.0, 5.0, 3.0};
};

void product(const SmallMatrix& s, std::vector<double>& x, std::vector<double>& y, i64 mode,
             i64 n) {
  SPSMTX(&n, &s.m, s.jcol.data(), s.iptr.data(), s.a.data(), x.data(), y.data(), &mode);
}

TEST(SparseProduct, MatchesTheDenseProductAndItsTranspose) {
  std::mt19937_64 rng(4242);
  std::uniform_int_distribution<i64> size(1, 9), small(-4, 4);
  for (int trial = 0; trial < 200; ++trial) {
    const i64 m = size(rng), n = size(rng);
    // Small integer values keep every sum exact whatever the summation order.
    std::vector<std::vector<double>> dense(m, std::vector<double>(n, 0.0));
    std::vector<i64> jcol, iptr = {1};
    std::vector<double> a;
    for (i64 i = 0; i < m; ++i) {
      std::vector<i64> cols(n);
      std::iota(cols.begin(), cols.end(), 1);
      std::shuffle(cols.begin(), cols.end(), rng);
      for (i64 c : cols) {
        const double v = static_cast<double>(small(rng));
        if (v == 0.0) continue;
        dense[i][c - 1] = v;
        jcol.push_back(c);
        a.push_back(v);
      }
      iptr.push_back(static_cast<i64>(jcol.size()) + 1);
    }
    std::vector<double> x(n), y(m, 99.0);
    for (auto& v : x) v = static_cast<double>(small(rng));
    const i64 times = 1, transposed = 2;
    SPSMTX(&n, &m, jcol.data(), iptr.data(), a.data(), x.data(), y.data(), &times);
    for (i64 i = 0; i < m; ++i) {
      double expected = 0.0;
      for (i64 j = 0; j < n; ++j) expected += dense[i][j] * x[j];
      ASSERT_EQ(y[i], expected) << "trial " << trial << " row " << i + 1;
    }
    for (auto& v : y) v = static_cast<double>(small(rng));
    std::fill(x.begin(), x.end(), 99.0);
    SPSMTX(&n, &m, jcol.data(), iptr.data(), a.data(), x.data(), y.data(), &transposed);
    for (i64 j = 0; j < n; ++j) {
      double expected = 0.0;
      for (i64 i = 0; i < m; ++i) expected += dense[i][j] * y[i];
      ASSERT_EQ(x[j], expected) << "trial " << trial << " column " << j + 1;
    }
  }
}

TEST(SparseProduct, ProductIgnoresTheColumnCountAndClearsAnEmptyRow) {
  const SmallMatrix s;
  std::vector<double> x = {1.0, 2.0, 3.0, 4.0}, y = {7.0, 7.0, 7.0};
  product(s, x, y, 1, -5);
  EXPECT_EQ(y, (std::vector<double>{-1.0, 0.0, 26.0}));
}

TEST(SparseProduct, TransposedProductSkipsRowsWithAZeroMultiplierOnly) {
  SmallMatrix s;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();

  // All multipliers zero: X is cleared, even where the matrix holds NaN and infinity.
  s.a = {nan, inf, nan, inf};
  std::vector<double> x(4, 8.0), y(3, 0.0);
  product(s, x, y, 2, 4);
  EXPECT_EQ(x, (std::vector<double>(4, 0.0)));

  // A zero multiplier skips its row (no 0 * inf); a NaN multiplier does not.
  s.a = {-1.0, inf, 5.0, 3.0};
  y = {0.0, 1.0, nan};
  std::fill(x.begin(), x.end(), 8.0);
  product(s, x, y, 2, 4);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_TRUE(std::isnan(x[1]));
  EXPECT_EQ(x[2], 0.0);
  EXPECT_TRUE(std::isnan(x[3]));
}

TEST(SparseProduct, OtherModesLeaveBothVectorsAlone) {
  const SmallMatrix s;
  for (const i64 mode : {i64{0}, i64{3}, i64{-1}}) {
    std::vector<double> x = {1.0, 2.0, 3.0, 4.0}, y = {5.0, 6.0, 7.0};
    product(s, x, y, mode, 4);
    EXPECT_EQ(x, (std::vector<double>{1.0, 2.0, 3.0, 4.0})) << "mode " << mode;
    EXPECT_EQ(y, (std::vector<double>{5.0, 6.0, 7.0})) << "mode " << mode;
  }
}

}  // namespace
