// The structure of a square sparse matrix as the LU works with it: entries validated and
// packed, and the matrix renumbered into pivot order ("positions") with its block lower
// triangular form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/sparse/work_storage.h"

namespace vuk::sparse {

using i64 = std::int64_t;

// Storage of `bytes` at p that is about to be written for the first time: where the system
// offers large pages, it is asked to back the storage with them. A first analysis of a large
// matrix otherwise spends most of its time taking its arrays from the system one small page
// at a time. Storage too small to hold a large page is left alone.
void advise_large_pages(void* p, std::size_t bytes);

// Room for `count` elements in v before they are written, in storage taken from the system
// in large pages where it is large enough for them: a work array's region asks for them
// already (work_storage.h), other storage is advised here (see advise_large_pages). Storage v
// holds already is kept as it is.
template <class T, class A>
void reserve_large(std::vector<T, A>& v, std::size_t count) {
  if (v.capacity() >= count) return;
  v.reserve(count);
  if constexpr (!std::is_same_v<A, WorkAllocator<T>>) {
    advise_large_pages(v.data(), v.capacity() * sizeof(T));
  }
}

// reserve_large for each of several vectors of `count` elements.
template <class... Vectors>
void reserve_large_all(std::size_t count, Vectors&... v) {
  (reserve_large(v, count), ...);
}

// Work vectors of the passes of an analysis: the orderings, the renumberings and the
// factors' renumbering. A pass uses them only while it runs and no pass runs inside
// another, so one set, kept between calls, serves them all: for a large matrix each vector
// is megabytes that would otherwise be taken from the system again for every pass.
inline constexpr int kPassWorkVectors = 8;
// Constant-initialised (an empty vector takes no storage), so that a pass reaches its vectors
// without a guard or a call: a small matrix's analysis asks for them a few dozen times.
inline WorkVector<std::int64_t> pass_work_vectors[kPassWorkVectors];
inline WorkVector<std::int64_t>& pass_work(int k) {
  return pass_work_vectors[k];
}

// Arrays of up to this many entries (an index and a value, 12 bytes each) are taken to lie in
// the cache: passes that scatter or gather them ask for no lines ahead, which would only cost
// instructions.
inline constexpr i64 kCachedEntries = i64{1} << 16;

// The largest order whose (row, column) pairs pack into one 64-bit word.
inline constexpr i64 kMaxOrder = 3'000'000'000;

// Row and column of an entry packed into one word, 1-based; 0 marks an ignored entry.
inline constexpr i64 pack_entry(i64 n, i64 row, i64 col) {
  return row + n * (col - 1);
}
inline constexpr i64 packed_row(i64 n, i64 packed) {
  return (packed - 1) % n + 1;
}
inline constexpr i64 packed_col(i64 n, i64 packed) {
  return (packed - 1) / n + 1;
}

// The coordinate entries of a matrix, 0-based, in 32-bit words (every order up to kMaxOrder
// fits); row kIgnored marks an entry that is ignored.
struct Entries {
  using Index = std::uint32_t;
  static constexpr Index kIgnored = std::numeric_limits<Index>::max();
  static_assert(kMaxOrder <= kIgnored);

  i64 n = 0;
  WorkVector<Index> row;
  WorkVector<Index> col;
};

// The pivot order: position k holds original row rows[k] and original column cols[k] (both
// 0-based); blocks[b] is the first position of block b, blocks.back() == n.
struct PivotOrder {
  WorkVector<i64> rows;
  WorkVector<i64> cols;
  std::vector<i64> blocks;
};

// True when the reordering p (position k takes what was at p[k]) keeps every position.
inline bool is_identity(const std::vector<i64>& p) {
  for (std::size_t k = 0; k < p.size(); ++k) {
    if (p[k] != static_cast<i64>(k)) return false;
  }
  return true;
}

// The matrix in positions: entries of the diagonal blocks by columns (rows of the same
// block), and of the blocks below the diagonal by columns (rows of later blocks).
struct PositionMatrix {
  // Row positions are 32-bit (every order up to kMaxOrder fits): the renumbering, the
  // elimination, the refactorisation and the solves read one per entry.
  using Index = std::uint32_t;
  static_assert(kMaxOrder - 1 <= std::numeric_limits<Index>::max());

  i64 n = 0;
  WorkVector<i64> block_of;  // block of each position
  WorkVector<i64> dp;        // diagonal blocks: column starts (n + 1) and row positions
  WorkVector<Index> di;
  WorkVector<double> dx;
  WorkVector<i64> op;  // below the diagonal blocks
  WorkVector<Index> oi;
  WorkVector<double> ox;
  // Where the value of input entry e goes: dx[slot] for slot >= 0, ox[-1 - slot] for slot
  // below kIgnored; kIgnored for an ignored entry. Repeated entries share a slot.
  WorkVector<i64> slot;
  static constexpr i64 kIgnored = INT64_MIN;
  // Entries of each row position within its diagonal block (the rows of dp/di by count).
  WorkVector<i64> row_count;
};

// Builds the position matrix of the entries under the order, with the values of the entries
// when given (as load_values would load them); without them the values are unset until
// load_values. row_entries may give the count of each row's valid entries: where the valid
// entries turn out to lie in strictly increasing (row, column) order, so that none repeats,
// the rows of the diagonal blocks are counted from them instead of in a pass over the blocks'
// entries. False when an entry lies above the block diagonal (the order does not fit the
// matrix).
bool build_position_matrix(const Entries& entries, const PivotOrder& order, PositionMatrix& pm,
                           std::span<const double> values = {},
                           std::span<const i64> row_entries = {});

// The position matrix of the entries under `order`, derived from `from`, their matrix under
// an order the same but for a reordering within the blocks: position k of `order` took the
// row in position row_of[k] and the column in position col_of[k] of the order of `from`.
// The result is the one build_position_matrix gives for `order`, at a fraction of the cost,
// with the values of `from` moved along with their entries. `from` is used up: its entry slots
// and block numbers are taken over (it is left with the storage `to` had for them), so that no
// array as long as the entries is taken afresh.
void reorder_positions(const Entries& entries, const PivotOrder& order,
                       const std::vector<i64>& row_of, const std::vector<i64>& col_of,
                       PositionMatrix& from, PositionMatrix& to);

// Adds the values of the input entries into their slots (repeated entries summed).
void load_values(PositionMatrix& pm, std::span<const double> a);

}  // namespace vuk::sparse
