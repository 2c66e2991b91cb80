// Left-looking sparse LU of the diagonal blocks (Gilbert and Peierls): each column is the
// solution of a sparse triangular system with the columns already factorised, computed over
// the reach of the column's pattern in the graph of L, so that the work is proportional to
// the operations.
#include "platform/sparse/lu_factor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/sparse/cpu_hints.h"

namespace vuk::sparse {
namespace {

constexpr double kRefactorSlack = 0.01;

// Entries of L and U from which the factors no longer stay in the caches between solves.
constexpr std::size_t kBeyondCacheEntries = std::size_t{1} << 20;

// Magnitude used by the pivot tests; NaN never qualifies as a pivot.
inline double magnitude(double v) {
  return std::fabs(v);
}

// The work arrays of the left-looking factorisation. They are kept between factorisations,
// so that a large order does not take fresh pages for them at every call.
struct LeftLookingWork {
  std::vector<double> x;
  std::vector<i64> pinv, stack, child, post;
  std::vector<std::uint32_t> mark;
};

// x[idx[s]] -= val[s] * xj for s in [0, len). The rows of one column are distinct, so the
// updates are independent and may go four at a time; each entry of x still sees the same
// operations in the same order.
inline void subtract_multiple(double* x, const Factors::Index* idx, const double* val, i64 len,
                              double xj) {
  const Factors::Index* const idx_end = idx + len;
  for (; idx_end - idx >= 4; idx += 4, val += 4) {
    const Factors::Index i0 = idx[0], i1 = idx[1], i2 = idx[2], i3 = idx[3];
    const double v0 = val[0] * xj, v1 = val[1] * xj, v2 = val[2] * xj, v3 = val[3] * xj;
    x[i0] -= v0;
    x[i1] -= v1;
    x[i2] -= v2;
    x[i3] -= v3;
  }
  for (; idx != idx_end; ++idx, ++val) x[*idx] -= *val * xj;
}

// subtract_multiple with the entries taken from the last to the first: for the pass that goes
// down the columns of U, whose rows go up in each column (as the analysis leaves them), the
// rows solved next are then updated first, and their divisions need not wait for the rest of
// the column. Each entry of x still sees the same operations in the same order.
inline void subtract_multiple_down(double* x, const Factors::Index* idx, const double* val,
                                   i64 len, double xj) {
  for (; len >= 4; len -= 4) {
    const Factors::Index i0 = idx[len - 1], i1 = idx[len - 2], i2 = idx[len - 3], i3 = idx[len - 4];
    const double v0 = val[len - 1] * xj, v1 = val[len - 2] * xj, v2 = val[len - 3] * xj,
                 v3 = val[len - 4] * xj;
    x[i0] -= v0;
    x[i1] -= v1;
    x[i2] -= v2;
    x[i3] -= v3;
  }
  for (; len > 0; --len) x[idx[len - 1]] -= val[len - 1] * xj;
}

class LeftLooking {
 public:
  LeftLooking(const PositionMatrix& pm, const FactorControls& c, Factors& f, LeftLookingWork& w)
      : pm_(pm),
        c_(c),
        f_(f),
        n_(pm.n),
        x_(w.x),
        pinv_(w.pinv),
        mark_(w.mark),
        stack_(w.stack),
        child_(w.child),
        post_(w.post) {
    x_.assign(n_, 0.0);
    pinv_.assign(n_, -1);
    mark_.assign(n_, 0);
    stack_.resize(n_);
    child_.resize(n_);
    post_.resize(n_);
  }

