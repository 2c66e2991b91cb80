// The limited-memory approximation H of the inverse reduced Hessian that the QP solver keeps
// in its work areas, with the rules that change it.
//
// The reduced space is the working-list positions nact+1..n. Position j lives in storage row
// j + IDH - n; the free rows are K..IDH. On the free positions
//
//   H = diag(D) + sum gamma_i w_i w_i' + sum (a_i u_i u_i' + b_i (u_i v_i' + v_i u_i')),
//
// the first sum over constraint-addition updates (kind 1), the second over curvature updates
// (kind 2), each kind in its own columns, numbered in the order stored. Only rows K..IDH of a
// column mean anything; nothing is allocated and no dense matrix is ever formed.
#pragma once

#include <functional>

#include "include/vuk_types.h"

namespace vuk::qp {

// Where the storage lies inside the solver's work areas.
struct HessianStorage {
  i64 n = 0;                // working-list positions
  i64 nhu = 0;              // update memory: columns of each kind
  i64 idh = 0;              // rows of one stored vector, at least n - m
  double* diag = nullptr;   // D: IDH
  double* gamma = nullptr;  // coefficients of the constraint-addition updates: NHU
  double* a = nullptr;      // first coefficients of the curvature updates: NHU
  double* b = nullptr;      // second coefficients of the curvature updates: NHU
  double* w = nullptr;      // constraint-addition vectors: IDH x NHU, by columns
  double* u = nullptr;      // first curvature vectors: IDH x NHU
  double* v = nullptr;      // second curvature vectors: IDH x NHU
  i64* kinds = nullptr;     // kind of each stored update in storage order: NHU
};

// What the solver keeps of H between calls.
struct HessianState {
  i64 nupd = 0;        // stored updates
  i64 additions = 0;   // constraint-addition updates since the last reset
  i64 curvatures = 0;  // curvature updates since the last reset
  i64 first_row = 0;   // K, the storage row of position nact + 1
  i64 resets = 0;      // resets for lost curvature or overflow risk in this attempt
  // Curvature updates since the last bound addition; the solver clears it at each addition.
  i64 consecutive_curvature = 0;

  void reset() { *this = HessianState{}; }
};

// How an update rule ended. The solver goes on after the first three; the others end the
// solve.
enum class HessianOutcome {
  kStored,           // the update is part of H now
  kSkipped,          // the pair carries no usable curvature and H is unchanged
  kReset,            // H was reset to the identity on the free rows
  kStopGood,         // phase 2: stop at the current point (converge condition 6)
  kStopResets,       // phase 2: more than four resets (converge condition 8)
  kNoFeasiblePoint,  // phase 1: more than four resets; the box is written (INFO -755)
};

inline constexpr bool ends_solve(HessianOutcome o) {
  return o == HessianOutcome::kStopGood || o == HessianOutcome::kStopResets ||
         o == HessianOutcome::kNoFeasiblePoint;
}

// The converge conditions and the status of the outcomes that end a solve.
inline constexpr i64 kConvergeGoodDirection = 6;
inline constexpr i64 kConvergeTooManyResets = 8;
inline constexpr i64 kInfoTooManyResets = -755;

// Writes the reduced-space table that follows the lost-curvature box.
using ReducedSpaceReport = std::function<void()>;

// The rules act on the storage and the state they are given; all vectors are by working-list
// position, 1..n. PHASE2 is true while the slack bound is in the working set. The QP
// diagnostics level, the QP tolerance and the zero constants come from their option records,
// and the monitor parameter of VUKQP1 receives the curvature updates at each reset.
class ReducedHessian {
 public:
  ReducedHessian(const HessianStorage& storage, HessianState& state) : s_(storage), st_(state) {}

  // A new solve attempt: no reset counted, no curvature steps in a row.
  void begin_attempt();
  // Forgets every stored update (a solve that does not keep those of the previous one).
  void clear();
  // H = I on the free positions nact+1..n; the stored updates stay.
  void initialise(i64 nact);

  // z = H x on the free positions (HVECTR); z before the first free position is untouched.
  void product(const double* x, double* z) const;

  // A bound entered the working set: NACT is already raised by one and KPOS is the free
  // position whose coordinate leaves; the coordinate at position NACT moves into it. A permute
  // add uses the unit vector at KPOS, built in U (all zero) for the product and cleared again;
  // a rigorous add passes the new constraint's coefficients in U. H = H - h h'/c with h = H u
  // (written into H_OUT), then re-indexed to the new free range.
  HessianOutcome add_bound(i64 nact, i64 kpos, bool permute, double* u, double* h_out, bool phase2,
                           const ReducedSpaceReport& report = {});

  // A step to the minimum was taken: inverse BFGS update with the reduced step S and the
  // change of the multiplier vector. Y holds the multipliers before the step and receives
  // their change; HY receives H times it. BD is the start of the real work area, where the
  // last product B d was written; GNORM receives the largest magnitude of BD(nact+1..n).
  HessianOutcome add_curvature(i64 nact, const double* y_new, double* y, const double* s,
                               double* hy, const double* bd, double& gnorm, bool phase2,
                               const ReducedSpaceReport& report = {});

  // A constraint left the working set (NACT already lowered): its position nact+1 joins the
  // free range with unit curvature and no coupling to the others.
  void extend(i64 nact);

  // The working set became full: every stored update is dropped, D stays.
  void drop_all();

  // Back to the identity on the free rows, or the end of the solve after more than four
  // counted resets.
  HessianOutcome reset(i64 nact, bool phase2);

  // The end of a solve: the curvature updates since the last reset join the monitor.
  void finish();

 private:
  // D = 1 on the free rows K..IDH.
  void unit_diagonal();
  HessianOutcome lost_curvature(i64 nact, bool phase2, const ReducedSpaceReport& report);
  // Copies row FROM of D and of the first ADDITIONS and CURVATURES columns into row TO.
  void move_row(i64 from, i64 to, i64 additions, i64 curvatures);

  HessianStorage s_;
  HessianState& st_;
};

}  // namespace vuk::qp
