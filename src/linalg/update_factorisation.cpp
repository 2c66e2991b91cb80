// Factorisation of a sparse matrix into the column-replacement storage, so that its columns
// can be replaced afterwards: Markowitz pivoting under a relative threshold, the candidates
// found through lists of rows and columns by their entry counts, cheapest counts first.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "include/vuk_types.h"
#include "linalg/update_files.h"
#include "linalg/update_messages.h"
#include "linalg/vuk_linalg.h"
#include "platform/fortran/format.h"

namespace {

using vuk::Array1;
using vuk::i64;
using vuk::fortran::fmt_i;
using vuk::linalg::FactorFiles;

constexpr double kMinThreshold = 2.3e-16;

class Factorisation {
 public:
  Factorisation(FactorFiles& f, i64* iw, double u, double& g)
      : f_(f),
        n_(f.n()),
        first_row_(iw + 2 * n_),
        first_col_(iw + 3 * n_),
        prev_row_(iw + 4 * n_),
        prev_col_(iw + 5 * n_),
        next_row_(iw + 6 * n_),
        next_col_(iw + 7 * n_),
        u_(u),
        g_(g) {}

  // Returns G: the growth, or the negative code of the failure (after its messages).
  double run(i64 nz) {
    start_lines();
    if (!count_entries(nz)) return -3.0;
    LSOLVD.lenl = 0;
    LSOLVD.lrow = LSOLVD.lcol = LSOLVD.lenu;
    LSOLVD.ncp = 0;
    if (!set_column_starts()) return -2.0;
    const i64 nc = n_;
    const i64 entries = LSOLVD.lenu;
    const i64 disp = 0;
    MC20AD(&nc, &entries, f_.a.data(), f_.col_of.data(), f_.row_start.data(), f_.row_of.data(),
           &disp);
    if (!build_column_file()) return -4.0;
    for (i64 i = 1; i <= n_; ++i) link_row(i);
    for (i64 j = 1; j <= n_; ++j) link_col(j);
    for (i64 p = 1; p <= n_; ++p) {
      const double status = eliminate(p);
      if (status < 0.0) return status;
    }
    final_form();
    return g_;
  }

 private:
  void start_lines() {
    g_ = 0.0;
    for (i64 i = 1; i <= n_; ++i) {
      f_.w(i) = 0.0;
      f_.row_len(i) = f_.col_len(i) = 0;
      first_row_(i) = first_col_(i) = prev_row_(i) = 0;
    }
  }

  // Drops the entries the tolerance does not keep (the last entry takes the place of one
  // dropped), checks the others and counts them by row and column.
  bool count_entries(i64 nz) {
    i64& lenu = LSOLVD.lenu;
    lenu = std::max<i64>(nz, 0);
    i64 k = 1;
    while (k <= lenu) {
      const double v = f_.a(k);
      if (std::fabs(v) <= f_.small()) {
        f_.a(k) = f_.a(lenu);
        f_.row_of(k) = f_.row_of(lenu);
        f_.col_of(k) = f_.col_of(lenu);
        --lenu;
        continue;
      }
      g_ = std::max(g_, std::fabs(v));
      const i64 i = f_.row_of(k);
      const i64 j = f_.col_of(k);
      // A value that is not a finite number cannot be factorised and is reported like an
      // entry outside the matrix.
      if (i < 1 || i > n_ || j < 1 || j > n_ || !std::isfinite(v)) {
        vuk::linalg::report_factorisation_error("Element " + fmt_i(k, 7) + " is in row " +
                                                fmt_i(i, 5) + " and column " + fmt_i(j, 5));
        return false;
      }
      ++f_.row_len(i);
      ++f_.col_len(j);
      ++k;
    }
    return true;
  }

  // Column j's block will end just before col_start(j); every row and column needs an entry.
  bool set_column_starts() {
    i64 s = 1;
    for (i64 r = 1; r <= n_; ++r) {
      s += f_.col_len(r);
      f_.col_start(r) = s;
      const bool row = f_.row_len(r) <= 0;
      if (row || f_.col_len(r) <= 0) {
        vuk::linalg::report_factorisation_error(std::string(row ? "ROW" : "COL") + fmt_i(r, 5) +
                                                " has no elements");
        return false;
      }
    }
    return true;
  }

  // With the entries sorted by rows, lists the rows of every column in increasing order; an
  // entry met twice is refused.
  bool build_column_file() {
    Array1<i64>& seen = prev_row_;  // the last row that met each column
    for (i64 r = n_; r >= 1; --r) {
      const i64 first = f_.row_start(r);
      for (i64 k = first; k < first + f_.row_len(r); ++k) {
        const i64 j = f_.col_of(k);
        if (seen(j) == r) {
          vuk::linalg::report_repeated_entry(r, j);
          return false;
        }
        seen(j) = r;
        --f_.col_start(j);
        f_.row_of(f_.col_start(j)) = r;
      }
    }
    return true;
  }

