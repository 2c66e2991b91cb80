#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "platform/fortran/command_args.h"

namespace {

using vuk::i64;

class CommandLineTest : public ::testing::Test {
 protected:
  void TearDown() override { vuk::fortran::clear_command_arguments(); }
};

struct ParseCase {
  std::vector<std::string> args;  // element 0: the program as invoked
  std::string program;
  std::string plant;
  i64 silent, build, no_clear;
};

TEST_F(CommandLineTest, ProgramNamePlantNameAndSwitches) {
  const std::string long_plain(50, 'p');
  const std::string long_dir = "/" + std::string(65, 'd') + "/tool";
  const std::vector<ParseCase> cases = {
      {{"C:\\TOOLS\\ziruvi.exe", "-s", "PLANT1"}, "ZIRUVI.EXE", "PLANT1", 1, 0, 0},
      {{"/opt/bin/mysolver"}, "VUK", "MYSOLVER", 0, 0, 0},
      {{"/usr/local/bin/vukrun"}, "VUK", "", 0, 0, 0},
      {{"vukbld", "-NOCLEAR", "A", "b"}, "VUKBLD", "B", 0, 0, 1},
      {{"DUZIRA", "-Bxyz", "-Sanything", "-N"}, "DUZIRA", "-N", 1, 1, 0},
      {{"C:\\bin/sub\\ziruvi", "-noc"}, "ZIRUVI", "", 0, 0, 1},
      // A plain argument is cut to 40 characters; a program path to 60 before the name is
      // taken from it, so the last separator inside the first 60 characters counts.
      {{"ziruvi", long_plain}, "ZIRUVI", std::string(40, 'P'), 0, 0, 0},
      {{long_dir}, "VUK", std::string(40, 'D'), 0, 0, 0},
      // Arguments after the tenth are not read; an empty argument ends the reading.
      {{"ziruvi", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11"},
       "ZIRUVI",
       "A10",
       0,
       0,
       0},
      {{"ziruvi", "A", "", "B", "-S"}, "ZIRUVI", "A", 0, 0, 0},
      // No program name at all: the plant name stays blank.
      {{}, "VUK", "", 0, 0, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    vuk::fortran::set_command_arguments(c.args);
    VUK_PARSCMD();
    EXPECT_EQ(std::string(VUK_ARGC.program, 60), vuk::fpad(c.program, 60));
    EXPECT_EQ(std::string(VUK_ARGC.plant, 40), vuk::fpad(c.plant, 40));
    EXPECT_EQ(VUK_ARGI.silent, c.silent);
    EXPECT_EQ(VUK_ARGI.build, c.build);
    EXPECT_EQ(VUK_ARGI.no_clear, c.no_clear);
  }
}

TEST_F(CommandLineTest, SecondParseStartsFromBlankAndZero) {
  vuk::fortran::set_command_arguments({"ziruvi", "-S", "-B", "-NOC", "PLANT"});
  VUK_PARSCMD();
  vuk::fortran::set_command_arguments({"ziruvi"});
  VUK_PARSCMD();
  EXPECT_EQ(std::string(VUK_ARGC.plant, 40), std::string(40, ' '));
  EXPECT_EQ(VUK_ARGI.silent, 0);
  EXPECT_EQ(VUK_ARGI.build, 0);
  EXPECT_EQ(VUK_ARGI.no_clear, 0);
}

struct FetchCase {
  const char* what;
  i64 n;
  std::string on_entry;
  std::size_t arg_len;
  std::string arg;  // expected, before padding
  i64 len;
};

TEST_F(CommandLineTest, FetchOneArgument) {
  const std::string seventy(70, 'x');
  const std::string program = "/" + std::string(69, 'b');
  vuk::fortran::set_command_arguments({program, "PLANT123", seventy});
  const std::vector<FetchCase> cases = {
      {"plain", 1, "", 60, "PLANT123", 8},
      {"cut to the field", 1, "", 5, "PLANT", 8},
      {"beyond the last", 3, "", 60, "", -1},
      {"beyond the last, text on entry", 3, "OLD", 60, "", 0},
      {"too long, blank on entry", 2, "", 60, seventy.substr(0, 60), 70},
      {"too long, text on entry", 2, "OLD", 60, "", 0},
      {"too long, text on entry, the program", 0, "OLD", 60, program.substr(0, 60), 70},
      {"usable, text on entry", 1, "OLD", 60, "PLANT123", 8},
  };
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An exactly sized heap field: writing past it is caught under the address sanitizer.
    auto arg = std::make_unique<char[]>(c.arg_len);
    vuk::fassign(arg.get(), c.arg_len, c.on_entry);
    i64 len = 99;
    VUK_FGTARG(&c.n, arg.get(), &len, c.arg_len);
    EXPECT_EQ(std::string(arg.get(), c.arg_len), vuk::fpad(c.arg, c.arg_len));
    EXPECT_EQ(len, c.len);
  }
}

TEST_F(CommandLineTest, ProcessArgumentsWithoutRegistration) {
  vuk::fortran::clear_command_arguments();
  std::string program;
  EXPECT_GT(vuk::fortran::command_argument(0, program), 0);
  EXPECT_NE(program.find("test_tools"), std::string::npos);
  std::string none = "x";
  EXPECT_EQ(vuk::fortran::command_argument(-1, none), -1);
  EXPECT_TRUE(none.empty());
}

}  // namespace
