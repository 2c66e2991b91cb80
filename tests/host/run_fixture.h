// Test fixture for the run entry: a fresh working directory, the library initialised as a
// host initialises it, a small problem held by the example host, and a scripted SQP loop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/host_init.h"
#include "host/host_records.h"
#include "host/model_table.h"
#include "host/problem_records.h"
#include "host/report_units.h"
#include "host/slack_records.h"
#include "host_driver.h"
#include "options/option_file.h"
#include "options/option_records.h"
#include "options/path_extraction.h"
#include "platform/fortran/units.h"
#include "platform/hostutil/hekhis_write.h"
#include "reports/report_records.h"
#include "run/run_entry.h"
#include "sqp/filter_records.h"
#include "sqp/sqp_loop.h"
#include "support/captured_units.h"
#include "support/fresh_host_library.h"
#include "support/temp_dir.h"

namespace vuk::testing {

using example::HostRun;
using example::i64;

// x1 + x2 - x3 = 0, objective x2. Case OPTIMIZE: x1 is fixed (problem letter "N"), x2 is the
// declared decision variable, x3 follows.
class LinearModel : public example::PlantModel {
 public:
  void residuals(std::span<const double> x, std::span<double> r) const override {
    r[0] = x[0] + x[1] - x[2];
  }
  void jacobian(std::span<const double>, std::span<double> a) const override {
    a[0] = 1.0;
    a[1] = 1.0;
    a[2] = -1.0;
  }
  double objective(std::span<const double> x) const override { return x[1]; }
  void gradient(std::span<const double>, std::span<double> g) const override { g[1] = 3.0; }
  void hessian_diagonal(std::span<const double>, std::span<double> h) const override { h[1] = 0.0; }
};

inline example::Problem small_problem() {
  example::Problem p;
  p.name = "SMALL";
  p.solution_case = example::kOptimize;
  p.variables = {{"X1", "Feed", 1.0, 0.0, 10.0, 'N', ' '},
                 {"X2", "Draw", 2.0, 0.0, 10.0, 'O', 'O'},
                 {"X3", "Product", 3.0, 0.0, 10.0, 'B', ' '}};
  p.equations = {"BALANCE"};
  p.row_start = {1, 4};
  p.columns = {1, 2, 3};
  p.objective_variables = {2};
  return p;
}

// One return of the scripted loop: the state it leaves and, when given, the termination code
// it records and the information code it sets.
struct LoopStep {
  i64 state = 0;
  std::optional<i64> termination = std::nullopt;
  std::optional<i64> info = std::nullopt;
};

class RunEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_library_afresh();
    sqp::set_loop_hook([this](sqp::LoopCall& call) { scripted_loop(call); });
  }

  void TearDown() override {
    sqp::set_loop_hook(nullptr);
    VUK_CLOSERPT();
    VUK_SETDEF();
  }

  // A host run of the small problem writing its reports into the working directory.
  HostRun make_run(const example::Problem& p = small_problem()) {
    HostRun run(p, model_);
    run.output_dir = dir_.string();
    return run;
  }

  void write_file(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
  }

  // Lines handed to the host console, without line ends and trailing blanks.
  static std::vector<std::string> console() {
    std::vector<std::string> out;
    for (std::string line : hostutil::host_messages()) {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
      out.push_back(line);
    }
    return out;
  }

  // Records of a report file in the working directory, trailing blanks removed.
  std::vector<std::string> report(const std::string& name) {
    fortran::flush(OPTUIO.out_unit);
    fortran::flush(OPTUIO.act_unit);
    std::vector<std::string> out;
    std::ifstream in(dir_ / name);
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out.push_back(line);
    }
    return out;
  }

  static bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Whether LINES holds EXPECTED as consecutive lines.
  static bool contains_block(const std::vector<std::string>& lines,
                             const std::vector<std::string>& expected) {
    return std::search(lines.begin(), lines.end(), expected.begin(), expected.end()) != lines.end();
  }

  // A fresh start that a set-up check ends keeps STATUS 10 and the host's REQUEST, and never
  // reaches the loop.
  void expect_fresh_start_ended(HostRun& run) {
    run.size_work_arrays();
    run.request = 42;
    run.call();
    EXPECT_EQ(run.status, 10);
    EXPECT_EQ(run.request, 42);
    EXPECT_TRUE(resumes_.empty());
  }

  // The loop's script: each call takes the next step; after the last, the loop converges.
  std::vector<LoopStep> script_;
  std::vector<i64> resumes_;  // the state word of every loop call, as the run entry passed it
  std::vector<sqp::LoopCall> calls_;

  LinearModel model_;
  ScopedTempDir dir_{"vuk_run_"};

 private:
  void scripted_loop(sqp::LoopCall& call) {
    resumes_.push_back(*call.irev);
    calls_.push_back(call);
    LoopStep step{0, 1, std::nullopt};
    if (resumes_.size() <= script_.size()) step = script_[resumes_.size() - 1];
    if (step.termination) OPTUSR.status = *step.termination;
    if (step.info) *call.info = *step.info;
    *call.irev = step.state;
  }

  ScopedWorkingDir cwd_{dir_.path()};
};

// An ERROR box line as the host console shows it (from column 2 of the message line).
inline std::string box(std::string_view text) {
  return std::string(14, ' ') + std::string(text);
}

}  // namespace vuk::testing