  void link_row(i64 i) { link(i, f_.row_len(i), first_row_, prev_row_, next_row_); }
  void link_col(i64 j) { link(j, f_.col_len(j), first_col_, prev_col_, next_col_); }
  void unlink_row(i64 i) { unlink(i, f_.row_len(i), first_row_, prev_row_, next_row_); }
  void unlink_col(i64 j) { unlink(j, f_.col_len(j), first_col_, prev_col_, next_col_); }

  static void link(i64 item, i64 count, Array1<i64> first, Array1<i64> prev, Array1<i64> next) {
    const i64 old = first(count);
    next(item) = old;
    prev(item) = 0;
    if (old != 0) prev(old) = item;
    first(count) = item;
  }

  static void unlink(i64 item, i64 count, Array1<i64> first, Array1<i64> prev, Array1<i64> next) {
    const i64 before = prev(item);
    const i64 after = next(item);
    if (before != 0) {
      next(before) = after;
    } else {
      first(count) = after;
    }
    if (after != 0) prev(after) = before;
  }

  // The largest magnitude in row i and the magnitude of its entry in column j (0 if none).
  std::pair<double, double> row_magnitudes(i64 i, i64 j) const {
    double largest = 0.0;
    double entry = 0.0;
    const i64 first = f_.row_start(i);
    for (i64 k = first; k < first + f_.row_len(i); ++k) {
      const double v = std::fabs(f_.a(k));
      largest = std::max(largest, v);
      if (f_.col_of(k) == j) entry = v;
    }
    return {largest, entry};
  }

  // Markowitz search: the cost (r-1)(c-1), formed in single precision, over the columns and
  // then the rows of each count z from 1, a candidate passing the threshold test against the
  // largest entry of its row. No cheaper pivot is left once the best cost is at most (z-1)^2.
  bool search(i64& pivot_row, i64& pivot_col) const {
    float best = static_cast<float>(n_) * static_cast<float>(n_);
    bool found = false;
    const auto accept = [&](float cost, i64 i, i64 j) {
      best = cost;
      pivot_row = i;
      pivot_col = j;
      found = true;
    };
    for (i64 z = 1; z <= n_; ++z) {
      const float zf = static_cast<float>(z - 1);
      const float bound = zf * zf;
      if (best <= bound) return found;
      for (i64 j = first_col_(z); j != 0; j = next_col_(j)) {
        const i64 first = f_.col_start(j);
        for (i64 k = first; k < first + f_.col_len(j); ++k) {
          const i64 i = f_.row_of(k);
          const float cost = zf * static_cast<float>(f_.row_len(i) - 1);
          if (!(cost < best)) continue;
          if (z > 1) {
            const auto [largest, entry] = row_magnitudes(i, j);
            if (!(entry >= u_ * largest)) continue;
          }
          accept(cost, i, j);
          if (best <= bound) return true;
        }
      }
      for (i64 i = first_row_(z); i != 0; i = next_row_(i)) {
        const double largest = row_magnitudes(i, 0).first;
        const i64 first = f_.row_start(i);
        for (i64 k = first; k < first + f_.row_len(i); ++k) {
          if (!(std::fabs(f_.a(k)) >= u_ * largest)) continue;
          const i64 j = f_.col_of(k);
          const float cost = zf * static_cast<float>(f_.col_len(j) - 1);
          if (!(cost < best)) continue;
          accept(cost, i, j);
          if (best <= bound) return true;
        }
      }
    }
    return found;
  }

  // With finite entries the search always finds a pivot; values that overflowed on the way
  // can fail every threshold test, and then the shortest row gives its first entry.
  void fallback_pivot(i64& pivot_row, i64& pivot_col) const {
    for (i64 z = 1; z <= n_; ++z) {
      const i64 i = first_row_(z);
      if (i == 0) continue;
      pivot_row = i;
      pivot_col = f_.col_of(f_.row_start(i));
      return;
    }
  }

