// Test helper: a small plant of three units for the direct evaluation layer, with its own
// model routine. FEED (variables 1-2, rows 1-2) and SPLIT (variables 7-8, row 5) can supply
// their Jacobians; REACTOR (variables 3-6, rows 3-4) cannot and is differenced by two column
// groups. Row 6 connects x2 and x3. Every record the layer reads starts from zero.
#pragma once

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "qp/qp_message_capture.h"
#include "sqp/evaluation_layer.h"
#include "sqp/plant_routines.h"
#include "sqp/vuk_sqp.h"

namespace vuk::testing {

class EvaluationTest : public QpMessageTest {
 protected:
  static constexpr i64 kN = 8, kM = 6, kNcxn = 1, kNz = 12, kUnits = 3;

  struct Call {
    i64 ku = 0;
    i64 mode = 0;
    i64 base = 0;
    i64 mr = 0;
    std::string mname, mtype, mclass;
    std::string current_name, current_type;
    i64 current_index = 0;
  };

  // Work vectors of one Jacobian calculation.
  struct JacobianWork {
    std::vector<double> x0 = std::vector<double>(kN), dxs = std::vector<double>(kN),
                        dxf = std::vector<double>(kN), r = std::vector<double>(kM),
                        r1 = std::vector<double>(kM), dr = std::vector<double>(kM),
                        sc = std::vector<double>(kN, 1.0), a = std::vector<double>(kNz);
    double rel = 1e-7;
    double alpha = 1.0;
    i64 appr = 0;
    i64 info = 0;
  };

  void SetUp() override {
    QpMessageTest::SetUp();
    clear_records();
    VUK_VUKCXN.nu = kUnits;
    VUK_VUKCXN.order[0] = kUnits;
    const char* names[] = {"FEED", "REACTOR", "SPLIT"};
    const char* types[] = {"mixer,std", "cstr , kin", "tee"};
    const i64 vars[] = {2, 4, 2}, eqs[] = {2, 2, 1}, fv[] = {1, 3, 7, 9}, fe[] = {1, 3, 5, 6},
              fz[] = {1, 5, 9, 11};
    for (i64 k = 1; k <= kUnits; ++k) {
      VUK_VUKCXN.order[k] = k;
      fassign(VUK_VUKCXN.unit_name[k - 1], VUK_MODEL_NAME_LEN, names[k - 1]);
      fassign(OPTSUB.model_type[k - 1], VUK_UNIT_TEXT_LEN, types[k - 1]);
      fassign(OPTSUB.directory[k - 1], VUK_UNIT_TEXT_LEN, std::string("dir") + names[k - 1]);
      OPTMOD.variables[k - 1] = vars[k - 1];
      OPTMOD.equations[k - 1] = eqs[k - 1];
      OPTJAC.mode[k - 1] = 1;
    }
    for (i64 k = 1; k <= kUnits + 1; ++k) {
      OPTMOD.first_variable[k - 1] = fv[k - 1];
      OPTMOD.first_equation[k - 1] = fe[k - 1];
      OPTMOD.first_nonzero[k - 1] = fz[k - 1];
    }
    set_model_routine([this](const ModelArgs& args) { model(args); });
  }

  void TearDown() override {
    set_model_routine(nullptr);
    set_objective_routine(nullptr);
    character_workspace().clear();
    clear_records();
    QpMessageTest::TearDown();
  }

  static void clear_records() {
    std::memset(&VUK_VUKCXN, 0, sizeof VUK_VUKCXN);
    std::memset(&OPTMOD, 0, sizeof OPTMOD);
    std::memset(&OPTJAC, 0, sizeof OPTJAC);
    std::memset(&OPTSUB, 0, sizeof OPTSUB);
    VUKMOD = Vukmod{};
    OPTUSR = Optusr{};
    VUKSLK = Vukslk{};
    OPTOJF = Optojf{};
    VUK_OPTIME = VukOptime{};
    sqp::reset_evaluation_layer();
  }

  // The plant's residuals of unit ku at x into r (rows of the unit only).
  static void residuals(i64 ku, const double* x, double* r) {
    if (ku == 1) {
      r[0] = x[0] * x[0] + x[1] - 3.0;
      r[1] = x[0] * x[1] - 2.0;
    } else if (ku == 2) {
      r[2] = x[2] * x[3] - 1.0;
      r[3] = x[4] * x[4] + std::sin(x[5]);
    } else if (ku == 3) {
      r[4] = x[6] * x[6] + 2.0 * x[7] - 4.0;
    }
  }

