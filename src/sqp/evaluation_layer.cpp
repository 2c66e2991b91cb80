// The residual and Jacobian side of the direct evaluation layer: residuals unit by unit
// through the model routine, the Jacobian by unit mode (analytic, differenced by column
// groups, approximated by the rank-one update, or kept), and the connection equations.
#include "sqp/evaluation_layer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"

namespace vuk::sqp {

EvaluationLayerState& evaluation_layer_state() {
  static EvaluationLayerState state;
  return state;
}

void reset_evaluation_layer() {
  evaluation_layer_state().reset();
}

bool refuses_under_host(i64 kept_exe) {
  return kept_exe == 1 || options::opt_int("EXE") == 1;
}

i64 unit_count() {
  return std::clamp<i64>(VUK_VUKCXN.nu, 0, VUK_MAX_UNITS);
}

i64 unit_first_variable(i64 k, i64 n) {
  return k <= VUK_MAX_UNITS ? OPTMOD.first_variable[k - 1] : n + 1;
}

i64 unit_first_equation(i64 k, i64 m) {
  return k <= VUK_MAX_UNITS ? OPTMOD.first_equation[k - 1] : m + 1;
}

UnitModel set_current_model(i64 k) {
  UnitModel unit;
  unit.entry = VUK_VUKCXN.order[k];
  // An order list that was never filled names the unit by its position.
  const i64 e = unit.entry >= 1 && unit.entry <= VUK_MAX_UNITS ? unit.entry : k;
  unit.name = std::string(VUK_VUKCXN.unit_name[e - 1], VUK_MODEL_NAME_LEN);

  // "type,class", upper-cased; a text without a comma is all type.
  char text[VUK_UNIT_TEXT_LEN];
  char left[VUK_UNIT_TEXT_LEN];
  char right[VUK_UNIT_TEXT_LEN];
  std::copy_n(OPTSUB.model_type[e - 1], VUK_UNIT_TEXT_LEN, text);
  fblank(left, sizeof left);
  fblank(right, sizeof right);
  i64 ierr = 0;
  VUK_ELEMENT(text, left, right, ",", "S", &ierr, sizeof text, sizeof left, sizeof right, 1, 1);
  unit.type = fpad(std::string_view(left, sizeof left), 8);
  unit.klass = fpad(std::string_view(right, sizeof right), 6);

  fassign(VUKMOD.type, sizeof VUKMOD.type, unit.type);
  fassign(VUKMOD.file, sizeof VUKMOD.file, fview(OPTSUB.directory[e - 1], VUK_UNIT_TEXT_LEN));
  VUKMOD.index = unit.entry;
  fassign(VUKMOD.name, sizeof VUKMOD.name, unit.name);
  return unit;
}

namespace {

// What a residual row holds until the model writes it: a quiet NaN with a payload of its own,
// which no arithmetic produces, so that a row the model leaves unset is found after the call
// instead of reaching the solver as whatever the array held.
constexpr std::uint64_t kUnsetResidual = 0x7ff8'0000'7675'6b21ULL;

bool is_unset(double v) {
  return std::bit_cast<std::uint64_t>(v) == kUnsetResidual;
}

}  // namespace

i64 call_model(const ModelCall& call, i64 k, const UnitModel& unit, i64 mode, i64& jflag) {
  const i64 nu = unit_count();
  jflag = 0;
  // A residual request must have every row of the unit written.
  const bool residuals = mode == 2;
  const i64 first = std::max<i64>(unit_first_equation(k, call.mr), 1);
  const i64 last = std::min(unit_first_equation(k + 1, call.mr) - 1, call.mr);
  const Array1<double> r(call.r);
  if (residuals)
    for (i64 i = first; i <= last; ++i) r(i) = std::bit_cast<double>(kUnsetResidual);
  VUKRES(&call.n, &call.mr, OPTMOD.variables, OPTMOD.equations, call.ngrp, OPTMOD.first_variable,
         OPTMOD.first_equation, OPTMOD.first_nonzero, call.iptr, call.jcol, call.igrp, call.x,
         call.r, call.a, &k, &nu, unit.name.data(), unit.type.data(), &jflag, unit.klass.data(),
         &mode, unit.name.size(), unit.type.size(), unit.klass.size());
  if (!residuals || mode < 0) return mode;
  for (i64 i = first; i <= last; ++i) {
    if (!is_unset(r(i))) continue;
    const std::string model(frtrim(unit.type));
    send_error_box({"", "Model " + model + " left a residual unset:",
                    "equation " + std::to_string(i) + " of the plant, F(" +
                        std::to_string(i - first + 1) + ") of the model,",
                    "was not written when its residuals were asked for.", "",
                    "Action : Please let the model write every one of",
                    "its residuals F(1..M) whenever INFO = 2.", ""});
    return -1;
  }
  return mode;
}

void send_error_box(std::initializer_list<std::string_view> body) {
  const std::string indent(15, ' ');
  int n = 0;
  message_line(++n, "");
  message_line(++n, indent + "+---------------------- ERROR ----------------------+");
  for (std::string_view text : body)
    message_line(++n, text.empty() ? std::string() : indent + "  " + std::string(text));
  message_line(++n, indent + "+---------------------------------------------------+");
  route_message("STD,OUT");
}

double clock_now() {
  double t = 0.0;
  VUK_CLOCK(&t);
  return t;
}

namespace {

// Scratch for the arguments a residual call does not use.
struct ResidualScratch {
  i64 ngrp = 0, iptr = 0, jcol = 0, igrp = 0;
  double a = 0.0;
};

// Entries k of row i (1-based pointers).
struct RowEntries {
  i64 first;
  i64 last;
};

RowEntries row_entries(const Array1<const i64>& iptr, i64 i) {
  return {iptr(i), iptr(i + 1) - 1};
}

void send_residual_abort_box(const std::string& name) {
  send_error_box({"", "Error return due to a user or library invoked ",
                  "model abort from the subroutine modeling " + name, ""});
}

void send_jacobian_abort_box(const std::string& name) {
  send_error_box({"", "Error return due to a user invoked model abort from",
                  "the subroutine modeling " + std::string(frtrim(name)) + " during the ",
                  "Jacobian calculation.", ""});
}

void send_unsupported_option_box(const std::string& name, i64 jflag) {
  send_error_box(
      {"", "Error return due an unsupported option in supplying",
       "jacobian elements, from a model call and/or keyword",
       "option in the initialization file:                 ", "MODEL           = " + name,
       "DERIVATIVE FLAG = " + fortran::fmt_i(jflag, 2), ""});
}

void send_progress_line(i64 jacobian_mode, const std::string& name) {
  std::string line = jacobian_mode == 0    ? "+Jacobian Approximation => "
                     : jacobian_mode == -1 ? "+Jacobian Skipped       => "
                                           : "+Jacobian Computation   => ";
  send_message("STD", {line + " Model = " + name});
}

// The work of CALCG for one call; the exported routine only times it and reports an abort.
class JacobianCalculation {
 public:
  JacobianCalculation(i64 n, i64 m, const i64* jcol, const i64* iptr, const i64* igrp,
                      const i64* ngrp, double* x, double* x0, double* dxs, double* dxf, double* r,
                      double* r1, double* dr, const double* sc, double* a, double rel, double alpha)
      : n_(n),
        m_(m),
        jcol_(jcol),
        iptr_(iptr),
        igrp_(igrp),
        ngrp_(ngrp),
        x_(x),
        x0_(x0),
        dxs_(dxs),
        dxf_(dxf),
        r_(r),
        r1_(r1),
        dr_(dr),
        sc_(sc),
        a_(a),
        rel_(rel),
        alpha_(alpha) {}

