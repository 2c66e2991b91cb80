// The slack column opened in and closed from the compressed Jacobian rows, the equation scale
// factors with their warnings, and the scaling and unscaling of rows and multipliers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qp/vuk_qp.h"
#include "qp_message_capture.h"

namespace {

using vuk::i64;
using vuk::testing::QpMessageTest;
using vuk::testing::recs;
using Lines = std::vector<std::string>;

// Compressed rows with room for one more entry per row.
struct Rows {
  i64 m;
  std::vector<i64> ptr;
  std::vector<i64> col;
  std::vector<double> val;

  Rows(std::vector<i64> p, std::vector<i64> c, std::vector<double> v)
      : m(static_cast<i64>(p.size()) - 1), ptr(std::move(p)), col(std::move(c)), val(std::move(v)) {
    col.resize(col.size() + static_cast<std::size_t>(m), -1);
    val.resize(val.size() + static_cast<std::size_t>(m), -1.0);
  }
  void shift(i64 mode) { SHFTCN(&m, col.data(), ptr.data(), val.data(), &mode); }
};

struct ShiftCase {
  const char* name;
  std::vector<i64> ptr;
  std::vector<i64> col;
  std::vector<double> val;
};

class SlackColumnTest : public ::testing::TestWithParam<ShiftCase> {};

// After opening, every row holds its old entries in order followed by the slot; filling the
// slots and closing gives back the rows exactly.
TEST_P(SlackColumnTest, OpensOneSlotPerRowAndClosesThemExactly) {
  const ShiftCase& c = GetParam();
  Rows r(c.ptr, c.col, c.val);
  const Rows before = r;
  r.shift(1);
  for (i64 i = 1; i <= r.m; ++i) {
    const std::size_t iu = static_cast<std::size_t>(i);
    ASSERT_EQ(r.ptr[iu], before.ptr[iu] + i) << "row " << i;
    const i64 len = before.ptr[iu] - before.ptr[iu - 1];
    for (i64 k = 0; k < len; ++k) {
      const auto from = static_cast<std::size_t>(before.ptr[iu - 1] - 1 + k);
      const auto to = static_cast<std::size_t>(r.ptr[iu - 1] - 1 + k);
      EXPECT_EQ(r.col[to], before.col[from]) << "row " << i << " entry " << k;
      EXPECT_EQ(r.val[to], before.val[from]) << "row " << i << " entry " << k;
    }
    // The slot, as the QP step fills it: the slack column and the residual.
    const auto slot = static_cast<std::size_t>(r.ptr[iu] - 2);
    r.col[slot] = 99;
    r.val[slot] = 0.5 * static_cast<double>(i);
  }
  r.shift(2);
  EXPECT_EQ(r.ptr, before.ptr);
  const std::size_t nz = static_cast<std::size_t>(before.ptr.back() - 1);
  EXPECT_EQ(std::vector<i64>(r.col.begin(), r.col.begin() + static_cast<long>(nz)),
            std::vector<i64>(before.col.begin(), before.col.begin() + static_cast<long>(nz)));
  EXPECT_EQ(std::vector<double>(r.val.begin(), r.val.begin() + static_cast<long>(nz)),
            std::vector<double>(before.val.begin(), before.val.begin() + static_cast<long>(nz)));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SlackColumnTest,
    ::testing::Values(ShiftCase{"OneRow", {1, 3}, {1, 2}, {1.5, -2.0}},
                      ShiftCase{"EmptyMiddleRow", {1, 3, 3, 6}, {1, 3, 2, 1, 3}, {1, 2, 3, 4, 5}},
                      ShiftCase{"EmptyFirstRow", {1, 1, 2, 4}, {2, 1, 2}, {7, 8, 9}},
                      ShiftCase{"AllEmpty", {1, 1, 1}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SlackColumn, OtherModesLeaveTheRowsAlone) {
  Rows r({1, 2, 3}, {1, 2}, {1.0, 2.0});
  const Rows before = r;
  r.shift(0);
  r.shift(3);
  EXPECT_EQ(r.ptr, before.ptr);
  EXPECT_EQ(r.col, before.col);
  EXPECT_EQ(r.val, before.val);
}

class RowScalingTest : public QpMessageTest {
 protected:
  // Scale factors of the rows (slack entries already in place) over N = columns + 1.
  std::vector<double> scale(const Rows& r, i64 sw, std::vector<i64> eqmap) {
    const i64 n = r.m + 2;
    std::vector<double> s(static_cast<std::size_t>(n), -7.0);
    CALCSC(&n, &r.m, r.val.data(), r.col.data(), r.ptr.data(), s.data(), &sw, eqmap.data());
    return s;
  }
};

const Lines kSingularJacobianBox = {
    "",
    "               +-------------------- WARNING ----------------------+",
    "",
    "                 Error return due to a numerically SINGULAR Jacobian",
    "                 matrix detected before the search direction",
    "                 calculation.  At least one equation has all ZERO",
    "                 elements.",
    "",
    "                 Action : Check your model source code to make sure",
    "                 the VUK X variables that enter your model are being",
    "                 properly mapped into your local model variables.",
    "                 Also check other constant data that could",
    "                 make the residuals zero if they had no values.",
    "",
    "                 Example :  f(x) = c*( x(1)*x(2) + x(3) ) ; c = 0",
    "",
    "               +---------------------------------------------------+"};

// Rows: largest 1e-3 (floor 0.01), only a residual 0.5, largest 4 with a negative entry, all
// zero, very small, a NaN.
Rows mixed_rows() {
  return Rows({1, 3, 4, 6, 7, 8, 9}, {1, 3, 3, 2, 3, 1, 3, 2},
              {1e-4, -1e-3, 0.5, 2.0, -4.0, 0.0, 1e-16, std::nan("")});
}

TEST_F(RowScalingTest, ScalesToAUnitLargestEntryAndNamesRowsWithoutDerivatives) {
  const std::vector<double> s = scale(mixed_rows(), 1, {11, 12, 13, 14, 15, 16});
  EXPECT_EQ(s, (std::vector<double>{100.0, 2.0, 0.25, 1.0, 1.0, 100.0, 1.0, 1.0}));
  Lines expected =
      recs({" JACOBIAN WARNING => Equation     14 has all zero values for its "
            "derivatives.",
            " JACOBIAN WARNING => Equation     15 has very small values for its "
            "derivatives."});
  for (const std::string& l : recs(kSingularJacobianBox)) expected.push_back(l);
  EXPECT_EQ(out_lines(), expected);
  EXPECT_EQ(std_lines(), expected);
}

TEST_F(RowScalingTest, SwitchOffKeepsUnitFactorsButStillWarns) {
  for (const i64 sw : {0, -3}) {
    const std::vector<double> s = scale(mixed_rows(), sw, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(s, std::vector<double>(8, 1.0)) << "switch " << sw;
  }
  const Lines out = out_lines();
  ASSERT_EQ(out.size(), 2 * (2 + kSingularJacobianBox.size()));
  EXPECT_EQ(out[0], vuk::testing::rec(" JACOBIAN WARNING => Equation      4 has all zero values "
                                      "for its derivatives."));
}

TEST_F(RowScalingTest, ResidualAloneIsNoWarningAndSmallRowsAloneGiveNoBox) {
  const std::vector<double> s = scale(Rows({1, 2, 3}, {3, 1}, {0.5, 1e-20}), 1, {1, 2});
  EXPECT_EQ(s[0], 2.0);
  EXPECT_EQ(s[1], 1.0);
  EXPECT_EQ(out_lines(), recs({" JACOBIAN WARNING => Equation      2 has very small values for "
                               "its derivatives."}));
}

TEST_F(RowScalingTest, StopsNamingRowsAfterAThousandAllZeroRows) {
  // 1500 rows without entries, then one very small row past the limit.
  std::vector<i64> ptr(1502, 1);
  ptr[1501] = 2;
  Rows r(ptr, {1}, {1e-20});
  std::vector<i64> eqmap(1501);
  for (std::size_t i = 0; i < eqmap.size(); ++i) eqmap[i] = static_cast<i64>(i) + 1;
  scale(r, 1, eqmap);
  const Lines out = out_lines();
  ASSERT_EQ(out.size(), 1000 + kSingularJacobianBox.size());
  EXPECT_EQ(out[999], vuk::testing::rec(" JACOBIAN WARNING => Equation   1000 has all zero values "
                                        "for its derivatives."));
  EXPECT_EQ(Lines(out.begin() + 1000, out.end()), recs(kSingularJacobianBox));
}

TEST(RowScale, ScalesRowsAndBringsMultipliersBack) {
  Rows r({1, 3, 4}, {1, 2, 2}, {2.0, -4.0, 8.0});
  const std::vector<double> s = {0.25, 0.125, 1.0};
  std::vector<double> mult = {3.0, 5.0, 7.0};
  i64 mode = 1;
  QPSCAL(&r.m, r.val.data(), mult.data(), r.col.data(), r.ptr.data(), s.data(), &mode);
  EXPECT_EQ(std::vector<double>(r.val.begin(), r.val.begin() + 3),
            (std::vector<double>{0.5, -1.0, 1.0}));
  EXPECT_EQ(mult, (std::vector<double>{3.0, 5.0, 7.0}));
  mode = 2;
  QPSCAL(&r.m, r.val.data(), mult.data(), r.col.data(), r.ptr.data(), s.data(), &mode);
  EXPECT_EQ(std::vector<double>(r.val.begin(), r.val.begin() + 3),
            (std::vector<double>{2.0, -4.0, 8.0}));
  EXPECT_EQ(mult, (std::vector<double>{0.75, 0.625, 7.0}));
  mode = 5;
  QPSCAL(&r.m, r.val.data(), mult.data(), r.col.data(), r.ptr.data(), s.data(), &mode);
  EXPECT_EQ(mult, (std::vector<double>{0.75, 0.625, 7.0}));
}

}  // namespace
