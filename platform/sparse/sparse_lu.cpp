// The sparse LU entries: analysis, factorisation and solves of one square matrix at a time.
//
// The analysis finds a maximum transversal and the block lower triangular form, then the
// pivot order of each diagonal block by Markowitz's criterion under the threshold. The
// factorisation works on the diagonal blocks only; the blocks below them are used as they
// are. The factors, the structure and a copy of the values stay here between calls (the
// library is not re-entrant and holds one matrix); IRN and KEEP carry the structure across
// processes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "platform/sparse/cpu_hints.h"
#include "platform/sparse/lu_factor.h"
#include "platform/sparse/lu_markowitz.h"
#include "platform/sparse/lu_structure.h"
#include "platform/sparse/ma48.h"
#include "platform/sparse/orderings.h"
#include "platform/sparse/vukprt.h"

namespace vuk::sparse {
namespace {

struct LuState {
  i64 n = 0;
  i64 ne = 0;
  bool analysed = false;    // the structure below belongs to keep and irn
  bool factorised = false;  // f holds the factors of pm
  WorkVector<i64> keep;     // KEEP(1..2n) as last written
  Entries entries;          // the entries IRN(1..NE) as last written holds packed
  PivotOrder order;
  PositionMatrix pm;
  PositionMatrix block_pm;  // the analysis's matrix in the block triangular order
  Factors f;
  i64 structural_rank = -1;  // -1 while unknown
  // The factors the analysis computed on its own values stand for the first factorisation
  // on the same values and controls. The position matrix holds those values. Where each
  // entry has a place of its own, they are compared there, or in sequence with a copy in
  // entry order that the spare storage of block_pm holds (block_pm.dx, then block_pm.ox);
  // otherwise (repeated or ignored entries) with a copy of the analysed values.
  bool analysis_factors = false;
  bool analysed_copy = false;
  bool analysed_in_block_pm = false;
  WorkVector<double> analysed_values;
  double analysed_threshold = 0.0;
  double analysed_zero_tol = 0.0;
  // Entries of L and U, and operations, of the analysed order on its own values (0 while
  // unknown): a normal factorisation whose re-pivoting goes far beyond them chooses a new
  // order instead.
  i64 reference_words = 0;
  double reference_flops = 0.0;
  // Work vectors of the solves.
  std::vector<double> b, y;
};

LuState& state() {
  static LuState s;
  return s;
}

// Error codes beyond the published ones.
constexpr i64 kNoAnalysis = -6;
constexpr i64 kFastFailed = -10;
constexpr i64 kNoMemory = -8;

void message(const i64* icntl, int level, std::string_view text) {
  const i64 unit = icntl[level - 1];
  if (unit < 0 || icntl[2] < level) return;
  fortran::write_record(unit, text);
}

void error_message(const i64* icntl, std::string_view routine, i64 code, std::string_view why) {
  message(icntl, 1,
          " Error return from " + std::string(routine) +
              " with INFO(1) = " + fortran::fmt_i(code, 0) + ": " + std::string(why));
}

// In two halves: the compiler writes each as a few wide stores, but the whole of INFO as a
// string instruction whose start-up costs a good part of a small fast factorisation.
void clear_info(i64* info, double* rinfo) {
  constexpr std::size_t half = VUK_MA48_LINFO / 2;
  static_assert(2 * half == VUK_MA48_LINFO);
  std::memset(info, 0, sizeof(i64) * half);
  std::memset(info + half, 0, sizeof(i64) * half);
  if (rinfo != nullptr) std::memset(rinfo, 0, sizeof(double) * VUK_MA48_LRINFO);
}

// Size checks common to the entries; 0 when the sizes are acceptable.
i64 check_sizes(i64 m, i64 n, i64 ne, i64 la) {
  if (m < 1 || n < 1 || n > kMaxOrder) return -1;
  if (ne < 0) return -2;
  if (la < ne) return -3;
  if (m != n) return -4;
  return 0;
}

// Why check_sizes gave `code`.
std::string size_error(i64 code, i64 n, i64 ne, i64 la) {
  switch (code) {
    case -1:
      return "the order " + fortran::fmt_i(n, 0) + " is out of range";
    case -2:
      return "NE = " + fortran::fmt_i(ne, 0) + " is negative";
    case -3:
      return "LA = " + fortran::fmt_i(la, 0) + " is less than NE = " + fortran::fmt_i(ne, 0);
    default:
      return "the matrix is not square";
  }
}

FactorControls factor_controls(const double* cntl) {
  FactorControls c;
  c.threshold = std::clamp(std::isnan(cntl[1]) ? 0.0 : cntl[1], 0.0, 1.0);
  c.drop_tol = cntl[2] > 0.0 ? cntl[2] : 0.0;
  c.zero_tol = cntl[3] > 0.0 ? cntl[3] : 0.0;
  return c;
}

// Rows of the valid entries, as the orderings take them (1-based column indices).
struct RowPattern {
  WorkVector<i64> ip, lenr;
  WorkVector<PositionMatrix::Index> icn;
  // lenr holds the count of each row's entries for the next row_pattern already (the
  // analysis counts them while it reads the entries).
  bool counted = false;
};

// The storage is kept between calls, as for the other work arrays of an analysis.
RowPattern& row_storage() {
  static RowPattern rp;
  return rp;
}

// The result holds until the next call.
const RowPattern& row_pattern(const Entries& en) {
  const i64 n = en.n;
  const i64 ne = static_cast<i64>(en.row.size());
  RowPattern& rp = row_storage();
  const bool counted = std::exchange(rp.counted, false);
  WorkVector<i64>& next = pass_work(0);
  reserve_large_all(static_cast<std::size_t>(n), rp.lenr, rp.ip, next);
  const Entries::Index* const row = en.row.data();
  const Entries::Index* const col = en.col.data();
  if (!counted) {
    rp.lenr.assign(n, 0);
    for (i64 e = 0; e < ne; ++e) {
      if (row[e] != Entries::kIgnored) ++rp.lenr[row[e]];
    }
  }
  rp.ip.resize(n);
  next.resize(n);
  // next[i] is the 0-based place of row i's next column.
  i64 start = 0;
  for (i64 i = 0; i < n; ++i) {
    rp.ip[i] = start + 1;
    next[i] = start;
    start += rp.lenr[i];
  }
  reserve_large(rp.icn, static_cast<std::size_t>(std::max<i64>(1, start)));
  rp.icn.resize(std::max<i64>(1, start));
  PositionMatrix::Index* const icn = rp.icn.data();
  // Entries given by rows in increasing order, the ignored ones (if any) after them, are
  // the row pattern as they stand: the first START entries, whose columns are copied while
  // their rows are checked for order in the same pass, which the compiler turns into vectors.
  if (start > 0 && row[start - 1] != Entries::kIgnored) {
    std::uint32_t descents = 0;
    icn[0] = col[0] + 1;
    for (i64 e = 1; e < start; ++e) {
      icn[e] = col[e] + 1;
      descents |= static_cast<std::uint32_t>(row[e] < row[e - 1]);
    }
    if (descents == 0) return rp;
  }
  i64* const nx = next.data();
  // The next place of the row being read is held apart while the row goes on (see analyse).
  i64 current = -1, at = 0;
  for (i64 e = 0; e < ne; ++e) {
    const i64 r = row[e];
    if (r == Entries::kIgnored) continue;
    if (r != current) {
      if (current >= 0) nx[current] = at;
      current = r;
      at = nx[r];
    }
    icn[at++] = col[e] + 1;
  }
  return rp;
}

// Vectors of the orderings and of the reorderings of an analysis that outlive one pass (the
// others are pass_work). Like its larger arrays they keep their storage between calls: for
// the small bases of a QP the allocations would otherwise cost as much as the analysis
// itself.
struct Scratch {
  WorkVector<i64> iperm, rows, cols;
  std::vector<i64> row_of, col_of;
};

Scratch& scratch() {
  static Scratch w;
  return w;
}

// Maximum transversal: iperm[k] (1-based) is the row matched to column k.
i64 transversal(const Entries& en, const RowPattern& rp, WorkVector<i64>& iperm) {
  const i64 n = en.n;
  WorkVector<i64>& iw = pass_work(0);
  reserve_large(iperm, static_cast<std::size_t>(n));
  reserve_large(iw, static_cast<std::size_t>(4 * n));
  iperm.assign(n, 0);
  iw.resize(4 * n);
  i64 numnz = 0;
  maximum_transversal(n, rp.icn.data(), rp.ip.data(), rp.lenr.data(), iperm.data(), &numnz,
                      iw.data());
  return numnz;
}

// Transversal and block lower triangular form; blocks smaller than min_block are merged
// with the blocks that follow them.
void block_order(const Entries& en, i64 min_block, i64& structural_rank, PivotOrder& order) {
  const i64 n = en.n;
  const RowPattern& rp = row_pattern(en);
  Scratch& w = scratch();
  WorkVector<i64>& iperm = w.iperm;
  structural_rank = transversal(en, rp, iperm);
  reserve_large_all(static_cast<std::size_t>(n), order.rows, order.cols);
  order.rows.resize(n);
  order.cols.resize(n);
  if (structural_rank < n) {
    // The block form needs a zero-free diagonal: one block.
    for (i64 k = 0; k < n; ++k) {
      order.rows[k] = iperm[k] - 1;
      order.cols[k] = k;
    }
    order.blocks = {0, n};
    return;
  }
  // Node k of the graph is row iperm[k] of the matrix, whose diagonal lies in column k.
  WorkVector<i64>&iw = pass_work(0), &ip = pass_work(1), &lenr = pass_work(2), &ior = pass_work(3),
  &ib = pass_work(4);
  reserve_large_all(static_cast<std::size_t>(n), ip, lenr, ior, ib);
  for (WorkVector<i64>* v : {&ip, &lenr, &ior, &ib}) v->resize(n);
  iw.resize(3 * n);
  for (i64 k = 0; k < n; ++k) {
    ip[k] = rp.ip[iperm[k] - 1];
    lenr[k] = rp.lenr[iperm[k] - 1];
  }
  i64 num = 0;
  block_triangular_order(n, rp.icn.data(), ip.data(), lenr.data(), ior.data(), ib.data(), &num,
                         iw.data());
  for (i64 k = 0; k < n; ++k) {
    order.cols[k] = ior[k] - 1;
    order.rows[k] = iperm[ior[k] - 1] - 1;
  }
  order.blocks.clear();
  for (i64 b = 0; b < num; ++b) {
    const i64 start = ib[b] - 1;
    if (!order.blocks.empty() && start - order.blocks.back() < min_block) continue;
    order.blocks.push_back(start);
  }
  order.blocks.push_back(n);
}

// Applies a reordering within the blocks: position k takes what was at row_of[k], col_of[k].
void reorder(PivotOrder& order, const std::vector<i64>& row_of, const std::vector<i64>& col_of) {
  const i64 n = static_cast<i64>(order.rows.size());
  WorkVector<i64>&rows = scratch().rows, &cols = scratch().cols;
  reserve_large_all(static_cast<std::size_t>(n), rows, cols);
  rows.resize(n);
  cols.resize(n);
  for (i64 k = 0; k < n; ++k) {
    rows[k] = order.rows[row_of[k]];
    cols[k] = order.cols[col_of[k]];
  }
  order.rows.swap(rows);
  order.cols.swap(cols);
}

// KEEP(1..n) the rows, KEEP(n+1..2n) the columns of the positions, a column negative where
// its position starts a block.
void write_keep(const PivotOrder& order, i64* keep) {
  const i64 n = static_cast<i64>(order.rows.size());
  for (i64 k = 0; k < n; ++k) {
    keep[k] = order.rows[k] + 1;
    keep[n + k] = order.cols[k] + 1;
  }
  for (std::size_t b = 0; b + 1 < order.blocks.size(); ++b) keep[n + order.blocks[b]] *= -1;
}

// Rebuilds the structure from IRN and KEEP (an analysis of another process, or arrays the
// caller changed). False when they do not describe a valid analysis.
bool restore(LuState& s, i64 n, i64 ne, const i64* irn, const i64* keep) {
  s.analysed = false;
  s.factorised = false;
  // Whatever the last analysis left belongs to another matrix.
  s.analysis_factors = false;
  s.reference_words = 0;
  s.reference_flops = 0.0;
  s.n = n;
  s.ne = ne;
  s.entries.n = n;
  s.entries.row.resize(ne);
  s.entries.col.resize(ne);
  for (i64 e = 0; e < ne; ++e) {
    const i64 v = irn[e];
    if (v == 0) {
      s.entries.row[e] = s.entries.col[e] = Entries::kIgnored;
      continue;
    }
    if (v < 1 || v > n * n) return false;
    s.entries.row[e] = static_cast<Entries::Index>(packed_row(n, v) - 1);
    s.entries.col[e] = static_cast<Entries::Index>(packed_col(n, v) - 1);
  }
  PivotOrder& o = s.order;
  o.rows.assign(n, 0);
  o.cols.assign(n, 0);
  o.blocks.clear();
  std::vector<char> row_seen(n, 0), col_seen(n, 0);
  for (i64 k = 0; k < n; ++k) {
    const i64 r = keep[k], c = keep[n + k] < 0 ? -keep[n + k] : keep[n + k];
    if (r < 1 || r > n || c < 1 || c > n || row_seen[r - 1] || col_seen[c - 1]) return false;
    row_seen[r - 1] = col_seen[c - 1] = 1;
    o.rows[k] = r - 1;
    o.cols[k] = c - 1;
    if (k == 0 || keep[n + k] < 0) o.blocks.push_back(k);
  }
  o.blocks.push_back(n);
  if (!build_position_matrix(s.entries, o, s.pm)) return false;
  s.keep.assign(keep, keep + 2 * n);
  s.structural_rank = -1;
  s.analysed = true;
  return true;
}

// IRN's word for an entry of row r and column c (0-based) of an analysis of order n (that is,
// pack_entry of the 1-based row and column); 0 for an ignored entry, whose row and column are
// both kIgnored. Written without a branch, in unsigned words and with the order in 32 bits,
// so that loops over the entries are vectorised (the order fits: kMaxOrder < 2^32).
inline std::uint64_t packed_word(std::uint32_t n, Entries::Index r, Entries::Index c) {
  static_assert(kMaxOrder <= std::numeric_limits<std::uint32_t>::max());
  const std::uint64_t keep = -static_cast<std::uint64_t>(r != Entries::kIgnored);
  return (std::uint64_t{r} + 1 + std::uint64_t{c} * n) & keep;
}

// IRN(1..NE) of the entries of an analysis of order n.
VUK_AVX2_CLONE void write_irn(std::uint32_t n, i64 ne, const Entries::Index* __restrict row,
                              const Entries::Index* __restrict col, i64* __restrict irn) {
  for (i64 e = 0; e < ne; ++e) irn[e] = static_cast<i64>(packed_word(n, row[e], col[e]));
}

// The bits in which IRN(1..NE) differs from the words of the entries of an analysis of order
// n, gathered over all words: zero when they are all equal.
VUK_AVX2_CLONE std::uint64_t irn_differences(std::uint32_t n, i64 ne,
                                             const Entries::Index* __restrict row,
                                             const Entries::Index* __restrict col,
                                             const i64* __restrict irn) {
  std::uint64_t differ = 0;
  for (i64 e = 0; e < ne; ++e) {
    differ |= static_cast<std::uint64_t>(irn[e]) ^ packed_word(n, row[e], col[e]);
  }
  return differ;
}

bool same_structure(const LuState& s, i64 n, i64 ne, const i64* irn, const i64* keep) {
  if (!s.analysed || s.n != n || s.ne != ne || !std::equal(s.keep.begin(), s.keep.end(), keep)) {
    return false;
  }
  // Every fast factorisation passes here: one pass without branches, the differences of all
  // words gathered, is the cheap way to find them all equal (the usual answer).
  return irn_differences(static_cast<std::uint32_t>(n), ne, s.entries.row.data(),
                         s.entries.col.data(), irn) == 0;
}

// True when a[e] == b[e] for every e < count. Equal is the usual answer, so every pair is
// compared, without a branch.
VUK_AVX2_CLONE bool same_values(const double* __restrict a, const double* __restrict b, i64 count) {
  i64 differ = 0;  // counted in integers, which the compiler turns into vectors
  for (i64 e = 0; e < count; ++e) differ += a[e] != b[e] ? 1 : 0;
  return differ == 0;
}

// True when A(1..NE) holds the values of the analysis, whose factors then stand.
bool values_as_analysed(const LuState& s, const double* a) {
  if (s.analysed_copy) return same_values(a, s.analysed_values.data(), s.ne);
  if (s.analysed_in_block_pm) {
    const i64 first = static_cast<i64>(s.block_pm.dx.size());
    return same_values(a, s.block_pm.dx.data(), first) &&
           same_values(a + first, s.block_pm.ox.data(), s.ne - first);
  }
  const PositionMatrix& pm = s.pm;
  for (i64 e = 0; e < s.ne; ++e) {
    const i64 t = pm.slot[e];
    if (a[e] != (t >= 0 ? pm.dx[t] : pm.ox[-1 - t])) return false;
  }
  return true;
}

// The pivot order of the entries of s by transversal, block triangular form and Markowitz's
// criterion on the values A; leaves the order, the position matrix and, when the elimination
// found every pivot, its factors, which the first factorisation on the same values takes.
MarkowitzStats choose_order(LuState& s, const double* a, const double* cntl, const i64* icntl) {
  const i64 ne = s.ne;
  const i64 min_block = std::max<i64>(1, icntl[5]);
  PositionMatrix& pm = s.block_pm;
  // The row pattern serves only until the blocks are found, and the rows of the position
  // matrix of the blocks only from then on: the two take turns with one array.
  row_storage().icn.swap(pm.di);
  block_order(s.entries, min_block, s.structural_rank, s.order);
  row_storage().icn.swap(pm.di);
  // The last reordering took this matrix's slots and block numbers over; the matrix of the
  // order chosen here is renumbered from this one, so its storage serves here meanwhile.
  pm.slot.swap(s.pm.slot);
  pm.block_of.swap(s.pm.block_of);
  // The row pattern's counts of the rows' entries serve the position matrix's rows.
  build_position_matrix(s.entries, s.order, pm,
                        std::span<const double>(a, static_cast<std::size_t>(ne)),
                        row_storage().lenr);

  MarkowitzControls mc;
  mc.threshold = factor_controls(cntl).threshold;
  mc.zero_tol = factor_controls(cntl).zero_tol;
  mc.dense_density = cntl[0];
  mc.search_limit = icntl[3];
  MarkowitzStats stats;
  std::vector<i64>&row_of = scratch().row_of, &col_of = scratch().col_of;
  // The diagonal blocks of the position matrix of the order found are built once the
  // elimination's record of U is spent, in its storage; the next elimination takes it back.
  swap_step_storage(s.pm.di, s.pm.dx);
  const bool factors = markowitz_order(pm, s.order.blocks, mc, row_of, col_of, stats, &s.f);
  swap_step_storage(s.pm.di, s.pm.dx);
  if (is_identity(row_of) && is_identity(col_of)) {
    // Every pivot stayed in its place (a triangular matrix, or blocks the search kept in
    // their order): the matrix just built is already that of the order found. A small
    // basis is often such, and renumbering would cost a good part of its analysis.
    std::swap(pm, s.pm);
  } else {
    reorder(s.order, row_of, col_of);
    reorder_positions(s.entries, s.order, row_of, col_of, pm, s.pm);
  }
  s.analysis_factors = false;
  s.reference_words = 0;
  s.reference_flops = 0.0;
  if (factors) {
    s.reference_words = static_cast<i64>(s.f.li.size() + s.f.ui.size());
    s.reference_flops = s.f.flops;
    if (factor_controls(cntl).drop_tol == 0.0) {
      s.analysis_factors = true;
      s.analysed_copy = static_cast<i64>(s.pm.di.size() + s.pm.oi.size()) != ne;
      if (s.analysed_copy) s.analysed_values.assign(a, a + ne);
      // The matrix in the block order is spent (renumbered into s.pm, or left with the
      // storage s.pm had); where its values' arrays hold exactly NE values, they keep the
      // analysed values in entry order, which the first factorisation then reads in sequence
      // rather than scattered through the slots of s.pm.
      const auto first = static_cast<i64>(pm.dx.size());
      s.analysed_in_block_pm = !s.analysed_copy && first + static_cast<i64>(pm.ox.size()) == ne;
      if (s.analysed_in_block_pm) {
        std::copy(a, a + first, pm.dx.begin());
        std::copy(a + first, a + ne, pm.ox.begin());
      }
      s.analysed_threshold = mc.threshold;
      s.analysed_zero_tol = mc.zero_tol;
    }
  }
  return stats;
}

// Forgets the matrix of s but keeps the storage of its largest arrays, which the next
// analysis fills again: taking fresh pages for them costs as much as a good part of the
// analysis.
void reset_keeping_storage(LuState& s) {
  // The words of a fresh LuState, from one made once: making one on every analysis would
  // cost its vectors' construction and destruction each time.
  static const LuState fresh;
  s.n = fresh.n;
  s.ne = fresh.ne;
  s.analysed = fresh.analysed;
  s.factorised = fresh.factorised;
  s.f.clear();
  s.structural_rank = fresh.structural_rank;
  s.analysis_factors = fresh.analysis_factors;
  s.analysed_copy = fresh.analysed_copy;
  s.analysed_in_block_pm = fresh.analysed_in_block_pm;
  s.analysed_threshold = fresh.analysed_threshold;
  s.analysed_zero_tol = fresh.analysed_zero_tol;
  s.reference_words = fresh.reference_words;
  s.reference_flops = fresh.reference_flops;
}

void analyse(i64 n, i64 ne, const double* a, i64* irn, const i64* jcn, i64* keep,
             const double* cntl, const i64* icntl, i64* info, double* rinfo) {
  LuState& s = state();
  reset_keeping_storage(s);
  s.n = n;
  s.ne = ne;
  s.entries.n = n;
  reserve_large(s.entries.row, static_cast<std::size_t>(ne));
  reserve_large(s.entries.col, static_cast<std::size_t>(ne));
  s.entries.row.resize(ne);
  s.entries.col.resize(ne);
  // The rows are counted for the row pattern on the way; place n counts the entries out of
  // range. An index below 1 wraps round to a large unsigned one.
  RowPattern& rp = row_storage();
  WorkVector<i64>& count = rp.lenr;
  reserve_large(count, static_cast<std::size_t>(n + 1));
  count.assign(n + 1, 0);
  {
    Entries::Index* const row = s.entries.row.data();
    Entries::Index* const col = s.entries.col.data();
    i64* const rows = count.data();
    const auto un = static_cast<std::uint64_t>(n);
    // Entries given row by row would make each count wait for the one before it to be
    // stored: the count of the row being read is held apart while the row goes on.
    i64 current = n, run = 0;
    for (i64 e = 0; e < ne; ++e) {
      const std::uint64_t i = static_cast<std::uint64_t>(irn[e]) - 1,
                          j = static_cast<std::uint64_t>(jcn[e]) - 1;
      const bool valid = (i < un) & (j < un);
      row[e] = valid ? static_cast<Entries::Index>(i) : Entries::kIgnored;
      col[e] = valid ? static_cast<Entries::Index>(j) : Entries::kIgnored;
      const i64 r = valid ? static_cast<i64>(i) : n;
      if (r != current) {
        rows[current] += run;
        current = r;
        run = 0;
      }
      ++run;
    }
    rows[current] += run;
  }
  const i64 out_of_range = count[n];
  count.pop_back();
  rp.counted = true;
  const MarkowitzStats stats = choose_order(s, a, cntl, icntl);
  const i64 structural = s.structural_rank;
  // Repeated entries share their first occurrence's place in the position matrix.
  const i64 repeated = ne - out_of_range - static_cast<i64>(s.pm.di.size() + s.pm.oi.size());

  write_irn(static_cast<std::uint32_t>(n), ne, s.entries.row.data(), s.entries.col.data(), irn);
  write_keep(s.order, keep);
  s.keep.assign(keep, keep + 2 * n);
  s.structural_rank = structural;
  s.analysed = true;

  info[1] = stats.compressions;
  info[2] = ne;
  info[4] = stats.rank;
  info[9] = structural;
  info[10] = repeated;
  info[11] = out_of_range;
  rinfo[0] = stats.flops;
  if (repeated > 0 || out_of_range > 0) {
    info[0] = 1;
    message(icntl, 2,
            " Warning from MA48ADI: " + fortran::fmt_i(out_of_range, 0) +
                " entries out of range ignored, " + fortran::fmt_i(repeated, 0) +
                " repeated entries summed");
  } else if (stats.rank < n) {
    info[0] = 2;
    message(icntl, 2,
            " Warning from MA48ADI: the matrix is rank deficient, estimated rank " +
                fortran::fmt_i(stats.rank, 0) + " of " + fortran::fmt_i(n, 0));
  }
}

// Entries of L and U a factorisation may reach before the work-space allowance (VUKPRT word
// 5 times word 4, counted in factor words as INFO(4)) is passed; 0 when there is none.
i64 allowed_entries(const LuState& s) {
  if (VUKPRT.work_reference <= 0 || !(VUKPRT.analysis_threshold > 0.0)) return 0;
  const double words = VUKPRT.analysis_threshold * static_cast<double>(VUKPRT.work_reference);
  const double entries = words - static_cast<double>(s.n + static_cast<i64>(s.pm.ox.size()));
  return entries < 1.0 ? 1 : entries > 9e18 ? 0 : static_cast<i64>(entries);
}

// JOB 1: the analysed order with threshold re-pivoting. Re-pivoting on values far from those
// of the analysis can fill without bound: past the work-space allowance the factorisation
// stops with -33 (the caller analyses afresh); past one and a half times the analysed fill or
// twice its operations it chooses a new order on the current values itself. False when it ends with
// an error in INFO(1).
bool normal_factorisation(LuState& s, const double* a, i64* keep, const double* cntl,
                          const i64* icntl, i64* info) {
  FactorControls fc = factor_controls(cntl);
  const i64 allowed = allowed_entries(s);
  const i64 repair = s.reference_words > 0 ? s.reference_words + s.reference_words / 2 + s.n : 0;
  fc.fill_limit = allowed > 0 && (repair == 0 || allowed <= repair) ? allowed : repair;
  fc.flop_limit =
      s.reference_flops > 0.0 ? 2.0 * s.reference_flops + static_cast<double>(s.n) : 0.0;
  std::vector<i64> row_of, col_of;
  // Factors of this position matrix that kept its order give the same factorisation without
  // its search while every pivot still passes.
  const FactorOutcome outcome =
      s.factorised && refactorise_in_order(s.pm, s.order.blocks, fc, s.f)
          ? FactorOutcome::kDone
          : factorise(s.pm, s.order.blocks, PivotMode::kThreshold, fc, s.f, row_of, col_of);
  if (outcome == FactorOutcome::kTooMuchFill) {
    s.factorised = false;
    if (fc.fill_limit == allowed &&
        static_cast<i64>(s.f.li.size() + s.f.ui.size()) > fc.fill_limit) {
      info[0] = -33;
      info[3] = s.f.words() + static_cast<i64>(s.pm.ox.size());
      error_message(icntl, "MA48BDI", -33, "the factors grew past the work-space allowance");
      return false;
    }
    message(icntl, 2, " Warning from MA48BDI: re-pivoting filled too much; a new order is chosen");
    choose_order(s, a, cntl, icntl);
    if (!s.analysis_factors) {
      fc.fill_limit = allowed;
      fc.flop_limit = 0.0;
      if (factorise(s.pm, s.order.blocks, PivotMode::kThreshold, fc, s.f, row_of, col_of) ==
          FactorOutcome::kTooMuchFill) {
        info[0] = -33;
        error_message(icntl, "MA48BDI", -33, "the factors grew past the work-space allowance");
        return false;
      }
      if (!is_identity(row_of) || !is_identity(col_of)) {
        reorder(s.order, row_of, col_of);
        build_position_matrix(s.entries, s.order, s.pm);
      }
    }
    s.analysis_factors = false;
    load_values(s.pm, std::span<const double>(a, static_cast<std::size_t>(s.ne)));
    write_keep(s.order, keep);
    s.keep.assign(keep, keep + 2 * s.n);
    s.factorised = true;
    return true;
  }
  if (!is_identity(row_of) || !is_identity(col_of)) {
    reorder(s.order, row_of, col_of);
    build_position_matrix(s.entries, s.order, s.pm);
    load_values(s.pm, std::span<const double>(a, static_cast<std::size_t>(s.ne)));
    write_keep(s.order, keep);
    s.keep.assign(keep, keep + 2 * s.n);
  }
  if (s.reference_words == 0) {
    s.reference_words = static_cast<i64>(s.f.li.size() + s.f.ui.size());
    s.reference_flops = s.f.flops;
  }
  s.factorised = true;
  return true;
}

void factorise_entry(i64 n, i64 ne, i64* job, const double* a, const i64* irn, i64* keep,
                     const double* cntl, const i64* icntl, i64* info, double* rinfo) {
  LuState& s = state();
  if (!same_structure(s, n, ne, irn, keep) && !restore(s, n, ne, irn, keep)) {
    s = LuState{};
    info[0] = kNoAnalysis;
    error_message(icntl, "MA48BDI", kNoAnalysis, "IRN and KEEP hold no analysis of this matrix");
    return;
  }
  const bool from_analysis = s.analysis_factors;
  s.analysis_factors = false;
  // Values unchanged since the analysis are in the position matrix already.
  const bool unchanged = from_analysis && values_as_analysed(s, a);
  if (!unchanged) load_values(s.pm, std::span<const double>(a, static_cast<std::size_t>(ne)));
  const FactorControls fc = factor_controls(cntl);
  std::vector<i64> row_of, col_of;
  if (*job == 2 && from_analysis) {
    // The analysis left factors of the same order: a first fast job starts from them.
    s.factorised = true;
  }
  if (*job == 2) {
    bool ok;
    if (s.factorised && s.f.full_pattern) {
      ok = refactorise(s.pm, s.order.blocks, fc, s.f);
    } else {
      ok = factorise(s.pm, s.order.blocks, PivotMode::kForced, fc, s.f, row_of, col_of) ==
           FactorOutcome::kDone;
    }
    s.factorised = ok;
    if (!ok) {
      if (icntl[10] == 0) {
        info[0] = kFastFailed;
        error_message(icntl, "MA48BDI", kFastFailed, "the pivot sequence is unstable");
        return;
      }
      message(icntl, 2, " Warning from MA48BDI: the pivot sequence is unstable; JOB = 1 used");
      *job = 1;
    }
  }
  if (*job == 1 && from_analysis && fc.drop_tol == 0.0 && fc.threshold == s.analysed_threshold &&
      fc.zero_tol == s.analysed_zero_tol && unchanged) {
    s.factorised = true;
  } else if (*job == 1 && !normal_factorisation(s, a, keep, cntl, icntl, info)) {
    return;
  }
  const Factors& f = s.f;
  if (f.rank < n && s.structural_rank < 0) {
    WorkVector<i64> iperm;
    s.structural_rank = transversal(s.entries, row_pattern(s.entries), iperm);
  }
  info[3] = f.words() + static_cast<i64>(s.pm.ox.size());
  info[4] = f.rank;
  info[5] = f.dropped;
  info[9] = f.rank == n ? n : s.structural_rank;
  rinfo[0] = f.flops;
  if (f.rank < n) {
    info[0] = 2;
    message(icntl, 2,
            " Warning from MA48BDI: the matrix is rank deficient, estimated rank " +
                fortran::fmt_i(f.rank, 0) + " of " + fortran::fmt_i(n, 0));
  }
  // A factorisation that has grown past the allowance of the last fresh one.
  const double allowed = VUKPRT.analysis_threshold * static_cast<double>(VUKPRT.work_reference);
  if (VUKPRT.work_reference > 0 && VUKPRT.analysis_threshold > 0.0 &&
      static_cast<double>(info[3]) > allowed) {
    info[0] = -33;
    error_message(icntl, "MA48BDI", -33,
                  "the factors need " + fortran::fmt_i(info[3], 0) + " words, more than allowed");
  }
}

// r = b - M x in positions (M' for transpose), with |M||x| and the largest |M| of each row.
void residual(const PositionMatrix& pm, bool transpose, const std::vector<double>& x,
              const std::vector<double>& b, std::vector<double>& r, std::vector<double>& ax,
              std::vector<double>& rowmax) {
  const i64 n = pm.n;
  r = b;
  ax.assign(n, 0.0);
  rowmax.assign(n, 0.0);
  auto add = [&](i64 row, i64 col, double v) {
    const i64 i = transpose ? col : row;
    const i64 j = transpose ? row : col;
    r[i] -= v * x[j];
    ax[i] += std::fabs(v * x[j]);
    rowmax[i] = std::max(rowmax[i], std::fabs(v));
  };
  for (i64 q = 0; q < n; ++q) {
    for (i64 t = pm.dp[q]; t < pm.dp[q + 1]; ++t) add(pm.di[t], q, pm.dx[t]);
    for (i64 t = pm.op[q]; t < pm.op[q + 1]; ++t) add(pm.oi[t], q, pm.ox[t]);
  }
}

// Componentwise backward errors of Arioli, Demmel and Duff: omega1 over the rows where
// |M||x| + |b| is safely non-zero, omega2 over the others.
void backward_errors(const std::vector<double>& r, const std::vector<double>& ax,
                     const std::vector<double>& rowmax, const std::vector<double>& b,
                     const std::vector<double>& x, double& w1, double& w2) {
  const std::size_t n = r.size();
  double xmax = 0.0;
  for (double v : x) xmax = std::max(xmax, std::fabs(v));
  const double tau = 1000.0 * static_cast<double>(n) * std::numeric_limits<double>::epsilon();
  w1 = w2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d1 = ax[i] + std::fabs(b[i]);
    if (d1 > tau * (rowmax[i] * xmax + std::fabs(b[i]))) {
      w1 = std::max(w1, std::fabs(r[i]) / d1);
    } else {
      const double d2 = ax[i] + rowmax[i] * xmax;
      if (d2 > 0.0) w2 = std::max(w2, std::fabs(r[i]) / d2);
    }
  }
}

void solve_entry(i64 n, bool transpose, i64 job, const double* rhs, double* x, double* error,
                 const i64* icntl, i64* info) {
  LuState& s = state();
  if (!s.factorised || s.n != n) {
    info[0] = kNoAnalysis;
    error_message(icntl, "MA48CDI", kNoAnalysis, "there are no factors of this matrix");
    return;
  }
  // In positions: rows of the matrix for A x = b, its columns for A' x = b.
  const WorkVector<i64>& in = transpose ? s.order.cols : s.order.rows;
  const WorkVector<i64>& out = transpose ? s.order.rows : s.order.cols;
  std::vector<double>& b = s.b;
  std::vector<double>& y = s.y;
  y.resize(n);
  for (i64 k = 0; k < n; ++k) y[k] = rhs[in[k]];
  if (job == 2) b.assign(y.begin(), y.end());  // the right-hand side the refinement measures
  solve_positions(s.pm, s.order.blocks, s.f, transpose, y);
  if (job == 2) {
    std::vector<double> r, ax, rowmax;
    residual(s.pm, transpose, y, b, r, ax, rowmax);
    double w1 = 0.0, w2 = 0.0;
    backward_errors(r, ax, rowmax, b, y, w1, w2);
    const i64 steps = icntl[8];
    const double eps = std::numeric_limits<double>::epsilon();
    for (i64 it = 0; it < steps && w1 + w2 > eps; ++it) {
      std::vector<double> d = r;
      solve_positions(s.pm, s.order.blocks, s.f, transpose, d);
      std::vector<double> trial(y);
      for (i64 k = 0; k < n; ++k) trial[k] += d[k];
      std::vector<double> tr, tax, trow;
      residual(s.pm, transpose, trial, b, tr, tax, trow);
      double t1 = 0.0, t2 = 0.0;
      backward_errors(tr, tax, trow, b, trial, t1, t2);
      if (!(t1 + t2 < w1 + w2)) break;
      const bool slow = t1 + t2 > 0.5 * (w1 + w2);
      y.swap(trial);
      r.swap(tr);
      w1 = t1;
      w2 = t2;
      if (slow) break;
    }
    error[0] = w1;
    error[1] = w2;
    error[2] = 0.0;
  }
  for (i64 k = 0; k < n; ++k) x[out[k]] = y[k];
}

}  // namespace

}  // namespace vuk::sparse

