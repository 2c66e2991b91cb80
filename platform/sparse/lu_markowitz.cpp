// Markowitz pivot search with a relative threshold on the active submatrix of each block
// (Duff and Reid's design): columns hold rows and values, rows hold column patterns; the
// search looks at columns and rows in increasing count and stops once a pivot is found and
// the search limit is reached, or no better cost is possible. Past the density switch the
// rest of the block is eliminated densely with partial pivoting.
#include "platform/sparse/lu_markowitz.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sparse/cpu_hints.h"
#include "platform/sparse/lu_factor.h"

namespace vuk::sparse {
namespace {

// The links and count of a row or column in the lists by count, in 32 bits each (every
// order up to kMaxOrder fits): an insertion or removal touches one small place per
// neighbour. A row or column out of every list has no count.
struct ListNode {
  using Link = std::uint32_t;
  static constexpr Link kNone = std::numeric_limits<Link>::max();
  static_assert(kMaxOrder + 1 < kNone);
  Link next = kNone, prev = kNone, count = kNone;
  bool listed() const { return count != kNone; }
};

// Places in the pools of the elimination are 32-bit: a pool holds fewer than 2^32 entries
// (48 GB of columns at 12 bytes an entry); an elimination that needs more is refused as out
// of memory (see Segments).
using PoolPlace = std::uint32_t;

// What the elimination keeps of one row or column, in one record of half a cache line: a
// step that visits a row or column reads or writes most of it (its segment, its list links,
// the largest magnitude of a column), and once the order is large each separate array would
// be a cache miss of its own. What scans read per entry (a row's count, marks, places in a
// front, whether a row or column is done) stays in arrays of its own, which stay small.
struct Line {
  PoolPlace start = 0, len = 0, cap = 0;  // the segment in the pool (see Segments)
  ListNode node;
  double max = -1.0;  // a column's largest magnitude in the storage, -1: unknown
};
static_assert(sizeof(Line) == 32);
using Lines = WorkVector<Line>;

// A 32-bit field of a record read and written as a 64-bit integer, so that sums and
// differences of places and lengths never wrap.
class WideField {
 public:
  explicit WideField(PoolPlace& v) : v_(&v) {}
  operator i64() const { return *v_; }
  WideField& operator=(i64 x) {
    *v_ = static_cast<PoolPlace>(x);
    return *this;
  }
  WideField& operator=(const WideField& x) { return *this = static_cast<i64>(x); }
  WideField& operator+=(i64 x) { return *this = *this + x; }
  WideField& operator-=(i64 x) { return *this = *this - x; }
  i64 operator++(int) { return (*v_)++; }
  i64 operator--(int) { return (*v_)--; }
  i64 operator++() { return ++*v_; }
  i64 operator--() { return --*v_; }

 private:
  PoolPlace* v_;
};

// One field of every record of lines, indexed like an array of its own: lines_[j].*M.
template <auto M>
class LineField {
 public:
  using value_type = std::remove_reference_t<decltype(std::declval<Line&>().*M)>;
  explicit LineField(Lines& lines) : lines_(&lines) {}
  decltype(auto) operator[](i64 j) const {
    value_type& v = (*lines_)[static_cast<std::size_t>(j)].*M;
    if constexpr (std::is_same_v<value_type, PoolPlace>) {
      return WideField(v);
    } else {
      return (v);
    }
  }
  const Line* record(i64 j) const { return lines_->data() + j; }

 private:
  Lines* lines_;
};

// Segments of variable length in one pool: the entries of column (or row) j are at
// pool positions start[j] .. start[j] + len[j], with room up to cap[j]. Each entry has an
// index (the row of a column entry, the column of a row entry) and, in a pool of columns, a
// value; the two lie in separate arrays, so that a search for a row reads only indices, four
// bytes each. A segment that outgrows its room moves to the top of the pool; a full pool is
// compressed. The pool notes where it places each segment, in the order of the places, so
// that a compression finds the live segments in order without sorting them.
template <bool kValues>
class Segments {
 public:
  using Index = std::uint32_t;
  static_assert(kMaxOrder - 1 <= std::numeric_limits<Index>::max());

  // The segments' places lie in the records of their rows or columns.
  explicit Segments(Lines& lines) : start(lines), len(lines), cap(lines) {}
  Segments(const Segments&) = delete;
  Segments& operator=(const Segments&) = delete;

  LineField<&Line::start> start;
  LineField<&Line::len> len;
  LineField<&Line::cap> cap;
  WorkVector<Index> idx;
  WorkVector<double> val;  // kValues only
  i64 top = 0;
  i64 compressions = 0;
  // A tight pool keeps less free room (see compress).
  bool tight = false;

  void init() { compressions = 0; }
  void reset(i64 size, bool tight_pool = false) {
    top = 0;
    tight = tight_pool;
    placed_.clear();
    if (static_cast<i64>(idx.size()) < size) resize_pool(size);
  }
  // Opens segment j with room for `room` entries at the top.
  void open(i64 j, i64 room) {
    ensure_pool(room);
    place(j);
    len[j] = 0;
    cap[j] = room;
    top += room;
  }
  void push(i64 j, i64 i, double v) {
    if (len[j] == cap[j]) grow(j);
    const i64 t = start[j] + len[j]++;
    idx[t] = static_cast<Index>(i);
    if constexpr (kValues) val[t] = v;
  }
  void push(i64 j, i64 i) { push(j, i, 0.0); }
  // Room for `extra` more entries in segment j, which then go in without a check.
  void make_room(i64 j, i64 extra) {
    if (len[j] + extra > cap[j]) grow(j, len[j] + extra);
  }
  void remove_at(i64 j, i64 t) {
    const i64 last = start[j] + --len[j];
    idx[t] = idx[last];
    if constexpr (kValues) val[t] = val[last];
  }
  void close(i64 j) {
    len[j] = 0;
    cap[j] = 0;
  }

 private:
  // A pool holds at most kMaxPool entries, so that the records' 32-bit places address it;
  // a segment that finds no room below that limit is refused as storage that cannot be had.
  static constexpr i64 kMaxPool = std::numeric_limits<PoolPlace>::max();
  void resize_pool(i64 size) {
    size = std::min(size, kMaxPool);
    reserve_room(idx, static_cast<std::size_t>(size));
    idx.resize(size);
    if constexpr (kValues) {
      reserve_room(val, static_cast<std::size_t>(size));
      val.resize(size);
    }
  }
  void ensure_pool(i64 room) {
    if (top + room > static_cast<i64>(idx.size())) {
      resize_pool(std::max<i64>(2 * static_cast<i64>(idx.size()), top + room));
      if (top + room > static_cast<i64>(idx.size())) throw std::bad_alloc();
    }
  }
  // Copies count entries from position from down to position to (to <= from) or to free
  // room above every segment.
  void move_entries(i64 from, i64 to, i64 count) {
    std::copy(idx.begin() + from, idx.begin() + from + count, idx.begin() + to);
    if constexpr (kValues)
      std::copy(val.begin() + from, val.begin() + from + count, val.begin() + to);
  }
  // Segment j starts at the top: noted in the order of places.
  void place(i64 j) {
    placed_.push_back({static_cast<PoolPlace>(top), static_cast<PoolPlace>(j)});
    start[j] = top;
  }
  void grow(i64 j, i64 wanted = 0) {
    const i64 room = std::max(2 * len[j] + 4, wanted + wanted / 2 + 4);
    if (top + room > static_cast<i64>(idx.size())) compress(room);
    ensure_pool(room);
    const i64 from = start[j];
    place(j);
    move_entries(from, top, len[j]);
    cap[j] = room;
    top += room;
  }
  // Packs the live segments to the bottom of the pool in the order of their places, without
  // room: a segment never moves past the place of the next one, and a segment that grows
  // later moves to the top. A segment is live where it still has room at the place noted
  // last for it; the places noted before a segment moved or closed are passed over.
  // The places go up through the pool, but their records lie anywhere: the records and the
  // entries of the places a few ahead are asked for early, so that their misses overlap
  // instead of each waiting for the one before.
  void compress(i64 wanted) {
    ++compressions;
    i64 pos = 0;
    std::size_t live_segments = 0;
    const std::size_t placed = placed_.size();
    for (std::size_t k = 0; k < placed; ++k) {
      const Placed p = placed_[k];
      if (k + kRecordAhead < placed) prefetch(start.record(placed_[k + kRecordAhead].segment));
      if (k + kEntriesAhead < placed) {
        const PoolPlace ahead = placed_[k + kEntriesAhead].at;
        prefetch(idx.data() + ahead);
        if constexpr (kValues) prefetch(val.data() + ahead);
      }
      const i64 j = p.segment;
      if (cap[j] == 0 || start[j] != p.at) continue;
      const i64 n = len[j];
      if (p.at != pos) move_entries(p.at, pos, n);
      start[j] = pos;
      cap[j] = n;
      // An empty segment has no room now: it is live again only once it grows.
      if (n > 0) placed_[live_segments++] = {static_cast<PoolPlace>(pos), p.segment};
      pos += n;
    }
    placed_.resize(live_segments);
    top = pos;
    // Keep the pool at least twice what is live, so that compressions stay rare. A tight pool
    // grows only when less than a fifth of it would be free, to 1.4 times what is live: on a
    // first analysis its pages cost more than its extra compressions do.
    const i64 live = top + wanted;
    const i64 size = static_cast<i64>(idx.size());
    if (tight) {
      if (5 * live > 4 * size) resize_pool(live + 2 * live / 5);
    } else if (2 * live > size) {
      resize_pool(2 * live);
    }
  }

