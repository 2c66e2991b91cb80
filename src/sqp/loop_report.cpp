// What the SQP loop writes for the user: the iteration table's header, the solver report call
// and the Jacobian data file of the end of a solve.
#include "sqp/loop_report.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "datafiles/vuk_datafiles.h"
#include "host/host_records.h"
#include "options/option_records.h"
#include "reports/vuk_reports.h"
#include "runtime/message_router.h"
#include "sqp/vuk_sqp.h"

namespace vuk::sqp {

// The iteration table's header: fields separated by one blank, 80 columns. The first line's
// second field is 10 columns wide, so its words sit one column left of the fields below.
void iteration_header() {
  const auto join = [](std::initializer_list<std::string_view> fields) {
    std::string line;
    for (std::string_view f : fields) line += (line.empty() ? "" : " ") + std::string(f);
    return line;
  };
  message_line(
      1, std::string(12, ' ') + join({" Residual ", " Objective ", " Objective", "   Overall  ",
                                      "    Model   ", std::string(8, ' ')}));
  message_line(2, std::string(11, ' ') + join({"Convergence", "Convergence", " Function ",
                                               "Nonlinearity", "Nonlinearity", " Worst  "}));
  message_line(3, " Iteration " + join({"  Function ", "  Function ", "   Value  ", "    Ratio   ",
                                        "    Ratio   ", " Model  "}));
  message_line(4, " --------- " + join({"-----------", "-----------", "----------", "------------",
                                        "------------", "--------"}));
  route_message("STD");
}

void write_report(const LoopArgs& a, LoopState& s) {
  i64 connections = 0;
  VUKRPT(&a.n, &a.m, &s.ncon, &connections, a.nbl, a.nbu, a.ibl, a.ibu, a.x, a.f, a.r, a.extra_rows,
         a.lambda, &OPTSAV.active_count, a.iw, &s.objective_conv, &OPTSAV.residual_conv,
         &s.last_best, &OPTPT1.iteration, &s.report_iteration, &OPTSAV.function_evals,
         &OPTSAV.jacobian_evals, a.info, &VUKPM3.print_frequency, a.bl, a.bu,
         &VUKPM3.max_iterations, &OPTPM5.residual_tol, &OPTPM5.objective_tol,
         &VUKPM3.deriv_perturbation, a.bound_type, wat(a, 1), a.descriptions, a.equation_names,
         &s.qp_value, &s.qp_time, &s.merit, &s.reported_objective, &s.merit_first, &s.merit_now,
         a.problem_letter, a.spec_letter, a.xl, a.xu, a.step_bound, a.start_x, a.x_out,
         a.variable_map, a.equation_map, a.unit_flags, a.display_scale, a.display_code,
         a.source_unit, 1, kDescriptionLen, kNameLen, 1, 1, 1);
}

void save_jacobian_data(const LoopArgs& a) {
  if (VUK_VUKOB1.sense == 0) {
    Array1<double> g(a.g);
    Array1<const i64> ig(a.ig);
    for (i64 i = 1; i <= a.nobj; ++i) g(ig(i)) = -g(ig(i));
  }
  const i64 path_len = std::max<i64>(OPTFIL.length - 1, 0);
  const i64 write = 0;
  i64 nzread = 0, nmax = 0, nzmax = 0, m = a.m, nobj = a.nobj, n = a.n;
  VUK_JDFFIL(" ", OPTFIL.path, &m, a.a, a.jcol, a.iptr, wat(a, 1), &nobj, a.g, a.ig, &n, a.x,
             a.variable_map, a.problem_letter, a.spec_letter, a.descriptions, a.variable_names,
             &nzread, &nmax, &nzmax, &write, a.info, 1, static_cast<size_t>(path_len), 1, 1,
             kDescriptionLen, kNameLen);
}

}  // namespace vuk::sqp
