// The run entry's protocol: refused sizes, the request sequences of each loop state and the
// mapping of the loop's result to the final status.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "options/option_defaults.h"
#include "platform/fortran/system_clock.h"
#include "qp/qp_solver_state.h"
#include "run_fixture.h"
#include "runtime/message_router.h"

namespace vuk::testing {
namespace {

using Requests = std::vector<std::pair<i64, i64>>;

TEST_F(RunEntryTest, MoreThan6500UnitsAreRefusedOnEveryCall) {
  HostRun run = make_run();
  run.size_work_arrays();
  run.nu = 6501;
  for (i64 status : {i64{20}, i64{1}}) {
    hostutil::clear_host_messages();
    run.status = status;
    run.call();
    EXPECT_EQ(run.status, -9);
    EXPECT_TRUE(contains_block(
        console(),
        {"", box("+---------------------- ERROR ---------------------+"), "",
         box("  Error return due to insufficient dimensioning for"), box("  the problem :"), "",
         box("        NU =       6500 must be at least       6501"),
         box("  KIRVA.DLL must be rebuilt with a new vukpar"), "",
         box("+--------------------------------------------------+")}))
        << "status in " << status;
  }
  EXPECT_TRUE(resumes_.empty());
}

TEST_F(RunEntryTest, AFullTableOf6500UnitsIsAccepted) {
  HostRun run = make_run();
  run.nu = 6500;
  // Unit 1 holds the problem; the other units are empty.
  run.unit_variables.assign(6501, 0);
  run.unit_equations.assign(6501, 0);
  run.unit_first_variable.assign(6501, 4);
  run.unit_first_equation.assign(6501, 2);
  run.unit_first_nonzero.assign(6501, 4);
  run.unit_variables[0] = 3;
  run.unit_equations[0] = 1;
  run.unit_first_variable[0] = run.unit_first_equation[0] = run.unit_first_nonzero[0] = 1;
  run.unit_names.assign(6501 * 32, ' ');
  EXPECT_EQ(run.solve(), 0);
  EXPECT_EQ(VUK_VUKCXN.nu, 6500);
  EXPECT_EQ(VUKMAI.inactive[0], ' ');
  EXPECT_EQ(VUKMAI.inactive[6499], '*');
  EXPECT_EQ(OPTMOD.first_nonzero[6499], 4);
}

// Standard input holding one line, with its writer gone, for as long as this lives.
class LineOnStandardInput {
 public:
  explicit LineOnStandardInput(const std::string& line) {
    int ends[2];
    if (::pipe(ends) != 0 || ::write(ends[1], line.data(), line.size()) < 0) return;
    ::close(ends[1]);
    saved_ = ::dup(STDIN_FILENO);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
  }
  ~LineOnStandardInput() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
  // What standard input still holds.
  static std::string unread() {
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(got));
    return text;
  }

