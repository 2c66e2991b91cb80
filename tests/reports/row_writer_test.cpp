// Long tables are routed in blocks: every row reaches the unit once, in order, across the
// block boundaries, blank rows included.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/fortran/format.h"
#include "reports/report_call_fixture.h"
#include "reports/report_lines.h"

namespace vuk::testing {
namespace {

using RowWriterTest = ReportTest;

TEST_F(RowWriterTest, EveryRowArrivesOnceAndInOrder) {
  std::vector<std::string> want;
  {
    reports::RowWriter rows("OUT");
    for (int k = 1; k <= 100; ++k) {
      // Blank rows fall at the end of a block, at the start of the next and in the middle.
      const bool blank = k == 39 || k == 40 || k == 55;
      const std::string row = blank ? std::string() : " row " + std::to_string(k);
      rows.add(row);
      want.push_back(row);
    }
    rows.flush();
    rows.add(" after the flush");
    want.push_back(" after the flush");
  }
  const std::vector<std::string> got = lines(kOut);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(got[i].substr(0, got[i].find_last_not_of(' ') + 1), want[i]) << "row " << i + 1;
  EXPECT_TRUE(lines(kAct).empty());
}

// A row laid out in place gives the text of the general fields, the fall-back ones included,
// and keeps only the columns a routed line puts on a unit.
TEST(Row, FieldsReadAsTheGeneralRouteAndStopAtTheRoutedWidth) {
  using namespace fortran;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const double v : {0.0, -0.0, -1.5, 123456.75, 0.0999995, 1.0e-300, -9.999995e10, 4.9e-324,
                         kInf, -kInf, std::nan("")}) {
    // Blanks after each field: the columns past a field stay blank.
    std::array<char, reports::Row::kWidth> text;
    reports::Row row(text.data());
    row.g(v, 12, 5);
    row.blanks(2);
    row.d(v, 12, 5);
    row.blanks(1);
    row.d(v, 9, 5);  // too narrow: asterisks
    row.blanks(3);
    row.put('|');
    EXPECT_EQ(row.text(),
              fmt_g(v, 12, 5, 0, 1) + "  " + fmt_d(v, 12, 5, 1) + " " + fmt_d(v, 9, 5, 1) + "   |")
        << v;
  }
  std::array<char, reports::Row::kWidth> text;
  reports::Row row(text.data());
  row.i(-42, 6);
  row.blanks(1);
  row.i(1234567, 6);
  row.a("abc", 5);
  row.a("abcdef", 3);
  row.blanks(2);
  row.put('*');
  EXPECT_EQ(row.text(), "   -42 ******  abcabc  *");

  row.clear();
  std::string want;
  for (int k = 1; k <= 12; ++k) {
    row.d(k * 1.25, 12, 5);
    row.put('|');
    want += fmt_d(k * 1.25, 12, 5, 1) + "|";
  }
  row.a(std::string(40, 'x'), 40);
  EXPECT_EQ(row.text(), want.substr(0, reports::Row::kWidth));
}

}  // namespace
}  // namespace vuk::testing
