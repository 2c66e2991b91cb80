// The SQP loop. It never evaluates the model: whenever it needs values it leaves a request
// state in IREV and returns, and the run entry calls it again with a resume state once the
// host has supplied them. One call runs from one resume point to the next request or to the
// end of the solve.
#include "sqp/sqp_loop.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/host_records.h"
#include "host/vuk_host.h"
#include "options/option_records.h"
#include "platform/fortran/format.h"
#include "platform/hostutil/ctrlc.h"
#include "platform/hostutil/report_files.h"
#include "platform/sparse/vukprt.h"
#include "qp/vuk_qp.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"
#include "sqp/convergence.h"
#include "sqp/line_search.h"
#include "sqp/loop_report.h"
#include "sqp/loop_workspace.h"
#include "sqp/penalty_steps.h"
#include "sqp/steering.h"

namespace vuk::sqp {
namespace {

namespace ft = vuk::fortran;
using vuk::message_line;
using vuk::route_message;

constexpr i64 kMaxSize = 999999999;
constexpr i64 kNameLength = kNameLen;
// The termination code of a closed run whose point misses its equations: the one of a stop
// the user asked for (the host sees the abort status).
constexpr i64 kClosedOffTheEquations = 9;
// The termination code of a run whose iterations repeat without change, that of a step routine
// that gave up (the host sees the line-search status), and the number of iterations in a row
// that move no variable when the run ends.
constexpr i64 kNoChange = 3;
constexpr i64 kUnmovedLimit = 6;

LoopHook& loop_hook() {
  static LoopHook hook;
  return hook;
}

void scale_x(const LoopArgs& a, i64 mode) {
  SCALE(&a.n, a.x, wat(a, 1), &mode);
}

void scale_jacobian(const LoopArgs& a) {
  const i64 mode = 1;
  SCALEJ(&a.m, a.jcol, a.iptr, wat(a, 1), a.a, &mode);
}

// A note on OUT: an empty line, two text lines from column 2, an empty line.
void note(std::string_view first, std::string_view second) {
  message_line(1, "");
  message_line(2, " " + std::string(first));
  message_line(3, " " + std::string(second));
  message_line(4, "");
  route_message("OUT");
}

enum class Next { kTop, kStep, kUpdate, kEndOfIteration, kEndSequence, kReturn };

class Loop {
 public:
  Loop(const LoopArgs& a, LoopState& s) : a_(a), s_(s) {}

  void run() {
    Next next = Next::kReturn;
    switch (*a_.irev) {
      case 2:
        next = after_first_evaluation();
        break;
      case 3:
        next = Next::kTop;
        break;
      case 4:
        next = after_jacobian();
        break;
      case 5:
        next = Next::kStep;
        break;
      case 6:
        // The host evaluated its Hessian diagonal at the unscaled point.
        scale_x(a_, 2);
        next = Next::kEndOfIteration;
        break;
      case 7:
        next = after_gradient();
        break;
      default:
        next = start();
        break;
    }
    while (next != Next::kReturn) {
      switch (next) {
        case Next::kTop:
          next = top_of_iteration();
          break;
        case Next::kStep:
          next = step_acceptance();
          break;
        case Next::kUpdate:
          next = update();
          break;
        case Next::kEndOfIteration:
          next = end_of_iteration();
          break;
        case Next::kEndSequence:
          end_sequence();
          next = Next::kReturn;
          break;
        case Next::kReturn:
          break;
      }
    }
  }

 private:
  i64& iteration() { return OPTPT1.iteration; }
  i64& stored() { return OPTPT1.stored_updates; }
  i64& info() { return *a_.info; }