 private:
  int saved_ = -1;
};

// A host that never called VUK_HEKINIT: the options were never given their defaults. The
// sizing and the run entry refuse with a box in the host's window that names the missing call;
// neither reads the console (a stand-alone run would ask it for the problem name) nor changes
// a record.
TEST_F(RunEntryTest, WithoutTheInitialisationTheSizingAndTheRunEntryRefuse) {
  options::forget_defaults();
  host::reset_init_flags();
  VUKEXE = Vukexe{};
  const std::vector<std::string> expected_box = {
      "",
      box("+---------------------- ERROR ---------------------+"),
      "",
      box("  Error return because VUK_HEKINIT was not called :"),
      box("  the library is not initialised."),
      "",
      box("  Action : Call VUK_HEKINIT once, before the first"),
      box("           VUK_HEKSIZ or VUK_HEKINT."),
      "",
      box("+--------------------------------------------------+")};
  const LineOnStandardInput input("PLANT\n");
  const Optfil path_before = OPTFIL;
  const Optdim sizes_before = OPTDIM;

  HostRun run = make_run();
  hostutil::clear_host_messages();
  run.size_work_arrays();
  EXPECT_EQ(run.liw, 0);
  EXPECT_EQ(run.lrw, 0);
  EXPECT_EQ(run.lcw, 0);
  EXPECT_EQ(std::memcmp(&OPTFIL, &path_before, sizeof OPTFIL), 0);
  EXPECT_EQ(std::memcmp(&OPTDIM, &sizes_before, sizeof OPTDIM), 0);
  EXPECT_EQ(console(), expected_box);

  for (i64 status : {i64{20}, i64{1}}) {
    hostutil::clear_host_messages();
    run.status = status;
    run.request = 42;
    run.call();
    EXPECT_EQ(run.status, -9);
    EXPECT_EQ(run.request, 42);
    EXPECT_EQ(console(), expected_box);
  }
  EXPECT_TRUE(resumes_.empty());
  EXPECT_EQ(std::memcmp(&OPTFIL, &path_before, sizeof OPTFIL), 0);
  EXPECT_EQ(LineOnStandardInput::unread(), "PLANT\n");

  // Initialised, the same host solves.
  HostRun::initialise_library();
  HostRun again = make_run();
  EXPECT_EQ(again.solve(), 0);
}

// Sizes refused before a run starts, each with its box line.
TEST_F(RunEntryTest, SizesWithoutVariablesEquationsOrUnitsAreRefused) {
  struct Case {
    i64 n, m, nu, nz, nobj;
    const char* line;
    i64 termination;  // OPTUSR word 5 afterwards: 8 bad N or M, 6 work space
  };
  const Case cases[] = {
      {0, 0, 1, 3, 1, "  Error return because the problem has no variables", 8},  // N before M
      {-2, 1, 1, 3, 1, "  Error return because the problem has no variables", 8},
      {3, 0, 1, 3, 1, "  Error return because the problem has no equations", 8},
      {3, -1, 1, 3, 1, "  Error return because the problem has no equations", 8},
      {3, 1, 0, 3, 1, "  Error return because the problem has no units", 8},
      {3, 1, 1, -1, 1, "  Error return because the number of non-zeros", 8},
      {3, 1, 1, 3, -1, "        NOBJ =         -1", 8},
      {3, 1, 6501, 3, 1, "  KIRVA.DLL must be rebuilt with a new vukpar", 6},
  };
  for (const Case& c : cases) {
    HostRun run = make_run();
    run.size_work_arrays();
    hostutil::clear_host_messages();
    OPTUSR.status = 1;  // left by an earlier, converged solve
    run.n = c.n;
    run.m = c.m;
    run.nu = c.nu;
    run.nz = c.nz;
    run.nobj = c.nobj;
    run.request = 42;
    run.call();
    EXPECT_EQ(run.status, -9) << c.line;
    EXPECT_EQ(run.request, 42);
    EXPECT_EQ(OPTUSR.status, c.termination) << c.line;
    EXPECT_TRUE(contains(console(), box(c.line))) << c.line;
  }
  EXPECT_TRUE(resumes_.empty());
}

// A refused size on a continuing call changes nothing else: the run stays where it was.
TEST_F(RunEntryTest, ARefusedSizeOnAContinuingCallKeepsTheRun) {
  script_ = {{-10}, {0, 1}};
  HostRun run = make_run();
  run.size_work_arrays();
  run.call();
  ASSERT_EQ(run.request, 1);
  run.nu = 6501;
  run.call();
  EXPECT_EQ(run.status, -9);
  EXPECT_EQ(run.request, 1);
  EXPECT_EQ(run.substep, 1);

  run.nu = 1;
  run.status = 1;
  run.call();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.request, 9);
  EXPECT_EQ(resumes_, std::vector<i64>{1});  // no new set-up
}

