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

// UPDTLU's arguments, by role.
struct AdditionArgs {
  // The working set and the bound lists.
  const i64* m;
  const i64* mnlb;  // M + NLB: the index of the last lower bound
  const i64* ibl;
  const i64* ibu;
  i64* nact;
  const i64* k;  // the bound to add
  i64* wlist;
  const i64* saved_list;  // the constraint whose normal the package holds as each basis column
  const i64* n;
  // The package's factors of B0 and their work arrays.
  const i64* la;
  const i64* jcn;
  const i64* irn;
  const i64* keep;
  const double* a;
  double* column;  // the replacement column of E
  i64* iw;
  double* w;
  const double* cntl;
  const i64* icntl;
  const i64* job;
  double* error;
  i64* info;
  // The column-replacement factors of E.
  double* normal;  // the new normal along the basis column of each position
  const i64* ia;
  i64* ind;
  i64* ip;
  double* ua;
  i64* uiw;
  double* transform;  // the right-hand side of the package solve, then the L^-1 transform
  double* g;
  const double* threshold;
  double* unit;  // the unit-column vector: zero on entry and on return
  const double* tol;
  const i64* rigorous_adds;
  const i64* qp_mode;
  i64* sign;
  i64* iwork;
  // What the call hands back.
  i64* kpos;
  i64* flag;
  i64* status;
  // Only the dependency warning reads the descriptions.
  vuk::host::ConstraintView constraints;
};

// One bound addition: the bound's variable, its normal in the basis, the pivot among the free
// positions, the replacement column, and the exchange in the working list.
class BoundAddition {
 public:
  explicit BoundAddition(const AdditionArgs& a)
      : a_(a),
        order_(*a.n),
        k_(*a.k),
        active_(*a.nact),
        unit_(a.unit),
        abort_{.g = *a.g,
               .factor_length = OPTPT2.peak_update_length,
               .constraint = *a.k,
               .nact = *a.nact,
               .pivot = 0.0,
               .tolerance = *a.tol} {}

  void run() {
    *a_.flag = kAdded;
    if (!find_variable()) return;
    if (!transform_normal()) return;
    if (!choose_pivot()) return;
    if (!form_column()) return;
    replace_column();
    exchange();
  }

 private:
  i64& info1() const { return Array1<i64>(a_.info)(1); }

  void give_up(double g_now) {
    abort_.g = g_now;
    send_addition_abort_box(abort_);
    *a_.status = kNotAdded;
  }

  // The bound's variable. An index that is no bound, or factors that are already unusable,
  // leave nothing to replace.
  bool find_variable() {
    const i64 m = *a_.m, mnlb = *a_.mnlb;
    const bool is_lower = k_ > m && k_ <= mnlb;
    const bool is_upper = k_ > mnlb && k_ <= mnlb + a_.constraints.nub;
    v_ = is_lower   ? Array1<const i64>(a_.ibl)(k_ - m)
         : is_upper ? Array1<const i64>(a_.ibu)(k_ - mnlb)
                    : 0;
    if (v_ < 1 || v_ > order_ || active_ < 0 || active_ > order_ || !(*a_.g >= 0.0)) {
      give_up(*a_.g);
      return false;
    }
    unit_(v_) = is_lower ? 1.0 : -1.0;
    return true;
  }

  // The new normal along the basis column of each position.
  bool transform_normal() {
    std::copy_n(a_.unit, order_, a_.column);
    const i64 revise = 3;
    LINSYS(a_.n, a_.la, a_.jcn, a_.irn, a_.keep, a_.a, a_.column, a_.iw, a_.w, a_.cntl, a_.icntl,
           a_.job, a_.error, a_.info, &revise, a_.normal, a_.ia, a_.ind, a_.ip, a_.ua, a_.uiw,
           a_.transform, a_.g, a_.rigorous_adds, a_.qp_mode, a_.sign, a_.iwork);
    if (info1() == 0) return true;
    unit_(v_) = 0.0;
    if (info1() == kNotPermutation) {
      *a_.status = kNotPermutation;
    } else {
      send_addition_solve_error_box(info1());
      *a_.status = kSolveFailed;
    }
    return false;
  }

