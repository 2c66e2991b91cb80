// Whole solves through the host interface with the LU data file: a solve that saves its
// analysis, and a new process whose first QP starts from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "options/vuk_options.h"
#include "qp/qp_solver_state.h"
#include "solve/hs_problems.h"
#include "solve/solve_fixture.h"
#include "sqp/vuk_sqp.h"
#include "support/fresh_sparse_package.h"

namespace vuk::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  i64 status;
  i64 iterations;
  std::vector<double> x;
  std::string text;
};

class LuDataFileSolveTest : public SolveTest {
 protected:
  // A solve of HS043 (four variables, three inequalities closed by bounded slacks) with the
  // LU data-file mode from the option file ("U" saves the analysis, "S" starts from it), in a
  // process of its own: the library, the QP solver's saved state and the sparse package's
  // analysis start afresh.
  Outcome solve(const char* mode, const char* name = "HS043") {
    start_library_afresh();
    qp::qp_solver_state().reset();
    forget_package_analysis();
    std::ofstream("vuk.ini") << "LU Factorization Data = " << mode << "\n";
    const test::HsCase& hs = test::hs_problem(name);
    example::Problem problem = hs.problem;
    mark_decision_variables(problem, *hs.model);
    example::HostRun run = make_run(problem, *hs.model);
    run.rparam[0] = run.rparam[1] = 1.0e-10;
    return {run.solve(), OPTPT1.iteration, run.x, host_text()};
  }
  // The problem path names the file; an OPTIMIZE case gives the extension .olu.
  static fs::path lu_file() { return "hs043.olu"; }
};

TEST_F(LuDataFileSolveTest, ASecondProcessStartsFromTheSavedAnalysisAndSolvesAlike) {
  const Outcome fresh = solve("NONE");
  ASSERT_EQ(fresh.status, 0) << fresh.text;
  EXPECT_EQ(VUKPM7.lu_file_mode, 2);
  EXPECT_FALSE(fs::exists(lu_file())) << "mode 2 writes nothing";
  EXPECT_EQ(fresh.text.find("LU decomposition data file"), std::string::npos) << "nor reads";

  const Outcome writer = solve("UPDATE");
  ASSERT_EQ(writer.status, 0) << writer.text;
  EXPECT_EQ(VUKPM7.lu_file_mode, 1);
  ASSERT_TRUE(fs::exists(lu_file()));
  EXPECT_NE(writer.text.find("LU factorization data saved."), std::string::npos);

  const Outcome reader = solve("SAVED");
  ASSERT_EQ(reader.status, 0) << reader.text;
  EXPECT_EQ(VUKPM7.lu_file_mode, 0);
  EXPECT_EQ(reader.text.find("LU decomposition data file"), std::string::npos) << reader.text;
  EXPECT_EQ(reader.text.find("LU factorization data saved."), std::string::npos);
  EXPECT_EQ(reader.iterations, fresh.iterations);
  ASSERT_EQ(reader.x.size(), fresh.x.size());
  for (std::size_t j = 0; j < fresh.x.size(); ++j) EXPECT_NEAR(reader.x[j], fresh.x[j], 1e-8) << j;
}

// HS012's own file holds the analysis of the run's last basis, whose pivot order fails at the
// start point's values (the factorisation finds the basis rank deficient in that order): the
// file is set aside with its warning and the first basis analysed afresh, and the run solves
// as it does without the file.
TEST_F(LuDataFileSolveTest, AFileWhosePivotOrderFailsHereGivesWayToAFreshAnalysis) {
  const Outcome fresh = solve("NONE", "HS012");
  ASSERT_EQ(fresh.status, 0) << fresh.text;
  const Outcome writer = solve("UPDATE", "HS012");
  ASSERT_EQ(writer.status, 0) << writer.text;
  ASSERT_TRUE(fs::exists("hs012.olu"));

  const Outcome reader = solve("SAVED", "HS012");
  ASSERT_EQ(reader.status, 0) << reader.text;
  EXPECT_NE(reader.text.find("LU decomposition data file"), std::string::npos) << reader.text;
  EXPECT_EQ(reader.text.find("SINGULAR MATRIX"), std::string::npos) << reader.text;
  ASSERT_EQ(reader.x.size(), fresh.x.size());
  for (std::size_t j = 0; j < fresh.x.size(); ++j) EXPECT_NEAR(reader.x[j], fresh.x[j], 1e-6) << j;
}

}  // namespace
}  // namespace vuk::testing
