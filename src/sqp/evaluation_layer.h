// Shared pieces of the direct evaluation layer: the kept host-mode answers of its routines,
// the per-unit set-up before a model call, the model call itself and the ERROR boxes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "include/vuk_types.h"

namespace vuk::sqp {

// What each routine of the layer remembers between calls: the "EXE" answer read at its
// initialisation call (CALCR mode 1, CALCF modes 1 and 10, CALCG at iteration 0, the
// objective shell at modes 1 and 10).
struct EvaluationLayerState {
  i64 residual_exe = 0;
  i64 objective_exe = 0;
  i64 jacobian_exe = 0;
  i64 shell_exe = 0;

  void reset() { *this = EvaluationLayerState{}; }
};

EvaluationLayerState& evaluation_layer_state();
// A fresh process: nothing read yet.
void reset_evaluation_layer();

// True when the routine must refuse: the answer it kept says "under a host", or the library
// has been embedded since (a model routine called under a host would end the host's process).
bool refuses_under_host(i64 kept_exe);

// Status with which a refusing routine returns.
inline constexpr i64 kRefusedUnderHost = -1;

// The unit at order position k (1-based): its name-table entry, name, model type and class.
struct UnitModel {
  i64 entry = 0;
  std::string name;   // 32 characters
  std::string type;   // 8 characters
  std::string klass;  // 6 characters
};

// Sets VUKMOD for the unit at order position k and returns what its model routine is told.
UnitModel set_current_model(i64 k);

// Number of units, limited to the unit tables.
i64 unit_count();
// First variable (equation) of unit k, and one past the last unit for k = NU + 1; the entry
// after a full table is N + 1 (M + 1).
i64 unit_first_variable(i64 k, i64 n);
i64 unit_first_equation(i64 k, i64 m);

// Everything a call of the model routine needs besides the unit and its mode.
struct ModelCall {
  i64 n = 0;
  i64 mr = 0;
  const i64* ngrp = nullptr;
  const i64* iptr = nullptr;
  const i64* jcol = nullptr;
  const i64* igrp = nullptr;
  const double* x = nullptr;
  double* r = nullptr;
  double* a = nullptr;
};

// Calls VUKRES for unit k in MODE; returns the mode it hands back (negative: abort) and sets
// jflag to the unit's derivative capability.
i64 call_model(const ModelCall& call, i64 k, const UnitModel& unit, i64 mode, i64& jflag);

// An ERROR box on STD,OUT: an empty line, the rule from column 16, the body (text lines from
// column 18, "" an empty line) and the closing rule.
void send_error_box(std::initializer_list<std::string_view> body);

// Elapsed seconds since a clock reading.
double clock_now();

}  // namespace vuk::sqp