  Next start() {
    s_.host = VUK_INT("EXE", 3) == 1;
    const i64 n = a_.n, m = a_.m;
    if (n < 1 || std::max(n, m) > kMaxSize) {
      error_box(
          "OUT",
          {"  Error return from [VUK] solver subroutine VUKSQP",
           "  because number of variables N or the number of ", "",
           "  equations M have illegal values. ", "                    N = " + ft::fmt_i(n, 10),
           "                    M = " + ft::fmt_i(m, 10),
           "  The minimum value for these is zero and the maximum", "  value for these 999999.", "",
           "  Action : Check the values of N and M in the MPD", "  data."});
      info() = 8;
      return Next::kReturn;
    }
    if (OPTFIX.no_freedom == 1) VUKPM3.sqp_updates = 0;
    OPTSAV.active_count = 0;
    if (!lay_out_work(a_, s_)) return Next::kReturn;

    iteration() = 0;
    s_.singular_seen = false;
    s_.closing = false;
    s_.unconfirmed_iteration = -2;
    s_.unconfirmed_measure = Measure::kNone;
    s_.tolerances_met = false;
    s_.unmoved = 0;
    OPTUSR.iteration = 0;
    s_.jacobian_due = 0;
    s_.jacobian_current = false;
    s_.corrected_in_use = false;
    s_.candidate_jacobian = false;
    // A frequency below 1 (the option file accepts 0) means a Jacobian at every iteration.
    s_.frequency = std::max<i64>(a_.jacobian_frequency, 1);
    s_.next_jacobian = s_.frequency;
    s_.gd = 0.0;
    s_.last_best = 0;
    s_.approx_jacobian = kFalse;
    s_.report_iteration = VUKPM3.print_frequency == 0 ? -1 : 0;
    s_.merit = s_.merit_first = s_.merit_now = 0.0;

    if (info() >= 0) {
      stored() = 0;
      OPTSAV.function_evals = 0;
      OPTSAV.jacobian_evals = 0;
      VUK_OPTIME.model_time = VUK_OPTIME.jacobian_time = VUK_OPTIME.qp_time = 0.0;
      s_.line_search_mode = 0;
      if (OPTFIX.no_freedom == 1 && VUKLS.algorithm == 3) s_.line_search_mode = 1;
      if (OPTFIX.no_freedom == 1 && VUKLS.algorithm == 4) s_.line_search_mode = 2;
      if (VUKFLTR.enabled == 1) {
        message_line(1, "");
        message_line(2, "     USING FILTER METHOD");
        route_message("STD");
      }
      iteration_header();
      if (s_.host) HEK_FLUSH_UNIT(&OPTUIO.std_unit);
    }
    if (info() >= -2) {
      Array1<double> weights(wat(a_, blocks(s_).weights));
      for (i64 i = 1; i <= s_.ncon; ++i) weights(i) = OPTPM5.line_search_weight;
    }
    if (info() >= -1) {
      if (a_.start_flag != 0) {
        ++OPTSAV.function_evals;
        *a_.irev = -15;
      } else {
        ++OPTSAV.jacobian_evals;
        *a_.irev = -10;
      }
      return Next::kReturn;
    }
    return after_first_evaluation();
  }

  Next after_first_evaluation() {
    if (iteration() == 0 && VUKSCREEN.initial_active_set > 0 && !initial_working_set())
      return Next::kReturn;
    if (a_.start_flag == 0) BNDRES(a_.nbl, a_.nbu, a_.x, a_.bl, a_.bu, a_.ibl, a_.ibu, a_.r + a_.m);
    scale_x(a_, 2);
    if (a_.start_flag == 0) {
      scale_jacobian(a_);
      jacobian_taken_here();
      lagrangian_gradient(blocks(s_).lag_jacobian);
    }
    if (info() != -3) info() = -2;
    s_.approx_allowed = kTrue;
    s_.approx_factorization = kFalse;
    return Next::kTop;
  }

  // The initial working set at iteration 0. False after the active-set workspace box.
  bool initial_working_set() {
    const i64 n = a_.n, m = a_.m;
    i64* list = a_.iw;
    i64* backup = a_.iw + n;
    i64* work = a_.iw + (2 * n - m);
    i64 nact = 0, ncand = 0, status = 0, need_init = 0, need_test = 0;
    const i64 sizing = kTrue, building = kFalse, no_candidates = kFalse;
    const i64 option = VUKSCREEN.initial_active_set;
    auto initact = [&](const i64* size_only, i64* need) {
      VUK_INITACT(&a_.n, &a_.m, a_.x, &nact, &ncand, a_.bound_type, wat(a_, 1), a_.problem_letter,
                  a_.spec_letter, a_.jcol, a_.iptr, list, backup, work, a_.xl, a_.xu, a_.step_bound,
                  a_.variable_map, a_.display_scale, a_.display_code, a_.free_list,
                  &OPTSAV.active_count, a_.iw, a_.nbl, a_.nbu, a_.ibl, a_.ibu, a_.descriptions,
                  a_.variable_names, a_.equation_map, &no_candidates, &option, &status, size_only,
                  need, a_.source_unit, 1, 1, 1, kDescriptionLen, kNameLen);
    };
    auto testact = [&](const i64* size_only, i64* need) {
      i64 nact_out = 0;
      VUK_TESTACT(&a_.n, &a_.m, &nact, &ncand, &nact_out, a_.jcol, a_.iptr, work, list,
                  a_.free_list, backup, &no_candidates, &option, size_only, need);
      s_.active_start_count = nact_out;
    };
    initact(&sizing, &need_init);
    testact(&sizing, &need_test);
    const i64 need = std::max(need_init, need_test) + 2 * n - m + 1;
    if (need > a_.liw) {
      info() = 6;
      error_box("STD,OUT", {"  Error return from [VUK] solver subroutine VUKSQP",
                            "  because of insufficient work space for initializing",
                            "  active set.                                        ",
                            length_line("LIW = ", a_.liw, need), "",
                            "  Action : Please contact Quelmar Technology to report",
                            "           the error."});
      return false;
    }
    initact(&building, &need_init);
    if (status == 0) testact(&building, &need_test);
    return true;
  }

