// Renumbering of the entries into positions, by counting sorts: linear in n and the entries.
#include "platform/sparse/lu_structure.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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

std::vector<i64>& pass_work(int k) {
  static std::vector<i64> work[kPassWorkVectors];
  return work[k];
}

namespace {

// The work arrays of a renumbering as long as the entries, needed only when entries repeat
// or positions outnumber the row indices. They are kept between calls: an analysis
// renumbers twice, and taking fresh pages for them costs as much as the counting.
struct RenumberWork {
  std::vector<i64> moved, omoved;
};

RenumberWork& work() {
  static RenumberWork w;
  return w;
}

}  // namespace

bool build_position_matrix(const Entries& entries, const PivotOrder& order, PositionMatrix& pm) {
  const i64 n = entries.n;
  const i64 ne = static_cast<i64>(entries.row.size());
  pm.n = n;
  RenumberWork& w = work();
  std::vector<i64>& rpos = pass_work(0);
  std::vector<i64>& cpos = pass_work(1);
  for (int k = 0; k < kPassWorkVectors; ++k)
    reserve_large(pass_work(k), static_cast<std::size_t>(n + 1));
  reserve_large_all(static_cast<std::size_t>(n + 1), pm.block_of, pm.dp, pm.op);
  rpos.resize(n);
  cpos.resize(n);
  for (i64 k = 0; k < n; ++k) {
    rpos[order.rows[k]] = k;
    cpos[order.cols[k]] = k;
  }
  pm.block_of.resize(n);
  for (std::size_t b = 0; b + 1 < order.blocks.size(); ++b) {
    for (i64 k = order.blocks[b]; k < order.blocks[b + 1]; ++k)
      pm.block_of[k] = static_cast<i64>(b);
  }

  // Count the entries of each column, diagonal blocks and lower blocks apart.
  std::vector<i64>& dcount = pass_work(2);
  std::vector<i64>& ocount = pass_work(3);
  dcount.assign(n + 1, 0);
  ocount.assign(n + 1, 0);
  for (i64 e = 0; e < ne; ++e) {
    if (entries.row[e] == Entries::kIgnored) continue;
    const i64 p = rpos[entries.row[e]], q = cpos[entries.col[e]];
    const i64 bp = pm.block_of[p], bq = pm.block_of[q];
    if (bp == bq) {
      ++dcount[q + 1];
    } else if (bp > bq) {
      ++ocount[q + 1];
    } else {
      return false;
    }
  }
  for (i64 q = 0; q < n; ++q) {
    dcount[q + 1] += dcount[q];
    ocount[q + 1] += ocount[q];
  }

  // Place each entry's row in its column; the entry's slot is that place for now.
  std::vector<i64>& dnext = pass_work(4);
  std::vector<i64>& onext = pass_work(5);
  dnext.assign(dcount.begin(), dcount.end() - 1);
  onext.assign(ocount.begin(), ocount.end() - 1);
  reserve_large(pm.di, static_cast<std::size_t>(dcount[n]));
  reserve_large(pm.oi, static_cast<std::size_t>(ocount[n]));
  reserve_large(pm.slot, static_cast<std::size_t>(ne));
  pm.di.resize(dcount[n]);
  pm.oi.resize(ocount[n]);
  pm.slot.resize(ne);
  for (i64 e = 0; e < ne; ++e) {
    if (entries.row[e] == Entries::kIgnored) {
      pm.slot[e] = PositionMatrix::kIgnored;
      continue;
    }
    const i64 p = rpos[entries.row[e]], q = cpos[entries.col[e]];
    if (pm.block_of[p] == pm.block_of[q]) {
      pm.slot[e] = dnext[q];
      pm.di[dnext[q]++] = static_cast<PositionMatrix::Index>(p);
    } else {
      pm.slot[e] = -1 - onext[q];
      pm.oi[onext[q]++] = static_cast<PositionMatrix::Index>(p);
    }
  }

  // A repeated (row, column) takes the place of its first occurrence. The columns close up
  // in place (an entry never moves past one not yet read); only then do the places move, and
  // moved[t] records where the entry placed at t went.
  std::vector<i64>& seen = pass_work(6);
  std::vector<i64>& where = pass_work(7);
  std::vector<i64>& moved = w.moved;
  seen.assign(n, -1);
  where.resize(n);
  auto compress = [&](const std::vector<i64>& count, std::vector<i64>& ptr,
                      std::vector<PositionMatrix::Index>& idx, bool diagonal) {
    ptr.resize(n + 1);
    ptr[0] = 0;
    i64 kept = 0;
    bool repeats = false;
    for (i64 q = 0; q < n; ++q) {
      for (i64 t = count[q]; t < count[q + 1]; ++t) {
        const i64 p = idx[t];
        if (seen[p] == q) {
          if (!repeats) {
            repeats = true;
            moved.resize(idx.size());
            for (i64 u = 0; u < t; ++u) moved[u] = u;
          }
          moved[t] = where[p];
          continue;
        }
        seen[p] = q;
        where[p] = kept;
        if (repeats) moved[t] = kept;
        idx[kept++] = static_cast<PositionMatrix::Index>(p);
      }
      ptr[q + 1] = kept;
    }
    idx.resize(kept);
    if (!repeats) return;
    for (i64& s : pm.slot) {
      if (diagonal && s >= 0) {
        s = moved[s];
      } else if (!diagonal && s < 0 && s != PositionMatrix::kIgnored) {
        s = -1 - moved[-1 - s];
      }
    }
  };
  compress(dcount, pm.dp, pm.di, true);
  std::fill(seen.begin(), seen.end(), -1);
  compress(ocount, pm.op, pm.oi, false);
  reserve_large(pm.dx, pm.di.size());
  reserve_large(pm.ox, pm.oi.size());
  pm.dx.assign(pm.di.size(), 0.0);
  pm.ox.assign(pm.oi.size(), 0.0);
  return true;
}

