// Built-in defaults of every option record. Words that start at zero and are filled later
// (update maxima, convergence functions, drop tolerance, model activity flags, objective
// label) are deliberately not assigned here, so a second call keeps what was written there.
#include <string_view>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/option_records.h"
#include "platform/sparse/vukprt.h"

namespace vuk::options {
namespace {

void set_solver_defaults() {
  OPTPRM.tiny = 1.0E-20;
  OPTPRM.zero_tol = 1.0E-10;
  OPTPRM.big = 1.0E+6;
  OPTPRM.zero = 0.0;
  OPTPRM.one = 1.0;

  OPTPM2.solution_mode = 0;
  OPTPM2.unread_switch = 1;
  OPTPM2.jacobian_frequency = 1;

  VUKPM3.deriv_perturbation = 1.0E-6;
  VUKPM3.unread_tol = 1.0E-10;
  VUKPM3.sqp_updates = 10;
  VUKPM3.qp_updates = 20;
  VUKPM3.min_iterations = 0;
  VUKPM3.max_iterations = 50;
  VUKPM3.print_frequency = -1;
  VUKPM3.active_set_factor = 2;

  OPTPM4.qp_print = 0;
  OPTPM4.unstructured_lu = 1000;
  OPTPM4.slack_gradient = 1.0E+15;

  OPTPM5.unread_limit = 50;
  OPTPM5.convergence_scaling = 1;
  OPTPM5.line_search_weight = 1.0E-6;
  OPTPM5.residual_tol = 1.0E-6;
  OPTPM5.objective_tol = 1.0E-6;
  OPTPM5.trust_radius = 1.0E+20;

  OPTPM6.solution_case = 1;
  OPTPM6.save_ruv = 1;
  OPTPM6.save_jdf = 0;

  VUKPM7.qp_tol = 1.0E-10;
  VUKPM7.qp_iteration_factor = 10.0;
  VUKPM7.qp_diagnostics = 0;
  VUKPM7.lu_file_mode = 2;
  VUKPM7.refactor_frequency = 20;
  VUKPM7.ma48_job = 1;

  OPTPM8.variable_scaling = 1;
  OPTPM8.jacobian_source = 1;

  OPTPM9.search_mode = 1;

  OPTP11.jacobian_approx_tol = 0.0;
  OPTP11.lu_growth_tol = 0.0;
  OPTP11.lu_secant_tol = 0.0;
  OPTP11.approx_message = 0;
  OPTP11.eliminate_small = 0;

  VUKP12.creep_step = 0.1;
  VUKP12.creep_mode = 0;
  VUKP12.line_search_count = 0;
  VUKP12.creep_iterations = 10;

  VUKLS.algorithm = 3;
  VUKP14.hessian_scale = 1.0;

  VUKHSL.full_density = 0.7;
  VUKHSL.pivot_threshold = 0.1;
  VUKHSL.zero_pivot = 0.0;
  VUKHSL.trust_size = 0.1;
  VUKHSL.block_size = 0;
  VUKHSL.min_block = 1;
  VUKHSL.pivot_search = 15;
  VUKHSL.lu_work_factor = 6;
  VUKHSL.trust_mode = 0;
  VUKHSL.trust_fixed_its = 2;
  VUKHSL.trust_ramp_its = 2;
  VUKHSL.icntl10 = 1;
  VUKHSL.icntl11 = 1;

  VUKSCREEN.console = 1;
  VUKSCREEN.micro_tol = 1.0E-12;
  VUKSCREEN.initial_active_set = 0;
  VUKSCREEN.save_set_file = 0;
  VUKSCREEN.report_active_set = 0;
  VUKSCREEN.micro_handling = 0;
  VUKSCREEN.micro_max_calls = 5;
  VUKSCREEN.dependency_level = 2;
  VUKSCREEN.infeasibility_level = 1;
  VUKSCREEN.adv_conv_mode = 0;
  VUKSCREEN.adv_conv_iterations = 100;
  VUKSCREEN.adv_residual_tol = 1.0E-6;
  VUKSCREEN.adv_objective_tol = 1.0E-6;

  VUKNLR.noise_tol = 1.0E-8;
  VUKNLR.print_tol = 0.01;
  VUKDER.offset = 1.0;
  VUKBN1.infinite_bound = 1.0E+20;
  VUKBN1.relaxed_tol = 0.0;
  VUKBN2.step_bounds = 1;
}

void set_unit_defaults() {
  OPTUIO.out_unit = 70;
  OPTUIO.std_unit = 73;
  OPTUIO.data_unit = 72;
  OPTUIO.act_unit = 71;

  for (int k = 1; k <= kUnitPoolSize; ++k) OPTLUN.pool[k - 1] = 80 + k;
  OPTLUN.rpt_unit = 80;
  OPTLUN.prop_unit = 90;
  OPTLUN.cfg_unit = 91;
  OPTLUN.kvl_unit = 92;
  OPTLUN.pcl_unit = 93;
}

void set_name_defaults() {
  constexpr std::string_view kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int i = 0; i < 12; ++i) fassign(OPTMTH.name[i], sizeof OPTMTH.name[i], kMonths[i]);

