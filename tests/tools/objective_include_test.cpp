// Objective include files (OBJINC) line for line, compiled by gfortran, and the text helpers
// SLENTH and GETKEY.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "tools/vuk_tools.h"
#include "tools_fixture.h"

namespace vuk::testing {
namespace {

const std::string kDash =
    "C-----------------------------------------------------------------------";

// A 65-character name in the short tag form (":" in columns 22 and 38) or the extended one.
std::string short_tag(const std::string& name) {
  std::string t = fpad(name, 21) + ":" + fpad("DB", 15) + ":";
  return fpad(t, 65);
}
std::string extended_tag(const std::string& name) {
  return fpad(fpad(name, 41) + ":", 65);
}

struct Call {
  std::string marks;
  std::string names;  // 65 characters each
  i64 status = 0;
  i64 run(i64 mode, const std::string& file = "plant") {
    const i64 n = static_cast<i64>(marks.size());
    OBJINC(&n, marks.data(), names.data(), &mode, file.data(), &status, 1, 65, file.size());
    return status;
  }
};

class ObjincTest : public ToolsTest {};

TEST_F(ObjincTest, ShortTagsGiveTheFrameAndOneLinePerMarkedVariable) {
  Call c{"* *", short_tag("FLOW1") + short_tag("PRESS2") + short_tag("TEMP3")};
  EXPECT_EQ(c.run(1), 1);
  const std::vector<std::string> body = {
      "      FLOW1                 = X(    1)",
      "      TEMP3                 = X(    3)",
  };
  const auto expect = [&](const std::string& title) {
    std::vector<std::string> lines = {kDash, "C", title, "C", "C"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("C");
    lines.push_back(kDash);
    return lines;
  };
  EXPECT_EQ(file_lines("plant.POB"),
            expect("C    PARAMETER Problem Mapping from \"model\" RUV data."));
  EXPECT_EQ(c.run(2), 1);
  EXPECT_EQ(file_lines("plant.OOB"),
            expect("C    OPTIMIZE Problem Mapping from \"model\" RUV data."));
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(ObjincTest, DigitLedNamesArePrefixedInTheFileAndInTheCallersArray) {
  Call c{"*", short_tag("3RD")};
  EXPECT_EQ(c.run(1), 1);
  const auto lines = file_lines("plant.POB");
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[5], "C WARNING=> Illegal FORTRAN variable name 3RD                  ");
  EXPECT_EQ(lines[6], "C was prefixed by X (model name begins with a number).");
  EXPECT_EQ(lines[7], "      X3RD                  = X(    1)");
  // The tag past the name keeps its place.
  EXPECT_EQ(c.names, short_tag("X3RD"));
}

TEST_F(ObjincTest, TheExtendedFormOfTheFirstNameGivesFortyOneColumns) {
  Call c{"**", extended_tag("REACTOR_OUTLET_TEMPERATURE_OF_TRAIN_A") + extended_tag("F")};
  EXPECT_EQ(c.run(1), 1);
  const auto lines = file_lines("plant.POB");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], "      " + fpad("REACTOR_OUTLET_TEMPERATURE_OF_TRAIN_A", 41) + " = X(    1)");
  EXPECT_EQ(lines[6], "      " + fpad("F", 41) + " = X(    2)");
}

TEST_F(ObjincTest, FailuresGiveStatusMinusOneAndLeaveNoFile) {
  // Text only after column 40 counts as a blank name.
  const std::string late = std::string(44, ' ') + "LATE" + std::string(17, ' ');
  struct Case {
    const char* what;
    std::string marks, names;
    i64 mode;
    std::string file;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"blank names in MODE 1",
       "***",
       short_tag("A") + late + std::string(65, ' '),
       1,
       "plant",
       {" plant.POB File Write Error: Index-    2   Missing FORTRAN Variable Name",
        " plant.POB File Write Error: Index-    3   Missing FORTRAN Variable Name"}},
      {"a blank name in MODE 2", "**", short_tag("A") + late, 2, "plant", {}},
      {"MODE 3", "*", short_tag("A"), 3, "plant", {}},
      {"a file that cannot be opened",
       "*",
       short_tag("A"),
       1,
       "nodir/plant",
       {" Unable to open include file: nodir/plant.POB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = std_lines().size();
    Call call{c.marks, c.names};
    EXPECT_EQ(call.run(c.mode, c.file), -1);
    EXPECT_FALSE(exists("plant.POB"));
    EXPECT_FALSE(exists("plant.OOB"));
    // Messages reach STD blank-padded to the router's width.
    std::vector<std::string> shown;
    const auto lines = std_lines();
    for (auto l = lines.begin() + static_cast<std::ptrdiff_t>(before); l != lines.end(); ++l)
      shown.emplace_back(frtrim(*l));
    EXPECT_EQ(shown, c.messages);
  }
}

TEST_F(ObjincTest, NoVariablesGiveOnlyTheFrame) {
  Call c{"", ""};
  EXPECT_EQ(c.run(2), 1);
  EXPECT_EQ(file_lines("plant.OOB"),
            (std::vector<std::string>{kDash, "C",
                                      "C    OPTIMIZE Problem Mapping from \"model\" RUV data.", "C",
                                      "C", "C", kDash}));
}

TEST_F(ObjincTest, TheFileCompilesInsideAFortranRoutine) {
  if (std::string(VUK_GFORTRAN).empty() ||
      std::string(VUK_GFORTRAN).find("NOTFOUND") != std::string::npos)
    GTEST_SKIP() << "gfortran is not installed";
  Call c{"* **", short_tag("FLOW1") + short_tag("X") + short_tag("TEMP3") + short_tag("9LIVES")};
  ASSERT_EQ(c.run(1), 1);
  write_file("obj.f", text({"      SUBROUTINE OBJ(X)", "      IMPLICIT NONE",
                            "      DOUBLE PRECISION X(4), FLOW1, TEMP3, X9LIVES",
                            "      INCLUDE 'plant.POB'", "      X(2) = FLOW1 + TEMP3 + X9LIVES",
                            "      END"}));
  const std::string cmd = "cd '" + dir().string() + "' && " + std::string(VUK_GFORTRAN) +
                          " -ffixed-form -fdefault-integer-8 -c obj.f";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(TextHelpers, SlenthGivesTheLastNonBlankWithinLen) {
  struct Case {
    std::string text;
    i64 len, expect;
  };
  const Case cases[] = {
      {fpad("REACTOR_TEMP", 65), 40, 12},
      {std::string(65, ' '), 40, 0},
      {"AB  CD  ", 4, 2},
      {"ABC", 0, 0},
      {"ABC", -3, -3},
  };
  for (const Case& c : cases) {
    i64 len = c.len;
    SLENTH(&len, c.text.data(), c.text.size());
    EXPECT_EQ(len, c.expect) << c.text << " " << c.len;
  }
}

TEST(TextHelpers, GetkeySplitsKeyAndSubscriptedName) {
  struct Case {
    std::string token, key, name;
  };
  const Case cases[] = {
      {"ABC_X_1_2_Y", "ABC", "X(1,2_Y)"},
      {"KEY_NAME_1_2", "KEY", "NAME(1,2)"},
      {"KEY_NAME_A_3", "KEY", "NAME_A(3)"},
      {"KEY_NAME", "KEY", "NAME"},
      {"TEMP", "", "TEMP"},
      {"_ABC", "", "ABC"},
      {"AB CD_EF", "AB CD", ""},
  };
  for (const Case& c : cases) {
    // Each token blank-padded in a longer field and at its exact length.
    for (const std::string& token : {fpad(c.token, 24), c.token}) {
      SCOPED_TRACE("'" + token + "'");
      std::string key(12, '#'), name(16, '#');
      GETKEY(token.data(), key.data(), name.data(), token.size(), key.size(), name.size());
      EXPECT_EQ(key, fpad(c.key, 12));
      EXPECT_EQ(name, fpad(c.name, 16));
    }
  }
}

TEST(TextHelpers, GetkeyDropsTheClosingParenthesisWhenNameIsFull) {
  const std::string token = "K_AB_1";
  std::string area = "####|";  // NAME is the first four characters, a guard after them
  std::string key(4, ' ');
  GETKEY(token.data(), key.data(), area.data(), token.size(), key.size(), 4);
  EXPECT_EQ(area, "AB(1|");
}

}  // namespace
}  // namespace vuk::testing
