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

// A dense unit of r rows and r - 1 columns, whose last column also holds row 0, and a tail:
// tail rows r .. r + t - 1, dense in the tail columns (diagonally dominant), each holding a
// small entry of the unit's last column, the "stream". The unit's first pivot opens a front
// of r rows; the unit's own columns go first, row 0 brings the stream into the front, and
// the unit's last row, which also holds the first three tail columns, is left with the
// stream as its only column in the front. That pivot passes the threshold (the tail's
// stream entries are a thousandth of it) and costs little, so the front takes it: the t
// tail rows join, and the front holds t + 1 rows at once.
Columns unit_and_tail(i64 r, i64 t) {
  Columns a(r + t);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0.5, 1.0);
  const i64 stream = r - 1;
  for (i64 i = 0; i < r; ++i) {
    for (i64 j = 0; j < stream; ++j) a.put(i, j, i == j ? 4.0 : u(rng));
  }
  a.put(0, stream, u(rng));
  for (i64 k = 0; k < 3; ++k) a.put(r - 1, r + k, u(rng));
  for (i64 i = r; i < r + t; ++i) {
    a.put(i, stream, 1e-3 * u(rng));
    for (i64 j = r; j < r + t; ++j) a.put(i, j, i == j ? 30.0 : u(rng));
  }
  return a;
}

// A front's rank-one update takes whole vectors of four rows past the front's last row only
// where the next multiple of four still lies in the front's room (its columns' leading
// dimension): a room of 4k + 2 rows holds none past 4k + 1 rows, one of 4k + 3 none past 4k + 1
// or 4k + 2. Here the stream's pivot leaves the front exactly such a number of rows. The
// opening pivot's row holds 8 columns and its column 9 rows, so the room is 26 rows with the
// default front room and a sixteenth of a smaller one (23, 22, 18). Largest room first: each
// analysis reuses the work space of the one before, whose multipliers lie past the next
// front's room, where an update that ran past its columns would take them into the next
// column's first rows. (The first front is the largest that a fresh work space has held: such
// an update would read past the multipliers' storage.)
TEST(MarkowitzFronts, AFrontWhoseRowsFillItsRoomIsUpdatedWithinItsColumns) {
  struct Case {
    i64 entries, tail;  // front room; tail rows, the front's rows after the stream's pivot
  };
  for (const Case c : {Case{MarkowitzControls{}.front_entries, 25}, Case{370, 22}, Case{370, 21},
                       Case{360, 21}, Case{300, 17}}) {
    SCOPED_TRACE(::testing::Message() << "front entries " << c.entries << ", tail " << c.tail);
    const i64 unit = 9, stream = unit - 1;
    const Columns a = unit_and_tail(unit, c.tail);
    const Analysis r = analyse(a, c.entries);
    ASSERT_TRUE(r.complete);
    expect_sound_factors(a, r, 0.1);
    // The stream's pivot follows the unit's columns, in the unit's last row, with every tail
    // row below it.
    EXPECT_EQ(r.col_of[stream], stream);
    EXPECT_EQ(r.row_of[stream], unit - 1);
    EXPECT_EQ(r.factors.lp[stream + 1] - r.factors.lp[stream], c.tail);
  }
}

// Once a pivot row leaves a front, its entries no longer count in the threshold of their
// columns. Here the first pivot's row holds by far the largest entry of column 1 (100, against
// at most 1 below it), and after that pivot column 1 is the only column where the least
// Markowitz cost lies: it has the fewest entries (its ten rows in the unit, filled by the
// first pivot, and one outside), every unit row has the same count, and its entries in those
// rows pass the threshold against the column's active entries. So the second pivot must be
// in column 1, whatever row of equal cost the search prefers; a threshold that still saw the
// departed 100 would admit no row there and take a costlier column.
//
// The unit is 11 x 11 (rows and columns 0 .. 10). Column 0 has only the unit's rows and the
// last one holds its pivot (10, the rest a thousandth, so that the first update hardly
// changes column 1); row 10 has only the unit's columns. Column 1 has one entry below the
// unit, the other unit columns two, and rows 0 .. 9 one entry right of it, in a dense outer
// block of 12 with a strong diagonal: (10, 0) is the one pivot of least cost to start with.
TEST(MarkowitzFronts, ALeavingPivotRowNoLongerCountsInTheThresholdOfItsColumns) {
  const i64 unit = 11, outer = 12;
  Columns a(unit + outer);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0.5, 1.0);
  auto outer_index = [&](i64 k) { return unit + k % outer; };
  for (i64 i = 0; i + 1 < unit; ++i) a.put(i, 0, 1e-3 * u(rng));
  a.put(unit - 1, 0, 10.0);
  for (i64 j = 1; j < unit; ++j) {
    for (i64 i = 0; i < unit; ++i) a.put(i, j, i == j ? 1.0 : u(rng));
    a.put(outer_index(j), j, u(rng));
    if (j > 1) a.put(outer_index(j + 1), j, u(rng));
  }
  a.put(unit - 1, 1, 100.0);
  for (i64 i = 0; i + 1 < unit; ++i) a.put(i, outer_index(i), u(rng));
  for (i64 i = unit; i < unit + outer; ++i) {
    for (i64 j = unit; j < unit + outer; ++j) a.put(i, j, i == j ? 30.0 : u(rng));
  }
  // The sparse search alone, without fronts, takes the same two pivots.
  for (const i64 entries : {i64{0}, MarkowitzControls{}.front_entries}) {
    SCOPED_TRACE(entries);
    const Analysis r = analyse(a, entries);
    ASSERT_TRUE(r.complete);
    expect_sound_factors(a, r, 0.1);
    EXPECT_EQ(r.row_of[0], unit - 1);
    EXPECT_EQ(r.col_of[0], 0);
    EXPECT_EQ(r.col_of[1], 1);
  }
}

}  // namespace
}  // namespace vuk::sparse
