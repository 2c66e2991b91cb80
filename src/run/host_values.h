// Values that the host hands over, checked where they enter: a value that is not a finite
// number, or a lower bound above its upper bound, ends the run with a box that names the
// request, the equation or variable (index and name) and the value. The residuals and objective
// value of a line-search trial point are not checked here: the step routine rejects such a trial
// and cuts the step.
#pragma once

#include "run/run_arguments.h"

namespace vuk::host {

// The values that answer REQUEST (a request code of the protocol): the M residuals, the
// Jacobian values of the rows, the objective value, or the listed gradient entries. Hessian
// entries count only when infinite: one that is not a number is taken as the smallest
// diagonal entry, as the Hessian set-up specifies. On the first bad value: the box on
// "STD,OUT" and false.
bool request_values_finite(const RunArguments& a, i64 request);

// The objective value and the listed gradient entries of the first call, and the listed
// Hessian entries (infinite ones) when HESSIAN_USED. On the first bad value: the refusal box
// on "STD,OUT" and false.
bool start_values_finite(const RunArguments& a, bool hessian_used);

// Bounds that are not finite numbers; the host marks a missing bound by 1.0E+20 in size.
bool bounds_finite(const RunArguments& a);

// A lower bound above the upper bound of a variable that the case does not fix (MARKS holds
// "*" for a fixed variable, whose bounds become its start value).
bool bounds_ordered(const RunArguments& a, const char* marks);

// The residuals at the start point of the rows whose variables the case fixes all (MARKS holds
// "*" for a fixed variable): no step can change them, so a row that the fixed values do not
// meet within the residual tolerance leaves the run without a solution. On the first such
// row: a box on "STD,OUT" that names the equation, its residual and its fixed variables with
// their values, and false.
bool fixed_rows_met(const RunArguments& a, const char* marks);

}  // namespace vuk::host
