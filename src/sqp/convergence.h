// Measures of the convergence test that the loop uses beside the convergence functions.
#pragma once

#include "include/vuk_types.h"

namespace vuk::sqp {

// The unscaled residual function at the constraint values R (M equations, then the bound rows
// up to NCON): the largest |r| of an equation or violation -r of a bound row, a NaN when any
// of them is not a number.
double unscaled_residual_function(i64 m, i64 ncon, const double* r);

}  // namespace vuk::sqp
