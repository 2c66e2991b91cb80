// The stepping report of the collocation models, shared by the report routines of every
// driver; each routine keeps its own saved position and cells.
#pragma once

#include "include/vuk_types.h"

namespace vuk::dmd {

// What one report routine keeps between calls: the position its last stepping report
// reached, handed by the report start, and the cells it hands the model routine but never
// sets itself.
struct ReportState {
  double tau = 0.0;
  i64 count = 0, ixpt = 0, nxy = 0, ideriv = 0;
};

// The saved states of the report routines.
struct ReportStates {
  ReportState dmdrpt, dmdmsdrp, dmdstd_rpt2, dmdmsd_rpt2, dmdmsd_rpt3;
};
ReportStates& report_states();

// Every report routine's state as at load (for tests).
void reset_report_position();

// The collocation arrays a stepping report interpolates in.
struct ReportGrid {
  i64 ny, nm, ns;
  const i64* ntdmd;
  const double* y;
  const double* root;
  const double* d1;
  double* xp;
  double* s;  // receives the interpolated values
  const double* zf;
  const double* h;
  double dz, zstop;
};

using ReportVisit = void (*)(void* context, double z, i64 point, i64 spline);

// Steps through the splines by DZ and calls VISIT(z, point, spline) at every point with
// |z| <= |ZSTOP|, S holding the values interpolated there; STATE.tau follows the position.
void stepping_report(ReportState& state, const ReportGrid& g, ReportVisit visit, void* context);

template <class F>
void stepping_report(ReportState& state, const ReportGrid& g, F visit) {
  stepping_report(
      state, g,
      [](void* c, double z, i64 point, i64 spline) { (*static_cast<F*>(c))(z, point, spline); },
      &visit);
}

// The report of a DMD model: INFO 3 calls CALL(Y, tau, 0, 1) once with the position of the
// last stepping report; INFO 5 runs the stepping report and calls CALL(S, z, point, spline)
// at each of its points; any other INFO does nothing.
template <class Call>
void report_pass(ReportState& state, const ReportGrid& g, double* y, i64 info, Call call) {
  if (info == 3) {
    call(y, state.tau, 0, 1);
    return;
  }
  if (info != 5) return;
  stepping_report(state, g, [&](double z, i64 point, i64 spline) { call(g.s, z, point, spline); });
}

}  // namespace vuk::dmd