  FactorOutcome run(std::span<const i64> blocks, PivotMode mode, std::vector<i64>& row_of,
                    std::vector<i64>& col_of) {
    f_.clear();
    f_.n = n_;
    f_.lp.assign(1, 0);
    f_.up.assign(1, 0);
    f_.diag.reserve(n_);
    f_.zero.reserve(n_);
    f_.li.reserve(pm_.di.size());
    f_.lx.reserve(pm_.di.size());
    f_.ui.reserve(pm_.di.size());
    f_.ux.reserve(pm_.di.size());
    col_of.assign(n_, 0);
    row_of.assign(n_, 0);
    for (std::size_t b = 0; b + 1 < blocks.size(); ++b) {
      const FactorOutcome outcome = block(blocks[b], blocks[b + 1], mode, row_of, col_of);
      if (outcome != FactorOutcome::kDone) return outcome;
    }
    f_.full_pattern = f_.dropped == 0;
    f_.search_order =
        f_.full_pattern && f_.rank == n_ && is_identity(row_of) && is_identity(col_of);
    return FactorOutcome::kDone;
  }

 private:
  bool too_full() const {
    return (c_.fill_limit > 0 && static_cast<i64>(f_.li.size() + f_.ui.size()) > c_.fill_limit) ||
           (c_.flop_limit > 0.0 && f_.flops > c_.flop_limit);
  }

  // Factorises the block of positions [b0, b1).
  FactorOutcome block(i64 b0, i64 b1, PivotMode mode, std::vector<i64>& row_of,
                      std::vector<i64>& col_of) {
    const i64 first_l = f_.lp[b0];
    std::vector<i64> waiting;
    for (i64 q = b0; q < b1; ++q) {
      reach(q);
      const Choice ch = choose(q, mode);
      if (ch.row >= 0) {
        commit(q, ch.row, false, col_of);
      } else if (mode == PivotMode::kForced) {
        if (!ch.zero_ok) return FactorOutcome::kPivotFailed;
        commit(q, q, true, col_of);
      } else {
        waiting.push_back(q);
        clear();
      }
      if (too_full()) return FactorOutcome::kTooMuchFill;
    }
    // Columns that found no pivot try again once the others are done, while that helps.
    bool progress = !waiting.empty();
    while (progress) {
      progress = false;
      std::vector<i64> still;
      for (i64 q : waiting) {
        reach(q);
        const Choice ch = choose(q, mode);
        if (ch.row >= 0) {
          commit(q, ch.row, false, col_of);
          progress = true;
          if (too_full()) return FactorOutcome::kTooMuchFill;
        } else {
          still.push_back(q);
          clear();
        }
      }
      waiting.swap(still);
    }
    // What is left gets zero pivots, on the rows no pivot took.
    i64 spare = b0;
    for (i64 q : waiting) {
      reach(q);
      i64 row = -1;
      double best = -1.0;
      for (i64 p : reached()) {
        if (pinv_[p] < 0 && magnitude(x_[p]) > best) {
          best = magnitude(x_[p]);
          row = p;
        }
      }
      if (row < 0) {
        while (pinv_[spare] >= 0) ++spare;
        row = spare;
      }
      commit(q, row, true, col_of);
    }
    // L was built with the rows' positions in pm; renumber to pivot positions.
    for (i64 t = first_l; t < static_cast<i64>(f_.li.size()); ++t) {
      f_.li[t] = static_cast<Factors::Index>(pinv_[f_.li[t]]);
    }
    for (i64 p = b0; p < b1; ++p) row_of[pinv_[p]] = p;
    return too_full() ? FactorOutcome::kTooMuchFill : FactorOutcome::kDone;
  }

  // The rows the last search reached, in postorder.
  std::span<const i64> reached() const { return {post_.data(), static_cast<std::size_t>(npost_)}; }

