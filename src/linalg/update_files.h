// The row, column and L files of the column-replacement factors inside the caller's arrays,
// and the file operations that the replacement (LSOLVC) and the factorisation (LSOLVA) share.
//
// Layout, 1-based, in arrays of length IA: the row file holds values in A and column indices
// in IND(.,2) from position 1 to LROW; the column file holds row indices in IND(.,1) from 1 to
// LCOL; the L file holds row operations in A, IND(.,1) (pivot row) and IND(.,2) (target row)
// from IA down to IA-LENL+1. A slot of the row or column file that belongs to no live row or
// column holds index 0, which is what compression relies on. The counts live in LSOLVD.
#pragma once

#include "include/vuk_types.h"
#include "linalg/vuk_linalg.h"

namespace vuk::linalg {

class FactorFiles {
 public:
  // IW has at least four columns of N; W is N reals of work, zero between operations.
  FactorFiles(double* a, i64* ind, i64 ia, i64 n, i64* ip, i64* iw, double* w, double small,
              i64 max_compressions)
      : a(a),
        row_of(ind),
        col_of(ind + ia),
        row_start(ip),
        col_start(ip + n),
        row_len(iw),
        col_len(iw + n),
        pos_row(iw + 2 * n),
        pos_col(iw + 3 * n),
        w(w),
        ia_(ia),
        n_(n),
        small_(small),
        max_compressions_(max_compressions) {}

  Array1<double> a;
  Array1<i64> row_of;                // IND(.,1): column file; pivot rows of the L file
  Array1<i64> col_of;                // IND(.,2): row file; target rows of the L file
  Array1<i64> row_start, col_start;  // IP(.,1), IP(.,2)
  Array1<i64> row_len, col_len;      // IW(.,1), IW(.,2)
  Array1<i64> pos_row, pos_col;      // IW(.,3), IW(.,4): row and column of pivotal position k
  Array1<double> w;

  i64 ia() const { return ia_; }
  i64 n() const { return n_; }
  // Entries of magnitude at most this are not stored.
  double small() const { return small_; }

  // Whether a value is kept in the factors.
  bool kept(double v) const { return v < -small_ || v > small_; }

  // Compressions, counted in LSOLVD; false when the allowance is used up.
  bool compressions_left() const { return LSOLVD.ncp < max_compressions_; }
  bool compress_rows();
  bool compress_columns();

  // Position of column j in row i, or 0.
  i64 find_in_row(i64 i, i64 j) const;
  // Position of row i in the list of column j, or 0.
  i64 find_in_column(i64 j, i64 i) const;

  // Swaps two slots of the row file (values and column indices).
  void swap_row_slots(i64 k1, i64 k2);
  // Moves row i to the front of column j's list (the pivot row comes first).
  void move_to_column_front(i64 j, i64 i);
  // Removes row i from column j's list: the last row moves into its slot.
  void remove_from_column(i64 j, i64 i);
  // Adds row i to column j's list, in place when the slot after the list is free, else by
  // moving the list to the end of the file. False when the file is full.
  bool add_to_column(i64 j, i64 i);

  // Adds MU times the non-pivot part of row P to row R, whose front entry (the one in P's
  // pivot column) is being eliminated and is left out. Row R is rewritten at the end of the
  // row file; cancelled entries leave their column lists, fills join them; G rises to the
  // largest magnitude stored. False when the files are full.
  bool combine_rows(i64 p, i64 r, double mu, double& g);
  // Appends the row operation "row R += MU times row P" to the L file. False when full.
  bool record_operation(i64 p, i64 r, double mu);

 private:
  i64 ia_, n_;
  double small_;
  i64 max_compressions_;
};

// The drop tolerance of LSOLVD, read as a magnitude: a tolerance that is negative or not a
// number drops exact zeros only (a stored zero would break the fill bookkeeping).
double drop_tolerance();

// Compresses one file of N items (starts START, lengths LEN, index slots IRN, and values
// VALUES when WITH_VALUES) whose last used position is END: the live slots move to the front
// in their order, END becomes their number, and every item with entries gets its new start
// and length. An item without entries keeps its old start.
void compress_file(Array1<double> values, bool with_values, Array1<i64> irn, Array1<i64> start,
                   i64 n, Array1<i64> len, i64& end);

}  // namespace vuk::linalg
