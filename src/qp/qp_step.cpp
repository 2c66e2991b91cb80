// The QP step of an SQP iteration: the elastic QP over the linearised equations, its step
// bounds and trust region, the requests of the QP solver, the recovery of an infeasible QP and
// the scatter of the result into the SQP's numbering.
#include "qp/qp_step.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/sparse/vukprt.h"
#include "qp/qp_messages.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;

namespace vuk::qp {
namespace {

QpSolverFn& solver_slot() {
  static QpSolverFn solver = nullptr;
  return solver;
}

constexpr runtime::BoxStyle kStepErrorBox{
    15, "+---------------------- ERROR -------------------------+",
    "+------------------------------------------------------+"};
constexpr runtime::BoxStyle kStepWarningBox{
    15, "+--------------------- WARNING ------------------------+",
    "+------------------------------------------------------+"};

void send_no_feasible_solution() {
  const std::array<std::string, 6> body = {"",
                                           "  Error return from [VUK] solver subroutine VUKQPS",
                                           "  because the problem has NO FEASIBLE SOLUTION.",
                                           "",
                                           "  Action : Check the diagnostic messages in the",
                                           "           RI Deraru Report."};
  runtime::send_box("STD,OUT", kStepErrorBox, body);
}

void send_too_many_invocations() {
  const std::array<std::string, 7> body = {
      "",
      "  Error return from [VUK] solver subroutine VUKQPS",
      "  because of too many invocations of micro-infeasibility",
      "  handling",
      "",
      "  Action : Check the diagnostic messages in the",
      "           RI Deraru Report."};
  runtime::send_box("STD,OUT", kStepErrorBox, body);
}

void send_no_candidate() {
  const std::array<std::string, 6> body = {"",
                                           "  Warning from [VUK] solver subroutine VUKSQP",
                                           "  Microinfeasibility handling is enabled but no",
                                           "  candidate for bound relaxation has been found.",
                                           "",
                                           "  Action : Contact QuelmarTech for assistance"};
  runtime::send_box("STD,OUT", kStepWarningBox, body);
}

std::string d12_5(double v) {
  return fortran::fmt_d(v, 12, 5, 1);
}

// The 30-character descriptor of model index MI.
std::string descriptor(const char* var_desc, flen len, i64 mi) {
  return std::string(var_desc + (mi - 1) * static_cast<i64>(len), std::min<flen>(len, 30));
}

}  // namespace

QpStepState& qp_step_state() {
  static QpStepState state;
  return state;
}

void replace_qp_solver_for_tests(QpSolverFn solver) {
  solver_slot() = solver;
}

QpStep::QpStep(const QpStepArgs& a, QpStepState& s)
    : a_(a),
      st_(s),
      m_(*a.m),
      nq_(*a.nqp),
      nl_(*a.nbl),
      nu_(*a.nbu),
      nlb_(nl_ + 1),
      nub_(nu_ + 1),
      ks_(m_ + nlb_ + nub_),
      iter_(OPTPT1.iteration),
      nfix_(OPTFIX.fixed_count) {}

void QpStep::run() {
  enter();
  open_slack_column();
  trust_region();
  step_bounds();
  slack_bounds();
  do {
    solve();
  } while (recover());
  scatter();
}

// The saved state of a new call, the working set and the QP mode.
void QpStep::enter() {
  VUK_CLOCK(&st_.start_clock);
  st_.slack_position = 0;
  st_.request = 1;
  st_.mode = 2;
  st_.resolve = false;
  st_.allowance = 5;
  control_ = VUK_INT("EXE", 3) == 1 ? ' ' : '+';
  *a_.start_count = 0;

  if (iter_ == 0) {
    OPTACT.row_scaling = OPTPM4.unstructured_lu;
    st_.slack_warnings = 0;
    st_.micro_calls = 0;
    st_.initial_bounds = false;
    VUK_ACTIVE(a_.n, a_.m, &nlb_, &nub_, &OPTACT.count, a_.wlist, a_.initial);
  } else if (*a_.alpha < 1.0) {
    OPTACT.count = nfix_ + m_;
  }
  OPTPM4.unstructured_lu = std::max<i64>(1, std::abs(OPTPM4.unstructured_lu));
  st_.mode = iter_ >= OPTPM4.unstructured_lu ? 3 : 2;
}

// The elastic slack column, filled with the residuals, and the row scaling.
void QpStep::open_slack_column() {
  const i64 open = 1, scale = 1;
  Array1<const double> rv(a_.r);
  Array1<double> jav(a_.ja), gv(a_.g);
  Array1<i64> jcv(a_.jcol), ipv(a_.iptr);
  SHFTCN(a_.m, a_.jcol, a_.iptr, a_.ja, &open);
  gv(nq_) = -OPTPM4.slack_gradient;
  for (i64 i = 1; i <= m_; ++i) {
    jcv(ipv(i + 1) - 1) = nq_;
    jav(ipv(i + 1) - 1) = rv(i);
  }
  CALCSC(a_.nqp, a_.m, a_.ja, a_.jcol, a_.iptr, a_.eq_scale, &OPTACT.row_scaling, a_.eq_map);
  QPSCAL(a_.m, a_.ja, a_.y, a_.jcol, a_.iptr, a_.eq_scale, &scale);
}

// A variable whose bounds follow the trust region: its problem-type and specification letters
// agree and its step bound is not zero.
bool QpStep::follows_trust_region(i64 j) const {
  const i64 mi = Array1<const i64>(a_.var_map)(j);
  return a_.prb_letters[(mi - 1) * static_cast<i64>(a_.prb_len)] ==
             a_.spc_letters[(mi - 1) * static_cast<i64>(a_.spc_len)] &&
         a_.step_marks[(j - 1) * static_cast<i64>(a_.step_marks_len)] != '*';
}

// The bounds narrowed around the current point while the trust phase lasts.
void QpStep::trust_region() {
  const i64 trust_mode = VUKHSL.trust_mode, fixed_its = VUKHSL.trust_fixed_its,
            ramp_its = VUKHSL.trust_ramp_its;
  const double fraction = VUKHSL.trust_size;
  if (!(trust_mode > 0 && fixed_its + ramp_its > 0 && iter_ < fixed_its + ramp_its &&
        fraction > 0.0 && fraction < 1.0 && OPTFIX.no_freedom == 0))
    return;
  Array1<const double> xv(a_.x), sv(a_.vscale), pv(a_.initial_bl), qv(a_.initial_bu);
  Array1<double> blv(a_.bl), buv(a_.bu);
  Array1<const i64> iblv(a_.ibl), ibuv(a_.ibu), vmap(a_.var_map);
  if (iter_ == 0) {
    std::copy_n(a_.bl, std::max<i64>(nl_, 0), a_.initial_bl);
    std::copy_n(a_.bu, std::max<i64>(nu_, 0), a_.initial_bu);
    st_.initial_bounds = true;
  }
  double phi = fraction;
  if (fixed_its > 0 && !(iter_ < fixed_its || ramp_its == 0)) {
    st_.ramp_step = (1.0 - fraction) / static_cast<double>(ramp_its);
    st_.ramp_offset = 1.0 - st_.ramp_step * static_cast<double>(fixed_its + ramp_its - 1);
    phi = static_cast<double>(iter_) * st_.ramp_step + st_.ramp_offset;
  }
  if (VUKPRT.lu_print == 1) send_message("OUT", {"", "*** Trust Region Active ***"});
  for (i64 i = 1; i <= nl_; ++i) {
    const i64 j = iblv(i);
    if (!follows_trust_region(j)) continue;
    blv(i) = std::max(pv(i), xv(j) * sv(j) - phi * (qv(i) - pv(i)) * 0.5);
    const std::string line = " Current Lower Bound for " +
                             descriptor(a_.var_desc, a_.var_desc_len, vmap(j)) + " = " +
                             d12_5(blv(i));
    send_message("OUT", {line});
  }
  for (i64 i = 1; i <= nu_; ++i) {
    const i64 j = ibuv(i);
    if (!follows_trust_region(j)) continue;
    buv(i) = std::min(qv(i), xv(j) * sv(j) + phi * (qv(i) - pv(i)) * 0.5);
    const std::string line = " Current Upper Bound for " +
                             descriptor(a_.var_desc, a_.var_desc_len, vmap(j)) + " = " +
                             d12_5(buv(i));
    send_message("OUT", {line});
  }
}

// Step bounds, with the initial bounds back once the trust phase is over.
void QpStep::step_bounds() {
  const bool restore = VUKHSL.trust_mode > 0 &&
                       iter_ >= VUKHSL.trust_fixed_its + VUKHSL.trust_ramp_its &&
                       st_.initial_bounds;
  Array1<const double> xv(a_.x), sv(a_.vscale), pv(a_.initial_bl), qv(a_.initial_bu);
  Array1<double> blv(a_.bl), buv(a_.bu), xminv(a_.xmin), xmaxv(a_.xmax);
  Array1<const i64> iblv(a_.ibl), ibuv(a_.ibu);
  for (i64 i = 1; i <= nl_; ++i) {
    const i64 j = iblv(i);
    if (restore && follows_trust_region(j)) blv(i) = pv(i);
    xminv(i) = std::max(blv(i) / sv(j) - xv(j), -*a_.radius);
  }
  for (i64 i = 1; i <= nu_; ++i) {
    const i64 j = ibuv(i);
    if (restore && follows_trust_region(j)) buv(i) = qv(i);
    xmaxv(i) = std::min(buv(i) / sv(j) - xv(j), *a_.radius);
  }
}

// The bounds of the slack variable and its descriptor.
void QpStep::slack_bounds() {
  Array1<i64> iblv(a_.ibl), ibuv(a_.ibu);
  Array1<double> xminv(a_.xmin), xmaxv(a_.xmax);
  iblv(nlb_) = nq_;
  ibuv(nub_) = nq_;
  xminv(nlb_) = 0.0;
  xmaxv(nub_) = 1.0;
  char* slot =
      a_.var_desc + (Array1<const i64>(a_.var_map)(nq_) - 1) * static_cast<i64>(a_.var_desc_len);
  const std::string_view name = "QP slack variable";
  for (flen c = 0; c < a_.var_desc_len; ++c) slot[c] = c < name.size() ? name[c] : ' ';
  st_.psi = 0.0;
}

// OUT = B V with the quasi-Newton Hessian; psi has no curvature.
void QpStep::product(const double* v, double* out) const {
  const i64 updates = OPTPT1.stored_updates;
  const double* w = a_.w;
  BVECTR(a_.n, &updates, w + OPTPT1.hessian_diagonal - 1, w + OPTPT1.coefficients_a - 1,
         w + OPTPT1.coefficients_b - 1, w + OPTPT1.vectors_u - 1, w + OPTPT1.vectors_v - 1, v, out);
  out[nq_ - 1] = 0.0;
}

// One QP solve through its requests, and its print.
void QpStep::solve() {
  const QpSolverFn solver = solver_slot() ? solver_slot() : &VUKQPS;
  double* qp_area = a_.w + OPTPT1.qp_real_area - 1;
  Array1<double> bxv(a_.bxg), gv(a_.g);
  for (;;) {
    solver(a_.nqp, a_.m, &nlb_, &nub_, a_.ja, a_.jcol, a_.iptr, a_.m_plus_nz, a_.lu_work_size,
           a_.bxg, &objective_, a_.nhu, a_.idh, a_.d, a_.alpha, a_.xmin, a_.xmax, a_.ibl, a_.ibu,
           a_.qd, a_.y, &OPTACT.count, a_.wlist, a_.signs, a_.markers, a_.var_desc, a_.eq_desc,
           &st_.request, &OPTPT1.iteration, &OPTPT3.qp_real_length, qp_area, a_.liw, a_.iw,
           &st_.mode, a_.factor_time, &st_.status, a_.approx_allowed, a_.approx_factorisation,
           a_.prb_letters, a_.spc_letters, a_.var_map, a_.eq_map, a_.x, a_.vscale, a_.step_marks,
           a_.eq_scale, a_.marker_len, a_.var_desc_len, a_.eq_desc_len, a_.prb_len, a_.spc_len,
           a_.step_marks_len);
    if (st_.request == 2) {
      product(a_.qd, qp_area);
    } else if (st_.request == 3 || st_.request == 4) {
      product(a_.d, a_.bxg);
      const double xbx = DOTPRD(a_.nqp, a_.d, a_.bxg), gx = DOTPRD(a_.nqp, a_.d, a_.g);
      objective_ = 0.5 * xbx + gx - gv(nq_);
      for (i64 i = 1; i <= nq_; ++i) bxv(i) += gv(i);
    } else {
      break;
    }
  }
  if (OPTPM4.qp_print > 0) {
    VUK_QPPROB(a_.nqp, a_.m, &OPTFIX.fixed_count, a_.ja, a_.jcol, a_.iptr, a_.xmin, a_.xmax, a_.ibl,
               a_.ibu, &nlb_, &nub_, a_.g, a_.d, &OPTACT.count, a_.wlist, &st_.status, a_.nqp,
               a_.y);
  }
}

void QpStep::check_bounds() {
  const i64 one = 1;
  CHKFSB(a_.nbl, a_.nbu, a_.ibl, a_.ibu, a_.d, a_.vscale, a_.bl, a_.bu, a_.xmin, a_.xmax,
         a_.var_desc, a_.var_map, a_.markers, &one, a_.var_desc_len, a_.marker_len);
}

void QpStep::diagnose() {
  VUK_PSIDIAG(a_.nqp, a_.m, &OPTFIX.fixed_count, a_.nce, &nlb_, &nub_, a_.ibl, a_.ibu,
              &OPTACT.count, a_.x, a_.wlist, a_.signs, a_.y, nullptr, nullptr, a_.var_desc,
              a_.eq_desc, st_.text.data(), a_.var_map, a_.eq_map, a_.prb_letters, a_.spc_letters,
              &OPTPM4.slack_gradient, a_.markers, &st_.candidate, a_.var_desc_len, a_.eq_desc_len,
              st_.text.size(), a_.prb_len, a_.spc_len, a_.marker_len);
}

void QpStep::give_up(i64 slack_position) {
  st_.slack_position = slack_position;
  *a_.info = 5;
}

// The outcome of a solve: a failure, an accepted step, or a re-solve with a reduced slack or
// relaxed bounds. True when the QP is to be solved again.
bool QpStep::recover() {
  constexpr double retry_factor = 0.9;
  i64& count = OPTACT.count;
  if (st_.status <= 0) {
    if (st_.status >= -199 && st_.status <= -100) {
      *a_.info = 15;
    } else if (st_.status == kInfoSingularBasis) {
      *a_.info = 10;  // the QP named the singular basis and its dependent groups
    } else {
      *a_.info = 5;
      send_message("OUT",
                   {"", "     Error return from QP... QP info = " + fortran::fmt_i(st_.status, 7)});
    }
    return false;
  }

  Array1<double> dv(a_.d), xmaxv(a_.xmax);
  st_.change = dv(nq_) - st_.psi;
  st_.psi = dv(nq_);
  if (st_.psi >= 0.9999) {
    st_.slack_warnings = 0;
  } else {
    if (st_.resolve) {
      ++st_.slack_warnings;
      const std::string value = d12_5(st_.psi);
      send_message("STD",
                   {std::string(1, control_) + "Warning ...  QP slack variable = " + value, ""});
      send_message("OUT", {"", "+ Warning ...  QP slack variable = " + value, ""});
    }
    check_bounds();
  }

  if (st_.slack_warnings > st_.allowance && st_.change > OPTPRM.zero_tol && !allowance_doubled_) {
    st_.allowance *= 2;
    allowance_doubled_ = true;
  }
  if (st_.slack_warnings > st_.allowance) {
    send_no_feasible_solution();
    give_up(count);
    return false;
  }

  const i64 micro = VUKSCREEN.micro_handling;
  if (st_.psi <= OPTPRM.zero_tol && micro == 0) {
    diagnose();
    send_no_feasible_solution();
    give_up(count);
    return false;
  }

  if (micro == 1) check_bounds();
  Array1<const i64> lst(a_.wlist);
  for (i64 j = 1; j <= count; ++j) {
    if (lst(j) == ks_) {
      st_.slack_position = j;
      return false;
    }
  }

  // The slack bound left the working set: re-solve with a lower bound on psi.
  if (st_.resolve) {
    give_up(count);
    return false;
  }
  st_.resolve = true;
  xmaxv(nub_) = retry_factor * st_.psi;

  if (micro == 1) {
    xmaxv(nub_) = 1.0;
    st_.resolve = false;
    ++st_.micro_calls;
    if (st_.micro_calls > VUKSCREEN.micro_max_calls) {
      send_too_many_invocations();
      *a_.info = 5;
      return false;
    }
  }
  diagnose();
  if (micro == 1) {
    if (st_.candidate <= 0) {
      send_no_candidate();
    } else {
      if (iter_ == 0 && st_.micro_calls == 1)
        send_message("STD,OUT",
                     {"               Micro-infeasibility handling is now active ...", ""});
      VUK_MICROINF(&st_.candidate, a_.markers, a_.xmin, a_.xmax, a_.bl, a_.bu, a_.vscale, a_.nbl,
                   a_.nbu, a_.var_desc, a_.var_map, a_.ibl, a_.ibu, &VUKSCREEN.micro_tol,
                   a_.marker_len, a_.var_desc_len);
    }
  }
  if (micro == 0) {
    // The re-solve keeps the factors and starts from the last QP point, whose psi lies above
    // the lowered bound. The equations J d + psi r = 0 are homogeneous and every step-bound
    // interval holds 0, so the point shrunk by the same factor is feasible with psi on it.
    st_.mode = 4;
    for (i64 i = 1; i <= nq_; ++i) dv(i) *= retry_factor;
  }
  count = nfix_ + m_;
  return true;
}

// Exit: unscale, take one entry out of the working set and scatter the multipliers.
void QpStep::scatter() {
  const i64 close = 2, unscale = 2;
  i64& count = OPTACT.count;
  Array1<double> lam(a_.lambda), yv(a_.y);
  Array1<i64> act(a_.active), lst(a_.wlist), sgn(a_.signs);
  QPSCAL(a_.m, a_.ja, a_.y, a_.jcol, a_.iptr, a_.eq_scale, &unscale);
  const i64 ncon = m_ + nl_ + nu_;
  VCZERO(&ncon, a_.lambda);
  const i64 p = st_.slack_position < 1 ? count : st_.slack_position;
  if (count >= 1) {
    std::swap(lst(p), lst(count));
    std::swap(sgn(p), sgn(count));
    std::swap(yv(p), yv(count));
    --count;
  }
  *a_.final_count = count;
  OPTSAV.active_count = count;
  for (i64 i = 1; i <= count; ++i) {
    i64 k = lst(i);
    const bool slack_row = k == m_ + nlb_ || k == ks_;
    if (k >= m_ + nlb_) --k;
    act(i) = k;
    // A failed solve may leave a bound of psi in the working set; it has no SQP row.
    if (!slack_row && k >= 1 && k <= ncon) lam(k) = yv(i);
  }
  SHFTCN(a_.m, a_.jcol, a_.iptr, a_.ja, &close);

  double now = 0.0;
  VUK_CLOCK(&now);
  *a_.elapsed = now - st_.start_clock;
  VUK_OPTIME.qp_time += *a_.elapsed;
}

}  // namespace vuk::qp