  enum class Verdict { kConverged, kIterateOn, kEnd };

  // A convergence candidate is confirmed by measures that the scale of the multipliers and of
  // the Hessian approximation cannot make small (the convergence functions weigh residuals by
  // multipliers, and the step shrinks as the approximation grows). A candidate that fails is
  // no solution: the loop iterates on from a fresh Hessian diagonal, and the run ends by the
  // loop's own endings if no later candidate passes. A run being closed ends at its candidate
  // either way: converged when its point meets the equations, as a failure otherwise.
  Verdict confirm_convergence(i64 c) {
    // The QP step's ending when it stopped at its iteration limit.
    constexpr i64 kQpIterationLimit = 7;
    const CandidatePoint point{a_.n,
                               a_.m,
                               s_.ncon,
                               a_.nbl,
                               a_.ibl,
                               a_.ibu,
                               a_.bl,
                               a_.bu,
                               *a_.f,
                               a_.g,
                               a_.r,
                               a_.lambda,
                               jacobian(),
                               a_.jcol,
                               a_.iptr,
                               objective_measured(),
                               VUKQP1.converge_condition != kQpIterationLimit};
    s_.confirmation_work.resize(static_cast<std::size_t>(2 * a_.n + s_.ncon));
    const Confirmation check = confirm_candidate(point, OPTPM5.residual_tol, s_.confirmation_work);
    if (check.failed == Measure::kNone) return Verdict::kConverged;
    const bool residual = check.failed == Measure::kResidual;
    const std::string value = ft::fmt_d(check.value, 12, 5, 1);
    const std::string limit = ft::fmt_d(check.tolerance, 12, 5, 1);
    if (s_.closing) {
      info() = kClosedOffTheEquations;
      error_box("STD,OUT",
                {"  Error return from [VUK] solver: the run was closed",
                 "  at a point that does not meet its equations.",
                 "  Largest residual    = " + value + " " + residual_row(check.row),
                 "  above its limit of " + limit, "",
                 "  Action : Close the run later, or restart it from", "           the last X."});
      return Verdict::kEnd;
    }
    // The Hessian restarts from a fresh diagonal at the next update, once for a run of
    // candidates in successive iterations.
    const bool again = s_.unconfirmed_iteration == c - 1 && s_.unconfirmed_measure == check.failed;
    if (!again) stored() = s_.memory;
    const std::string going_on =
        again ? "Iterating on ..." : "Resetting Hessian and iterating on ...";
    if (residual) {
      note("*** Convergence criteria were met, but the largest residual is " + value,
           "    " + going_on);
    } else if (check.failed == Measure::kUnfinishedQp) {
      note("*** Convergence criteria were met, but the QP step stopped at its iteration limit.",
           "    " + going_on);
    } else {
      note("*** Convergence criteria were met, but the Lagrangian gradient is " + value,
           "    times the objective gradient. " + going_on);
    }
    s_.unconfirmed_iteration = c;
    s_.unconfirmed_measure = check.failed;
    return Verdict::kIterateOn;
  }

  // Whether a candidate's confirmation measures the objective: not without degrees of freedom
  // or an objective, and not in a closed run, whose QP makes one iteration, so that its
  // multipliers explain nothing of the objective gradient: only its residuals are measured.
  bool objective_measured() const { return a_.nobj > 0 && OPTFIX.no_freedom != 1 && !s_.closing; }

  // The Jacobian and objective gradient at X: the host evaluates them at the unscaled point.
  Next jacobian_request() {
    ++OPTSAV.jacobian_evals;
    scale_x(a_, 3);
    *a_.irev = -20;
    return Next::kReturn;
  }

  // The Jacobian and objective gradient the loop holds are now those of X.
  void jacobian_taken_here() {
    s_.jacobian_current = true;
    s_.corrected_in_use = false;
  }

  // The Jacobian the iteration works with: the host's last one, or that one corrected along
  // the steps since. The host's array keeps its own values, which a host may build its next
  // Jacobian from.
  const double* jacobian() const { return s_.corrected_in_use ? s_.corrected.data() : a_.a; }

