// Per-variable lists of the lengths the host reference gives: the letters, the variable map,
// the descriptions, the names and the source units stop at entry N, since the QP's elastic
// slack (variable N + 1) lives in the SQP loop's own copies. The lists are cut to exactly that
// length, so that the instrumented build finds any read or write past them; the solves end as
// they do with longer lists, and the lists come back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solve/bowl_model.h"
#include "solve/hs_problems.h"
#include "solve/solve_fixture.h"

namespace vuk::testing {
namespace {

using example::HostRun;

class HostListLengths : public SolveTest {
 protected:
  // The lists a host may stop at entry N, as one text to compare before and after the run.
  static std::string lists(const HostRun& run) {
    const auto* map = reinterpret_cast<const char*>(run.variable_map.data());
    const auto* units = reinterpret_cast<const char*>(run.source_unit.data());
    return run.problem_letters + run.spec_letters + run.descriptions + run.variable_names +
           std::string(map, run.variable_map.size() * sizeof(i64)) +
           std::string(units, run.source_unit.size() * sizeof(i64));
  }

  // Cuts those lists to N entries, allocated at exactly that length.
  static void stop_lists_at_n(HostRun& run) {
    const auto n = static_cast<std::size_t>(run.n);
    const auto cut = [](auto& list, std::size_t length) {
      list.resize(length);
      list.shrink_to_fit();
    };
    cut(run.problem_letters, n);
    cut(run.spec_letters, n);
    cut(run.variable_map, n);
    cut(run.descriptions, 30 * n);
    cut(run.variable_names, 65 * n);
    cut(run.source_unit, n);
  }

  // Solves with the lists stopped at N and every report that names variables switched on.
  i64 solve_with_lists_at_n(HostRun& run) {
    run.iparam[17] = 1;  // LU statistics: the dependency analysis of a singular basis
    run.iparam[18] = 1;  // QP print switch
    run.iparam[35] = 1;  // the SET file
    run.iparam[38] = 2;  // full infeasibility report
    stop_lists_at_n(run);
    const std::string before = lists(run);
    const i64 status = run.solve();
    EXPECT_EQ(lists(run), before);
    return status;
  }
};

TEST_F(HostListLengths, ASolveReadsNoEntryPastN) {
  Bowl bowl;
  HostRun run = make_run(bowl_problem(), bowl);
  run.rparam[0] = run.rparam[1] = 1.0e-10;
  EXPECT_EQ(solve_with_lists_at_n(run), 0) << host_text();
}

// HS061 from (0, 0, 0) has a singular basis at every QP, whose dependency analysis names the
// independent columns and their specifications, and ends as a singular Jacobian.
TEST_F(HostListLengths, TheDependencyAnalysisOfASingularBasisReadsNoEntryPastN) {
  const test::HsCase& hs = test::hs_problem("HS061");
  example::Problem problem = hs.problem;
  for (auto& v : problem.variables) v.value = 0.0;
  mark_decision_variables(problem, *hs.model);
  HostRun run = make_run(problem, *hs.model);
  EXPECT_EQ(solve_with_lists_at_n(run), -10) << host_text();
  EXPECT_NE(host_text().find("singular Jacobian"), std::string::npos);
}

}  // namespace
}  // namespace vuk::testing
