// The run entry: size checks on every call, the set-up of a run, the request sequences that
// obtain host values for the SQP loop, and the mapping of the loop's result to the host status.
#include "run/run_entry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/error_box.h"
#include "host/host_init.h"
#include "host/host_records.h"
#include "host/model_table.h"
#include "host/workspace_records.h"
#include "include/fstring.h"
#include "options/option_records.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "platform/hostutil/report_files.h"
#include "reports/report_records.h"
#include "run/host_values.h"
#include "run/run_arguments.h"
#include "run/solve_state.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"

namespace vuk::host {
namespace {

RunState g_run;

// Request codes of the host protocol.
constexpr i64 kResiduals = VUK_REQUEST_RESIDUALS;
constexpr i64 kJacobian = VUK_REQUEST_JACOBIAN;
constexpr i64 kObjective = VUK_REQUEST_OBJECTIVE;
constexpr i64 kGradient = VUK_REQUEST_GRADIENT;
constexpr i64 kHessian = VUK_REQUEST_HESSIAN;
constexpr i64 kFinished = VUK_REQUEST_FINISHED;

// The request states of a line-search trial point (residuals and objective value) and of the
// objective gradient after a step without a new Jacobian.
constexpr i64 kTrialPoint = -25;
constexpr i64 kGradientOnly = -22;

// SQP loop termination codes and information codes of the status mapping.
constexpr i64 kQpEnded = 15, kQpError = 5, kLineSearch = 3, kIterationLimit = 2, kAbort = 9;
constexpr i64 kWorkSpace = 6, kUserAbort = 7, kBadSize = 8, kSingular = 10;

void clear_message_buffer() {
  for (auto& line : VUK_WRITECMN.line) {
    std::fill(std::begin(line), std::end(line), ' ');
    line[0] = '\b';
  }
}

double clock_now() {
  double t = 0.0;
  VUK_CLOCK(&t);
  return t;
}

double evaluation_time() {
  return VUK_OPTIME.model_time + VUK_OPTIME.jacobian_time;
}

RequestClock start_clock() {
  return {clock_now(), evaluation_time()};
}

// The time since the request was issued, less what the evaluation layer summed in the
// meantime: the host's evaluations lie inside the interval, and counting them twice would
// make the model time exceed the whole run.
double time_not_summed(const RequestClock& c) {
  return std::max(0.0, clock_now() - c.start - (evaluation_time() - c.summed));
}

// Sizes refused on every call. Returns true after the box, with STATUS -9.
bool refuse_sizes(const RunArguments& a) {
  const auto refuse = [&](i64 code, std::initializer_list<std::string> text) {
    send_refusal_box("STD,OUT", text);
    OPTUSR.status = code;
    *a.status = VUK_STATUS_REFUSED;
    return true;
  };
  if (*a.nu > kProblemUnits) {
    return refuse(kWorkSpace, {"  Error return due to insufficient dimensioning for ",
                               "  the problem :                            ", "",
                               "        NU = " + fortran::fmt_i(kProblemUnits, 10) +
                                   " must be at least " + fortran::fmt_i(*a.nu, 10),
                               "  KIRVA.DLL must be rebuilt with a new vukpar"});
  }
  if (*a.n < 1) return refuse(kBadSize, {"  Error return because the problem has no variables"});
  if (*a.m < 1) return refuse(kBadSize, {"  Error return because the problem has no equations"});
  if (*a.nu < 1) return refuse(kBadSize, {"  Error return because the problem has no units"});
  if (*a.nz < 0) {
    return refuse(kBadSize, {"  Error return because the number of non-zeros",
                             "  is negative :", "", "        NZ = " + fortran::fmt_i(*a.nz, 10)});
  }
  if (*a.nobj < 0) {
    return refuse(kBadSize, {"  Error return because the number of objective",
                             "  gradient entries is negative :", "",
                             "        NOBJ = " + fortran::fmt_i(*a.nobj, 10)});
  }
  return false;
}

void issue(const RunArguments& a, i64 request, i64 substep) {
  *a.request = request;
  *a.substep = substep;
  g_run.pending_request = request;
}

// The progress line of a Jacobian request stays in the buffer for the host to read.
void jacobian_request(const RunArguments& a, RunState& s, i64 substep) {
  issue(a, kJacobian, substep);
  s.jacobian_clock = start_clock();
  std::string_view text;
  switch (OPTJAC.mode[0]) {
    case 1:
      text = "Jacobian Computation   =>  Model = ";
      break;
    case 0:
      text = "Jacobian Approximation =>  Model = ";
      break;
    case -1:
      text = "Jacobian Skipped       =>  Model = ";
      break;
    default:
      break;
  }
  if (!text.empty())
    message_line(
        1, "+" + std::string(text) + std::string(fview(VUK_VUKCXN.unit_name[0], kModelNameLen)));
  HEK_FLUSH_UNIT(&OPTUIO.std_unit);
}

enum class Served { kRequest, kResume, kEnd };

// One step of the request sequence of the current state.
Served serve(const RunArguments& a, RunState& s) {
  const i64 sub = *a.substep;
  const auto resume = [&](i64 state) {
    s.request_state = state;
    return Served::kResume;
  };
  switch (s.request_state) {
    case -15:
      if (sub == 0) break;
      VUK_OPTIME.model_time += time_not_summed(s.residual_clock);
      return resume(2);
    case -10:
      if (sub == 0) break;
      if (sub == 1) {
        VUK_OPTIME.model_time += time_not_summed(s.residual_clock);
        jacobian_request(a, s, 2);
        return Served::kRequest;
      }
      if (sub == 2 && s.bound_moves > 0) {
        issue(a, kObjective, 3);
        return Served::kRequest;
      }
      if (sub == 3 && s.bound_moves > 0) {
        issue(a, kGradient, 4);
        return Served::kRequest;
      }
      if (s.bound_moves > 0) scale_gradient(a);
      s.bound_moves = 0;
      VUK_OPTIME.jacobian_time += time_not_summed(s.jacobian_clock);
      return resume(2);
    case -20:
      if (sub == 0) {
        jacobian_request(a, s, 1);
        return Served::kRequest;
      }
      if (sub == 1) {
        issue(a, kGradient, 2);
        return Served::kRequest;
      }
      scale_gradient(a);
      VUK_OPTIME.jacobian_time += time_not_summed(s.jacobian_clock);
      return resume(4);
    case kGradientOnly:
      if (sub == 0) {
        issue(a, kGradient, 1);
        s.residual_clock = start_clock();
        return Served::kRequest;
      }
      scale_gradient(a);
      VUK_OPTIME.model_time += time_not_summed(s.residual_clock);
      return resume(7);
    case kTrialPoint:
      if (sub == 0) break;
      if (sub == 1) {
        issue(a, kObjective, 2);
        return Served::kRequest;
      }
      VUK_OPTIME.model_time += time_not_summed(s.residual_clock);
      return resume(5);
    case -30:
      if (sub == 0) {
        issue(a, kHessian, 1);
        return Served::kRequest;
      }
      initialise_hessian(a, s, true);
      return resume(6);
    default:
      return Served::kEnd;
  }
  // Residuals open the sequences -15, -10 and -25.
  issue(a, kResiduals, 1);
  s.residual_clock = start_clock();
  return Served::kRequest;
}

void call_loop(const RunArguments& a, RunState& s) {
  VUKSQP(a.n, a.m, &s.k, a.x, a.rw_at(5), a.rw_at(6), a.iw_at(16), a.iw_at(17), &s.lower_count,
         &s.upper_count, a.cw_at(31), a.problem_letters, a.spec_letters, a.iw_at(15), a.iw_at(25),
         a.objective, a.gradient, a.residuals, a.rw_at(11), a.jacobian, a.jcol, a.iptr,
         a.objective_vars, a.nobj, a.iw_at(24), s.unit_words.data(), &OPTDAT.m_plus_nz,
         &s.reduced_size, &OPTPM2.jacobian_frequency, &s.info, a.start_flag, a.descriptions,
         a.texts, a.cw_at(41), &s.real_area, a.rw_at(13), &s.integer_area, a.iw_at(27), a.xl, a.xu,
         a.rw_at(4), a.rw_at(2), a.rw_at(3), a.variable_map, a.equation_map, VUKMAI.inactive,
         a.variable_names, a.cw_at(42), a.rw_at(43), a.rw_at(44), &s.alpha, a.display_scale,
         a.display_code, &s.request_state, a.source_unit, 1, 1, 1, kDescriptionLen, kTextLen, 1, 1,
         kTextLen, 1);
}

// Maps the loop's result to the host status; later rules override earlier ones.
void end_run(const RunArguments& a, RunState& s) {
  if (s.request_state == 0) {
    *a.request = kFinished;
    *a.status = VUK_STATUS_CONVERGED;
    s.active = false;
  }
  if (VUKINF.stage < 0) {
    *a.status = VUK_STATUS_ABORT;
    send_error_box("STD,OUT",
                   {"  Error return due to an ABORT from a user model    ", "  subroutine.", "",
                    "  Action : Check the system output file for details. "});
  } else {
    const i64 t = OPTUSR.status;
    const struct {
      bool applies;
      i64 status;
    } rules[] = {{t == kQpEnded, VUK_STATUS_QP_FAILURE},
                 {t == kQpError, VUK_STATUS_QP_ERROR},
                 {t == kLineSearch, VUK_STATUS_LINE_SEARCH},
                 {t == kIterationLimit, VUK_STATUS_ITERATION_LIMIT},
                 {t == kAbort, VUK_STATUS_ABORT},
                 {s.info == kWorkSpace, VUK_STATUS_WORK_SPACE},
                 {s.info == kUserAbort, VUK_STATUS_USER_REPORT_ABORT},
                 {s.info == kBadSize, VUK_STATUS_BAD_SIZE},
                 {t == kWorkSpace, VUK_STATUS_REFUSED},
                 {t == kSingular, VUK_STATUS_SINGULAR}};
    for (const auto& rule : rules)
      if (rule.applies) *a.status = rule.status;
  }
}

// Every end and every refusal flushes the reports, so that the host reads the whole report,
// with the message that ended the run, as soon as the call returns.
void flush_reports() {
  HEK_FLUSH_UNIT(&OPTUIO.out_unit);
  HEK_FLUSH_UNIT(&OPTUIO.act_unit);
}

void leave(const RunArguments& a, RunState& s) {
  s.active = false;
  if (*a.status == VUK_STATUS_PENDING) {
    fortran::write_record(fortran::kStderrUnit, "Warning - Untrapped Error Exit from VUK");
    *a.status = VUK_STATUS_UNTRAPPED;
  }
  flush_reports();
}

}  // namespace

void send_refusal_box(std::string_view channels, std::span<const std::string> text) {
  std::vector<std::string> body = {""};
  body.insert(body.end(), text.begin(), text.end());
  runtime::send_box(channels, runtime::kRefusalBox, body);
}

void send_refusal_box(std::string_view channels, std::initializer_list<std::string> text) {
  send_refusal_box(channels, std::span<const std::string>(text.begin(), text.size()));
}

void reset_run_entry() {
  g_run = RunState{};
}

}  // namespace vuk::host