  // Where a constraint row lies: "in equation i", or the lower or upper bound of a variable.
  std::string residual_row(i64 row) const {
    const i64 m = a_.m, nbl = *a_.nbl;
    if (row <= m) return "in equation " + std::to_string(row);
    if (row <= m + nbl)
      return "at the lower bound of variable " + std::to_string(a_.ibl[row - m - 1]);
    return "at the upper bound of variable " + std::to_string(a_.ibu[row - m - nbl - 1]);
  }

  Next top_of_iteration() {
    const Blocks b = blocks(s_);
    // The step routines tell a new search from the resumption of a trial by IREV = 5, which
    // the last trial of the step before leaves when no request followed it (an iteration
    // without a new Jacobian, a step refused under an approximate factorisation): this
    // iteration's search is a new one.
    *a_.irev = 3;
    if (!s_.host) {
      message_line(1, "+[VUK] Computations..." + std::string(51, ' '));
      route_message("STD");
    }
    const i64 c = iteration();
    if ((c + 1) % s_.next_jacobian == 0) {
      s_.jacobian_due = 1;
      s_.next_jacobian += s_.frequency;
    }

    qp_step(b);
    if (info() == 5) {
      error_box("OUT", {"  Error return from [VUK] solver subroutine VUKSQP",
                        "  because of an error return from the QP subproblem.",
                        "  Please refer to error codes or messages above"});
      return Next::kEndSequence;
    }
    // 15: the QP passed its iteration limit in phase 1; 10: its basis was singular. The QP
    // wrote its own message for both.
    if (info() == 15 || info() == 10) return Next::kEndSequence;

    // Without degrees of freedom or without an objective the multipliers are zero or tiny, and
    // the scaled residual function, which weighs each residual by its multiplier, would say
    // nothing about the residuals: such a case measures the residuals themselves.
    const i64 scaling = OPTPM5.convergence_scaling == 1 && (OPTFIX.no_freedom == 1 || a_.nobj == 0)
                            ? 2
                            : OPTPM5.convergence_scaling;
    CONVRG(&a_.n, &a_.m, &s_.ncon, wat(a_, b.direction), a_.f, a_.g, a_.r, a_.lambda, &s_.gd,
           &s_.objective_conv, &OPTSAV.residual_conv, &scaling);
    VUKSCREEN.objective_conv = s_.objective_conv;
    VUKSCREEN.residual_conv = OPTSAV.residual_conv;

    // An objective the host could not evaluate (infinite or NaN) never passes the test: its
    // convergence function would read 0.
    s_.tolerances_met = s_.objective_conv <= OPTPM5.objective_tol && std::isfinite(*a_.f) &&
                        OPTSAV.residual_conv <= OPTPM5.residual_tol;
    if (s_.tolerances_met && c >= VUKPM3.min_iterations) {
      const bool singular = (VUKPRT.singular & 1) != 0;
      if (singular) {
        if (s_.singular_seen) {
          info() = 10;
          error_box("STD,OUT", {"  Error return from [VUK] due to a singular Jacobian ",
                                "  in the last iteration.  Check largest residuals. ",
                                "  If small, the solution may still be correct. "});
          return Next::kEndSequence;
        }
        stored() = s_.memory;
        note("*** Convergence criteria were met with a singular Jacobian.",
             "    Reseting Hessian and attempting full step ...");
        s_.singular_seen = true;
      }
      if (c >= 1 && c <= VUKP12.creep_iterations) {
        VUKP12.creep_iterations = 0;
        note("*** Convergence criteria were met on Forced Creep Mode",
             "    Reseting Mode and attempting full step ...");
      } else if (VUKHSL.trust_mode > 0 && c <= VUKHSL.trust_fixed_its + VUKHSL.trust_ramp_its) {
        VUKHSL.trust_fixed_its = c;
        VUKHSL.trust_ramp_its = 0;
        note("*** Convergence criteria were met on Active Trust Mode",
             "    Reseting Mode and attempting full step ...");
      } else if (!singular) {
        // A candidate is confirmed on its own Jacobian and objective gradient: ones taken at an
        // earlier point say nothing of this one. The QP step is solved again once they are in.
        if (!s_.jacobian_current && objective_measured()) {
          s_.candidate_jacobian = true;
          return jacobian_request();
        }
        const Verdict verdict = confirm_convergence(c);
        if (verdict == Verdict::kEnd) return Next::kEndSequence;
        if (verdict == Verdict::kConverged) {
          info() = 1;
          *a_.irev = 0;
        }
      }
    }

    if (c == s_.report_iteration && info() != 1) {
      scale_x(a_, 3);
      OPTUSR.status = info();
      write_report(a_, s_);
      if (info() > 1) return Next::kReturn;
      scale_x(a_, 2);
    }
    if (info() != 1) {
      s_.reported_objective = VUK_VUKOB1.sense == 1 ? *a_.f : -*a_.f;
      if (c == 1) s_.merit_first = s_.merit;
      s_.merit_now = s_.merit;
      Array1<const double> x(a_.x), sc(wat(a_, 1));
      Array1<double> out(a_.x_out);
      for (i64 i = 1; i <= a_.n; ++i) out(i) = x(i) * sc(i);
    }
    BVECTR(&a_.n, &stored(), wat(a_, OPTPT1.hessian_diagonal), wat(a_, OPTPT1.coefficients_a),
           wat(a_, OPTPT1.coefficients_b), wat(a_, OPTPT1.vectors_u), wat(a_, OPTPT1.vectors_v),
           wat(a_, b.direction), wat(a_, b.bd));
    s_.dbd = DOTPRD(&a_.n, wat(a_, b.bd), wat(a_, b.direction));
    JACDLX(&a_.n, &a_.m, a_.nbl, a_.nbu, a_.ibl, a_.ibu, a_.jcol, a_.iptr, jacobian(),
           wat(a_, b.direction), wat(a_, b.con_change));
    return Next::kStep;
  }

