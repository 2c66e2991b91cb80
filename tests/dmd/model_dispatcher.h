// Test double of the model dispatcher that a plant build generates: VUKRES hands each unit's
// slices of X, F and the Jacobian to the call block that the current test installs, as the
// generated code does with the unit's first variable, equation and non-zero.
#pragma once

#include <functional>
#include <string>

#include "include/vuk_types.h"

namespace vuk::testing {

// What one unit's call block receives.
struct UnitCall {
  i64 unit = 0;
  i64 n = 0;  // the unit's variables and equations
  i64 m = 0;
  const double* x = nullptr;  // the unit's first variable, equation and non-zero
  double* f = nullptr;
  double* dfdx = nullptr;
  const i64* ip = nullptr;  // row pointers from the unit's first row
  const i64* irn = nullptr;
  std::string name;
  i64* jflag = nullptr;
  i64* info = nullptr;
};

using CallBlock = std::function<void(const UnitCall&)>;
// Without a call block a call of VUKRES fails the test and aborts the evaluation.
void set_call_block(CallBlock block);

}  // namespace vuk::testing
