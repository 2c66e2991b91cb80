// The row kernels against plain dense computations on one small compressed-row matrix, and the
// dense dot product, with the order of accumulation, NaN and empty cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "qp/vuk_qp.h"

namespace {

using vuk::i64;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Five rows over four columns: a plain row, an empty row, a row of zeros, a row that names
// column 2 twice, and a row whose sum depends on the order of its terms.
struct Rows {
  i64 n = 4;
  std::vector<double> values = {3.0, -7.0, 2.0, 0.0, 0.0, 5.0, 1.5, -4.0, 1e16, 1.0, -1e16};
  std::vector<i64> index = {1, 3, 4, 2, 4, 2, 1, 2, 1, 2, 3};
  std::vector<i64> ptr = {1, 4, 4, 6, 9, 12};

  // Row j as a dense row; a repeated column adds up, as a product of the row with X does.
  std::vector<double> dense(i64 j) const {
    std::vector<double> row(static_cast<size_t>(n), 0.0);
    for (i64 k = ptr[j - 1]; k < ptr[j]; ++k) row[index[k - 1] - 1] += values[k - 1];
    return row;
  }

  double colvec(i64 j, const std::vector<double>& x, i64 mode, double start = 99.0) const {
    double result = start;
    COLVEC(&n, &j, index.data(), ptr.data(), values.data(), x.data(), &result, &mode);
    return result;
  }
};

TEST(RowKernels, RowTimesVectorSumOfSquaresAndLargestMagnitudeMatchDenseRows) {
  const Rows r;
  const std::vector<double> x = {0.5, -2.0, 3.0, 0.25};
  for (i64 j = 1; j <= 4; ++j) {
    SCOPED_TRACE(j);
    double dot = 0.0, squares = 0.0, largest = 0.0;
    for (i64 k = r.ptr[j - 1]; k < r.ptr[j]; ++k) {
      const double v = r.values[k - 1];
      squares += v * v;
      largest = std::max(largest, std::fabs(v));
    }
    const std::vector<double> row = r.dense(j);
    for (size_t c = 0; c < row.size(); ++c) dot += row[c] * x[c];
    EXPECT_DOUBLE_EQ(r.colvec(j, x, 1), dot);
    EXPECT_DOUBLE_EQ(r.colvec(j, x, 2), squares);
    EXPECT_DOUBLE_EQ(r.colvec(j, x, 3), largest);
  }
  // The empty row and the row of zeros give 0 in every mode, whatever RESULT held.
  for (i64 mode : {1, 2, 3}) {
    EXPECT_EQ(r.colvec(2, x, mode), 0.0);
    EXPECT_EQ(r.colvec(3, x, mode), 0.0);
  }
}

TEST(RowKernels, ModesOutsideOneToThreeGiveZero) {
  const Rows r;
  const std::vector<double> x = {1.0, 1.0, 1.0, 1.0};
  for (i64 mode : {0, 4, -1, 100}) EXPECT_EQ(r.colvec(1, x, mode), 0.0) << mode;
}

TEST(RowKernels, RowSumsAccumulateInPositionOrder) {
  const Rows r;
  // 1e16 + 1 rounds back to 1e16, so the sum in position order is 0 and not 1.
  EXPECT_EQ(r.colvec(5, {1.0, 1.0, 1.0, 1.0}, 1), 0.0);
}

TEST(RowKernels, NaNReachesTheResultOnlyThroughWhatTheModeReads) {
  Rows r;
  // Mode 1 reads X only at the row's columns; mode 2 never reads X.
  EXPECT_TRUE(std::isnan(r.colvec(1, {kNaN, 0.0, 0.0, 0.0}, 1)));
  EXPECT_DOUBLE_EQ(r.colvec(1, {1.0, kNaN, 1.0, 1.0}, 1), -2.0);
  EXPECT_DOUBLE_EQ(r.colvec(1, {kNaN, kNaN, kNaN, kNaN}, 2), 62.0);
  // A NaN value makes the largest magnitude NaN wherever it stands in the row.
  for (size_t k : {0u, 1u, 2u}) {
    Rows bad;
    bad.values[k] = kNaN;
    EXPECT_TRUE(std::isnan(bad.colvec(1, {1.0, 1.0, 1.0, 1.0}, 3))) << k;
  }
}

TEST(RowScatter, RowBecomesDenseRowWithZerosElsewhereAndTheLaterDuplicateWins) {
  const Rows r;
  for (i64 j = 1; j <= 3; ++j) {
    std::vector<double> dcol(4, -1.0);
    GENCOL(&r.n, &j, r.index.data(), r.ptr.data(), r.values.data(), dcol.data());
    EXPECT_EQ(dcol, r.dense(j)) << j;
  }
  std::vector<double> dcol(4, -1.0);
  const i64 j = 4;
  GENCOL(&r.n, &j, r.index.data(), r.ptr.data(), r.values.data(), dcol.data());
  EXPECT_EQ(dcol, (std::vector<double>{1.5, -4.0, 0.0, 0.0}));
}

TEST(RowScatter, ColumnsOutsideTheVectorAreLeftOut) {
  Rows r;
  r.index[0] = 5;  // past N
  r.index[1] = 0;
  std::vector<double> dcol(5, -1.0);  // one guard entry past N
  const i64 j = 1;
  GENCOL(&r.n, &j, r.index.data(), r.ptr.data(), r.values.data(), dcol.data());
  EXPECT_EQ(dcol, (std::vector<double>{0.0, 0.0, 0.0, 2.0, -1.0}));
}

TEST(DotProduct, SumsInIndexOrder) {
  const std::vector<double> x = {1.0, -2.0, 3.5}, y = {4.0, 0.5, 2.0};
  const i64 n = 3;
  EXPECT_EQ(DOTPRD(&n, x.data(), y.data()), 4.0 - 1.0 + 7.0);
  // 1e16 + 1 rounds back to 1e16: 0 in index order, 1 in any order that adds 1 last.
  const std::vector<double> big = {1e16, 1.0, -1e16}, ones = {1.0, 1.0, 1.0};
  EXPECT_EQ(DOTPRD(&n, big.data(), ones.data()), 0.0);
}

TEST(DotProduct, NoTermsGiveZeroWithoutReadingTheVectors) {
  for (i64 n : {0, -1, -100}) EXPECT_EQ(DOTPRD(&n, nullptr, nullptr), 0.0) << n;
}

TEST(DotProduct, NaNInEitherVectorReachesTheResult) {
  const i64 n = 2;
  const std::vector<double> x = {1.0, kNaN}, y = {1.0, 0.0};
  EXPECT_TRUE(std::isnan(DOTPRD(&n, x.data(), y.data())));
  EXPECT_TRUE(std::isnan(DOTPRD(&n, y.data(), x.data())));
}

}  // namespace
