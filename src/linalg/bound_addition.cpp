// Adds a bound to the working set of the QP by replacing one free column of the basis in the
// column-replacement factors: the pivot search over the free positions, the replacement column
// formed from one package solve, and the exchange of list positions.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "datafiles/vuk_datafiles.h"
#include "host/problem_view.h"
#include "host/vuk_host.h"
#include "linalg/basis_update_messages.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "platform/sparse/ma48.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using namespace vuk::linalg;

namespace {

constexpr i64 kSolveFailed = -151;
constexpr i64 kStorageFull = -152;
constexpr i64 kNotAdded = -153;
constexpr i64 kNotPermutation = -145;

constexpr i64 kAdded = 0;
constexpr i64 kDependent = 1;
constexpr i64 kSingular = 2;

// Constraint K as the dependency warning names it.
DependencyMember describe(const vuk::host::ConstraintView& constraints, i64 k) {
  DependencyMember d;
  d.text.assign(40, ' ');
  d.j = constraints.describe(k, d.text.data(), d.text.size());
  return d;
}

// The dependency warning names the bound K and, among the active positions past the equations
// and the fixed bounds, the one along which the new normal has its largest component: the
// constraint of that position itself, whatever the sign record says.
void warn_dependency(bool structural, const vuk::host::ConstraintView& constraints, i64 k, i64 nact,
                     const Array1<const double>& l, const Array1<const i64>& wlist) {
  const i64 level = VUKSCREEN.dependency_level;
  if (level != 1 && level != 2) return;
  const i64 first = std::max<i64>(constraints.m + OPTFIX.fixed_count + 1, 1);
  double largest = 0.0;
  i64 chosen = 0;
  for (i64 i = first; i <= nact; ++i) {
    if (std::fabs(l(i)) > largest) {
      largest = std::fabs(l(i));
      chosen = i;
    }
  }
  const DependencyMember added = describe(constraints, k);
  if (chosen == 0) {
    send_dependency_warning(level == 1 ? "OUT" : "OUT,STD", structural, added, nullptr);
    return;
  }
  const DependencyMember second = describe(constraints, wlist(chosen));
  send_dependency_warning(level == 1 ? "OUT" : "OUT,STD", structural, added, &second);
}

}  // namespace