  // The QP step of the iteration. It opens a slack column in every Jacobian row, so it works
  // on the loop's copy of the Jacobian, which has room for it. The lower step bounds go to
  // W block 3, rebuilt after the step and free until then; W block 4 must survive the step,
  // since an iteration without a new Jacobian builds its update pair from it.
  void qp_step(const Blocks& b) {
    const i64 m = a_.m, n1 = s_.n1;
    const i64 nz = a_.iptr[m] - 1;
    std::copy_n(a_.iptr, m + 1, s_.qp_pointers.begin());
    std::copy_n(jacobian(), nz, s_.qp_values.begin());
    std::copy_n(a_.jcol, nz, s_.qp_columns.begin());
    std::copy_n(a_.g, a_.n, s_.qp_gradient.begin());
    i64 start_count = 0;
    QPSTEP(&a_.n, &n1, &VUKPM3.qp_updates, &a_.m, a_.x, wat(a_, b.direction), &OPTPM5.trust_radius,
           a_.bl, a_.bu, a_.ibl, a_.ibu, a_.nbl, a_.nbu, wat(a_, b.lag_step), s_.upper_step.data(),
           &OPTSAV.active_count, a_.iw, a_.iw + n1, a_.iw + 2 * n1, a_.free_list, a_.lambda,
           wat(a_, b.y), wat(a_, b.bd), wat(a_, b.qp_vector), s_.qp_gradient.data(), a_.r,
           s_.qp_values.data(), s_.qp_columns.data(), s_.qp_pointers.data(), a_.m_plus_nz,
           &OPTPT2.lu_factor_work, a_.reduced_size, wat(a_, 1), wat(a_, b.con_work),
           s_.qp_descriptions.data(), a_.equation_names, a_.char_work, a_.alpha, &a_.lw, a_.w,
           &OPTPT3.qp_integer_length, a_.iw + (OPTPT3.qp_integer_start - 1), &s_.qp_value,
           &s_.qp_time, &s_.approx_allowed, &s_.approx_factorization, a_.info,
           s_.qp_problem_letters.data(), s_.qp_spec_letters.data(), s_.qp_map.data(),
           a_.equation_map, a_.xl, a_.xu, a_.step_mark, a_.qp_block1, a_.qp_block2, &start_count,
           &a_.k, kDescriptionLen, kNameLen, 1, 1, 1, 1);
  }

