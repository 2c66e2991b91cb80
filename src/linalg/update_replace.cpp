// Replacement of one column of the factors L^-1 U of E (Reid's sparse Bartels-Golub update):
// the old column leaves U, the new one enters as a spike, the bump between the spike's
// position and its last non-zero shrinks by column and row singletons, and the spike row that
// remains is reduced by row operations with threshold row interchanges, each appended to the
// L file.
#include <cmath>

#include "include/vuk_types.h"
#include "linalg/update_files.h"
#include "linalg/update_messages.h"
#include "linalg/vuk_linalg.h"

namespace {

using vuk::i64;
using vuk::linalg::FactorFiles;

// At most this many compressions within one replacement.
constexpr i64 kCompressionsPerReplacement = 20;

enum class Outcome { Done, Singular, Full };

// Work marks in W during the reduction of the bump (W is zero on entry to it).
constexpr double kMarkedColumn = 1.0;  // a column met by a non-singleton row
constexpr double kMarkedRow = 2.0;     // a row that cannot leave the bump at its end
constexpr double kBumpRow = 3.0;       // a row of the bump still to be placed

class ColumnReplacement {
 public:
  ColumnReplacement(FactorFiles& f, i64 column, double threshold, double& g)
      : f_(f), jm_(column), threshold_(threshold), g_(g) {}

  Outcome run() {
    if (!remove_old_column()) return Outcome::Singular;
    const Outcome inserted = insert_new_column();
    if (inserted != Outcome::Done) return inserted;
    if (f_.row_len(im_) == 0 || f_.col_len(jm_) == 0 || m_ > last_) return Outcome::Singular;
    place_column_singletons();
    place_row_singletons();
    i64 pos = 0;
    if (!place_spike_singletons(pos)) return Outcome::Singular;
    if (pos < last1_) {
      arrange_bump(pos);
      const Outcome reduced = reduce_spike_row(pos);
      if (reduced != Outcome::Done) return reduced;
    }
    for (i64 p = m_; p <= last_; ++p) f_.pos_col(p) = f_.col_of(f_.row_start(f_.pos_row(p)));
    return Outcome::Done;
  }

 private:
  // Takes column JM out of U; IM, its pivot row, keeps the row's other entries.
  bool remove_old_column() {
    const i64 z = f_.col_len(jm_);
    if (z < 1) return false;
    LSOLVD.lenu -= z;
    const i64 first = f_.col_start(jm_);
    im_ = f_.row_of(first);
    f_.col_len(jm_) = 0;
    for (i64 k = first; k < first + z; ++k) {
      const i64 i = f_.row_of(k);
      f_.row_of(k) = 0;
      const i64 slot = f_.find_in_row(i, jm_);
      if (slot == 0) continue;
      const i64 last = f_.row_start(i) + f_.row_len(i) - 1;
      f_.a(slot) = f_.a(last);
      f_.col_of(slot) = f_.col_of(last);
      f_.col_of(last) = 0;
      --f_.row_len(i);
    }
    return true;
  }

  // Stores the new column (W, by rows) as column JM, each entry at the end of its row, and
  // clears W. M is the pivotal position of IM, LAST that of the last entry.
  Outcome insert_new_column() {
    const i64 n = f_.n();
    const i64 ia = f_.ia();
    i64& lrow = LSOLVD.lrow;
    i64& lcol = LSOLVD.lcol;
    i64& lenu = LSOLVD.lenu;
    const i64 lenl = LSOLVD.lenl;
    bool not_finite = false;
    m_ = n + 1;
    last_ = 0;
    for (i64 pos = 1; pos <= n; ++pos) {
      const i64 i = f_.pos_row(pos);
      if (i == im_) m_ = pos;
      const double v = f_.w(i);
      f_.w(i) = 0.0;
      if (!std::isfinite(v)) {
        not_finite = true;
        continue;
      }
      if (!f_.kept(v)) continue;
      ++lenu;
      last_ = pos;
      if (lcol + lenl >= ia) {
        if (!f_.compressions_left() || lenl + lenu >= ia) return Outcome::Full;
        f_.compress_columns();
        if (lcol + lenl >= ia) return Outcome::Full;
      }
      ++lcol;
      if (f_.col_len(jm_) == 0) f_.col_start(jm_) = lcol;
      ++f_.col_len(jm_);
      f_.row_of(lcol) = i;

      const i64 z = f_.row_len(i);
      i64 slot = f_.row_start(i) + z;
      if (slot < 1 || slot > lrow || f_.col_of(slot) != 0) {
        if (lenl + lrow + z >= ia) {
          if (!f_.compressions_left() || lenl + lenu + z >= ia) return Outcome::Full;
          f_.compress_rows();
          if (lenl + lrow + z >= ia) return Outcome::Full;
        }
        const i64 from = f_.row_start(i);
        f_.row_start(i) = lrow + 1;
        for (i64 t = 0; t < z; ++t) {
          f_.a(lrow + 1 + t) = f_.a(from + t);
          f_.col_of(lrow + 1 + t) = f_.col_of(from + t);
          f_.col_of(from + t) = 0;
        }
        lrow += z + 1;
        slot = lrow;
      }
      f_.row_len(i) = z + 1;
      f_.a(slot) = v;
      f_.col_of(slot) = jm_;
    }
    return not_finite ? Outcome::Singular : Outcome::Done;
  }

