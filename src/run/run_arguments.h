// The run entry's arguments gathered in one place, and the state it keeps between the calls
// of one run. Internal to the run entry and its set-up.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "host/parameter_tables.h"
#include "host/problem_records.h"
#include "host/problem_view.h"
#include "include/vuk_types.h"

namespace vuk::host {

// Element lengths of the character arrays, fixed whatever the host passes.
inline constexpr flen kDescriptionLen = 30;
inline constexpr flen kTextLen = 65;
inline constexpr flen kUnitNameLen = 32;

struct RunArguments {
  const i64* n;
  const i64* m;
  const i64* nz;
  const i64* nobj;
  const i64* solution_case;
  i64* start_flag;
  double* x;
  double* xl;
  double* xu;
  i64* objective_vars;
  double* objective;
  double* gradient;
  double* hessian;
  i64* jcol;
  i64* iptr;
  double* residuals;
  double* jacobian;
  char* problem_letters;
  char* spec_letters;
  i64* variable_map;
  i64* equation_map;
  char* descriptions;
  char* texts;
  char* variable_names;
  const char* path;
  const i64* nu;
  const i64* unit_variables;
  const i64* unit_equations;
  const i64* unit_first_variable;
  const i64* unit_first_equation;
  const i64* unit_first_nonzero;
  const char* unit_names;
  const i64* liw;
  const i64* lrw;
  const i64* lcw;
  i64* iw;
  double* rw;
  char* cw;
  const i64* iparam;
  const double* rparam;
  double* display_scale;
  i64* display_code;
  i64* request;
  i64* substep;
  i64* status;
  i64* source_unit;
  const char* output_dir;
  flen path_len;
  flen output_dir_len;

  // The equation texts and the variable names, with the host's maps to them.
  ProblemDescriptions names() const {
    return {.variables = variable_names,
            .equations = texts,
            .variable_map = variable_map,
            .equation_map = equation_map,
            .variable_len = kTextLen,
            .equation_len = kTextLen};
  }

  // RW, IW and CW from the position that VUKPTR word w holds.
  double* rw_at(int w) const;
  i64* iw_at(int w) const;
  char* cw_at(int w) const;
};

// The clock of one request sequence: when it was issued, and the model and Jacobian time
// summed by then (a host that answers through the direct evaluation layer has that layer sum
// its own part of the sequence too).
struct RequestClock {
  double start = 0.0;
  double summed = 0.0;
};

// What the run entry keeps between the calls of one run.
struct RunState {
  bool active = false;
  i64 request_state = 0;    // the SQP loop's state word
  i64 pending_request = 0;  // the request code the host is answering; 0 none
  i64 bound_moves = 0;      // start values the bound check moved
  i64 info = 0;             // the SQP loop's information code
  double hessian_scale = 0.0;
  RequestClock residual_clock;  // residuals last requested
  RequestClock jacobian_clock;  // the Jacobian last requested
  i64 n = 0;
  i64 m = 0;
  i64 nz = 0;
  i64 k = 0;             // extra rows: none
  i64 lower_count = 0;   // bound rows of the lower list
  i64 upper_count = 0;   // bound rows of the upper list
  i64 reduced_size = 0;  // N + 1 - M
  i64 real_area = 0;     // LWR
  i64 integer_area = 0;  // LWI
  i64 spec_level = 0;    // level handed to the bound set-up and the set-up messages
  bool jacobian_message = false;
  bool start_residuals_seen = false;                // the start point's residuals have been checked
  double alpha = 0.0;                               // step length kept for the SQP loop
  std::array<i64, kProblemUnits + 1> unit_words{};  // passed to the SQP loop
};

// Outcome of the set-up.
enum class SetupResult {
  kStarted,  // the request state is 1; call the SQP loop
  kRefused,  // STATUS was set (-9); the run is not active
  kEnded,    // a check failed after its message; end the run with STATUS as it is
};

// The first call of a run: records, work arrays, parameter tables, option file, checks,
// scales and the initial Hessian diagonal.
SetupResult set_up_run(const RunArguments& a, RunState& s);

// Fills the Hessian diagonal in the SQP real work area. The objective term is applied in the
// search modes 2 and 3, and in every mode when REINITIALISE is set.
void initialise_hessian(const RunArguments& a, RunState& s, bool reinitialise);

// Scales the listed entries of the objective gradient by the variable scales.
void scale_gradient(const RunArguments& a);

// An ERROR box with 52-character rules on CHANNELS, text lines indented as the other lines.
void send_refusal_box(std::string_view channels, std::initializer_list<std::string> text);
void send_refusal_box(std::string_view channels, std::span<const std::string> text);

}  // namespace vuk::host