  // Depth-first search from the rows of column q through the columns of L: post_ receives
  // the reach in postorder (its reverse is an elimination order); x_ holds column q.
  void reach(i64 q) {
    npost_ = 0;
    if (++stamp_ == 0) {
      // The stamps went round: no row may keep a stamp that looks current.
      std::fill(mark_.begin(), mark_.end(), 0);
      stamp_ = 1;
    }
    for (i64 t = pm_.dp[q]; t < pm_.dp[q + 1]; ++t) {
      const i64 start = pm_.di[t];
      if (mark_[start] != stamp_) dfs(start, stamp_);
    }
    for (i64 t = pm_.dp[q]; t < pm_.dp[q + 1]; ++t) x_[pm_.di[t]] = pm_.dx[t];
    // Eliminate in topological order.
    double* const x = x_.data();
    const i64* const pinv = pinv_.data();
    const i64* const lp = f_.lp.data();
    const Factors::Index* const li = f_.li.data();
    const double* const lx = f_.lx.data();
    i64 ops = 0;
    const i64* const post = post_.data();
    for (i64 t = npost_ - 1; t >= 0; --t) {
      const i64 k = pinv[post[t]];
      if (k < 0) continue;
      subtract_multiple(x, li + lp[k], lx + lp[k], lp[k + 1] - lp[k], x[post[t]]);
      ops += lp[k + 1] - lp[k];
    }
    // Whole numbers: the sum is exact in any grouping.
    f_.flops += static_cast<double>(ops);
  }

  // A row without a pivot has no column of L to follow: it goes to the postorder at once,
  // where a descent into it would have put it.
  void dfs(i64 start, std::uint32_t stamp) {
    std::uint32_t* const mark = mark_.data();
    const i64* const pinv = pinv_.data();
    i64* const post = post_.data();
    mark[start] = stamp;
    if (pinv[start] < 0) {
      post[npost_++] = start;
      return;
    }
    const i64* const lp = f_.lp.data();
    const Factors::Index* const li = f_.li.data();
    i64* const stack = stack_.data();
    i64* const child = child_.data();
    i64 np = npost_;
    i64 top = 0;
    stack[0] = start;
    child[0] = lp[pinv[start]];
    while (top >= 0) {
      const i64 j = stack[top];
      const i64 end = lp[pinv[j] + 1];
      i64 t = child[top];
      for (; t < end; ++t) {
        const i64 r = li[t];
        if (mark[r] == stamp) continue;
        mark[r] = stamp;
        if (pinv[r] >= 0) break;
        post[np++] = r;
      }
      if (t < end) {
        const i64 r = li[t];
        child[top] = t + 1;
        ++top;
        stack[top] = r;
        child[top] = lp[pinv[r]];
      } else {
        post[np++] = j;
        --top;
      }
    }
    npost_ = np;
  }

  struct Choice {
    i64 row = -1;          // the pivot row, or -1
    bool zero_ok = false;  // no candidate exceeds the zero tolerance
  };

  Choice choose(i64 q, PivotMode mode) const {
    double largest = 0.0;
    i64 largest_row = -1;
    for (i64 p : reached()) {
      if (pinv_[p] >= 0) continue;
      const double a = magnitude(x_[p]);
      if (a > largest) {
        largest = a;
        largest_row = p;
      }
    }
    Choice ch;
    const double own = pinv_[q] < 0 && mark_[q] == stamp_ ? magnitude(x_[q]) : 0.0;
    if (largest <= c_.zero_tol) {
      ch.zero_ok = mode == PivotMode::kThreshold || own <= c_.zero_tol;
      return ch;
    }
    // A forced pivot keeps a sequence chosen on other values: like a refactorisation, it is
    // accepted down to a hundredth of the threshold.
    const double threshold =
        mode == PivotMode::kForced ? kRefactorSlack * c_.threshold : c_.threshold;
    if (own > c_.zero_tol && own >= threshold * largest) {
      ch.row = q;
    } else if (mode == PivotMode::kThreshold) {
      // Of the rows the threshold admits, the one nearest in the analysed order: the
      // exchange then disturbs the analysed sparsity least.
      ch.row = largest_row;
      i64 nearest = std::numeric_limits<i64>::max();
      for (i64 p : reached()) {
        if (pinv_[p] >= 0) continue;
        const double a = magnitude(x_[p]);
        const i64 distance = p > q ? p - q : q - p;
        if (a > c_.zero_tol && a >= c_.threshold * largest && distance < nearest) {
          nearest = distance;
          ch.row = p;
        }
      }
    }
    return ch;
  }

