// The active-set iteration of the QP solver: multipliers and the drop decision, the search
// direction in the null space of the working set, the step and its ratio test, and the changes
// of the working set (bound additions by exchange or column replacement, drops), in two phases
// around the slack bound of the elastic QP.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/sparse/vukprt.h"
#include "qp/qp_messages.h"
#include "qp/qp_reports.h"
#include "qp/qp_solver_call.h"
#include "qp/unbounded_diagnostics.h"
#include "qp/vuk_qp.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using vuk::fortran::fmt_a;
using vuk::fortran::fmt_d;
using vuk::fortran::fmt_i;

namespace vuk::qp {

namespace {

constexpr double kHuge = 1e37;
constexpr double kGradientZero = 1e-10;
constexpr double kDependence = 1e-10;
constexpr double kAddPivotThreshold = 0.1;
constexpr i64 kInfoBadDirection = -335;
constexpr i64 kInfoUnbounded = -455;
constexpr i64 kInfoSingularAdd = -595;
constexpr i64 kInfoNotPermutation = -145;
constexpr i64 kTightBoundIteration = 1'000'000;

enum Converge : i64 {
  kFull = 1,
  kZeroGradient = 2,
  kSmallReducedDirection = 3,
  kSmallStep = 4,
  kSmallDirection = 5,
  kIterationLimit = 7,
  kFlatUnbounded = 9,
  kCurvatureSteps = 11,
  kSingularUnbounded = 12,
};

}  // namespace

std::string QpCall::variable_text(i64 v) const {
  if (v < 1 || v > n_) return std::string(20, ' ');
  const i64 j = Array1<const i64>(a_.var_map)(v);
  return fmt_a(
      std::string_view(a_.var_desc + static_cast<flen>(j - 1) * a_.var_desc_len, a_.var_desc_len),
      20);
}

std::string QpCall::describe(i64 k) const {
  std::string text(40, ' ');
  i64 j = 0;
  GETDSC(a_.m, a_.nlb, a_.nub, a_.ibl, a_.ibu, a_.var_desc, a_.eq_desc, &k, a_.var_map, a_.eq_map,
         &j, text.data(), a_.var_desc_len, a_.eq_desc_len, text.size());
  return text;
}

bool QpCall::solve(i64 mode, double* result, const std::function<void()>& build) {
  for (int attempt = 1;; ++attempt) {
    build();
    LINSYS(a_.n, &OPTP13.lu_factor_work, iwb(1), iwb(2), iwb(3), wb(2), wb(6), iwb(4), wb(1),
           st_.cntl.data(), st_.icntl.data(), &st_.solve_job, st_.error.data(), st_.info.data(),
           &mode, result, &OPTP13.active_set_work, iwb(5), iwb(7), wb(4), iwb(9), wb(3), &st_.g,
           &VUKQP1.rigorous_adds, a_.qp_mode, a_.signs, iwb(13));
    const i64 code = st_.info[0];
    if (code == 0) return true;
    // One recovery: new factors of the current working list.
    if (attempt == 1 && refactorise_afresh()) continue;
    if (*a_.info >= 0) *a_.info = code < 0 ? code : VUK_LINSYS_UPDATE_INVALID;
    return false;
  }
}

i64 QpCall::bound_variable(i64 k) const {
  return k <= mnlb_ ? Array1<const i64>(a_.ibl)(k - m_) : Array1<const i64>(a_.ibu)(k - mnlb_);
}

double QpCall::bound_value(i64 k) const {
  return k <= mnlb_ ? Array1<const double>(a_.bl)(k - m_) : Array1<const double>(a_.bu)(k - mnlb_);
}

bool QpCall::solve_multipliers() {
  // While the slack bound is in the working set, the slack gradient (of size G, 1e15 by
  // default) belongs to the slack bound's multiplier alone: B' e = unit vector of the slack
  // variable has the solution "the bound's position". Solved with that entry, its rounding (G
  // times the rounding of the factors) would swamp the multipliers and the reduced gradient of
  // the model variables; so the solve leaves it out and it is added to the slack bound's
  // multiplier afterwards, which is exact in exact arithmetic.
  i64 at = 0;
  CHKPSI(&mfix_, &ncon_, a_.nact, a_.wlist, &at);
  const bool upper = ncon_ > mnlb_;
  const i64 v = at > 0 && ncon_ > m_ ? bound_variable(ncon_) : 0;
  if (v < 1 || v > n_) at = 0;
  const bool ok = solve(1, a_.y, [&] {
    copy_gradient_to_rhs();
    if (at > 0) Array1<double>(wb(6))(v) = 0.0;
  });
  if (!ok || at == 0) return ok;
  // The bound's row is -1 (an upper bound) or +1 (a lower bound) at the variable.
  const double gv = Array1<const double>(a_.g)(v);
  Array1<double>(a_.y)(at) += upper ? -gv : gv;
  return true;
}

void QpCall::copy_gradient_to_rhs() {
  const Array1<double> g(a_.g), rhs(wb(6));
  for (i64 i = 1; i <= n_; ++i) {
    if (std::fabs(g(i)) <= kGradientZero) g(i) = 0.0;
    rhs(i) = g(i);
  }
}

void QpCall::adjust_singular_shadow_prices(double offset, bool reduced_gradient) {
  const double z = VUKHSL.zero_pivot;
  const Array1<double> y(a_.y);
  const Array1<const i64> list(a_.wlist);
  const i64 count = std::min<i64>(st_.nsing, kSingularCapacity);
  for (i64 i = 1; i <= count; ++i) {
    const flen k = static_cast<flen>(i - 1);
    const i64 e = st_.pivot_eq[k];
    if (e >= 1 && e <= n_ && std::fabs(y(e)) > 0.1 / (z + offset)) {
      if (level() >= (reduced_gradient ? 3 : 2))
        send_message("OUT", {" *** Dependent equation shadow price = " + fmt_d(y(e), 12, 3, 1) +
                             " reset to zero"});
      y(e) = z + 1e-5;
    }
    if (!reduced_gradient) continue;
    for (i64 j = *a_.nact + 1; j <= n_; ++j) {
      const i64 e2 = list(j);
      const i64 bound = e2 > mnlb_ ? e2 - mnlb_ : e2 - m_;
      if (e2 > m_ && bound == st_.assoc_var[k] && y(j) > 1.0 / (z + offset)) {
        if (level() >= 3) send_message("OUT", {" *** Singular reduced gradient adjustment ... "});
        y(j) *= z;
      }
    }
  }
}

// The direction-size guard. A basis that the factorisation has just found singular is named as
// the cause, with its dependent groups; on a sound basis the QP is unbounded.
Pass QpCall::unusable_direction(double size) {
  if (is_true(VUKPRT.singular)) {
    send_singular_basis_box(size);
    return fail(kInfoSingularBasis);
  }
  send_unbounded_box("OUT", true);
  return fail(kInfoBadDirection);
}

Pass QpCall::top() {
  if (st_.first_pass || phase2()) {
    st_.first_pass = false;
    return request(3, Pass::Mult);
  }
  return Pass::Mult;
}

Pass QpCall::mult() {
  if (!solve_multipliers()) return fail(*a_.info);
  if (st_.nsing > 0 && is_true(VUKPRT.singular)) adjust_singular_shadow_prices(1e-15, true);
  return Pass::Iter;
}

Pass QpCall::iter() {
  const i64 its = ++VUKQP1.iterations;
  if (level() == 3) {
    send_message("OUT", {"", " QP Iteration => " + fmt_i(its, 6)});
    qp_report(a_, 2, wb(8));
  }
  if (*a_.iteration == 0 && VUKSCREEN.report_active_set == 1 && its == 1) qp_report(a_, 8, wb(8));

  const double f = VUKPM7.qp_iteration_factor;
  const double dof = static_cast<double>(ndf_);
  if (f < 10.0) {
    if (f > 0.0) {
      const double tenth = static_cast<double>(0.1F);
      const double ramp = static_cast<double>(std::min<i64>(*a_.iteration, 10));
      st_.iteration_limit = whole_limit(((1.0 - tenth * f) * ramp + f) * dof) + 1;
    } else {
      st_.iteration_limit = whole_limit(std::fabs(f) * dof) + 1;
    }
  }
  const bool past_guard = its > iteration_guard();
  if (its > st_.iteration_limit || past_guard) {
    if (phase2() && !past_guard) return converged(kIterationLimit);
    if (!phase2() && f == 0.0 && !past_guard) {
      // Phase 1 with a factor of 0 has no limit.
    } else {
      send_no_feasible_point_box();
      return fail(-its);
    }
  }
  if (st_.hessian.consecutive_curvature > ndf_ + 5) return converged(kCurvatureSteps);

  st_.onorm = 0.0;
  const i64 nact = *a_.nact;
  if (nact < n_) {
    hessian().product(a_.y, wb(8));
    const Array1<double> p(wb(8));
    for (i64 j = nact + 1; j <= n_; ++j) p(j) = -p(j);
    const i64 len = n_ - nact;
    i64 where = 0;
    MAXNRM(&len, p.at(nact + 1), &st_.onorm, &where);
    if (std::isnan(st_.onorm) || st_.onorm >= kHuge) return unusable_direction(st_.onorm);
  }
  return Pass::Decide;
}

Pass QpCall::decide() {
  const i64 nact = *a_.nact;
  const Array1<const i64> list(a_.wlist);
  const Array1<const double> y(a_.y);
  st_.drop_index = 0;
  st_.drop_pos = 0;
  st_.lambda = 0.0;
  if (mfix_ < nact) {
    for (i64 j = mfix_ + 1; j <= nact; ++j) {
      if (y(j) == 0.0 || list(j) == ncon_) continue;
      if (y(j) < st_.lambda) {
        st_.lambda = y(j);
        st_.drop_pos = j;
      }
    }
    if (st_.drop_pos > 0) st_.drop_index = list(st_.drop_pos);
  }

  // A singular basis whose working set is full: the dependent bounds give way to the pivot
  // variables' lower bounds, and the basis is analysed afresh at the next factorisation.
  if (st_.snorm > 0.001 * OPTPM4.slack_gradient && st_.nsing > 0 && nact == n_ &&
      st_.assoc_var[0] > 0) {
    if (level() >= 2) send_message("OUT", {" *** Reconstructing a singular basis ... "});
    const Array1<i64> wl(a_.wlist);
    for (i64 i = 1; i <= std::min<i64>(st_.nsing, kSingularCapacity); ++i) {
      const flen k = static_cast<flen>(i - 1);
      for (i64 j = mfix_ + 1; j <= n_; ++j) {
        const i64 e = wl(j);
        const i64 bound = e > mnlb_ ? e - mnlb_ : e - m_;
        if (e > m_ && bound == st_.assoc_var[k]) wl(j) = m_ + st_.pivot_var[k];
      }
      if (level() >= 2) {
        send_message("OUT",
                     {"    Switching " + variable_text(st_.assoc_var[k]) + " Optim --> Calc",
                      "    with      " + variable_text(st_.pivot_var[k]) + " Calc  --> Optim"});
      }
    }
    st_.fresh = true;
    if (wl(n_) != ncon_) {
      for (i64 j = mfix_ + 1; j <= n_; ++j) {
        if (wl(j) == ncon_) {
          wl(j) = wl(n_);
          wl(n_) = ncon_;
          break;
        }
      }
    }
    VUKQP1.rigorous_adds = 1;
  }

  if (st_.drop_index == 0) {
    if (nact == n_) return converged(kFull);
    i64 where = 0;
    MAXNRM(a_.n, a_.g, &st_.gnorm, &where);
    if (st_.gnorm <= VUKPM7.qp_tol) return converged(kZeroGradient);
    return Pass::Direction;
  }
  if (nact == n_ || 0.5 * std::fabs(st_.lambda) >= st_.onorm) return Pass::Drop;
  return Pass::Direction;
}

Pass QpCall::direction() {
  const i64 nact = *a_.nact;
  const Array1<const double> p(wb(8));
  const Array1<const i64> sign(a_.signs);
  bool signs_valid = true;
  const auto build = [&] {
    const Array1<double> rhs(wb(6));
    for (i64 i = 1; i <= n_; ++i) {
      double t = i <= nact ? 0.0 : p(i);
      if (sign(i) < 0) t = -t;
      const i64 row = std::llabs(sign(i));
      if (row < 1 || row > n_) {
        signs_valid = false;
        continue;
      }
      rhs(row) = t;
    }
  };
  if (VUKPRT.lu_print == 1) st_.solve_job = 2;
  const bool ok = solve(2, a_.d, build);
  if (VUKPRT.lu_print == 1) {
    st_.solve_job = 1;
    if (ok && level() == 3)
      send_message("OUT", {"", "", " Backward Errors of QP Search Direction",
                           "        Error 1         Error 2", "        ---------       ---------",
                           "     " + fmt_d(st_.error[0], 12, 3, 1) + "    " +
                               fmt_d(st_.error[1], 12, 3, 1)});
  }
  if (!ok) return fail(*a_.info);
  // A sign record that is no signed permutation cannot place the direction.
  if (!signs_valid) return fail(kInfoNotPermutation);
  // A bound in the working set has a unit row with a zero right-hand side: its variable does
  // not move. The update factors of column replacements give it rounding noise instead of 0,
  // which for the slack variable (gradient -G) would reach the directional derivative.
  {
    const Array1<double> d(a_.d);
    const Array1<const i64> list(a_.wlist);
    for (i64 j = m_ + 1; j <= nact; ++j) {
      const i64 k = list(j);
      const i64 v = k > m_ && k <= ncon_ ? bound_variable(k) : 0;
      if (v >= 1 && v <= n_) d(v) = 0.0;
    }
  }
  if (level() == 3) qp_report(a_, 3, wb(8));

  const double tol = VUKPM7.qp_tol;
  if (st_.onorm <= tol && st_.nsing == 0) return converged(kSmallReducedDirection);
  i64 where = 0;
  MAXNRM(a_.n, a_.d, &st_.snorm, &where);
  // A direction that is not a number cannot be walked along.
  if (std::isnan(st_.snorm) || st_.snorm >= kHuge) return unusable_direction(st_.snorm);
  if (st_.snorm <= tol) {
    if (st_.nsing == 0) return converged(kSmallDirection);
    return saturate();
  }
  return Pass::Curvature;
}

Pass QpCall::saturate() {
  if (level() >= 2) send_message("OUT", {" *** Saturating a singular basis ... "});
  const i64 nact = *a_.nact;
  const Array1<const i64> list(a_.wlist);
  const Array1<double> d(a_.d), p(wb(8));
  for (i64 i = 1; i <= std::min<i64>(st_.nsing, kSingularCapacity); ++i) {
    const i64 av = st_.assoc_var[static_cast<flen>(i - 1)];
    for (i64 j = nact + 1; j <= n_; ++j) {
      if (st_.psipos == 0 && list(j) == ncon_) {
        const double big = OPTPM4.slack_gradient;
        d(n_) = big;
        p(j) = big;
        st_.snorm = st_.onorm = big;
        return Pass::Curvature;
      }
      const i64 e = list(j);
      const i64 bound = e > mnlb_ ? e - mnlb_ : e - m_;
      if (e > m_ && bound == av && av >= 1 && av <= n_) {
        d(av) = 1.0;
        p(j) = 1.0;
        st_.snorm = st_.onorm = 1.0;
        return Pass::Curvature;
      }
    }
  }
  return Pass::Curvature;
}

Pass QpCall::curvature() {
  if (phase2()) {
    const i64 one = 1;
    VECNRM(a_.n, a_.d, &st_.snorm, &one);
    VECNRM(a_.n, a_.g, &st_.snorm, &one);
    return request(2, Pass::Step);
  }
  st_.alpha = kHuge;
  return Pass::Ratio;
}

Pass QpCall::step() {
  const double dbd = DOTPRD(a_.n, a_.d, a_.w);
  const double gd = DOTPRD(a_.n, a_.d, a_.g);
  st_.alpha = dbd > OPTPRM.tiny * std::fabs(gd) ? -gd / dbd : kHuge;
  if (st_.nsing > 0 && st_.alpha < OPTPRM.tiny && st_.snorm == 1.0 && st_.onorm == 1.0)
    st_.alpha = kHuge;
  const i64 two = 2;
  VECNRM(a_.n, a_.g, &st_.snorm, &two);
  VECNRM(a_.n, a_.d, &st_.snorm, &two);
  // A product or gradient that is not a number gives no step.
  if (std::isnan(st_.alpha) || std::isnan(dbd)) return unusable_direction(NAN);
  return Pass::Ratio;
}

Pass QpCall::ratio() {
  const double tol = OPTPRM.zero_tol;
  MAXSTP(a_.m, a_.nlb, a_.nub, a_.x, a_.d, a_.bl, a_.bu, a_.ibl, a_.ibu, a_.markers, &st_.snorm,
         &st_.alpha, &st_.beta, &st_.knext, &tol, a_.marker_len);
  if (level() == 3) {
    const auto v = [](double x) { return fmt_d(x, 12, 5, 1); };
    send_message("OUT", {"", " OBJECTIVE FUNCTION....................... " + v(*a_.f),
                         " Reduced search direction norm (onorm).... " + v(st_.onorm),
                         " Full search direction norm (snorm)....... " + v(st_.snorm),
                         " Objective fcn gradient norm (gnorm)...... " + v(st_.gnorm),
                         " Step to unconstrained minimum (alpha).... " + v(st_.alpha),
                         " Step to closest bound (beta)............. " + v(st_.beta),
                         " Closest bound => " + describe(st_.knext), ""});
    i64 flag = 0;
    CHKRES(a_.n, a_.m, a_.x, a_.jcol, a_.iptr, a_.ja, a_.eq_desc, &tol, &flag, a_.eq_desc_len);
  }
  st_.alpha = st_.beta;
  if (st_.beta >= kHuge && st_.knext == 0) {
    if (phase2() && st_.onorm <= VUKPM7.qp_tol) return converged(kFlatUnbounded);
    if (st_.nsing >= 1) return converged(kSingularUnbounded);
    // A basis the factorisation found singular, passed on without its singular pivots: the
    // missing block is the singularity, not the problem.
    if (is_true(VUKPRT.singular)) {
      send_singular_basis_box(0.0);
      return fail(kInfoSingularBasis);
    }
    send_unbounded_box("STD", false);
    double largest = 0.0;
    i64 where = 0;
    MAXNRM(a_.n, a_.d, &largest, &where);
    unbounded_diagnostics(a_, where);
    return fail(kInfoUnbounded);
  }
  return st_.knext == 0 ? Pass::MinStep : Pass::Add;
}

bool QpCall::periodic_refactorisation() {
  ++st_.refactorisations;
  send_message("STD,OUT",
               {"+ Recomputing LU factorization [" + fmt_i(st_.refactorisations, 3) + "] ..."});
  const Array1<i64> list(a_.wlist);
  const i64 nact = *a_.nact;
  i64 at = 0;
  CHKPSI(&mfix_, &ncon_, a_.nact, a_.wlist, &at);
  if (at > 0 && at != nact) std::swap(list(at), list(nact));
  // The factors must describe the current working list, whose rows the rigorous adds have
  // changed since the last analysis: it is assembled and analysed afresh (which makes it the
  // saved list), whatever the fresh-analysis flag says.
  reset_update_storage(true);
  return analyse(true);
}

Pass QpCall::add() {
  {
    const Array1<double> x(a_.x);
    const Array1<const double> d(a_.d);
    for (i64 i = 1; i <= n_; ++i) x(i) += st_.alpha * d(i);
    // The entering bound's variable lands exactly on the bound, not a rounding away from it.
    const i64 v = bound_variable(st_.knext);
    if (v >= 1 && v <= n_) x(v) = bound_value(st_.knext);
  }
  st_.kpos = *a_.nact + 1;
  st_.hessian.consecutive_curvature = 0;
  marker(st_.knext - m_) = '*';

  i64 found = 0;
  VUK_CHKSET(a_.n, a_.m, a_.nlb, a_.nub, a_.ibl, a_.ibu, &st_.knext, &st_.kpos, a_.wlist, a_.signs,
             &found);
  if (found > 0) {
    const i64 nact = ++*a_.nact;
    st_.pass_kind = PassKind::Permute;
    ++VUKQP1.permute_adds;
    if (st_.kpos != nact) {
      const Array1<i64> list(a_.wlist), sign(a_.signs);
      std::swap(list(st_.kpos), list(nact));
      std::swap(sign(st_.kpos), sign(nact));
    }
    return after_add(true);
  }

  if (st_.adds_since_factor >= VUKPM7.refactor_frequency && !periodic_refactorisation())
    return fail(*a_.info);

  i64 flag = 0;
  for (int attempt = 1;; ++attempt) {
    const double threshold = kAddPivotThreshold, tol = kDependence;
    flag = 0;
    UPDTLU(a_.m, &mnlb_, a_.ibl, a_.ibu, a_.nact, &st_.knext, a_.wlist, iwb(14), a_.n,
           &OPTP13.lu_factor_work, iwb(1), iwb(2), iwb(3), wb(2), wb(6), iwb(4), wb(1),
           st_.cntl.data(), st_.icntl.data(), &st_.solve_job, st_.error.data(), st_.info.data(),
           wb(9), &OPTP13.active_set_work, iwb(5), iwb(7), wb(4), iwb(9), wb(3), &st_.g, &threshold,
           wb(5), &tol, &VUKQP1.rigorous_adds, a_.qp_mode, a_.signs, iwb(13), &st_.kpos, &flag,
           a_.info, a_.nlb, a_.nub, a_.var_desc, a_.eq_desc, a_.var_map, a_.eq_map, a_.var_desc_len,
           a_.eq_desc_len);
    if (*a_.info >= 0) break;
    // A failed solve inside the addition gets one recovery on new factors; a full update
    // storage ends the solve as it is.
    if (attempt == 1 && *a_.info == -151) {
      *a_.info = 1;
      if (refactorise_afresh()) continue;
    }
    return fail(*a_.info);
  }
  ++st_.adds_since_factor;

  if (st_.g <= 0.0 || flag > 0) {
    if (VUKPRT.singularity_level < 0) return fail(kInfoSingularAdd);
    if (flag == 1) send_message("OUT", {"", " *** Singular bound addition not done... "});
    if (flag == 2) {
      send_message("OUT", {"", " *** Singular bound addition ignored, ",
                           " *** Attempting to recover        ... "});
      // The replacement left the update storage unusable: new factors of the working list,
      // which does not hold the bound.
      if (!refactorise_afresh()) return fail(*a_.info);
    }
    if (flag > 0) return Pass::Ratio;
  }
  ++VUKQP1.rigorous_adds;
  st_.pass_kind = PassKind::Rigorous;
  OPTPT2.peak_update_length = std::max(OPTPT2.peak_update_length, LSOLVD.lenu + LSOLVD.lenl);
  return after_add(false);
}

Pass QpCall::after_add(bool permute) {
  CHKPSI(&mfix_, &ncon_, a_.nact, a_.wlist, &st_.psipos);
  const i64 nact = *a_.nact;
  if (VUKQP1.iterations == kTightBoundIteration && st_.psipos == 0 && nact > mfix_) {
    const bool lower = st_.knext <= mnlb_;
    const i64 bound = lower ? st_.knext - m_ : st_.knext - mnlb_;
    const i64 v = lower ? Array1<const i64>(a_.ibl)(bound) : Array1<const i64>(a_.ibu)(bound);
    const double value =
        lower ? Array1<const double>(a_.bl)(bound) : Array1<const double>(a_.bu)(bound);
    const double model =
        Array1<const double>(a_.vscale)(v) * (value + Array1<const double>(a_.xk)(v));
    send_message("STD,OUT,ACT",
                 {"", "     Information: the following variable bound may be too tight",
                  "          " + fmt_i(Array1<const i64>(a_.var_map)(v), 6) + ": " +
                      fmt_a(describe(st_.knext), 40),
                  std::string("     ") + (lower ? " X minimum = " : " X maximum = ") +
                      fmt_d(model, 14, 7, 1),
                  "     Check the validity of this bound."});
  }
  if (level() == 3) {
    send_message(
        "OUT", {"", " Constraint ADD => " + describe(st_.knext),
                "   Constraint index........... " + fmt_i(st_.knext, 6),
                (permute ? "   FOUND in matrix as column.. " : "   Column to be REPLACED...... ") +
                    fmt_i(st_.kpos, 6),
                "   Move this to column........ " + fmt_i(nact, 6), ""});
  }
  ReducedHessian h = hessian();
  if (nact == n_) {
    h.drop_all();
    return Pass::Top;
  }
  const auto outcome = h.add_bound(nact, st_.kpos, permute, permute ? wb(5) : wb(9), wb(7),
                                   phase2(), [this] { qp_report(a_, 9, wb(8)); });
  return hessian_outcome(outcome, Pass::Top);
}

Pass QpCall::hessian_outcome(HessianOutcome o, Pass next) {
  switch (o) {
    case HessianOutcome::kStopGood:
      return converged(kConvergeGoodDirection);
    case HessianOutcome::kStopResets:
      return converged(kConvergeTooManyResets);
    case HessianOutcome::kNoFeasiblePoint:
      return fail(kInfoTooManyResets);
    default:
      return next;
  }
}

Pass QpCall::min_step() {
  if (level() == 3) send_message("OUT", {" Taking the step to the UNCONSTRAINED MINIMUM "});
  const Array1<double> x(a_.x), p(wb(8));
  const Array1<const double> d(a_.d);
  for (i64 i = 1; i <= n_; ++i) x(i) += st_.alpha * d(i);
  std::copy_n(a_.y, n_, wb(7));
  for (i64 j = *a_.nact + 1; j <= n_; ++j) p(j) *= st_.alpha;
  if (std::fabs(st_.alpha * st_.snorm) <= VUKPM7.qp_tol) return converged(kSmallStep);
  if (phase2()) return request(4, Pass::NewMult);
  return Pass::NewMult;
}

Pass QpCall::new_mult() {
  st_.pass_kind = PassKind::MinStep;
  if (!solve_multipliers()) return fail(*a_.info);
  if (st_.nsing > 0) adjust_singular_shadow_prices(1e-12, false);
  if (level() == 3) qp_report(a_, 2, wb(8));
  const auto outcome = hessian().add_curvature(*a_.nact, a_.y, wb(7), wb(8), wb(9), a_.w, st_.gnorm,
                                               phase2(), [this] { qp_report(a_, 9, wb(8)); });
  return hessian_outcome(outcome, Pass::Iter);
}

Pass QpCall::drop() {
  const i64 nact = *a_.nact, kpos = st_.drop_pos;
  if (level() == 3) {
    send_message("OUT", {"", " Constraint DROP => " + describe(st_.drop_index),
                         "   Constraint index........... " + fmt_i(st_.drop_index, 6),
                         "   Column location............ " + fmt_i(kpos, 6),
                         "   Move this to column........ " + fmt_i(nact, 6), ""});
  }
  if (st_.drop_index > m_ && st_.drop_index <= ncon_) marker(st_.drop_index - m_) = ' ';
  ++VUKQP1.drops;
  const Array1<double> y(a_.y), p(wb(8));
  const Array1<i64> sign(a_.signs), list(a_.wlist);
  std::swap(y(kpos), y(nact));
  p(nact) = -st_.lambda;
  st_.onorm = std::max(std::fabs(st_.lambda), st_.onorm);
  std::swap(sign(kpos), sign(nact));
  std::swap(list(kpos), list(nact));
  *a_.nact = nact - 1;
  hessian().extend(nact - 1);
  return Pass::Decide;
}

}  // namespace vuk::qp
