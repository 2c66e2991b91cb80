// What one solve leaves to the next in one process: the option records belong to the process,
// so a parameter-table entry outside its range keeps the value the last solve ran with (from
// the tables, vuk.ini or the default), vuk.ini's lines stay after the file is gone, and a fresh
// start (status 20) begins from the records as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hs_problems.h"
#include "options/option_records.h"
#include "solve_fixture.h"

namespace vuk::testing {
namespace {

class CarryOverTest : public SolveTest {
 protected:
  // HS043 with its decision variables marked; every parameter entry outside its range.
  example::HostRun run() {
    const test::HsCase& hs = test::hs_problem("HS043");
    problem_ = hs.problem;
    mark_decision_variables(problem_, *hs.model);
    return make_run(problem_, *hs.model);
  }
  // The iterations of the last solve.
  static i64 iterations() { return OPTUSR.iteration; }

  example::Problem problem_;
};

TEST_F(CarryOverTest, OptionsOfOneSolveStayForTheNext) {
  // The tables set a limit of 2 iterations and a tight objective tolerance.
  example::HostRun limited = run();
  limited.iparam[0] = 2;
  limited.rparam[1] = 1.0e-10;
  EXPECT_EQ(limited.solve(), -4) << host_text();
  EXPECT_EQ(iterations(), 2);

  // A later solve with every entry outside its range runs with them: it stops at 2 too.
  example::HostRun neutral = run();
  EXPECT_EQ(neutral.solve(), -4) << host_text();
  EXPECT_EQ(iterations(), 2);
  EXPECT_EQ(VUKPM3.max_iterations, 2);
  EXPECT_EQ(OPTPM5.objective_tol, 1.0e-10);

  // An entry inside its range sets its option again; the others keep theirs.
  example::HostRun reset = run();
  reset.iparam[0] = 50;
  EXPECT_EQ(reset.solve(), 0) << host_text();
  const i64 converged = iterations();
  EXPECT_GT(converged, 3);
  EXPECT_EQ(OPTPM5.objective_tol, 1.0e-10);

  // vuk.ini's lines stay after the file is gone.
  const std::filesystem::path ini = std::filesystem::current_path() / "vuk.ini";
  std::ofstream(ini) << "Maximum Iterations = 3\n";
  example::HostRun from_file = run();
  EXPECT_EQ(from_file.solve(), -4) << host_text();
  EXPECT_EQ(iterations(), 3);
  std::filesystem::remove(ini);
  example::HostRun after_file = run();
  EXPECT_EQ(after_file.solve(), -4) << host_text();
  EXPECT_EQ(iterations(), 3);

  // The run's own state starts afresh each time: the same solve from the same start gives the
  // same iterations as before.
  example::HostRun again = run();
  again.iparam[0] = 50;
  EXPECT_EQ(again.solve(), 0) << host_text();
  EXPECT_EQ(iterations(), converged);
}

}  // namespace
}  // namespace vuk::testing