  // Rows of positions M..LAST whose pivot column meets no earlier non-singleton row move to
  // the front (from FRONT = M on); the others follow in their order, IM last.
  void place_column_singletons() {
    f_.w(jm_) = kMarkedColumn;
    i64 front = m_;
    i64 listed = m_;  // non-singletons are listed in pos_col from M on, IM first
    for (i64 pos = m_; pos <= last_; ++pos) {
      const i64 i = f_.pos_row(pos);
      if (f_.w(f_.pos_col(pos)) == 0.0) {
        f_.pos_row(front++) = i;
        continue;
      }
      const i64 first = f_.row_start(i);
      for (i64 k = first; k < first + f_.row_len(i); ++k) f_.w(f_.col_of(k)) = kMarkedColumn;
      f_.pos_col(listed++) = i;
    }
    front_ = front;
    i64 from = m_ + 1;
    for (i64 pos = front_; pos < last_; ++pos) f_.pos_row(pos) = f_.pos_col(from++);
    f_.pos_row(last_) = im_;
  }

  // From the bottom up, a row that has no entry in the spike column nor in the pivot column of
  // a non-singleton row below it moves to the end (LAST1 counting down). The non-singletons
  // stay in their order at FRONT..LAST1, marked as the bump, IM at LAST1; their list is kept
  // in pos_col(LIST..LAST).
  void place_row_singletons() {
    f_.w(im_) = kMarkedRow;
    i64 last1 = last_;
    i64 listed = last_;
    i64 j = jm_;
    for (i64 pos = last_; pos >= front_; --pos) {
      const i64 i = f_.pos_row(pos);
      if (f_.w(i) != kMarkedRow) {
        f_.pos_row(last1--) = i;
        continue;
      }
      if (pos != last_) j = f_.col_of(f_.row_start(i));
      f_.pos_col(listed--) = i;
      const i64 first = f_.col_start(j);
      for (i64 k = first; k < first + f_.col_len(j); ++k) f_.w(f_.row_of(k)) = kMarkedRow;
    }
    last1_ = last1;
    list_ = listed + 1;
    for (i64 t = 0; list_ + t <= last_; ++t) {
      const i64 i = f_.pos_col(list_ + t);
      f_.pos_row(front_ + t) = i;
      f_.w(i) = kBumpRow;
    }
  }

  // While the spike column meets one bump row only, that row takes the next front position
  // with the spike as its pivot, and its old pivot column becomes the spike. POS returns the
  // first position left to the elimination (LAST1 when none is).
  bool place_spike_singletons(i64& pos) {
    for (pos = front_; pos <= last1_; ++pos) {
      i64 count = 0;
      i64 row = 0;
      const i64 first = f_.col_start(jm_);
      for (i64 k = first; k < first + f_.col_len(jm_) && count < 2; ++k) {
        if (f_.w(f_.row_of(k)) != kBumpRow) continue;
        if (++count == 1) row = f_.row_of(k);
      }
      if (count == 0) return false;
      if (count > 1) return true;
      const i64 slot = f_.find_in_row(row, jm_);
      if (slot == 0) return false;
      f_.move_to_column_front(jm_, row);
      const i64 front_slot = f_.row_start(row);
      const i64 old_front = f_.col_of(front_slot);
      f_.swap_row_slots(slot, front_slot);
      jm_ = old_front;
      f_.pos_row(pos) = row;
      f_.w(row) = kMarkedRow;
    }
    pos = last1_;
    return true;
  }

