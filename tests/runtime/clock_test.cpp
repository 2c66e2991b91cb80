// Clock, date and time texts, screen control and environment lookup.
//
// The clock and the screen clearing keep the platform code of their first call for the whole
// process, so every check of them runs in a fresh process (a death test in the "threadsafe"
// style re-executes the test binary) and reports back through its exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "options/option_records.h"
#include "platform/fortran/system_clock.h"
#include "runtime/vuk_runtime.h"
#include "support/temp_dir.h"
#include "tools/command_line.h"

namespace {

using vuk::i64;
using vuk::fortran::DateTime;

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VUK_SETDEF();
    VUK_OPTMCH.computer_type = 12;
    set_time({2021, 3, 5, 9, 5, 7, 0});
  }
  void TearDown() override {
    vuk::fortran::set_time_source({});
    vuk::fortran::set_command_runner({});
  }

  static void set_time(DateTime t) {
    vuk::fortran::set_time_source([t] { return t; });
  }
};

// Ends a fresh process with 0 when the value is what was expected, else prints both.
[[noreturn]] void exit_comparing(double got, double want) {
  if (got == want) std::exit(0);
  std::fprintf(stderr, "got %.10f want %.10f\n", got, want);
  std::exit(1);
}

TEST_F(ClockTest, JulianDayNumbers) {
  struct Case {
    i64 day, month, year;
    double want;
  };
  const std::vector<Case> cases = {
      {1, 1, 1990, 2447893.0},  {22, 12, 1989, 2447883.0}, {1, 3, 2000, 2451605.0},
      {29, 2, 2000, 2451604.0}, {1, 1, 2000, 2451545.0},   {31, 12, 1999, 2451544.0},
      {1, 3, 1900, 2415080.0},  {28, 2, 1900, 2415079.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VUK_JULIAN(&c.day, &c.month, &c.year), c.want)
        << c.day << "-" << c.month << "-" << c.year;
}

TEST_F(ClockTest, DateAndTimeTextsFollowThePlatformCode) {
  struct Case {
    i64 icmp;
    const char* date11;
    const char* date9;
    const char* time;  // "--------" when the argument is left unchanged
  };
  const std::vector<Case> cases = {
      {1, " 1-JAN-1990", " 1-JAN-90", "--------"},  {2, " 5-MAR-2021", " 5-MAR-21", " 9:05:07"},
      {3, " 5-MAR-2021", " 5-MAR-21", " 9:05:07"},  {4, " 1-JAN-1990", " 1-JAN-90", "--------"},
      {5, " 1-JAN-1990", " 1-JAN-90", "--------"},  {6, " 5-MAR-2021", " 5-MAR-21", "--------"},
      {7, " 1-JAN-1990", " 1-JAN-90", "--------"},  {8, " 1-JAN-1990", " 1-JAN-90", "--------"},
      {9, " 1-JAN-1990", " 1-JAN-90", "--------"},  {10, " 1-JAN-1990", " 1-JAN-90", "--------"},
      {11, " 5-MAR-2021", " 5-MAR-21", " 9:05:07"}, {12, " 5-MAR-2021", " 5-MAR-21", " 9:05:07"},
      {13, " 1-JAN-1990", " 1-JAN-90", "--------"},
  };
  for (const Case& c : cases) {
    VUK_OPTMCH.computer_type = c.icmp;
    std::string date11(11, '?'), date9(9, '?'), time(8, '-');
    SYSDAT2K(date11.data(), date11.size());
    SYSDAT(date9.data(), date9.size());
    SYSTIM(time.data(), time.size());
    EXPECT_EQ(date11, c.date11) << "ICMP " << c.icmp;
    EXPECT_EQ(date9, c.date9) << "ICMP " << c.icmp;
    EXPECT_EQ(time, c.time) << "ICMP " << c.icmp;
  }
}

TEST_F(ClockTest, TextFieldsOfOtherDatesAndLengths) {
  set_time({999, 12, 25, 23, 0, 9, 99});
  std::string date11(11, '?'), date9(9, '?'), time(8, '?');
  SYSDAT2K(date11.data(), date11.size());
  SYSDAT(date9.data(), date9.size());
  SYSTIM(time.data(), time.size());
  EXPECT_EQ(date11, "25-DEC-0999");
  EXPECT_EQ(date9, "25-DEC-99");
  EXPECT_EQ(time, "23:00:09");

  // A caller's field of another length is cut or blank-padded, never overrun.
  std::string shorter(5, '?'), longer(14, '?');
  SYSDAT2K(shorter.data(), shorter.size());
  SYSTIM(longer.data(), longer.size());
  EXPECT_EQ(shorter, "25-DE");
  EXPECT_EQ(longer, "23:00:09      ");
}

TEST_F(ClockTest, ClockCountsSecondsFromTheBaseDay) {
  // Midnight at the start of 23 December 1989 is one day after the base.
  const auto body1 = [&] {
    set_time({1989, 12, 23, 0, 0, 0, 0});
    double t = -1.0;
    VUK_CLOCK(&t);
    exit_comparing(t, 86400.0);
  };
  EXPECT_EXIT(body1(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ClockTest, ClockSumsTheTimeOfDayInSinglePrecision) {
  // 86399.99 is not representable in float: the sum comes out as 86399.9921875.
  const auto body2 = [&] {
    set_time({1989, 12, 22, 23, 59, 59, 99});
    double t = -1.0;
    VUK_CLOCK(&t);
    exit_comparing(t, 86399.9921875);
  };
  EXPECT_EXIT(body2(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ClockTest, ReadingsOneSecondApartDifferByOneSecond) {
  const auto body3 = [&] {
    double t1 = 0.0, t2 = 0.0;
    set_time({2021, 3, 5, 23, 59, 58, 37});
    VUK_CLOCK(&t1);
    set_time({2021, 3, 5, 23, 59, 59, 37});
    VUK_CLOCK(&t2);
    const double d = t2 - t1;
    std::exit(d > 1.0 - 1.0 / 128 && d < 1.0 + 1.0 / 128 ? 0 : 1);
  };
  EXPECT_EXIT(body3(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ClockTest, FixedDatePlatformGivesAConstantClock) {
  const auto body4 = [&] {
    VUK_OPTMCH.computer_type = 4;
    double t1 = 0.0, t2 = 0.0;
    VUK_CLOCK(&t1);
    set_time({2030, 7, 14, 17, 30, 0, 0});
    VUK_CLOCK(&t2);
    if (t1 != t2) std::exit(2);
    exit_comparing(t1, 864000.0);
  };
  EXPECT_EXIT(body4(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ClockTest, ClockKeepsThePlatformCodeOfItsFirstReading) {
  // The first reading on code 4 rules out the time of day for good; the date is still read
  // on every call, so switching to code 12 brings today's date but no time of day.
  const auto body5 = [&] {
    VUK_OPTMCH.computer_type = 4;
    double t = 0.0;
    VUK_CLOCK(&t);
    VUK_OPTMCH.computer_type = 12;
    set_time({1989, 12, 23, 12, 0, 0, 0});
    VUK_CLOCK(&t);
    exit_comparing(t, 86400.0);
  };
  EXPECT_EXIT(body5(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ClockTest, ClockKeepsTheMonthOfTheLastReadingThatNamedOne) {
  // A date whose month is not in the month table takes the month of the previous reading;
  // before any reading named one, that month is 0.
  const auto body6 = [&] {
    set_time({1990, 3, 1, 0, 0, 0, 0});
    const Optmth months = OPTMTH;
    const auto days_from_base = [](i64 day, i64 month, i64 year) {
      return (VUK_JULIAN(&day, &month, &year) - 2447883.0) * 86400.0;
    };
    double t = -1.0;
    std::memset(&OPTMTH, 'x', sizeof OPTMTH);
    VUK_CLOCK(&t);
    if (t != days_from_base(1, 0, 1990)) std::exit(2);
    OPTMTH = months;
    VUK_CLOCK(&t);
    if (t != days_from_base(1, 3, 1990)) std::exit(3);
    std::memset(&OPTMTH, 'x', sizeof OPTMTH);
    set_time({1990, 7, 1, 0, 0, 0, 0});
    VUK_CLOCK(&t);
    exit_comparing(t, days_from_base(1, 3, 1990));
  };
  EXPECT_EXIT(body6(), ::testing::ExitedWithCode(0), "");
}

// Runs the screen clearing in a fresh process and exits 0 when it did what was expected.
// Commands are recorded by the runner; router output to the console is captured.
struct ClearCase {
  i64 icmp;
  i64 no_clear_first;
  i64 no_clear_later;
  int clears_expected;  // over two calls
  bool by_command;      // clears through the system command rather than the escape line
};

[[noreturn]] void run_clear_case(const ClearCase& c) {
  std::vector<std::string> commands;
  vuk::fortran::set_command_runner([&commands](std::string_view cmd) {
    commands.emplace_back(cmd);
    return 0;
  });
  VUK_OPTMCH.computer_type = c.icmp;
  VUK_ARGI.no_clear = c.no_clear_first;
  ::testing::internal::CaptureStdout();
  VUK_CLRSCRN();
  VUK_ARGI.no_clear = c.no_clear_later;
  VUK_OPTMCH.computer_type = c.icmp == 12 ? 1 : 12;  // a later change must not matter either
  SYSCLR();
  const std::string out = ::testing::internal::GetCapturedStdout();

  // Each escape clear is one console line: a blank control column, cursor home and clear
  // screen, written to column 80.
  std::string escapes;
  if (!c.by_command)
    for (int k = 0; k < c.clears_expected; ++k) escapes += vuk::fpad(" \x1b[H\x1b[2J", 80) + "\n";
  int cls = 0;
  for (const std::string& cmd : commands) cls += cmd == "CLS" ? 1 : 100;
  const bool ok = out == escapes && (c.by_command ? cls == c.clears_expected : commands.empty());
  if (!ok) std::fprintf(stderr, "output %zu bytes, commands %zu\n", out.size(), commands.size());
  std::exit(ok ? 0 : 1);
}

TEST_F(ClockTest, ClearingTheScreenFollowsTheFirstCallsSettings) {
  std::vector<ClearCase> cases = {
      {12, 0, 0, 2, true}, {12, 0, 1, 2, true}, {12, 1, 0, 0, true}, {4, 0, 0, 0, false},
      {5, 0, 0, 0, false}, {1, 0, 0, 2, false}, {7, 1, 0, 0, false}, {7, 0, 1, 2, false},
  };
  for (i64 icmp : {2, 3, 6, 8, 9, 10, 11, 13}) cases.push_back({icmp, 0, 0, 2, false});
  for (const ClearCase& c : cases)
    EXPECT_EXIT(run_clear_case(c), ::testing::ExitedWithCode(0), "")
        << "ICMP " << c.icmp << " NOCL " << c.no_clear_first << "," << c.no_clear_later;
}

// The system's own clear program, stood in for by a script that leaves a mark when it runs.
// Cases: console a terminal or not, the program on the search path or not.
struct SystemClearCase {
  bool terminal;
  bool program;
  bool runs;
};

[[noreturn]] void run_system_clear_case(const SystemClearCase& c) {
  const vuk::testing::ScopedTempDir dir("vuk_clear_");
  const std::filesystem::path mark = dir / "cleared";
  if (c.program) {
    const std::filesystem::path script = dir / "clear";
    std::ofstream(script) << "#!/bin/sh\necho cleared > '" << mark.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  ::setenv("PATH", dir.string().c_str(), 1);
  if (c.terminal) {
    // A pseudo-terminal as standard output.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::exit(2);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave < 0 || ::dup2(slave, STDOUT_FILENO) < 0) std::exit(2);
  } else {
    ::testing::internal::CaptureStdout();
  }
  VUK_CLRSCRN();
  const bool wrote = !c.terminal && !::testing::internal::GetCapturedStdout().empty();
  std::exit(std::filesystem::exists(mark) == c.runs && !wrote ? 0 : 1);
}

TEST_F(ClockTest, DefaultClearRunsTheSystemsClearOnATerminalOnly) {
  const SystemClearCase cases[] = {
      {true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
  for (const SystemClearCase& c : cases)
    EXPECT_EXIT(run_system_clear_case(c), ::testing::ExitedWithCode(0), "")
        << "terminal " << c.terminal << " program " << c.program;
}

TEST_F(ClockTest, ReverseVideoOnlyOnCodesTwoAndThree) {
  for (i64 icmp = 1; icmp <= 13; ++icmp) {
    VUK_OPTMCH.computer_type = icmp;
    ::testing::internal::CaptureStdout();
    SYSGRH();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // One console line: a blank control column, then the reverse-video sequence.
    const std::string want = icmp == 2 || icmp == 3 ? vuk::fpad(" \x1b[7m", 80) + "\n" : "";
    EXPECT_EQ(out, want) << "ICMP " << icmp;
  }
}

TEST_F(ClockTest, EnvironmentLookup) {
  ASSERT_EQ(setenv("VUK_CLOCK_TEST_HOME", "/opt/vuk/home", 1), 0);
  unsetenv("VUK_CLOCK_TEST_UNSET");
  struct Case {
    std::string name;
    std::size_t result_len;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"VUK_CLOCK_TEST_HOME", 16, "/opt/vuk/home   "},
      {"VUK_CLOCK_TEST_HOME      ", 16, "/opt/vuk/home   "},  // trailing blanks are not the name
      {"VUK_CLOCK_TEST_HOME", 8, "/opt/vuk"},                 // cut to the caller's field
      {"VUK_CLOCK_TEST_UNSET", 6, "      "},
      {"          ", 6, "      "},
      {"", 6, "      "},
  };
  for (const Case& c : cases) {
    std::string result(c.result_len, '?');
    VUK_GETENV(result.data(), result.size(), c.name.data(), c.name.size());
    EXPECT_EQ(result, c.want) << "name \"" << c.name << "\"";
  }
  unsetenv("VUK_CLOCK_TEST_HOME");
}

}  // namespace