  // Evaluates every unit; returns INFO (2, or negative) and leaves the unit reached in
  // failed_unit when INFO is negative.
  i64 run(bool unscaled, bool display, bool& approximated, std::string& failed_unit) {
    const i64 nu = unit_count();
    for (i64 k = 1; k <= nu; ++k) {
      OPTUSR.base = 1;
      const UnitModel unit = set_current_model(k);
      const i64 jacobian_mode = OPTJAC.mode[k - 1];
      if (display) send_progress_line(jacobian_mode, unit.name);
      if (jacobian_mode == -1) continue;
      if (jacobian_mode == 0) {
        approximate(k, unit, unscaled);
        approximated = true;
        continue;
      }
      const i64 info = compute(k, unit);
      if (info < 0) {
        failed_unit = unit.name;
        return info;
      }
    }
    return 2;
  }

 private:
  // Variables and equations of unit k, kept inside 1..N and 1..M.
  i64 first_var(i64 k) const { return std::max<i64>(unit_first_variable(k, n_), 1); }
  i64 last_var(i64 k) const { return std::min(unit_first_variable(k + 1, n_) - 1, n_); }
  i64 first_eq(i64 k) const { return std::max<i64>(unit_first_equation(k, m_), 1); }
  i64 last_eq(i64 k) const { return std::min(unit_first_equation(k + 1, m_) - 1, m_); }

