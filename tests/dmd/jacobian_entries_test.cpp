// The callbacks of DMDMSD model routines: the current point by key, the entries of a
// collocation row, and the entries of a derivative-continuity row at a spline end.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dmd/dmdmsd_fixture.h"
#include "dmd/driver_layout.h"
#include "dmd/vuk_dmd.h"

namespace {

using vuk::i64;

class EntriesTest : public vuk::testing::DmdMsdTest {
 protected:
  // Answers for the console pauses of the refusals.
  void script_pauses() {
    const std::string input = dir_ + "stdin.txt";
    std::ofstream(input) << "\n\n\n\n";
    ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
  }
  static std::vector<std::string> sm_box(const std::string& what, const std::string& point,
                                         const std::string& order, const std::string& where) {
    const std::string in(17, ' ');
    return {"",
            "               +---------------------- ERROR ---------------------+",
            "",
            in + "Error return VUK_DMDMSDSM called by model",
            std::string(15 + 32, ' ') + "\"tube\"",
            "",
            in + what,
            in + "Current point in spline = " + point,
            in + "Current spline order    = " + order,
            "",
            in + "Action : Verify that smoothing is done",
            in + where,
            "",
            "               +--------------------------------------------------+"};
  }
};

TEST_F(EntriesTest, InfoSelectsAMemberByFourCharacters) {
  VUK_DMDCUR = VukDmdcur{3, 2, 5, 2, 4};
  const std::vector<std::pair<std::string, i64>> cases = {
      {"  next", 2}, {"maxp", 4},  {"POI", -1},    {"", -1},    {" Points", 2},
      {"POIN", 2},   {"order", 3}, {"NSPLINE", 5}, {"NEX", -1}, {"x", -1},
  };
  for (const auto& [key, value] : cases)
    EXPECT_EQ(VUK_DMDINFO(key.data(), key.size()), value) << key;
}

TEST_F(EntriesTest, CollocationRowEntriesFollowTheSplineOrder) {
  const std::vector<double> wrow{2.0, 3.0, 5.0, 7.0};
  const double dfdy = 100.0, dfdyp = 10.0;
  // A 3-point spline: the middle point's call leaves out its own entry.
  const std::vector<std::vector<double>> three = {{120, 30, 50}, {20, 50}, {20, 30, 150}};
  for (i64 point = 1; point <= 3; ++point) {
    VUK_DMDCUR = VukDmdcur{2, point, 1, 0, 3};
    std::vector<double> dfdx(8, -1.0);
    i64 count = 2;
    VUK_DMDMSDJC(&count, wrow.data(), &dfdy, &dfdyp, dfdx.data());
    const std::vector<double>& expected = three[point - 1];
    ASSERT_EQ(count, 2 + static_cast<i64>(expected.size())) << point;
    EXPECT_EQ(std::vector<double>(dfdx.begin() + 2, dfdx.begin() + count), expected) << point;
    EXPECT_EQ(dfdx[count], -1.0);
  }
  for (i64 point = 1; point <= 4; ++point) {
    VUK_DMDCUR = VukDmdcur{3, point, 1, 0, 4};
    std::vector<double> dfdx(4);
    i64 count = 0;
    VUK_DMDMSDJC(&count, wrow.data(), &dfdy, &dfdyp, dfdx.data());
    ASSERT_EQ(count, 4);
    for (i64 k = 1; k <= 4; ++k)
      EXPECT_EQ(dfdx[k - 1], dfdyp * wrow[k - 1] + (k == point ? dfdy : 0.0)) << point << k;
  }
}

// NM = 4: the weights of the last point of a 4-point spline, then those of the first point of
// the next, 3-point spline, one row of NM further on.
TEST_F(EntriesTest, SplineEndEntriesTieThePointToTheNextSpline) {
  std::vector<double> sg(4 * 4 * 2);
  for (std::size_t k = 0; k < sg.size(); ++k) sg[k] = static_cast<double>(k + 1);
  const double* srow = sg.data() + 3 * 4;  // SG(1, 4, 1)
  VUK_DMDCUR = VukDmdcur{3, 4, 2, 2, 4};
  std::vector<double> dfdx(10, 0.0);
  i64 count = 1, info = 7;
  VUK_DMDMSDSM(&count, srow, dfdx.data(), &info);
  EXPECT_EQ(info, 7);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(dfdx, (std::vector<double>{0, 13, 14, 15, 16, -17, -18, -19, 0, 0}));
}

TEST_F(EntriesTest, SplineEndEntriesAnywhereElseAreRefused) {
  script_pauses();
  std::vector<double> sg(32, 1.0), dfdx(10, 0.0);
  i64 count = 3, info = 7;
  VUK_DMDCUR = VukDmdcur{3, 2, 2, 2, 4};
  VUK_DMDMSDSM(&count, sg.data(), dfdx.data(), &info);
  EXPECT_EQ(info, -1);
  EXPECT_EQ(count, 3);
  const std::vector<std::string> box =
      sm_box("Current point not the last in the current spline", " 2", " 3",
             "only at the last point of every spline.");
  EXPECT_EQ(out_lines(), box);
  std::vector<std::string> on_std = box;
  on_std.insert(on_std.end(), {"", "    Press ENTER to continue ... "});
  EXPECT_EQ(std_lines(), on_std);

  // The last point of the last spline has no next spline to be continuous with.
  info = 7;
  VUK_DMDCUR = VukDmdcur{3, 4, 2, 0, 4};
  VUK_DMDMSDSM(&count, sg.data(), dfdx.data(), &info);
  EXPECT_EQ(info, -1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(dfdx, std::vector<double>(10, 0.0));
  const std::vector<std::string> last =
      sm_box("Current spline is the last: it has no next spline", " 4", " 3",
             "only at the last point of inner splines.");
  const std::vector<std::string> out = out_lines();
  ASSERT_EQ(out.size(), 2 * box.size());
  EXPECT_EQ(std::vector<std::string>(out.begin() + static_cast<long>(box.size()), out.end()), last);
}

}  // namespace
