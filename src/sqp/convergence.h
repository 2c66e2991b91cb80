// Measures of the convergence test that the loop uses beside the convergence functions.
#pragma once

#include <span>

#include "include/vuk_types.h"

namespace vuk::sqp {

// The largest equation residual or bound violation at the constraint values R (M equations,
// then the bound rows up to NCON), unscaled, and the first constraint row that gives it (row 1
// when no row is violated); a NaN once any of them is not a number.
struct WorstResidual {
  double value = 0.0;
  i64 row = 1;
};
WorstResidual worst_residual(i64 m, i64 ncon, const double* r);

// The unscaled residual function at the constraint values R (M equations, then the bound rows
// up to NCON): the largest |r| of an equation or violation -r of a bound row, a NaN when any
// of them is not a number.
double unscaled_residual_function(i64 m, i64 ncon, const double* r);

// The point of a convergence candidate, as the confirmation needs it: the constraint values
// and multipliers by row, the objective and its gradient, and the Jacobian of the equations in
// compressed rows, all in the loop's scaled variables.
struct CandidatePoint {
  i64 n, m, ncon;
  const i64 *nbl, *ibl, *ibu;
  const double *bl, *bu;  // the bound values of the lower and upper bound rows, unscaled
  double f;
  const double *g, *r, *lambda, *a;
  const i64 *jcol, *iptr;
  bool has_objective;  // false without degrees of freedom or without an objective
  bool qp_finished;    // false when the QP step stopped at its iteration limit
};

// What a convergence candidate is measured by before the loop calls it converged: quantities
// that do not depend on the scale of the multipliers or of the Hessian approximation, which the
// convergence functions do.
enum class Measure { kNone, kResidual, kUnfinishedQp, kLagrangianGradient };

struct Confirmation {
  Measure failed = Measure::kNone;  // the first measure above its tolerance
  double value = 0.0;               // its value
  double tolerance = 0.0;           // and its tolerance
  i64 row = 0;                      // for the residual: its constraint row (1-based)
};

// The largest equation residual or bound violation, unscaled, against the square root of the
// residual tolerance (the scaled residual function is a multiplier times a residual, so the
// residual alone is held to the square root); then, where there is an objective, the
// Lagrangian's gradient at the multipliers that can show an optimum: those of the equations,
// and those of the bound rows that are active (within the same limit) and have the sign of a
// minimum, or of either sign where both bound rows of a variable are active (a fixed
// variable), provided the QP step that gave them finished. The point is not stationary when
// the gradient's largest entry is above a tenth of the objective gradient's largest entry (or
// of 1, when that is smaller). WORK holds 2 N + NCON entries. A point without an objective
// (HAS_OBJECTIVE false) is measured by its residuals alone.
Confirmation confirm_candidate(const CandidatePoint& p, double residual_tol,
                               std::span<double> work);

}  // namespace vuk::sqp