  // Stores column q as the next pivot step with pivot row `row`, and clears the work vector.
  void commit(i64 q, i64 row, bool zero, std::vector<i64>& col_of) {
    const i64 k = static_cast<i64>(f_.diag.size());
    col_of[k] = q;
    for (i64 t = npost_ - 1; t >= 0; --t) {
      const i64 j = post_[t];
      if (pinv_[j] < 0) continue;
      keep(f_.ui, f_.ux, pinv_[j], x_[j]);
    }
    const double pivot = zero ? 0.0 : x_[row];
    f_.diag.push_back(pivot);
    f_.zero.push_back(zero ? 1 : 0);
    if (!zero) ++f_.rank;
    pinv_[row] = k;
    i64 divisions = 0;
    for (i64 p : reached()) {
      if (pinv_[p] >= 0) continue;
      if (zero) {
        // Kept in the pattern (with value 0) so that a refactorisation sees the whole column.
        f_.li.push_back(static_cast<Factors::Index>(p));
        f_.lx.push_back(0.0);
      } else {
        keep(f_.li, f_.lx, p, x_[p] / pivot);
        ++divisions;
      }
    }
    f_.flops += static_cast<double>(divisions);
    f_.lp.push_back(static_cast<i64>(f_.li.size()));
    f_.up.push_back(static_cast<i64>(f_.ui.size()));
    clear();
  }

  void keep(WorkVector<Factors::Index>& idx, WorkVector<double>& val, i64 i, double v) {
    if (c_.drop_tol > 0.0 && magnitude(v) <= c_.drop_tol) {
      ++f_.dropped;
      return;
    }
    idx.push_back(static_cast<Factors::Index>(i));
    val.push_back(v);
  }

  void clear() {
    for (i64 p : reached()) x_[p] = 0.0;
  }