  // Where each segment was placed, in the order of the places, since the pool was reset or
  // last compressed.
  struct Placed {
    PoolPlace at, segment;
  };
  static constexpr std::size_t kRecordAhead = 16, kEntriesAhead = 8;
  WorkVector<Placed> placed_;
};

// f0..f3 -= l * u0..u3 on m rows. The pointers are parameters declared __restrict, which
// the compiler honours (it does not for local pointers): the loop is vectorised without the
// run-time overlap tests that otherwise cost as much as a short column's update.
inline void update_four(double* __restrict f0, double* __restrict f1, double* __restrict f2,
                        double* __restrict f3, const double* __restrict l, double u0, double u1,
                        double u2, double u3, i64 m) {
  for (i64 r = 0; r < m; ++r) {
    const double lr = l[r];
    f0[r] -= lr * u0;
    f1[r] -= lr * u1;
    f2[r] -= lr * u2;
    f3[r] -= lr * u3;
  }
}

inline void update_one(double* __restrict f, const double* __restrict l, double u, i64 m) {
  for (i64 r = 0; r < m; ++r) f[r] -= l[r] * u;
}

// F[:, cols[q]] -= l * u[cols[q]] for q < count on the first m rows of the columns of F
// (leading dimension ld), four columns at a time so that the multipliers are read once for
// four columns. Also built for AVX2, which the loader picks where the processor has it: four
// values a vector instead of two. Products and differences stay separate operations (no
// fused multiply-add), so the results are the same bit for bit either way.
VUK_AVX2_CLONE void rank_one_update(double* fx, i64 ld, const i64* cols, i64 count, const double* u,
                                    const double* l, i64 m) {
  i64 q = 0;
  for (; q + 4 <= count; q += 4) {
    update_four(fx + cols[q] * ld, fx + cols[q + 1] * ld, fx + cols[q + 2] * ld,
                fx + cols[q + 3] * ld, l, u[cols[q]], u[cols[q + 1]], u[cols[q + 2]],
                u[cols[q + 3]], m);
  }
  for (; q < count; ++q) update_one(fx + cols[q] * ld, l, u[cols[q]], m);
}

// The passes over a front's column below take four rows a vector, written out with the
// compiler's vector types (one AVX2 vector where the processor has it, two SSE2 halves
// elsewhere). Fronts are mostly under 32 rows high: left to itself, the compiler would take a
// loop that reads bytes 32 rows a pass and leave such a column to a row-by-row rest, and even
// a rest of one to three rows cost a tenth of a front step. So the passes over a front read
// whole vectors past the last row: the front's block, marks, row counts and keys hold room
// for the three rows after the last one (see open_front), and a mask of the rows below m
// keeps what lies there out. Comparisons of vectors give masks of all ones or zeros, and
// x < y ? y : x of doubles is one instruction that keeps x where y is a NaN.
using Four = double __attribute__((vector_size(32)));
using FourBits = i64 __attribute__((vector_size(32)));
constexpr i64 kNoKey = std::numeric_limits<i64>::max();
constexpr FourBits kMagnitude = {kNoKey, kNoKey, kNoKey, kNoKey};  // all bits but the sign
constexpr FourBits kFirstRows = {0, 1, 2, 3};

// Rows r to r + 3 of p into x (an out-parameter: a vector returned by value from a function
// built without AVX would change the ABI).
template <class V, class T>
inline void load_four(V& x, const T* p) {
  std::memcpy(&x, p, sizeof x);
}

// As rank_one_update for columns of a front whose rows up to the next multiple of four past
// m lie in their own column (the caller checks): whole vectors of four rows, without the
// last m % 4 rows one by one. The rows past m are no longer the front's: what the update
// writes there is never read, since a row that joins the front clears its places first.
inline void front_update_four(double* __restrict f0, double* __restrict f1, double* __restrict f2,
                              double* __restrict f3, const double* __restrict l, double u0,
                              double u1, double u2, double u3, i64 m) {
  const Four v0 = {u0, u0, u0, u0}, v1 = {u1, u1, u1, u1};
  const Four v2 = {u2, u2, u2, u2}, v3 = {u3, u3, u3, u3};
  for (i64 r = 0; r < m; r += 4) {
    Four lr, x0, x1, x2, x3;
    load_four(lr, l + r);
    load_four(x0, f0 + r);
    load_four(x1, f1 + r);
    load_four(x2, f2 + r);
    load_four(x3, f3 + r);
    x0 -= lr * v0;
    x1 -= lr * v1;
    x2 -= lr * v2;
    x3 -= lr * v3;
    std::memcpy(f0 + r, &x0, sizeof x0);
    std::memcpy(f1 + r, &x1, sizeof x1);
    std::memcpy(f2 + r, &x2, sizeof x2);
    std::memcpy(f3 + r, &x3, sizeof x3);
  }
}

VUK_AVX2_CLONE void front_rank_one_update(double* fx, i64 ld, const i64* cols, i64 count,
                                          const double* u, const double* l, i64 m) {
  i64 q = 0;
  for (; q + 4 <= count; q += 4) {
    front_update_four(fx + cols[q] * ld, fx + cols[q + 1] * ld, fx + cols[q + 2] * ld,
                      fx + cols[q + 3] * ld, l, u[cols[q]], u[cols[q + 1]], u[cols[q + 2]],
                      u[cols[q + 3]], m);
  }
  for (; q < count; ++q) {
    double* __restrict f = fx + cols[q] * ld;
    const double uq = u[cols[q]];
    const Four v = {uq, uq, uq, uq};
    for (i64 r = 0; r < m; r += 4) {
      Four lr, x;
      load_four(lr, l + r);
      load_four(x, f + r);
      x -= lr * v;
      std::memcpy(f + r, &x, sizeof x);
    }
  }
}

// The rows that a column of a front admits as pivots, by key: keys[r] is the count cnt[r] of
// row r (or 0 for every row when by_count is 0) where the column holds an entry (mark[r] != 0)
// whose magnitude is above `zero` and at least `lim`, and kNoKey elsewhere, up to the next
// multiple of four past m. Returns the least key. Whether an entry passes is unpredictable,
// so the rows are compared without a branch.
VUK_AVX2_CLONE i64 admitted_rows(const double* __restrict f, const unsigned char* __restrict mark,
                                 const i64* __restrict cnt, double zero, double lim, i64 by_count,
                                 i64 m, i64* __restrict keys) {
  // by_count is 0 or 1: a mask selects the count, since a product of 64-bit lanes costs
  // several instructions a lane in AVX2 vectors.
  const i64 counted = -by_count;
  const FourBits counted4 = {counted, counted, counted, counted};
  const FourBits none4 = {kNoKey, kNoKey, kNoKey, kNoKey}, m4 = {m, m, m, m};
  const Four zero4 = {zero, zero, zero, zero}, lim4 = {lim, lim, lim, lim};
  FourBits least4 = none4, row4 = kFirstRows;
  for (i64 r = 0; r < m; r += 4, row4 += 4) {
    FourBits x, c;
    load_four(x, f + r);
    load_four(c, cnt + r);
    const Four a = reinterpret_cast<Four>(x & kMagnitude);
    const FourBits marked = {mark[r], mark[r + 1], mark[r + 2], mark[r + 3]};
    const FourBits ok = (row4 < m4) & (marked != 0) & (a > zero4) & (a >= lim4);
    const FourBits k = (c & counted4 & ok) | (none4 & ~ok);
    std::memcpy(keys + r, &k, sizeof k);
    least4 = k < least4 ? k : least4;
  }
  i64 least = kNoKey;
  for (int j = 0; j < 4; ++j) least = std::min(least, static_cast<i64>(least4[j]));
  return least;
}

// The largest magnitude |f[r]| among the rows of key `key` (not kNoKey), on the same terms
// (0 if none). The rows past m have no key.
VUK_AVX2_CLONE double largest_at_key(const double* __restrict f, const i64* __restrict keys,
                                     i64 key, i64 m) {
  const FourBits key4 = {key, key, key, key};
  Four most4 = {0.0, 0.0, 0.0, 0.0};
  for (i64 r = 0; r < m; r += 4) {
    FourBits x, k;
    load_four(x, f + r);
    load_four(k, keys + r);
    const Four a = reinterpret_cast<Four>(x & kMagnitude & (k == key4));
    most4 = most4 < a ? a : most4;
  }
  double most = 0.0;
  for (int j = 0; j < 4; ++j) most = most < most4[j] ? most4[j] : most;
  return most;
}

// The first row r < m of key `key` and magnitude |f[r]| = a (m if none), on the same terms:
// where it lies is as unpredictable as the threshold.
VUK_AVX2_CLONE i64 first_at(const double* __restrict f, const i64* __restrict keys, i64 key,
                            double a, i64 m) {
  const i64 bits = std::bit_cast<i64>(a);
  const FourBits key4 = {key, key, key, key}, bits4 = {bits, bits, bits, bits};
  const FourBits m4 = {m, m, m, m};
  FourBits first4 = m4, row4 = kFirstRows;
  for (i64 r = 0; r < m; r += 4, row4 += 4) {
    FourBits x, k;
    load_four(x, f + r);
    load_four(k, keys + r);
    const FourBits hit = (k == key4) & ((x & kMagnitude) == bits4);
    const FourBits place = (row4 & hit) | (m4 & ~hit);
    first4 = place < first4 ? place : first4;
  }
  i64 first = m;
  for (int j = 0; j < 4; ++j) first = std::min(first, static_cast<i64>(first4[j]));
  return first;
}

// The largest magnitude |f[r]|, r < m, not a NaN (0 if none), of an array that ends at m:
// the last m % 4 rows one by one.
VUK_AVX2_CLONE double largest_magnitude(const double* __restrict f, i64 m) {
  Four most4 = {0.0, 0.0, 0.0, 0.0};
  i64 r = 0;
  for (; r + 4 <= m; r += 4) {
    FourBits x;
    load_four(x, f + r);
    const Four a = reinterpret_cast<Four>(x & kMagnitude);
    most4 = most4 < a ? a : most4;
  }
  double most = 0.0;
  for (; r < m; ++r) {
    const double a = std::fabs(f[r]);
    most = most < a ? a : most;
  }
  for (int j = 0; j < 4; ++j) most = most < most4[j] ? most4[j] : most;
  return most;
}

// The same for a column of a front, which holds room past row m.
VUK_AVX2_CLONE double largest_in_front_column(const double* __restrict f, i64 m) {
  const FourBits m4 = {m, m, m, m};
  Four most4 = {0.0, 0.0, 0.0, 0.0};
  FourBits row4 = kFirstRows;
  for (i64 r = 0; r < m; r += 4, row4 += 4) {
    FourBits x;
    load_four(x, f + r);
    const Four a = reinterpret_cast<Four>(x & kMagnitude & (row4 < m4));
    most4 = most4 < a ? a : most4;
  }
  double most = 0.0;
  for (int j = 0; j < 4; ++j) most = most < most4[j] ? most4[j] : most;
  return most;
}

// The least and the largest of cnt[r], r < m (kNoKey and 0 when m is 0), of an array with
// room past m.
VUK_AVX2_CLONE void least_and_largest(const i64* __restrict cnt, i64 m, i64& least, i64& largest) {
  const FourBits none4 = {kNoKey, kNoKey, kNoKey, kNoKey}, m4 = {m, m, m, m};
  FourBits low4 = none4, high4 = {0, 0, 0, 0}, row4 = kFirstRows;
  for (i64 r = 0; r < m; r += 4, row4 += 4) {
    FourBits c;
    load_four(c, cnt + r);
    const FourBits live = row4 < m4;
    const FourBits low = (c & live) | (none4 & ~live);
    const FourBits high = c & live;
    low4 = low < low4 ? low : low4;
    high4 = high4 < high ? high : high4;
  }
  i64 low = kNoKey, high = 0;
  for (int j = 0; j < 4; ++j) {
    low = std::min(low, static_cast<i64>(low4[j]));
    high = std::max(high, static_cast<i64>(high4[j]));
  }
  least = low;
  largest = high;
}

// The fill that a rank-one update makes in a column of a front, mark[0..m): where the
// multipliers' marks lmark[r] (0 or kFilled) are set and mark[r] is not, the slot becomes
// fill (mark[r] takes lmark[r]) and row r's count rowfill[r] grows by lmark[r]. Returns the
// new fill in units of the mark. Sixteen rows a vector, the last one masked to the rows below
// m: past them it writes back the marks it read, which may be the first ones of the next
// column (the block has room for a column past the last one, and ld_ >= 16), and adds 0 to
// the counts (rowfill has room for 16 more).
using SixteenMarks = unsigned char __attribute__((vector_size(16)));
using SixteenCounts = std::uint16_t __attribute__((vector_size(32)));
VUK_AVX2_CLONE unsigned column_fill(unsigned char* __restrict mark,
                                    const unsigned char* __restrict lmark,
                                    std::uint16_t* __restrict rowfill, i64 m) {
  const SixteenMarks places = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  SixteenCounts added16 = {};
  for (i64 r = 0; r < m; r += 16) {
    const auto below = static_cast<unsigned char>(std::min<i64>(m - r, 16));
    SixteenMarks old, l;
    SixteenCounts counts;
    load_four(old, mark + r);
    load_four(l, lmark + r);
    load_four(counts, rowfill + r);
    l &= reinterpret_cast<SixteenMarks>(places < below);
    const SixteenMarks fresh = l & reinterpret_cast<SixteenMarks>(old == 0);
    const SixteenCounts wide = __builtin_convertvector(fresh, SixteenCounts);
    counts += wide;
    added16 += wide;
    const SixteenMarks now = old | l;
    std::memcpy(mark + r, &now, sizeof now);
    std::memcpy(rowfill + r, &counts, sizeof counts);
  }
  unsigned added = 0;
  for (int j = 0; j < 16; ++j) added += added16[j];
  return added;
}

// Grows v to `size` elements, the new ones `value`, with room for no more: the front's arrays
// grow to the largest front met, and growing by doubling would leave up to half of their
// storage unused.
template <class V>
void grow_to(V& v, i64 size, typename V::value_type value) {
  v.reserve(static_cast<std::size_t>(size));
  v.resize(static_cast<std::size_t>(size), value);
}

// Doubly linked lists of rows or columns by count; a row or column may also be out of
// every list. The links lie in the records of the rows or columns.
struct CountLists {
  using Link = ListNode::Link;
  using Node = ListNode;
  static constexpr Link kNone = ListNode::kNone;
  explicit CountLists(Lines& lines) : node(lines) {}
  CountLists(const CountLists&) = delete;
  CountLists& operator=(const CountLists&) = delete;