  double eliminate(i64 p) {
    i64 pr = 0;
    i64 pc = 0;
    if (!search(pr, pc)) fallback_pivot(pr, pc);
    if (pr == 0) return -5.0;

    const i64 col_first = f_.col_start(pc);
    for (i64 k = col_first; k < col_first + f_.col_len(pc); ++k) unlink_row(f_.row_of(k));
    const i64 row_first = f_.row_start(pr);
    for (i64 k = row_first; k < row_first + f_.row_len(pr); ++k) unlink_col(f_.col_of(k));
    prev_row_(pr) = -p;
    prev_col_(pc) = -p;

    // The pivot row leaves the active columns and takes its pivot to the front.
    for (i64 k = row_first; k < row_first + f_.row_len(pr); ++k)
      f_.remove_from_column(f_.col_of(k), pr);
    f_.swap_row_slots(f_.find_in_row(pr, pc), row_first);
    const double pivot = f_.a(row_first);

    for (i64 t = 0; t < f_.col_len(pc); ++t) {
      const i64 r = f_.row_of(f_.col_start(pc) + t);
      f_.swap_row_slots(f_.find_in_row(r, pc), f_.row_start(r));
      const double mu = -f_.a(f_.row_start(r)) / pivot;
      if (!f_.combine_rows(pr, r, mu, g_) || !f_.record_operation(pr, r, mu)) {
        vuk::linalg::report_factorisation_workspace(f_.ia());
        return -7.0;
      }
      --LSOLVD.lenu;
    }

    // The rows of the pivot column and the other columns of the pivot row join the lists of
    // their new counts; one left empty depends on the pivots taken so far.
    const i64 first = f_.col_start(pc);
    for (i64 k = first; k < first + f_.col_len(pc); ++k) {
      const i64 r = f_.row_of(k);
      f_.row_of(k) = 0;
      if (f_.row_len(r) == 0) return dependent(true, p, r);
      link_row(r);
    }
    f_.col_len(pc) = 0;
    const i64 pivot_first = f_.row_start(pr);  // a compression may have moved the row
    for (i64 k = pivot_first + 1; k < pivot_first + f_.row_len(pr); ++k) {
      const i64 j = f_.col_of(k);
      if (f_.col_len(j) == 0) return dependent(false, p, j);
      link_col(j);
    }
    return 0.0;
  }

  // The pivots of steps 1..P, rows or columns, in IW(.,1), then the line left empty.
  double dependent(bool rows, i64 p, i64 line) {
    const Array1<i64>& marks = rows ? prev_row_ : prev_col_;
    for (i64 i = 1; i <= n_; ++i)
      if (marks(i) < 0) f_.row_len(-marks(i)) = i;
    const i64 count = std::min(p + 1, n_);
    f_.row_len(count) = line;
    vuk::linalg::report_dependent_lines(
        rows, std::span<const i64>(f_.row_len.data(), static_cast<std::size_t>(count)));
    return -5.0;
  }

  // Rows and columns in pivotal order, and the column file rebuilt for U: each column lists
  // its rows from the last pivotal position to the first, so that its pivot row comes first.
  void final_form() {
    for (i64 i = 1; i <= n_; ++i) {
      f_.pos_row(-prev_row_(i)) = i;
      f_.pos_col(-prev_col_(i)) = i;
      f_.col_len(i) = 0;
    }
    for (i64 i = 1; i <= n_; ++i) {
      const i64 first = f_.row_start(i);
      for (i64 k = first; k < first + f_.row_len(i); ++k) ++f_.col_len(f_.col_of(k));
    }
    i64 s = 0;
    for (i64 j = 1; j <= n_; ++j) {
      s += f_.col_len(j);
      f_.col_start(j) = s + 1;
    }
    LSOLVD.lcol = s;
    for (i64 pos = 1; pos <= n_; ++pos) {
      const i64 i = f_.pos_row(pos);
      const i64 first = f_.row_start(i);
      for (i64 k = first; k < first + f_.row_len(i); ++k) {
        const i64 j = f_.col_of(k);
        f_.row_of(--f_.col_start(j)) = i;
      }
    }
  }

  FactorFiles& f_;
  i64 n_;
  // The count lists while the factorisation runs (IW columns 3 to 8).
  Array1<i64> first_row_, first_col_, prev_row_, prev_col_, next_row_, next_col_;
  double u_;
  double& g_;
};

}  // namespace

extern "C" void LSOLVA(double* a, int64_t* ind, const int64_t* nz, const int64_t* ia,
                       const int64_t* n, int64_t* ip, int64_t* iw, double* w, double* g,
                       double* u) {
  if (*u > 1.0) {
    *u = 1.0;
  } else if (!(*u >= kMinThreshold)) {
    *u = kMinThreshold;
  }
  if (*n < 1) {
    *g = -1.0;
    vuk::linalg::report_factorisation_error("N is not positive");
    return;
  }
  // Entries beyond the arrays cannot be read: refused before anything is written.
  if (*ia < 1 || *nz > *ia) {
    *g = -7.0;
    vuk::linalg::report_factorisation_workspace(*ia);
    return;
  }
  const i64 limit = std::max<i64>(*n / 10, 20);
  FactorFiles files(a, ind, *ia, *n, ip, iw, w, vuk::linalg::drop_tolerance(), limit);
  double growth = 0.0;
  *g = Factorisation(files, iw, *u, growth).run(*nz);
}