  // The exact Jacobian of the whole plant, connection row included.
  static std::vector<double> exact_jacobian(const std::vector<double>& x) {
    return {2.0 * x[0],     1.0,        x[1], x[0], x[3], x[2], 2.0 * x[4],
            std::cos(x[5]), 2.0 * x[6], 2.0,  1.0,  -1.0};
  }

  void model(const ModelArgs& args) {
    calls.push_back({args.ku, *args.mode, OPTUSR.base, args.mr, args.mname, args.mtype, args.mclass,
                     std::string(VUKMOD.name, 32), std::string(VUKMOD.type, 8), VUKMOD.index});
    *args.jflag = jflags[static_cast<std::size_t>(args.ku - 1)];
    const i64 nth = count_calls(args.ku, *args.mode);
    if (args.ku == abort_unit && *args.mode == abort_mode && nth == abort_on_call) {
      *args.mode = abort_status;
      return;
    }
    if (*args.mode == 2) {
      residuals(args.ku, args.x, args.r);
      if (nan_unit == args.ku) args.r[first_row(args.ku) - 1] = std::nan("");
    }
    if (*args.mode == 7) {
      const std::vector<double> xs(args.x, args.x + kN);
      const std::vector<double> exact = exact_jacobian(xs);
      for (i64 k = OPTMOD.first_nonzero[args.ku - 1]; k < OPTMOD.first_nonzero[args.ku]; ++k)
        args.a[k - 1] = exact[static_cast<std::size_t>(k - 1)];
    }
  }

  static i64 first_row(i64 ku) { return OPTMOD.first_equation[ku - 1]; }

  i64 count_calls(i64 ku, i64 mode) const {
    i64 c = 0;
    for (const Call& call : calls) c += call.ku == ku && call.mode == mode ? 1 : 0;
    return c;
  }

  // CALCR with one lower bound on x7 (1.0) and one upper bound on x8 (2.0): R holds the M
  // rows and the two bound rows.
  i64 calcr(i64 info, std::vector<double>& r) {
    const i64 n = kN, m = kM, ncxn = kNcxn, nbl = 1, nbu = 1, ibl = 7, ibu = 8;
    const double bl = 1.0, bu = 2.0;
    CALCR(&n, &m, &ncxn, x.data(), r.data(), icx.data(), &nbl, &nbu, &ibl, &ibu, &bl, &bu, &info);
    return info;
  }

  void calcg(JacobianWork& w) {
    const i64 n = kN, m = kM, ncxn = kNcxn;
    CALCG(&n, &m, &ncxn, jcol.data(), iptr.data(), igrp.data(), ngrp.data(), x.data(), icx.data(),
          w.x0.data(), w.dxs.data(), w.dxf.data(), w.r.data(), w.r1.data(), w.dr.data(),
          w.sc.data(), w.a.data(), &w.rel, &w.alpha, &w.appr, &w.info);
  }

  // An ERROR box as the layer writes it: text lines from column 18, "" an empty line.
  static std::vector<std::string> error_box(const std::vector<std::string>& body) {
    std::vector<std::string> lines = {
        "", std::string(15, ' ') + "+---------------------- ERROR ----------------------+"};
    for (const std::string& t : body) lines.push_back(t.empty() ? t : std::string(17, ' ') + t);
    lines.push_back(std::string(15, ' ') + "+---------------------------------------------------+");
    return lines;
  }

  std::vector<double> x = {1.5, 0.5, 2.0, 0.25, 0.3, 0.7, 1.2, 0.8};
  std::vector<i64> jcol = {1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 2, 3};
  std::vector<i64> iptr = {1, 3, 5, 7, 9, 11, 13};
  std::vector<i64> igrp = {1, 2, 1, 2, 1, 2, 1, 2};
  std::vector<i64> ngrp = {2, 2, 2};
  std::vector<i64> icx = {2, 3};
  std::vector<i64> jflags = {1, 0, 1};
  std::vector<Call> calls;
  i64 abort_unit = 0, abort_mode = 0, abort_on_call = 1, abort_status = -3;
  i64 nan_unit = 0;
};

}  // namespace vuk::testing