extern "C" void UPDTLU(const i64* m, const i64* mnlb, const i64* ibl, const i64* ibu, i64* nact,
                       const i64* k, i64* wlist, const i64* saved_list, const i64* n, const i64* la,
                       const i64* jcn, const i64* irn, const i64* keep, const double* a, double* w1,
                       i64* iw, double* w, const double* cntl, const i64* icntl, const i64* job,
                       double* error, i64* info, double* l, const i64* ia, i64* ind, i64* ip,
                       double* ua, i64* uiw, double* w2, double* g, const double* threshold,
                       double* u, const double* tol, const i64* rigorous_adds, const i64* qp_mode,
                       i64* sign, i64* iwork, i64* kpos, i64* flag, i64* status, const i64* nlb,
                       const i64* nub, const char* var_desc, const char* eq_desc,
                       const i64* var_map, const i64* eq_map, flen var_desc_len, flen eq_desc_len) {
  const i64 order = *n;
  const i64 kk = *k;
  const i64 active = *nact;
  const auto constraints = vuk::host::ConstraintView::of(
      m, nlb, nub, ibl, ibu, var_desc, eq_desc, var_map, eq_map, var_desc_len, eq_desc_len);
  const Array1<double> unit(u);
  const Array1<const i64> lower(ibl), upper(ibu), saved(saved_list);
  const Array1<i64> list(wlist), d(sign);
  *flag = kAdded;

  AdditionAbort abort{.g = *g,
                      .factor_length = OPTPT2.peak_update_length,
                      .constraint = kk,
                      .nact = active,
                      .pivot = 0.0,
                      .tolerance = *tol};
  const auto give_up = [&](double g_now) {
    abort.g = g_now;
    send_addition_abort_box(abort);
    *status = kNotAdded;
  };

  // The bound's variable. An index that is no bound, or factors that are already unusable,
  // leave nothing to replace.
  const bool is_lower = kk > *m && kk <= *mnlb;
  const bool is_upper = kk > *mnlb && kk <= *mnlb + *nub;
  const i64 v = is_lower ? lower(kk - *m) : is_upper ? upper(kk - *mnlb) : 0;
  if (v < 1 || v > order || active < 0 || active > order || !(*g >= 0.0)) {
    give_up(*g);
    return;
  }
  unit(v) = is_lower ? 1.0 : -1.0;

  // l: the new normal along the basis column of each position.
  std::copy_n(u, order, w1);
  const i64 revise = 3;
  LINSYS(n, la, jcn, irn, keep, a, w1, iw, w, cntl, icntl, job, error, info, &revise, l, ia, ind,
         ip, ua, uiw, w2, g, rigorous_adds, qp_mode, sign, iwork);
  i64& info1 = Array1<i64>(info)(1);
  if (info1 != 0) {
    unit(v) = 0.0;
    if (info1 == kNotPermutation) {
      *status = kNotPermutation;
    } else {
      send_addition_solve_error_box(info1);
      *status = kSolveFailed;
    }
    return;
  }

  // Pivot: the first free position of largest magnitude; a component that is not a number
  // counts as larger than any.
  const Array1<const double> comp(l);
  double largest = 0.0;
  i64 pivot_pos = 0;
  for (i64 i = active + 1; i <= order; ++i) {
    const double c = std::fabs(comp(i));
    if (std::isnan(c) ? !std::isnan(largest) : c > largest) {
      largest = c;
      pivot_pos = i;
      *kpos = std::llabs(d(i));
    }
  }
  abort.pivot = largest;
  if (!(largest > *tol) && !std::isnan(largest)) {
    *flag = kDependent;
    warn_dependency(false, constraints, kk, active, comp, Array1<const i64>(wlist));
    unit(v) = 0.0;
    return;
  }
  const i64 f = std::llabs(d(pivot_pos));

  // B0^-1 a_new, as B0^-1 (a_new - a_old) + e_F: a_old, column F of B0, is the normal of the
  // constraint the package holds as row F, +1 at a lower bound's or a unit row's variable, -1
  // at an upper bound's. Free positions hold nothing else; any other entry is solved for a_new
  // itself.
  const i64 old = saved(f);
  i64 old_var = 0;
  double old_value = 1.0;
  if (old < 0) {
    old_var = -old;
  } else if (old > *m && old <= *mnlb) {
    old_var = lower(old - *m);
  } else if (old > *mnlb && old <= *mnlb + *nub) {
    old_var = upper(old - *mnlb);
    old_value = -1.0;
  }
  const bool with_difference = old_var >= 1 && old_var <= order;
  std::copy_n(u, order, w2);
  if (with_difference) {
    const Array1<double> difference(w2);
    difference(old_var) -= old_value;
  }
  const i64 transposed = vuk::kTrue;
  MA48CDI(n, n, &transposed, job, la, a, irn, keep, cntl, icntl, w2, w1, error, w, iw, info);
  if (info1 != 0) {
    send_addition_solve_error_box(info1);
    *status = kSolveFailed;
    unit(v) = 0.0;
    return;
  }
  if (with_difference) {
    const Array1<double> column(w1);
    column(f) += 1.0;
  }

  // Column F of E becomes B0^-1 a_new; LSOLVB leaves its L^-1 transform in W2 for LSOLVC.
  const i64 plain = vuk::kFalse;
  LSOLVB(ua, ind, ia, n, ip, uiw, w2, g, w1, &plain);
  LSOLVC(ua, ind, ia, n, ip, uiw, w2, g, threshold, &f);
  unit(v) = 0.0;

  const double gv = *g;
  if (gv > 0.0) {
    const i64 now = active + 1;
    *nact = now;
    d(pivot_pos) = d(now);
    d(now) = f;
    list(pivot_pos) = list(now);
    list(now) = kk;
    *kpos = pivot_pos;
  } else if (gv > -6.5 && gv < -5.5) {
    *flag = kSingular;
    warn_dependency(true, constraints, kk, active, comp, Array1<const i64>(wlist));
  } else if (gv > -7.5 && gv < -6.5) {
    send_addition_workspace_box(VUKPM3.active_set_factor);
    *status = kStorageFull;
  } else {
    give_up(gv);
  }
}