  WorkVector<i64> head;
  LineField<&Line::node> node;
  void reset(i64 nb) { head.assign(nb + 2, -1); }
  i64 next(i64 j) const { return node[j].next == kNone ? i64{-1} : i64{node[j].next}; }
  void insert(i64 j, i64 c) {
    if (node[j].listed()) remove(j);
    c = std::min<i64>(c, static_cast<i64>(head.size()) - 1);
    Node& x = node[j];
    x.count = static_cast<Link>(c);
    x.prev = kNone;
    x.next = head[c] >= 0 ? static_cast<Link>(head[c]) : kNone;
    if (head[c] >= 0) node[head[c]].prev = static_cast<Link>(j);
    head[c] = j;
  }
  void remove(i64 j) {
    Node& x = node[j];
    if (!x.listed()) return;
    if (x.prev != kNone) {
      node[x.prev].next = x.next;
    } else {
      head[x.count] = x.next == kNone ? -1 : static_cast<i64>(x.next);
    }
    if (x.next != kNone) node[x.next].prev = x.prev;
    x.count = kNone;
  }
};

// The work space of the elimination outlives one analysis: its pools and vectors are large,
// and taking fresh pages from the system for each analysis costs as much as a good part of
// the elimination itself.
class ActiveMatrix {
 public:
  using RowOffsets = std::unordered_map<i64, i64>;  // row -> offset within a column's segment

  // Starts an elimination of order n. A block of one only takes its pivot (see run_block):
  // unless a larger block follows (`eliminates`), the arrays of the active matrix are left
  // as they are, since setting them costs a small triangular matrix most of its analysis.
  void begin(i64 n, const MarkowitzControls& c, MarkowitzStats& s, bool eliminates) {
    c_ = &c;
    s_ = &s;
    steps.clear();
    front_open_ = false;
    if (!eliminates) return;
    cols_.init();
    rows_.init();
    reserve_large_all(static_cast<std::size_t>(n), col_lines_, row_lines_);
    col_lines_.assign(n, Line{});
    row_lines_.assign(n, Line{});
    reserve_large_all(static_cast<std::size_t>(n), mult_, rcount_, frow_of_, fcol_of_, dplace_);
    done_row_.assign(n, 1);
    done_col_.assign(n, 1);
    mult_.assign(n, 0.0);
    mark_.assign(n, 0);
    rcount_.assign(n, 0);
    frow_of_.assign(n, -1);
    fcol_of_.assign(n, -1);
    dplace_.resize(n);
  }

  // The eliminations as they were made, by step, in the positions of pm (32-bit, as in the
  // active matrix).
  struct Steps {
    WorkVector<i64> lp{0};
    WorkVector<std::uint32_t> li;
    WorkVector<double> lx;
    WorkVector<i64> up{0};
    WorkVector<std::uint32_t> uj;
    WorkVector<double> ux;
    WorkVector<double> diag;
    // The entries of U so far in each column, by the columns' positions in pm (n counts, set
    // to zero before the elimination): the factors' columns of U are laid out by them. A step
    // counts its row of U in the loop that writes it, where its columns are at hand; a pass
    // over the whole of U would read them again from memory.
    i64* ucount = nullptr;
    bool complete = true;  // every pivot non-zero

    // Room for about twice the entries in L and in U, and for the steps of n pivots. The
    // factors keep this storage, and a factorisation that pivots afresh on other values may
    // fill more than the analysis did: growing by doubling would then copy the factors into
    // fresh pages while the old ones are still held. Room that is never written takes no
    // memory in a large array (reserve_room).
    void reserve(i64 entries, i64 n) {
      const auto size = static_cast<std::size_t>(entries);
      reserve_room(li, size);
      reserve_room(lx, size);
      reserve_room(uj, size);
      reserve_room(ux, size);
      const auto pivots = static_cast<std::size_t>(n);
      reserve_large(lp, pivots + 1);
      reserve_large(up, pivots + 1);
      reserve_large(diag, pivots);
    }

    // The entries of L and of U so far. While the elimination runs, the arrays of L and of U
    // are kept at the size of their room, their elements past the entries unset (see
    // WorkAllocator), so that a step takes room and keeps its entries without a call:
    // settle() cuts them to their entries once the elimination ends.
    i64 nl = 0, nu = 0;

    // Room for up to `count` more entries of L (of U), written through the pointers
    // returned; keep_l (keep_u) keeps the first `used` of them.
    struct Room {
      std::uint32_t* idx;
      double* val;
    };
    Room room_l(i64 count) { return room(li, lx, nl, count); }
    Room room_u(i64 count) { return room(uj, ux, nu, count); }
    void keep_l(i64 used) { nl += used; }
    void keep_u(i64 used) { nu += used; }
    void settle() {
      cut(li, lx, nl);
      cut(uj, ux, nu);
    }

    void clear() {
      nl = 0;
      nu = 0;
      lp.assign(1, 0);
      li.clear();
      lx.clear();
      up.assign(1, 0);
      uj.clear();
      ux.clear();
      diag.clear();
      complete = true;
    }

   private:
    static Room room(WorkVector<std::uint32_t>& idx, WorkVector<double>& val, i64 used, i64 count) {
      if (used + count > static_cast<i64>(idx.size())) grow(idx, val, used, used + count);
      return {idx.data() + used, val.data() + used};
    }
    // Out of line: the room runs out a few times an elimination at most.
    [[gnu::noinline]] static void grow(WorkVector<std::uint32_t>& idx, WorkVector<double>& val,
                                       i64 used, i64 wanted) {
      cut(idx, val, used);  // a move then copies the entries only
      idx.resize(static_cast<std::size_t>(wanted));
      val.resize(static_cast<std::size_t>(wanted));
      const std::size_t room = std::min(idx.capacity(), val.capacity());
      idx.resize(room);
      val.resize(room);
    }
    static void cut(WorkVector<std::uint32_t>& idx, WorkVector<double>& val, i64 used) {
      idx.resize(static_cast<std::size_t>(used));
      val.resize(static_cast<std::size_t>(used));
    }
  };
  Steps steps;

  // The column pool is spare from the end of the elimination until the next one begins:
  // meanwhile it lends its storage to the columns of U of the factors, and takes theirs back
  // at the next analysis, so that those columns take no fresh pages.
  void swap_column_pool(WorkVector<Segments<true>::Index>& idx, WorkVector<double>& val) {
    cols_.idx.swap(idx);
    cols_.val.swap(val);
  }

  void run_block(const PositionMatrix& pm, i64 b0, i64 b1, std::vector<i64>& row_of,
                 std::vector<i64>& col_of) {
    b0_ = b0;
    b1_ = b1;
    const i64 nb = b1 - b0;
    next_ = b0;
    if (nb == 1) {
      double v = 0.0;
      for (i64 t = pm.dp[b0]; t < pm.dp[b0 + 1]; ++t) v += pm.dx[t];
      row_of[b0] = b0;
      col_of[b0] = b0;
      if (std::fabs(v) > c_->zero_tol) {
        ++s_->rank;
      } else {
        steps.complete = false;
      }
      end_step(v);
      return;
    }
    load(pm);
    i64 remaining = nb;
    while (remaining > 0) {
      const double rem = static_cast<double>(remaining);
      // The dense switch is also bounded by the storage already in use, so that a tiny
      // density cannot ask for a dense matrix of the whole of a large block.
      if (remaining >= 2 && static_cast<double>(active_) >= c_->dense_density * rem * rem &&
          rem * rem <= 16.0 * static_cast<double>(active_ + nb)) {
        if (front_open_) close_front();
        dense_finish(row_of, col_of);
        return;
      }
      i64 pr = -1, pc = -1;
      if (front_open_) {
        i64 rl = -1, cl = -1;
        if (front_pivot(rl, cl)) {
          row_of[next_] = frows_[rl];
          col_of[next_] = fcols_[cl];
          ++next_;
          ++s_->rank;
          eliminate_in_front(rl, cl);
          --remaining;
          continue;
        }
        close_front();
      }
      if (!find_pivot(pr, pc)) break;
      row_of[next_] = pr;
      col_of[next_] = pc;
      ++next_;
      ++s_->rank;
      if (open_front(pr, pc)) {
        eliminate_in_front(frow_of_[pr], fcol_of_[pc]);
      } else {
        eliminate(pr, pc);
      }
      --remaining;
    }
    if (front_open_) close_front();
    zero_finish(row_of, col_of);
  }

 private:
  void load(const PositionMatrix& pm) {
    const i64 nnz = pm.dp[b1_] - pm.dp[b0_];
    const i64 nb = b1_ - b0_;
    row_offsets_.clear();
    // The pool of a large block's columns, at 12 bytes an entry the largest array of the
    // elimination, is kept tight: its columns open with a quarter more room than their
    // entries instead of a half, and the pool compresses more often instead of taking twice
    // the entries. A small pool's pages are few, and its compressions would cost more than
    // they save.
    const bool tight = nnz >= kTightPoolEntries;
    beyond_cache_ = nnz >= kBeyondCacheEntries;
    cols_.reset(tight ? nnz + 2 * nnz / 5 + 4 * nb : 2 * nnz + 4 * nb, tight);
    rows_.reset(2 * nnz + 4 * nb);
    clist_.reset(nb);
    rlist_.reset(nb);
    max_count_ = 0;
    std::copy(pm.row_count.begin() + b0_, pm.row_count.begin() + b1_, rcount_.begin() + b0_);
    // Until the rows take their columns below, each row's next place in the pool is kept in
    // a compact array of its own (the dense finish's, unused until then): one word per
    // entry is read and written.
    i64* next = dplace_.data();
    for (i64 i = b0_; i < b1_; ++i) {
      rows_.open(i, i64{rcount_[i]} + rcount_[i] / 2 + 2);
      next[i] = rows_.start[i];
      done_row_[i] = 0;
    }
    // The segments were opened with room for their entries: no check per entry. A column's
    // entries are copied whole; its rows then take the column in a second pass.
    for (i64 j = b0_; j < b1_; ++j) {
      const i64 len = pm.dp[j + 1] - pm.dp[j];
      cols_.open(j, len + (tight ? len / 4 : len / 2) + 2);
      done_col_[j] = 0;
      colmax_[j] = -1.0;
      std::copy(pm.di.begin() + pm.dp[j], pm.di.begin() + pm.dp[j + 1],
                cols_.idx.begin() + cols_.start[j]);
      std::copy(pm.dx.begin() + pm.dp[j], pm.dx.begin() + pm.dp[j + 1],
                cols_.val.begin() + cols_.start[j]);
      cols_.len[j] = len;
    }
    active_ = nnz;
    const PositionMatrix::Index* di = pm.di.data();
    Segments<false>::Index* ridx = rows_.idx.data();
    // The columns go to rows all over the pool: beyond the cache, the place of the entry
    // kAhead on is asked for ahead (its row's next place, which may yet move on by a few).
    const auto take_columns = [&](auto ask_ahead) {
      constexpr i64 kAhead = 16;
      const i64* const dp = pm.dp.data();
      const i64 ahead_until = dp[b1_] - kAhead;
      for (i64 j = b0_; j < b1_; ++j) {
        const i64 t1 = dp[j + 1];
        for (i64 t = dp[j]; t < t1; ++t) {
          if constexpr (decltype(ask_ahead)::value) {
            if (t < ahead_until) prefetch_for_write(ridx + next[di[t + kAhead]]);
          }
          ridx[next[di[t]]++] = static_cast<Segments<false>::Index>(j);
        }
      }
    };
    built_twice(nnz > kCachedEntries, take_columns);
    for (i64 j = b0_; j < b1_; ++j) list_col(j);
    for (i64 i = b0_; i < b1_; ++i) {
      rows_.len[i] = rcount_[i];
      list_row(i);
    }
  }