using vuk::sparse::i64;

extern "C" void MA48ID(double* cntl, int64_t* icntl) {
  std::fill(cntl, cntl + VUK_MA48_LCNTL, 0.0);
  std::fill(icntl, icntl + VUK_MA48_LICNTL, 0);
  cntl[0] = 0.5;
  cntl[1] = 0.01;
  icntl[0] = 6;
  icntl[1] = 6;
  icntl[2] = 2;
  icntl[3] = 3;
  icntl[4] = 32;
  icntl[5] = 1;
  icntl[8] = 10;
  icntl[10] = 1;
}

namespace vuk::sparse {
namespace {

// The checks common to the analysis and the factorisation: sizes, then JOB. Returns false
// (INFO(1) set, the message written) when the call cannot go on; `minimum` is the INFO word
// that receives the LA needed. The message is composed only when a check fails: a fast
// factorisation of a small basis costs little more than these checks.
bool accept_call(std::string_view routine, i64 m, i64 n, i64 ne, i64 la, bool job_ok,
                 std::string_view job_rule, const i64* icntl, i64* info, i64& minimum) {
  const i64 code = check_sizes(m, n, ne, la);
  if (code == 0 && job_ok) [[likely]] {
    return true;
  }
  if (code == 0) {
    info[0] = -5;
    error_message(icntl, routine, -5, job_rule);
    return false;
  }
  info[0] = code;
  if (code == -3) minimum = ne;
  error_message(icntl, routine, code, size_error(code, n, ne, la));
  return false;
}

// Runs an entry's work; running out of memory forgets the matrix and is reported. Inlined
// into each entry, so that the work's arguments are not first gathered into a closure.
template <class Work>
[[gnu::always_inline]] inline void guarded(std::string_view routine, const i64* icntl, i64* info,
                                           bool forget, Work&& work) {
  try {
    work();
  } catch (const std::bad_alloc&) {
    if (forget) state() = {};
    info[0] = kNoMemory;
    error_message(icntl, routine, kNoMemory, "out of memory");
  }
}

}  // namespace
}  // namespace vuk::sparse

