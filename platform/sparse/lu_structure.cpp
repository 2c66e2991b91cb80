// Renumbering of the entries into positions, by counting sorts: linear in n and the entries.
#include "platform/sparse/lu_structure.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/sparse/cpu_hints.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vuk::sparse {

void advise_large_pages(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
  // The advice is only a hint: where it is refused, small pages serve as before.
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

namespace {

// The work array of a renumbering as long as the entries, needed only when entries repeat.
// It is kept between calls: taking fresh pages for it costs as much as the counting.
struct RenumberWork {
  WorkVector<i64> moved;
};

RenumberWork& work() {
  static RenumberWork w;
  return w;
}

}  // namespace

bool build_position_matrix(const Entries& entries, const PivotOrder& order, PositionMatrix& pm,
                           std::span<const double> values, std::span<const i64> row_entries) {
  const i64 n = entries.n;
  const i64 ne = static_cast<i64>(entries.row.size());
  pm.n = n;
  RenumberWork& w = work();
  for (int k = 0; k < kPassWorkVectors; ++k)
    reserve_large(pass_work(k), static_cast<std::size_t>(n + 1));
  reserve_large_all(static_cast<std::size_t>(n + 1), pm.block_of, pm.dp, pm.op);
  // The position and the block of each row and each column of the matrix, in one word
  // (block in the high half): an entry's place is found from two words.
  WorkVector<i64>& rwhere_words = pass_work(0);
  WorkVector<i64>& cwhere_words = pass_work(1);
  rwhere_words.resize(n);
  cwhere_words.resize(n);
  auto* const rwhere = reinterpret_cast<std::uint64_t*>(rwhere_words.data());
  auto* const cwhere = reinterpret_cast<std::uint64_t*>(cwhere_words.data());
  pm.block_of.resize(n);
  for (std::size_t b = 0; b + 1 < order.blocks.size(); ++b) {
    const std::uint64_t high = static_cast<std::uint64_t>(b) << 32;
    for (i64 k = order.blocks[b]; k < order.blocks[b + 1]; ++k) {
      pm.block_of[k] = static_cast<i64>(b);
      rwhere[order.rows[k]] = high | static_cast<std::uint64_t>(k);
      cwhere[order.cols[k]] = high | static_cast<std::uint64_t>(k);
    }
  }
  constexpr std::uint64_t kLow = 0xffffffffu;
  // With the rows' counts given, each row position starts with every entry of its row, and
  // those of the blocks below the diagonal are taken off as the entries are counted below.
  // The counts serve if no entry repeats, which entries in strictly increasing (row, column)
  // order cannot: the count notes the order as one word an entry (row in the high half), plus
  // one so that every entry's word comes after 0.
  const bool rows_given = !row_entries.empty();
  reserve_large(pm.row_count, static_cast<std::size_t>(n));
  i64* const row_count = pm.row_count.data();
  if (rows_given) {
    pm.row_count.resize(n);
    for (i64 k = 0; k < n; ++k) row_count[k] = row_entries[order.rows[k]];
  }
  std::uint64_t last = 0;
  bool increasing = true;

  // Count the entries of each column, diagonal blocks and lower blocks apart. Each entry's
  // slot holds meanwhile the row and column positions of an entry of a diagonal block (column
  // in the high half; no column position is all ones), or kLookAgain for the others, which
  // are few, so that the placing pass below reads one word per entry.
  constexpr std::uint64_t kLookAgain = ~std::uint64_t{0};
  static_assert(kMaxOrder - 1 < kLow);
  reserve_large(pm.slot, static_cast<std::size_t>(ne));
  pm.slot.resize(ne);
  auto* const code = reinterpret_cast<std::uint64_t*>(pm.slot.data());
  WorkVector<i64>& dcount = pass_work(2);
  WorkVector<i64>& ocount = pass_work(3);
  dcount.assign(n + 1, 0);
  ocount.assign(n + 1, 0);
  const Entries::Index* const erow = entries.row.data();
  const Entries::Index* const ecol = entries.col.data();
  for (i64 e = 0; e < ne; ++e) {
    std::uint64_t c = kLookAgain;
    if (erow[e] != Entries::kIgnored) {
      const std::uint64_t word = (std::uint64_t{erow[e]} << 32 | ecol[e]) + 1;
      increasing &= word > last;
      last = word;
      const std::uint64_t rw = rwhere[erow[e]], cw = cwhere[ecol[e]];
      const std::uint64_t q = cw & kLow;
      if ((rw ^ cw) <= kLow) {  // the same block
        ++dcount[q + 1];
        c = (rw & kLow) | q << 32;
      } else if (rw > cw) {  // a later block's row
        ++ocount[q + 1];
        if (rows_given) --row_count[rw & kLow];
      } else {
        return false;
      }
    }
    code[e] = c;
  }
  for (i64 q = 0; q < n; ++q) {
    dcount[q + 1] += dcount[q];
    ocount[q + 1] += ocount[q];
  }

  // Place each entry's row in its column, and its value when given; the entry's slot is that
  // place for now.
  WorkVector<i64>& dnext = pass_work(4);
  WorkVector<i64>& onext = pass_work(5);
  dnext.assign(dcount.begin(), dcount.end() - 1);
  onext.assign(ocount.begin(), ocount.end() - 1);
  reserve_large(pm.di, static_cast<std::size_t>(dcount[n]));
  reserve_large(pm.oi, static_cast<std::size_t>(ocount[n]));
  reserve_large(pm.dx, static_cast<std::size_t>(dcount[n]));
  reserve_large(pm.ox, static_cast<std::size_t>(ocount[n]));
  pm.di.resize(dcount[n]);
  pm.oi.resize(ocount[n]);
  pm.dx.resize(dcount[n]);
  pm.ox.resize(ocount[n]);
  const bool load = !values.empty();
  auto place = [&]<bool kLoad>(std::bool_constant<kLoad>) {
    PositionMatrix::Index* const di = pm.di.data();
    double* const dx = pm.dx.data();
    const double* const a = values.data();
    i64* const dnx = dnext.data();
    i64* const slot = pm.slot.data();
    // The entries go to columns all over the matrix: beyond the cache, the place of the entry
    // kAhead on is asked for ahead (its column's next place, which may yet move on by a few).
    constexpr i64 kAhead = 16;
    const i64 ahead_until = ne > kCachedEntries ? ne - kAhead : 0;
    for (i64 e = 0; e < ne; ++e) {
      if (e < ahead_until) {
        const std::uint64_t ca = code[e + kAhead];
        if (ca != kLookAgain) {
          const i64 ta = dnx[ca >> 32];
          prefetch_for_write(di + ta);
          if constexpr (kLoad) prefetch_for_write(dx + ta);
        }
      }
      const std::uint64_t c = code[e];
      if (c != kLookAgain) [[likely]] {
        const i64 t = dnx[c >> 32]++;
        di[t] = static_cast<PositionMatrix::Index>(c & kLow);
        if constexpr (kLoad) dx[t] = 0.0 + a[e];
        slot[e] = t;
      } else if (erow[e] == Entries::kIgnored) {
        slot[e] = PositionMatrix::kIgnored;
      } else {
        const i64 q = static_cast<i64>(cwhere[ecol[e]] & kLow);
        const i64 t = onext[q]++;
        pm.oi[t] = static_cast<PositionMatrix::Index>(rwhere[erow[e]] & kLow);
        if constexpr (kLoad) pm.ox[t] = 0.0 + a[e];
        slot[e] = -1 - t;
      }
    }
  };
  built_twice(load, place);
  const bool rows_counted = rows_given && increasing;

  // Repeated (row, column) pairs: a column holds a row twice. Diagonal column q marks its
  // rows with q, lower column q with n + q, so that one mark vector serves both without
  // being cleared in between. The rows of the diagonal blocks are counted on the way. Rows
  // counted already have no repeats to look for.
  WorkVector<i64>& seen = pass_work(6);
  bool repeats = false;
  auto check = [&]<bool kCount>(const WorkVector<i64>& start,
                                const WorkVector<PositionMatrix::Index>& idx, i64 mark,
                                std::bool_constant<kCount>) {
    i64* const sn = seen.data();
    i64* const rc = pm.row_count.data();
    for (i64 q = 0; q < n; ++q, ++mark) {
      for (i64 t = start[q]; t < start[q + 1]; ++t) {
        repeats |= sn[idx[t]] == mark;
        sn[idx[t]] = mark;
        if constexpr (kCount) ++rc[idx[t]];
      }
    }
  };
  if (!rows_counted) {
    seen.assign(n, -1);
    pm.row_count.assign(n, 0);
    check(dcount, pm.di, 0, std::true_type{});
    check(ocount, pm.oi, n, std::false_type{});
  }
  if (!repeats) {
    pm.dp.assign(dcount.begin(), dcount.end());
    pm.op.assign(ocount.begin(), ocount.end());
    return true;
  }

  // A repeated (row, column) takes the place of its first occurrence. The columns close up
  // in place (an entry never moves past one not yet read); only then do the places move, and
  // moved[t] records where the entry placed at t went.
  WorkVector<i64>& where = pass_work(7);
  WorkVector<i64>& moved = w.moved;
  seen.assign(n, -1);
  where.resize(n);
  auto compress = [&](const WorkVector<i64>& count, WorkVector<i64>& ptr,
                      WorkVector<PositionMatrix::Index>& idx, bool diagonal) {
    ptr.resize(n + 1);
    ptr[0] = 0;
    i64 kept = 0;
    bool moves = false;
    for (i64 q = 0; q < n; ++q) {
      for (i64 t = count[q]; t < count[q + 1]; ++t) {
        const i64 p = idx[t];
        if (seen[p] == q) {
          if (!moves) {
            moves = true;
            moved.resize(idx.size());
            for (i64 u = 0; u < t; ++u) moved[u] = u;
          }
          moved[t] = where[p];
          continue;
        }
        seen[p] = q;
        where[p] = kept;
        if (moves) moved[t] = kept;
        idx[kept++] = static_cast<PositionMatrix::Index>(p);
      }
      ptr[q + 1] = kept;
    }
    idx.resize(kept);
    if (!moves) return;
    for (i64& s : pm.slot) {
      if (diagonal && s >= 0) {
        s = moved[s];
      } else if (!diagonal && s < 0 && s != PositionMatrix::kIgnored) {
        s = -1 - moved[-1 - s];
      }
    }
  };
  compress(dcount, pm.dp, pm.di, true);
  // A repeated entry was counted twice.
  std::fill(pm.row_count.begin(), pm.row_count.end(), 0);
  for (const PositionMatrix::Index r : pm.di) ++pm.row_count[r];
  std::fill(seen.begin(), seen.end(), -1);
  compress(ocount, pm.op, pm.oi, false);
  pm.dx.resize(pm.di.size());
  pm.ox.resize(pm.oi.size());
  // The values of repeated entries are summed.
  if (load) load_values(pm, values);
  return true;
}

void reorder_positions(const Entries& entries, const PivotOrder& order,
                       const std::vector<i64>& row_of, const std::vector<i64>& col_of,
                       PositionMatrix& from, PositionMatrix& to) {
  const i64 n = from.n;
  WorkVector<i64>& rpos = pass_work(0);
  reserve_large_all(static_cast<std::size_t>(n + 1), rpos, to.dp, to.op);
  rpos.resize(n);
  for (i64 k = 0; k < n; ++k) rpos[row_of[k]] = k;
  to.n = n;
  // A reordering within the blocks keeps the block of every position.
  to.block_of.swap(from.block_of);
  reserve_large(to.row_count, static_cast<std::size_t>(n));
  to.row_count.resize(n);
  for (i64 k = 0; k < n; ++k) to.row_count[k] = from.row_count[row_of[k]];
  // Each column keeps its entries in their order, with the rows renumbered.
  using Index = PositionMatrix::Index;
  auto columns = [&](const WorkVector<i64>& fp, const WorkVector<Index>& fi,
                     const WorkVector<double>& fx, WorkVector<i64>& tp, WorkVector<Index>& ti,
                     WorkVector<double>& tx) {
    tp.resize(n + 1);
    reserve_large(ti, fi.size());
    reserve_large(tx, fx.size());
    ti.resize(fi.size());
    tx.resize(fx.size());
    tp[0] = 0;
    // The columns are read in the new order, each from anywhere in `from`: beyond the cache,
    // the whole column kAhead on is asked for ahead, a line at a time.
    constexpr i64 kAhead = 8;
    constexpr i64 kLine = 64;
    const i64 ahead_until = static_cast<i64>(fi.size()) > kCachedEntries ? n - kAhead : 0;
    for (i64 q = 0; q < n; ++q) {
      const i64 c = col_of[q];
      if (q < ahead_until) {
        const i64 ca = col_of[q + kAhead];
        const i64 u0 = fp[ca], u1 = fp[ca + 1];
        for (i64 u = u0; u < u1; u += kLine / sizeof(Index)) prefetch(fi.data() + u);
        for (i64 u = u0; u < u1; u += kLine / sizeof(double)) prefetch(fx.data() + u);
      }
      i64 t = tp[q];
      for (i64 u = fp[c]; u < fp[c + 1]; ++u, ++t) {
        ti[t] = static_cast<Index>(rpos[fi[u]]);
        tx[t] = fx[u];
      }
      tp[q + 1] = t;
    }
  };
  columns(from.dp, from.di, from.dx, to.dp, to.di, to.dx);
  columns(from.op, from.oi, from.ox, to.op, to.oi, to.ox);
  // A column's entries keep their order, so each moves by as much as its column's start did:
  // the slots are renumbered where they are, each by the shift of its entry's column (by
  // the entry's own column in the input, which every slot but an ignored one has at hand).
  // The shifts fit the caches where the places of `from` would not.
  WorkVector<i64>& dshift = pass_work(1);
  WorkVector<i64>& oshift = pass_work(2);
  reserve_large_all(static_cast<std::size_t>(n), dshift, oshift);
  dshift.resize(n);
  oshift.resize(n);
  for (i64 q = 0; q < n; ++q) {
    const i64 c = col_of[q], j = order.cols[q];
    dshift[j] = to.dp[q] - from.dp[c];
    oshift[j] = to.op[q] - from.op[c];
  }
  to.slot.swap(from.slot);
  const i64 ns = static_cast<i64>(to.slot.size());
  i64* const slot = to.slot.data();
  const Entries::Index* const ecol = entries.col.data();
  const i64* const ds = dshift.data();
  const i64* const os = oshift.data();
  for (i64 e = 0; e < ns; ++e) {
    const i64 s = slot[e];
    if (s >= 0) {
      slot[e] = s + ds[ecol[e]];
    } else if (s != PositionMatrix::kIgnored) {
      slot[e] = s - os[ecol[e]];  // -1 - (place + shift)
    }
  }
}

void load_values(PositionMatrix& pm, std::span<const double> a) {
  // Every slot belongs to at least one entry. When no two entries share one, a single pass of
  // stores sets every value; 0.0 + a[e] has the bits of the sum below (-0.0 becomes +0.0).
  const i64 ne = static_cast<i64>(pm.slot.size());
  const i64* const slot = pm.slot.data();
  double* const dx = pm.dx.data();
  double* const ox = pm.ox.data();
  i64 stored = 0;
  for (i64 e = 0; e < ne; ++e) {
    const i64 s = slot[e];
    if (s >= 0) {
      dx[s] = 0.0 + a[e];
      ++stored;
    } else if (s != PositionMatrix::kIgnored) {
      ox[-1 - s] = 0.0 + a[e];
      ++stored;
    }
  }
  if (stored == static_cast<i64>(pm.dx.size() + pm.ox.size())) return;
  // Repeated entries: their values are summed.
  std::fill(pm.dx.begin(), pm.dx.end(), 0.0);
  std::fill(pm.ox.begin(), pm.ox.end(), 0.0);
  for (i64 e = 0; e < ne; ++e) {
    const i64 s = slot[e];
    if (s >= 0) {
      dx[s] += a[e];
    } else if (s != PositionMatrix::kIgnored) {
      ox[-1 - s] += a[e];
    }
  }
}

}  // namespace vuk::sparse
