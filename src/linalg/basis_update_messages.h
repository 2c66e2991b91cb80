// Messages of the solves with the QP basis and of the bound additions: the error boxes of the
// solves and the updates, and the dependency warning.
#pragma once

#include <string>
#include <string_view>

#include "include/vuk_types.h"

namespace vuk::linalg {

// What a basis solve computes (the solve modes 1, 2 and 3).
enum class SolvePurpose { ReducedGradient = 1, SearchDirection = 2, RevisingBases = 3 };

// ERROR boxes on "STD,OUT": the package's solve failed with INFO1, or the update factors
// refused with monitor G.
void send_solve_error_box(SolvePurpose purpose, i64 info1);
void send_update_error_box(SolvePurpose purpose, double g);

// ERROR boxes of the bound addition on "STD,OUT": the package's solve failed; the update
// storage is full (the suggested work-space factor is ACTIVE_SET_FACTOR + 1); the update failed
// otherwise, with what was known at the time.
void send_addition_solve_error_box(i64 info1);
void send_addition_workspace_box(i64 active_set_factor);
struct AdditionAbort {
  double g = 0.0;
  i64 factor_length = 0;  // the peak update-storage length of the QP
  i64 constraint = 0;
  i64 nact = 0;
  double pivot = 0.0;
  double tolerance = 0.0;
};
void send_addition_abort_box(const AdditionAbort& a);

// One member of the dependency warning: the equation or variable J and the 40-character
// description of the constraint.
struct DependencyMember {
  i64 j = 0;
  std::string text;
};

// The WARNING box of a bound that could not be added: STRUCTURAL when the column replacement
// was singular, NUMERICAL when the bound depends on the working set. SECOND is left out when
// no active bound shares the dependency.
void send_dependency_warning(std::string_view channels, bool structural,
                             const DependencyMember& added, const DependencyMember* second);

}  // namespace vuk::linalg