  // Pivot: the first free position of largest magnitude; a component that is not a number
  // counts as larger than any.
  bool choose_pivot() {
    const Array1<const double> comp(a_.normal);
    const Array1<const i64> d(a_.sign);
    double largest = 0.0;
    for (i64 i = active_ + 1; i <= order_; ++i) {
      const double c = std::fabs(comp(i));
      if (std::isnan(c) ? !std::isnan(largest) : c > largest) {
        largest = c;
        pivot_pos_ = i;
        *a_.kpos = std::llabs(d(i));
      }
    }
    abort_.pivot = largest;
    if (!(largest > *a_.tol) && !std::isnan(largest)) {
      *a_.flag = kDependent;
      warn_dependency(false);
      unit_(v_) = 0.0;
      return false;
    }
    replaced_ = std::llabs(d(pivot_pos_));
    return true;
  }

  // B0^-1 a_new, as B0^-1 (a_new - a_old) + e_F: a_old, column F of B0, is the normal of the
  // constraint the package holds as row F, +1 at a lower bound's or a unit row's variable, -1
  // at an upper bound's. Free positions hold nothing else; any other entry is solved for a_new
  // itself.
  bool form_column() {
    const i64 m = *a_.m, mnlb = *a_.mnlb;
    const i64 old = Array1<const i64>(a_.saved_list)(replaced_);
    i64 old_var = 0;
    double old_value = 1.0;
    if (old < 0) {
      old_var = -old;
    } else if (old > m && old <= mnlb) {
      old_var = Array1<const i64>(a_.ibl)(old - m);
    } else if (old > mnlb && old <= mnlb + a_.constraints.nub) {
      old_var = Array1<const i64>(a_.ibu)(old - mnlb);
      old_value = -1.0;
    }
    const bool with_difference = old_var >= 1 && old_var <= order_;
    std::copy_n(a_.unit, order_, a_.transform);
    if (with_difference) {
      const Array1<double> difference(a_.transform);
      difference(old_var) -= old_value;
    }
    const i64 transposed = vuk::kTrue;
    MA48CDI(a_.n, a_.n, &transposed, a_.job, a_.la, a_.a, a_.irn, a_.keep, a_.cntl, a_.icntl,
            a_.transform, a_.column, a_.error, a_.w, a_.iw, a_.info);
    if (info1() != 0) {
      send_addition_solve_error_box(info1());
      *a_.status = kSolveFailed;
      unit_(v_) = 0.0;
      return false;
    }
    if (with_difference) {
      const Array1<double> column(a_.column);
      column(replaced_) += 1.0;
    }
    return true;
  }

  // Column F of E becomes B0^-1 a_new; LSOLVB leaves its L^-1 transform for LSOLVC.
  void replace_column() {
    const i64 plain = vuk::kFalse;
    LSOLVB(a_.ua, a_.ind, a_.ia, a_.n, a_.ip, a_.uiw, a_.transform, a_.g, a_.column, &plain);
    LSOLVC(a_.ua, a_.ind, a_.ia, a_.n, a_.ip, a_.uiw, a_.transform, a_.g, a_.threshold, &replaced_);
    unit_(v_) = 0.0;
  }

  // A successful replacement puts the bound at the first position past the working set and
  // exchanges the lists; G tells the failures apart.
  void exchange() {
    const double gv = *a_.g;
    if (gv > 0.0) {
      const Array1<i64> list(a_.wlist), d(a_.sign);
      const i64 now = active_ + 1;
      *a_.nact = now;
      d(pivot_pos_) = d(now);
      d(now) = replaced_;
      list(pivot_pos_) = list(now);
      list(now) = k_;
      *a_.kpos = pivot_pos_;
    } else if (gv > -6.5 && gv < -5.5) {
      *a_.flag = kSingular;
      warn_dependency(true);
    } else if (gv > -7.5 && gv < -6.5) {
      send_addition_workspace_box(VUKPM3.active_set_factor);
      *a_.status = kStorageFull;
    } else {
      give_up(gv);
    }
  }

