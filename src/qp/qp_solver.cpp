// The QP solver's calling protocol: the entry, the work-area checks, the start of a solve with
// the factorisation of its basis, and the common end.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "linalg/lu_data_file.h"
#include "linalg/saved_analysis.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/sparse/ma48.h"
#include "platform/sparse/sparse_sizing.h"
#include "platform/sparse/vukprt.h"
#include "qp/qp_answer.h"
#include "qp/qp_messages.h"
#include "qp/qp_reports.h"
#include "qp/qp_solver_call.h"
#include "qp/vuk_qp.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using vuk::fortran::fmt_d;
using vuk::fortran::fmt_f;
using vuk::fortran::fmt_i;

namespace vuk::qp {

namespace {

i64 g_guard = kIterationGuard;

constexpr i64 kInfoIdh = -6;
constexpr i64 kInfoWorkSpace = -7;
constexpr i64 kInfoStartPoint = -26;
constexpr i64 kInfoRefactorise = -100;
constexpr i64 kAnalyseAgain = -33;
constexpr double kIgnoredBound = 1e15;
constexpr double kMovedSilently = 1e-6;
// What a solution on a singular basis may leave of its equations without a warning: a residual
// relative to the size of the equation's terms.
constexpr double kSingularResidual = 1e-8;

std::string pad(std::string_view text, flen width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

void send_idh_message(i64 idh, i64 least) {
  send_message("STD,OUT", {"", "     IDH = " + fmt_i(idh, 6) + " is not large enough.",
                           "     It must be at least " + fmt_i(least, 6),
                           "     Please contact QuelmarTech to report the error."});
}

void send_work_space_box(i64 lw, i64 lw_req, i64 liw, i64 liw_req) {
  const std::array<std::string, 9> body = {
      "",
      "  Error return from [VUK] solver subroutine VUKQPS",
      "  because of INSUFFICIENT WORK SPACE.",
      "",
      "         LW  = " + fmt_i(lw, 9) + " must be at least " + fmt_i(lw_req, 9),
      "         LIW = " + fmt_i(liw, 9) + " must be at least " + fmt_i(liw_req, 9),
      "",
      "  Action : Please contact Quelmar Technology to report",
      "           the error."};
  runtime::send_box("STD,OUT", runtime::kErrorBox, body);
}

void send_refactorisation_box(i64 info1, i64 la, i64 min_size, i64 n, i64 rank) {
  std::vector<std::string> body = {"", "  Error return from [VUK] solver subroutine VUKQPS"};
  if (info1 == -3) {
    body.insert(
        body.end(),
        {"  because of insufficient WORK SPACE during a FACTORIZE",
         "  phase of LU decomposition in a parametric case.", "",
         "  The current size = " + fmt_i(la, 12), "  the minimum size = " + fmt_i(min_size, 12), "",
         "  Action : Increase the size of work space to at least", "           the minimum size."});
  } else if (info1 == 2 || info1 == 3) {
    body.insert(
        body.end(),
        {"  because of a SINGULAR MATRIX during a FACTORIZE",
         "  phase of LU decomposition in a parametric case.", "", "  The matrix is RANK DEFICIENT.",
         "", "  The dimension of the matrix is" + fmt_i(n, 6),
         "       and the estimated rank is" + fmt_i(rank, 6), "",
         "  Action : Check for consistency in the variable ",
         "           specifications/model equations.  Also ",
         "           check the equation formulation for ", "           validity in this region."});
  } else {
    body.insert(body.end(), {"  during a FACTORIZE phase of LU decomposition in",
                             "  a parametric case.", "", "           INFO(1) = " + fmt_i(info1, 3),
                             "", "  Action : Please contact Quelmar Technology to report",
                             "           the error."});
  }
  runtime::send_box("STD,OUT", runtime::kErrorBox, body);
}

void send_resolve_boxes(double slack_bound) {
  const std::string top = "               +---------------------- WARNING --------------------+";
  const std::string bottom = "               +---------------------------------------------------+";
  send_message("OUT",
               {"", top, "                 The [VUK] solver is resolving the QP subproblem, ",
                "                 after the previous attempt failed to produce a ",
                "                 feasible solution. ", bottom, "", top,
                "                 The active bounds from the last QP subproblem   ",
                "                 will be IGNORED and the QP Slack variable upper ",
                "                 bound is relaxed at " + fmt_d(slack_bound, 12, 5, 1), bottom});
}

}  // namespace

QpSolverState& qp_solver_state() {
  static QpSolverState state;
  return state;
}

double answer_miss() {
  return qp_solver_state().answer_miss;
}

i64 whole_limit(double v) {
  constexpr double kLargest = 9e18;
  if (std::isnan(v)) return static_cast<i64>(kLargest);
  return std::llround(std::clamp(v, -kLargest, kLargest));
}
void set_iteration_guard(i64 iterations) {
  g_guard = iterations;
}
i64 iteration_guard() {
  return g_guard;
}

QpCall::QpCall(const QpArgs& a, QpSolverState& s) : a_(a), st_(s) {
  n_ = *a.n;
  m_ = *a.m;
  nlb_ = *a.nlb;
  nub_ = *a.nub;
  mnlb_ = m_ + nlb_;
  ncon_ = mnlb_ + nub_;
  mfix_ = m_ + OPTFIX.fixed_count;
  ndf_ = n_ - mfix_;
}

double* QpCall::wb(int j) const {
  return a_.w + (st_.layout.w[static_cast<flen>(j)] - 1);
}
i64* QpCall::iwb(int j) const {
  return a_.iw + (st_.layout.iw[static_cast<flen>(j)] - 1);
}

HessianStorage QpCall::hessian_storage() const {
  return HessianStorage{.n = n_,
                        .nhu = *a_.nhu,
                        .idh = *a_.idh,
                        .diag = wb(10),
                        .gamma = wb(11),
                        .a = wb(12),
                        .b = wb(13),
                        .w = wb(14),
                        .u = wb(15),
                        .v = wb(16),
                        .kinds = iwb(15)};
}

char& QpCall::marker(i64 bound) const {
  return a_.markers[static_cast<flen>(bound - 1) * a_.marker_len];
}

i64 QpCall::level() const {
  return VUKPM7.qp_diagnostics;
}

void QpCall::run() {
  LSOLVD.small = OPTPRM.zero_tol;
  LSOLVD.lp = OPTUIO.out_unit;
  const bool own = USESPEXE() == 1;
  st_.iteration_limit = whole_limit(VUKPM7.qp_iteration_factor * static_cast<double>(ndf_));
  st_.layout =
      work_layout(n_, OPTP13.lu_factor_work, OPTP13.active_set_work, *a_.idh, *a_.nhu, own);
  storage_ = hessian_storage();
  if (*a_.idh < n_ - m_) {
    send_idh_message(*a_.idh, n_ - m_);
    *a_.info = kInfoIdh;
    *a_.iflag = 1;
    return;
  }
  if (*a_.lw < st_.layout.lw_required || *a_.liw < st_.layout.liw_required) {
    send_work_space_box(*a_.lw, st_.layout.lw_required, *a_.liw, st_.layout.liw_required);
    *a_.info = kInfoWorkSpace;
    *a_.iflag = 1;
    return;
  }

  Pass next;
  switch (*a_.iflag) {
    case 2:
    case 3:
    case 4:
      next = st_.resume;
      break;
    default:
      next = start();
  }
  while (next != Pass::End) {
    switch (next) {
      case Pass::Top:
        next = top();
        break;
      case Pass::Mult:
        next = mult();
        break;
      case Pass::Iter:
        next = iter();
        break;
      case Pass::Decide:
        next = decide();
        break;
      case Pass::Direction:
        next = direction();
        break;
      case Pass::Curvature:
        next = curvature();
        break;
      case Pass::Step:
        next = step();
        break;
      case Pass::Ratio:
        next = ratio();
        break;
      case Pass::Add:
        next = add();
        break;
      case Pass::MinStep:
        next = min_step();
        break;
      case Pass::NewMult:
        next = new_mult();
        break;
      case Pass::Drop:
        next = drop();
        break;
      case Pass::End:
        break;
    }
  }
}

void QpCall::reset_update_storage(bool signs) {
  VUK_UPDRESET(a_.n, &OPTP13.active_set_work, wb(4), iwb(5), iwb(7), iwb(9), &st_.g);
  st_.g = 1.0;
  std::fill_n(wb(5), std::max<i64>(n_, 0), 0.0);
  if (signs) reset_signs();
}

void QpCall::reset_signs() {
  const Array1<i64> sign(a_.signs);
  for (i64 i = 1; i <= n_; ++i) sign(i) = i;
}

bool QpCall::analyse(bool fresh) {
  i64 fresh_flag = logical(fresh);
  // The LU data file holds KEEP as long as its block really is.
  const i64 lkeep = st_.layout.iw[4] - st_.layout.iw[3], capacity = kSingularCapacity;
  LUAFTS(a_.n, a_.m, &mnlb_, a_.ibl, a_.ibu, a_.nact, a_.wlist, iwb(14), &OPTP13.lu_factor_work,
         &st_.entries, a_.jcol, a_.iptr, a_.ja, &lkeep, iwb(1), iwb(2), wb(2), iwb(3), iwb(4),
         wb(1), &st_.factor_job, st_.cntl.data(), st_.icntl.data(), st_.info.data(),
         st_.rinfo.data(), &VUKPM7.lu_file_mode, &st_.lu_file_status, a_.info, &fresh_flag,
         a_.iteration, a_.prb_letters, a_.spc_letters, a_.var_desc, a_.eq_desc, a_.var_map,
         a_.eq_map, a_.xk, a_.vscale, &st_.nsing, st_.pivot_var.data(), st_.assoc_var.data(),
         st_.pivot_eq.data(), &capacity, a_.prb_len, a_.spc_len, a_.var_desc_len, a_.eq_desc_len);
  st_.fresh = is_true(fresh_flag);
  st_.adds_since_factor = 0;
  // A fresh analysis factorises the working list as it stands.
  if (st_.fresh) reset_signs();
  return *a_.info >= 0;
}

bool QpCall::refactorise_afresh() {
  reset_update_storage(true);
  const i64 saved = *a_.info;
  *a_.info = 1;
  st_.fresh = true;
  if (!analyse(true)) return false;
  *a_.info = saved;
  return true;
}

Pass QpCall::start() {
  st_.refactorisations = 0;
  st_.answer_miss = 0.0;
  if (*a_.iteration == 0) {
    st_.fresh = true;
    st_.factor_job = VUKPM7.ma48_job;
    st_.solve_job = 1;
    VUK_SETLUP(st_.icntl.data(), st_.cntl.data());
  } else {
    st_.fresh = VUKQP1.rigorous_adds > 0 || VUKPRT.analysis_strategy == 2;
  }
  ReducedHessian h = hessian();
  for (int attempt = 1;; ++attempt) {
    h.begin_attempt();
    VUKQP1.rigorous_adds = VUKQP1.permute_adds = VUKQP1.drops = 0;
    VUKQP1.monitor = VUKQP1.iterations = 0;
    st_.psipos = 0;
    st_.first_pass = true;
    *a_.info = 1;
    if (*a_.qp_mode == 4) break;

    h.clear();
    st_.adds_since_factor = 0;
    OPTPT2.peak_update_length = 0;
    VUKPM7.refactor_frequency = std::max<i64>(2, VUKPM7.refactor_frequency);
    // New factors of the basis always start with E = I; the sign record keeps the exchanges
    // made since the saved list was analysed unless the list is analysed afresh.
    reset_update_storage(st_.fresh);
    VUK_CLOCK(&st_.start_time);
    if (factorise_at_start()) break;
    if (*a_.info == kAnalyseAgain && attempt == 1) {
      st_.fresh = true;
      continue;
    }
    return fail(*a_.info);
  }

  if (*a_.qp_mode != 4) {
    double now = 0.0;
    VUK_CLOCK(&now);
    *a_.factor_time = now - st_.start_time;
    VCZERO(a_.n, a_.x);
    std::string dtext(40, ' ');
    i64 flag = 0;
    const double big = kIgnoredBound, tiny = kMovedSilently;
    VUK_CONCHK(a_.n, a_.m, a_.nlb, a_.nub, a_.x, a_.bl, a_.bu, a_.ibl, a_.ibu, a_.markers, a_.jcol,
               a_.iptr, a_.ja, a_.var_desc, a_.eq_desc, dtext.data(), &big, &tiny, a_.var_map,
               a_.eq_map, a_.xk, a_.vscale, &flag, a_.marker_len, a_.var_desc_len, a_.eq_desc_len,
               dtext.size());
    if (flag != 0) return fail(kInfoStartPoint);
    if (level() > 0) qp_report(a_, 1, wb(8));
    const i64 it = *a_.iteration;
    const double frac = VUKHSL.trust_size;
    if (VUKHSL.trust_mode >= 1 && it >= 1 && it <= VUKHSL.trust_fixed_its + VUKHSL.trust_ramp_its &&
        frac > 0.0 && frac < 1.0) {
      *a_.nact = mfix_;
    } else {
      const Array1<const i64> list(a_.wlist);
      for (i64 j = m_ + 1; j <= *a_.nact; ++j)
        if (list(j) > m_ && list(j) <= ncon_) marker(list(j) - m_) = '*';
    }
  }
  if (*a_.nact < n_) h.initialise(*a_.nact);
  if (*a_.qp_mode == 4 && nub_ > 0) send_resolve_boxes(Array1<const double>(a_.bu)(nub_));
  return Pass::Top;
}

bool QpCall::factorise_at_start() {
  const bool mode2 = *a_.qp_mode == 2;
  if (mode2 && VUKPM7.lu_file_mode != 0) {
    if (!analyse(st_.fresh)) return false;
    if (is_true(VUKPRT.singular) && ndf_ > 0 && VUKPRT.lu_print == 1) {
      for (i64 i = 1; i <= std::min<i64>(10, st_.nsing); ++i) {
        const flen k = static_cast<flen>(i - 1);
        if (st_.assoc_var[k] <= 0) continue;
        const auto text = [&](const char* base, flen len, i64 idx) {
          return pad(std::string_view(base + static_cast<flen>(idx - 1) * len, len), 20);
        };
        const Array1<const i64> vmap(a_.var_map), emap(a_.eq_map);
        const i64 pv = st_.pivot_var[k], av = st_.assoc_var[k], pe = st_.pivot_eq[k];
        send_message("OUT", {"",
                             " *** Singular pivot variable        : " + fmt_i(vmap(pv), 6) + "  " +
                                 text(a_.var_desc, a_.var_desc_len, vmap(pv)),
                             "     Singular pivot equation        : " + fmt_i(emap(pe), 6) + "  " +
                                 text(a_.eq_desc, a_.eq_desc_len, emap(pe)),
                             "     Associated independent variable: " + fmt_i(vmap(av), 6) + "  " +
                                 text(a_.var_desc, a_.var_desc_len, vmap(av))});
      }
    }
    return true;
  }

  // The structure of the last analysis: the saved working list is the basis again. These
  // factors are judged by their own factorisation, which goes on only when it is sound, so
  // nothing of an earlier singular basis stays flagged.
  VUKPRT.singular = kFalse;
  st_.nsing = 0;
  *a_.nact = mfix_;
  i64 status = 0;
  const i64 lkeep = st_.layout.iw[4] - st_.layout.iw[3];
  const bool from_file = *a_.iteration == 0;
  if (!from_file) {
    SAVSET(a_.n, a_.wlist, iwb(14));
  } else {
    SAVSET(a_.n, iwb(14), a_.wlist);
    const i64 read = 0;
    LUDFIL(a_.n, &lkeep, &OPTP13.lu_factor_work, iwb(2), iwb(3), iwb(14), &read, &status);
    // The list read back gets its entry count and column indices before the package
    // refactorises it on the file's analysis. Without a usable file the given list, which
    // stays in place until the file's factors stand, is analysed afresh.
    const linalg::RestoredList restored{.n = n_,
                                        .m = m_,
                                        .mnlb = mnlb_,
                                        .ncon = ncon_,
                                        .mfix = mfix_,
                                        .given = a_.wlist,
                                        .restored = iwb(14),
                                        .irn = iwb(2),
                                        .ibl = a_.ibl,
                                        .ibu = a_.ibu,
                                        .jcol = a_.jcol,
                                        .iptr = a_.iptr,
                                        .ja = a_.ja,
                                        .la = OPTP13.lu_factor_work};
    if (status < 0 || !linalg::rebuild_restored_basis(restored, st_.entries, iwb(1), wb(2)))
      return analyse(true);
  }
  // The list is replaced, so no exchange of a previous QP applies to it.
  reset_signs();
  status = 0;
  SETTSB(a_.n, a_.m, &st_.entries, &mnlb_, &OPTP13.lu_factor_work, iwb(14), a_.iptr, a_.ja, wb(2),
         &status);
  if (status < 0) {
    *a_.info = status;
    return false;
  }
  MA48BDI(a_.n, a_.n, &st_.entries, &st_.factor_job, &OPTP13.lu_factor_work, wb(2), iwb(2), iwb(1),
          iwb(3), st_.cntl.data(), st_.icntl.data(), wb(1), iwb(4), st_.info.data(),
          st_.rinfo.data());
  const auto& inf = st_.info;
  const double ne = static_cast<double>(std::max<i64>(st_.entries, 1));
  if (VUKPRT.lu_print == 1) {
    std::vector<std::string> lines = {
        "",
        "",
        " Information on a FACTORIZE phase of LU decomposition",
        " ----------------------------------------------------",
        "        Number of floating point operations         = " + fmt_d(st_.rinfo[0], 12, 2, 1),
        "        Minimum work space required                 = " +
            fmt_f(static_cast<double>(inf[3]) / ne, 10, 2) + " * NZ"};
    if (st_.cntl[2] > 0.0) {
      lines.push_back("        Nonzero drop tolerance is set at            = " +
                      fmt_d(st_.cntl[2], 12, 2, 1));
      lines.push_back("        Percentage of entries dropped (of nonzeros) = " +
                      fmt_d(static_cast<double>(inf[5]) / ne * 100.0, 12, 2, 1) + " %");
    }
    for (flen i = 0; i < lines.size(); ++i) message_line(static_cast<int>(i) + 1, lines[i]);
    route_message("OUT");
  }
  // Factors on the file's analysis that do not stand (no analysis in it, or a pivot order
  // chosen for other values that fails at this basis's values): the file is of no use here and
  // the basis is analysed afresh, as without the file.
  if (from_file && inf[0] != 0) {
    linalg::send_lu_file_unusable();
    return analyse(true);
  }
  if (from_file && inf[0] == 0) SAVSET(a_.n, a_.wlist, iwb(14));
  if (inf[0] != 0) {
    send_refactorisation_box(inf[0], OPTP13.lu_factor_work, inf[3], n_, inf[4]);
    *a_.info = kInfoRefactorise;
    return false;
  }
  return true;
}

Pass QpCall::converged(i64 condition) {
  VUKQP1.converge_condition = condition;
  if (is_true(VUKPRT.singular)) {
    const double miss = singular_answer_miss();
    // A solution that is not a number gives no direction at all.
    if (std::isnan(miss)) {
      send_singular_basis_box({"  Its solution is not a number."});
      return fail(kInfoSingularBasis);
    }
    // An inexact solution is still a direction: it goes on with a warning, and the SQP
    // iteration judges its step by the model's own values.
    if (miss > kSingularResidual) {
      st_.answer_miss = miss;
      send_singular_answer_warning(miss);
    }
  }
  *a_.info = 1;
  return fail(1);
}

double QpCall::singular_answer_miss() const {
  const Array1<const double> x(a_.x), ja(a_.ja);
  const Array1<const i64> col(a_.jcol), ptr(a_.iptr);
  // The equations at x, each against the size of its terms: a dropped equation is not held.
  double worst = 0.0;
  for (i64 i = 1; i <= m_; ++i) {
    double r = 0.0, size = 0.0;
    for (i64 k = ptr(i); k < ptr(i + 1); ++k) {
      const double t = ja(k) * x(col(k));
      r += t;
      size += std::fabs(t);
    }
    const double miss = std::fabs(r) / std::max(1.0, size);
    if (std::isnan(miss)) return miss;
    worst = std::max(worst, miss);
  }
  return worst;
}

Pass QpCall::fail(i64 status) {
  *a_.info = status;
  finish();
  return Pass::End;
}

void QpCall::finish() {
  *a_.iflag = 1;
  VUKQP1.objective = *a_.f;
  VUKQP1.total_adds = VUKQP1.permute_adds + VUKQP1.rigorous_adds;
  hessian().finish();
  if (level() >= 2) {
    qp_report(a_, 2, wb(8));
    qp_report(a_, 3, wb(8));
  }
  if (level() > 0) {
    const i64 one = 1;
    QPSTAT(&mfix_, a_.nact, a_.info, &one);
    qp_report(a_, 6, wb(8));
  }
  if (*a_.info >= 0 && VUKSCREEN.save_set_file == 1) qp_report(a_, 7, wb(8));
}

Pass QpCall::request(i64 code, Pass resume) {
  *a_.iflag = code;
  st_.resume = resume;
  return Pass::End;
}

}  // namespace vuk::qp

extern "C" void VUKQPS(const i64* n, const i64* m, const i64* nlb, const i64* nub, const double* ja,
                       const i64* jcol, const i64* iptr, const void* /*unused8*/,
                       const void* /*unused9*/, double* g, double* f, const i64* nhu,
                       const i64* idh, double* x, const void* /*unused15*/, const double* bl,
                       const double* bu, const i64* ibl, const i64* ibu, double* d, double* y,
                       i64* nact, i64* wlist, i64* signs, char* markers, const char* var_desc,
                       const char* eq_desc, i64* iflag, const i64* iteration, const i64* lw,
                       double* w, const i64* liw, i64* iw, const i64* qp_mode, double* factor_time,
                       i64* info, const void* /*unused37*/, const void* /*unused38*/,
                       const char* prb_letters, const char* spc_letters, const i64* var_map,
                       const i64* eq_map, const double* xk, const double* vscale,
                       const char* /*unused45*/, const double* eq_scale, flen marker_len,
                       flen var_desc_len, flen eq_desc_len, flen prb_len, flen spc_len,
                       flen /*unused45_len*/) {
  const vuk::qp::QpArgs args{
      n,           m,        nlb,     nub,         ja,        jcol,        iptr,
      g,           f,        nhu,     idh,         x,         bl,          bu,
      ibl,         ibu,      d,       y,           nact,      wlist,       signs,
      markers,     var_desc, eq_desc, iflag,       iteration, lw,          w,
      liw,         iw,       qp_mode, factor_time, info,      prb_letters, spc_letters,
      var_map,     eq_map,   xk,      vscale,      eq_scale,  marker_len,  var_desc_len,
      eq_desc_len, prb_len,  spc_len};
  vuk::qp::QpCall(args, vuk::qp::qp_solver_state()).run();
}
