// The stand-ins for host-supplied routines end the process naming themselves; the cycle
// hooks hold their console conversations.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/option_records.h"
#include "platform/fortran/stop.h"
#include "support/captured_units.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vuk::i64;

struct Stub {
  std::string name;
  std::function<void()> call;
};

TEST(HostStubsDeathTest, EachStubNamesItselfOnUnit20AndStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  i64 i = 1;
  i64 pair[2] = {1, 1};
  double value = 0.0;
  double values[2] = {};
  i64 ivalues[2] = {};
  char text[80];
  char one = 'x';
  const std::vector<Stub> stubs = {
      {"VUK_VNSRCH", [&] { VUK_VNSRCH(&i, "FEED", &i, &i, &i, 4); }},
      {"VUK_WINFO", [&] { VUK_WINFO(values, &i, &i); }},
      {"VUK_IWINFO", [&] { VUK_IWINFO(ivalues, &i, &i); }},
      {"VUK_CWINFO", [&] { VUK_CWINFO(text, &i, &i, sizeof text); }},
      {"VUK_WSET", [&] { VUK_WSET(pair, &value); }},
      {"VUK_CWSET", [&] { VUK_CWSET(&i, &one, 1); }},
      {"VUK_OBJMARK", [&] { VUK_OBJMARK(&i, &i); }},
      {"VUK_OPTMARK", [] { VUK_OPTMARK(); }},
      {"VUK_RECMARK", [] { VUK_RECMARK(); }},
      {"VUKRSP", [] { VUKRSP(); }},
      {"VUK_USSIZE", [] { VUK_USSIZE(); }},
      {"VUKRES",
       [&] {
         VUKRES(&i, &i, ivalues, ivalues, ivalues, ivalues, ivalues, ivalues, ivalues, ivalues,
                ivalues, values, values, values, &i, &i, text, text, &i, text, &i, 32, 8, 6);
       }},
  };
  for (const Stub& s : stubs) {
    SCOPED_TRACE(s.name);
    EXPECT_EXIT(s.call(), ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
                "^  ROUTINE " + s.name +
                    " is not linked in with Q\\+/HALVIK\n  FATAL ERROR -- STOPPING \n$");
  }
}

// With only the stand-ins linked, an attribute query on a plant's model table reaches the
// variable search and ends the process there, whatever it asks for; it never returns a result.
TEST(HostStubsDeathTest, AnAttributeQueryStopsInTheVariableSearch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto query_attribute = [](const std::string& q) {
    VUK_SETDEF();
    // One model, as a run set-up leaves the table.
    VUK_VUKCXN.nu = VUK_VUKCXN.order[0] = 1;
    VUK_VUKCXN.order[1] = VUK_VUKCXN.status[0] = 1;
    vuk::fassign(VUK_VUKCXN.unit_name[0], VUK_MODEL_NAME_LEN, "FEED");
    OPTMOD.first_variable[0] = 1;
    OPTMOD.first_variable[1] = 4;
    std::string query = q + std::string(40, ' ');
    char suffix[8];
    char text[80];
    double value = 0.0;
    i64 code = 1, ivalue = 0, status = 0;
    VUK_GETATTR(query.data(), &code, suffix, &value, text, &ivalue, &status, query.size(),
                sizeof suffix, sizeof text);
    std::exit(3);  // a result came back
  };
  for (const std::string q : {"FEED_X1.VAL", "X1", "tank_level.DES"}) {
    SCOPED_TRACE(q);
    EXPECT_EXIT(query_attribute(q), ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
                "^  ROUTINE VUK_VNSRCH is not linked in with Q\\+/HALVIK\n  FATAL ERROR -- "
                "STOPPING \n$");
  }
}

class HooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = vuk::kFalse;
    VUKPM3.print_frequency = 1;
  }
  void TearDown() override { VUK_SETDEF(); }
  // Standard input from now on reads this text.
  void input(const std::string& text) {
    const fs::path file = dir_ / "stdin.txt";
    std::ofstream(file) << text;
    ASSERT_NE(std::freopen(file.c_str(), "r", stdin), nullptr);
  }
  static std::vector<std::string> trimmed(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) out.emplace_back(vuk::frtrim(l));
    return out;
  }
  vuk::testing::ScopedTempDir dir_{"vuk_hooks_"};
};

const std::vector<std::string> kWakeUp = {"", "", " Finished cycle... Scheduler alerted.",
                                          " Please enter the STATUS (0=stop, 1=continue)"};

TEST_F(HooksTest, OfflineWakeUpAsksOnTheReportChannel) {
  struct Case {
    std::string input;
    i64 want;
  };
  // No answer, or an answer that is no integer, reads as 0 (stop).
  for (const Case& c :
       std::vector<Case>{{"0\n", 0}, {"1\n", 1}, {"  7 \n", 7}, {"", 0}, {"go\n", 0}}) {
    SCOPED_TRACE(c.input);
    vuk::testing::CapturedUnits units({OPTUIO.out_unit, OPTUIO.std_unit});
    input(c.input);
    const i64 solution_case = 1;
    i64 status = -5;
    VUK_WKPOFL(&solution_case, &status);
    EXPECT_EQ(status, c.want);
    EXPECT_EQ(trimmed(units.records(OPTUIO.out_unit)), kWakeUp);
    EXPECT_TRUE(units.records(OPTUIO.std_unit).empty());
  }
}

TEST_F(HooksTest, OnlineWakeUpAsksOnTheConsole) {
  vuk::testing::CapturedUnits units({OPTUIO.out_unit, OPTUIO.std_unit});
  input("1\n");
  const i64 solution_case = 1;
  i64 status = 0;
  WKPONL(&solution_case, &status);
  EXPECT_EQ(status, 1);
  std::vector<std::string> lines = trimmed(units.records(OPTUIO.std_unit));
  ASSERT_GE(lines.size(), 4u);
  lines.erase(lines.begin(), lines.end() - 4);  // after whatever clears the screen
  EXPECT_EQ(lines, kWakeUp);
  EXPECT_TRUE(units.records(OPTUIO.out_unit).empty());
}

TEST_F(HooksTest, SleepHooksWaitForOneLine) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online);
    vuk::testing::CapturedUnits units({OPTUIO.std_unit});
    input("\nnext\n");
    const i64 arg = 1;
    if (online) {
      SLPONL(&arg, &arg, &arg);
    } else {
      VUK_SLPOFL();
    }
    std::vector<std::string> lines = trimmed(units.records(OPTUIO.std_unit));
    ASSERT_GE(lines.size(), 2u);
    lines.erase(lines.begin(), lines.end() - 2);
    EXPECT_EQ(lines,
              (std::vector<std::string>{" Begin hibernation.", " Press <RETURN> to continue."}));
    // Exactly one line was consumed.
    char rest[16] = {};
    ASSERT_NE(std::fgets(rest, sizeof rest, stdin), nullptr);
    EXPECT_STREQ(rest, "next\n");
  }
}

TEST_F(HooksTest, NotificationHooksWriteNothing) {
  vuk::testing::CapturedUnits units({OPTUIO.out_unit, OPTUIO.std_unit});
  const i64 n = 1;
  i64 status = 4;
  MVDONL();
  VUKSCH(&n, &n, "ERROR  ", &n, &status, 7);
  EXPECT_EQ(status, 4);
  EXPECT_TRUE(units.records(OPTUIO.std_unit).empty());
  EXPECT_TRUE(units.records(OPTUIO.out_unit).empty());
}

}  // namespace