void reorder_positions(PositionMatrix& from, const std::vector<i64>& row_of,
                       const std::vector<i64>& col_of, PositionMatrix& to) {
  const i64 n = from.n;
  RenumberWork& w = work();
  std::vector<i64>& rpos = pass_work(0);
  reserve_large_all(static_cast<std::size_t>(n + 1), rpos, to.dp, to.op);
  rpos.resize(n);
  for (i64 k = 0; k < n; ++k) rpos[row_of[k]] = k;
  to.n = n;
  // A reordering within the blocks keeps the block of every position.
  to.block_of.swap(from.block_of);
  // Each column keeps its entries in their order, with the rows renumbered; moved[t] is the
  // new place of the entry at t.
  // Each column keeps its entries in their order, with the rows renumbered. The row of the
  // entry at u in `from`, once read, is replaced by the entry's new place; only more entries
  // than a row index can number need a work array for the places.
  using Index = PositionMatrix::Index;
  auto columns = [&](const std::vector<i64>& fp, std::vector<Index>& fi,
                     const std::vector<double>& fx, std::vector<i64>& tp, std::vector<Index>& ti,
                     std::vector<double>& tx, std::vector<i64>& moved) {
    const bool wide = fi.size() > std::numeric_limits<Index>::max();
    if (wide) moved.resize(fi.size());
    tp.resize(n + 1);
    reserve_large(ti, fi.size());
    reserve_large(tx, fx.size());
    ti.resize(fi.size());
    tx.resize(fx.size());
    tp[0] = 0;
    for (i64 q = 0; q < n; ++q) {
      const i64 c = col_of[q];
      i64 t = tp[q];
      for (i64 u = fp[c]; u < fp[c + 1]; ++u, ++t) {
        ti[t] = static_cast<Index>(rpos[fi[u]]);
        tx[t] = fx[u];
        if (wide) {
          moved[u] = t;
        } else {
          fi[u] = static_cast<Index>(t);
        }
      }
      tp[q + 1] = t;
    }
    return wide;
  };
  const bool dwide = columns(from.dp, from.di, from.dx, to.dp, to.di, to.dx, w.moved);
  const bool owide = columns(from.op, from.oi, from.ox, to.op, to.oi, to.ox, w.omoved);
  // The slots change entry by entry, so they are renumbered where they are.
  to.slot.swap(from.slot);
  for (i64& s : to.slot) {
    if (s >= 0) {
      s = dwide ? w.moved[s] : i64{from.di[s]};
    } else if (s != PositionMatrix::kIgnored) {
      s = -1 - (owide ? w.omoved[-1 - s] : i64{from.oi[-1 - s]});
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