  Next step_acceptance() {
    const Blocks b = blocks(s_);
    if (VUKLS.algorithm != 0) {
      const bool clip = s_.line_search_mode == 2;
      VUKLSS(&a_.n, &a_.m, &s_.ncon, &a_.nobj, nullptr, nullptr, a_.nbl, a_.nbu, a_.ibl, a_.ibu,
             a_.x, wat(a_, b.start_point), wat(a_, b.best), clip ? a_.xl : a_.bl,
             clip ? a_.xu : a_.bu, wat(a_, 1), wat(a_, b.direction), a_.lambda,
             &OPTSAV.function_evals, a_.f, &s_.gd, a_.equation_names, a_.r, wat(a_, b.con_start),
             wat(a_, b.con_kept), wat(a_, b.con_change), &s_.objective_conv, &OPTSAV.residual_conv,
             a_.alpha, &s_.merit, &s_.last_best, &iteration(), &VUKDBG.dls, a_.info,
             &s_.line_search_mode, &s_.approx_jacobian, &s_.approx_allowed,
             &s_.approx_factorization, a_.equation_map, a_.irev, a_.g, kNameLen);
    } else {
      VUKSTP(&a_.n, &a_.m, &a_.k, a_.nbl, a_.nbu, a_.x, wat(a_, b.start_point), wat(a_, b.best),
             wat(a_, 1), wat(a_, b.direction), a_.lambda, wat(a_, b.weights), a_.ibl, a_.ibu, a_.bl,
             a_.bu, a_.f, a_.r, wat(a_, b.con_start), wat(a_, b.con_kept), nullptr, &s_.gd, &s_.dbd,
             &s_.last_best, &iteration(), &OPTSAV.function_evals, a_.alpha, a_.info,
             wat(a_, b.con_change), wat(a_, b.con_work), a_.equation_names, &s_.objective_conv,
             &OPTSAV.residual_conv, &s_.merit, &s_.approx_jacobian, &s_.approx_allowed,
             &s_.approx_factorization, a_.equation_map, a_.irev, &kNameLength, kNameLen);
    }
    if (*a_.irev == -25) return Next::kReturn;
    const i64 open = 1;
    OPNMOD(&OPTUIO.std_unit, &open);
    if (info() > 0) return Next::kEndSequence;
    // The step routine refused a step taken with an approximate factorisation: the QP is
    // solved again at the same point.
    if (is_true(s_.approx_factorization) && !is_true(s_.approx_allowed)) return Next::kTop;
    if (unmoved_iterations(b) >= kUnmovedLimit && !change_scheduled()) return end_without_change();
    lagrangian_gradient(b.lag_step);
    // A step taken on a corrected Jacobian that raised the merit (the watchdog or the test
    // near convergence lets such a step through) says the Jacobian no longer describes the
    // equations here: the next Jacobian is taken now.
    if (!s_.jacobian_current && merit_rose()) s_.jacobian_due = 1;
    if (s_.jacobian_due != 0) return jacobian_request();
    // An iteration without a new Jacobian corrects the one it works with along the step, and
    // takes the objective gradient at its new point: the next QP step works with the point it
    // is at, where a Jacobian and gradient of an earlier point would send it back along this
    // step.
    secant_update(b);
    s_.jacobian_current = false;
    scale_x(a_, 3);
    *a_.irev = -22;
    return Next::kReturn;
  }

  // How many iterations in a row, this one last, moved no variable: a QP direction of zero (a
  // Jacobian that gives no direction to the equations it misses) or one too short to change X.
  // Such an iteration is the one before it over again: the same point, the same values, the
  // same QP. An iteration whose point meets the tolerances and waits only for the minimum number
  // of iterations does not count.
  i64 unmoved_iterations(const Blocks& b) {
    const double* x0 = wat(a_, b.start_point);
    const bool moved = !std::equal(a_.x, a_.x + a_.n, x0);
    const bool waiting = s_.tolerances_met && iteration() < VUKPM3.min_iterations;
    s_.unmoved = moved || waiting ? 0 : s_.unmoved + 1;
    return s_.unmoved;
  }

  // Whether the options change the QP step or the step length at a later iteration within the
  // iteration limit, by iteration count alone: the QP's switch to its unstructured
  // factorisation, the end of the trust phase or of forced creep mode. Iterations that repeat
  // until then may move once it comes.
  bool change_scheduled() const {
    const i64 c = OPTPT1.iteration;
    const auto ahead = [&](i64 at) { return at > c && at <= VUKPM3.max_iterations; };
    return ahead(OPTPM4.unstructured_lu) || ahead(VUKP12.creep_iterations) ||
           (VUKHSL.trust_mode > 0 && ahead(VUKHSL.trust_fixed_its + VUKHSL.trust_ramp_its));
  }

  // The end of a run whose iterations repeat without change: its box names the largest
  // residual, and the singular Jacobian when the QP basis was singular.
  Next end_without_change() {
    info() = kNoChange;
    const WorstResidual worst = worst_residual(a_.m, s_.ncon, a_.r);
    std::vector<std::string> text = {
        "  Error return from [VUK] solver: the last " + std::to_string(kUnmovedLimit),
        "  iterations moved no variable (X did not change).",
        "  Largest residual    = " + ft::fmt_d(worst.value, 12, 5, 1) + " " +
            residual_row(worst.row)};
    if ((VUKPRT.singular & 1) != 0)
      text.insert(text.end(), {"  The Jacobian is rank deficient at this point: see",
                               "  the singularity analysis in the RI Deraru Report."});
    text.insert(text.end(),
                {"", "  Action : Start from another point, or check the",
                 "           equations for derivatives that vanish", "           at X."});
    error_box("STD,OUT", text);
    return Next::kEndSequence;
  }

