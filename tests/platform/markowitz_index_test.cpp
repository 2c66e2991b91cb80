// The pivot order of the Markowitz analysis does not depend on how the entries of long columns
// are found: by a scan of the column or through the index of its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "markowitz_blocks.h"
#include "platform/sparse/lu_markowitz.h"

namespace vuk::sparse {
namespace {

// One diagonal block of order n: a strong diagonal, a subdiagonal, a few columns present in
// most rows and a row present in a third of the columns (the pattern of a recycle loop).
PositionMatrix recycle_like_block(i64 n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.1, 1.0);
  std::vector<std::vector<std::pair<i64, double>>> cols(static_cast<std::size_t>(n));
  for (i64 j = 0; j < n; ++j) {
    cols[j].push_back({j, 4.0 + u(rng)});
    if (j + 1 < n) cols[j].push_back({j + 1, -u(rng)});
  }
  for (const i64 j : {n / 3, n / 2, n - 2}) {
    for (i64 i = 0; i < n; ++i)
      if (i != j && i != j + 1 && rng() % 4 != 0) cols[j].push_back({i, 0.01 * u(rng)});
  }
  const i64 row = n / 4;
  for (i64 j = 0; j < n; ++j) {
    bool there = false;
    for (const auto& e : cols[j]) there = there || e.first == row;
    if (!there && rng() % 3 == 0) cols[j].push_back({row, 0.01 * u(rng)});
  }
  return testing::one_block(std::move(cols));
}

using testing::Analysis;

Analysis analyse(const PositionMatrix& pm, i64 indexed_length) {
  MarkowitzControls c;
  c.indexed_length = indexed_length;
  c.dense_density = 1.0;  // sparse to the end, so that the long columns live long
  return testing::analyse_block(pm, c);
}

TEST(MarkowitzIndex, ScannedAndIndexedColumnsGiveTheSameOrderAndFactors) {
  for (const i64 n : {300, 1500}) {
    SCOPED_TRACE(n);
    const PositionMatrix pm = recycle_like_block(n, static_cast<unsigned>(n));
    const Analysis scanned = analyse(pm, n + 1);  // no column is that long
    ASSERT_TRUE(scanned.complete);
    for (const i64 length : {i64{2}, i64{64}, i64{256}}) {
      SCOPED_TRACE(length);
      const Analysis indexed = analyse(pm, length);
      ASSERT_TRUE(indexed.complete);
      EXPECT_EQ(indexed.row_of, scanned.row_of);
      EXPECT_EQ(indexed.col_of, scanned.col_of);
      EXPECT_EQ(indexed.stats.flops, scanned.stats.flops);
      EXPECT_EQ(indexed.factors.li, scanned.factors.li);
      EXPECT_EQ(indexed.factors.ui, scanned.factors.ui);
      // Bit for bit: the same updates in the same order.
      EXPECT_EQ(indexed.factors.lx, scanned.factors.lx);
      EXPECT_EQ(indexed.factors.ux, scanned.factors.ux);
      EXPECT_EQ(indexed.factors.diag, scanned.factors.diag);
    }
  }
}

}  // namespace
}  // namespace vuk::sparse
