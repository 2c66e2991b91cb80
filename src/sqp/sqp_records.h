// Records of the SQP loop that other parts of the library read.
#pragma once

#include <cstddef>

// Convergence functions of the latest SQP iteration (zero at load).
struct Vukcvg {
  double objective_conv;  // 1: objective convergence function (OBJC)
  double residual_conv;   // 2: residual convergence function (RESC)
};

static_assert(offsetof(Vukcvg, objective_conv) == 0 && offsetof(Vukcvg, residual_conv) == 8 &&
              sizeof(Vukcvg) == 16);

extern "C" {
extern Vukcvg VUKCVG;
}