TEST_F(RunEntryTest, ShortWorkArraysAreRefusedWithTheThreeLengths) {
  HostRun run = make_run();
  run.size_work_arrays(1);
  run.call();
  EXPECT_EQ(run.status, -9);
  const i64 lrw = run.lrw, liw = run.liw, lcw = run.lcw;
  auto length = [](const char* name, i64 given) {
    char text[80];
    std::snprintf(text, sizeof text, "        %s = %10lld must be at least %10lld", name,
                  static_cast<long long>(given), static_cast<long long>(given + 1));
    return box(text);
  };
  EXPECT_TRUE(contains_block(console(), {box("  Error return due to insufficient dimensioning for"),
                                         box("  the problem :"), "", length("LRW", lrw),
                                         length("LIW", liw), length("LCW", lcw)}));
  EXPECT_EQ(OPTUSR.status, 6);  // work space
  EXPECT_TRUE(resumes_.empty());

  // The run is not active: with arrays of the right size, a call with status 1 sets it up.
  run.size_work_arrays();
  run.status = 1;
  run.call();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(resumes_, std::vector<i64>{1});
}

TEST_F(RunEntryTest, AFeasibleStartAsksForResidualsAndJacobianOnly) {
  script_ = {{-10}, {0, 1}};
  HostRun run = make_run();
  EXPECT_EQ(run.solve(), 0);
  EXPECT_EQ(run.requests, (Requests{{1, 1}, {9, 2}}));
  EXPECT_EQ(resumes_, (std::vector<i64>{1, 2}));
  EXPECT_EQ(run.request, 7);
  EXPECT_TRUE(contains(report("small.qtact"),
                       std::string(13, ' ') + " The initial point for this problem is FEASIBLE."));
}

TEST_F(RunEntryTest, AStartBelowItsLowerBoundIsMovedAndAddsTheObjectiveRequests) {
  script_ = {{-10}, {-10}, {0, 1}};
  HostRun run = make_run();
  run.x[2] = -0.5;  // X3 below its lower bound 0
  run.solve();
  EXPECT_DOUBLE_EQ(run.x[2], 0.0);
  EXPECT_EQ(run.start_flag, 0);
  // The first evaluation adds objective value and gradient; a later one does not.
  EXPECT_EQ(run.requests, (Requests{{1, 1}, {9, 2}, {11, 3}, {12, 4}, {1, 1}, {9, 2}}));
  const std::vector<std::string> warning = {" WARNING : This variable is not a FEASIBILITY type.",
                                            " Its initial value will be moved to the LOWER bound."};
  EXPECT_TRUE(contains_block(report("small.qtact"), warning));
  std::vector<std::string> on_console;
  for (const std::string& line : warning) on_console.push_back(line.substr(1));
  EXPECT_TRUE(contains_block(console(), on_console));
  EXPECT_TRUE(contains(report("small.qtact"), " WARNING : Potential INFEASIBILITY problems."));
}

