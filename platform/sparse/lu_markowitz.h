// Choice of the pivot order of the diagonal blocks by Markowitz's criterion under a relative
// threshold: a right-looking elimination on the active submatrix, held by columns with values
// and by rows as a pattern, with rows and columns kept in lists by their counts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sparse/lu_factor.h"
#include "platform/sparse/lu_structure.h"

namespace vuk::sparse {

struct MarkowitzControls {
  double threshold = 0.1;      // relative pivot threshold, in [0, 1]
  double zero_tol = 0.0;       // entries of magnitude at most this are never pivots
  double dense_density = 0.5;  // switch to dense elimination past this active density
  i64 search_limit = 3;        // rows and columns searched once a pivot is found (0: all)
  // Columns at least this long find the entries of the pivot rows through an index of their
  // rows instead of a scan; the order and the factors are the same either way.
  i64 indexed_length = 256;
  // Largest dense front, in entries: a pivot whose rows and columns fit opens a front, in
  // which the next pivots are eliminated by dense updates while they stay good. 0: none.
  i64 front_entries = 1 << 15;
};

struct MarkowitzStats {
  i64 rank = 0;          // non-zero pivots found
  i64 compressions = 0;  // compressions of the active storage
  double flops = 0.0;
};

// For each block [blocks[b], blocks[b + 1]) of pm (values loaded), chooses the pivot order:
// on return position k of the block takes the row in position row_of[k] of pm and the column
// in position col_of[k]. Pivots that the threshold admits nowhere are zero and come last in
// their block. When every pivot is non-zero and `factors` is given, it receives the factors
// the elimination computed, in the positions of the order found, and the result is true.
bool markowitz_order(const PositionMatrix& pm, const std::vector<i64>& blocks,
                     const MarkowitzControls& controls, std::vector<i64>& row_of,
                     std::vector<i64>& col_of, MarkowitzStats& stats, Factors* factors);

// The elimination records U row by row, and markowitz_order turns that record into the
// factors' columns; from then until the next markowitz_order its storage is spare. Exchanges
// that storage with idx and val; both sides are left empty, their capacity kept.
void swap_step_storage(WorkVector<PositionMatrix::Index>& idx, WorkVector<double>& val);

}  // namespace vuk::sparse