  void list_col(i64 j) {
    clist_.insert(j, cols_.len[j]);
    max_count_ = std::max<i64>(max_count_, cols_.len[j]);
  }
  void list_row(i64 i) {
    rlist_.insert(i, rcount_[i]);
    max_count_ = std::max<i64>(max_count_, rcount_[i]);
  }

  // Rows keep the columns eliminated since they were last tidied (skipped when read, dropped
  // when the row needs room); rcount_ counts the active ones.
  void push_row(i64 i, i64 j) {
    add_to_row_pattern(i, j);
    ++rcount_[i];
  }
  void add_to_row_pattern(i64 i, i64 j) {
    if (rows_.len[i] == rows_.cap[i]) tidy_row(i);
    rows_.push(i, j);
  }
  // Column j into the patterns of the rows rows[0..n) (a front column's fill as the front
  // closes). The loop writes through the rows' records; a row without room is tidied, and
  // grown if it must be, out of line, so that the loop keeps its state in registers.
  void add_to_row_patterns(const i64* rows, i64 n, i64 j) {
    Line* lines = row_lines_.data();
    Segments<false>::Index* idx = rows_.idx.data();
    for (i64 k = 0; k < n; ++k) {
      Line& row = lines[rows[k]];
      if (row.len != row.cap) {
        idx[static_cast<i64>(row.start) + row.len] = static_cast<Segments<false>::Index>(j);
        ++row.len;
      } else {
        add_to_full_row_pattern(rows[k], j);
        idx = rows_.idx.data();  // the pool may have grown
      }
    }
  }
  [[gnu::noinline]] void add_to_full_row_pattern(i64 i, i64 j) {
    tidy_row(i);
    rows_.push(i, j);
  }
  // Drops the eliminated columns from row i's pattern (out of line: the common path above
  // stays short enough to inline where fill goes into many rows).
  [[gnu::noinline]] void tidy_row(i64 i) {
    const i64 s = rows_.start[i];
    Segments<false>::Index* idx = rows_.idx.data();
    // The end is read once: the pattern's writes could be to the row's record as far as the
    // compiler knows, both being 32-bit words.
    const i64 e = s + rows_.len[i];
    i64 keep = s;
    for (i64 t = s; t < e; ++t) {
      idx[keep] = idx[t];
      keep += done_col_[idx[t]] ? 0 : 1;
    }
    rows_.len[i] = keep - s;
  }

  void end_step(double pivot) {
    steps.diag.push_back(pivot);
    steps.lp.push_back(steps.nl);
    steps.up.push_back(steps.nu);
  }

  // Largest magnitude among the entries column j holds in the storage.
  double stored_max(i64 j) const {
    return largest_magnitude(cols_.val.data() + cols_.start[j], cols_.len[j]);
  }

  double column_max(i64 j) {
    if (colmax_[j] < 0.0) colmax_[j] = stored_max(j);
    return colmax_[j];
  }

  bool acceptable(double a, double cmax) const {
    return a > c_->zero_tol && a >= c_->threshold * cmax;
  }

  // The entries of list member j of a pool (its indices, and its values in a pool of
  // columns) and the record of the member after it. j's record was asked for one member
  // before, with the same request.
  template <bool kValues>
  static void ask_for_list_member(const Segments<kValues>& pool, i64 j) {
    const Line& x = *pool.start.record(j);
    prefetch(pool.idx.data() + x.start);
    if constexpr (kValues) prefetch(pool.val.data() + x.start);
    if (x.node.next != ListNode::kNone) prefetch(pool.start.record(x.node.next));
  }

  bool find_pivot(i64& pivot_row, i64& pivot_col) {
    i64 best = std::numeric_limits<i64>::max();
    double best_abs = 0.0;
    i64 pr = -1, pc = -1;
    i64 searched = 0;
    const double zero_tol = c_->zero_tol;
    auto enough = [&](i64 cnt) {
      return pr >= 0 && (best <= (cnt - 1) * (cnt - 1) ||
                         (c_->search_limit > 0 && searched >= c_->search_limit));
    };
    auto found = [&] {
      pivot_row = pr;
      pivot_col = pc;
      return pr >= 0;
    };
    const i64 top = std::min<i64>(max_count_, static_cast<i64>(clist_.head.size()) - 1);
    for (i64 cnt = 1; cnt <= top; ++cnt) {
      // The lists are walked record by record: the next member's entries and the record of
      // the one after it are asked for while a member is searched.
      for (i64 j = clist_.head[cnt], next = 0; j >= 0; j = next) {
        next = clist_.next(j);
        if (next >= 0) ask_for_list_member(cols_, next);
        const double cmax = column_max(j);
        if (cmax <= zero_tol) {
          // No pivot here until the column changes, which lists it again.
          clist_.remove(j);
          continue;
        }
        // The entries in order, each taken where it passes the threshold and costs less than
        // the best so far (or as much, with a larger magnitude): without a branch per entry,
        // since whether an entry passes is unpredictable.
        const double least = c_->threshold * cmax;
        const Segments<true>::Index* const idx = cols_.idx.data();
        const double* const val = cols_.val.data();
        const Count* const rcount = rcount_.data();
        const i64 s = cols_.start[j], e = s + cols_.len[j];
        i64 row = -1;
        for (i64 t = s; t < e; ++t) {
          const double a = std::fabs(val[t]);
          const i64 i = idx[t];
          const i64 cost = (i64{rcount[i]} - 1) * (cnt - 1);
          const bool better =
              (a > zero_tol) & (a >= least) & ((cost < best) | ((cost == best) & (a > best_abs)));
          best = better ? cost : best;
          best_abs = better ? a : best_abs;
          row = better ? i : row;
        }
        if (row >= 0) {
          pr = row;
          pc = j;
        }
        ++searched;
        if (enough(cnt)) return found();
      }
      // A row's entries need their values, a column scan each: only the entries whose cost
      // could improve on the best so far are looked up. A row without an acceptable entry
      // leaves the lists until its count changes (its entries stay within reach of the
      // column search).
      for (i64 i = rlist_.head[cnt], next = 0; i >= 0; i = next) {
        next = rlist_.next(i);
        if (next >= 0) ask_for_list_member(rows_, next);
        const Segments<false>::Index* const idx = rows_.idx.data();
        const char* const done = done_col_.data();
        const auto& clen = cols_.len;
        const i64 s = rows_.start[i], e = s + rows_.len[i];
        bool any = false;
        for (i64 t = s; t < e; ++t) {
          const i64 j = idx[t];
          if (done[j]) continue;
          const i64 cost = (cnt - 1) * (clen[j] - 1);
          if (cost >= best) {
            any = true;
            continue;
          }
          const double a = std::fabs(value(i, j));
          if (acceptable(a, column_max(j))) {
            // cost < best here.
            best = cost;
            best_abs = a;
            pr = i;
            pc = j;
            any = true;
          }
        }
        if (!any) rlist_.remove(i);
        ++searched;
        if (enough(cnt)) return found();
      }
    }
    return found();
  }

  double value(i64 i, i64 j) const {
    const i64 s = cols_.start[j];
    if (const auto it = row_offsets_.empty() ? row_offsets_.end() : row_offsets_.find(j);
        it != row_offsets_.end()) {
      const auto at = it->second.find(i);
      return at == it->second.end() ? 0.0 : cols_.val[s + at->second];
    }
    const i64 t = find_row(s, s + cols_.len[j], i);
    return t >= 0 ? cols_.val[t] : 0.0;
  }

  // Position of row i in the column entries [s, e), or -1. Blocks of eight rows are compared
  // at once, without a branch per entry (in two vector compares where there are vectors).
  i64 find_row(i64 s, i64 e, i64 i) const {
    const auto row = static_cast<Segments<true>::Index>(i);
    const Segments<true>::Index* idx = cols_.idx.data();
    i64 t = s;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(static_cast<int>(row));
    for (; t + 8 <= e; t += 8) {
      const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(idx + t));
      const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(idx + t + 4));
      const auto hit =
          static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(lo, key)))) |
          static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(hi, key)))) << 4;
      if (hit != 0) return t + std::countr_zero(hit);
    }
#else
    for (; t + 8 <= e; t += 8) {
      unsigned hit = 0;
      for (unsigned k = 0; k < 8; ++k) hit |= static_cast<unsigned>(idx[t + k] == row) << k;
      if (hit != 0) return t + std::countr_zero(hit);
    }
