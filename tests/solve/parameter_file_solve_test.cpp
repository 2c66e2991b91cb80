// A solve after the plant parameter file: the options of the case made current stay in force
// where the host's parameter tables leave them.
#include <fstream>
#include <string>

#include "bowl_model.h"
#include "datafiles/vuk_datafiles.h"
#include "options/option_records.h"
#include "solve_fixture.h"

namespace vuk::testing {
namespace {

using example::HostRun;
using example::Problem;

class ParameterFileSolve : public SolveTest {
 protected:
  // Reads the keyword parameter file plant.zez of the working directory.
  i64 read_parameter_file() {
    std::ofstream("plant.zez") << "Maximum Iterations = 50\n"
                                  "Maximum Iterations (OPT) = 1\n";
    std::string title(5 * 80, ' ');
    i64 iflag = 0, n = 3, nz = 6, licn = 0, mode = 1, istat = 0;
    VUK_PPDFIL(" ", "plant", title.data(), &iflag, &n, &nz, &licn, &mode, &istat, 1, 5, 80);
    return istat;
  }
  const Bowl bowl_;
};

TEST_F(ParameterFileSolve, TheCaseMadeCurrentGivesTheIterationLimit) {
  ASSERT_EQ(read_parameter_file(), 0);
  const i64 optimize = example::kOptimize;
  VUK_PPDMAP(&optimize);
  ASSERT_EQ(VUKPM3.max_iterations, 1);
  HostRun run = make_run(bowl_problem(), bowl_);
  EXPECT_EQ(run.solve(), -4) << host_text();
  EXPECT_EQ(OPTUSR.iteration, 1);
}

TEST_F(ParameterFileSolve, AnotherCaseLeavesTheSolveToConverge) {
  ASSERT_EQ(read_parameter_file(), 0);
  const i64 reconcile = example::kReconcile;
  VUK_PPDMAP(&reconcile);
  ASSERT_EQ(VUKPM3.max_iterations, 50);
  HostRun run = make_run(bowl_problem(), bowl_);
  EXPECT_EQ(run.solve(), 0) << host_text();
}

}  // namespace
}  // namespace vuk::testing
