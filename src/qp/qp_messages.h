// Messages of the QP solver and of its reduced inverse Hessian, all on "OUT".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::qp {

// The QP ends because the basis the factorisation found singular gave no search direction that
// can be walked along: the direction-size guard, no blocking bound, or a solution that is not
// a number.
inline constexpr i64 kInfoSingularBasis = -336;

// The UNBOUNDED box: the search direction was large and no bound was met. With BOUNDS_ADVICE
// (the direction-size guard on a sound basis) it advises bounds on the independent variables,
// otherwise (no bound blocks the direction) it points to the unbounded diagnostics.
void send_unbounded_box(std::string_view channels, bool bounds_advice);

// The SINGULAR BASIS box on "STD,OUT": the rank the factorisation found, the direction size
// reached (a NaN when it is not a number, 0 when no bound blocked it) and the dependent groups
// and dropped rows of the last dependency analysis.
void send_singular_basis_box(double size);

// The box with OUTCOME as its lines on what the basis did.
void send_singular_basis_box(const std::vector<std::string>& outcome);

// The warning on "OUT" that the solution handed on from a singular basis misses its equations
// by MISS (the largest residual of an equation relative to the size of its terms), with the
// rank of the basis and the equations the last dependency analysis dropped.
void send_singular_answer_warning(double miss);

// The NO FEASIBLE POINT box: the solve stops in phase 1 (iteration limit, too many resets of
// the reduced inverse Hessian).
void send_no_feasible_point_box();

// The current degrees of freedom gave no curvature: the WARNING box at a QP diagnostics level
// of 1 or more (the caller follows it with the reduced-space table), a short note at level 0.
void send_lost_curvature(i64 diagnostics_level);

// The search direction is good enough to stop before the curvature update overflows.
void send_good_direction();

// A curvature update could overflow; the curvature is estimated again from the identity.
void send_overflow_warning();

}  // namespace vuk::qp
