// The set-up of a run: the host's parameter tables, the option file over them, the case and
// search-mode repairs, the Hessian diagonal, and problems the set-up refuses or ends.
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include "host/problem_label.h"
#include "include/fstring.h"
#include "options/option_file_records.h"
#include "platform/sparse/vukprt.h"
#include "run_fixture.h"

namespace vuk::testing {
namespace {

const std::vector<std::string> kInvalidInteger = {
    "    *** ERROR - Invalid VUK integer parameter value was",
    "                entered through the HALVIK kernel. Check",
    "                validity and resubmit the problem"};
const std::vector<std::string> kInvalidReal = {
    "    *** ERROR - Invalid VUK real parameter value was", kInvalidInteger[1], kInvalidInteger[2]};

TEST_F(RunEntryTest, IntegerParametersApplyOnlyInsideTheirRanges) {
  make_run().solve();  // the words as a run with tables that change nothing leaves them
  const i64 iterations = VUKPM3.max_iterations;
  const i64 creep = VUKP12.creep_iterations;
  const i64 line_search = VUKP12.line_search_count;
  struct Case {
    std::vector<std::pair<int, i64>> entries;  // (entry, value)
    std::function<i64()> word;
    i64 expected;
    bool message;
  };
  const Case cases[] = {
      {{{1, 0}}, [] { return VUKPM3.max_iterations; }, iterations, false},
      {{{1, 25}}, [] { return VUKPM3.max_iterations; }, 25, false},
      {{{1, 99999999}}, [] { return VUKPM3.max_iterations; }, iterations, true},
      {{{2, 0}, {3, 20}}, [] { return VUKP12.creep_iterations; }, creep, false},
      {{{2, 1}, {3, 20}}, [] { return VUKP12.creep_iterations; }, 20, false},
      {{{22, -1}, {23, 0}}, [] { return VUKP12.line_search_count; }, -5, false},
      {{{22, 1}, {23, 7}}, [] { return VUKP12.line_search_count; }, 7, false},
      {{{22, 0}, {23, 7}}, [] { return VUKP12.line_search_count; }, 0, false},
      {{{22, 2}, {23, 7}}, [] { return VUKP12.line_search_count; }, line_search, false},
      {{{22, -1}, {23, std::numeric_limits<i64>::min()}},
       [] { return VUKP12.line_search_count; },
       std::numeric_limits<i64>::max(),
       false},
      {{{29, 1}}, [] { return VUK_MA28ED.block_triangular; }, -1, false},
      {{{24, 3}}, [] { return static_cast<i64>(VUKPM7.qp_iteration_factor * 10); }, 30, false},
      {{{17, -3}}, [] { return VUKPM3.print_frequency; }, -3, false},
      {{{42, 1}}, [] { return VUKFLTR.enabled; }, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.entries));
    VUK_SETDEF();
    hostutil::clear_host_messages();
    HostRun run = make_run();
    for (auto [entry, value] : c.entries) run.iparam[entry - 1] = value;
    run.solve();
    EXPECT_EQ(c.word(), c.expected);
    EXPECT_EQ(contains_block(console(), kInvalidInteger), c.message);
  }
}

TEST_F(RunEntryTest, RealParametersApplyOnlyWhenValidAndInRange) {
  make_run().solve();  // the words as a run with tables that change nothing leaves them
  const double search = VUKP14.hessian_scale;
  const double creep_step = VUKP12.creep_step;
  struct Case {
    int entry;
    double value;
    std::function<double()> word;
    double expected;
    bool message;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {8, 0.5, [] { return VUKP14.hessian_scale; }, 0.5, false},
      {8, 3.0, [] { return VUKP14.hessian_scale; }, search, false},
      {8, 1.0E+34, [] { return VUKP14.hessian_scale; }, search, true},
      {8, nan, [] { return VUKP14.hessian_scale; }, search, true},
      {3, 0.5, [] { return VUKP12.creep_step; }, creep_step, false},  // creep mode is off
      {1, 1.0E-9, [] { return OPTPM5.residual_tol; }, 1.0E-9, false},
      {15, 0.25, [] { return VUKFLTR.gammat; }, 0.25, false},
      {20, 0.6, [] { return VUKFLTR.etaphi; }, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    VUK_SETDEF();
    VUKFLTR = Vukfltr{};
    hostutil::clear_host_messages();
    HostRun run = make_run();
    run.rparam[c.entry - 1] = c.value;
    run.solve();
    EXPECT_EQ(c.word(), c.expected);
    EXPECT_EQ(contains_block(console(), kInvalidReal), c.message);
  }
}

// Every entry of both tables against its own option word: a value inside its accepted range
// sets the word, the nearest value outside leaves the word as a run without the entry leaves
// it, and neither gives a message. Words that the consistency pass clears unless a switch is
// on are checked with the switch on.
TEST_F(RunEntryTest, EveryParameterEntrySetsItsOwnWord) {
  struct Entry {
    bool real;
    int entry;
    double inside, outside;
    std::function<double()> word;
    std::pair<int, i64> switch_on = {0, 0};  // integer entry and value set with this one
  };
  const auto word_of = [](auto& w) { return std::function<double()>([&w] { return double(w); }); };
  const Entry entries[] = {
      {false, 1, 7, 0, word_of(VUKPM3.max_iterations)},
      {false, 2, 1, 2, word_of(VUKP12.creep_mode)},
      {false, 4, 3, -1, word_of(VUKPM3.min_iterations)},
      {false, 5, 2, 4, word_of(OPTPM9.search_mode)},
      {false, 6, 4, 5, word_of(VUKLS.algorithm)},
      {false, 7, 2, 3, word_of(VUKPM7.ma48_job)},
      {false, 8, 1, 2, word_of(OPTP11.eliminate_small)},
      {false, 9, 1, 2, word_of(OPTPM6.save_jdf)},
      {false, 10, 0, 2, word_of(VUKSCREEN.console)},
      {false, 11, 9, -1, word_of(VUKPM3.sqp_updates)},
      {false, 12, 17, -1, word_of(VUKPM7.refactor_frequency)},
      {false, 13, 0, -1, word_of(VUKHSL.lu_work_factor)},
      {false, 14, 0, -1, word_of(VUKPM3.active_set_factor)},
      {false, 15, 6, -1, word_of(VUKHSL.pivot_search)},
      {false, 16, 0, 2, word_of(OPTPM8.variable_scaling)},
      {false, 18, 1, 2, word_of(VUKPRT.lu_print)},
      {false, 19, 1, 2, word_of(OPTPM4.qp_print)},
      {false, 20, 5, 6, word_of(VUKSCREEN.adv_conv_mode)},
      {false, 21, 8, -1, word_of(VUKSCREEN.adv_conv_iterations)},
      {false, 24, 1, 11, word_of(VUKPM7.qp_iteration_factor)},
      {false, 25, 9, -1, word_of(VUKPM3.qp_updates)},
      {false, 26, 1, 2, word_of(VUKSCREEN.micro_handling)},
      {false, 27, 6, -1, word_of(VUKSCREEN.micro_max_calls)},
      {false, 28, 2, 3, word_of(VUKPRT.analysis_strategy)},
      {false, 30, 3, 0, word_of(VUKHSL.min_block)},
      {false, 31, 3, 4, word_of(VUKPRT.singularity_level)},
      {false, 32, 0, 3, word_of(VUKSCREEN.dependency_level)},
      {false, 33, 1, 2, word_of(VUKHSL.trust_mode)},
      {false, 34, 4, -1, word_of(VUKHSL.trust_fixed_its), {33, 1}},
      {false, 35, 5, -1, word_of(VUKHSL.trust_ramp_its)},
      {false, 36, 1, 2, word_of(VUKSCREEN.save_set_file)},
      {false, 37, 1, 2, word_of(VUKSCREEN.initial_active_set)},
      {false, 38, 1, 2, word_of(VUKSCREEN.report_active_set)},
      {false, 39, 2, 3, word_of(VUKSCREEN.infeasibility_level)},
      {false, 40, 0, 2, word_of(VUKHSL.icntl10)},
      {false, 41, 0, 2, word_of(VUKHSL.icntl11)},
      {false, 42, 1, 2, word_of(VUKFLTR.enabled)},
      {true, 1, 0.0, -1.0E-9, word_of(OPTPM5.residual_tol)},
      {true, 2, 0.0, -1.0E-9, word_of(OPTPM5.objective_tol)},
      {true, 4, 1.0E-30, 0.0, word_of(VUK_MA28HD.drop_tol), {8, 1}},
      {true, 5, 1.0, 0.999, word_of(VUKPRT.analysis_threshold)},
      {true, 6, 0.0, -1.0E-9, word_of(VUKSCREEN.adv_objective_tol)},
      {true, 7, 0.0, -1.0E-9, word_of(VUKSCREEN.adv_residual_tol)},
      {true, 8, 1.0E-9, 2.0000001, word_of(VUKP14.hessian_scale)},
      {true, 9, 0.0, -1.0E-9, word_of(VUKPM7.qp_tol)},
      {true, 10, 0.0, -1.0E-9, word_of(VUKSCREEN.micro_tol)},
      {true, 11, 1.0, 1.0000001, word_of(VUKHSL.full_density)},
      {true, 12, 0.0, -1.0E-9, word_of(VUKHSL.pivot_threshold)},
      {true, 13, 1.0, 1.0000001, word_of(VUKHSL.zero_pivot)},
      {true, 14, 1.0E-6, 0.9E-6, word_of(VUKHSL.trust_size), {33, 1}},
      {true, 15, 1.0, 1.0000001, word_of(VUKFLTR.gammat)},
      {true, 16, 1.0, 1.0000001, word_of(VUKFLTR.gammaf)},
      {true, 17, 1.0E-6, 0.9E-6, word_of(VUKFLTR.delta)},
      {true, 18, 1.0, 0.999, word_of(VUKFLTR.stheta)},
      {true, 19, 1.0, 0.999, word_of(VUKFLTR.sphi)},
      {true, 20, 0.5, 0.5000001, word_of(VUKFLTR.etaphi)},
      {true, 21, 1.0E-6, 0.9E-6, word_of(VUKFLTR.maxvln)},
      {true, 22, 1.0E-6, 0.9E-6, word_of(VUKFLTR.minvln)},
  };
  const auto run_with = [&](const Entry& e, std::optional<double> value) {
    VUK_SETDEF();
    VUKFLTR = Vukfltr{};  // zero at load, like the drop tolerance
    VUK_MA28HD = VukMa28hd{};
    hostutil::clear_host_messages();
    HostRun run = make_run();
    if (e.switch_on.first > 0) run.iparam[e.switch_on.first - 1] = e.switch_on.second;
    if (value && e.real) run.rparam[e.entry - 1] = *value;
    if (value && !e.real) run.iparam[e.entry - 1] = static_cast<i64>(*value);
    run.solve();
    EXPECT_FALSE(contains_block(console(), e.real ? kInvalidReal : kInvalidInteger));
    return e.word();
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(::testing::Message() << (e.real ? "RPARAM(" : "IPARAM(") << e.entry << ")");
    const double without = run_with(e, std::nullopt);
    EXPECT_NE(without, e.inside);
    EXPECT_EQ(run_with(e, e.inside), e.inside);
    EXPECT_EQ(run_with(e, e.outside), without);
  }
}

TEST_F(RunEntryTest, RaisedUpdateCountsDoNotChangeTheWorkArrayLayout) {
  HostRun run = make_run();
  run.size_work_arrays();
  const i64 lrw = run.lrw, liw = run.liw;
  run.iparam[10] = 40;  // SQP Hessian updates
  run.iparam[24] = 40;  // QP Hessian updates
  run.solve();
  EXPECT_EQ(VUKPM3.sqp_updates, 40);
  EXPECT_EQ(OPTDIM.lrw, lrw);
  EXPECT_EQ(OPTDIM.liw, liw);
}

TEST_F(RunEntryTest, TheWorkingDirectoryOptionFileOverridesTheHostTables) {
  write_file("vuk.ini", "Maximum Iterations = 7\n");
  HostRun run = make_run();
  run.iparam[0] = 25;
  run.solve();
  EXPECT_EQ(VUKPM3.max_iterations, 7);
}

// Both ways in refuse a value outside the option's range and leave the option as it was: the
// host's tables silently, the option file with a box.
TEST_F(RunEntryTest, TheOptionFileRefusesValuesTheHostTablesRefuse) {
  struct Case {
    const char* line;
    int rparam;
    double value;
    double* word;
  };
  const Case cases[] = {
      {"LU Pivot Threshold = 5\n", 12, 5.0, &VUKHSL.pivot_threshold},
      {"LU Analysis Threshold Parameter = 0.5\n", 5, 0.5, &VUKPRT.analysis_threshold},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    VUK_SETDEF();
    const double fallback = *c.word;
    HostRun from_table = make_run();
    from_table.rparam[c.rparam - 1] = c.value;
    from_table.solve();
    EXPECT_EQ(*c.word, fallback);

    VUK_SETDEF();
    write_file("vuk.ini", c.line);
    make_run().solve();
    EXPECT_EQ(*c.word, fallback);
    std::filesystem::remove(dir_ / "vuk.ini");
  }
}

TEST_F(RunEntryTest, TheOptionFileCannotChangeTheSolutionCase) {
  write_file("vuk.ini", "Solution Case = SIMULATE\n");
  HostRun run = make_run();
  run.solve();
  EXPECT_EQ(OPTPM6.solution_case, example::kOptimize);
  EXPECT_EQ(OPTUSR.solution_case, example::kOptimize);
  EXPECT_TRUE(
      contains(report("small.qtslv"), " *** WARNING: Attempt to Modify Solution Case Ignored ***"));
}

TEST_F(RunEntryTest, ScaledSearchWithoutObjectiveFallsBackToNormal) {
  example::Problem p = small_problem();
  p.objective_variables.clear();
  for (i64 mode : {2, 3}) {
    SCOPED_TRACE(mode);
    VUK_SETDEF();
    HostRun run = make_run(p);
    run.iparam[4] = mode;
    run.solve();
    EXPECT_EQ(OPTPM9.search_mode, mode == 3 ? 1 : 2);
    EXPECT_EQ(contains(report("small.qtslv"),
                       "               +------------------ INFORMATION --------------------+"),
              mode == 3);
  }
}

TEST_F(RunEntryTest, InitialHessianDiagonalBySearchMode) {
  struct Case {
    i64 mode;
    double search;
    double free_entry;       // X1 and X3
    double objective_entry;  // X2, host Hessian entry 0
  };
  const Case cases[] = {
      {0, 1.0, 1.0E-6, 1.0E-6},    {1, 1.0, 1.0, 1.0},       {2, 0.5, 0.5, 1.0E-6},
      {3, 1.0E-4, 1.0E-9, 1.0E-6}, {3, 1.0, 1.0E-6, 1.0E-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    VUK_SETDEF();
    calls_.clear();
    resumes_.clear();
    HostRun run = make_run();
    run.iparam[4] = c.mode;
    run.rparam[7] = c.search;
    run.solve();
    ASSERT_FALSE(calls_.empty());
    const double* diagonal = calls_.front().w + 8 * (run.n + 1);
    EXPECT_DOUBLE_EQ(diagonal[0], c.free_entry);
    EXPECT_DOUBLE_EQ(diagonal[1], c.objective_entry);
    EXPECT_DOUBLE_EQ(diagonal[2], c.free_entry);
  }
}

TEST_F(RunEntryTest, AdvancedSearchListsTheObjectiveHessianWhenAsked) {
  // The host hands the Hessian diagonal at the start point over with its first call.
  struct CurvedModel : LinearModel {
    void hessian_diagonal(std::span<const double>, std::span<double> h) const override {
      h[1] = -2.5;
    }
  } model;
  HostRun run(small_problem(), model);
  run.output_dir = dir_.string();
  run.iparam[4] = 2;   // advanced search mode
  run.iparam[17] = 1;  // LU statistics print
  run.solve();
  EXPECT_TRUE(contains_block(report("small.qtslv"),
                             {"", " Hessian Initialization at Iteration    0", "",
                              " Variable Name                                Value",
                              " " + std::string(40, '-') + " " + std::string(15, '-'),
                              " X2                                         2.5000000E+00"}));
}

TEST_F(RunEntryTest, ProblemRecordsOfTheSetUp) {
  HostRun run = make_run();
  run.solve();
  EXPECT_EQ(OPTDAT.n, 3);
  EXPECT_EQ(VUKMSC.m, 1);
  EXPECT_EQ(OPTDAT.nz, 3);
  EXPECT_EQ(OPTDAT.m_plus_nz, 4);
  EXPECT_EQ(OPTDAT.shortest_row, 3);
  EXPECT_EQ(OPTDAT.longest_row, 3);
  EXPECT_DOUBLE_EQ(OPTDAT.density, 100.0);
  EXPECT_EQ(std::string_view(OPTFIL.path, 6), "SMALL ");
  const i64 length = OPTFIL.length;  // a packed member: read by value
  EXPECT_EQ(length, 6);
  EXPECT_EQ(std::string_view(OPTLBL.line[2], 80),
            "*                            SMALL                                             *");
  EXPECT_EQ(OPTMOD.first_variable[1], 4);
  EXPECT_EQ(OPTMOD.first_nonzero[1], 4);
  EXPECT_EQ(std::string_view(VUK_VUKCXN.unit_name[0], 5), "SMALL");
  EXPECT_DOUBLE_EQ(OPTJAC.ratio[0], 1.0);
  EXPECT_EQ(OPTJAC.mode[0], 1);
}

// The row-length statistics take the shortest and the longest Jacobian row; they are set before
// the degrees-of-freedom check, which this problem fails.
TEST_F(RunEntryTest, RowLengthStatisticsTakeTheShortestAndLongestRow) {
  example::Problem p = small_problem();
  p.variables.push_back({"X4", "", 1.0, 0.0, 10.0, 'B', ' '});
  p.equations = {"R1", "R2", "R3", "R4"};
  p.row_start = {1, 4, 5, 9, 10};  // lengths 3, 1, 4, 1
  p.columns = {1, 2, 3, 4, 1, 2, 3, 4, 2};
  HostRun run = make_run(p);
  run.solve();
  EXPECT_EQ(OPTDAT.shortest_row, 1);
  EXPECT_EQ(OPTDAT.longest_row, 4);
  EXPECT_EQ(OPTDAT.m_plus_nz, 13);
  EXPECT_DOUBLE_EQ(OPTDAT.density, 100.0 * 9 / (4 * 4));
}

// One unit holds the whole problem and takes its model directory from the problem path;
// several units are copied from the host's tables, an empty one marked inactive. Words left by
// an earlier run are reset.
TEST_F(RunEntryTest, UnitTablesOfOneAndOfSeveralUnits) {
  const auto stale = [] {
    VUK_VUKCXN.per_unit[0] = VUK_VUKCXN.per_unit[1] = 99;
    VUK_VUKCXN.status[0] = VUK_VUKCXN.status[1] = -7;
    OPTJAC.mode[0] = OPTJAC.mode[1] = -1;
    OPTJAC.ratio[0] = OPTJAC.ratio[1] = 0.25;
    VUKMAI.inactive[0] = VUKMAI.inactive[1] = '?';
  };
  const auto text = [](const char* field, std::size_t len) {
    return std::string(vuk::frtrim(std::string_view(field, len)));
  };

  stale();
  example::Problem p = small_problem();
  p.name = "PLANTS\\SMALL";
  std::filesystem::create_directory(dir_ / "plants");  // the reports follow the whole path
  HostRun one = make_run(p);
  EXPECT_EQ(one.solve(), 0);
  EXPECT_EQ(VUK_VUKCXN.nu, 1);
  EXPECT_EQ(text(OPTSUB.directory[0], kUnitTextLen), "PLANTS\\");
  EXPECT_EQ(text(VUK_VUKCXN.unit_name[0], kModelNameLen), "PLANTS\\SMALL");
  EXPECT_EQ(
      (std::vector<i64>{OPTMOD.variables[0], OPTMOD.equations[0], OPTMOD.first_variable[0],
                        OPTMOD.first_equation[0], OPTMOD.first_nonzero[0], OPTMOD.first_variable[1],
                        OPTMOD.first_equation[1], OPTMOD.first_nonzero[1]}),
      (std::vector<i64>{3, 1, 1, 1, 1, 4, 2, 4}));
  EXPECT_EQ((std::vector<i64>{VUK_VUKCXN.order[0], VUK_VUKCXN.order[1], VUK_VUKCXN.order[2],
                              VUK_VUKCXN.status[0], VUK_VUKCXN.per_unit[0], OPTJAC.mode[0]}),
            (std::vector<i64>{1, 1, 2, 1, 0, 1}));
  EXPECT_DOUBLE_EQ(OPTJAC.ratio[0], 1.0);
  EXPECT_EQ(VUKMAI.inactive[0], ' ');

  stale();
  p = small_problem();
  p.units = {{"FEED", 3, 1, 1, 1, 1}, {"SPARE", 0, 0, 4, 2, 4}};
  HostRun two = make_run(p);
  EXPECT_EQ(two.solve(), 0);
  EXPECT_EQ(VUK_VUKCXN.nu, 2);
  EXPECT_EQ(text(VUK_VUKCXN.unit_name[0], kModelNameLen), "FEED");
  EXPECT_EQ(text(VUK_VUKCXN.unit_name[1], kModelNameLen), "SPARE");
  EXPECT_EQ(
      (std::vector<i64>{OPTMOD.variables[1], OPTMOD.equations[1], OPTMOD.first_variable[1],
                        OPTMOD.first_equation[1], OPTMOD.first_nonzero[1], OPTMOD.first_variable[2],
                        OPTMOD.first_equation[2], OPTMOD.first_nonzero[2]}),
      (std::vector<i64>{0, 0, 4, 2, 4, 4, 2, 4}));
  EXPECT_EQ((std::vector<i64>{VUK_VUKCXN.order[0], VUK_VUKCXN.order[1], VUK_VUKCXN.order[2],
                              VUK_VUKCXN.status[0], VUK_VUKCXN.status[1], VUK_VUKCXN.per_unit[0],
                              VUK_VUKCXN.per_unit[1], OPTJAC.mode[0], OPTJAC.mode[1]}),
            (std::vector<i64>{2, 1, 2, 1, 2, 0, 0, 1, 1}));
  EXPECT_DOUBLE_EQ(OPTJAC.ratio[1], 1.0);
  EXPECT_EQ(std::string(VUKMAI.inactive, 2), " *");
}

TEST_F(RunEntryTest, AFailedSpecificationCheckEndsTheFreshStartWithStatus10) {
  OPTUSR.status = 2;  // left by an earlier solve
  example::Problem p = small_problem();
  p.variables[1].spec = ' ';  // one declared variable short of the degrees of freedom
  HostRun run = make_run(p);
  expect_fresh_start_ended(run);
  EXPECT_EQ(OPTUSR.status, 0);

  // The same check failing for a host that passed 1 while no run was active is untrapped.
  CapturedUnits units({fortran::kStderrUnit});
  run.status = 1;
  run.call();
  EXPECT_EQ(run.status, -99);
  EXPECT_EQ(run.request, 42);
  EXPECT_EQ(units.records(fortran::kStderrUnit),
            std::vector<std::string>{"Warning - Untrapped Error Exit from VUK"});
  EXPECT_TRUE(resumes_.empty());

  // A host that passed 0 (the converged status) must not read the failure as convergence.
  run.status = 0;
  run.call();
  EXPECT_EQ(run.status, -99);
  EXPECT_EQ(units.records(fortran::kStderrUnit).size(), 2u);
  EXPECT_TRUE(resumes_.empty());
}

// More variables fixed by the case than degrees of freedom: the count check ends the fresh
// start with its box, before any start value is moved or the loop is called.
TEST_F(RunEntryTest, TooManyFixedVariablesEndTheRunWithTheirBox) {
  example::Problem p = small_problem();
  p.variables[1].problem = 'P';  // with X1 "N": three variables fixed in the OPTIMIZE case
  p.variables[2].problem = 'N';
  p.variables[2].value = -5.0;  // below its lower bound, but the run ends first
  HostRun run = make_run(p);
  expect_fresh_start_ended(run);
  EXPECT_DOUBLE_EQ(run.x[2], -5.0);
  EXPECT_TRUE(contains_block(
      console(),
      {box("+---------------------- ERROR ----------------------+"), "",
       box("  Error detected while in [VUK] system routine"),
       box("  CHKNDF.  The number of variables to be fixed for"),
       box("  this problem (    3) exceeds the number of"), box("  degrees of freedom (    2)."),
       "", box("  Action : Make sure the total number of CONST and"),
       box("  and MEAS (for the parameter/reconcile case) or CONST"),
       box("  and PARAM (for the simulate/optimize case) variables"),
       box("  is less or equal to N-M (degrees of freedom) in"),
       box("  the RUV data.  Note : Degrees of freedom that have"),
       box("  step bounds of ZERO are counted as fixed."), "",
       box("+---------------------------------------------------+")}));
  // More equations than variables leave fewer than no degrees of freedom: the same box.
  example::Problem tall = small_problem();
  tall.equations = {"BALANCE", "SPLIT", "MIX", "HEAT"};
  tall.row_start = {1, 4, 4, 4, 4};
  HostRun over = make_run(tall);
  hostutil::clear_host_messages();
  expect_fresh_start_ended(over);
  EXPECT_TRUE(contains(console(), box("  degrees of freedom (   -1).")));
}

// A set-up check that ends the run leaves its box in the solver report the host reads as soon
// as the call returns: the report is flushed at this end as at every other.
TEST_F(RunEntryTest, ASetUpCheckThatEndsTheRunLeavesItsBoxInTheReport) {
  example::Problem p = small_problem();
  p.variables[1].problem = 'P';
  p.variables[2].problem = 'N';
  HostRun run = make_run(p);
  expect_fresh_start_ended(run);
  std::ifstream in(dir_ / "small.qtslv");  // read as the host reads it, without a flush
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("  CHKNDF.  The number of variables to be fixed for"), std::string::npos);
}

TEST_F(RunEntryTest, AProblemPathWithAnUnknownSeparatorEndsTheRun) {
  example::Problem p = small_problem();
  p.name = "/data/small";
  HostRun run = make_run(p);
  run.size_work_arrays();
  run.call();
  EXPECT_EQ(run.status, 10);
  EXPECT_TRUE(contains_block(console(), {box("  Error parsing model or plant name from directory."),
                                         box("  The input string is  :"), "", box("/DATA/SMALL")}));
}

// The same path written with backslashes, as a host on this platform passes it: the run goes
// on, and the directory part stays in the report names, below the output directory.
TEST_F(RunEntryTest, AProblemPathWithBackslashesKeepsItsDirectoryInTheReportNames) {
  std::filesystem::create_directories(dir_ / "data" / "unit2");
  example::Problem p = small_problem();
  p.name = "data\\unit2\\Small";
  HostRun run = make_run(p);
  EXPECT_EQ(run.solve(), 0);
  EXPECT_EQ(resumes_, std::vector<i64>{1});
  EXPECT_FALSE(contains(console(), box("  Error parsing model or plant name from directory.")));
  EXPECT_FALSE(report("data/unit2/small.qtslv").empty());
  EXPECT_FALSE(report("data/unit2/small.qtact").empty());
}

TEST_F(RunEntryTest, ABlankProblemPathIsRefused) {
  example::Problem p = small_problem();
  p.name = "   ";
  HostRun run = make_run(p);
  EXPECT_EQ(run.solve(), -9);
  EXPECT_TRUE(contains(console(), box("  Error return because the problem has no name")));
  EXPECT_TRUE(resumes_.empty());
  // The run is not active: a corrected path starts a new set-up.
  run.path = "SMALL";
  run.status = 1;
  run.call();
  EXPECT_EQ(resumes_, std::vector<i64>{1});
}

TEST_F(RunEntryTest, AContinuingCallWithoutARunStartsOne) {
  script_ = {{-10}};
  HostRun run = make_run();
  run.size_work_arrays();
  run.status = 1;
  run.call();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.request, 1);
  EXPECT_EQ(resumes_, std::vector<i64>{1});
}

TEST_F(RunEntryTest, MalformedJacobianStructureIsRefused) {
  struct Case {
    std::vector<i64> row_start, columns, objective, map;
    const char* line;
  };
  const Case cases[] = {
      {{2, 1}, {1, 2, 3}, {2}, {1, 2, 3}, "  Error return because the Jacobian row pointers"},
      {{1, 5}, {1, 2, 3}, {2}, {1, 2, 3}, "  Error return because the Jacobian row pointers"},
      {{0, 4}, {1, 2, 3}, {2}, {1, 2, 3}, "  Error return because the Jacobian row pointers"},
      {{1, 4}, {1, 0, 3}, {2}, {1, 2, 3}, "  Error return because a Jacobian column index"},
      {{1, 4}, {1, 4, 3}, {2}, {1, 2, 3}, "  Error return because a Jacobian column index"},
      {{1, 4}, {1, 2, 3}, {9}, {1, 2, 3}, "  Error return because an objective variable index"},
      {{1, 4}, {1, 2, 3}, {2}, {1, 0, 3}, "  Error return because the variable map position"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    hostutil::clear_host_messages();
    OPTUSR.status = 2;  // left by an earlier solve
    HostRun run = make_run();
    run.iptr = c.row_start;
    run.jcol = c.columns;
    run.objective_vars = c.objective;
    run.variable_map = c.map;
    EXPECT_EQ(run.solve(), -9);
    EXPECT_EQ(OPTUSR.status, 0);
    EXPECT_TRUE(contains(console(), box(c.line)));
  }
  EXPECT_TRUE(resumes_.empty());
}

// Sizes far beyond the arrays the host allocated are refused by the work-array check before
// anything is read through them, also where the layout leaves the 64-bit range.
TEST_F(RunEntryTest, SizesBeyondTheAllocatedArraysAreRefusedBeforeTheyAreRead) {
  constexpr i64 kMax = std::numeric_limits<i64>::max();
  struct Case {
    i64 n, m, nz;
  };
  for (const Case& c : {Case{1'000'000'000, 1, 3}, Case{kMax, 1, 3}, Case{3, kMax, 3},
                        Case{3, 1, kMax}, Case{kMax, kMax, kMax}}) {
    SCOPED_TRACE(::testing::Message() << c.n << " " << c.m << " " << c.nz);
    hostutil::clear_host_messages();
    HostRun run = make_run();
    run.size_work_arrays();
    run.n = c.n;
    run.m = c.m;
    run.nz = c.nz;
    run.call();
    EXPECT_EQ(run.status, -9);
    EXPECT_TRUE(contains(console(), box("  Error return due to insufficient dimensioning for")));
    // Even a host that claims the largest arrays is refused a layout that does not fit.
    if (c.n == kMax || c.m == kMax || c.nz == kMax) {
      hostutil::clear_host_messages();
      run.lrw = run.liw = run.lcw = kMax;
      run.status = 20;
      run.call();
      EXPECT_EQ(run.status, -9);
      EXPECT_TRUE(contains(console(), box("  Error return due to insufficient dimensioning for")));
    }
  }
  EXPECT_TRUE(resumes_.empty());
}

// A start value that is no finite number is moved to a bound by the bound check.
TEST_F(RunEntryTest, NonFiniteStartValuesDoNotStopTheRun) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double value : {nan, inf, -inf}) {
    SCOPED_TRACE(value);
    script_ = {{-10}, {0, 1}};
    resumes_.clear();
    HostRun run = make_run();
    run.x[2] = value;
    EXPECT_EQ(run.solve(), 0);
    EXPECT_TRUE(std::isfinite(run.x[2]));
  }
}

// Bounds that are no finite numbers, or a lower bound above the upper bound of a free
// variable, leave no place to hold the variable: the set-up refuses them, naming it.
TEST_F(RunEntryTest, BoundsThatAreNotFiniteOrCrossedAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string non_finite = "  Error return because a value from the host is not";
  const std::string crossed = "  Error return because the lower bound of a variable";
  const struct {
    double lower, upper;
    std::string first_line, item;
  } cases[] = {{nan, 10.0, non_finite, "   Item     = lower bound"},
               {0.0, nan, non_finite, "   Item     = upper bound"},
               {-inf, 10.0, non_finite, "   Item     = lower bound"},
               {0.0, inf, non_finite, "   Item     = upper bound"},
               {5.0, 2.0, crossed, "  lies above its upper bound :"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lower << " " << c.upper);
    hostutil::clear_host_messages();
    resumes_.clear();
    HostRun run = make_run();
    run.xl[1] = c.lower;
    run.xu[1] = c.upper;
    EXPECT_EQ(run.solve(), -9);
    EXPECT_TRUE(resumes_.empty());
    EXPECT_TRUE(contains(console(), box(c.first_line))) << ::testing::PrintToString(console());
    EXPECT_TRUE(contains(console(), box(c.item)));
    EXPECT_TRUE(contains(console(), box("   Variable =      2  X2")));
  }
  // A fixed variable's bounds become its start value: crossed, they are no error.
  script_ = {{-10}, {0, 1}};
  resumes_.clear();
  HostRun fixed = make_run();
  fixed.xl[0] = 5.0;  // X1 is fixed in the OPTIMIZE case
  fixed.xu[0] = 2.0;
  EXPECT_EQ(fixed.solve(), 0);
}

// A fixed variable is held at its start value and never moved, so a start value that is not a
// number would become both of its bounds: the set-up refuses it. A free variable's start value
// that is not a number is moved to a bound as usual.
TEST_F(RunEntryTest, AFixedVariableWhoseStartIsNotANumberIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  HostRun run = make_run();
  run.x[0] = nan;  // X1 is fixed in the OPTIMIZE case
  EXPECT_EQ(run.solve(), -9);
  EXPECT_TRUE(resumes_.empty());
  EXPECT_TRUE(contains_block(
      console(), {box("  Error return because the start value of a fixed"),
                  box("  variable is not a number :"), "", box("   Variable =          1")}));

  hostutil::clear_host_messages();
  HostRun free_start = make_run();
  free_start.x[2] = nan;  // X3 is free
  free_start.solve();
  EXPECT_FALSE(resumes_.empty());
  EXPECT_FALSE(std::isnan(free_start.x[2]));
}

}  // namespace
}  // namespace vuk::testing

namespace vuk::testing {
namespace {

// Print Frequency = 0 in vuk.ini switches every message off, the file's own boxes included;
// the report files, opened before the file is read at the run's start, are created all the
// same and hold their banner only. The same value from IPARAM 17 creates none.
TEST_F(RunEntryTest, PrintFrequencyZeroFromTheOptionFileLeavesBannersOnly) {
  write_file("vuk.ini", "Print Frequency = 0\nMaximum Iterations = fifty\n");
  make_run().solve();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "small.qtslv"));
  // Only the banner that the set-up writes before it reads the file.
  const std::vector<std::string> lines = report("small.qtslv");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[2].find("VUK OPTIMIZATION SOLVER"), 28u);
  for (const std::string& line : console()) EXPECT_EQ(line, "");
  std::filesystem::remove(dir_ / "vuk.ini");

  start_library_afresh();
  std::filesystem::remove(dir_ / "small.qtslv");
  HostRun run = make_run();
  run.iparam[16] = 0;
  run.solve();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "small.qtslv"));
}

}  // namespace
}  // namespace vuk::testing
