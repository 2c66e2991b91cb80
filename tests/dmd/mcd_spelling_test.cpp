// A keyword of the MCD file that matches on its first four letters but spells another word is
// read as that keyword, and an Information box names the file, the line and what it was read
// as; the error count is not raised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dmd/mcd_fixture.h"

namespace {

using vuk::i64;
using vuk::testing::McdArgs;

class McdSpellingTest : public vuk::testing::McdTest {};

TEST_F(McdSpellingTest, AKeywordSpeltOtherwiseIsNamedWithWhatItIsReadAs) {
  const struct {
    std::string line;
    std::vector<std::string> told;  // the box's last two lines; none when the line is spelt right
  } rows[] = {
      {"Number of splins = 3",
       {"                 Keyword \"NUMBER OF SPLINS\"",
        "                 is read as \"Number of splines\"."}},
      {"Numbr of splines = 3",
       {"                 Keyword \"NUMBR OF SPLINES\"",
        "                 is read as \"Number of splines\"."}},
      {"Nmber of splines = 3", {}},  // refused by the reader itself: no keyword
      {"Number of splines = 3", {}},
      {"Number of spline = 3", {}},
      {"Number of discretised variables = 2", {}},
      {"Spline polynomal order (2) = 3",
       {"                 Keyword \"SPLINE POLYNOMAL ORDER\"",
        "                 is read as \"Spline polynomial order\"."}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    write_file({"! a model", row.line});
    McdArgs a(5, 4);
    const std::size_t before = std_lines().size();
    a.call(dir_, "model", 1);
    const std::vector<std::string> all = std_lines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before),
                                         all.end());
    if (row.line.starts_with("Nmber")) {
      EXPECT_EQ(a.nerr, 1);
      continue;
    }
    EXPECT_EQ(a.nerr, 0);
    if (row.told.empty()) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[1], "               +------------------ Information --------------------+");
    EXPECT_EQ(lines[3], "                 File \"" + file_name() + "\", line      2");
    EXPECT_EQ(lines[5].substr(0, 27), "                 in field \"");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 9), row.told);
  }
}

}  // namespace
