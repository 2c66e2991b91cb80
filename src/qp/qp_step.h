// The QP step of one SQP iteration: its arguments, what it keeps between its calls in one
// solve, and the steps of one call.
#pragma once

#include <array>

#include "include/vuk_types.h"
#include "qp/vuk_qp.h"

namespace vuk::qp {

struct QpStepState {
  i64 request = 1;           // request code of the QP solver
  i64 mode = 2;              // QP mode: 2 may analyse afresh, 3 reuses the structure, 4 re-solves
  i64 status = 0;            // status of the last QP solve
  double psi = 0.0;          // slack value of the last QP solve
  double change = 0.0;       // its change over the previous solve of the call
  bool resolve = false;      // the current solve is the reduced-slack re-solve
  i64 slack_warnings = 0;    // consecutive iterations accepted after a reduced-slack re-solve
  i64 allowance = 5;         // slack warnings allowed before the solve is given up
  i64 micro_calls = 0;       // invocations of the micro-infeasibility handling in this solve
  i64 candidate = 0;         // bound to relax, from the slack diagnostics
  i64 slack_position = 0;    // working-list position taken out of the working set at exit
  double start_clock = 0.0;  // clock reading at entry
  double ramp_step = 0.0;    // trust-region fraction gained per ramp iteration
  double ramp_offset = 0.0;  // fraction offset of the ramp
  bool initial_bounds = false;  // the trust region saved the initial bounds at iteration 0
  std::array<char, 40> text{};  // description buffer of the slack diagnostics

  void reset() { *this = QpStepState{}; }
};

QpStepState& qp_step_state();

// The arguments of QPSTEP, in its order.
struct QpStepArgs {
  const i64 *n, *nqp, *nhu, *m;
  const double* x;
  double* d;  // the QP solution: step, then psi
  const double* radius;
  double *bl, *bu;  // bound values, narrowed in place by the trust region
  i64 *ibl, *ibu;
  const i64 *nbl, *nbu;
  double *xmin, *xmax;  // the QP's step bounds
  i64* final_count;
  i64 *active, *wlist, *signs;
  const i64* initial;  // independent variables of the first working list
  double *lambda, *qd, *y, *bxg, *g;
  const double* r;  // residuals: the slack column
  double* ja;
  i64 *jcol, *iptr;
  const void *m_plus_nz, *lu_work_size;  // handed on to the QP solver, which does not read them
  const i64* idh;
  const double* vscale;
  double* eq_scale;
  char* var_desc;
  const char* eq_desc;
  char* markers;
  const double* alpha;  // length of the last accepted SQP step
  const i64* lw;        // not read
  double* w;
  const i64* liw;
  i64* iw;
  double *factor_time, *elapsed;
  // Handed on to the QP solver, which does not read them.
  const void *approx_allowed, *approx_factorisation;
  i64* info;
  const char *prb_letters, *spc_letters;
  const i64 *var_map, *eq_map;
  const void *xl, *xu;  // not read
  const char* step_marks;
  double *initial_bl, *initial_bu;
  i64* start_count;
  const i64* nce;
  flen var_desc_len, eq_desc_len, marker_len, prb_len, spc_len, step_marks_len;
};

// One call of QPSTEP.
class QpStep {
 public:
  QpStep(const QpStepArgs& a, QpStepState& s);

  void run();

 private:
  void enter();
  void open_slack_column();
  bool follows_trust_region(i64 j) const;
  void trust_region();
  void step_bounds();
  void slack_bounds();
  void solve();
  bool recover();  // true: solve again
  void scatter();

  void product(const double* v, double* out) const;
  void diagnose();
  void check_bounds();
  void give_up(i64 slack_position);

  QpStepArgs a_;
  QpStepState& st_;
  i64 m_, nq_, nl_, nu_, nlb_, nub_, ks_, iter_, nfix_;
  bool allowance_doubled_ = false;
  char control_ = ' ';
  double objective_ = 0.0;
};

// The QP solver the step calls.
using QpSolverFn = decltype(&VUKQPS);

// Test hook: the QP solver the step calls in place of VUKQPS (nullptr restores VUKQPS).
void replace_qp_solver_for_tests(QpSolverFn solver);

}  // namespace vuk::qp