  ModelCall model_call(double* r) const {
    return ModelCall{n_, m_, ngrp_.data(), iptr_.data(), jcol_.data(), igrp_.data(), x_.data(),
                     r,  a_};
  }

  void approximate(i64 k, const UnitModel& unit, bool unscaled) {
    const i64 ie1 = first_eq(k), ie2 = last_eq(k), iv1 = first_var(k), iv2 = last_var(k);
    const i64 iter = OPTUSR.iteration, irpt = 0, form = 2, unsc = logical(unscaled);
    const i64 switches[4] = {kTrue, kTrue, kTrue, kTrue};
    i64 istat = 0;
    VUK_JUD(unit.name.data(), &k, &iter, a_, r1_.data(), r_.data(), &ie1, &ie2, dxs_, sc_,
            x_.data(), dxf_.data(), &rel_, &alpha_, &iv1, &iv2, jcol_.data(), iptr_.data(),
            switches, &irpt, &form, &unsc, &istat, unit.name.size());
  }

  i64 compute(i64 k, const UnitModel& unit) {
    i64 jflag = 0;
    const i64 base = call_model(model_call(r_.data()), k, unit, 2, jflag);
    if (base < 0) return base;
    const i64 source = OPTPM8.jacobian_source;
    if (jflag == 1 && source == 1) {
      i64 ignored = 0;
      const i64 mode = call_model(model_call(r_.data()), k, unit, 7, ignored);
      return mode < 0 ? mode : 2;
    }
    if (jflag != 0 && source != 0) {
      send_unsupported_option_box(unit.name, jflag);
      return -1;
    }
    return difference(k, unit);
  }

  // Forward differences, one model call per column group of the unit.
  i64 difference(i64 k, const UnitModel& unit) {
    OPTUSR.base = 0;
    const i64 iv1 = first_var(k), iv2 = last_var(k), ie1 = first_eq(k), ie2 = last_eq(k);
    const i64 groups = ngrp_(k);
    const double offset = VUKDER.offset;
    for (i64 g = 1; g <= groups; ++g) {
      for (i64 j = iv1; j <= iv2; ++j) {
        x0_(j) = x_(j);
        dxf_(j) = igrp_(j) == g ? rel_ * (std::fabs(x_(j)) + offset) : 0.0;
        x_(j) = x0_(j) + dxf_(j);
        // The step actually made, so that the quotient divides by what the model saw.
        dxf_(j) = x_(j) - x0_(j);
      }
      i64 jflag = 0;
      const i64 mode = call_model(model_call(r1_.data()), k, unit, 2, jflag);
      for (i64 j = iv1; j <= iv2; ++j) x_(j) = x0_(j);
      if (mode < 0) return mode;
      for (i64 i = ie1; i <= ie2; ++i) dr_(i) = r1_(i) - r_(i);
      CALCJ(&ie1, &ie2, jcol_.data(), iptr_.data(), igrp_.data(), &g, dxf_.data(), dr_.data(), a_);
    }
    return 2;
  }

  i64 n_, m_;
  Array1<const i64> jcol_, iptr_, igrp_, ngrp_;
  Array1<double> x_, x0_;
  double* dxs_;
  Array1<double> dxf_, r_, r1_, dr_;
  const double* sc_;
  double* a_;
  double rel_, alpha_;
};

}  // namespace
}  // namespace vuk::sqp

using vuk::Array1;
using vuk::i64;
namespace vs = vuk::sqp;

