// The position matrix after a reordering within the blocks, derived from the one before it,
// is the one a fresh renumbering of the entries gives for the new order.
#include "platform/sparse/lu_structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace vuk::sparse {
namespace {

struct Case {
  const char* name;
  std::vector<i64> blocks;
  unsigned seed;
};

// Entries of a block lower triangular matrix under a shuffled order: every diagonal block
// full enough to be nonsingular in pattern, some entries below it, a few repeated entries and
// a few ignored ones.
Entries block_lower_entries(const std::vector<i64>& blocks, std::mt19937& rng, PivotOrder& order) {
  const i64 n = blocks.back();
  order.rows.resize(n);
  order.cols.resize(n);
  for (i64 k = 0; k < n; ++k) order.rows[k] = order.cols[k] = k;
  std::shuffle(order.rows.begin(), order.rows.end(), rng);
  std::shuffle(order.cols.begin(), order.cols.end(), rng);
  order.blocks = blocks;
  std::vector<i64> block_of(n);
  for (std::size_t b = 0; b + 1 < blocks.size(); ++b) {
    for (i64 k = blocks[b]; k < blocks[b + 1]; ++k) block_of[k] = static_cast<i64>(b);
  }
  Entries en;
  en.n = n;
  auto add = [&](i64 p, i64 q) {
    en.row.push_back(order.rows[p]);
    en.col.push_back(order.cols[q]);
  };
  for (i64 p = 0; p < n; ++p) {
    for (i64 q = 0; q < n; ++q) {
      if (block_of[p] < block_of[q]) continue;
      const bool diagonal_block = block_of[p] == block_of[q];
      if (p == q || rng() % (diagonal_block ? 2 : 4) == 0) add(p, q);
    }
  }
  // Repeated entries, and ignored ones between them.
  const std::size_t first = en.row.size();
  for (std::size_t e = 0; e < first; e += 5) {
    en.row.push_back(en.row[e]);
    en.col.push_back(en.col[e]);
    en.row.push_back(-1);
    en.col.push_back(-1);
  }
  // The order of the entries is arbitrary.
  std::vector<std::size_t> perm(en.row.size());
  for (std::size_t e = 0; e < perm.size(); ++e) perm[e] = e;
  std::shuffle(perm.begin(), perm.end(), rng);
  Entries shuffled = en;
  for (std::size_t e = 0; e < perm.size(); ++e) {
    shuffled.row[e] = en.row[perm[e]];
    shuffled.col[e] = en.col[perm[e]];
  }
  return shuffled;
}

// A permutation of the positions that keeps each within its block.
std::vector<i64> within_blocks(const std::vector<i64>& blocks, std::mt19937& rng) {
  std::vector<i64> p(static_cast<std::size_t>(blocks.back()));
  for (std::size_t k = 0; k < p.size(); ++k) p[k] = static_cast<i64>(k);
  for (std::size_t b = 0; b + 1 < blocks.size(); ++b) {
    std::shuffle(p.begin() + blocks[b], p.begin() + blocks[b + 1], rng);
  }
  return p;
}

TEST(ReorderPositions, GivesTheFreshRenumberingOfTheNewOrder) {
  const Case cases[] = {
      {"one block", {0, 12}, 1},
      {"singletons", {0, 1, 2, 3, 4, 5}, 2},
      {"mixed blocks", {0, 1, 5, 6, 13, 20}, 3},
      {"large blocks", {0, 40, 41, 90}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(c.seed);
    PivotOrder order;
    const Entries en = block_lower_entries(c.blocks, rng, order);
    std::vector<double> a(en.row.size());
    for (double& v : a) v = static_cast<double>(rng() % 9) - 4.0;
    PositionMatrix before;
    ASSERT_TRUE(build_position_matrix(en, order, before, a));
    const std::vector<i64> row_of = within_blocks(c.blocks, rng);
    const std::vector<i64> col_of = within_blocks(c.blocks, rng);

    PivotOrder after_order = order;
    for (std::size_t k = 0; k < row_of.size(); ++k) {
      after_order.rows[k] = order.rows[row_of[k]];
      after_order.cols[k] = order.cols[col_of[k]];
    }
    PositionMatrix fresh;
    ASSERT_TRUE(build_position_matrix(en, after_order, fresh, a));
    PositionMatrix derived;
    derived.dx.assign(3, 7.0);  // storage of an earlier matrix is overwritten
    reorder_positions(en, after_order, row_of, col_of, before, derived);

    EXPECT_EQ(derived.n, fresh.n);
    EXPECT_EQ(derived.block_of, fresh.block_of);
    EXPECT_EQ(derived.dp, fresh.dp);
    EXPECT_EQ(derived.di, fresh.di);
    EXPECT_EQ(derived.op, fresh.op);
    EXPECT_EQ(derived.oi, fresh.oi);
    EXPECT_EQ(derived.slot, fresh.slot);
    EXPECT_EQ(derived.dx, fresh.dx);
    EXPECT_EQ(derived.ox, fresh.ox);
    EXPECT_EQ(derived.row_count, fresh.row_count);
    EXPECT_FALSE(fresh.oi.empty() && c.blocks.size() > 2);
  }
}

// Loaded values are the sums of the entries in each place, with or without repeated entries,
// and nothing of an earlier load survives; a place whose sum is -0.0 holds +0.0. The first load
// is also made by the renumbering itself, which takes the values along.
TEST(LoadValues, SumsTheEntriesOfEachPlace) {
  std::mt19937 rng(5);
  PivotOrder order;
  const Entries repeated = block_lower_entries({0, 6, 7, 20}, rng, order);
  // The same matrix with every place given once.
  Entries single;
  single.n = repeated.n;
  std::set<std::pair<Entries::Index, Entries::Index>> seen;
  for (std::size_t e = 0; e < repeated.row.size(); ++e) {
    if (repeated.row[e] != Entries::kIgnored &&
        !seen.insert({repeated.row[e], repeated.col[e]}).second) {
      continue;
    }
    single.row.push_back(repeated.row[e]);
    single.col.push_back(repeated.col[e]);
  }
  for (const Entries* en : std::initializer_list<const Entries*>{&repeated, &single}) {
    SCOPED_TRACE(en == &repeated ? "repeated" : "single");
    PositionMatrix pm;
    ASSERT_TRUE(build_position_matrix(*en, order, pm));
    for (int load = 0; load < 3; ++load) {
      SCOPED_TRACE(load == 2 ? "while renumbering" : "load_values");
      std::vector<double> a(en->row.size());
      for (double& v : a) {
        v = load == 1 || (load == 2 && rng() % 3 == 0) ? -0.0
                                                       : static_cast<double>(rng() % 7) - 3.0;
      }
      if (load < 2) {
        load_values(pm, a);
      } else {
        ASSERT_TRUE(build_position_matrix(*en, order, pm, a));
      }
      std::vector<double> dx(pm.dx.size(), 0.0), ox(pm.ox.size(), 0.0);
      for (std::size_t e = 0; e < a.size(); ++e) {
        const i64 slot = pm.slot[e];
        if (slot >= 0) dx[slot] += a[e];
        if (slot < 0 && slot != PositionMatrix::kIgnored) ox[-1 - slot] += a[e];
      }
      for (std::size_t t = 0; t < dx.size(); ++t) {
        EXPECT_EQ(pm.dx[t], dx[t]);
        EXPECT_EQ(std::signbit(pm.dx[t]), std::signbit(dx[t]));
      }
      for (std::size_t t = 0; t < ox.size(); ++t) {
        EXPECT_EQ(pm.ox[t], ox[t]);
        EXPECT_EQ(std::signbit(pm.ox[t]), std::signbit(ox[t]));
      }
    }
  }
}

// Each row's count is that of its entries in the diagonal blocks, a repeated entry once, with
// or without repeated entries among the input.
TEST(PositionMatrix, CountsTheRowsOfTheDiagonalBlocks) {
  std::mt19937 rng(6);
  PivotOrder order;
  const Entries repeated = block_lower_entries({0, 1, 8, 9, 30}, rng, order);
  Entries single;
  single.n = repeated.n;
  std::set<std::pair<Entries::Index, Entries::Index>> seen;
  for (std::size_t e = 0; e < repeated.row.size(); ++e) {
    if (!seen.insert({repeated.row[e], repeated.col[e]}).second) continue;
    single.row.push_back(repeated.row[e]);
    single.col.push_back(repeated.col[e]);
  }
  for (const Entries* en : std::initializer_list<const Entries*>{&repeated, &single}) {
    SCOPED_TRACE(en == &repeated ? "repeated" : "single");
    PositionMatrix pm;
    pm.row_count.assign(3, 5);  // counts of an earlier matrix do not survive
    ASSERT_TRUE(build_position_matrix(*en, order, pm));
    std::vector<std::set<Entries::Index>> cols_of_row(static_cast<std::size_t>(en->n));
    std::vector<i64> rpos(static_cast<std::size_t>(en->n)), cpos(rpos.size());
    for (i64 k = 0; k < en->n; ++k) {
      rpos[order.rows[k]] = k;
      cpos[order.cols[k]] = k;
    }
    for (std::size_t e = 0; e < en->row.size(); ++e) {
      if (en->row[e] == Entries::kIgnored) continue;
      const i64 p = rpos[en->row[e]], q = cpos[en->col[e]];
      if (pm.block_of[p] == pm.block_of[q]) cols_of_row[p].insert(en->col[e]);
    }
    ASSERT_EQ(static_cast<i64>(pm.row_count.size()), en->n);
    for (i64 p = 0; p < en->n; ++p) {
      EXPECT_EQ(pm.row_count[p], static_cast<i64>(cols_of_row[p].size())) << "row position " << p;
    }
  }
}

// Rows counted from the counts of their entries (entries in strictly increasing order, which
// cannot repeat) give the position matrix of a count over the blocks' entries. Counts given
// with entries in another order, which may repeat, are not used.
TEST(PositionMatrix, RowsCountedFromTheirEntriesGiveTheSameMatrix) {
  std::mt19937 rng(11);
  PivotOrder order;
  const Entries repeated = block_lower_entries({0, 2, 3, 12, 13, 40}, rng, order);
  Entries increasing;
  increasing.n = repeated.n;
  std::set<std::pair<Entries::Index, Entries::Index>> entries;
  for (std::size_t e = 0; e < repeated.row.size(); ++e) {
    if (repeated.row[e] != Entries::kIgnored) entries.insert({repeated.row[e], repeated.col[e]});
  }
  for (const auto& [r, c] : entries) {
    increasing.row.push_back(r);
    increasing.col.push_back(c);
  }
  for (const Entries* en : std::initializer_list<const Entries*>{&increasing, &repeated}) {
    SCOPED_TRACE(en == &increasing ? "increasing" : "repeated");
    std::vector<i64> row_entries(static_cast<std::size_t>(en->n), 0);
    for (const Entries::Index r : en->row) {
      if (r != Entries::kIgnored) ++row_entries[r];
    }
    std::vector<double> a(en->row.size());
    for (std::size_t e = 0; e < a.size(); ++e) a[e] = 1.0 + static_cast<double>(e);
    PositionMatrix counted, fresh;
    ASSERT_TRUE(build_position_matrix(*en, order, counted, a, row_entries));
    ASSERT_TRUE(build_position_matrix(*en, order, fresh, a));
    EXPECT_EQ(counted.row_count, fresh.row_count);
    EXPECT_EQ(counted.dp, fresh.dp);
    EXPECT_EQ(counted.di, fresh.di);
    EXPECT_EQ(counted.dx, fresh.dx);
    EXPECT_EQ(counted.op, fresh.op);
    EXPECT_EQ(counted.oi, fresh.oi);
    EXPECT_EQ(counted.ox, fresh.ox);
    EXPECT_EQ(counted.slot, fresh.slot);
  }
}

}  // namespace
}  // namespace vuk::sparse
