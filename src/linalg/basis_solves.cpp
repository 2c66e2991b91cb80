// Solves with the current QP basis B = B0 E: the package's factors of B0 combined with the
// column-replacement factors of E.
#include <algorithm>

#include "linalg/basis_update_messages.h"
#include "linalg/vuk_linalg.h"
#include "platform/sparse/ma48.h"

using vuk::Array1;
using vuk::i64;
using namespace vuk::linalg;

extern "C" void LINSYS(const i64* n, const i64* la, const i64* /*jcn*/, const i64* irn,
                       const i64* keep, const double* a, double* rhs, i64* iw, double* w,
                       const double* cntl, const i64* icntl, const i64* job, double* error,
                       i64* info, const i64* mode, double* x, const i64* ia, i64* ind, i64* ip,
                       double* ua, i64* uiw, double* work, double* g, const i64* rigorous_adds,
                       const i64* qp_mode, const i64* sign, i64* iwork) {
  i64& info1 = Array1<i64>(info)(1);
  const i64 order = *n;
  // A failed solve writes its box and leaves no partial result behind.
  const auto fail = [&](i64 code) {
    info1 = code;
    if (order > 0) std::fill_n(x, order, 0.0);
  };
  if (*mode < 1 || *mode > 3) {
    fail(VUK_LINSYS_BAD_MODE);
    return;
  }
  const auto purpose = static_cast<SolvePurpose>(*mode);

  // The package's factors of B0: TRANS true solves B0 y = b.
  const auto solve_package = [&](bool transposed) {
    const i64 trans = vuk::logical(transposed);
    MA48CDI(n, n, &trans, job, la, a, irn, keep, cntl, icntl, rhs, x, error, w, iw, info);
    if (info1 == 0) return true;
    send_solve_error_box(purpose, info1);
    fail(info1);
    return false;
  };
  // The factors of E, in place in B; a negative monitor (or one that is not a number) marks
  // them unusable.
  const auto solve_update = [&](double* b, bool transposed) {
    const i64 trans = vuk::logical(transposed);
    LSOLVB(ua, ind, ia, n, ip, uiw, work, g, b, &trans);
    if (*g >= 0.0) return true;
    send_update_error_box(purpose, *g);
    fail(VUK_LINSYS_UPDATE_INVALID);
    return false;
  };

  if (purpose == SolvePurpose::SearchDirection) {
    // B' x = b as x = B0^-T (E^-T b); b is by package row, x by variable.
    if (solve_update(rhs, true)) solve_package(false);
    return;
  }

  // B x = b as x = E^-1 (B0^-1 b), then from package rows to working-list positions.
  if (!solve_package(true)) return;
  if ((*rigorous_adds > 0 || *qp_mode == 4) && !solve_update(x, false)) return;
  i64 status = 0;
  COLSRT(n, iwork, sign, x, &status);
  if (status != 0) {
    fail(status);
    return;
  }
  const Array1<const i64> d(sign);
  const Array1<double> v(x);
  for (i64 i = 1; i <= order; ++i)
    if (d(i) < 0) v(i) = -v(i);
}
