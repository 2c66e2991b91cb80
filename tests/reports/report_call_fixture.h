// Test fixture for direct calls of the solver report: a stand-alone library with default
// options whose STD, OUT, ACT and RPT units are captured, and one report call's arguments held
// as a caller holds them, for a small problem that tests adjust before calling.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "reports/report_records.h"
#include "reports/vuk_reports.h"
#include "runtime/message_router.h"
#include "sqp/vuk_sqp.h"
#include "support/captured_units.h"
#include "support/message_records.h"

namespace vuk::testing {

// The arguments of one VUKRPT call. The default problem: three variables, two equations, a
// lower bound on variable 2 and an upper bound on variable 3, one model.
struct ReportCall {
  i64 n = 3, m = 2, ncon = 4, connections = 0, nbl = 1, nbu = 1;
  std::vector<i64> ibl{2}, ibu{3};
  std::vector<double> x{0.5, 0.0, 2.0};
  double f = 3.5;
  std::vector<double> r{0.25, -1.5, 0.0, 8.0};
  std::vector<i64> connection_data{0};
  std::vector<double> lambda{-2.0, 0.125, 0.5, 0.0, 0.0, 0.0};
  i64 nact = 2;
  std::vector<i64> active{1, 2, 3, 4, 5, 6, 7, 8};
  double objective_conv = 1.25, residual_conv = 0.05;
  i64 last_best = 0, iteration = 0, next_report = 0, function_evals = 1, jacobian_evals = 1;
  i64 info = 0, print_frequency = 1;
  std::vector<double> bl{0.0}, bu{10.0};
  i64 max_iterations = 50;
  double residual_tol = 1e-6, objective_tol = 1e-6, perturbation = 1e-6;
  std::string bound_type = "DLU";
  std::vector<double> scale{1.0, 1.0, 1.0};
  std::string descriptions = fpad("First", 30) + fpad("Second", 30) + fpad("Third", 30);
  std::string equation_texts = fpad("SUM", 65) + fpad("PARABOLA", 65);
  double lu_time = 0.0, direction_time = 0.0, merit = 3.5, previous_objective = 3.5;
  double base_merit = 0.0, previous_merit = 0.0;
  std::string problem_letters = "BBB", spec_letters = "O  ";
  std::vector<double> xl{-1e20, 0.0, -1e20}, xu{1e20, 1e20, 10.0}, step_bounds{0.0, 0.0, 0.0};
  std::vector<double> base_values{0.5, 0.0, 2.0}, previous_x{0.5, 0.0, 2.0};
  std::vector<i64> variable_map{1, 2, 3}, equation_map{1, 2};
  std::string model_flags = " ";
  std::vector<double> display_scale{1.0, 1.0, 1.0, 1.0};
  std::vector<i64> display_code{0, 0, 0, 0}, source_unit{1, 1, 1, 1};

  void call() {
    VUKRPT(&n, &m, &ncon, &connections, &nbl, &nbu, ibl.data(), ibu.data(), x.data(), &f,
           r.data(), connection_data.data(), lambda.data(), &nact, active.data(), &objective_conv,
           &residual_conv, &last_best, &iteration, &next_report, &function_evals, &jacobian_evals,
           &info, &print_frequency, bl.data(), bu.data(), &max_iterations, &residual_tol,
           &objective_tol, &perturbation, bound_type.data(), scale.data(), descriptions.data(),
           equation_texts.data(), &lu_time, &direction_time, &merit, &previous_objective,
           &base_merit, &previous_merit, problem_letters.data(), spec_letters.data(), xl.data(),
           xu.data(), step_bounds.data(), base_values.data(), previous_x.data(),
           variable_map.data(), equation_map.data(), model_flags.data(), display_scale.data(),
           display_code.data(), source_unit.data(), 1, 30, 65, 1, 1, 1);
  }
};

class ReportTest : public ::testing::Test {
 protected:
  static constexpr fortran::Unit kStd = 73, kOut = 70, kAct = 71, kRpt = 80;

  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = kFalse;
    OPTRPT.open_report = 0;
    OPTFIX = Optfix{};
    VUKFLTR = Vukfltr{};
    VUKINF.stage = 0;
    // No models: a stand-alone report calls the model routines of every model, and a test
    // links none. The objective's ratio sits in word NU + 1.
    VUK_VUKCXN.nu = 0;
    OPTJAC.ratio[0] = 1.0;
    fassign(OPTFIL.path, sizeof OPTFIL.path, "BOWL");
    OPTFIL.length = 5;
    units_ = std::make_unique<CapturedUnits>(
        std::initializer_list<fortran::Unit>{kStd, kOut, kAct, kRpt});
    const i64 lines = kMessageLines;
    VUK_WRITE("INIT", &VUK_WRITECMN.line[0][0], &lines, 4, kMessageWidth);
  }
  void TearDown() override {
    units_.reset();
    VUK_VUKCXN.nu = 0;
    fblank(VUK_VUKCXN.unit_name[0], VUK_MODEL_NAME_LEN);
    VUKINF.stage = 0;
    VUK_SETDEF();
  }

  std::vector<std::string> lines(fortran::Unit u) const { return units_->records(u); }

  // True when the lines hold EXPECTED (each padded to 80 columns) one after the other.
  static bool has_block(const std::vector<std::string>& lines,
                        const std::vector<std::string>& expected) {
    const std::vector<std::string> want = recs(expected);
    return std::search(lines.begin(), lines.end(), want.begin(), want.end()) != lines.end();
  }
  // True when some line starts with TEXT.
  static bool has_line_starting(const std::vector<std::string>& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(text, 0) == 0; });
  }

  std::unique_ptr<CapturedUnits> units_;
};

}  // namespace vuk::testing
