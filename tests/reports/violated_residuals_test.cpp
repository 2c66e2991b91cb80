// The ranking of the most violated residuals, the scaled table on the active-bounds report and
// the sparsity and timing statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reports/report_call_fixture.h"

namespace vuk::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct RankCase {
  const char* name;
  i64 m, k, mode;
  std::vector<double> r, lambda;
  double f;
  std::vector<i64> idx;
  std::vector<double> val;
};

class Ranking : public ::testing::TestWithParam<RankCase> {};

TEST_P(Ranking, KeepsTheLargestMeasuresLargestFirst) {
  const RankCase& c = GetParam();
  const i64 nrows = static_cast<i64>(c.r.size());
  std::vector<double> lambda = c.lambda.empty() ? std::vector<double>(c.r.size(), 1.0) : c.lambda;
  std::vector<double> val(static_cast<std::size_t>(c.k), -7.0);
  std::vector<i64> idx(static_cast<std::size_t>(c.k), -7);
  CVIMAX(&c.m, &nrows, &c.k, c.r.data(), val.data(), lambda.data(), &c.f, &c.mode, idx.data());
  EXPECT_EQ(idx, c.idx);
  EXPECT_EQ(val, c.val);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ranking,
    ::testing::Values(
        RankCase{"AllZero", 3, 3, 2, {0, 0, 0}, {}, 0, {0, 0, 0}, {0, 0, 0}},
        RankCase{"OneViolated", 3, 3, 2, {0, -1.5, 0}, {}, 0, {2, 0, 0}, {1.5, 0, 0}},
        RankCase{"MoreRowsThanSlots", 5, 3, 2, {1, 5, 3, 2, 4}, {}, 0, {2, 5, 3}, {5, 4, 3}},
        RankCase{"EqualMeasuresLaterSlotFirst", 2, 3, 2, {2, -2}, {}, 0, {2, 1, 0}, {2, 2, 0}},
        RankCase{"EqualToTheSmallestKeptDoesNotReplace", 3, 2, 2, {3, 1, 1}, {}, 0, {1, 2}, {3, 1}},
        RankCase{"NotANumberNeverEnters", 2, 3, 2, {kNaN, 1}, {}, 0, {2, 0, 0}, {1, 0, 0}},
        RankCase{"ScaledByTheObjective", 2, 2, 1, {1, 3}, {2, 1}, -100, {2, 1}, {0.03, 0.02}},
        RankCase{"ScaledWithSmallObjective", 2, 2, 1, {1, 3}, {2, 1}, 0.5, {2, 1}, {3, 2}},
        RankCase{"BoundRowsWhenAskedFor", 1, 3, 2, {0.5, 2.0, -3.0}, {}, 0, {3, 1, 0}, {3, 0.5, 0}},
        RankCase{"NoSlots", 2, 0, 2, {1, 2}, {}, 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The scaled ranking as the plain rule states it: every row's |lambda * r| divided by
// max(|f|, 1), kept when it beats the replace slot.
void plain_scaled_ranking(const std::vector<double>& r, const std::vector<double>& lambda, double f,
                          std::vector<double>& val, std::vector<i64>& idx) {
  const std::size_t k = val.size();
  std::fill(val.begin(), val.end(), 0.0);
  std::fill(idx.begin(), idx.end(), i64{0});
  const double divisor = std::fmax(std::fabs(f), 1.0);
  std::size_t replace = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const double measure = std::fabs(lambda[i] * r[i]) / divisor;
    if (!(measure > std::fabs(val[replace]))) continue;
    val[replace] = measure;
    idx[replace] = static_cast<i64>(i + 1);
    double smallest = 1.0e20;
    for (std::size_t j = 0; j < k; ++j) {
      if (std::fabs(val[j]) <= std::fabs(smallest)) {
        smallest = val[j];
        replace = j;
      }
    }
  }
  for (std::size_t i = 0; i < k; ++i) {
    double largest = 0.0;
    std::size_t pick = i;
    for (std::size_t j = i; j < k; ++j) {
      if (std::fabs(val[j]) >= std::fabs(largest)) {
        largest = val[j];
        pick = j;
      }
    }
    std::swap(val[i], val[pick]);
    std::swap(idx[i], idx[pick]);
  }
}

// Rows that cannot displace the kept measure are passed over without the division; the ranking
// must stay the division's in every case: rows a few units in the last place either side of a
// kept measure times the divisor (where a rounding could decide), then rankings of zeros,
// subnormals, the edge of the normal range, huge values whose product overflows, infinities
// and NaN, under objectives from zero to infinite.
TEST(ScaledRanking, PassesOverRowsExactlyAsTheDivisionWouldRankThem) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kTiny = std::numeric_limits<double>::denorm_min();
  const std::vector<double> objectives{0.0,       -0.5, 1.0,   -3.0, 7.0 / 3.0, 1.0e10,
                                       0x1p+1000, kMax, -kInf, kNaN, kTiny,     1.0 + 0x1p-52};
  const std::vector<double> pool{0.0,      -0.0,     kTiny,    -kTiny * 3, 0x1p-1022, 0x1p-1000,
                                 0x1p-990, 1.0e-300, 1.0e-10,  0.1,        1.0,       -1.0,
                                 3.0,      1.0e10,   1.0e300,  -kMax,      kInf,      -kInf,
                                 kNaN,     0.7,      1.0 / 3.0};
  std::mt19937_64 random(36);
  const auto check = [](const std::vector<double>& r, const std::vector<double>& lambda, double f,
                        i64 k, int trial) {
    std::vector<double> want_val(static_cast<std::size_t>(k)), val(want_val.size(), -7.0);
    std::vector<i64> want_idx(want_val.size()), idx(want_val.size(), -7);
    plain_scaled_ranking(r, lambda, f, want_val, want_idx);
    const i64 m = static_cast<i64>(r.size()), mode = 1;
    CVIMAX(&m, &m, &k, r.data(), val.data(), lambda.data(), &f, &mode, idx.data());
    ASSERT_EQ(idx, want_idx) << "trial " << trial;
    for (std::size_t j = 0; j < val.size(); ++j)
      ASSERT_EQ(std::bit_cast<std::uint64_t>(val[j]), std::bit_cast<std::uint64_t>(want_val[j]))
          << "trial " << trial << " slot " << j;
  };
  // One kept measure q against each row a few units in the last place either side of
  // q * divisor: the rounding of that product decides.
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> binade(-1070, 1000);
  for (const double f : objectives) {
    const double divisor = std::fmax(std::fabs(f), 1.0);
    for (int n = 0; n < 300; ++n) {
      const double first = std::ldexp(mantissa(random), binade(random));
      const double kept = first / divisor;
      double t = kept * divisor;
      if (!std::isfinite(t)) continue;
      for (int s = 0; s < 3; ++s) t = std::nextafter(t, 0.0);
      for (int s = 0; s < 7; ++s, t = std::nextafter(t, kInf)) {
        ASSERT_NO_FATAL_FAILURE(check({first, t}, {1.0, 1.0}, f, 1, n));
      }
    }
  }
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  const auto draw = [&] { return pool[pick(random)]; };
  for (int trial = 0; trial < 4000; ++trial) {
    const double f = objectives[static_cast<std::size_t>(trial) % objectives.size()];
    const i64 k = std::array<i64, 4>{1, 2, 3, 10}[static_cast<std::size_t>(trial / 12) % 4];
    const std::size_t rows = 1 + static_cast<std::size_t>(trial % 29);
    std::vector<double> r(rows), lambda(rows);
    for (std::size_t i = 0; i < rows; ++i) {
      r[i] = draw();
      // Mostly unit prices, so that the residuals' near neighbours reach the test as they are.
      lambda[i] = trial % 3 == 0 ? draw() : 1.0;
    }
    ASSERT_NO_FATAL_FAILURE(check(r, lambda, f, k, trial));
  }
}

TEST_F(ReportTest, ScaledTableOnTheActiveBoundsReport) {
  const i64 m = 3, nbl = 0, nbu = 0, iprnt = 1, ncon = 3;
  const double f = 10.0;
  const std::vector<double> r{0.5, -2.0, 0.0}, lambda{6.0, 1.0, 3.0};
  const std::vector<i64> ibl{0}, ibu{0}, varmap{1}, eqmap{3, 1, 2};
  const std::string vardesc = fpad("V", 30);
  const std::string eqdesc =
      fpad("FIRST EQUATION", 65) + fpad("SECOND", 65) + std::string(40, 'T') + std::string(25, 'U');
  std::vector<i64> idx(10);
  std::vector<double> val(10);
  const i64 ncv = 10;
  VUKBND(&m, &nbl, &nbu, &f, r.data(), lambda.data(), &iprnt, ibl.data(), ibu.data(),
         vardesc.data(), eqdesc.data(), &ncv, idx.data(), val.data(), &ncon, varmap.data(),
         eqmap.data(), 30, 65);
  EXPECT_EQ(lines(kAct),
            recs({"", "",
                  "                                                  "
                  "                    Shadow   ",
                  " Index   Most Violated SCALED   Residuals         "
                  "   Residual         Price    ",
                  "====== ========================================   "
                  " ============    ============",
                  "     3 " + std::string(40, 'T') + "     5.00000D-01     6.00000D+00",
                  "     1 FIRST EQUATION                              -2.00000D+00     "
                  "1.00000D+00"}));
  EXPECT_TRUE(lines(kStd).empty());
}

TEST_F(ReportTest, ScaledTableWarnsOfAnOddSlotCountAndIsSilentWithoutPrinting) {
  const i64 m = 2, nbl = 0, nbu = 0, iprnt = 0, ncon = 2, ncv = 4;
  const double f = 1.0;
  const std::vector<double> r{1.0, 2.0}, lambda{1.0, 1.0};
  const std::vector<i64> ibl{0}, ibu{0}, varmap{1}, eqmap{1, 2};
  const std::string vardesc = fpad("V", 30), eqdesc = fpad("A", 65) + fpad("B", 65);
  std::vector<i64> idx(4);
  std::vector<double> val(4);
  VUKBND(&m, &nbl, &nbu, &f, r.data(), lambda.data(), &iprnt, ibl.data(), ibu.data(),
         vardesc.data(), eqdesc.data(), &ncv, idx.data(), val.data(), &ncon, varmap.data(),
         eqmap.data(), 30, 65);
  EXPECT_EQ(lines(kStd), recs({" vukbnd: NCV <> 10   NCV =      4"}));
  EXPECT_TRUE(lines(kAct).empty());
}

class StatisticsTest : public ReportTest {
 protected:
  void set_problem() {
    OPTDAT.n = 4;
    OPTDAT.nz = 7;
    OPTDAT.m_plus_nz = 9;
    OPTDAT.shortest_row = 3;
    OPTDAT.longest_row = 4;
    OPTDAT.density = 87.5;
    OPTDIM.lrw = 478;
    OPTDIM.liw = 205;
    OPTDIM.lcw = 53;
  }
  // The clock reading SECONDS ago.
  static double clock_ago(double seconds) {
    double now = 0.0;
    VUK_CLOCK(&now);
    return now - seconds;
  }
  void TearDown() override {
    OPTDAT = Optdat{};
    OPTDIM = Optdim{};
    VUK_OPTIME.model_time = VUK_OPTIME.jacobian_time = VUK_OPTIME.qp_time = 0.0;
    VUK_OPTIME.start_clock = 0.0;
    ReportTest::TearDown();
  }
};

TEST_F(StatisticsTest, SparsityAndTimingOfAKnownJacobian) {
  set_problem();
  OPTRPT.open_report = 1;
  // The run lasts two seconds plus the time between the two clock readings; on a loaded machine
  // the process can be descheduled between them, so the report is made again until that time
  // stays below the last shown digit, and only the last report's lines are compared.
  std::size_t out_from = 0, std_from = 0, rpt_from = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    out_from = lines(kOut).size();
    std_from = lines(kStd).size();
    rpt_from = lines(kRpt).size();
    VUK_OPTIME.model_time = 0.5;
    VUK_OPTIME.jacobian_time = 0.5;
    VUK_OPTIME.qp_time = 0.5;
    VUK_OPTIME.start_clock = clock_ago(2.0);
    MATSTS();
    if (std::fabs(VUK_OPTIME.start_clock - 2.0) < 0.004) break;
  }
  EXPECT_NEAR(VUK_OPTIME.start_clock, 2.0, 0.004);
  const auto since = [this](fortran::Unit u, std::size_t from) {
    const std::vector<std::string> all = lines(u);
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
  };
  EXPECT_EQ(since(kOut, out_from),
            recs({"",
                  "",
                  "",
                  " Sparsity and Sizing Statistics",
                  " ===================================",
                  " Number of variables                 4",
                  " Number of model nonzeros            7",
                  " Number of problem nonzeros          9",
                  " Average no. nonzeros/row         3.50",
                  " Minimum variables in row            3",
                  " Maximum variables in row            4",
                  " Number of fcn calls/Jac             0",
                  " Density of matrix               87.50 %",
                  " Minimum length of LW              478",
                  " Minimum length of LIW             205",
                  " Minimum length of LCW              53",
                  "",
                  "",
                  " Optimization Timing Statistics         Time      Percent",
                  " ================================      ========   =======",
                  "",
                  " MODEL computations                    1.00 secs    50.00 %",
                  " VUK computations                      0.50 secs    25.00 %",
                  " Miscellaneous                         0.50 secs    25.00 %",
                  " --------------------------------     ---------    -------",
                  " Total Optimization Time               2.00 secs   100.00 %",
                  ""}));
  const std::vector<std::string> out = since(kOut, out_from);
  const std::vector<std::string> timing(out.begin() + 16, out.end());
  EXPECT_EQ(since(kStd, std_from), timing);
  EXPECT_EQ(since(kRpt, rpt_from), timing);
}

