// Console prompts: the question line, defaults, re-asked invalid answers and end of input.
//
// Answers come from standard input, reopened on a file of prepared lines; the question goes
// to the console unit, which is not connected and so writes to standard output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "options/option_records.h"
#include "platform/fortran/stop.h"
#include "runtime/vuk_runtime.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vuk::i64;

class PromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VUK_SETDEF();
    VUK_OPTMCH.computer_type = 12;
    VUKEXE.embedded = vuk::kFalse;
  }

  // Standard input from now on reads these lines (each ended by a line end).
  void answers(const std::vector<std::string>& lines) {
    const fs::path file = dir_ / "stdin.txt";
    {
      std::ofstream out(file);
      for (const std::string& l : lines) out << l << '\n';
    }
    ASSERT_NE(std::freopen(file.c_str(), "r", stdin), nullptr);
  }

  vuk::testing::ScopedTempDir dir_{"vuk_prompts_"};
};

// The question of VUK_INTANS as the console shows it.
std::string int_question(const std::string& prompt, const std::string& shown) {
  return " " + prompt + " [" + shown + "] : ";
}

TEST_F(PromptsTest, IntegerAnswers) {
  struct Case {
    std::string prompt;
    i64 value;
    std::vector<std::string> input;
    std::string want_out;
    i64 want;
  };
  const std::string q = int_question("Enter Option", "       0");
  const std::vector<Case> cases = {
      {"Enter Option", 0, {""}, q, 0},
      {"Enter Option", 0, {"12"}, q, 12},
      {"Enter Option", 0, {"  +7   "}, q, 7},
      {"Enter Option", 0, {"1-2"}, q, 1},  // signs are accepted anywhere, the parse stops
      {"Enter Option", 0, {"--"}, q, 0},
      {"Enter Option",
       0,
       {"1A", "x 1", "12"},
       q + " Invalid answer \"1A\"\n" + q + " Invalid answer \"X 1\"\n" + q,
       12},
      {"", 5, {""}, int_question("Enter value", "       5"), 5},
      {"Enter Option", 123456789, {"3"}, int_question("Enter Option", "********"), 3},
      {"Enter Option", -1234567, {""}, int_question("Enter Option", "-1234567"), -1234567},
      // Leading blanks are kept, but the prompt is cut to its text length.
      {"  Ask me", 1, {""}, int_question("  Ask ", "       1"), 1},
      // A quote or a long prompt must not break the question's run-time format.
      {"Don't ask", 1, {""}, int_question("Don't ask", "       1"), 1},
      {std::string(75, 'p'), 2, {""}, int_question(std::string(75, 'p'), "       2"), 2},
  };
  for (const Case& c : cases) {
    answers(c.input);
    ::testing::internal::CaptureStdout();
    const i64 got = VUK_INTANS(c.prompt.data(), &c.value, c.prompt.size());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.want) << "input " << c.input.front();
    EXPECT_EQ(out, c.want_out) << "input " << c.input.front();
  }
}

TEST_F(PromptsTest, QuestionEndsItsLineOnSomePlatforms) {
  for (i64 icmp : {4, 5, 7, 12}) {
    VUK_OPTMCH.computer_type = icmp;
    answers({"4"});
    ::testing::internal::CaptureStdout();
    const i64 value = 0;
    const i64 got = VUK_INTANS("Enter Option", &value, 12);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, 4);
    const std::string q = int_question("Enter Option", "       0");
    EXPECT_EQ(out, icmp == 12 ? q : q + "\n") << "ICMP " << icmp;
  }
}

TEST_F(PromptsTest, FormatEndingPerPlatform) {
  struct Case {
    i64 icmp;
    std::string want;
    i64 want_len;
  };
  const std::string fmt = "(' Q [',I8,'] : ',$)";
  const std::vector<Case> cases = {
      {12, fmt + "      ", 20},
      {1, fmt + "      ", 20},
      {4, "(' Q [',I8,'] : ')        ", 18},
      {5, "(' Q [',I8,'] : ')        ", 18},
      {7, "(' Q [',I8,'] : ')        ", 18},
  };
  for (const Case& c : cases) {
    VUK_OPTMCH.computer_type = c.icmp;
    std::string text = fmt + "      ";
    i64 len = -1;
    GENFMT(text.data(), &len, text.size());
    EXPECT_EQ(text, c.want) << "ICMP " << c.icmp;
    EXPECT_EQ(len, c.want_len) << "ICMP " << c.icmp;
  }
}

