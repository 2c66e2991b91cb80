#include "qp/qp_workspace.h"

namespace vuk::qp {

WorkLayout work_layout(i64 n, i64 la, i64 lup, i64 idh, i64 nhu, bool own_factor_work) {
  WorkLayout l;
  l.lkeep = 10 * n + 7;
  const std::array<i64, kRealBlocks + 1> wlen = {0,
                                                 own_factor_work ? 0 : 4 * n,  // package work
                                                 la,                           // basis values
                                                 n,                            // solve work
                                                 lup,         // real update storage
                                                 n,           // permute-add unit vector
                                                 n,           // right-hand side
                                                 n,           // old multipliers, y, H u
                                                 n,           // reduced direction and step
                                                 n,           // new constraint, H y
                                                 idh,         // diagonal of H
                                                 nhu,         // addition coefficients
                                                 nhu,         // curvature coefficients a
                                                 nhu,         // curvature coefficients b
                                                 nhu * idh,   // addition vectors
                                                 nhu * idh,   // curvature vectors u
                                                 nhu * idh};  // curvature vectors v
  const std::array<i64, kIntegerBlocks + 1> iwlen = {0,
                                                     la,  // column indices
                                                     la,  // row indices
                                                     own_factor_work ? 2 * n : l.lkeep,
                                                     own_factor_work ? n : 9 * n,
                                                     lup,  // update storage indices
                                                     lup,
                                                     n,  // update permutations and counts
                                                     n,
                                                     n,
                                                     n,
                                                     n,
                                                     n,
                                                     n,     // solve work
                                                     n,     // saved working list
                                                     nhu};  // update kinds
  i64 next = 1;
  for (int j = 1; j <= kRealBlocks; ++j) {
    l.w[static_cast<std::size_t>(j)] = next;
    next += wlen[static_cast<std::size_t>(j)];
  }
  l.lw_required = next - 1;
  next = 1;
  for (int j = 1; j <= kIntegerBlocks; ++j) {
    l.iw[static_cast<std::size_t>(j)] = next;
    next += iwlen[static_cast<std::size_t>(j)];
  }
  l.liw_required = next - 1;
  return l;
}

}  // namespace vuk::qp