  const PositionMatrix& pm_;
  const FactorControls& c_;
  Factors& f_;
  i64 n_;
  std::vector<double>& x_;
  std::vector<i64>& pinv_;            // pivot step of each row, -1 while it has none
  std::vector<std::uint32_t>& mark_;  // search that last visited the row
  std::vector<i64>&stack_, &child_, &post_;
  std::uint32_t stamp_ = 0;
  i64 npost_ = 0;  // length of the postorder in post_
};

}  // namespace

FactorOutcome factorise(const PositionMatrix& pm, std::span<const i64> blocks, PivotMode mode,
                        const FactorControls& controls, Factors& f, std::vector<i64>& row_of,
                        std::vector<i64>& col_of) {
  static LeftLookingWork work;
  LeftLooking lu(pm, controls, f, work);
  return lu.run(blocks, mode, row_of, col_of);
}

namespace {

// Two doubles that one instruction divides.
using Pair = double __attribute__((vector_size(16)));

// How a refactorisation tests its pivots.
enum class PivotTest {
  kRelaxed,    // the analysed pivots, accepted down to a hundredth of the threshold
  kThreshold,  // the threshold factorisation's own test: the pivot against every candidate
};

// Column k of a block of one position: no L or U of its own, its pivot is its one entry (0 when
// it has none), tested as the general loop below tests it. Kept out of that loop, whose
// registers would otherwise go to it: triangular bases have many such blocks, large ones few.
[[gnu::noinline]] bool recompute_alone(const PositionMatrix& pm, i64 k,
                                       const FactorControls& controls, PivotTest test,
                                       double threshold, Factors& f, i64& rank) {
  const double pivot = pm.dp[k + 1] > pm.dp[k] ? pm.dx[pm.dp[k]] : 0.0;
  const double own = magnitude(pivot);
  if (f.zero[k]) {
    f.diag[k] = 0.0;
    return test == PivotTest::kRelaxed && own <= controls.zero_tol && 0.0 <= controls.zero_tol;
  }
  f.diag[k] = pivot;
  ++rank;
  const double largest = test == PivotTest::kThreshold ? own : 0.0;
  return own > controls.zero_tol && own >= threshold * largest;
}

// Recomputes the values of f on its own pattern, column by column in the stored order of U,
// and tests each pivot; the operation count goes to `ops`. False at the first pivot that
// fails; f is then unusable.
bool recompute(const PositionMatrix& pm, std::span<const i64> blocks,
               const FactorControls& controls, PivotTest test, Factors& f, i64& ops) {
  // The work vector is all zeros between columns and between calls: every column clears
  // what it touched, which is its own pattern in the factors (that pattern holds the column
  // of pm, as f.full_pattern promises). It is kept between calls so that a large order does
  // not take fresh pages for it each time.
  static std::vector<double> work;
  if (static_cast<i64>(work.size()) < pm.n) work.assign(static_cast<std::size_t>(pm.n), 0.0);
  // Plain pointers: the stores into the factors' values would otherwise make the compiler
  // reload every vector's data pointer, and the operation count, in the inner loops.
  double* const x = work.data();
  const i64* const dp = pm.dp.data();
  const PositionMatrix::Index* const di = pm.di.data();
  const double* const dx = pm.dx.data();
  const i64* const lp = f.lp.data();
  const Factors::Index* const li = f.li.data();
  double* const lx = f.lx.data();
  const i64* const up = f.up.data();
  const Factors::Index* const ui = f.ui.data();
  double* const ux = f.ux.data();
  const char* const zero = f.zero.data();
  double* const diag = f.diag.data();
  const double threshold =
      test == PivotTest::kRelaxed ? kRefactorSlack * controls.threshold : controls.threshold;
  i64 rank = 0;
  ops = 0;
  bool ok = true;
  for (std::size_t b = 0; b + 1 < blocks.size() && ok; ++b) {
    if (blocks[b + 1] == blocks[b] + 1) {
      ok = recompute_alone(pm, blocks[b], controls, test, threshold, f, rank);
      continue;
    }
    for (i64 k = blocks[b]; k < blocks[b + 1]; ++k) {
      for (i64 t = dp[k]; t < dp[k + 1]; ++t) x[di[t]] = dx[t];
      // Column k of U in elimination order; each step subtracts a multiple of a column of L.
      const i64 u_end = up[k + 1];
      for (i64 t = up[k]; t < u_end; ++t) {
        const i64 j = ui[t];
        const double xj = x[j];
        ux[t] = xj;
        x[j] = 0.0;
        const i64 s0 = lp[j], len = lp[j + 1] - s0;
        ops += len;
        subtract_multiple(x, li + s0, lx + s0, len, xj);
      }
      const double pivot = x[k];
      x[k] = 0.0;
      const double own = magnitude(pivot);
      // One pass over the column of L finds its largest entry and stores it; when the test
      // below fails the factors are unusable anyway.
      double largest = 0.0;
      const i64 l_begin = lp[k], l_end = lp[k + 1];
      if (zero[k]) {
        for (i64 t = l_begin; t < l_end; ++t) {
          const double a = magnitude(x[li[t]]);
          if (a > largest) largest = a;
          x[li[t]] = 0.0;
          lx[t] = 0.0;
        }
        ok =
            test == PivotTest::kRelaxed && own <= controls.zero_tol && largest <= controls.zero_tol;
        diag[k] = 0.0;
      } else {
        // Two divisions at a time: the entries are independent, and each quotient is the
        // correctly rounded one either way.
        const Pair pivots = {pivot, pivot};
        i64 t = l_begin;
        for (; t + 2 <= l_end; t += 2) {
          const Factors::Index i0 = li[t], i1 = li[t + 1];
          const Pair v = {x[i0], x[i1]};
          const double a0 = magnitude(v[0]), a1 = magnitude(v[1]);
          if (a0 > largest) largest = a0;
          if (a1 > largest) largest = a1;
          const Pair q = v / pivots;
          lx[t] = q[0];
          lx[t + 1] = q[1];
          x[i0] = 0.0;
          x[i1] = 0.0;
        }
        for (; t < l_end; ++t) {
          const double v = x[li[t]];
          const double a = magnitude(v);
          if (a > largest) largest = a;
          lx[t] = v / pivot;
          x[li[t]] = 0.0;
        }
        ops += l_end - l_begin;
        // The threshold factorisation measures the pivot against the largest of all its
        // candidates, itself included. NaN fails here.
        if (test == PivotTest::kThreshold && own > largest) largest = own;
        ok = own > controls.zero_tol && own >= threshold * largest;
        diag[k] = pivot;
        ++rank;
      }
      if (!ok) break;
    }
  }
  f.rank = rank;
  f.flops = static_cast<double>(ops);
  return ok;
}

}  // namespace

bool refactorise(const PositionMatrix& pm, std::span<const i64> blocks,
                 const FactorControls& controls, Factors& f) {
  // The pivots were chosen on other values: a refactorisation accepts a pivot down to a
  // hundredth of the threshold before it asks for new pivots.
  i64 ops = 0;
  return recompute(pm, blocks, controls, PivotTest::kRelaxed, f, ops);
}

bool refactorise_in_order(const PositionMatrix& pm, std::span<const i64> blocks,
                          const FactorControls& controls, Factors& f) {
  // The threshold factorisation would take the same search, and so the same operations in
  // the same order, as long as every column keeps its own pivot: its factors are these.
  if (!f.search_order || f.n != pm.n || f.rank != f.n || controls.drop_tol > 0.0) return false;
  // Its fill and operation counts only grow, so the limits need checking only at the end.
  const i64 words = static_cast<i64>(f.li.size() + f.ui.size());
  if (controls.fill_limit > 0 && words > controls.fill_limit) return false;
  i64 ops = 0;
  const bool ok = recompute(pm, blocks, controls, PivotTest::kThreshold, f, ops);
  f.search_order = ok;
  return ok && !(controls.flop_limit > 0.0 && static_cast<double>(ops) > controls.flop_limit);
}

namespace {

// The arrays the solves read: the factors of the diagonal blocks and the entries below them.
struct SolveArrays {
  const i64* lp;
  const Factors::Index* li;
  const double* lx;
  const i64* up;
  const Factors::Index* ui;
  const double* ux;
  const double* diag;
  const char* zero;
  const i64* op;
  const PositionMatrix::Index* oi;
  const double* ox;
};

SolveArrays solve_arrays(const PositionMatrix& pm, const Factors& f) {
  return {f.lp.data(),   f.li.data(),   f.lx.data(),  f.up.data(),  f.ui.data(), f.ux.data(),
          f.diag.data(), f.zero.data(), pm.op.data(), pm.oi.data(), pm.ox.data()};
}

// Asks for the entries of a factor ahead of a pass that takes its columns from the last to the
// first. The processor finds streams that go up through memory on its own, but not one that
// goes down a column at a time while each column is read upwards: beyond the caches, every
// column's first lines would then be misses in turn. The entries from `asked_` on have been
// asked for; before(start) asks for the lines down to kEntriesAhead entries before `start`,
// but not below `begin`.
class AskDownwards {
 public:
  AskDownwards(const Factors::Index* idx, const double* val, i64 begin, i64 end)
      : idx_(idx), val_(val), begin_(begin), asked_(end) {}

