// The walk of a residual or Jacobian pass over the collocation points of a DMD model, and the
// rows that tie its splines together. The DMDSTD and DMDMSD passes and their widened variants
// differ only in how they call the model routine and where its rows go.
#pragma once

#include <algorithm>
#include <string_view>

#include "dmd/vuk_dmd.h"
#include "include/vuk_types.h"

namespace vuk::dmd {

// The collocation arrays of one pass (pointers at the first element of each array; ZF at
// ZF(0)).
struct PassArrays {
  i64 ny, nm, ns;
  const i64* ntdmd;
  double* y;  // Y(NY, NM, NS)
  double* s;  // dY/dz at the current point
  const double* ac;
  const double* h;
  const double* zf;
  const double* root;
  double* df;  // dY/dz at the first and the last point of each spline
  double* dl;

  double* y_at(i64 j, i64 e) const { return y + (e - 1) * ny * nm + (j - 1) * ny; }
  // Row j of a weight array laid out as AC, (NM, NM, NS).
  template <class T>
  T* weight_row(T* a, i64 j, i64 e) const {
    return a + (e - 1) * nm * nm + (j - 1) * nm;
  }
};

// Calls VISIT(e, j, z, ipt) at every evaluated point, spline by spline, once S holds dY/dz
// there; DF and DL are kept on the way. IPT counts every point, the first points of splines
// 2..NS too, which are not evaluated (they repeat the last point of the spline before). A
// VISIT that returns false ends the walk, and the walk returns false.
template <class Visit>
bool for_each_point(const PassArrays& a, Visit&& visit) {
  const i64 ny = a.ny;
  i64 ipt = 0;
  for (i64 e = 1; e <= a.ns; ++e) {
    const i64 nt = a.ntdmd[e - 1];
    const double* ye = a.y_at(1, e);
    const double he = a.h[e - 1];
    for (i64 j = 1; j <= nt; ++j) {
      const double* row = a.weight_row(a.ac, j, e);
      for (i64 i = 0; i < ny; ++i) {
        double sum = 0.0;
        for (i64 q = 0; q < nt; ++q) sum += row[q] * ye[q * ny + i];
        a.s[i] = sum / he;
      }
      const double z = a.root[(e - 1) * a.nm + j - 1] * he + a.zf[e - 1];
      ++ipt;
      if (j == 1) {
        std::copy(a.s, a.s + ny, a.df + (e - 1) * ny);
        if (e > 1) continue;
      } else if (j == nt) {
        std::copy(a.s, a.s + ny, a.dl + (e - 1) * ny);
      }
      if (!visit(e, j, z, ipt)) return false;
    }
  }
  return true;
}

// The rows of the last point of each inner spline become derivative-continuity rows
// DL(k,e) - DF(k,e+1), except that an unsmoothed variable k keeps the model row IUSMEQ(k) of
// that point there. F holds the rows of every evaluated point in order.
void derivative_continuity(const PassArrays& a, i64 nzero, i64 neq, double* f, double* fsave,
                           const i64* iusmx, const i64* iusmeq);

// Appends the value-continuity rows Y(i,NT(e),e) - Y(i,1,e+1), variable by variable, after
// row ROW of F; returns the rows written in all.
i64 value_continuity_rows(const PassArrays& a, double* f, i64 row);

// Appends the entries +1 and -1 of those rows after entry COUNT of DFDX; returns the count.
i64 value_continuity_entries(i64 ny, i64 ns, double* dfdx, i64 count);

// The residual pass of a DMDSTD model: CALL(ypt, z, ipt, iel, zend) calls the model routine,
// which writes its rows into R, with INFO 2; they are copied into F. A negative INFO ends the
// pass at once.
template <class Call>
void dmdstd_pass(const PassArrays& a, i64 nzero, i64 neq, double* r, double* f, double* fsave,
                 const i64* iusmx, const i64* iusmeq, i64* info, Call&& call) {
  double zend = a.zf[a.ns];
  i64 k = 0;
  const bool complete = for_each_point(a, [&](i64 e, i64 j, double z, i64 ipt) {
    // The model gets copies of the counters, so that it cannot change the pass.
    i64 point = ipt, spline = e;
    *info = 2;
    call(a.y_at(j, e), &z, &point, &spline, &zend);
    if (*info < 0) return false;
    const i64 rows = ipt == 1 ? nzero : neq;
    std::copy(r, r + rows, f + k);
    k += rows;
    return true;
  });
  if (!complete || a.ns <= 1) return;
  derivative_continuity(a, nzero, neq, f, fsave, iusmx, iusmeq);
  value_continuity_rows(a, f, k);
}

// What a DMDMSD pass hands its model routine at one point, besides the model's fixed
// arguments.
struct MsdPoint {
  double* ypt;
  double* z;
  double* fpt;   // the point's first row of F
  double* sgpt;  // SG(1, j, e)
  i64* ipt;
  i64* iel;
  double* zend;
  i64* count;  // the entries placed in DFDX in this pass
  i64* ixpt;   // the values of X before the point's first
};

struct MsdPassArgs {
  std::string_view routine;  // names the pass in its messages
  i64 m, nzero, neq;
  double* f;
  double* dfdx;
  double* fsave;
  double* sg;
  const i64* iusmx;
  const i64* iusmeq;
  const i64* ip;  // the model's row pointers, M + 1 of them
  bool replace;   // the derivative-continuity replacement of the residual pass
};

// The model's structural non-zeros as its row pointers give them; false after a message and
// INFO -1 when the entries placed, PLACED, exceed them (or, with EXACT, differ from them).
bool entries_match(const MsdPassArgs& p, i64 placed, bool exact, i64* info);

// The residual (INFO 2) and Jacobian (INFO 7) pass of a DMDMSD model: CALL(point) calls the
// model routine, which writes its rows straight into F and, for INFO 7, places its entries in
// DFDX through COUNT; INFO is passed through unchanged. VUK_DMDCUR follows the points. INFO 6
// returns at once; a negative INFO ends the pass with what was written so far.
template <class Call>
void dmdmsd_pass(const PassArrays& a, const MsdPassArgs& p, i64* info, Call&& call) {
  if (*info == 6) return;
  i64 row = 0, count = 0;
  VUK_DMDCUR.nspl = a.ns;
  VUK_DMDCUR.maxp = a.nm;
  const double zend = a.zf[a.ns];
  const bool complete = for_each_point(a, [&](i64 e, i64 j, double z, i64 ipt) {
    VUK_DMDCUR.order = a.ntdmd[e - 1] - 1;
    VUK_DMDCUR.point = j;
    VUK_DMDCUR.next = e < a.ns ? a.ntdmd[e] - 1 : 0;
    // Copies of the pass's own cells: only COUNT is the model's to change.
    double at = z, end = zend;
    i64 point = ipt, spline = e, ixpt = a.ny * (ipt - 1);
    call(MsdPoint{a.y_at(j, e), &at, p.f + row, a.weight_row(p.sg, j, e), &point, &spline, &end,
                  &count, &ixpt});
    if (*info < 0) return false;
    row += ipt == 1 ? p.nzero : p.neq;
    return true;
  });
  if (!complete) return;
  if (*info == 7) {
    // A model that places too few or too many entries would hand the solver a shifted
    // Jacobian; the count is checked against the model's structure, before the pairs are
    // appended and at the end.
    const i64 pairs = 2 * a.ny * std::max<i64>(a.ns - 1, 0);
    if (!entries_match(p, count + pairs, false, info)) return;
    count = value_continuity_entries(a.ny, a.ns, p.dfdx, count);
    entries_match(p, count, true, info);
    return;
  }
  if (*info != 2 || a.ns <= 1) return;
  if (p.replace) derivative_continuity(a, p.nzero, p.neq, p.f, p.fsave, p.iusmx, p.iusmeq);
  value_continuity_rows(a, p.f, row);
}

}  // namespace vuk::dmd
