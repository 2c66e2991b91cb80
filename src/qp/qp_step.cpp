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
#include "runtime/message_box.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;

Optact OPTACT{};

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

void set_qp_solver(QpSolverFn solver) {
  solver_slot() = solver;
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
            double* g, const double* r, double* ja, i64* jcol, i64* iptr, const void* unused30,
            const void* unused31, const i64* idh, const double* vscale, double* eq_scale,
            char* var_desc, const char* eq_desc, char* markers, const double* alpha, const i64*,
            double* w, const i64* liw, i64* iw, double* factor_time, double* elapsed,
            const void* pass45, const void* pass46, i64* info, const char* prb_letters,
            const char* spc_letters, const i64* var_map, const i64* eq_map, const void*,
            const void*, const char* step_marks, double* initial_bl, double* initial_bu,
            i64* start_count, const i64* nce, flen var_desc_len, flen eq_desc_len, flen marker_len,
            flen prb_len, flen spc_len, flen step_marks_len) {
  using namespace vuk;
  qp::QpStepState& st = qp::qp_step_state();
  const i64 mm = *m, nq = *nqp, nl = *nbl, nu = *nbu;
  const i64 nlb = nl + 1, nub = nu + 1, ks = mm + nlb + nub;
  const i64 iter = OPTPT1.iteration;
  i64& count = OPTACT.count;
  Array1<const double> xv(x), sv(vscale), rv(r);
  Array1<double> dv(d), blv(bl), buv(bu), xminv(xmin), xmaxv(xmax), lam(lambda), yv(y), bxv(bxg),
      gv(g), jav(ja), pv(initial_bl), qv(initial_bu);
  Array1<i64> iblv(ibl), ibuv(ibu), act(active), lst(wlist), sgn(signs), jcv(jcol), ipv(iptr);
  Array1<const i64> vmap(var_map);

  // Entry.
  VUK_CLOCK(&st.start_clock);
  st.slack_position = 0;
  st.request = 1;
  st.mode = 2;
  st.resolve = false;
  st.allowance = 5;
  bool allowance_doubled = false;
  const double retry_factor = 0.9;
  const char control = VUK_INT("EXE", 3) == 1 ? ' ' : '+';
  *start_count = 0;

  const i64 nfix = OPTFIX.fixed_count;
  if (iter == 0) {
    OPTACT.row_scaling = OPTPM4.unstructured_lu;
    st.slack_warnings = 0;
    st.micro_calls = 0;
    st.initial_bounds = false;
    VUK_ACTIVE(n, m, &nlb, &nub, &count, wlist, initial);
  } else if (*alpha < 1.0) {
    count = nfix + mm;
  }
  OPTPM4.unstructured_lu = std::max<i64>(1, std::abs(OPTPM4.unstructured_lu));
  st.mode = iter >= OPTPM4.unstructured_lu ? 3 : 2;

  // The elastic slack column, filled with the residuals, and the row scaling.
  const i64 open = 1, close = 2, scale = 1, unscale = 2;
  SHFTCN(m, jcol, iptr, ja, &open);
  gv(nq) = -OPTPM4.slack_gradient;
  for (i64 i = 1; i <= mm; ++i) {
    jcv(ipv(i + 1) - 1) = nq;
    jav(ipv(i + 1) - 1) = rv(i);
  }
  CALCSC(nqp, m, ja, jcol, iptr, eq_scale, &OPTACT.row_scaling, eq_map);
  QPSCAL(m, ja, y, jcol, iptr, eq_scale, &scale);

  // A variable whose bounds follow the trust region: its problem-type and specification letters
  // agree and its step bound is not zero.
  const auto qualifies = [&](i64 j) {
    const i64 mi = vmap(j);
    return prb_letters[(mi - 1) * static_cast<i64>(prb_len)] ==
               spc_letters[(mi - 1) * static_cast<i64>(spc_len)] &&
           step_marks[(j - 1) * static_cast<i64>(step_marks_len)] != '*';
  };

  const i64 trust_mode = VUKHSL.trust_mode, fixed_its = VUKHSL.trust_fixed_its,
            ramp_its = VUKHSL.trust_ramp_its;
  const double fraction = VUKHSL.trust_size;
  if (trust_mode > 0 && fixed_its + ramp_its > 0 && iter < fixed_its + ramp_its && fraction > 0.0 &&
      fraction < 1.0 && OPTFIX.no_freedom == 0) {
    if (iter == 0) {
      std::copy_n(bl, std::max<i64>(nl, 0), initial_bl);
      std::copy_n(bu, std::max<i64>(nu, 0), initial_bu);
      st.initial_bounds = true;
    }
    double phi = fraction;
    if (fixed_its > 0 && !(iter < fixed_its || ramp_its == 0)) {
      st.ramp_step = (1.0 - fraction) / static_cast<double>(ramp_its);
      st.ramp_offset = 1.0 - st.ramp_step * static_cast<double>(fixed_its + ramp_its - 1);
      phi = static_cast<double>(iter) * st.ramp_step + st.ramp_offset;
    }
    if (VUKPRT.lu_print == 1) send_message("OUT", {"", "*** Trust Region Active ***"});
    for (i64 i = 1; i <= nl; ++i) {
      const i64 j = iblv(i);
      if (!qualifies(j)) continue;
      blv(i) = std::max(pv(i), xv(j) * sv(j) - phi * (qv(i) - pv(i)) * 0.5);
      const std::string line = " Current Lower Bound for " +
                               qp::descriptor(var_desc, var_desc_len, vmap(j)) + " = " +
                               qp::d12_5(blv(i));
      send_message("OUT", {line});
    }
    for (i64 i = 1; i <= nu; ++i) {
      const i64 j = ibuv(i);
      if (!qualifies(j)) continue;
      buv(i) = std::min(qv(i), xv(j) * sv(j) + phi * (qv(i) - pv(i)) * 0.5);
      const std::string line = " Current Upper Bound for " +
                               qp::descriptor(var_desc, var_desc_len, vmap(j)) + " = " +
                               qp::d12_5(buv(i));
      send_message("OUT", {line});
    }
  }

  // Step bounds, with the initial bounds back once the trust phase is over.
  const bool restore = trust_mode > 0 && iter >= fixed_its + ramp_its && st.initial_bounds;
  for (i64 i = 1; i <= nl; ++i) {
    const i64 j = iblv(i);
    if (restore && qualifies(j)) blv(i) = pv(i);
    xminv(i) = std::max(blv(i) / sv(j) - xv(j), -*radius);
  }
  for (i64 i = 1; i <= nu; ++i) {
    const i64 j = ibuv(i);
    if (restore && qualifies(j)) buv(i) = qv(i);
    xmaxv(i) = std::min(buv(i) / sv(j) - xv(j), *radius);
  }

  // The bounds of the slack variable.
  iblv(nlb) = nq;
  ibuv(nub) = nq;
  xminv(nlb) = 0.0;
  xmaxv(nub) = 1.0;
  {
    char* slot = var_desc + (vmap(nq) - 1) * static_cast<i64>(var_desc_len);
    const std::string_view name = "QP slack variable";
    for (flen c = 0; c < var_desc_len; ++c) slot[c] = c < name.size() ? name[c] : ' ';
  }
  st.psi = 0.0;
  const i64 updates = OPTPT1.stored_updates;
  const double* wd = w + OPTPT1.hessian_diagonal - 1;
  const double* wa = w + OPTPT1.coefficients_a - 1;
  const double* wb = w + OPTPT1.coefficients_b - 1;
  const double* wu = w + OPTPT1.vectors_u - 1;
  const double* wv = w + OPTPT1.vectors_v - 1;
  double* qp_area = w + OPTPT1.qp_real_area - 1;
  const auto product = [&](const double* v, double* out) {
    BVECTR(n, &updates, wd, wa, wb, wu, wv, v, out);
    out[nq - 1] = 0.0;  // psi has no curvature
  };

  const qp::QpSolverFn solve = qp::solver_slot() ? qp::solver_slot() : &VUKQPS;
  double objective = 0.0;
  const i64 one = 1;
  for (;;) {
    // One QP solve through its requests.
    for (;;) {
      solve(nqp, m, &nlb, &nub, ja, jcol, iptr, unused30, unused31, bxg, &objective, nhu, idh, d,
            alpha, xmin, xmax, ibl, ibu, qd, y, &count, wlist, signs, markers, var_desc, eq_desc,
            &st.request, &OPTPT1.iteration, &OPTPT3.qp_real_length, qp_area, liw, iw, &st.mode,
            factor_time, &st.status, pass45, pass46, prb_letters, spc_letters, var_map, eq_map, x,
            vscale, step_marks, eq_scale, marker_len, var_desc_len, eq_desc_len, prb_len, spc_len,
            step_marks_len);
      if (st.request == 2) {
        product(qd, qp_area);
      } else if (st.request == 3 || st.request == 4) {
        product(d, bxg);
        const double xbx = DOTPRD(nqp, d, bxg), gx = DOTPRD(nqp, d, g);
        objective = 0.5 * xbx + gx - gv(nq);
        for (i64 i = 1; i <= nq; ++i) bxv(i) += gv(i);
      } else {
        break;
      }
    }

    if (OPTPM4.qp_print > 0) {
      VUK_QPPROB(nqp, m, &OPTFIX.fixed_count, ja, jcol, iptr, xmin, xmax, ibl, ibu, &nlb, &nub, g,
                 d, &count, wlist, &st.status, nqp, y);
    }
    if (st.status <= 0) {
      if (st.status >= -199 && st.status <= -100) {
        *info = 15;
      } else {
        *info = 5;
        send_message(
            "OUT", {"", "     Error return from QP... QP info = " + fortran::fmt_i(st.status, 7)});
      }
      break;
    }

    st.change = dv(nq) - st.psi;
    st.psi = dv(nq);
    if (st.psi >= 0.9999) {
      st.slack_warnings = 0;
    } else {
      if (st.resolve) {
        ++st.slack_warnings;
        const std::string value = qp::d12_5(st.psi);
        send_message("STD",
                     {std::string(1, control) + "Warning ...  QP slack variable = " + value, ""});
        send_message("OUT", {"", "+ Warning ...  QP slack variable = " + value, ""});
      }
      CHKFSB(nbl, nbu, ibl, ibu, d, vscale, bl, bu, xmin, xmax, var_desc, var_map, markers, &one,
             var_desc_len, marker_len);
    }

    if (st.slack_warnings > st.allowance && st.change > OPTPRM.zero_tol && !allowance_doubled) {
      st.allowance *= 2;
      allowance_doubled = true;
    }
    if (st.slack_warnings > st.allowance) {
      qp::send_no_feasible_solution();
      st.slack_position = count;
      *info = 5;
      break;
    }

    const i64 micro = VUKSCREEN.micro_handling;
    const auto diagnose = [&] {
      VUK_PSIDIAG(nqp, m, &OPTFIX.fixed_count, nce, &nlb, &nub, ibl, ibu, &count, x, wlist, signs,
                  y, nullptr, nullptr, var_desc, eq_desc, st.text.data(), var_map, eq_map,
                  prb_letters, spc_letters, &OPTPM4.slack_gradient, markers, &st.candidate,
                  var_desc_len, eq_desc_len, st.text.size(), prb_len, spc_len, marker_len);
    };
    if (st.psi <= OPTPRM.zero_tol && micro == 0) {
      diagnose();
      qp::send_no_feasible_solution();
      st.slack_position = count;
      *info = 5;
      break;
    }

    if (micro == 1)
      CHKFSB(nbl, nbu, ibl, ibu, d, vscale, bl, bu, xmin, xmax, var_desc, var_map, markers, &one,
             var_desc_len, marker_len);
    i64 found = 0;
    for (i64 j = 1; j <= count && found == 0; ++j)
      if (lst(j) == ks) found = j;
    if (found > 0) {
      st.slack_position = found;
      break;
    }

    // The slack bound left the working set: re-solve with a lower bound on psi.
    if (st.resolve) {
      st.slack_position = count;
      *info = 5;
      break;
    }
    st.resolve = true;
    xmaxv(nub) = retry_factor * st.psi;

    if (micro == 1) {
      xmaxv(nub) = 1.0;
      st.resolve = false;
      ++st.micro_calls;
      if (st.micro_calls > VUKSCREEN.micro_max_calls) {
        qp::send_too_many_invocations();
        *info = 5;
        break;
      }
    }
    diagnose();
    if (micro == 1) {
      if (st.candidate <= 0) {
        qp::send_no_candidate();
      } else {
        if (iter == 0 && st.micro_calls == 1)
          send_message("STD,OUT",
                       {"               Micro-infeasibility handling is now active ...", ""});
        VUK_MICROINF(&st.candidate, markers, xmin, xmax, bl, bu, vscale, nbl, nbu, var_desc,
                     var_map, ibl, ibu, &VUKSCREEN.micro_tol, marker_len, var_desc_len);
      }
    }
    if (micro == 0) {
      // The re-solve keeps the factors and starts from the last QP point, whose psi lies above
      // the lowered bound. The equations J d + psi r = 0 are homogeneous and every step-bound
      // interval holds 0, so the point shrunk by the same factor is feasible with psi on it.
      st.mode = 4;
      for (i64 i = 1; i <= nq; ++i) dv(i) *= retry_factor;
    }
    count = nfix + mm;
  }

  // Exit: unscale, take one entry out of the working set and scatter the multipliers.
  QPSCAL(m, ja, y, jcol, iptr, eq_scale, &unscale);
  const i64 ncon = mm + nl + nu;
  VCZERO(&ncon, lambda);
  i64 p = st.slack_position < 1 ? count : st.slack_position;
  if (count >= 1) {
    std::swap(lst(p), lst(count));
    std::swap(sgn(p), sgn(count));
    std::swap(yv(p), yv(count));
    --count;
  }
  *final_count = count;
  OPTSAV.active_count = count;
  for (i64 i = 1; i <= count; ++i) {
    i64 k = lst(i);
    const bool slack_row = k == mm + nlb || k == ks;
    if (k >= mm + nlb) --k;
    act(i) = k;
    // A failed solve may leave a bound of psi in the working set; it has no SQP row.
    if (!slack_row && k >= 1 && k <= ncon) lam(k) = yv(i);
  }
  SHFTCN(m, jcol, iptr, ja, &close);

  double now = 0.0;
  VUK_CLOCK(&now);
  *elapsed = now - st.start_clock;
  VUK_OPTIME.qp_time += *elapsed;
}

}  // extern "C"
