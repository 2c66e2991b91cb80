// The host's integer (42) and real (22) parameter tables. An entry that fails the table's
// validity test gives a message and is skipped; one outside its own accepted values is
// skipped silently; any other entry sets its option word.
#include "host/parameter_tables.h"

#include <cmath>
#include <limits>
#include <string>

#include "options/option_file_records.h"
#include "options/option_records.h"
#include "platform/sparse/vukprt.h"
#include "runtime/message_router.h"
#include "sqp/filter_records.h"

namespace vuk::host {
namespace {

constexpr i64 kIntegerLimit = 99999999;
constexpr double kRealLimit = 1.0E+34;
constexpr int kIntegerEntries = 42;
constexpr int kRealEntries = 22;

void invalid_parameter_message(std::string_view kind) {
  send_message("STD", {"     *** ERROR - Invalid VUK " + std::string(kind) + " parameter value was",
                       "                 entered through the HALVIK kernel. Check",
                       "                 validity and resubmit the problem"});
}

bool in(i64 v, i64 lo, i64 hi) {
  return v >= lo && v <= hi;
}
bool in(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

void apply_integer(int entry, i64 v, const i64* iparam) {
  switch (entry) {
    case 1:
      if (v > 0) VUKPM3.max_iterations = v;
      break;
    case 2:
      if (in(v, 0, 1)) VUKP12.creep_mode = v;
      break;
    case 3:
      if (v >= 0 && VUKP12.creep_mode == 1) VUKP12.creep_iterations = v;
      break;
    case 4:
      if (v >= 0) VUKPM3.min_iterations = v;
      break;
    case 5:
      if (in(v, 0, 3)) OPTPM9.search_mode = v;
      break;
    case 6:
      if (in(v, 0, 4)) VUKLS.algorithm = v;
      break;
    case 7:
      if (in(v, 1, 2)) VUKPM7.ma48_job = v;
      break;
    case 8:
      if (in(v, 0, 1)) OPTP11.eliminate_small = v;
      break;
    case 9:
      if (in(v, 0, 1)) OPTPM6.save_jdf = v;
      break;
    case 10:
      if (in(v, 0, 1)) VUKSCREEN.console = v;
      break;
    case 11:
      if (v >= 0) VUKPM3.sqp_updates = VUKPM3.max_sqp_updates = v;
      break;
    case 12:
      if (v >= 0) VUKPM7.refactor_frequency = v;
      break;
    case 13:
      if (v >= 0) VUKHSL.lu_work_factor = v;
      break;
    case 14:
      if (v >= 0) VUKPM3.active_set_factor = v;
      break;
    case 15:
      if (v >= 0) VUKHSL.pivot_search = v;
      break;
    case 16:
      if (in(v, 0, 1)) OPTPM8.variable_scaling = v;
      break;
    case 17:
      VUKPM3.print_frequency = v;
      break;
    case 18:
      if (in(v, 0, 1)) VUKPRT.lu_print = v;
      break;
    case 19:
      if (in(v, 0, 1)) OPTPM4.qp_print = v;
      break;
    case 20:
      if (in(v, 0, 5)) VUKSCREEN.adv_conv_mode = v;
      break;
    case 21:
      if (v >= 0) VUKSCREEN.adv_conv_iterations = v;
      break;
    case 22:
      // The signed line-search count: the method's sign times the iterations of entry 23,
      // 5 iterations when entry 23 is 0.
      if (in(v, -1, 1)) {
        const i64 its = iparam[22];
        i64 count = 0;
        // -1 times the most negative count does not fit: it saturates.
        if (__builtin_mul_overflow(v, its == 0 ? 5 : its, &count))
          count = std::numeric_limits<i64>::max();
        VUKP12.line_search_count = count;
      }
      break;
    case 23:
      break;  // read with entry 22
    case 24:
      if (in(v, 1, 10)) VUKPM7.qp_iteration_factor = static_cast<double>(v);
      break;
    case 25:
      if (v >= 0) VUKPM3.qp_updates = v;
      break;
    case 26:
      if (in(v, 0, 1)) VUKSCREEN.micro_handling = v;
      break;
    case 27:
      if (v >= 0) VUKSCREEN.micro_max_calls = v;
      break;
    case 28:
      if (in(v, 0, 2)) VUKPRT.analysis_strategy = v;
      break;
    case 29:
      if (in(v, 0, 1)) VUK_MA28ED.block_triangular = v == 1 ? kTrue : kFalse;
      break;
    case 30:
      if (v > 0) VUKHSL.min_block = v;
      break;
    case 31:
      if (in(v, 0, 3)) VUKPRT.singularity_level = v;
      break;
    case 32:
      if (in(v, 0, 2)) VUKSCREEN.dependency_level = v;
      break;
    case 33:
      if (in(v, 0, 1)) VUKHSL.trust_mode = v;
      break;
    case 34:
      if (v >= 0) VUKHSL.trust_fixed_its = v;
      break;
    case 35:
      if (v >= 0) VUKHSL.trust_ramp_its = v;
      break;
    case 36:
      if (in(v, 0, 1)) VUKSCREEN.save_set_file = v;
      break;
    case 37:
      if (in(v, 0, 1)) VUKSCREEN.initial_active_set = v;
      break;
    case 38:
      if (in(v, 0, 1)) VUKSCREEN.report_active_set = v;
      break;
    case 39:
      if (in(v, 0, 2)) VUKSCREEN.infeasibility_level = v;
      break;
    case 40:
      if (in(v, 0, 1)) VUKHSL.icntl10 = v;
      break;
    case 41:
      if (in(v, 0, 1)) VUKHSL.icntl11 = v;
      break;
    case 42:
      if (in(v, 0, 1)) VUKFLTR.enabled = v;
      break;
    default:
      break;
  }
}

void apply_real(int entry, double v) {
  switch (entry) {
    case 1:
      if (v >= 0.0) OPTPM5.residual_tol = v;
      break;
    case 2:
      if (v >= 0.0) OPTPM5.objective_tol = v;
      break;
    case 3:
      if (v > 0.0 && VUKP12.creep_mode == 1) VUKP12.creep_step = v;
      break;
    case 4:
      if (v > 0.0) VUK_MA28HD.drop_tol = v;
      break;
    case 5:
      if (v >= 1.0) VUKPRT.analysis_threshold = v;
      break;
    case 6:
      if (v >= 0.0) VUKSCREEN.adv_objective_tol = v;
      break;
    case 7:
      if (v >= 0.0) VUKSCREEN.adv_residual_tol = v;
      break;
    case 8:
      if (in(v, 1.0E-9, 2.0)) VUKP14.hessian_scale = v;
      break;
    case 9:
      if (v >= 0.0) VUKPM7.qp_tol = v;
      break;
    case 10:
      if (v >= 0.0) VUKSCREEN.micro_tol = v;
      break;
    case 11:
      if (in(v, 0.0, 1.0)) VUKHSL.full_density = v;
      break;
    case 12:
      if (in(v, 0.0, 1.0)) VUKHSL.pivot_threshold = v;
      break;
    case 13:
      if (in(v, 0.0, 1.0)) VUKHSL.zero_pivot = v;
      break;
    case 14:
      if (in(v, 1.0E-6, 1.0)) VUKHSL.trust_size = v;
      break;
    case 15:
      if (in(v, 0.0, 1.0)) VUKFLTR.gammat = v;
      break;
    case 16:
      if (in(v, 0.0, 1.0)) VUKFLTR.gammaf = v;
      break;
    case 17:
      if (v >= 1.0E-6) VUKFLTR.delta = v;
      break;
    case 18:
      if (v >= 1.0) VUKFLTR.stheta = v;
      break;
    case 19:
      if (v >= 1.0) VUKFLTR.sphi = v;
      break;
    case 20:
      if (in(v, 0.0, 0.5)) VUKFLTR.etaphi = v;
      break;
    case 21:
      if (v >= 1.0E-6) VUKFLTR.maxvln = v;
      break;
    case 22:
      if (v >= 1.0E-6) VUKFLTR.minvln = v;
      break;
    default:
      break;
  }
}

}  // namespace

void apply_integer_parameters(const i64* iparam) {
  for (int entry = 1; entry <= kIntegerEntries; ++entry) {
    const i64 v = iparam[entry - 1];
    if (v >= kIntegerLimit) {
      invalid_parameter_message("integer");
      continue;
    }
    apply_integer(entry, v, iparam);
  }
}

void apply_real_parameters(const double* rparam) {
  for (int entry = 1; entry <= kRealEntries; ++entry) {
    const double v = rparam[entry - 1];
    if (std::isnan(v) || v >= kRealLimit) {
      invalid_parameter_message("real");
      continue;
    }
    apply_real(entry, v);
  }
}

}  // namespace vuk::host
