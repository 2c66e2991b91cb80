// A plant solver runs the run entry and answers its requests through the direct evaluation
// layer, which sums the time of its own evaluations as well: each second of the run is counted
// once, so that the model time never exceeds the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host/run_fixture.h"
#include "platform/fortran/system_clock.h"
#include "reports/vuk_reports.h"
#include "sqp/evaluation_layer.h"
#include "sqp/plant_routines.h"
#include "sqp/vuk_sqp.h"

namespace vuk::testing {
namespace {

class PlantSolverTimingTest : public RunEntryTest {
 protected:
  void SetUp() override {
    RunEntryTest::SetUp();
    sqp::reset_evaluation_layer();
    fortran::set_time_source([this] { return now_; });
    // Each residual or Jacobian evaluation of the unit takes two seconds; its residuals, which
    // the layer requires written, are 0.
    set_model_routine([this](const ModelArgs& args) {
      *args.jflag = 1;
      if (*args.mode == 2) std::fill_n(args.r, args.mr, 0.0);
      if (*args.mode == 2 || *args.mode == 7) advance(2);
    });
  }

  void TearDown() override {
    set_model_routine(nullptr);
    fortran::set_time_source(nullptr);
    sqp::reset_evaluation_layer();
    RunEntryTest::TearDown();
  }

  void advance(int seconds) {
    now_.second += seconds;
    now_.minute += now_.second / 60;
    now_.second %= 60;
  }

  // The host's answer: a second of its own, then residuals from CALCR and the Jacobian from
  // CALCG as a generated plant solver obtains them (the layer evaluates only outside a host).
  void answer(HostRun& run) {
    advance(1);
    run.answer();
    VUKEXE.embedded = kFalse;
    i64 info = 2;
    const i64 none = 0;
    // No connections and no bound rows; the arrays are there only to be passed.
    i64 no_index[2] = {0, 0};
    double no_bound = 0.0;
    if (run.request == 1) {
      CALCR(&run.n, &run.m, &none, run.x.data(), run.residuals.data(), no_index, &none, &none,
            no_index, no_index, &no_bound, &no_bound, &info);
    } else if (run.request == 9) {
      const std::size_t n = run.x.size(), m = static_cast<std::size_t>(run.m);
      std::vector<double> x0(n), dxs(n), dxf(n), r(m), r1(m), dr(m), sc(n, 1.0);
      std::vector<i64> igrp = {1, 2, 3}, ngrp = {3};
      const double rel = 1e-7, alpha = 1.0;
      i64 appr = 0;
      CALCG(&run.n, &run.m, &none, run.jcol.data(), run.iptr.data(), igrp.data(), ngrp.data(),
            run.x.data(), no_index, x0.data(), dxs.data(), dxf.data(), r.data(), r1.data(),
            dr.data(), sc.data(), run.jacobian.data(), &rel, &alpha, &appr, &info);
    }
    VUKEXE.embedded = kTrue;
    EXPECT_EQ(info, 2);
  }

  fortran::DateTime now_{2020, 1, 1, 10, 0, 0, 0};
};

TEST_F(PlantSolverTimingTest, EvaluationsOfTheLayerAreCountedOnce) {
  script_ = {{-10}, {-25}, {-20}, {0, 1}};
  HostRun run = make_run();
  run.size_work_arrays();
  run.call();
  ASSERT_EQ(VUK_VUKCXN.nu, 1);
  OPTJAC.mode[0] = 1;  // as CALCR's first call leaves it
  const std::vector<std::pair<i64, i64>> expected = {{1, 1},  {9, 2}, {1, 1},
                                                     {11, 2}, {9, 1}, {12, 2}};
  while (run.status == 1) {
    answer(run);
    run.call();
  }
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.requests, expected);
  // Residuals take 1 + 2 seconds, the Jacobian 1 + 2 + 2 (its residuals and its analytic
  // values), an objective value or gradient 1.
  EXPECT_DOUBLE_EQ(VUK_OPTIME.model_time, 3.0 + (3.0 + 1.0));
  EXPECT_DOUBLE_EQ(VUK_OPTIME.jacobian_time, 5.0 + (5.0 + 1.0));
  // The clock moved only while the host answered: the model took the whole run.
  MATSTS();
  const std::vector<std::string> shares = {
      "MODEL computations                   18.00 secs   100.00 %",
      "VUK computations                      0.00 secs     0.00 %",
      "Miscellaneous                         0.00 secs     0.00 %"};
  EXPECT_TRUE(contains_block(console(), shares));
}

}  // namespace
}  // namespace vuk::testing