TEST_F(StatisticsTest, ARunShorterThanTheFloorAndClocksThatOverlap) {
  set_problem();
  OPTDAT.m_plus_nz = OPTDAT.nz;  // no rows: the floor of one row keeps the average finite
  // The run is as long as the two clock readings are apart; on a loaded machine the process can
  // be descheduled between them for more than the floor, so the run is repeated until it is short.
  for (int attempt = 0; attempt < 20; ++attempt) {
    VUK_OPTIME.start_clock = clock_ago(0.0);
    MATSTS();
    if (VUK_OPTIME.start_clock == 1.0e-4) break;
  }
  EXPECT_DOUBLE_EQ(VUK_OPTIME.start_clock, 1.0e-4);
  auto out = lines(kOut);
  EXPECT_TRUE(has_block(out, {" Average no. nonzeros/row         7.00"}));
  EXPECT_TRUE(has_block(out, {" Total Optimization Time               0.00 secs   100.00 %"}));

  // Model time beyond the elapsed time: a negative remainder, percentages past the field.
  VUK_OPTIME.model_time = 30.0;
  VUK_OPTIME.start_clock = clock_ago(1.0);
  MATSTS();
  out = lines(kOut);
  EXPECT_TRUE(has_block(out, {" MODEL computations                   30.00 secs   ****** %"}));
  EXPECT_TRUE(
      has_line_starting(out, " Miscellaneous                       -29.00 secs   ****** %"));
}

}  // namespace
}  // namespace vuk::testing
