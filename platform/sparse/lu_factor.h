// Numerical LU factorisation of the diagonal blocks of a position matrix, and solves with it.
//
// The factorisation is left-looking (column by column, each column found by a sparse
// triangular solve over the reach of its pattern). A pivot must be at least `threshold` times
// the largest candidate of its column; a column whose candidates are all at most `zero_tol`
// gets a zero pivot. Zero pivots are placed last in their block, and their L columns are
// zero, so that the factors stay triangular and every solve stays finite: a solve sets the
// component of a zero pivot to 0.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/sparse/lu_structure.h"

namespace vuk::sparse {

struct FactorControls {
  double threshold = 0.1;   // relative pivot threshold, in [0, 1]
  double zero_tol = 0.0;    // a pivot of magnitude at most this is zero
  double drop_tol = 0.0;    // computed factor entries of magnitude at most this are dropped
                            // (0: none)
  i64 fill_limit = 0;       // entries of L and U past which a factorisation stops (0: none)
  double flop_limit = 0.0;  // operations past which a factorisation stops (0: none)
};

// The factors of the diagonal blocks, in positions: L unit lower by columns, U strictly upper
// by columns (each column in an order in which its entries can be eliminated), the pivots.
// Row positions are 32-bit (every order up to kMaxOrder fits): the solves and the
// refactorisation read one index per operation, so half the index traffic is a real saving.
struct Factors {
  using Index = std::uint32_t;
  static_assert(kMaxOrder - 1 <= std::numeric_limits<Index>::max());

  i64 n = 0;
  WorkVector<i64> lp;
  WorkVector<Index> li;
  WorkVector<double> lx;
  WorkVector<i64> up;
  WorkVector<Index> ui;
  WorkVector<double> ux;
  WorkVector<double> diag;
  WorkVector<char> zero;      // 1 for a zero pivot
  i64 rank = 0;               // non-zero pivots
  i64 dropped = 0;            // entries dropped by the drop tolerance
  double flops = 0.0;         // multiplications and divisions
  bool full_pattern = false;  // nothing dropped: the pattern serves a numeric refactorisation
  // Left by a factorisation that kept the given order with every pivot non-zero and nothing
  // dropped: the columns of L and U are in the order that factorisation's search gives, so
  // that refactorise_in_order can repeat it on new values without the search.
  bool search_order = false;

  // Empties the factors and keeps their storage for the next ones.
  void clear() {
    n = 0;
    lp.clear();
    up.clear();
    li.clear();
    ui.clear();
    for (WorkVector<double>* v : {&lx, &ux, &diag}) v->clear();
    zero.clear();
    rank = 0;
    dropped = 0;
    flops = 0.0;
    full_pattern = false;
    search_order = false;
  }

  // Real words held by the factors.
  i64 words() const { return static_cast<i64>(lx.size() + ux.size() + diag.size()); }
};

enum class PivotMode {
  kThreshold,  // prefer the row in the column's own position, else the largest candidate;
               // columns without a pivot wait until the others are done
  kForced,     // the row in the column's own position, or fail; the pivot is accepted down
               // to a hundredth of the threshold, as in a refactorisation
};

enum class FactorOutcome {
  kDone,
  kPivotFailed,  // forced mode: a pivot failed the threshold
  kTooMuchFill,  // the factors passed the fill or operation limit; f is unusable
};

// Factorises the diagonal blocks of pm (values loaded); `blocks` are the block starts.
// On return row_of[k] and col_of[k] are the positions in pm of the row and column at
// position k of the factors (the identity in forced mode).
FactorOutcome factorise(const PositionMatrix& pm, std::span<const i64> blocks, PivotMode mode,
                        const FactorControls& controls, Factors& f, std::vector<i64>& row_of,
                        std::vector<i64>& col_of);

// Recomputes the values of f on its own pattern for new values of pm in the same positions.
// False when a pivot fails the threshold, a zero pivot is no longer zero or a non-zero pivot
// has become zero; f is then unusable.
bool refactorise(const PositionMatrix& pm, std::span<const i64> blocks,
                 const FactorControls& controls, Factors& f);

// The threshold factorisation of pm (new values in the same positions) on the pattern of f,
// for factors that a factorisation of the same position matrix left with f.search_order set.
// True when every pivot passes the threshold test and the factors stay within the fill and
// operation limits: f then holds, bit for bit, what factorise in threshold mode gives with
// row_of and col_of the identity. False leaves f unusable; factorise then decides.
bool refactorise_in_order(const PositionMatrix& pm, std::span<const i64> blocks,
                          const FactorControls& controls, Factors& f);

// Solves in positions, in place: M x = b (transpose false) or M' x = b, where M is pm with
// its diagonal blocks replaced by their factors.
void solve_positions(const PositionMatrix& pm, std::span<const i64> blocks, const Factors& f,
                     bool transpose, std::span<double> x);

}  // namespace vuk::sparse