extern "C" {

void CALCR(const i64* n, const i64* m, const i64* ncxn, const double* x, double* r, const i64* icx,
           const i64* nbl, const i64* nbu, const i64* ibl, const i64* ibu, const double* bl,
           const double* bu, i64* info) {
  auto& state = vs::evaluation_layer_state();
  const double start = vs::clock_now();
  if (*info == 1) {
    for (i64 k = 1; k <= VUK_MAX_UNITS; ++k) OPTJAC.mode[k - 1] = 1;
    state.residual_exe = vuk::options::opt_int("EXE");
  }
  const bool refused = vs::refuses_under_host(state.residual_exe);
  bool aborted = false;
  if (refused) {
    vs::send_error_box({"", "Error return due to an inconsistent residual call ",
                        "in reverse communication mode. ", ""});
  } else {
    vs::ResidualScratch scratch;
    const vs::ModelCall call{
        *n, *m - *ncxn, &scratch.ngrp, &scratch.iptr, &scratch.jcol, &scratch.igrp,
        x,  r,          &scratch.a};
    const i64 nu = vs::unit_count();
    for (i64 k = 1; k <= nu; ++k) {
      const vs::UnitModel unit = vs::set_current_model(k);
      i64 jflag = 0;
      const i64 mode = vs::call_model(call, k, unit, *info, jflag);
      if (mode < 0) {
        vs::send_residual_abort_box(unit.name);
        *info = mode;
        aborted = true;
        break;
      }
    }
    if (!aborted) CONNCT(m, ncxn, x, r, icx);
  }
  // The bound rows are the solver's own; a host's residual request needs them as well.
  if (!aborted && *info == 2) BNDRES(nbl, nbu, x, bl, bu, ibl, ibu, r + *m);
  if (refused) *info = vs::kRefusedUnderHost;
  if (*info > 1) VUK_OPTIME.model_time += vs::clock_now() - start;
}

void CALCG(const i64* n, const i64* m, const i64* ncxn, const i64* jcol, const i64* iptr,
           const i64* igrp, const i64* ngrp, double* x, const i64* icx, double* x0, double* dxs,
           double* dxf, double* r, double* r1, double* dr, const double* sc, double* a,
           const double* rel, const double* alpha, i64* appr, i64* info) {
  auto& state = vs::evaluation_layer_state();
  if (OPTUSR.iteration == 0) state.jacobian_exe = vuk::options::opt_int("EXE");
  const double start = vs::clock_now();
  *info = 2;
  vuk::send_message("STD", {""});
  const bool refused = vs::refuses_under_host(state.jacobian_exe);
  // A refusal leaves the caller's Jacobian as it was, so the unscaling waits until the
  // calculation is sure to run.
  const bool unscaled = !refused && OPTUSR.iteration != 0;
  if (unscaled) {
    const i64 unscale = 2;
    SCALEJ(m, jcol, iptr, sc, a, &unscale);
  }
  const bool display = OPTUSR.mode != 1;
  if (!display) vuk::send_message("STD", {" Jacobian Calculation... "});
  *appr = vuk::kFalse;
  if (refused) {
    vs::send_error_box(
        {"Error return due to a direct residual call from    ", "the VUK solver.   "});
    *info = vs::kRefusedUnderHost;
    VUK_OPTIME.jacobian_time += vs::clock_now() - start;
    return;
  }

  bool approximated = false;
  std::string failed_unit;
  vs::JacobianCalculation calc(*n, *m, jcol, iptr, igrp, ngrp, x, x0, dxs, dxf, r, r1, dr, sc, a,
                               *rel, *alpha);
  *info = calc.run(unscaled, display, approximated, failed_unit);
  *appr = vuk::logical(approximated);
  if (*info >= 0) {
    CONNCT(m, ncxn, x, r, icx);
    // Each connection row holds +1 at its first variable and -1 at its second.
    const Array1<const i64> p(iptr);
    for (i64 i = *m - std::max<i64>(*ncxn, 0) + 1; i <= *m; ++i) {
      const vs::RowEntries row = vs::row_entries(p, i);
      if (row.first <= row.last) a[row.first - 1] = 1.0;
      if (row.first + 1 <= row.last) a[row.first] = -1.0;
    }
  } else {
    vs::send_jacobian_abort_box(failed_unit);
  }
  VUK_OPTIME.jacobian_time += vs::clock_now() - start;
}

void CALCJ(const i64* i1, const i64* i2, const i64* jcol, const i64* iptr, const i64* igrp,
           const i64* gr, const double* step, const double* dr, double* a) {
  const Array1<const i64> col(jcol), p(iptr), group(igrp);
  for (i64 i = *i1; i <= *i2; ++i) {
    const vs::RowEntries row = vs::row_entries(p, i);
    for (i64 k = row.first; k <= row.last; ++k) {
      const i64 j = col(k);
      if (group(j) == *gr) {
        a[k - 1] = dr[i - 1] / step[j - 1];
        break;
      }
    }
  }
}

void CONNCT(const i64* m, const i64* ncxn, const double* x, double* r, const i64* icx) {
  const Array1<const double> xv(x);
  for (i64 q = 1; q <= *ncxn; ++q)
    r[*m - *ncxn + q - 1] = xv(icx[2 * (q - 1)]) - xv(icx[2 * (q - 1) + 1]);
}

void FSBMDL(const void*, const void*, const double* x, double* r) {
  const i64 nslk = std::clamp<i64>(VUKSLK.count, 0, VUK_MAX_SLACKS);
  const Array1<const double> xv(x);
  for (i64 s = 1; s <= nslk; ++s)
    r[s - 1] = xv(s) - VUKSLK.bound_value[s - 1] - xv(nslk + s) + xv(2 * nslk + s);
}

void CALCRG(const void*, const void*, const void*, const void*) {}

}  // extern "C"
