#include "include/fstring.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedString, AssignPadsAndCuts) {
  char f[5];
  vuk::fassign(f, sizeof f, "AB");
  EXPECT_EQ(std::string(f, 5), "AB   ");
  vuk::fassign(f, sizeof f, "ABCDEFG");
  EXPECT_EQ(std::string(f, 5), "ABCDE");
}

TEST(FixedString, TrimmedLengthCountsFromFirstText) {
  EXPECT_EQ(vuk::ftext_len("  AB  "), 2u);
  EXPECT_EQ(vuk::flast_text("  AB  "), 4u);
  EXPECT_EQ(vuk::ftext_len(std::string_view("\b \t", 3)), 0u);
  EXPECT_EQ(vuk::ftrim("  AB C "), "AB C");
}

TEST(FixedString, ComparisonPadsShorterWithBlanks) {
  EXPECT_TRUE(vuk::fequal("OUT", "OUT   "));
  EXPECT_FALSE(vuk::fequal("OUT", "OUTX"));
}

}  // namespace
