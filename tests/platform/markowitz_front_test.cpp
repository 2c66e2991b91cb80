// The Markowitz analysis eliminates runs of pivots in dense fronts. Whatever the fronts do,
// the factors must reproduce the matrix in the order found, every multiplier must respect the
// threshold on its whole active column, and the factors' pattern must hold all structural
// fill (entries that cancel to zero included), which a refactorisation with other values needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "markowitz_blocks.h"
#include "platform/sparse/lu_markowitz.h"

namespace vuk::sparse {
namespace {

// A square matrix by columns: (row, value) pairs, rows distinct within a column.
struct Columns {
  i64 n = 0;
  testing::BlockColumns col;
  explicit Columns(i64 order) : n(order), col(static_cast<std::size_t>(order)) {}
  void put(i64 i, i64 j, double v) {
    for (auto& e : col[j]) {
      if (e.first == i) {
        e.second = v;
        return;
      }
    }
    col[j].push_back({i, v});
  }
  double dense(i64 i, i64 j) const {
    for (const auto& e : col[j]) {
      if (e.first == i) return e.second;
    }
    return 0.0;
  }
};

// Process units of 6 to 16 equations, each coupling most of its own variables, streams of a
// few variables into the next unit, a recycle to the first, an overall balance row and rows
// scaled by 1e-3 or 1e3: the shape of a plant model's Jacobian.
Columns plant_units(i64 units, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<i64> start{0};
  for (i64 k = 0; k < units; ++k) start.push_back(start.back() + 6 + static_cast<i64>(rng() % 11));
  Columns a(start.back());
  for (i64 k = 0; k < units; ++k) {
    for (i64 i = start[k]; i < start[k + 1]; ++i) {
      a.put(i, i, 3.0 + u(rng));
      for (i64 j = start[k]; j < start[k + 1]; ++j) {
        if (j != i && rng() % 10 < 7) a.put(i, j, u(rng));
      }
    }
    // Streams: the last variables of unit k enter the first equations of unit k + 1 (of
    // unit 0 for the recycle from the last unit).
    const i64 next = k + 1 < units ? start[k + 1] : 0;
    for (i64 s = 0; s < 3; ++s) a.put(next + s, start[k + 1] - 1 - s, u(rng));
  }
  const i64 balance = a.n / 2;
  for (i64 j = 0; j < a.n; j += 3) a.put(balance, j, 0.5 * u(rng));
  for (i64 j = 0; j < a.n; ++j) {
    for (auto& [i, v] : a.col[j]) {
      if (i % 11 == 3) v *= 1e3;
      if (i % 13 == 5) v *= 1e-3;
    }
  }
  return a;
}

using testing::Analysis;

Analysis analyse(const Columns& a, i64 front_entries, double threshold = 0.1) {
  MarkowitzControls c;
  c.threshold = threshold;
  c.search_limit = 4;
  c.dense_density = 1.0;  // no dense finish: the fronts do the work to the end
  c.front_entries = front_entries;
  return testing::analyse_block(testing::one_block(a.col), c);
}

// Checks complete factors of a: L U equals a in the order found, to within the rounding of
// the products (componentwise against |L| |U|); every multiplier is at most 1 / threshold;
// and the pattern is closed under elimination (each L entry times each U entry of a step
// lands on an entry of a later step), values aside.
void expect_sound_factors(const Columns& a, const Analysis& r, double threshold) {
  const i64 n = a.n;
  const Factors& f = r.factors;
  ASSERT_EQ(f.n, n);
  std::vector<double> l(n * n, 0.0), u(n * n, 0.0);
  auto at = [n](std::vector<double>& m, i64 i, i64 j) -> double& { return m[j * n + i]; };
  std::vector<std::set<i64>> lrows(n), ucols(n);
  for (i64 k = 0; k < n; ++k) {
    at(l, k, k) = 1.0;
    at(u, k, k) = f.diag[k];
    for (i64 t = f.lp[k]; t < f.lp[k + 1]; ++t) {
      at(l, f.li[t], k) = f.lx[t];
      lrows[k].insert(f.li[t]);
      EXPECT_LE(std::fabs(f.lx[t]), 1.0 / threshold * (1.0 + 1e-12)) << "step " << k;
    }
  }
  for (i64 q = 0; q < n; ++q) {
    for (i64 t = f.up[q]; t < f.up[q + 1]; ++t) {
      at(u, f.ui[t], q) = f.ux[t];
      ucols[f.ui[t]].insert(q);
    }
  }
  double worst = 0.0;
  for (i64 j = 0; j < n; ++j) {
    for (i64 i = 0; i < n; ++i) {
      double s = 0.0, bound = 0.0;
      for (i64 k = 0; k <= std::min(i, j); ++k) {
        s += at(l, i, k) * at(u, k, j);
        bound += std::fabs(at(l, i, k) * at(u, k, j));
      }
      const double want = a.dense(r.row_of[i], r.col_of[j]);
      const double err = std::fabs(s - want) / std::max(bound, 1e-300);
      if (bound > 0.0 || want != 0.0) worst = std::max(worst, err);
    }
  }
  EXPECT_LT(worst, 1e-12);
  // Structural closure: fill that cancelled to zero must still be there.
  for (i64 k = 0; k < n; ++k) {
    for (const i64 i : lrows[k]) {
      for (const i64 j : ucols[k]) {
        const bool held = i == j || (i > j ? lrows[j].count(i) > 0 : ucols[i].count(j) > 0);
        EXPECT_TRUE(held) << "fill at (" << i << ", " << j << ") of step " << k << " is missing";
      }
    }
  }
}

TEST(MarkowitzFronts, FactorsOfUnitBlocksAreSoundWithAndWithoutFronts) {
  // Front room: none (the sparse elimination only), small enough that fronts close and
  // open again often and cannot take every extension, and the default.
  for (const i64 entries : {i64{0}, i64{400}, i64{1600}, MarkowitzControls{}.front_entries}) {
    for (const unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(::testing::Message() << "front entries " << entries << ", seed " << seed);
      const Columns a = plant_units(12, seed);
      const Analysis r = analyse(a, entries);
      ASSERT_TRUE(r.complete);
      EXPECT_EQ(r.stats.rank, a.n);
      expect_sound_factors(a, r, 0.1);
    }
  }
}

// A front's threshold test must see the whole active column: here the columns of dense
// units hold one large entry each in a row of the next unit, outside the front that their
// unit's first pivot opens, so a pivot inside the unit's rows is acceptable only where it is
// at least a tenth of that entry. Several units keep the block sparse enough that the fronts
// open before the dense switch takes the rest.
TEST(MarkowitzFronts, TheThresholdSeesColumnEntriesOutsideTheFront) {
  const i64 k = 10, units = 4;
  Columns a(units * k);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.5, 1.0);
  for (i64 b = 0; b < units; ++b) {
    const i64 first = b * k, next = ((b + 1) % units) * k;
    for (i64 i = 0; i < k; ++i) {
      for (i64 j = 0; j < k; ++j) a.put(first + i, first + j, i == j ? 2.0 : u(rng));
    }
    // The largest entry of each column of unit b, in a row of the next unit.
    for (i64 j = 0; j < k; ++j) a.put(next + (j + 3) % k, first + j, 50.0 * u(rng));
  }
  for (const i64 entries : {i64{0}, MarkowitzControls{}.front_entries}) {
    SCOPED_TRACE(entries);
    const Analysis r = analyse(a, entries);
    ASSERT_TRUE(r.complete);
    expect_sound_factors(a, r, 0.1);
  }
}

// Entries that cancel exactly: in a unit whose off-diagonal entries are p_i q_j (powers of
// two) and whose diagonal is half of that, every pivot off the diagonal wipes out the
// off-diagonal entries it updates. The zeros must stay in the pattern.
TEST(MarkowitzFronts, FillThatCancelsToZeroStaysInThePattern) {
  const i64 k = 12, units = 4;
  Columns a(units * k);
  auto p = [](i64 i) { return std::ldexp(1.0, static_cast<int>(i % 3)); };
  auto q = [](i64 j) { return std::ldexp(1.0, -static_cast<int>(j % 4)); };
  for (i64 b = 0; b < units; ++b) {
    const i64 first = b * k, next = ((b + 1) % units) * k;
    for (i64 i = 0; i < k; ++i) {
      for (i64 j = 0; j < k; ++j) {
        a.put(first + i, first + j, i == j ? 0.5 * p(i) * q(j) : p(i) * q(j));
      }
    }
    // Couplings to the next unit, so that the fronts have rows and columns outside.
    a.put(next, first + k - 1, 0.25);
    a.put(first + k - 1, next + 1, 0.25);
  }
  for (const i64 entries : {i64{0}, MarkowitzControls{}.front_entries}) {
    SCOPED_TRACE(entries);
    const Analysis r = analyse(a, entries);
    ASSERT_TRUE(r.complete);
    expect_sound_factors(a, r, 0.1);
    // Some of the recorded entries are exact zeros.
    EXPECT_GT(std::count(r.factors.ux.begin(), r.factors.ux.end(), 0.0) +
                  std::count(r.factors.lx.begin(), r.factors.lx.end(), 0.0),
              0);
  }
}

// A unit of rank k - 2 (two rows repeat others) within a nonsingular rest: the analysis finds
// the rank, puts the two zero pivots last and gives no factors.
TEST(MarkowitzFronts, RankDeficientUnitsGiveTheRankAndZeroPivotsLast) {
  for (const i64 entries : {i64{0}, i64{400}, MarkowitzControls{}.front_entries}) {
    SCOPED_TRACE(entries);
    Columns a = plant_units(6, 11);
    // Rows 1 and 2 become copies of rows 3 and 4 (all in the first unit).
    for (auto& c : a.col) {
      double v3 = 0.0, v4 = 0.0;
      bool h3 = false, h4 = false;
      for (const auto& [i, v] : c) {
        if (i == 3) v3 = v, h3 = true;
        if (i == 4) v4 = v, h4 = true;
      }
      c.erase(std::remove_if(c.begin(), c.end(),
                             [](const auto& e) { return e.first == 1 || e.first == 2; }),
              c.end());
      if (h3) c.push_back({1, v3});
      if (h4) c.push_back({2, v4});
    }
    const Analysis r = analyse(a, entries);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.stats.rank, a.n - 2);
    std::vector<i64> rows = r.row_of, cols = r.col_of;
    std::sort(rows.begin(), rows.end());
    std::sort(cols.begin(), cols.end());
    for (i64 k = 0; k < a.n; ++k) {
      EXPECT_EQ(rows[k], k);
      EXPECT_EQ(cols[k], k);
    }
  }
}

}  // namespace
}  // namespace vuk::sparse