  // The dependency warning names the bound K and, among the active positions past the
  // equations and the fixed bounds, the one along which the new normal has its largest
  // component: the constraint of that position itself, whatever the sign record says.
  void warn_dependency(bool structural) const {
    const i64 level = VUKSCREEN.dependency_level;
    if (level != 1 && level != 2) return;
    const Array1<const double> comp(a_.normal);
    const i64 first = std::max<i64>(a_.constraints.m + OPTFIX.fixed_count + 1, 1);
    double largest = 0.0;
    i64 chosen = 0;
    for (i64 i = first; i <= active_; ++i) {
      if (std::fabs(comp(i)) > largest) {
        largest = std::fabs(comp(i));
        chosen = i;
      }
    }
    const DependencyMember added = describe(k_);
    if (chosen == 0) {
      send_dependency_warning(level == 1 ? "OUT" : "OUT,STD", structural, added, nullptr);
      return;
    }
    const DependencyMember second = describe(Array1<const i64>(a_.wlist)(chosen));
    send_dependency_warning(level == 1 ? "OUT" : "OUT,STD", structural, added, &second);
  }

  // Constraint K as the dependency warning names it.
  DependencyMember describe(i64 k) const {
    DependencyMember d;
    d.text.assign(40, ' ');
    d.j = a_.constraints.describe(k, d.text.data(), d.text.size());
    return d;
  }

  const AdditionArgs a_;
  const i64 order_, k_, active_;  // N, K and NACT on entry
  const Array1<double> unit_;
  AdditionAbort abort_;
  i64 v_ = 0;          // the bound's variable
  i64 pivot_pos_ = 0;  // the free position that takes the bound
  i64 replaced_ = 0;   // F: the basis column the bound's normal replaces
};

}  // namespace

extern "C" void UPDTLU(const i64* m, const i64* mnlb, const i64* ibl, const i64* ibu, i64* nact,
                       const i64* k, i64* wlist, const i64* saved_list, const i64* n, const i64* la,
                       const i64* jcn, const i64* irn, const i64* keep, const double* a,
                       double* column, i64* iw, double* w, const double* cntl, const i64* icntl,
                       const i64* job, double* error, i64* info, double* normal, const i64* ia,
                       i64* ind, i64* ip, double* ua, i64* uiw, double* transform, double* g,
                       const double* threshold, double* unit, const double* tol,
                       const i64* rigorous_adds, const i64* qp_mode, i64* sign, i64* iwork,
                       i64* kpos, i64* flag, i64* status, const i64* nlb, const i64* nub,
                       const char* var_desc, const char* eq_desc, const i64* var_map,
                       const i64* eq_map, flen var_desc_len, flen eq_desc_len) {
  const AdditionArgs args{
      .m = m,
      .mnlb = mnlb,
      .ibl = ibl,
      .ibu = ibu,
      .nact = nact,
      .k = k,
      .wlist = wlist,
      .saved_list = saved_list,
      .n = n,
      .la = la,
      .jcn = jcn,
      .irn = irn,
      .keep = keep,
      .a = a,
      .column = column,
      .iw = iw,
      .w = w,
      .cntl = cntl,
      .icntl = icntl,
      .job = job,
      .error = error,
      .info = info,
      .normal = normal,
      .ia = ia,
      .ind = ind,
      .ip = ip,
      .ua = ua,
      .uiw = uiw,
      .transform = transform,
      .g = g,
      .threshold = threshold,
      .unit = unit,
      .tol = tol,
      .rigorous_adds = rigorous_adds,
      .qp_mode = qp_mode,
      .sign = sign,
      .iwork = iwork,
      .kpos = kpos,
      .flag = flag,
      .status = status,
      .constraints = vuk::host::ConstraintView::of(m, nlb, nub, ibl, ibu, var_desc, eq_desc,
                                                   var_map, eq_map, var_desc_len, eq_desc_len)};
  BoundAddition(args).run();
}
