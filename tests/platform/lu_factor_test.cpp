// A threshold factorisation repeated on new values without its search gives, bit for bit, the
// factors of a fresh threshold factorisation, and declines whenever the fresh one would
// exchange a pivot, stop at a limit or drop entries.
#include "platform/sparse/lu_factor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/sparse/lu_structure.h"

namespace vuk::sparse {
namespace {

// A block lower triangular matrix in its own order: every diagonal entry and the one below
// it within the block present, about a third of the other entries of each diagonal block, a
// few entries below the blocks.
struct Fixture {
  Entries entries;
  PivotOrder order;
  PositionMatrix pm;

  Fixture(const std::vector<i64>& blocks, unsigned seed) {
    const i64 n = blocks.back();
    std::mt19937 rng(seed);
    entries.n = n;
    order.blocks = blocks;
    for (i64 k = 0; k < n; ++k) {
      order.rows.push_back(k);
      order.cols.push_back(k);
    }
    std::vector<i64> block_of(n);
    for (std::size_t b = 0; b + 1 < blocks.size(); ++b) {
      for (i64 k = blocks[b]; k < blocks[b + 1]; ++k) block_of[k] = static_cast<i64>(b);
    }
    for (i64 q = 0; q < n; ++q) {
      for (i64 p = 0; p < n; ++p) {
        if (block_of[p] < block_of[q]) continue;
        const bool below = p == q + 1 && block_of[p] == block_of[q];
        if (p == q || below || rng() % (block_of[p] == block_of[q] ? 3 : 8) == 0) {
          entries.row.push_back(static_cast<Entries::Index>(p));
          entries.col.push_back(static_cast<Entries::Index>(q));
        }
      }
    }
    EXPECT_TRUE(build_position_matrix(entries, order, pm));
  }

  // Values with a diagonal large enough for every pivot to pass the threshold in place;
  // `spread` scales the off-diagonal entries.
  std::vector<double> values(unsigned seed, double spread) const {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> a(entries.row.size());
    for (std::size_t e = 0; e < a.size(); ++e) {
      a[e] = entries.row[e] == entries.col[e] ? 4.0 + u(rng) : spread * u(rng);
    }
    return a;
  }