TEST_F(RunEntryTest, RequestSequencesOfEachLoopState) {
  struct Case {
    i64 state;
    i64 start_flag;
    Requests requests;
    i64 resume;
  };
  const Case cases[] = {
      {-15, 1, {{1, 1}}, 2},          {-10, 0, {{1, 1}, {9, 2}}, 2}, {-20, 0, {{9, 1}, {12, 2}}, 4},
      {-25, 0, {{1, 1}, {11, 2}}, 5}, {-30, 0, {{13, 1}}, 6},        {-22, 0, {{12, 1}}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    script_ = {{c.state}, {0, 1}};
    resumes_.clear();
    HostRun run = make_run();
    run.start_flag = c.start_flag;
    EXPECT_EQ(run.solve(), 0);
    EXPECT_EQ(run.requests, c.requests);
    EXPECT_EQ(resumes_, (std::vector<i64>{1, c.resume}));
  }
}

TEST_F(RunEntryTest, AJacobianRequestLeavesItsProgressLineInTheBuffer) {
  script_ = {{-20}};
  HostRun run = make_run();
  run.size_work_arrays();
  run.call();
  ASSERT_EQ(run.request, 9);
  EXPECT_EQ(std::string_view(VUK_WRITECMN.line[0], 41),
            "+Jacobian Computation   =>  Model = SMALL");
  // The next call starts with a clear buffer.
  run.call();
  EXPECT_EQ(VUK_WRITECMN.line[0][0], '\b');
}

TEST_F(RunEntryTest, TheProgressLineNamesTheJacobianModeOfTheFirstUnit) {
  const std::pair<i64, std::string_view> cases[] = {
      {1, "+Jacobian Computation   =>  Model = SMALL"},
      {0, "+Jacobian Approximation =>  Model = SMALL"},
      {-1, "+Jacobian Skipped       =>  Model = SMALL"},
  };
  for (const auto& [mode, line] : cases) {
    SCOPED_TRACE(mode);
    sqp::set_loop_hook([mode](sqp::LoopCall& call) {
      OPTJAC.mode[0] = mode;  // as the step routines leave it
      *call.irev = -20;
    });
    HostRun run = make_run();
    run.size_work_arrays();
    run.call();
    ASSERT_EQ(run.request, 9);
    EXPECT_EQ(std::string_view(VUK_WRITECMN.line[0], line.size() + 1), std::string(line) + ' ');
  }
}

// The model time runs from each residual request to the end of its evaluation (with the
// objective value of a trial point); the Jacobian time from each Jacobian request to the end
// of its sequence (with the objective gradient).
TEST_F(RunEntryTest, TimingSumsCoverEachRequestSequence) {
  fortran::DateTime now{2020, 1, 1, 10, 0, 0, 0};
  fortran::set_time_source([&now] { return now; });
  script_ = {{-10}, {-25}, {-20}, {0, 1}};
  HostRun run = make_run();
  run.size_work_arrays();
  run.call();
  const Requests expected = {{1, 1}, {9, 2}, {1, 1}, {11, 2}, {9, 1}, {12, 2}};
  for (int seconds : {1, 2, 4, 8, 16, 32}) {
    now.second += seconds;
    now.minute += now.second / 60;
    now.second %= 60;
    run.answer();
    run.call();
  }
  fortran::set_time_source(nullptr);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.requests, expected);
  EXPECT_DOUBLE_EQ(VUK_OPTIME.model_time, 1.0 + 4.0 + 8.0);
  EXPECT_DOUBLE_EQ(VUK_OPTIME.jacobian_time, 2.0 + 16.0 + 32.0);
}

TEST_F(RunEntryTest, GradientsAreScaledAfterAJacobianRequest) {
  script_ = {{-20}, {0, 1}};
  HostRun run = make_run();
  run.solve();
  // X2 starts at 2, so its scale is 3; the host's gradient entry 3 becomes 9.
  EXPECT_DOUBLE_EQ(run.gradient[1], 9.0);
  EXPECT_DOUBLE_EQ(calls_.back().w[1], 3.0);
}

TEST_F(RunEntryTest, HessianReinitialisationUsesTheHostDiagonalInEveryMode) {
  script_ = {{-30}, {0, 1}};
  HostRun run = make_run();
  run.iparam[4] = 1;  // normal search mode
  run.solve();
  const double* diagonal = calls_.back().w + 8 * (run.n + 1);
  EXPECT_DOUBLE_EQ(diagonal[0], 1.0);
  EXPECT_DOUBLE_EQ(diagonal[1], 1.0E-6);  // host entry 0 is raised to 1.0E-6
  EXPECT_DOUBLE_EQ(diagonal[2], 1.0);
}