#endif
    for (; t < e; ++t) {
      if (idx[t] == row) return t;
    }
    return -1;
  }

  // The row offsets of column j when it is long enough for an index to pay: built on the
  // first long use, kept up to date by the elimination from then on. Null for a short column.
  RowOffsets* long_column_offsets(i64 j) {
    const i64 len = cols_.len[j];
    if (row_offsets_.empty() && len < c_->indexed_length) return nullptr;
    if (const auto it = row_offsets_.find(j); it != row_offsets_.end()) return &it->second;
    if (len < c_->indexed_length) return nullptr;
    RowOffsets& offsets = row_offsets_[j];
    offsets.reserve(static_cast<std::size_t>(2 * len));
    const i64 s = cols_.start[j];
    for (i64 t = s; t < s + len; ++t) offsets.emplace(cols_.idx[t], t - s);
    return &offsets;
  }

  // A column's place, count and list links lie in one record.
  void prefetch_column_head(i64 j) const {
    prefetch(cols_.start.record(j));
  }
  // The whole of a short column: the update reads all its rows, and the values of some.
  void prefetch_column_entries(i64 j) const {
    constexpr i64 kLine = 64;
    const i64 s = cols_.start[j];
    const i64 len = std::min<i64>(cols_.len[j], 128);
    const auto* idx = reinterpret_cast<const char*>(cols_.idx.data() + s);
    const auto* val = reinterpret_cast<const char*>(cols_.val.data() + s);
    for (i64 b = 0; b < len * 4; b += kLine) prefetch(idx + b);
    for (i64 b = 0; b < len * 8; b += kLine) prefetch(val + b);
    // Its neighbours in the count lists, whose links its removal from its list rewrites.
    const CountLists::Node& x = clist_.node[j];
    if (x.prev != CountLists::kNone) prefetch_for_write(&clist_.node[x.prev]);
    if (x.next != CountLists::kNone) prefetch_for_write(&clist_.node[x.next]);
  }

  void eliminate(i64 pr, i64 pc) {
    clist_.remove(pc);
    rlist_.remove(pr);
    done_col_[pc] = 1;
    done_row_[pr] = 1;
    active_ -= cols_.len[pc] + rcount_[pr] - 1;

    // Multipliers of the pivot column: the column of L.
    const i64 ps = cols_.start[pc];
    const i64 plen = cols_.len[pc];
    const i64 pat = find_row(ps, ps + plen, pr);
    const double pivot = cols_.val[pat];
    i64 nrows = 0;
    {
      if (static_cast<i64>(pivot_rows_.size()) < plen) pivot_rows_.resize(plen);
      const Steps::Room room = steps.room_l(plen);
      for (i64 t = ps; t < ps + plen; ++t) {
        if (t == pat) continue;
        const i64 i = cols_.idx[t];
        const double m = cols_.val[t] / pivot;
        mult_[i] = m;
        mark_[i] = kInPivotColumn;
        pivot_rows_[nrows] = i;
        room.idx[nrows] = static_cast<std::uint32_t>(i);
        room.val[nrows] = m;
        ++nrows;
        rlist_.remove(i);
        --rcount_[i];
      }
      steps.keep_l(nrows);
    }
    s_->flops += static_cast<double>(nrows);
    const std::span<const i64> rows_in(pivot_rows_.data(), static_cast<std::size_t>(nrows));
    mark_[pr] = kPivotRow;

    // Update every other active column of the pivot row (a copy: fill-in may move the rows).
    i64 ncols = 0;
    {
      const i64 s = rows_.start[pr];
      const i64 len = rows_.len[pr];
      if (static_cast<i64>(pivot_cols_.size()) < len) pivot_cols_.resize(len);
      for (i64 t = s; t < s + len; ++t) {
        const i64 j = rows_.idx[t];
        pivot_cols_[ncols] = j;
        ncols += done_col_[j] ? 0 : 1;
      }
    }
    const Steps::Room uroom = steps.room_u(ncols);
    // The columns' places, counts and list links are asked for kHeadAhead columns ahead, and
    // in a block beyond the caches their entries, whose place is then known, kEntriesAhead
    // columns ahead. A block whose storage the caches hold asks for the places only: there
    // the requests for the entries cost more than they save.
    constexpr i64 kHeadAhead = 8, kEntriesAhead = 4;
    const i64 entries_ahead = beyond_cache_ ? kEntriesAhead : 0;
    for (i64 q = 0; q < std::min(ncols, kHeadAhead); ++q) prefetch_column_head(pivot_cols_[q]);
    for (i64 q = 0; q < std::min(ncols, entries_ahead); ++q) {
      prefetch_column_entries(pivot_cols_[q]);
    }
    for (i64 q = 0; q < ncols; ++q) {
      const i64 j = pivot_cols_[q];
      if (q + kHeadAhead < ncols) prefetch_column_head(pivot_cols_[q + kHeadAhead]);
      if (entries_ahead > 0 && q + entries_ahead < ncols) {
        prefetch_column_entries(pivot_cols_[q + entries_ahead]);
      }
      clist_.remove(j);
      // One pass finds the pivot row's entry and the entries of the multipliers' rows.
      double apj = 0.0;
      i64 at_pr = -1;
      const i64 s = cols_.start[j];
      const i64 len = cols_.len[j];
      if (static_cast<i64>(hits_.size()) < len) hits_.resize(len);
      i64* hits = hits_.data();
      const Segments<true>::Index* idx = cols_.idx.data();
      double* val = cols_.val.data();
      i64 nhits = 0;
      RowOffsets* offsets = long_column_offsets(j);
      if (offsets != nullptr) {
        // A long column: its entries in the pivot rows are looked up, not scanned for.
        for (i64 i : rows_in) {
          if (const auto at = offsets->find(i); at != offsets->end())
            hits[nhits++] = s + at->second;
        }
        if (const auto at = offsets->find(pr); at != offsets->end()) at_pr = s + at->second;
      } else {
        // Branch-free collection: whether a row is marked is unpredictable. The same pass
        // notes the pivot row's entry by its own mark, which never counts as a hit.
        const unsigned char* mark = mark_.data();
        for (i64 u = s; u < s + len; ++u) {
          const unsigned m = mark[idx[u]];
          hits[nhits] = u;
          nhits += (m & kInPivotColumn) != 0 ? 1 : 0;
          at_pr = (m & kPivotRow) != 0 ? u : at_pr;
        }
      }
      if (at_pr >= 0) apj = val[at_pr];
      uroom.idx[q] = static_cast<std::uint32_t>(j);
      uroom.val[q] = apj;
      const bool fills = nhits < nrows;
      if (fills) {
        for (i64 h = 0; h < nhits; ++h) {
          const i64 u = hits[h];
          const i64 i = idx[u];
          val[u] -= mult_[i] * apj;
          mark_[i] = kAlreadyInColumn;
        }
      } else {
        const double* mult = mult_.data();
        for (i64 h = 0; h < nhits; ++h) {
          const i64 u = hits[h];
          val[u] -= mult[idx[u]] * apj;
        }
      }
      if (at_pr >= 0) {
        if (offsets != nullptr) {
          // The last entry moves into the pivot row's place.
          const i64 last_row = cols_.idx[s + len - 1];
          (*offsets)[last_row] = at_pr - s;
          offsets->erase(pr);
        }
        cols_.remove_at(j, at_pr);
      }
      for (i64 i : fills ? rows_in : std::span<const i64>()) {
        if (mark_[i] == kAlreadyInColumn) {
          mark_[i] = kInPivotColumn;
          continue;
        }
        cols_.push(j, i, -mult_[i] * apj);
        // Offsets are kept from the segment's start, which a move of the segment keeps.
        if (offsets != nullptr) (*offsets)[i] = cols_.len[j] - 1;
        push_row(i, j);
        ++active_;
      }
      s_->flops += static_cast<double>(nrows);
      colmax_[j] = -1.0;
      list_col(j);
    }
    // Counted apart from the updates, so that the counts' cache misses, in a large matrix,
    // overlap one another.
    for (i64 q = 0; q < ncols; ++q) ++steps.ucount[pivot_cols_[q]];
    steps.keep_u(ncols);
    for (i64 i : rows_in) {
      mark_[i] = 0;
      list_row(i);
    }
    mark_[pr] = 0;
    cols_.close(pc);
    row_offsets_.erase(pc);
    rows_.close(pr);
    end_step(pivot);
  }

  // ---- Dense fronts ----
  //
  // A front holds the active entries of a set of rows R and columns C as a dense matrix (by
  // columns, leading dimension ld_), with a byte per slot that says whether the slot is an
  // entry: kFromStorage for an entry taken out of the column storage (its row pattern holds
  // it already), kFilled for fill made in the front. Fill is structural: an entry that
  // cancels to zero stays one, since the factors' pattern must serve other values. Entries of
  // the rows R outside C and of the columns C outside R stay in the sparse storage; a front
  // pivot whose column or row has such entries brings their rows or columns into the front
  // first, so that an elimination in the front updates the front only.
  static constexpr unsigned char kFromStorage = 1;
  static constexpr unsigned char kFilled = 2;

  i64 column_count_in_front(i64 c) const {
    return fccount_[c] + cols_.len[fcols_[c]];
  }

  // The entries of front row r in the front's columns. Only a pivot row and the rare row
  // whose columns might not fit the front need the count: it is not kept up to date as
  // entries move in, which would cost more than counting it where it is read.
  i64 row_entries_in_front(i64 r) const {
    const unsigned char* mk = fm_.data() + r;
    i64 count = 0;
    for (i64 c = 0; c < nfc_; ++c) count += mk[c * ld_] != 0 ? 1 : 0;
    return count;
  }

  // Largest magnitude in front column c.
  double front_max(i64 c) {
    if (fmax_[c] < 0.0) fmax_[c] = largest_in_front_column(&fx_[c * ld_], nfr_);
    return fmax_[c];
  }

  // Largest magnitude in the storage part of front column c (rows outside the front).
  double storage_max(i64 c) {
    if (smax_[c] < 0.0) smax_[c] = stored_max(fcols_[c]);
    return smax_[c];
  }

  // Opens a front for the pivot (pr, pc) when its rows and columns fit; false leaves the
  // pivot to the sparse elimination.
  bool open_front(i64 pr, i64 pc) {
    const i64 m0 = cols_.len[pc];
    const i64 k0 = rcount_[pr];
    const i64 cap = c_->front_entries;
    if (m0 < kMinFrontSide || k0 < kMinFrontSide || 4 * m0 * k0 > cap) return false;
    ld_ = std::max<i64>(std::min<i64>(2 * m0 + 8, cap / (2 * k0)), m0);
    kcap_ = cap / ld_;
    // The work arrays grow to the largest front met, by rows and by columns (one more
    // place for a spare row). The dense block, with a spare column (see
    // take_column_entries), takes its largest size at once: ld_ <= cap / 16 (k0 >= 8 and
    // m0 <= cap / 32), so ld_ * (kcap_ + 1) <= cap + cap / 16. Grown front by front to the
    // size each one needs, it went through several sizes, which left the storage of the
    // analysis less densely packed (a higher memory peak). The spare column is also the
    // room past the rows of the last column: ld_ >= 16, since 4 * m0 * k0 <= cap makes
    // cap / (2 * k0) >= 2 * m0 >= 16.
    if (const i64 block = std::max(cap + cap / 16, ld_ * (kcap_ + 1));
        static_cast<i64>(fx_.size()) < block) {
      grow_to(fx_, block, 0.0);
      grow_to(fm_, block, 0);
    }
    if (static_cast<i64>(frows_.size()) < ld_ + 1) {
      // Three places more for the row counts and keys: the passes over a front's column
      // read whole vectors of four rows.
      for (auto* v : {&frows_, &fill_rows_}) grow_to(*v, ld_ + 1, 0);
      grow_to(pool_rows_, ld_ + 1, 0);
      for (auto* v : {&frc_, &row_keys_}) grow_to(*v, ld_ + 4, 0);
      grow_to(rowfill_, ld_ + 16, 0);
      grow_to(l_, ld_ + 1, 0.0);
      grow_to(lmask_, ld_ + 16, 0);
    }
    if (static_cast<i64>(fcols_.size()) < kcap_ + 1) {
      for (auto* v : {&fcols_, &fccount_, &ucols_}) grow_to(*v, kcap_ + 1, 0);
      for (auto* v : {&u_, &fmax_, &smax_}) grow_to(*v, kcap_ + 1, 0.0);
    }
    front_open_ = true;
    // The front goes on while its pivots cost at most a few times its first one.
    front_cost_limit_ = kFrontCostGrowth * (m0 - 1) * (k0 - 1);
    nfr_ = 0;
    nfc_ = 0;
    add_front_rows(&cols_.idx[cols_.start[pc]], m0);
    const i64 rs = rows_.start[pr];
    const i64 re = rs + rows_.len[pr];
    const Segments<false>::Index* pattern = rows_.idx.data();
    for (i64 t = rs; t < re; ++t) {
      ask_for_joining_columns(pattern + t, re - t);
      if (!done_col_[pattern[t]]) add_front_column(pattern[t]);
    }
    return true;
  }

  // Brings the rows rows[0..count) into the front: their entries in the front's columns
  // leave the storage. Each row's entries are found through its pattern, or, when that is
  // the longer way (long rows, many rows), by one pass over the storage part of every column
  // of the front.
  void add_front_rows(const Segments<true>::Index* rows, i64 count) {
    const i64 first = nfr_;
    i64 by_rows = 0;
    for (i64 k = 0; k < count; ++k) {
      const i64 i = rows[k];
      const i64 r = nfr_++;
      frows_[r] = i;
      frow_of_[i] = static_cast<std::int32_t>(r);
      frc_[r] = rcount_[i];
      rlist_.remove(i);
      by_rows += rows_.len[i];
    }
    if (nfc_ == 0) return;
    i64 by_columns = 0;
    for (i64 c = 0; c < nfc_; ++c) {
      clear_front_places(c, first);
      by_columns += cols_.len[fcols_[c]];
    }
    if (by_columns <= 4 * by_rows) {
      for (i64 c = 0; c < nfc_; ++c) {
        if (cols_.len[fcols_[c]] > 0) take_column_entries(c);
      }
      return;
    }
    for (i64 r = first; r < nfr_; ++r) {
      const i64 i = frows_[r];
      const i64 rs = rows_.start[i];
      for (i64 t = rs; t < rs + rows_.len[i]; ++t) {
        const i64 j = rows_.idx[t];
        const i64 c = done_col_[j] ? -1 : fcol_of_[j];
        if (c < 0) continue;
        const i64 s = cols_.start[j];
        const i64 at = find_row(s, s + cols_.len[j], i);
        const double v = cols_.val[at];
        cols_.remove_at(j, at);
        fx_[c * ld_ + r] = v;
        fm_[c * ld_ + r] = kFromStorage;
        ++fccount_[c];
        if (fmax_[c] >= 0.0) fmax_[c] = std::max(fmax_[c], std::fabs(v));
        smax_[c] = -1.0;
      }
    }
  }

  // Clears the places of front column c from row `first` to the last row by fixed stores
  // where the column has room past its rows for them (places past the front's rows are
  // free): four places when a few rows join (the rows of a pivot column outside the front,
  // mostly), else eight rows a pass. A front is a few dozen rows high, and two calls of
  // memset for so few bytes cost more than the stores.
  void clear_front_places(i64 c, i64 first) {
    double* x = fx_.data() + c * ld_;
    unsigned char* mk = fm_.data() + c * ld_;
    const i64 m = nfr_;
    if (m - first <= 4 && first + 4 <= ld_) {
      const std::uint32_t no_marks = 0;
      x[first] = 0.0;
      x[first + 1] = 0.0;
      x[first + 2] = 0.0;
      x[first + 3] = 0.0;
      std::memcpy(mk + first, &no_marks, sizeof no_marks);
    } else if (first + ((m - first + 7) & ~i64{7}) <= ld_) {
      const Four no_values = {0.0, 0.0, 0.0, 0.0};
      const std::uint64_t no_marks = 0;
      for (i64 r = first; r < m; r += 8) {
        std::memcpy(x + r, &no_values, sizeof no_values);
        std::memcpy(x + r + 4, &no_values, sizeof no_values);
        std::memcpy(mk + r, &no_marks, sizeof no_marks);
      }
    } else {
      std::fill(x + first, x + m, 0.0);
      std::fill(mk + first, mk + m, 0);
    }
  }

  // Columns that join the front one after another (cols[0] next, `left` of them): each join
  // reads the column's record, rewrites its neighbours' in the count list and moves its
  // entries, which lie anywhere in the pool. The record of the column kJoinRecordAhead on is
  // asked for, and the entries and neighbours of the one kJoinEntriesAhead on, whose record
  // has arrived by then. A block whose storage the caches hold asks for nothing: there the
  // requests cost more than they save.
  template <class Index>
  void ask_for_joining_columns(const Index* cols, i64 left) const {
    if (!beyond_cache_) return;
    if (left > kJoinRecordAhead) prefetch(cols_.start.record(cols[kJoinRecordAhead]));
    if (left > kJoinEntriesAhead && !done_col_[cols[kJoinEntriesAhead]]) {
      prefetch_column_entries(cols[kJoinEntriesAhead]);
    }
  }
  static constexpr i64 kJoinRecordAhead = 8, kJoinEntriesAhead = 4;

  // Brings column j into the front: its entries in the front's rows leave the storage.
  void add_front_column(i64 j) {
    const i64 c = nfc_++;
    fcols_[c] = j;
    fcol_of_[j] = static_cast<std::int32_t>(c);
    clist_.remove(j);
    if (!row_offsets_.empty()) row_offsets_.erase(j);
    clear_front_places(c, 0);
    fccount_[c] = 0;
    take_column_entries(c);
  }

  // Moves the entries of front column c in the front's rows out of the storage into the
  // front. The largest magnitudes of both parts are found when needed.
  void take_column_entries(i64 c) {
    const i64 j = fcols_[c];
    double* f = &fx_[c * ld_];
    unsigned char* mk = &fm_[c * ld_];
    const i64 s = cols_.start[j];
    const i64 e = s + cols_.len[j];
    Segments<true>::Index* idx = cols_.idx.data();
    double* val = cols_.val.data();
    const std::int32_t* frow = frow_of_.data();
    // The storage holds the column's entries in rows outside the front, and those of the
    // rows that have just joined it: an entry goes where its row has a place, and stays
    // where the row has none (-1). The entries before the first one that goes stay
    // where they are: when a few rows join the front, most columns have none of them, and
    // the scan only reads.
    i64 t = s;
    while (t < e && frow[idx[t]] < 0) ++t;
    i64 keep = t;
    // From there without a branch per entry: whether a row is in the front is
    // unpredictable. Every entry is written to the kept ones, where the next one overwrites
    // it if it goes, and to the front: to its row's place if it goes, else to the spare
    // column's first place, which no front column uses. The place is chosen by the sign
    // of the row's place, as a mask (the compiler makes a choice between two addresses or
    // values a branch).
    const i64 spare = (kcap_ - c) * ld_;
    for (; t < e; ++t) {
      const auto i = idx[t];
      const double v = val[t];
      const i64 r = frow[i];
      const i64 stays = r >> 63;
      idx[keep] = i;
      val[keep] = v;
      keep -= stays;
      const i64 at = (r & ~stays) | (spare & stays);
      f[at] = v;
      mk[at] = kFromStorage;
    }
    cols_.len[j] = keep - s;
    fccount_[c] += e - keep;
    fmax_[c] = -1.0;
    smax_[c] = -1.0;
  }

  // The best pivot of the front under Markowitz's cost and the threshold on the whole active
  // column, among the columns of least count; false when none is good enough to keep the
  // front open.
  bool front_pivot(i64& rl, i64& cl) {
    if (nfr_ == 0 || nfc_ == 0) return false;
    // The columns of least count, a few of them.
    i64 cand[kFrontColumnsSearched];
    i64 ccount[kFrontColumnsSearched];
    i64 ncand = 0;
    for (i64 c = 0; c < nfc_; ++c) {
      const i64 cc = column_count_in_front(c);
      if (cc == 0) continue;
      if (ncand < kFrontColumnsSearched) {
        ++ncand;
      } else if (cc >= ccount[ncand - 1]) {
        continue;
      }
      i64 p = ncand - 1;
      for (; p > 0 && ccount[p - 1] > cc; --p) {
        cand[p] = cand[p - 1];
        ccount[p] = ccount[p - 1];
      }
      cand[p] = c;
      ccount[p] = cc;
    }
    // No row of the front costs less than its shortest one: once a column's count times that
    // cannot reach the best cost, neither can the longer columns after it.
    i64 shortest = 0, longest = 0;
    least_and_largest(frc_.data(), nfr_, shortest, longest);
    shortest = std::max<i64>(shortest, 1);
    // Every row's columns fit the front's room, unless a row is long.
    const bool all_fit = nfc_ + longest <= kcap_;
    i64 best = std::numeric_limits<i64>::max();
    double best_abs = 0.0;
    rl = -1;
    cl = -1;
    for (i64 q = 0; q < ncand; ++q) {
      if ((ccount[q] - 1) * (shortest - 1) > best) break;
      const i64 c = cand[q];
      const i64 j = fcols_[c];
      const double cmax = std::max(front_max(c), storage_max(c));
      if (cmax <= c_->zero_tol) continue;
      const i64 extra_rows = cols_.len[j];
      if (nfr_ + extra_rows > ld_) continue;
      const double* f = &fx_[c * ld_];
      const unsigned char* mk = &fm_[c * ld_];
      // The column's best row: the least cost, then the largest magnitude, then the first
      // place. Rows of equal count cost the same; in a column of one entry every row costs
      // nothing. A row whose columns outside the front would not fit is no candidate.
      const i64 by_count = ccount[q] > 1 ? 1 : 0;
      i64* keys = row_keys_.data();
      i64 least = admitted_rows(f, mk, frc_.data(), c_->zero_tol, c_->threshold * cmax, by_count,
                                nfr_, keys);
      // Rows of the least count fit when a row of that count fits; longer rows cannot win,
      // whether they fit or not. Only rows that tie at any count (a column of one entry) or a
      // least count too long to fit need the test row by row.
      if (!all_fit && least != kNoKey && (by_count == 0 || nfc_ + least > kcap_)) {
        least = kNoKey;
        for (i64 r = 0; r < nfr_; ++r) {
          if (keys[r] != kNoKey && nfc_ + frc_[r] > kcap_ &&
              nfc_ + frc_[r] - row_entries_in_front(r) > kcap_) {
            keys[r] = kNoKey;
          }
          least = std::min(least, keys[r]);
        }
      }
      if (least == kNoKey) continue;
      const i64 cost = by_count * (least - 1) * (ccount[q] - 1);
      if (cost > best) continue;
      const double a = largest_at_key(f, keys, least, nfr_);
      if (cost == best && a <= best_abs) continue;
      best = cost;
      best_abs = a;
      rl = first_at(f, keys, least, a, nfr_);
      cl = c;
    }
    return rl >= 0 && best <= front_cost_limit_;
  }

  // Front row rl in the columns c0 <= c < c1 but the pivot's column cl, into the row of U
  // from place nu on, and the columns it holds an entry in into the list of the columns the
  // update changes (ucols_); returns the new count. Without a branch per column: whether the
  // row holds an entry is unpredictable. Every column is written to the row and to the list,
  // which keep it only where it is an entry. The loops of a front step read the front's
  // sizes and arrays through locals: a store of a byte may alias any member, which would be
  // read again on every pass.
  i64 row_of_u(i64 rl, i64 cl, i64 c0, i64 c1, const Steps::Room& room, i64 nu) {
    const i64 ld = ld_;
    const unsigned char* mk = fm_.data() + rl;
    const double* fv = fx_.data() + rl;
    double* u = u_.data();
    i64* ucols = ucols_.data();
    const i64* fcols = fcols_.data();
    i64* fccount = fccount_.data();
    i64* ucount = steps.ucount;
    for (i64 c = c0; c < c1; ++c) {
      const double x = fv[c * ld];
      const i64 in = static_cast<i64>(mk[c * ld] != 0) & static_cast<i64>(c != cl);
      const i64 j = fcols[c];
      u[c] = x;
      ucols[nu] = c;
      room.idx[nu] = static_cast<std::uint32_t>(j);
      room.val[nu] = x;
      nu += in;
      fccount[c] -= in;
      ucount[j] += in;
    }
    return nu;
  }

  void eliminate_in_front(i64 rl, i64 cl) {
    const i64 pr = frows_[rl];
    const i64 pc = fcols_[cl];
    // Bring in the rows of the pivot column and the columns of the pivot row that are still
    // outside the front.
    if (cols_.len[pc] > 0) {
      extra_rows_.assign(cols_.idx.begin() + cols_.start[pc],
                         cols_.idx.begin() + cols_.start[pc] + cols_.len[pc]);
      add_front_rows(extra_rows_.data(), static_cast<i64>(extra_rows_.size()));
    }
    // The row of U: first in the front's columns, then in the columns of the pivot row that
    // join the front below. The row holds the pivot and nu entries in the front's columns, so
    // frc_[rl] - nu - 1 of its columns lie outside the front; the room holds every column.
    const Steps::Room uroom = steps.room_u(nfc_ + frc_[rl]);
    i64 nu = row_of_u(rl, cl, 0, nfc_, uroom, 0);
    if (const i64 outside = frc_[rl] - nu - 1; outside > 0) {
      // The row's pattern holds each of its active columns once: the scan stops at the last
      // one outside the front.
      // Without a branch per column: every column is written to the list, which keeps it only
      // where it is outside the front.
      const i64 rs = rows_.start[pr];
      const i64 re = rs + rows_.len[pr];
      if (static_cast<i64>(extra_.size()) < re - rs) extra_.resize(re - rs);
      i64* extra = extra_.data();
      i64 ne = 0;
      for (i64 t = rs; t < re && ne < outside; ++t) {
        const i64 j = rows_.idx[t];
        extra[ne] = j;
        ne += static_cast<i64>(done_col_[j] == 0) & static_cast<i64>(fcol_of_[j] < 0);
      }
      const i64 joined = nfc_;
      for (i64 k = 0; k < ne; ++k) {
        ask_for_joining_columns(extra + k, ne - k);
        add_front_column(extra[k]);
      }
      nu = row_of_u(rl, cl, joined, nfc_, uroom, nu);
    }
    steps.keep_u(nu);

    done_col_[pc] = 1;
    done_row_[pr] = 1;
    active_ -= fccount_[cl] + frc_[rl] - 1;
    const double pivot = fx_[cl * ld_ + rl];

    // The column of L: multipliers of the rows that hold an entry of the pivot column.
    double* l = l_.data();
    unsigned char* lm = lmask_.data();
    {
      const double* f = &fx_[cl * ld_];
      const unsigned char* mk = &fm_[cl * ld_];
      const i64 m = nfr_;
      const i64* frows = frows_.data();
      i64* frc = frc_.data();
      const Steps::Room room = steps.room_l(m);
      i64 nl = 0;
      // Without a branch per row, as for the row of U below: every row is written to the
      // column, which keeps it only where it is an entry. Every row's quotient is taken and
      // a mask keeps it or makes it 0 (a place without an entry holds 0): a choice between
      // the quotient and 0 was compiled to a branch around the division, which mispredicted
      // on the column's pattern. (The sizes and arrays are read through locals, as in the
      // loops below.)
      for (i64 r = 0; r < m; ++r) {
        const i64 in = static_cast<i64>(mk[r] != 0) & static_cast<i64>(r != rl);
        const double x = std::bit_cast<double>(std::bit_cast<i64>(f[r] / pivot) & -in);
        l[r] = x;
        lm[r] = static_cast<unsigned char>(kFilled & -in);
        room.idx[nl] = static_cast<std::uint32_t>(frows[r]);
        room.val[nl] = x;
        frc[r] -= in;
        nl += in;
      }
      steps.keep_l(nl);
      nl_ = nl;
    }
    s_->flops += static_cast<double>(nl_);
    // The pivot row and column leave the front: the last row and column take their places.
    const i64 lr = nfr_ - 1;
    if (rl != lr) {
      const i64 ld = ld_, k = nfc_;
      double* fx = fx_.data();
      unsigned char* fm = fm_.data();
      for (i64 c = 0; c < k; ++c) {
        fx[c * ld + rl] = fx[c * ld + lr];
        fm[c * ld + rl] = fm[c * ld + lr];
      }
      l[rl] = l[lr];
      lm[rl] = lm[lr];
      frows_[rl] = frows_[lr];
      frc_[rl] = frc_[lr];
      frow_of_[frows_[rl]] = static_cast<std::int32_t>(rl);
    }
    --nfr_;
    frow_of_[pr] = -1;
    const i64 lc = nfc_ - 1;
    if (cl != lc) {
      std::copy(&fx_[lc * ld_], &fx_[lc * ld_] + nfr_, &fx_[cl * ld_]);
      std::copy(&fm_[lc * ld_], &fm_[lc * ld_] + nfr_, &fm_[cl * ld_]);
      fcols_[cl] = fcols_[lc];
      fcol_of_[fcols_[cl]] = static_cast<std::int32_t>(cl);
      fccount_[cl] = fccount_[lc];
      fmax_[cl] = fmax_[lc];
      smax_[cl] = smax_[lc];
      u_[cl] = u_[lc];
      // The last column, listed last if the update changes it, is listed at its new place.
      if (nu > 0 && ucols_[nu - 1] == lc) ucols_[nu - 1] = cl;
    }
    --nfc_;
    fcol_of_[pc] = -1;
    cols_.close(pc);
    rows_.close(pr);

    // The rank-one update of the front, four columns at a time (the multipliers are read
    // once for four columns). Fill is counted in units of kFilled: a slot is new fill where
    // the multiplier's row is marked and the slot is not; a column whose slots are all
    // entries already cannot fill.
    const i64 m = nfr_;
    const double* __restrict lv = l;
    const unsigned char* __restrict lmv = lm;
    const i64 ld = ld_;
    const i64* ucols = ucols_.data();
    if (((m + 3) & ~i64{3}) <= ld) {
      front_rank_one_update(fx_.data(), ld, ucols, nu, u_.data(), lv, m);
    } else {
      rank_one_update(fx_.data(), ld, ucols, nu, u_.data(), lv, m);
    }
    i64 q = 0;
    std::uint16_t* __restrict rowfill = rowfill_.data();
    double* fmax = fmax_.data();
    i64* fccount = fccount_.data();
    unsigned char* fm = fm_.data();
    bool any_fill = false;
    i64 fills = 0;
    for (q = 0; q < nu; ++q) {
      const i64 c = ucols[q];
      fmax[c] = -1.0;
      if (fccount[c] == m) continue;
      any_fill = true;
      unsigned added = column_fill(fm + c * ld, lmv, rowfill, m);
      added /= kFilled;
      fccount[c] += added;
      fills += added;
    }
    s_->flops += static_cast<double>(nl_ * nu);
    if (any_fill) {
      for (i64 r = 0; r < m; ++r) {
        frc_[r] += rowfill[r] / kFilled;
        rowfill[r] = 0;
      }
    }
    active_ += fills;
    end_step(pivot);
  }

  // Puts the entries of the front back into the sparse storage and lists its rows and
  // columns again.
  void close_front() {
    const i64 m = nfr_;
    const i64* frows = frows_.data();
    // The rows as the pool writes them, once for every column that holds all of them.
    Segments<true>::Index* pool_rows = pool_rows_.data();
    for (i64 r = 0; r < m; ++r) pool_rows[r] = static_cast<Segments<true>::Index>(frows[r]);
    for (i64 c = 0; c < nfc_; ++c) {
      const i64 j = fcols_[c];
      const double* f = &fx_[c * ld_];
      const unsigned char* mk = &fm_[c * ld_];
      cols_.make_room(j, fccount_[c] + 1);  // one more for the last write below
      Segments<true>::Index* idx = cols_.idx.data() + cols_.start[j] + cols_.len[j];
      double* val = cols_.val.data() + cols_.start[j] + cols_.len[j];
      i64* fill_rows = fill_rows_.data();
      i64 t = 0, nfill = 0;
      if (fccount_[c] == m) {
        // A column with an entry in every row, as most are by the time a front closes (its
        // updates fill it): its rows and values are copied whole, and a pass over the marks
        // notes the rows of the fill made in the front, which their patterns then receive.
        i64 r = 0;
        for (; r + 4 <= m; r += 4) {
          Four v;
          load_four(v, f + r);
          std::memcpy(val + r, &v, sizeof v);
          std::memcpy(idx + r, pool_rows + r, 4 * sizeof *idx);
        }
        for (; r < m; ++r) {
          idx[r] = pool_rows[r];
          val[r] = f[r];
        }
        t = m;
        for (r = 0; r < m; ++r) {
          fill_rows[nfill] = frows[r];
          nfill += (mk[r] & (kFromStorage | kFilled)) == kFilled ? 1 : 0;
        }
      } else {
        // One pass writes the entries and notes the rows of the fill.
        for (i64 r = 0; r < m; ++r) {
          const i64 i = frows[r];
          idx[t] = static_cast<Segments<true>::Index>(i);
          val[t] = f[r];
          t += mk[r] != 0 ? 1 : 0;
          fill_rows[nfill] = i;
          nfill += (mk[r] & (kFromStorage | kFilled)) == kFilled ? 1 : 0;
        }
      }
      cols_.len[j] += t;
      add_to_row_patterns(fill_rows, nfill, j);
      fcol_of_[j] = -1;
      colmax_[j] = -1.0;
      list_col(j);
    }
    for (i64 r = 0; r < nfr_; ++r) {
      frow_of_[frows_[r]] = -1;
      rcount_[frows_[r]] = frc_[r];
      list_row(frows_[r]);
    }
    nfr_ = 0;
    nfc_ = 0;
    front_open_ = false;
  }

  // Pairs the rows and columns still active as zero pivots, in increasing order.
  void zero_finish(std::vector<i64>& row_of, std::vector<i64>& col_of) {
    i64 r = b0_, k = next_;
    for (i64 j = b0_; j < b1_; ++j) {
      if (done_col_[j]) continue;
      while (done_row_[r]) ++r;
      row_of[k] = r;
      col_of[k] = j;
      done_row_[r] = 1;
      done_col_[j] = 1;
      ++k;
      steps.complete = false;
      end_step(0.0);
    }
    finish_block();
  }

  // Dense elimination of the active submatrix with partial pivoting by columns; a column
  // without an acceptable pivot waits for a later one, and what is left gets zero pivots.
  // Rows are exchanged in place, so that every update runs down contiguous columns.
  void dense_finish(std::vector<i64>& row_of, std::vector<i64>& col_of) {
    drows_.clear();
    dcols_.clear();
    for (i64 i = b0_; i < b1_; ++i) {
      if (!done_row_[i]) drows_.push_back(i);
    }
    for (i64 j = b0_; j < b1_; ++j) {
      if (!done_col_[j]) dcols_.push_back(j);
    }
    const i64 m = static_cast<i64>(drows_.size());
    // The dense row of each active row.
    i64* place = dplace_.data();
    for (i64 r = 0; r < m; ++r) place[drows_[r]] = r;
    dense_.assign(static_cast<std::size_t>(m * m), 0.0);
    double* d = dense_.data();
    for (i64 c = 0; c < m; ++c) {
      const i64 j = dcols_[c];
      const i64 s = cols_.start[j];
      for (i64 t = s; t < s + cols_.len[j]; ++t) d[c * m + place[cols_.idx[t]]] = cols_.val[t];
    }
    // drows_[r] is the row in place r; dorder_[k] the dense column in place k.
    dorder_.resize(static_cast<std::size_t>(m));
    dupd_.resize(static_cast<std::size_t>(m));
    drow_.resize(static_cast<std::size_t>(m));
    for (i64 c = 0; c < m; ++c) dorder_[c] = c;
    i64* order = dorder_.data();
    auto column_pivot = [&](i64 k, i64 c, double& big) {
      const double* f = d + c * m;
      i64 where = -1;
      big = 0.0;
      for (i64 r = k; r < m; ++r) {
        const double a = std::fabs(f[r]);
        if (a > big) {
          big = a;
          where = r;
        }
      }
      return where;
    };
    i64 k = 0;
    for (; k < m; ++k) {
      double big = 0.0;
      i64 where = column_pivot(k, order[k], big);
      if (big <= c_->zero_tol) {
        // Bring forward the first later column that has a pivot.
        for (i64 l = k + 1; l < m && big <= c_->zero_tol; ++l) {
          where = column_pivot(k, order[l], big);
          if (big > c_->zero_tol) std::swap(order[k], order[l]);
        }
        if (big <= c_->zero_tol) break;
      }
      if (where != k) {
        for (i64 c = 0; c < m; ++c) std::swap(d[c * m + k], d[c * m + where]);
        std::swap(drows_[k], drows_[where]);
      }
      double* p = d + order[k] * m;
      const double pivot = p[k];
      for (i64 r = k + 1; r < m; ++r) p[r] /= pivot;
      // The columns with an entry in the pivot row take the update below it.
      i64 nu = 0;
      for (i64 l = k + 1; l < m; ++l) {
        const i64 c = order[l];
        drow_[c] = d[c * m + k];
        dupd_[nu] = c;
        nu += drow_[c] != 0.0 ? 1 : 0;
      }
      rank_one_update(d + k + 1, m, dupd_.data(), nu, drow_.data(), p + k + 1, m - k - 1);
      s_->flops += static_cast<double>((m - k - 1) * (m - k));
      ++s_->rank;
    }
    for (i64 l = 0; l < m; ++l) {
      row_of[next_ + l] = drows_[l];
      col_of[next_ + l] = dcols_[order[l]];
      if (l >= k) {
        steps.complete = false;
        end_step(0.0);
        continue;
      }
      const double* p = d + order[l] * m;
      const Steps::Room lroom = steps.room_l(m - l - 1);
      for (i64 r = l + 1; r < m; ++r) {
        lroom.idx[r - l - 1] = static_cast<std::uint32_t>(drows_[r]);
        lroom.val[r - l - 1] = p[r];
      }
      steps.keep_l(m - l - 1);
      const Steps::Room uroom = steps.room_u(m - l - 1);
      for (i64 c = l + 1; c < m; ++c) {
        const i64 j = dcols_[order[c]];
        uroom.idx[c - l - 1] = static_cast<std::uint32_t>(j);
        uroom.val[c - l - 1] = d[order[c] * m + l];
        ++steps.ucount[j];
      }
      steps.keep_u(m - l - 1);
      end_step(p[l]);
    }
    for (i64 i : drows_) done_row_[i] = 1;
    for (i64 j : dcols_) done_col_[j] = 1;
    finish_block();
  }

  void finish_block() {
    for (i64 j = b0_; j < b1_; ++j) cols_.close(j);
    for (i64 i = b0_; i < b1_; ++i) rows_.close(i);
    s_->compressions = cols_.compressions + rows_.compressions;
  }

  const MarkowitzControls* c_ = nullptr;
  MarkowitzStats* s_ = nullptr;
  // The records of the columns and rows, which hold their segments, counts, list links and
  // a column's largest magnitude.
  Lines col_lines_, row_lines_;
  Segments<true> cols_{col_lines_};
  Segments<false> rows_{row_lines_};
  // Blocks of at least this many entries keep their column pool tight (see load).
  static constexpr i64 kTightPoolEntries = i64{1} << 20;
  CountLists clist_{col_lines_}, rlist_{row_lines_};
  WorkVector<char> done_row_, done_col_;
  LineField<&Line::max> colmax_{col_lines_};
  WorkVector<double> mult_;
  WorkVector<i64> pivot_rows_, pivot_cols_, hits_;
  // The count of each row's active entries, which the column search reads for every entry
  // it looks at: 32 bits hold any order up to kMaxOrder.
  using Count = std::uint32_t;
  static_assert(kMaxOrder <= std::numeric_limits<Count>::max());
  WorkVector<Count> rcount_;
  // The dense finish: its rows in place order, its columns, their order, the dense row of
  // each active row, the columns a step updates and their entries in the pivot row, and the
  // matrix by columns.
  WorkVector<i64> drows_, dcols_, dorder_, dplace_, dupd_;
  WorkVector<double> drow_, dense_;
  // Rows of the pivot column, and of those the ones the column being updated already holds,
  // and the pivot row: one byte per row keeps these marks in cache.
  static constexpr unsigned char kInPivotColumn = 1;
  static constexpr unsigned char kAlreadyInColumn = 2;
  static constexpr unsigned char kPivotRow = 4;
  WorkVector<unsigned char> mark_;
  // Long columns find their entries by row through an index of offsets within the segment
  // instead of a scan: a column present in nearly every row (a flow that every balance of a
  // recycle loop holds) would otherwise be read whole at every elimination step.
  std::unordered_map<i64, RowOffsets> row_offsets_;
  i64 b0_ = 0, b1_ = 0, next_ = 0, max_count_ = 0, active_ = 0;
  // The block's storage is larger than the caches: the joins of a front and the sparse steps
  // ask ahead for entries. From about a million entries the pools (12 bytes an entry of a
  // column, 4 of a row, with room) outgrow a last-level cache of tens of megabytes.
  static constexpr i64 kBeyondCacheEntries = i64{1} << 20;
  bool beyond_cache_ = false;

  // The dense front (see open_front): values and entry marks by columns, the global rows and
  // columns of its places and back, counts of its entries by place, the largest magnitude
  // of each column in the front and in the storage (-1: not known), and the step's
  // multipliers and pivot row.
  // A front pays only when it eliminates several pivots. Bases of long chains of small
  // units open thousands of 4 x 4 fronts that stop after their first pivot, each a round
  // trip of its entries through the dense block for nothing; from eight rows and columns
  // on, fronts keep going.
  static constexpr i64 kMinFrontSide = 8;
  static constexpr i64 kFrontColumnsSearched = 4;
  static constexpr i64 kFrontCostGrowth = 2;
  bool front_open_ = false;
  i64 ld_ = 0, kcap_ = 0, nfr_ = 0, nfc_ = 0, nl_ = 0;
  i64 front_cost_limit_ = std::numeric_limits<i64>::max();
  WorkVector<double> fx_;
  WorkVector<unsigned char> fm_, lmask_;
  WorkVector<i64> row_keys_;
  WorkVector<i64> frows_, fcols_, fccount_, frc_, ucols_, extra_, fill_rows_;
  // Places in the front of the rows and columns (-1: outside), read once per entry that a
  // column moving into the front holds: four bytes each keep them in cache.
  WorkVector<std::int32_t> frow_of_, fcol_of_;
  // Fill per front row in a step, in units of kFilled: zero between steps.
  WorkVector<std::uint16_t> rowfill_;
  WorkVector<double> l_, u_, fmax_, smax_;
  WorkVector<Segments<true>::Index> extra_rows_, pool_rows_;
};

