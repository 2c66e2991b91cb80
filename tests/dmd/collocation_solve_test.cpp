// A DMD model solved by the library as a host runs it: the host answers residual requests
// with the DMDSTD driver and Jacobian requests with differences of those residuals. The end
// value of y' = -y, y(0) = 1 on [0, 1] is the stability function of the collocation method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "dmd/dmd_model_fixture.h"
#include "host_driver.h"
#include "support/fresh_host_library.h"
#include "support/temp_dir.h"

namespace {

using vuk::i64;
using vuk::testing::DmdModel;
using vuk::testing::ModelCall;
using vuk::testing::ModelRoutine;

// The plant: one DMD model whose equations are the driver's residual rows.
class DmdPlant : public vuk::example::PlantModel {
 public:
  DmdPlant(DmdModel& d, ModelRoutine& m) : d_(d), m_(m) {}
  void residuals(std::span<const double> x, std::span<double> r) const override {
    std::vector<double> xv(x.begin(), x.end()), f(r.size());
    d_.call(2, xv, f, m_);
    std::copy(f.begin(), f.end(), r.begin());
  }
  // A dense Jacobian, row by row, by forward differences.
  void jacobian(std::span<const double> x, std::span<double> values) const override {
    const std::size_t n = x.size();
    std::vector<double> f0(n), f1(n), xv(x.begin(), x.end());
    residuals(xv, f0);
    for (std::size_t j = 0; j < n; ++j) {
      const double step = 1e-7 * (1.0 + std::fabs(xv[j]));
      std::vector<double> xj = xv;
      xj[j] += step;
      residuals(xj, f1);
      for (std::size_t i = 0; i < n; ++i) values[i * n + j] = (f1[i] - f0[i]) / step;
    }
  }

 private:
  DmdModel& d_;
  ModelRoutine& m_;
};

class CollocationSolveTest : public ::testing::Test {
 protected:
  void SetUp() override { vuk::testing::start_library_afresh(); }
  void TearDown() override {
    VUK_CLOSERPT();
    VUK_SETDEF();
    VUKEXE.embedded = vuk::kFalse;
  }

  // y(1) of the host solve with NS equal splines of NT points and METHOD.
  double decay(int ns, i64 nt, i64 method) {
    std::string model_dir = dir_.path().string() + "/";
    std::replace(model_dir.begin(), model_dir.end(), '/', '\\');
    vuk::fassign(VUKMOD.file, sizeof VUKMOD.file, model_dir + "plant.mdf");
    vuk::fassign(VUKMOD.name, sizeof VUKMOD.name, "plant$decay");
    {
      std::ofstream out(dir_.path() / "decay.MCD");
      out << "Number of discretized variables = 1\nNumber of discretized equations = 1\n"
          << "Number of initial equations = 1\nNumber of splines = " << ns << "\n"
          << "Root grouping method = " << method << "\nSpline polynomial order = " << nt - 1
          << "\nDiscretized variable smoothing = NONE\n";
      for (int e = 0; e <= ns; ++e)
        out << "Spline point location (" << e << ") = " << static_cast<double>(e) / ns << "\n";
    }
    DmdModel d(ns + 1, 6, 1, 2000);
    ModelRoutine m;
    m.rows = [](const ModelCall& c, double* r, i64&) {
      r[0] = c.ipt == 1 ? c.y[0] - 1.0 : c.s[0] + c.y[0];
    };
    EXPECT_EQ(d.setup(m), 1);
    const i64 n = d.n();
    EXPECT_EQ(d.m(), n);

    vuk::example::Problem p;
    p.name = "decay";
    p.solution_case = vuk::example::kSimulate;
    for (i64 j = 0; j < n; ++j) {
      vuk::example::Variable v;
      v.name = "Y" + std::to_string(j + 1);
      v.value = 0.5;
      p.variables.push_back(v);
    }
    for (i64 i = 0; i < n; ++i) {
      p.equations.push_back("R" + std::to_string(i + 1));
      p.row_start.push_back(i * n + 1);
      for (i64 j = 0; j < n; ++j) p.columns.push_back(j + 1);
    }
    p.row_start.push_back(n * n + 1);
    DmdPlant plant(d, m);
    vuk::example::HostRun run(p, plant);
    run.output_dir = dir_.path().string();
    EXPECT_EQ(run.solve(), 0) << vuk::example::status_text(run.status);
    return run.x.back();
  }

  vuk::testing::ScopedTempDir dir_;
  vuk::testing::ScopedWorkingDir cwd_{dir_.path()};
};

TEST_F(CollocationSolveTest, TheSolverReproducesTheStabilityFunctions) {
  EXPECT_NEAR(decay(1, 3, 2), 4.0 / 11, 1e-6);
  EXPECT_NEAR(decay(1, 3, 1), 3.0 / 8, 1e-6);
  EXPECT_NEAR(decay(1, 3, 3), 5.0 / 13, 1e-6);
  EXPECT_NEAR(decay(2, 3, 2), 400.0 / 1089, 1e-6);
  EXPECT_NEAR(decay(1, 4, 2), 39.0 / 106, 1e-6);
}

}  // namespace