TEST_F(PromptsTest, StringAnswers) {
  struct Case {
    std::string prompt, def;
    std::size_t result_len;
    std::string input;
    std::string want_out, want;
  };
  const std::vector<Case> cases = {
      {"Name", "abc", 8, "", " Name [abc] : ", "ABC     "},
      {"Name", "abc", 8, "'abc' x", " Name [abc] : ", "'abc' X "},
      {"Name", "abc", 8, "   hello", " Name [abc] : ", "HELLO   "},
      {"Name", "abc", 3, "abcdef", " Name [abc] : ", "ABC"},
      {"Name", "  two words ", 12, "", " Name [  two wor] : ", "TWO WORDS   "},
      {"", "", 4, "", " Enter string [ ] : ", "    "},
      {"  Name", "d", 4, "", "   Name [d] : ", "D   "},  // leading blanks kept, prompt whole
  };
  for (const Case& c : cases) {
    answers({c.input});
    std::string result(c.result_len, '?');
    ::testing::internal::CaptureStdout();
    VUK_CHARANS(result.data(), result.size(), c.prompt.data(), c.def.data(), c.prompt.size(),
                c.def.size());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.want) << "input \"" << c.input << "\"";
    EXPECT_EQ(out, c.want_out) << "input \"" << c.input << "\"";
  }
}

TEST_F(PromptsTest, YesNoAnswers) {
  struct Case {
    std::string prompt, def;
    std::vector<std::string> input;
    std::string want_out;
    bool want;
  };
  const std::vector<Case> cases = {
      {"Go on", "n", {"yes"}, " Go on [N] : ", true},
      {"Go on", "n", {""}, " Go on [N] : ", false},
      {"Go on", "yes", {""}, " Go on [Y] : ", true},
      {"Go on", " y", {""}, " Go on [N] : ", false},  // a leading blank gives "N"
      {"Go on", "", {"  no"}, " Go on [N] : ", false},
      {"",
       "Y",
       {"1", "maybe", "n"},
       " Enter Yes or No [Y] :  Invalid answer \"1\"\n Enter Yes or No [Y] : "
       " Invalid answer \"M\"\n Enter Yes or No [Y] : ",
       false},
  };
  for (const Case& c : cases) {
    answers(c.input);
    ::testing::internal::CaptureStdout();
    const i64 got = VUK_YESNO(c.prompt.data(), c.def.data(), c.prompt.size(), c.def.size());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, vuk::logical(c.want)) << "default \"" << c.def << "\"";
    EXPECT_EQ(out, c.want_out) << "default \"" << c.def << "\"";
  }
}

TEST_F(PromptsTest, PauseWaitsForOneLine) {
  answers({"ignored", "next"});
  ::testing::internal::CaptureStdout();
  VUK_PAUSE();
  char result[4];
  VUK_CHARANS(result, sizeof result, "Q", "d", 1, 1);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\n    Press ENTER to continue ... \n Q [d] : ");
  EXPECT_EQ(std::string(result, 4), "NEXT");
}

// A console unit below 2 is no console: the pause writes to the error unit instead.
TEST_F(PromptsTest, PauseWithoutAConsoleUnitWritesToTheErrorUnit) {
  for (const i64 unit : {0, 1}) {
    OPTUIO.std_unit = unit;
    answers({"ignored"});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    VUK_PAUSE();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "\n    Press ENTER to continue ... \n") << "unit " << unit;
    EXPECT_EQ(out, "") << "unit " << unit;
  }
}

TEST_F(PromptsTest, PauseWhenEmbeddedNeitherWritesNorReads) {
  VUKEXE.embedded = vuk::kTrue;
  answers({"first"});
  ::testing::internal::CaptureStdout();
  VUK_PAUSE();
  char result[5];
  VUK_CHARANS(result, sizeof result, "Q", "d", 1, 1);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, " Q [d] : ");
  EXPECT_EQ(std::string(result, 5), "FIRST");
}

TEST_F(PromptsTest, PauseIgnoresEndOfInput) {
  const auto body1 = [&] {
    answers({});
    VUK_PAUSE();
    std::exit(3);
  };
  EXPECT_EXIT(body1(), ::testing::ExitedWithCode(3), "");
}

// At end of input every prompt says so on the console and stops on an error, so that the
// calling script sees a non-zero exit status.
TEST_F(PromptsTest, EndOfInputEndsTheProcess) {
  const std::string message = "End of input\\.  Program exit\\.";
  // The console is sent to standard error, where the death test can read it.
  const auto body2 = [&] {
    answers({});
    ::dup2(2, 1);
    const i64 value = 3;
    VUK_INTANS("Count", &value, 5);
    std::exit(1);
  };
  EXPECT_EXIT(body2(), ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
              " Count \\[       3\\] :  " + message);
  const auto body3 = [&] {
    answers({});
    ::dup2(2, 1);
    char result[8];
    VUK_CHARANS(result, sizeof result, "Name", "x", 4, 1);
    std::exit(1);
  };
  EXPECT_EXIT(body3(), ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
              " Name \\[x\\] :  " + message);
  const auto body4 = [&] {
    answers({"maybe"});
    ::dup2(2, 1);
    VUK_YESNO("Go on", "y", 5, 1);
    std::exit(1);
  };
  EXPECT_EXIT(body4(), ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
              "Invalid answer \"M\"\n Go on \\[Y\\] :  " + message);
}

}  // namespace