  bool merit_rose() const {
    if (VUKLS.algorithm == 0) return s_.merit > penalty_step_state().start_phi;
    return s_.merit > line_search_state().phi0;
  }

  void lagrangian_gradient(i64 block) {
    const i64 m_lower = a_.m + *a_.nbl;
    GRADLG(&a_.n, &a_.m, &m_lower, &s_.ncon, a_.ibl, a_.ibu, a_.g, a_.iptr, a_.jcol, jacobian(),
           a_.lambda, wat(a_, block));
  }

  // The rank-one secant update of each equation row of the Jacobian the loop works with (scaled)
  // along the step from the step routine's start point: the row then maps the step onto the
  // change of its residual, within its pattern. A row whose columns did not move is left as it
  // is.
  void secant_update(const Blocks& b) {
    const double* x0 = wat(a_, b.start_point);
    for (i64 j = 0; j < a_.n; ++j) s_.secant_step[static_cast<std::size_t>(j)] = a_.x[j] - x0[j];
    const i64 first = 1, unit = 1, form = 1, unscaled = kTrue,
              switches[4] = {kFalse, kFalse, kFalse, kFalse};
    const double step_length = 1.0, relative = 0.0;
    i64 status = 0;
    if (!s_.corrected_in_use) {
      std::copy(a_.a, a_.a + (a_.iptr[a_.m] - 1), s_.corrected.begin());
      s_.corrected_in_use = true;
    }
    VUK_JUD("", &unit, &iteration(), s_.corrected.data(), wat(a_, b.con_start), a_.r, &first, &a_.m,
            s_.secant_step.data(), wat(a_, 1), a_.x, s_.secant_tolerance.data(), &relative,
            &step_length, &first, &a_.n, a_.jcol, a_.iptr, switches, &first, &form, &unscaled,
            &status, 0);
  }

  Next after_jacobian() {
    scale_x(a_, 2);
    scale_jacobian(a_);
    jacobian_taken_here();
    lagrangian_gradient(blocks(s_).lag_jacobian);
    if (s_.candidate_jacobian) {
      // Asked for at a convergence candidate: the iteration's QP step again, at the same point.
      s_.candidate_jacobian = false;
      return Next::kTop;
    }
    s_.jacobian_due = 0;
    return Next::kUpdate;
  }

  // The objective gradient at the new point of an iteration without a new Jacobian. Such an
  // iteration stores no update pair: the corrected Jacobian knows the equations' change along
  // the step but not their curvature, and a pair built on it spoils the approximation. The
  // next Jacobian's pair, over its own step, carries both.
  Next after_gradient() {
    scale_x(a_, 2);
    return Next::kEndOfIteration;
  }

  Next update() {
    if (stored() >= s_.memory) {
      stored() = 0;
      // The host evaluates its Hessian diagonal at its own, unscaled point.
      scale_x(a_, 3);
      *a_.irev = -30;
      return Next::kReturn;
    }
    const Blocks b = blocks(s_);
    HSUPDT(&a_.n, wat(a_, b.direction), wat(a_, b.y), wat(a_, b.lag_step), wat(a_, b.lag_jacobian),
           wat(a_, b.bd), &s_.dbd, &s_.dy, a_.alpha);
    if (!finite_pair(b)) {
      message_line(1, "  Update pair not finite: the Hessian update of this iteration is skipped");
      route_message("STD,OUT");
      return Next::kEndOfIteration;
    }
    const i64 k = stored() + 1;
    const double tiny = OPTPRM.tiny;
    Array1<double> coef_a(wat(a_, OPTPT1.coefficients_a)), coef_b(wat(a_, OPTPT1.coefficients_b));
    coef_a(k) = 1.0 / std::max(tiny, s_.dy);
    coef_b(k) = -1.0 / std::max(tiny, s_.dbd);
    std::copy_n(wat(a_, b.y), a_.n, wat(a_, OPTPT1.vectors_u + a_.n * (k - 1)));
    std::copy_n(wat(a_, b.bd), a_.n, wat(a_, OPTPT1.vectors_v + a_.n * (k - 1)));
    stored() = k;
    return Next::kEndOfIteration;
  }

  bool finite_pair(const Blocks& b) {
    if (!std::isfinite(s_.dy) || !std::isfinite(s_.dbd)) return false;
    const double* y = wat(a_, b.y);
    const double* bd = wat(a_, b.bd);
    for (i64 i = 0; i < a_.n; ++i)
      if (!std::isfinite(y[i]) || !std::isfinite(bd[i])) return false;
    return true;
  }