// One elimination work space for the process: it outlives the analyses (see above).
ActiveMatrix& active_matrix() {
  static ActiveMatrix active;
  return active;
}

}  // namespace

void swap_step_storage(WorkVector<PositionMatrix::Index>& idx, WorkVector<double>& val) {
  auto& st = active_matrix().steps;
  st.uj.swap(idx);
  st.ux.swap(val);
  st.uj.clear();
  st.ux.clear();
  idx.clear();
  val.clear();
}

bool markowitz_order(const PositionMatrix& pm, const std::vector<i64>& blocks,
                     const MarkowitzControls& controls, std::vector<i64>& row_of,
                     std::vector<i64>& col_of, MarkowitzStats& stats, Factors* factors) {
  stats = MarkowitzStats{};
  const i64 n = pm.n;
  reserve_large_all(static_cast<std::size_t>(n), row_of, col_of);
  row_of.assign(n, 0);
  col_of.assign(n, 0);
  ActiveMatrix& active = active_matrix();
  auto& st = active.steps;
  if (factors != nullptr) {
    // The factors are replaced here. Their L and pivots took over the storage of the steps
    // at the last analysis; it goes back to the steps, so that the steps take no fresh pages.
    factors->clear();
    st.lp.swap(factors->lp);
    st.li.swap(factors->li);
    st.lx.swap(factors->lx);
    st.diag.swap(factors->diag);
    active.swap_column_pool(factors->ui, factors->ux);
    factors->clear();
  }
  bool eliminates = false;
  for (std::size_t b = 0; b + 1 < blocks.size(); ++b) eliminates |= blocks[b + 1] - blocks[b] > 1;
  active.begin(n, controls, stats, eliminates);
  st.reserve(2 * static_cast<i64>(pm.di.size()) + n, n);
  // The steps count U's columns in a work vector of the passes (none runs meanwhile), which
  // then keeps the columns' next places.
  WorkVector<i64>& next = pass_work(2);
  reserve_large(next, static_cast<std::size_t>(n + 1));
  next.assign(n, 0);
  st.ucount = next.data();
  for (std::size_t b = 0; b + 1 < blocks.size(); ++b) {
    active.run_block(pm, blocks[b], blocks[b + 1], row_of, col_of);
  }
  st.settle();
  if (factors == nullptr || !st.complete) return false;

  // Renumber the eliminations into the positions of the order found; U goes by columns,
  // each column in step order (an order in which its entries can be eliminated).
  WorkVector<i64>& rpos = pass_work(0);
  reserve_large(rpos, static_cast<std::size_t>(n + 1));
  rpos.resize(n);
  for (i64 k = 0; k < n; ++k) rpos[row_of[k]] = k;
  Factors& f = *factors;
  f.clear();
  f.n = n;
  // L and the pivots are the steps' own, with the rows renumbered in place; their storage
  // goes back to the steps at the next analysis.
  f.lp.swap(st.lp);
  f.li.swap(st.li);
  for (Factors::Index& r : f.li) r = static_cast<Factors::Index>(rpos[r]);
  f.lx.swap(st.lx);
  static_assert(std::is_same_v<Factors::Index, Segments<true>::Index>);
  active.swap_column_pool(f.ui, f.ux);
  reserve_large(f.up, static_cast<std::size_t>(n + 1));
  f.up.assign(n + 1, 0);
  // The columns of U, counted by the steps, and their next places are kept by the columns'
  // positions in pm, which the record of U holds: it is only read.
  for (i64 k = 0; k < n; ++k) f.up[k + 1] = f.up[k] + next[col_of[k]];
  for (i64 k = 0; k < n; ++k) next[col_of[k]] = f.up[k];
  reserve_large(f.ui, st.uj.size());
  reserve_large(f.ux, st.uj.size());
  f.ui.resize(st.uj.size());
  f.ux.resize(st.uj.size());
  const std::uint32_t* uq = st.uj.data();
  const double* ux = st.ux.data();
  const i64 entries = static_cast<i64>(st.uj.size());
  i64* place = next.data();
  Factors::Index* ui = f.ui.data();
  double* fx = f.ux.data();
  const i64* up = st.up.data();
  // Each entry goes to a column anywhere in U. Beyond the cache, the column's next place is
  // asked for kAhead entries ahead and the place itself, then known, half as far ahead; U
  // that lies in the cache is placed straight away, since asking would only cost instructions.
  // Up to a few megabytes (kNearEntries at 12 bytes each) the last-level cache holds U and
  // the processor's own prefetching keeps up with the columns' places: asking ahead measured
  // slower there (U of about 2e5 entries), and faster from about 3e5 entries on.
  constexpr i64 kNearEntries = i64{1} << 18;
  const auto scatter = [&](auto ask_ahead) {
    constexpr i64 kAhead = 16;
    for (i64 k = 0; k < n; ++k) {
      for (i64 t = up[k]; t < up[k + 1]; ++t) {
        if constexpr (decltype(ask_ahead)::value) {
          if (t + kAhead < entries) prefetch(&place[uq[t + kAhead]]);
          if (t + kAhead / 2 < entries) {
            const i64 ahead = place[uq[t + kAhead / 2]];
            prefetch_for_write(&ui[ahead]);
            prefetch_for_write(&fx[ahead]);
          }
        }
        const i64 at = place[uq[t]]++;
        ui[at] = static_cast<Factors::Index>(k);
        fx[at] = ux[t];
      }
    }
  };
  built_twice(entries > kNearEntries, scatter);
  f.diag.swap(st.diag);
  f.zero.assign(n, 0);
  f.rank = n;
  f.flops = stats.flops;
  f.full_pattern = true;
  return true;
}

}  // namespace vuk::sparse