extern "C" void VUK_HEKINT(
    const vuk::i64* n, const vuk::i64* m, const vuk::i64* nz, const vuk::i64* nobj,
    const vuk::i64* solution_case, vuk::i64* start_flag, double* x, double* xl, double* xu,
    vuk::i64* objective_vars, double* objective, double* gradient, double* hessian, vuk::i64* jcol,
    vuk::i64* iptr, double* residuals, double* jacobian, char* problem_letters, char* spec_letters,
    vuk::i64* variable_map, vuk::i64* equation_map, char* descriptions, char* texts,
    char* variable_names, const char* path, const vuk::i64* nu, const vuk::i64* unit_variables,
    const vuk::i64* unit_equations, const vuk::i64* unit_first_variable,
    const vuk::i64* unit_first_equation, const vuk::i64* unit_first_nonzero, const char* unit_names,
    const vuk::i64* liw, const vuk::i64* lrw, const vuk::i64* lcw, vuk::i64* iw, double* rw,
    char* cw, const vuk::i64* iparam, const double* rparam, double* display_scale,
    vuk::i64* display_code, vuk::i64* request, vuk::i64* substep, vuk::i64* status,
    vuk::i64* source_unit, const char* output_dir, vuk::flen, vuk::flen, vuk::flen, vuk::flen,
    vuk::flen, vuk::flen path_len, vuk::flen, vuk::flen, vuk::flen output_dir_len) {
  using namespace vuk::host;
  const RunArguments a{n,
                       m,
                       nz,
                       nobj,
                       solution_case,
                       start_flag,
                       x,
                       xl,
                       xu,
                       objective_vars,
                       objective,
                       gradient,
                       hessian,
                       jcol,
                       iptr,
                       residuals,
                       jacobian,
                       problem_letters,
                       spec_letters,
                       variable_map,
                       equation_map,
                       descriptions,
                       texts,
                       variable_names,
                       path,
                       nu,
                       unit_variables,
                       unit_equations,
                       unit_first_variable,
                       unit_first_equation,
                       unit_first_nonzero,
                       unit_names,
                       liw,
                       lrw,
                       lcw,
                       iw,
                       rw,
                       cw,
                       iparam,
                       rparam,
                       display_scale,
                       display_code,
                       request,
                       substep,
                       status,
                       source_unit,
                       output_dir,
                       path_len,
                       output_dir_len};
  RunState& s = g_run;
  clear_message_buffer();
  // Before the initialisation the options are all zero: nothing of the host's is read and no
  // run starts (a stand-alone run would ask the console for the problem name).
  if (refuse_uninitialised()) {
    *status = VUK_STATUS_REFUSED;
    return;
  }
  if (refuse_sizes(a)) {
    flush_reports();
    return;
  }

  bool call = false;
  if (*status == VUK_STATUS_FRESH_START || !s.active) {
    if (*status == VUK_STATUS_FRESH_START) *status = VUK_STATUS_SETUP_FAILED;
    // A fresh start and a new run both forget what the routines of the solve kept from the run
    // before (the QP solver's saved working list and analysis, its controls and reduced
    // Hessian, the loop's and the step routines' saved state).
    vuk::run::reset_solve_state();
    switch (set_up_run(a, s)) {
      case SetupResult::kRefused:
        flush_reports();
        return;
      case SetupResult::kEnded:
        // A failed set-up must never read as a converged run: a host that passed 0 while no
        // run was active gets the untrapped exit, as one that passed 1 does.
        if (*status == VUK_STATUS_CONVERGED) *status = VUK_STATUS_PENDING;
        leave(a, s);
        return;
      case SetupResult::kStarted:
        call = true;
        break;
    }
  }
  // The host's answer is checked before anything reads it. The values of a trial point go to
  // the step routine as they are: it rejects a trial it cannot measure and cuts the step.
  if (!call && s.request_state != kTrialPoint && !request_values_finite(a, s.pending_request)) {
    OPTUSR.status = kAbort;
    *status = VUK_STATUS_ABORT;
    leave(a, s);
    return;
  }
  // The first residuals are those of the start point, where the fixed variables stand for
  // good: an equation of fixed variables only that they do not meet has no solution.
  if (!call && s.pending_request == kResiduals && !s.start_residuals_seen) {
    s.start_residuals_seen = true;
    if (!fixed_rows_met(a, a.cw_at(42))) {
      OPTUSR.status = kWorkSpace;
      *status = VUK_STATUS_REFUSED;
      leave(a, s);
      return;
    }
  }
  for (;;) {
    if (call) {
      call_loop(a, s);
      // Every sequence the loop asks for starts from its first step, also after a fresh start.
      *substep = 0;
      *status = VUK_STATUS_PENDING;
    }
    switch (serve(a, s)) {
      case Served::kRequest:
        return;
      case Served::kEnd:
        end_run(a, s);
        leave(a, s);
        return;
      case Served::kResume:
        call = true;
        break;
    }
  }
}