  Next end_of_iteration() {
    if (iteration() >= VUKPM3.max_iterations) {
      info() = 2;
      error_box("STD,OUT", {"  Error return from [VUK] solver due to the maximum  ",
                            "  number of iterations (" + ft::fmt_i(VUKPM3.max_iterations, 5) +
                                ") being reached.       "});
      return Next::kEndSequence;
    }
    ++iteration();
    OPTUSR.iteration = iteration();
    constexpr i64 kCloseCommand = 2;
    if (VUKCOM(a_.info) == kCloseCommand) s_.closing = true;
    if (info() > 1) {
      error_box("STD,OUT", {"  Error return due to an ABORT message from the     ",
                            "  user communications file VUK.MSG.                 "});
      return Next::kEndSequence;
    }
    if (VUKSCREEN.adv_conv_mode > 0) {
      i64 it = iteration();
      if (VUK_ADVCONV(&it, &VUKSCREEN.adv_conv_mode, &VUKSCREEN.adv_conv_iterations,
                      &VUKSCREEN.adv_objective_tol, &VUKSCREEN.adv_residual_tol) == 1)
        s_.closing = true;
    }
    if (s_.host) {
      const i64 code = HEKSIGNAL_CTRLC_PRESSED_F();
      if (code == 2) {
        close_gently();
        s_.closing = true;
      } else if (code == 3) {
        leave_creep_mode();
      } else if (code != 0) {
        info() = 9;
      }
      HEK_FLUSH_UNIT(&OPTUIO.out_unit);
      HEK_FLUSH_UNIT(&OPTUIO.act_unit);
      if (info() > 1) return Next::kEndSequence;
    }
    return Next::kTop;
  }

  void end_sequence() {
    OPTUSR.status = info();
    scale_x(a_, 3);
    write_report(a_, s_);
    SHDPRC(&a_.m, a_.nbl, a_.nbu, a_.ibl, a_.ibu, a_.lambda, wat(a_, 1), &OPTSAV.active_count,
           a_.iw);
    if (OPTPM6.save_jdf == 1) save_jacobian_data(a_);
  }

  const LoopArgs& a_;
  LoopState& s_;
};

}  // namespace

void set_loop_hook(LoopHook hook) {
  loop_hook() = std::move(hook);
}

void reset_loop_state() {
  loop_state().reset();
}

}  // namespace vuk::sqp

using vuk::i64;

extern "C" void VUKSQP(const i64* n, const i64* m, const i64* k, double* x, double* bl, double* bu,
                       i64* ibl, i64* ibu, i64* nbl, i64* nbu, char* bound_type,
                       char* problem_letter, char* spec_letter, i64* free_list, i64* extra_rows,
                       double* f, double* g, double* r, double* lambda, double* a, i64* jcol,
                       i64* iptr, i64* ig, const i64* nobj, i64*, i64*, const i64* m_plus_nz,
                       const i64* reduced_size, const i64* jacobian_frequency, i64* info,
                       const i64* start_flag, char* descriptions, char* equation_names,
                       char* char_work, const i64* lw, double* w, const i64* liw, i64* iw,
                       double* xl, double* xu, double* step_bound, double* start_x, double* x_out,
                       i64* variable_map, i64* equation_map, char* unit_flags, char* variable_names,
                       char* step_mark, double* qp_block1, double* qp_block2, double* alpha,
                       double* display_scale, i64* display_code, i64* irev, i64* source_unit,
                       size_t, size_t, size_t, size_t, size_t, size_t, size_t, size_t, size_t) {
  if (const auto& hook = vuk::sqp::loop_hook()) {
    vuk::sqp::LoopCall call{*n, *m, *nobj, *start_flag, *lw, *liw, x,   f,
                            g,  r,  a,     w,           ig,  info, irev};
    hook(call);
    return;
  }
  const vuk::sqp::LoopArgs args{*n,
                                *m,
                                *k,
                                x,
                                bl,
                                bu,
                                ibl,
                                ibu,
                                nbl,
                                nbu,
                                bound_type,
                                problem_letter,
                                spec_letter,
                                free_list,
                                extra_rows,
                                f,
                                g,
                                r,
                                lambda,
                                a,
                                jcol,
                                iptr,
                                ig,
                                *nobj,
                                m_plus_nz,
                                reduced_size,
                                *jacobian_frequency,
                                info,
                                *start_flag,
                                descriptions,
                                equation_names,
                                char_work,
                                *lw,
                                w,
                                *liw,
                                iw,
                                xl,
                                xu,
                                step_bound,
                                start_x,
                                x_out,
                                variable_map,
                                equation_map,
                                unit_flags,
                                variable_names,
                                step_mark,
                                qp_block1,
                                qp_block2,
                                alpha,
                                display_scale,
                                display_code,
                                irev,
                                source_unit};
  vuk::sqp::Loop(args, vuk::sqp::loop_state()).run();
}