// Status 20 abandons a run in progress: a new set-up, and the loop starts again from state 1.
TEST_F(RunEntryTest, AFreshStartAbandonsARunInProgress) {
  script_ = {{-20}, {-10}, {0, 1}};
  HostRun run = make_run();
  run.size_work_arrays();
  run.call();
  ASSERT_EQ(run.request, 9);
  run.x[0] = 4.0;  // the host moved on to another start point
  run.status = 20;
  run.call();
  EXPECT_EQ(resumes_, (std::vector<i64>{1, 1}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.request, 1);
  EXPECT_EQ(run.substep, 1);
  EXPECT_DOUBLE_EQ(run.rw[static_cast<std::size_t>(VUKPTR.start_x - 1)], 4.0);  // copied again
}

TEST_F(RunEntryTest, AFreshStartForgetsTheQpSolversSavedState) {
  script_ = {{-10}, {0, 1}};
  HostRun run = make_run();
  run.size_work_arrays();
  vuk::qp::qp_solver_state().fresh = false;
  vuk::qp::qp_solver_state().factor_job = 2;
  run.status = 20;
  run.call();
  EXPECT_TRUE(vuk::qp::qp_solver_state().fresh);
  EXPECT_EQ(vuk::qp::qp_solver_state().factor_job, 1);
}

TEST_F(RunEntryTest, StaleSubstepDoesNotSkipTheFirstEvaluation) {
  script_ = {{-10}, {0, 1}};
  HostRun run = make_run();
  run.size_work_arrays();
  run.status = 20;
  run.substep = 2;  // left from an earlier run
  run.call();
  EXPECT_EQ(run.request, 1);
  EXPECT_EQ(run.substep, 1);
}

TEST_F(RunEntryTest, LoopResultsMapToTheHostStatus) {
  struct Case {
    LoopStep end;
    i64 report_stage;
    i64 status;
    i64 request;
  };
  const Case cases[] = {
      {{0, 1, 1}, 0, 0, 7},
      {{2, 15, std::nullopt}, 0, -1, 0},
      {{2, 5, std::nullopt}, 0, -2, 0},
      {{2, 3, std::nullopt}, 0, -3, 0},
      {{2, 2, std::nullopt}, 0, -4, 0},
      {{2, 9, std::nullopt}, 0, -5, 0},
      {{1, std::nullopt, 6}, 0, -6, 0},
      {{2, 15, 7}, 0, -7, 0},
      {{1, std::nullopt, 8}, 0, -8, 0},
      {{2, 6, std::nullopt}, 0, -9, 0},
      {{0, 10, std::nullopt}, 0, -10, 7},
      {{2, 1, 1}, 0, -99, 0},
      {{0, 1, 1}, -1, -5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    resumes_.clear();
    script_ = {c.end};
    VUKINF.stage = c.report_stage;
    HostRun run = make_run();
    EXPECT_EQ(run.solve(), c.status);
    EXPECT_EQ(run.request, c.request);
    // A finished run is over: the next call with status 1 sets up a new one.
    resumes_.clear();
    VUKINF.stage = 0;
    script_ = {{0, 1, 1}};
    run.status = 1;
    run.call();
    EXPECT_EQ(resumes_, std::vector<i64>{1});
  }
}

TEST_F(RunEntryTest, AnUntrappedEndWarnsOnTheErrorUnit) {
  CapturedUnits units({fortran::kStderrUnit});
  script_ = {{2, 1, 1}};
  HostRun run = make_run();
  EXPECT_EQ(run.solve(), -99);
  EXPECT_EQ(units.records(fortran::kStderrUnit),
            std::vector<std::string>{"Warning - Untrapped Error Exit from VUK"});
}

TEST_F(RunEntryTest, AUserAbortInTheReportGivesItsBox) {
  script_ = {{0, 1, 1}};
  VUKINF.stage = -1;
  HostRun run = make_run();
  EXPECT_EQ(run.solve(), -5);
  EXPECT_TRUE(contains_block(
      console(), {box("+---------------------- ERROR ----------------------+"), "",
                  box("  Error return due to an ABORT from a user model"), box("  subroutine."), "",
                  box("  Action : Check the system output file for details.")}));
}

// The report files are flushed at every end of a run, so a host reads the whole report as
// soon as the status is back; also after a user abort in the report.
TEST_F(RunEntryTest, EveryEndFlushesTheReportFiles) {
  for (i64 stage : {0, -1}) {
    SCOPED_TRACE(stage);
    script_ = {{0, 1, 1}};
    resumes_.clear();
    VUKINF.stage = stage;
    HostRun run = make_run();
    run.solve();
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "small.qtslv");
    for (std::string line; std::getline(in, line);)
      lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(contains(lines, "                 subroutine."), stage < 0);
  }
}

}  // namespace
}  // namespace vuk::testing