extern "C" void MA48ADI(const int64_t* m, const int64_t* n, const int64_t* ne, const int64_t* job,
                        const int64_t* la, double* a, int64_t* irn, int64_t* jcn, int64_t* keep,
                        const double* cntl, const int64_t* icntl, int64_t*, int64_t* info,
                        double* rinfo) {
  using namespace vuk::sparse;
  clear_info(info, rinfo);
  if (!accept_call("MA48ADI", *m, *n, *ne, *la, *job == 1, "JOB is not 1", icntl, info, info[2])) {
    return;
  }
  guarded("MA48ADI", icntl, info, true,
          [&] { analyse(*n, *ne, a, irn, jcn, keep, cntl, icntl, info, rinfo); });
}

extern "C" void MA48BDI(const int64_t* m, const int64_t* n, const int64_t* ne, int64_t* job,
                        const int64_t* la, double* a, int64_t* irn, int64_t*, int64_t* keep,
                        const double* cntl, const int64_t* icntl, double*, int64_t*, int64_t* info,
                        double* rinfo) {
  using namespace vuk::sparse;
  clear_info(info, rinfo);
  if (!accept_call("MA48BDI", *m, *n, *ne, *la, *job == 1 || *job == 2, "JOB is neither 1 nor 2",
                   icntl, info, info[3])) {
    return;
  }
  guarded("MA48BDI", icntl, info, true,
          [&] { factorise_entry(*n, *ne, job, a, irn, keep, cntl, icntl, info, rinfo); });
}

extern "C" void MA48CDI(const int64_t* m, const int64_t* n, const int64_t* trans,
                        const int64_t* job, const int64_t*, const double*, const int64_t*,
                        const int64_t*, const double*, const int64_t* icntl, const double* rhs,
                        double* x, double* error, double*, int64_t*, int64_t* info) {
  info[0] = 0;
  if (*m != *n || *n < 1) {
    info[0] = -1;
    vuk::sparse::error_message(icntl, "MA48CDI", -1, "the order is out of range");
    return;
  }
  vuk::sparse::guarded("MA48CDI", icntl, info, false, [&] {
    vuk::sparse::solve_entry(*n, (*trans & 1) != 0, *job, rhs, x, error, icntl, info);
  });
}
