// One call of the QP solver: its arguments, the saved state, and the passes of the solve that
// the call runs until it returns to the caller.
#pragma once

#include <functional>
#include <string>

#include "include/vuk_types.h"
#include "qp/qp_solver_state.h"
#include "qp/reduced_hessian.h"

namespace vuk::qp {

struct QpArgs {
  const i64 *n, *m, *nlb, *nub;
  const double* ja;
  const i64 *jcol, *iptr;
  double *g, *f;
  const i64 *nhu, *idh;
  double* x;
  const double *bl, *bu;
  const i64 *ibl, *ibu;
  double *d, *y;
  i64* nact;
  i64 *wlist, *signs;
  char* markers;
  const char *var_desc, *eq_desc;
  i64* iflag;
  const i64* iteration;
  const i64* lw;
  double* w;
  const i64* liw;
  i64* iw;
  const i64* qp_mode;
  double* factor_time;
  i64* info;
  const char *prb_letters, *spc_letters;
  const i64 *var_map, *eq_map;
  const double *xk, *vscale, *eq_scale;
  flen marker_len, var_desc_len, eq_desc_len, prb_len, spc_len;
};

class QpCall {
 public:
  QpCall(const QpArgs& a, QpSolverState& s);

  // Runs the call: the work-area checks, then a new solve or the answer to a request.
  void run();

 private:
  // Sizes and blocks.
  double* wb(int j) const;  // start of real block j
  i64* iwb(int j) const;    // start of integer block j
  HessianStorage hessian_storage() const;
  ReducedHessian hessian() { return ReducedHessian(storage_, st_.hessian); }
  bool phase2() const { return st_.psipos > 0; }
  char& marker(i64 bound) const;
  i64 level() const;

  // Start and end of a solve (qp_solver.cpp).
  Pass start();
  bool factorise_at_start();  // false: the solve ends
  bool analyse(bool fresh);   // LUAFTS; false: INFO < 0
  void reset_update_storage(bool signs);
  void reset_signs();
  // Recovery from an unusable basis: the update storage and the sign record back to the
  // identity and the current working list analysed afresh. False when that fails too.
  bool refactorise_afresh();
  void finish();
  Pass converged(i64 condition);
  // A basis the factorisation found singular solves only its regular part, whether it came with
  // singular pivots to repair it or without: how far the solution misses the equations (the
  // largest residual relative to the size of the equation's terms; a NaN when it is not a
  // number).
  double singular_answer_miss() const;
  Pass fail(i64 status);

  // Basis solves with one recovery (active_set_iteration.cpp). BUILD fills the right-hand side.
  bool solve(i64 mode, double* result, const std::function<void()>& build);

  // The passes (active_set_iteration.cpp).
  Pass top();
  Pass mult();
  Pass iter();
  Pass decide();
  Pass direction();
  Pass saturate();
  Pass curvature();
  Pass step();
  Pass ratio();
  Pass add();
  Pass after_add(bool permute);
  Pass min_step();
  Pass new_mult();
  Pass drop();
  Pass request(i64 code, Pass resume);
  // Multipliers and reduced gradient from the gradient (MULT and NEWMULT); false: the solve
  // ends.
  bool solve_multipliers();
  void copy_gradient_to_rhs();
  // The variable of bound constraint K (m < K <= NCON) and the bound's value.
  i64 bound_variable(i64 k) const;
  double bound_value(i64 k) const;
  void adjust_singular_shadow_prices(double limit_offset, bool reduced_gradient);
  Pass hessian_outcome(HessianOutcome o, Pass next);
  Pass unusable_direction(double size);  // the direction-size guard
  bool periodic_refactorisation();
  std::string describe(i64 k) const;
  std::string variable_text(i64 v) const;  // A20 of variable V's description

  QpArgs a_;
  QpSolverState& st_;
  HessianStorage storage_;
  i64 n_, m_, nlb_, nub_, mnlb_, ncon_, mfix_, ndf_;
  bool returned_ = false;  // a request or the end was reached in this call
};

}  // namespace vuk::qp
