// Single diagonal blocks for tests of the Markowitz analysis, built from columns of (row,
// value) pairs, and the result of one analysis.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/sparse/lu_markowitz.h"

namespace vuk::sparse::testing {

using BlockColumns = std::vector<std::vector<std::pair<i64, double>>>;

// The position matrix of one diagonal block holding the columns (rows sorted on the way).
inline PositionMatrix one_block(BlockColumns cols) {
  const i64 n = static_cast<i64>(cols.size());
  PositionMatrix pm;
  pm.n = n;
  pm.block_of.assign(static_cast<std::size_t>(n), 0);
  pm.dp.push_back(0);
  for (auto& c : cols) {
    std::sort(c.begin(), c.end());
    for (const auto& [i, v] : c) {
      pm.di.push_back(i);
      pm.dx.push_back(v);
    }
    pm.dp.push_back(static_cast<i64>(pm.di.size()));
  }
  pm.op.assign(static_cast<std::size_t>(n + 1), 0);
  pm.row_count.assign(static_cast<std::size_t>(n), 0);
  for (const auto i : pm.di) ++pm.row_count[i];
  return pm;
}

struct Analysis {
  std::vector<i64> row_of, col_of;
  MarkowitzStats stats;
  Factors factors;
  bool complete = false;
};

// The Markowitz analysis of a single block with controls c.
inline Analysis analyse_block(const PositionMatrix& pm, const MarkowitzControls& c) {
  Analysis a;
  a.complete = markowitz_order(pm, {0, pm.n}, c, a.row_of, a.col_of, a.stats, &a.factors);
  return a;
}

}  // namespace vuk::sparse::testing
