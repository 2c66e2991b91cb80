// Test fixture for whole solves: a fresh working directory (the option file, the command file
// and the reports live there), the library initialised as a host initialises it, and every
// record a solve leaves behind put back, so that each test starts as a new process would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "host_driver.h"
#include "platform/hostutil/hekhis_write.h"
#include "support/fresh_host_library.h"
#include "support/temp_dir.h"

namespace vuk::testing {

// Everything the library handed to the host's message window so far, as one text.
inline std::string host_text() {
  std::string text;
  for (const std::string& line : hostutil::host_messages()) text += line;
  return text;
}

// The largest |residual| of the problem's equations at X, evaluated here, not taken from the
// solver.
inline double worst_residual(const example::Problem& p, const example::PlantModel& model,
                             std::span<const double> x) {
  std::vector<double> r(p.equations.size());
  model.residuals(x, r);
  double worst = 0.0;
  for (double v : r) worst = std::max(worst, std::fabs(v));
  return worst;
}

// Marks the decision variables of an OPTIMIZE case as a host does: N - M variables get the
// specification letter "O", chosen so that the Jacobian columns of the other M variables are
// independent at the start point (Gaussian elimination with the largest pivot of each row).
inline void mark_decision_variables(example::Problem& p, const example::PlantModel& model) {
  const std::size_t n = p.variables.size(), m = p.equations.size();
  std::vector<double> x(n), values(p.columns.size());
  for (std::size_t j = 0; j < n; ++j) x[j] = p.variables[j].value;
  model.jacobian(x, values);
  std::vector<std::vector<double>> a(m, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < m; ++i)
    for (auto k = p.row_start[i]; k < p.row_start[i + 1]; ++k)
      a[i][static_cast<std::size_t>(p.columns[static_cast<std::size_t>(k - 1)] - 1)] +=
          values[static_cast<std::size_t>(k - 1)];
  std::vector<bool> dependent(n, false);
  for (std::size_t i = 0; i < m; ++i) {
    std::size_t best = n;
    for (std::size_t c = 0; c < n; ++c)
      if (!dependent[c] && (best == n || std::fabs(a[i][c]) > std::fabs(a[i][best]))) best = c;
    if (best == n || a[i][best] == 0.0) {
      // Numerically dependent at the start: any free column of the row's pattern will do.
      for (auto k = p.row_start[i]; k < p.row_start[i + 1] && (best == n || a[i][best] == 0.0); ++k) {
        const auto c = static_cast<std::size_t>(p.columns[static_cast<std::size_t>(k - 1)] - 1);
        if (!dependent[c]) {
          dependent[c] = true;
          best = n;
          break;
        }
      }
      continue;
    }
    dependent[best] = true;
    for (std::size_t r = i + 1; r < m; ++r) {
      const double f = a[r][best] / a[i][best];
      for (std::size_t c = 0; c < n; ++c) a[r][c] -= f * a[i][c];
    }
  }
  for (std::size_t j = 0; j < n; ++j) p.variables[j].spec = dependent[j] ? ' ' : 'O';
}

class SolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_library_afresh();
  }

  void TearDown() override {
    VUK_CLOSERPT();
    VUK_SETDEF();
  }

  // A host run of PROBLEM writing its reports into the working directory.
  example::HostRun make_run(const example::Problem& problem, const example::PlantModel& model) {
    example::HostRun run(problem, model);
    run.output_dir = dir_.string();
    return run;
  }

  ScopedTempDir dir_;
  ScopedWorkingDir cwd_{dir_.path()};
};

}  // namespace vuk::testing
