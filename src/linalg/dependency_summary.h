// What the last dependency analysis of a singular basis found, kept for the QP solver: when it
// cannot go on with a basis the factorisation found singular, its message names the dropped
// rows and the dependent groups that the analysis wrote to the solver report.
#pragma once

#include <string>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::linalg {

struct DependencySummary {
  i64 order = 0;            // order of the analysed basis
  i64 rank = 0;             // its numerical rank
  i64 variable_groups = 0;  // groups of dependent variables
  i64 equation_groups = 0;  // groups of dependent equations and bound rows
  // Each row the analysis dropped, as the solver report lists it: "    12: description".
  std::vector<std::string> dropped;
};

// The summary of the last analysis of this process (all zero before the first).
DependencySummary& last_dependency();

}  // namespace vuk::linalg
