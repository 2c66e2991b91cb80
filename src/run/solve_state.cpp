// What a solve keeps between the calls of one run, in one place.
#include "run/solve_state.h"

#include "qp/qp_solver_state.h"
#include "qp/qp_step.h"
#include "reports/report_args.h"
#include "sqp/evaluation_layer.h"
#include "sqp/line_search.h"
#include "sqp/penalty_steps.h"
#include "sqp/sqp_loop.h"
#include "sqp/steering.h"

namespace vuk::run {

void reset_solve_state() {
  // What a close of the run before wrote into the option records acted on that run alone.
  sqp::undo_earlier_close();
  sqp::reset_loop_state();
  sqp::line_search_state().reset();
  sqp::penalty_step_state().reset();
  sqp::evaluation_layer_state().reset();
  qp::qp_step_state().reset();
  qp::qp_solver_state().reset();
  reports::reset_solver_report();
}

}  // namespace vuk::run
