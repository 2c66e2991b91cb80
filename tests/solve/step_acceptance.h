// The three ways a host can have steps accepted, set through its parameter tables: the merit
// line search, the penalty steps, and the merit line search with the filter.
#pragma once

#include <string>

#include "host_driver.h"

namespace vuk::testing {

enum class Acceptance { kLineSearch, kPenaltySteps, kFilter };

inline std::string acceptance_name(Acceptance a) {
  switch (a) {
    case Acceptance::kLineSearch:
      return "LineSearch";
    case Acceptance::kPenaltySteps:
      return "PenaltySteps";
    case Acceptance::kFilter:
      return "Filter";
  }
  return "";
}

// Filter parameters of the published filter line search (Waechter and Biegler, 2006):
// gamma_theta = gamma_phi = 1e-5, delta = 1, s_theta = 1.1, s_phi = 2.3, eta_phi = 1e-4;
// the violation ceiling 1e4 and the switching floor 1e-4 are relative to the start point's
// violation (the line search rescales both at iteration 0).
inline void use_step_acceptance(example::HostRun& run, Acceptance how) {
  run.iparam[5] = how == Acceptance::kPenaltySteps ? 0 : 3;  // step acceptance
  run.iparam[41] = how == Acceptance::kFilter ? 1 : 0;       // filter switch
  if (how == Acceptance::kFilter) {
    const double params[] = {1.0e-5, 1.0e-5, 1.0, 1.1, 2.3, 1.0e-4, 1.0e4, 1.0e-4};
    for (int i = 0; i < 8; ++i) run.rparam[14 + static_cast<std::size_t>(i)] = params[i];
  }
}

}  // namespace vuk::testing