  void before(i64 start) {
    // One line of indices and two of values hold 16 entries; the lines asked for are 64 bytes
    // apart, so that no line between them is left out.
    for (const i64 want = std::max(start - kEntriesAhead, begin_); asked_ > want;) {
      asked_ = std::max(asked_ - 16, begin_);
      prefetch(idx_ + asked_);
      prefetch(val_ + asked_);
      prefetch(val_ + asked_ + 8);
    }
  }

 private:
  static constexpr i64 kEntriesAhead = 512;
  const Factors::Index* idx_;
  const double* val_;
  i64 begin_;
  i64 asked_;
};

// The solve of solve_positions with the transpose, in a function of its own, so that the two
// solves' loops are compiled apart. Its pass down the columns of L asks ahead at every order:
// the requests cost no time that shows while the factors stay in the caches.
[[gnu::noinline]] void solve_transposed(const PositionMatrix& pm, std::span<const i64> blocks,
                                        const Factors& f, double* const x) {
  const std::size_t nb = blocks.size() - 1;
  const auto [lp, li, lx, up, ui, ux, diag, zero, op, oi, ox] = solve_arrays(pm, f);
  AskDownwards ask_l(li, lx, 0, lp[blocks[nb]]);
  for (std::size_t b = nb; b-- > 0;) {
    const i64 b0 = blocks[b], b1 = blocks[b + 1];
    for (i64 k = b0; k < b1; ++k) {
      double s = x[k];
      for (i64 t = op[k]; t < op[k + 1]; ++t) s -= ox[t] * x[oi[t]];
      x[k] = s;
    }
    if (b1 == b0 + 1) {
      x[b0] = zero[b0] ? 0.0 : x[b0] / diag[b0];
      continue;
    }
    for (i64 k = b0; k < b1; ++k) {
      if (zero[k]) {
        x[k] = 0.0;
        continue;
      }
      double s = x[k];
      for (i64 t = up[k]; t < up[k + 1]; ++t) s -= ux[t] * x[ui[t]];
      x[k] = s / diag[k];
    }
    for (i64 k = b1 - 1; k >= b0; --k) {
      ask_l.before(lp[k]);
      double s = x[k];
      for (i64 t = lp[k]; t < lp[k + 1]; ++t) s -= lx[t] * x[li[t]];
      x[k] = s;
    }
  }
}

}  // namespace

void solve_positions(const PositionMatrix& pm, std::span<const i64> blocks, const Factors& f,
                     bool transpose, std::span<double> x_span) {
  const std::size_t nb = blocks.size() - 1;
  double* const x = x_span.data();
  const auto [lp, li, lx, up, ui, ux, diag, zero, op, oi, ox] = solve_arrays(pm, f);
  // Factors beyond the caches: the pass that goes down the columns of U asks for their entries
  // ahead.
  const bool ask_ahead = f.lx.size() + f.ux.size() >= kBeyondCacheEntries;
  // A block of one position has no L or U of its own: its component is its right-hand side
  // over its pivot. Bases that are triangular in part have many such blocks, and their
  // solves cost little more than the loops over blocks and columns.
  if (!transpose) {
    for (std::size_t b = 0; b < nb; ++b) {
      const i64 b0 = blocks[b], b1 = blocks[b + 1];
      if (b1 == b0 + 1) {
        const double xk = zero[b0] ? 0.0 : x[b0] / diag[b0];
        x[b0] = xk;
        if (xk != 0.0) subtract_multiple(x, oi + op[b0], ox + op[b0], op[b1] - op[b0], xk);
        continue;
      }
      for (i64 k = b0; k < b1; ++k) {
        const double xk = x[k];
        if (xk == 0.0) continue;
        subtract_multiple(x, li + lp[k], lx + lp[k], lp[k + 1] - lp[k], xk);
      }
      AskDownwards ask_u(ui, ux, up[b0], up[b1]);
      for (i64 k = b1 - 1; k >= b0; --k) {
        if (ask_ahead) ask_u.before(up[k]);
        if (zero[k]) {
          x[k] = 0.0;
          continue;
        }
        const double xk = x[k] / diag[k];
        x[k] = xk;
        if (xk == 0.0) continue;
        // From the column's last entry up: the rows solved next are updated first.
        subtract_multiple_down(x, ui + up[k], ux + up[k], up[k + 1] - up[k], xk);
      }
      for (i64 k = b0; k < b1; ++k) {
        const double xk = x[k];
        if (xk == 0.0) continue;
        subtract_multiple(x, oi + op[k], ox + op[k], op[k + 1] - op[k], xk);
      }
    }
    return;
  }
  solve_transposed(pm, blocks, f, x);
}

}  // namespace vuk::sparse