extern "C" {

void VCZERO(const i64* n, double* v) {
  if (*n > 0) std::fill_n(v, *n, 0.0);
}

void VUK_ACTIVE(const i64* n, const i64* m, const i64* nlb, const i64* nub, i64* count, i64* list,
                const i64* initial) {
  Array1<i64> lv(list);
  Array1<const i64> iv(initial);
  for (i64 i = 1; i <= *n; ++i) lv(i) = i > *m ? iv(i - *m) : i;
  lv(*n + 1) = *nlb + *m + *nub;
  *count = OPTFIX.fixed_count + *m;
}

void QPSTEP(const i64* n, const i64* nqp, const i64* nhu, const i64* m, const double* x, double* d,
            const double* radius, double* bl, double* bu, i64* ibl, i64* ibu, const i64* nbl,
            const i64* nbu, double* xmin, double* xmax, i64* final_count, i64* active, i64* wlist,
            i64* signs, const i64* initial, double* lambda, double* qd, double* y, double* bxg,
            double* g, const double* r, double* ja, i64* jcol, i64* iptr, const void* m_plus_nz,
            const void* lu_work_size, const i64* idh, const double* vscale, double* eq_scale,
            char* var_desc, const char* eq_desc, char* markers, const double* alpha, const i64* lw,
            double* w, const i64* liw, i64* iw, double* factor_time, double* elapsed,
            const void* approx_allowed, const void* approx_factorisation, i64* info,
            const char* prb_letters, const char* spc_letters, const i64* var_map, const i64* eq_map,
            const void* xl, const void* xu, const char* step_marks, double* initial_bl,
            double* initial_bu, i64* start_count, const i64* nce, flen var_desc_len,
            flen eq_desc_len, flen marker_len, flen prb_len, flen spc_len, flen step_marks_len) {
  const vuk::qp::QpStepArgs args{n,
                                 nqp,
                                 nhu,
                                 m,
                                 x,
                                 d,
                                 radius,
                                 bl,
                                 bu,
                                 ibl,
                                 ibu,
                                 nbl,
                                 nbu,
                                 xmin,
                                 xmax,
                                 final_count,
                                 active,
                                 wlist,
                                 signs,
                                 initial,
                                 lambda,
                                 qd,
                                 y,
                                 bxg,
                                 g,
                                 r,
                                 ja,
                                 jcol,
                                 iptr,
                                 m_plus_nz,
                                 lu_work_size,
                                 idh,
                                 vscale,
                                 eq_scale,
                                 var_desc,
                                 eq_desc,
                                 markers,
                                 alpha,
                                 lw,
                                 w,
                                 liw,
                                 iw,
                                 factor_time,
                                 elapsed,
                                 approx_allowed,
                                 approx_factorisation,
                                 info,
                                 prb_letters,
                                 spc_letters,
                                 var_map,
                                 eq_map,
                                 xl,
                                 xu,
                                 step_marks,
                                 initial_bl,
                                 initial_bu,
                                 start_count,
                                 nce,
                                 var_desc_len,
                                 eq_desc_len,
                                 marker_len,
                                 prb_len,
                                 spc_len,
                                 step_marks_len};
  vuk::qp::QpStep(args, vuk::qp::qp_step_state()).run();
}

}  // extern "C"