  // Positions POS..LAST1-1 take the bump rows still to be placed, in order; the spike row
  // stays at LAST1. W is cleared for the elimination.
  void arrange_bump(i64 pos) {
    for (i64 k = list_; k < last_; ++k) {
      const i64 i = f_.pos_col(k);
      if (f_.w(i) == kBumpRow) f_.pos_row(pos++) = i;
    }
    for (i64 i = 1; i <= f_.n(); ++i) f_.w(i) = 0.0;
  }

  // Eliminates the spike row against the pivots of positions FIRST..LAST1-1, exchanging it
  // with a pivot row that is too small, and pivots it on the spike column at LAST1.
  Outcome reduce_spike_row(i64 first) {
    i64 ir = f_.pos_row(last1_);
    for (i64 pos = first; pos <= last1_; ++pos) {
      i64 p = f_.pos_row(pos);
      const bool spike = pos == last1_;
      const i64 jp = spike ? jm_ : f_.col_of(f_.row_start(p));
      const i64 k = f_.find_in_row(ir, jp);
      if (k == 0) {
        if (spike) return Outcome::Singular;
        continue;
      }
      f_.swap_row_slots(k, f_.row_start(ir));
      if (spike) {
        f_.move_to_column_front(jp, ir);
        return f_.a(f_.row_start(ir)) == 0.0 ? Outcome::Singular : Outcome::Done;
      }
      const double m = std::fabs(f_.a(f_.row_start(ir)));
      const double pv = std::fabs(f_.a(f_.row_start(p)));
      bool exchange = false;
      if (pv < threshold_ * m) {
        exchange = true;
      } else if (m < threshold_ * pv) {
        exchange = false;
      } else {
        exchange = f_.row_len(p) > f_.row_len(ir);
      }
      if (exchange) {
        std::swap(p, ir);
        f_.pos_row(pos) = p;
        f_.pos_row(last1_) = ir;
        f_.move_to_column_front(jp, p);
      }
      const double pivot = f_.a(f_.row_start(p));
      if (pivot == 0.0) return Outcome::Singular;
      const double mu = -f_.a(f_.row_start(ir)) / pivot;
      if (!f_.combine_rows(p, ir, mu, g_)) return Outcome::Full;
      if (!f_.record_operation(p, ir, mu)) return Outcome::Full;
      f_.remove_from_column(jp, ir);
      --LSOLVD.lenu;
    }
    return Outcome::Singular;
  }

  FactorFiles& f_;
  i64 jm_;  // the spike column
  double threshold_;
  double& g_;
  i64 im_ = 0;     // the spike row (pivot row of the replaced column)
  i64 m_ = 0;      // first position of the bump
  i64 last_ = 0;   // last position of the bump
  i64 front_ = 0;  // first position after the column singletons
  i64 last1_ = 0;  // last position before the row singletons
  i64 list_ = 0;   // start of the bump list in pos_col
};

// The record's files must lie inside the arrays before anything is read through it.
bool files_fit(i64 ia) {
  const i64 top = ia - LSOLVD.lenl;
  return ia >= 1 && LSOLVD.lenl >= 0 && LSOLVD.lrow >= 0 && LSOLVD.lcol >= 0 &&
         LSOLVD.lrow <= top && LSOLVD.lcol <= top;
}

}  // namespace

extern "C" void LSOLVC(double* a, int64_t* ind, const int64_t* ia, const int64_t* n, int64_t* ip,
                       int64_t* iw, double* w, double* g, const double* u, const int64_t* mm) {
  if (!(*g >= 0.0)) {
    vuk::linalg::report_replacement_refused();
    return;
  }
  if (*n < 1 || *mm < 1 || *mm > *n) {
    *g = -6.0;
    return;
  }
  if (!files_fit(*ia)) {
    *g = -7.0;
    vuk::linalg::report_replacement_full();
    return;
  }
  const i64 limit = LSOLVD.ncp + kCompressionsPerReplacement;
  FactorFiles files(a, ind, *ia, *n, ip, iw, w, vuk::linalg::drop_tolerance(), limit);
  double growth = *g;
  switch (ColumnReplacement(files, *mm, *u, growth).run()) {
    case Outcome::Done:
      *g = growth;
      break;
    case Outcome::Singular:
      *g = -6.0;
      break;
    case Outcome::Full:
      *g = -7.0;
      vuk::linalg::report_replacement_full();
      break;
  }
}
