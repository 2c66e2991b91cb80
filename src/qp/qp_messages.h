// Messages of the QP solver and of its reduced inverse Hessian, all on "OUT".
#pragma once

#include <string>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::qp {

// The QP ends because the basis the factorisation found singular gave a search direction that
// cannot be walked along (the direction-size guard or no blocking bound), or a solution that
// misses its equations or leaves a variable of an empty column where its gradient is not 0.
inline constexpr i64 kInfoSingularBasis = -336;

// The direction-size guard: the search direction is not a number or reached 1e37 (SIZE, a NaN
// when it is not a number) while the factorisation reported the basis sound.
void send_large_direction_box(double size);

// The SINGULAR BASIS box on "STD,OUT": the rank the factorisation found, the direction size
// reached (a NaN when it is not a number, 0 when no bound blocked it) and the dependent groups
// and dropped rows of the last dependency analysis.
void send_singular_basis_box(double size);

// The same box for a solution the singular basis got wrong: RESIDUAL, when above 0, is how far
// it misses its equations (relative to the size of their terms); otherwise GRADIENT is the
// gradient left on a variable that no equation holds.
void send_singular_answer_box(double residual, double gradient);

// The box with OUTCOME as its lines on what the basis did.
void send_singular_basis_box(const std::vector<std::string>& outcome);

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
