// The SQP loop's call and the layout of its work space: the arguments of one VUKSQP call by
// role, what the loop keeps between its calls, where its blocks lie in the real work area, and
// the loop's own storage for the QP step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "include/vuk_types.h"
#include "sqp/convergence.h"

namespace vuk::sqp {

inline constexpr int kDescriptionLen = 30, kNameLen = 65;

// The arguments of one call, by role.
struct LoopArgs {
  i64 n, m, k;
  double *x, *bl, *bu;
  i64 *ibl, *ibu, *nbl, *nbu;
  char *bound_type, *problem_letter, *spec_letter;
  i64 *free_list, *extra_rows;
  double *f, *g, *r, *lambda, *a;
  i64 *jcol, *iptr, *ig;
  i64 nobj;
  const i64 *m_plus_nz, *reduced_size;
  i64 jacobian_frequency;
  i64* info;
  i64 start_flag;
  char *descriptions, *equation_names, *char_work;
  i64 lw;
  double* w;
  i64 liw;
  i64* iw;
  double *xl, *xu, *step_bound, *start_x, *x_out;
  i64 *variable_map, *equation_map;
  char *unit_flags, *variable_names, *step_mark;
  double *qp_block1, *qp_block2, *alpha, *display_scale;
  i64* display_code;
  i64* irev;
  i64* source_unit;
};

// What the loop keeps between its calls (one solve at a time in a process).
struct LoopState {
  bool host = false;
  i64 n1 = 0, ncon = 0, memory = 0;
  i64 next_jacobian = 1, jacobian_due = 0, frequency = 1;
  // Whether the Jacobian the loop holds was evaluated at its current X (rather than corrected
  // along the steps since).
  bool jacobian_current = false;
  // A Jacobian was asked for at a convergence candidate: once it is in, the QP step of the
  // iteration is solved again at the same point.
  bool candidate_jacobian = false;
  // The Jacobian values corrected along the steps since the last Jacobian, whether they are
  // in use, the step of the correction and its tolerances (not used).
  std::vector<double> corrected;
  bool corrected_in_use = false;
  std::vector<double> secant_step, secant_tolerance;
  bool singular_seen = false;
  // Whether the run is being closed: the command CLOSE, Ctrl-C or the advanced stop test asked
  // for it in this solve.
  bool closing = false;
  // The last convergence candidate that its confirmation rejected: its iteration and the
  // measure that failed; the Lagrangian gradient of the confirmation.
  i64 unconfirmed_iteration = -2;
  Measure unconfirmed_measure = Measure::kNone;
  std::vector<double> confirmation_work;
  // Whether the convergence tolerances held at this iteration's point.
  bool tolerances_met = false;
  // How many iterations in a row moved no variable (0 when the last one moved).
  i64 unmoved = 0;
  i64 report_iteration = 0;
  double gd = 0.0, objective_conv = 0.0, dbd = 0.0, dy = 0.0;
  double merit = 0.0, merit_first = 0.0, merit_now = 0.0, reported_objective = 0.0;
  double qp_time = 0.0, qp_value = 0.0;
  i64 line_search_mode = 0;
  i64 approx_factorization = kFalse, approx_allowed = kTrue, approx_jacobian = kFalse;
  i64 last_best = 0;  // LASTIT of the step routines
  i64 active_start_count = 0;
  // Storage the QP step writes beyond what the host's arrays hold: the upper step bounds
  // (the lower ones go to W block 3, which is free during the QP step) and a copy of the
  // Jacobian with room for the slack column the QP step opens in every row.
  std::vector<double> upper_step, qp_values;
  std::vector<i64> qp_columns, qp_pointers;
  // The QP step also gives the elastic slack a place in the per-variable lists: a gradient
  // entry and a descriptor, letter and map slot. It sees compact copies, in solver order,
  // with one place more than the host's lists: the map is the identity.
  std::vector<double> qp_gradient;
  std::vector<i64> qp_map;
  std::string qp_descriptions, qp_problem_letters, qp_spec_letters;

  void reset() { *this = LoopState{}; }
};

LoopState& loop_state();

// Start positions (1-based) of the W blocks that have no record word of their own.
struct Blocks {
  i64 scale, best, lag_step, lag_jacobian, y, bd, qp_vector, start_point, diagonal, direction;
  i64 con_work, con_start, con_kept, con_change, weights;
};

Blocks blocks(const LoopState& s);

inline double* wat(const LoopArgs& a, i64 pos) {
  return a.w + (pos - 1);
}

// The offsets of the loop records in the work areas and the loop's own storage, after the two
// length checks. False after the workspace box (INFO 6).
bool lay_out_work(const LoopArgs& a, LoopState& s);

// An ERROR box of the loop on CHANNELS: an empty line, then TEXT.
void error_box(std::string_view channels, const std::vector<std::string>& text);

// The loop's lines of a workspace box: "<label> = <given> must be at least <needed>".
std::string length_line(std::string_view label, i64 given, i64 needed);

}  // namespace vuk::sqp
