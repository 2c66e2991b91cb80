// Checks of the QP start point against its bounds and rows, and the search for a bound that can
// enter the working set by an exchange of list positions.
//
// VUK_CONCHK and CHKRES are minimal versions for now: they do their work on the point, the
// markers and the flags, but write none of their warning boxes yet.
#include <cmath>

#include "options/vuk_options.h"
#include "platform/sparse/vukprt.h"
#include "qp/vuk_qp.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;

extern "C" void VUK_CONCHK(const i64* n, const i64* m, const i64* nlb, const i64* nub, double* x,
                           const double* bl, const double* bu, const i64* ibl, const i64* ibu,
                           char* markers, const i64* jcol, const i64* iptr, const double* ja,
                           const char* /*var_desc*/, const char* /*eq_desc*/, char* /*dtext*/,
                           const double* big, const double* tiny, const i64* /*var_map*/,
                           const i64* /*eq_map*/, const double* /*xk*/, const double* /*vscale*/,
                           i64* iflag, flen marker_len, flen /*var_desc_len*/, flen /*eq_desc_len*/,
                           flen /*dtext_len*/) {
  *iflag = 0;
  const bool abort_on_warning = VUKPRT.singularity_level < 0;
  for (i64 i = 1; i <= *m; ++i) {
    double largest = 0.0;
    const i64 mode = 3;
    COLVEC(n, &i, jcol, iptr, ja, x, &largest, &mode);
    if (!(largest > OPTPRM.zero) && abort_on_warning) {
      *iflag = 1;
      return;
    }
  }
  const Array1<double> xv(x);
  const Array1<const double> lower(bl), upper(bu);
  const Array1<const i64> lvar(ibl), uvar(ibu);
  for (i64 b = 1; b <= *nlb + *nub; ++b) {
    char& mark = markers[static_cast<flen>(b - 1) * marker_len];
    mark = ' ';
    const bool is_lower = b <= *nlb;
    const i64 j = is_lower ? lvar(b) : uvar(b - *nlb);
    const double bound = is_lower ? lower(b) : upper(b - *nlb);
    const double d = is_lower ? xv(j) - bound : bound - xv(j);
    if (d > *big) mark = 'I';
    if (d > 0.0) continue;
    xv(j) = bound;
    if (!(std::fabs(d) <= *tiny) && abort_on_warning) {
      *iflag = 2;
      return;
    }
  }
}

extern "C" void CHKRES(const i64* n, const i64* m, const double* x, const i64* index,
                       const i64* ptr, const double* values, const char* /*eq_desc*/,
                       const double* tol, i64* iflag, flen /*eq_desc_len*/) {
  *iflag = 0;
  for (i64 i = 1; i <= *m; ++i) {
    double r = 0.0;
    const i64 mode = 1;
    COLVEC(n, &i, index, ptr, values, x, &r, &mode);
    if (std::fabs(r) > *tol) {
      *iflag = 1;
      return;
    }
  }
}

extern "C" void VUK_CHKSET(const i64* n, const i64* m, const i64* nlb, const i64* nub,
                           const i64* ibl, const i64* ibu, const i64* k, i64* pos, i64* wlist,
                           i64* signs, i64* found) {
  const Array1<i64> list(wlist), sign(signs);
  i64 jk = 0;
  char lk[5];
  GETBND(m, nlb, nub, ibl, ibu, k, &jk, lk, sizeof lk);
  *found = 0;
  for (; *pos <= *n; ++*pos) {
    const i64 e = list(*pos);
    if (e == *k) {
      *found = 1;
      return;
    }
    i64 je = 0;
    char le[5];
    GETBND(m, nlb, nub, ibl, ibu, &e, &je, le, sizeof le);
    if (je != jk) continue;
    // A unit row and a lower-bound row are +1 at the variable, an upper-bound row -1.
    const bool k_upper = lk[0] == 'U', e_upper = le[0] == 'U';
    if (k_upper != e_upper) sign(*pos) = -sign(*pos);
    list(*pos) = *k;
    *found = 1;
    return;
  }
}
