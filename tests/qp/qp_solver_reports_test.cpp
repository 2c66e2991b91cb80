// The reports the QP solver writes through QPOUT and QPSTAT at each diagnostics level, and the
// unbounded-QP report of a real unbounded solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "qp/qp_solver_fixture.h"

namespace vuk::testing {
namespace {

// One equation over three variables with bounds on each: a few iterations with bound additions
// and a drop.
QpProblem sum_with_bounds() {
  return {.a = {{1, 1, 1}},
          .r = {-1},
          .b = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}},
          .c = {-1, 0, 1},
          .lo = {0, -1, -kInf},
          .hi = {1, 1, 0.5},
          .basic = {1}};
}

i64 count_of(const std::vector<std::string>& lines, std::string_view text) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

bool has_lines(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  const std::vector<std::string> want = recs(expected);
  return std::search(lines.begin(), lines.end(), want.begin(), want.end()) != lines.end();
}

struct LevelCase {
  i64 level;
  bool tables_at_end;     // modes 2 and 3 after the solve
  bool tables_each_step;  // modes 2 and 3 inside the iteration
};

class QpSolverReports : public QpSolverTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(QpSolverReports, EachDiagnosticsLevelWritesItsBlocks) {
  const LevelCase c = GetParam();
  VUKPM7.qp_diagnostics = c.level;
  QpHarness h(sum_with_bounds());
  const QpResult r = h.solve();
  ASSERT_EQ(r.info, 1);
  const std::vector<std::string> out = out_lines();
  EXPECT_EQ(count_of(out, " Begin QP Subproblem "), 1);
  EXPECT_EQ(count_of(out, " Finished QP Subproblem "), 1);
  // The statistics of this solve, in their layout.
  EXPECT_TRUE(has_lines(
      out,
      {" QP Subproblem Statistics", std::string(40, '='), " QP Solution INFO...............      1",
       " Converge condition............. " + fortran::fmt_i(r.stats.converge_condition, 6),
       " QP iterations.................. " + fortran::fmt_i(r.stats.iterations, 6)}));
  const i64 active_tables = count_of(out, " Index Act Description of the active set ");
  const i64 reduced_tables = count_of(out, " Index     Description of the reduced space ");
  if (c.tables_each_step) {
    // One active-set table per QP iteration and one at the end; a reduced-space table after
    // each direction and one at the end.
    EXPECT_GE(active_tables, r.stats.iterations + 1);
    EXPECT_GE(reduced_tables, 2);
  } else {
    EXPECT_EQ(active_tables, c.tables_at_end ? 1 : 0);
    EXPECT_EQ(reduced_tables, c.tables_at_end ? 1 : 0);
  }
  EXPECT_EQ(count_of(out, " QP Iteration => ") > 0, c.tables_each_step);
}

INSTANTIATE_TEST_SUITE_P(Levels, QpSolverReports,
                         ::testing::Values(LevelCase{1, false, false}, LevelCase{2, true, false},
                                           LevelCase{3, true, true}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

TEST_F(QpSolverTest, LevelZeroWritesNoQpReport) {
  QpHarness h(sum_with_bounds());
  ASSERT_EQ(h.solve().info, 1);
  const std::vector<std::string> out = out_lines();
  EXPECT_EQ(count_of(out, "QP Subproblem"), 0);
}

// With no equation at all the variable of the largest step appears in no equation: the report
// says so, closes its box and ends with its banner.
TEST_F(QpSolverTest, AnUnboundedSolveWritesItsReport) {
  const QpProblem s{
      .a = {}, .r = {}, .b = {{0}}, .c = {-1}, .lo = {-kInf}, .hi = {kInf}, .basic = {}};
  QpHarness h(s);
  ASSERT_EQ(h.solve().info, -455);
  const std::vector<std::string> out = out_lines();
  const std::string opening =
      " " + std::string(21, '=') + " UNBOUNDED QP DIAGNOSTICS REPORT " + std::string(21, '=');
  const std::string closing =
      " " + std::string(22, '=') + " END OF QP DIAGNOSTICS REPORT " + std::string(22, '=');
  EXPECT_EQ(count_of(out, opening), 1);
  EXPECT_EQ(count_of(out, "          This variable appears in no equation."), 1);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), rec(closing));
}

}  // namespace
}  // namespace vuk::testing
