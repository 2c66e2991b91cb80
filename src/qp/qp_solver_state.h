// What the QP solver keeps between its returns to the caller.
#pragma once

#include <array>

#include "include/vuk_types.h"
#include "platform/sparse/ma48.h"
#include "qp/qp_workspace.h"
#include "qp/reduced_hessian.h"

namespace vuk::qp {

// Where a call of the solver goes on: the pass the caller's answer enters.
enum class Pass {
  Top,
  Mult,
  Iter,
  Decide,
  Direction,
  Curvature,
  Step,
  Ratio,
  Add,
  MinStep,
  NewMult,
  Drop,
  End
};

// The kind of the last change of the working set.
enum class PassKind : i64 { None = 0, Rigorous = 1, Permute = 2, MinStep = 3 };

inline constexpr int kSingularCapacity = 100;

struct QpSolverState {
  WorkLayout layout;
  bool fresh = true;   // analyse the basis afresh at the next factorisation
  i64 factor_job = 1;  // job of the package factorisation
  i64 solve_job = 1;   // 2 while a direction is solved with error estimates
  std::array<double, VUK_MA48_LCNTL> cntl{};
  std::array<i64, VUK_MA48_LICNTL> icntl{};
  std::array<i64, VUK_MA48_LINFO> info{};
  std::array<double, VUK_MA48_LRINFO> rinfo{};
  std::array<double, VUK_MA48_LERROR> error{};
  i64 entries = 0;  // basis entries of the last analysis
  i64 lu_file_status = 0;
  // Singular pivots of the last factorisation: pivot variable, associated independent
  // variable, pivot equation.
  i64 nsing = 0;
  std::array<i64, kSingularCapacity> pivot_var{}, assoc_var{}, pivot_eq{};

  i64 psipos = 0;  // position of the slack bound in the working set, 0 in phase 1
  bool first_pass = true;
  HessianState hessian;
  i64 adds_since_factor = 0;  // rigorous adds since the last factorisation
  i64 refactorisations = 0;   // periodic refactorisations in this call sequence
  double g = 1.0;             // monitor of the update storage

  i64 drop_index = 0, drop_pos = 0;
  double lambda = 0.0;
  double alpha = 0.0, beta = 0.0, onorm = 0.0, snorm = 0.0, gnorm = 0.0;
  i64 knext = 0, kpos = 0;
  PassKind pass_kind = PassKind::None;
  i64 iteration_limit = 0;
  double start_time = 0.0;
  Pass resume = Pass::Top;
  // How far the solution handed on from a singular basis misses its equations; 0 when it holds
  // them or the basis was sound. Cleared at the start of every solve.
  double answer_miss = 0.0;

  void reset() { *this = QpSolverState{}; }
};

QpSolverState& qp_solver_state();

// The nearest whole number of an iteration limit, held inside the integer range (a limit that is
// not a number counts as none).
i64 whole_limit(double v);

// QP iterations after which a solve ends as a phase-1 solve past its limit does, whatever the
// limit: a guard against a cycling degenerate problem, 10,000,000 unless a test lowers it.
inline constexpr i64 kIterationGuard = 10'000'000;
void set_iteration_guard(i64 iterations);
i64 iteration_guard();

}  // namespace vuk::qp