  // The entry of the diagonal at position k.
  std::size_t diagonal(i64 k) const {
    for (std::size_t e = 0; e < entries.row.size(); ++e) {
      if (entries.row[e] == k && entries.col[e] == k) return e;
    }
    return 0;
  }
};

void expect_same_factors(const Factors& a, const Factors& b) {
  EXPECT_EQ(a.lp, b.lp);
  EXPECT_EQ(a.li, b.li);
  EXPECT_EQ(a.up, b.up);
  EXPECT_EQ(a.ui, b.ui);
  EXPECT_EQ(a.zero, b.zero);
  EXPECT_EQ(a.rank, b.rank);
  EXPECT_EQ(a.flops, b.flops);
  // Bit for bit: the same operations in the same order.
  ASSERT_EQ(a.lx.size(), b.lx.size());
  for (std::size_t t = 0; t < a.lx.size(); ++t) EXPECT_EQ(a.lx[t], b.lx[t]) << "L entry " << t;
  ASSERT_EQ(a.ux.size(), b.ux.size());
  for (std::size_t t = 0; t < a.ux.size(); ++t) EXPECT_EQ(a.ux[t], b.ux[t]) << "U entry " << t;
  ASSERT_EQ(a.diag.size(), b.diag.size());
  for (std::size_t k = 0; k < a.diag.size(); ++k) EXPECT_EQ(a.diag[k], b.diag[k]) << "pivot " << k;
}

bool identity(const std::vector<i64>& p) {
  for (std::size_t k = 0; k < p.size(); ++k) {
    if (p[k] != static_cast<i64>(k)) return false;
  }
  return true;
}

struct Case {
  const char* name;
  std::vector<i64> blocks;
  unsigned seed;
};

class RefactoriseInOrder : public ::testing::TestWithParam<Case> {};

TEST_P(RefactoriseInOrder, GivesTheFactorsOfAFreshThresholdFactorisation) {
  Fixture fx(GetParam().blocks, GetParam().seed);
  FactorControls c;
  Factors kept;
  std::vector<i64> row_of, col_of;
  load_values(fx.pm, fx.values(GetParam().seed, 1.0));
  ASSERT_EQ(factorise(fx.pm, fx.order.blocks, PivotMode::kThreshold, c, kept, row_of, col_of),
            FactorOutcome::kDone);
  ASSERT_TRUE(kept.search_order);
  // New values several times over, each from the factors of the last.
  for (unsigned round = 1; round <= 3; ++round) {
    load_values(fx.pm, fx.values(GetParam().seed + 100 * round, 1.5));
    Factors fresh;
    ASSERT_EQ(factorise(fx.pm, fx.order.blocks, PivotMode::kThreshold, c, fresh, row_of, col_of),
              FactorOutcome::kDone);
    ASSERT_TRUE(identity(row_of) && identity(col_of));
    ASSERT_TRUE(refactorise_in_order(fx.pm, fx.order.blocks, c, kept)) << "round " << round;
    expect_same_factors(kept, fresh);
  }
}

TEST_P(RefactoriseInOrder, DeclinesWhereTheFreshFactorisationWouldDiffer) {
  Fixture fx(GetParam().blocks, GetParam().seed);
  const std::vector<double> a = fx.values(GetParam().seed, 1.0);
  const i64 n = fx.pm.n;
  std::vector<i64> row_of, col_of;
  const auto factors_of = [&](const std::vector<double>& values, const FactorControls& c) {
    Factors f;
    load_values(fx.pm, values);
    EXPECT_EQ(factorise(fx.pm, fx.order.blocks, PivotMode::kThreshold, c, f, row_of, col_of),
              FactorOutcome::kDone);
    return f;
  };
  const FactorControls plain;
  const Factors base = factors_of(a, plain);
  ASSERT_TRUE(base.search_order);
  const i64 words = static_cast<i64>(base.li.size() + base.ui.size());

  struct Change {
    const char* what;
    std::vector<double> values;
    FactorControls controls;
  };
  std::vector<Change> changes;
  // A first pivot (no update reaches it) at half the threshold: the fresh factorisation takes
  // another row, though a refactorisation's relaxed test would pass it.
  std::vector<double> small = a;
  double column = 0.0;
  for (std::size_t e = 0; e < a.size(); ++e) {
    if (fx.entries.col[e] == 0 && fx.entries.row[e] != 0)
      column = std::max(column, std::fabs(a[e]));
  }
  small[fx.diagonal(0)] = 0.5 * FactorControls{}.threshold * column;
  changes.push_back({"small pivot", small, plain});
  // A pivot that is NaN, and one that is exactly zero.
  std::vector<double> nan = a;
  nan[fx.diagonal(n - 1)] = std::numeric_limits<double>::quiet_NaN();
  changes.push_back({"NaN pivot", nan, plain});
  std::vector<double> zero = a;
  zero[fx.diagonal(fx.order.blocks[fx.order.blocks.size() - 2])] = 0.0;
  changes.push_back({"zero pivot", zero, plain});
  // The same values under limits the pattern passes.
  FactorControls fill = plain;
  fill.fill_limit = words - 1;
  changes.push_back({"fill limit", a, fill});
  FactorControls flops = plain;
  flops.flop_limit = base.flops - 1.0;
  changes.push_back({"operation limit", a, flops});
  // A drop tolerance changes the pattern.
  FactorControls drop = plain;
  drop.drop_tol = 1e-3;
  changes.push_back({"drop tolerance", a, drop});

  for (const Change& ch : changes) {
    Factors kept = base;
    load_values(fx.pm, ch.values);
    EXPECT_FALSE(refactorise_in_order(fx.pm, fx.order.blocks, ch.controls, kept)) << ch.what;
  }
  // Factors whose order the factorisation changed, or that another order left, do not serve.
  Factors moved = factors_of(small, plain);
  EXPECT_FALSE(identity(row_of) && identity(col_of));
  EXPECT_FALSE(moved.search_order);
  load_values(fx.pm, a);
  EXPECT_FALSE(refactorise_in_order(fx.pm, fx.order.blocks, plain, moved));
  Factors cleared = base;
  cleared.clear();
  EXPECT_FALSE(refactorise_in_order(fx.pm, fx.order.blocks, plain, cleared));
}

INSTANTIATE_TEST_SUITE_P(Blocks, RefactoriseInOrder,
                         ::testing::Values(Case{"one_block", {0, 40}, 1},
                                           Case{"three_blocks", {0, 12, 13, 40}, 2},
                                           Case{"dense_block", {0, 8}, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vuk::sparse