  constexpr std::string_view kSystems[7] = {"VMS", "UNIX", "DOS", "OS2", "CMS", "MVS", "WNT"};
  for (int i = 0; i < 7; ++i) fassign(VUK_OPSYS1.name[i], sizeof VUK_OPSYS1.name[i], kSystems[i]);
}

void set_platform_and_file_defaults() {
  VUK_OPTMCH.computer_type = 12;
  VUK_OPTMCH.os_code = 7;
  VUK_OPTMCH.max_computer_type = 13;

  OPTCHR.equation_desc_len = 40;
  OPTCHR.variable_desc_len = 30;
  OPTCHR.variable_name_len = 43;

  VUKQLM.flag = 0;
  VUKZKE.flag = 0;

  VUKSEL.ruv_version = 3;
  VUKSEL.zez_version = 2;
  OPTRPT.open_report = 1;
  VUKMVT.file_type = 0;

  VUKDBG = Vukdbg{};
  VUKDBG.fpck = 1;

  VUKXSM.small_value = 1.0E-30;
  VUKSP1.nonzeros_per_row = 100;
  OPTSPS.perturbation = 0.1;
  OPTSPS.zero_tol = 1.0E-12;
  OPTSPS.tol3 = 1.0E-4;
  OPTSPS.tol4 = 1.0E-4;
  VUKINC.objective_include = 0;
  VUK_CLS.close_mode = -1;
  VUK_CLS.flow_cycles = 0;
  VUKAWS.derivative_work = 500000;
  VUKSQI.min_value = 0.0;
  VUKSQI.max_value = 1.0E+37;
  VUKSQI.sqp_init = 1;
  VUKPBD.first = 0;
  VUKMAI.work_term = -1;

  VUK_VUKOB1.sense = 1;
  VUK_VUKOB1.source = 1;
  VUK_VUKOB1.objective_var = 0;
  VUK_VUKOB1.sense_reconcile = 1;
  VUK_VUKOB1.sense_optimize = 1;
  VUK_VUKOB1.bounded_listing = 0;
}

void set_sparse_library_defaults() {
  VUKPRT.lu_print = 0;
  VUKPRT.matrix_dump = 0;
  VUKPRT.analysis_strategy = 1;
  VUKPRT.analysis_threshold = 2.0;
  VUKPRT.singularity_level = 0;
}

}  // namespace
}  // namespace vuk::options

extern "C" void VUK_SETDEF() {
  using namespace vuk::options;
  set_solver_defaults();
  set_unit_defaults();
  set_name_defaults();
  set_platform_and_file_defaults();
  set_sparse_library_defaults();

  vuk::fblank(OPTFIL.path, sizeof OPTFIL.path);
  OPTFIL.length = 2;
}
