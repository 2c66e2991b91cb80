// Renumbering of the entries into positions, by counting sorts: linear in n and the entries.
#include "platform/sparse/lu_structure.h"

#include <algorithm>

namespace vuk::sparse {
namespace {

// The work arrays of a renumbering. They are kept between calls: an analysis renumbers twice,
// and taking fresh pages for arrays as long as the entries costs as much as the counting.
struct RenumberWork {
  std::vector<i64> rpos, cpos, dcount, ocount, dnext, onext, drow, orow, dentry, oentry, seen,
      where;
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
  std::vector<i64>& rpos = w.rpos;
  std::vector<i64>& cpos = w.cpos;
  rpos.resize(n);
  cpos.resize(n);
  for (i64 k = 0; k < n; ++k) {
    rpos[order.rows[k]] = k;
    cpos[order.cols[k]] = k;
  }
  pm.block_of.assign(n, 0);
  for (std::size_t b = 0; b + 1 < order.blocks.size(); ++b) {
    for (i64 k = order.blocks[b]; k < order.blocks[b + 1]; ++k)
      pm.block_of[k] = static_cast<i64>(b);
  }

  // Count the entries of each column, diagonal blocks and lower blocks apart.
  std::vector<i64>& dcount = w.dcount;
  std::vector<i64>& ocount = w.ocount;
  dcount.assign(n + 1, 0);
  ocount.assign(n + 1, 0);
  for (i64 e = 0; e < ne; ++e) {
    if (entries.row[e] < 0) continue;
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

  // Place each entry; a repeated (row, column) takes the slot of its first occurrence.
  std::vector<i64>& dnext = w.dnext;
  std::vector<i64>& onext = w.onext;
  dnext.assign(dcount.begin(), dcount.end() - 1);
  onext.assign(ocount.begin(), ocount.end() - 1);
  std::vector<i64>& drow = w.drow;
  std::vector<i64>& orow = w.orow;
  std::vector<i64>& dentry = w.dentry;
  std::vector<i64>& oentry = w.oentry;
  drow.resize(dcount[n]);
  orow.resize(ocount[n]);
  dentry.resize(dcount[n]);
  oentry.resize(ocount[n]);
  for (i64 e = 0; e < ne; ++e) {
    if (entries.row[e] < 0) continue;
    const i64 p = rpos[entries.row[e]], q = cpos[entries.col[e]];
    if (pm.block_of[p] == pm.block_of[q]) {
      drow[dnext[q]] = p;
      dentry[dnext[q]++] = e;
    } else {
      orow[onext[q]] = p;
      oentry[onext[q]++] = e;
    }
  }
  pm.slot.assign(ne, PositionMatrix::kIgnored);
  std::vector<i64>& seen = w.seen;
  std::vector<i64>& where = w.where;
  seen.assign(n, -1);
  where.assign(n, 0);
  auto compress = [&](const std::vector<i64>& count, const std::vector<i64>& rows,
                      const std::vector<i64>& entry, std::vector<i64>& ptr, std::vector<i64>& idx,
                      bool diagonal) {
    ptr.assign(n + 1, 0);
    idx.clear();
    idx.reserve(rows.size());
    for (i64 q = 0; q < n; ++q) {
      for (i64 t = count[q]; t < count[q + 1]; ++t) {
        const i64 p = rows[t];
        if (seen[p] != q) {
          seen[p] = q;
          where[p] = static_cast<i64>(idx.size());
          idx.push_back(p);
        }
        pm.slot[entry[t]] = diagonal ? where[p] : -1 - where[p];
      }
      ptr[q + 1] = static_cast<i64>(idx.size());
    }
  };
  compress(dcount, drow, dentry, pm.dp, pm.di, true);
  std::fill(seen.begin(), seen.end(), -1);
  compress(ocount, orow, oentry, pm.op, pm.oi, false);
  pm.dx.assign(pm.di.size(), 0.0);
  pm.ox.assign(pm.oi.size(), 0.0);
  return true;
}

void reorder_positions(const PositionMatrix& from, const std::vector<i64>& row_of,
                       const std::vector<i64>& col_of, PositionMatrix& to) {
  const i64 n = from.n;
  RenumberWork& w = work();
  std::vector<i64>& rpos = w.rpos;
  rpos.resize(n);
  for (i64 k = 0; k < n; ++k) rpos[row_of[k]] = k;
  to.n = n;
  to.block_of = from.block_of;
  // Each column keeps its entries in their order, with the rows renumbered; moved[t] is the
  // new place of the entry at t.
  auto columns = [&](const std::vector<i64>& fp, const std::vector<i64>& fi, std::vector<i64>& tp,
                     std::vector<i64>& ti, std::vector<i64>& moved) {
    tp.resize(n + 1);
    ti.resize(fi.size());
    moved.resize(fi.size());
    tp[0] = 0;
    for (i64 q = 0; q < n; ++q) {
      const i64 c = col_of[q];
      i64 t = tp[q];
      for (i64 u = fp[c]; u < fp[c + 1]; ++u, ++t) {
        ti[t] = rpos[fi[u]];
        moved[u] = t;
      }
      tp[q + 1] = t;
    }
  };
  // The rows of the last renumbering are no longer needed: their storage, as long as the
  // entries, takes the new places without fresh pages.
  std::vector<i64>& dmoved = w.drow;
  std::vector<i64>& omoved = w.orow;
  columns(from.dp, from.di, to.dp, to.di, dmoved);
  columns(from.op, from.oi, to.op, to.oi, omoved);
  const i64 ne = static_cast<i64>(from.slot.size());
  to.slot.resize(ne);
  for (i64 e = 0; e < ne; ++e) {
    const i64 s = from.slot[e];
    to.slot[e] = s >= 0 ? dmoved[s] : s == PositionMatrix::kIgnored ? s : -1 - omoved[-1 - s];
  }
  to.dx.assign(to.di.size(), 0.0);
  to.ox.assign(to.oi.size(), 0.0);
}

void load_values(PositionMatrix& pm, std::span<const double> a) {
  std::fill(pm.dx.begin(), pm.dx.end(), 0.0);
  std::fill(pm.ox.begin(), pm.ox.end(), 0.0);
  const i64 ne = static_cast<i64>(pm.slot.size());
  for (i64 e = 0; e < ne; ++e) {
    const i64 s = pm.slot[e];
    if (s >= 0) {
      pm.dx[s] += a[e];
    } else if (s != PositionMatrix::kIgnored) {
      pm.ox[-1 - s] += a[e];
    }
  }
}

}  // namespace vuk::sparse
