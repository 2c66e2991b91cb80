// Recovery of an infeasible QP: the step clamped onto its step bounds, one bound relaxed by the
// tolerance (or marked when that would pass the infinite magnitude), and the keeper of the
// largest values that picks the bounds to relax.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/fstring.h"
#include "options/vuk_options.h"
#include "qp/qp_message_capture.h"
#include "qp/vuk_qp.h"

namespace {

using vuk::fpad;
using vuk::i64;
using vuk::testing::QpMessageTest;
using vuk::testing::rec;
using vuk::testing::recs;
using Vec = std::vector<double>;

// Three variables and psi; lower bounds on x1, x2, upper bounds on x1, x3; QP bound numbers
// 1, 2 lower, 3 psi's lower bound, 4, 5 upper, 6 the slack bound.
struct Bounds {
  i64 nbl = 2, nbu = 2;
  std::vector<i64> ibl = {1, 2, 4}, ibu = {1, 3, 4};
  Vec s = {2.0, 4.0, 0.5, 1.0};
  Vec bl = {-2.0, 0.0}, bu = {2.0, 2.5};
  Vec lower = {-1.0, 0.0, 0.0}, upper = {1.0, 5.0, 1.0};
  std::string desc = fpad("x one", 30) + fpad("x two", 30) + fpad("x three", 30) + fpad("psi", 30);
  std::vector<i64> map = {1, 2, 3, 4};
  std::string markers = "      ";
};

TEST(StepClamp, PutsComponentsStrictlyOutsideTheirStepBoundsOnThem) {
  for (const std::string markers : {"      ", "H   H ", "HHHHHH"}) {
    Bounds b;
    b.markers = markers;
    Vec x = {-2.0, 0.0, 7.0, -3.0};  // x2 on its bound; psi is never looked at
    const i64 level = 2;
    CHKFSB(&b.nbl, &b.nbu, b.ibl.data(), b.ibu.data(), x.data(), b.s.data(), b.bl.data(),
           b.bu.data(), b.lower.data(), b.upper.data(), b.desc.data(), b.map.data(),
           b.markers.data(), &level, 30, 1);
    EXPECT_EQ(x, (Vec{-1.0, 0.0, 5.0, -3.0})) << "markers '" << markers << "'";
  }
}

// A candidate and what it changes; the defaults are the bounds and markers left untouched.
struct RelaxCase {
  const char* name;
  i64 candidate;
  std::string markers_before = "      ";
  Vec bl = {-2.0, 0.0}, bu = {2.0, 2.5};
  Vec lower = {-0.99e20, 0.0, 0.0}, upper = {0.99e20, 5.0, 1.0};
  std::string markers = "      ";
};

class RelaxBoundTest : public QpMessageTest, public ::testing::WithParamInterface<RelaxCase> {};

TEST_P(RelaxBoundTest, WidensOneBoundByTheTolerance) {
  const RelaxCase& c = GetParam();
  Bounds b;
  b.markers = c.markers_before;
  b.lower[0] = -0.99e20;
  b.upper[0] = 0.99e20;
  const double tau = 4e18;
  VUK_MICROINF(&c.candidate, b.markers.data(), b.lower.data(), b.upper.data(), b.bl.data(),
               b.bu.data(), b.s.data(), &b.nbl, &b.nbu, b.desc.data(), b.map.data(), b.ibl.data(),
               b.ibu.data(), &tau, 1, 30);
  EXPECT_EQ(b.bl, c.bl);
  EXPECT_EQ(b.bu, c.bu);
  EXPECT_EQ(b.lower, c.lower);
  EXPECT_EQ(b.upper, c.upper);
  EXPECT_EQ(b.markers, c.markers);
}

// The tolerance 4e18 moves a step bound by 4e18 / S(j): for x1 (scale 2) from 0.99e20 past the
// infinite magnitude 1e20; for x2 and x3 from their ordinary bounds it stays inside.
INSTANTIATE_TEST_SUITE_P(
    Candidates, RelaxBoundTest,
    ::testing::Values(
        RelaxCase{.name = "LowerBound",
                  .candidate = 2,
                  .markers_before = "HHHHHH",
                  .bl = {-2.0, -4e18},
                  .lower = {-0.99e20, -1e18, 0.0},
                  .markers = "H HHHH"},
        RelaxCase{.name = "UpperBound",
                  .candidate = 5,
                  .markers_before = "HHHHHH",
                  .bu = {2.0, 2.5 + 4e18},
                  .upper = {0.99e20, 5.0 + 8e18, 1.0},
                  .markers = "HHHH H"},
        RelaxCase{.name = "LowerPastInfinityIsMarked", .candidate = 1, .markers = "H     "},
        RelaxCase{.name = "UpperPastInfinityIsMarked", .candidate = 4, .markers = "   H  "},
        RelaxCase{.name = "SlackLowerBoundUntouched", .candidate = 3},
        RelaxCase{.name = "NoCandidate", .candidate = 0},
        RelaxCase{.name = "PastTheLastBound", .candidate = 7}),
    [](const auto& info) { return std::string(info.param.name); });

// The clamp's reports: the bounds with large shadow values always (one header for lower and
// upper lines together), the others only above print level 1, and never a violation of at
// most 1e-10 in scaled units.
class StepClampReport : public QpMessageTest {
 protected:
  void clamp(Bounds& b, Vec& x, i64 level) {
    CHKFSB(&b.nbl, &b.nbu, b.ibl.data(), b.ibu.data(), x.data(), b.s.data(), b.bl.data(),
           b.bu.data(), b.lower.data(), b.upper.data(), b.desc.data(), b.map.data(),
           b.markers.data(), &level, 30, 1);
  }
};

const std::string kI15(15, ' ');

std::vector<std::string> bound_lines(const char* var, const char* desc, const char* side,
                                     const char* bound, const char* violation) {
  return {"", std::string("             => QP step for variable ") + var + ": " + fpad(desc, 30),
          kI15 + " was adjusted to satisfy its " + side + " bound = " + bound,
          kI15 + " The size of QP step violation was       = " + violation};
}

// HEADER followed by the lines of the two clamped bounds of the tests below: x1 back onto its
// lower step bound, x3 onto its upper one.
std::vector<std::string> clamp_report(std::vector<std::string> header) {
  for (const auto& part :
       {bound_lines("     1", "x one", "LOWER", " -2.000000    ", "  2.000000    "),
        bound_lines("     3", "x three", "UPPER", "  2.500000    ", "  1.000000    ")})
    header.insert(header.end(), part.begin(), part.end());
  return header;
}

TEST_F(StepClampReport, LargeShadowBoundsAreReportedUnderOneHeader) {
  Bounds b;
  b.markers = "H   H ";  // the lower bound of x1 and the upper bound of x3
  // x1 is 1 below its step bound (scale 2), x2 1e-12 below its own (scale 4: 4e-12 scaled),
  // x3 2 above its step bound (scale 0.5).
  Vec x = {-2.0, -1e-12, 7.0, 0.0};
  clamp(b, x, 1);
  EXPECT_EQ(x, (Vec{-1.0, 0.0, 5.0, 0.0}));
  EXPECT_EQ(out_lines(),
            recs(clamp_report({"", " Information => The following bounds had a large shadow value",
                               kI15 + " in the first QP subproblem and were violated in the",
                               kI15 + " retry. Their values were adjusted to satisfy the bound.",
                               kI15 + " Action: Investigate the validity of these bounds."})));
}

TEST_F(StepClampReport, OtherBoundsAreReportedOnlyAboveLevelOne) {
  for (const i64 level : {1, 2}) {
    SCOPED_TRACE(level);
    TearDown();
    SetUp();
    Bounds b;
    Vec x = {-2.0, -1e-12, 7.0, 0.0};
    clamp(b, x, level);
    EXPECT_EQ(x, (Vec{-1.0, 0.0, 5.0, 0.0}));
    if (level == 1) {
      EXPECT_TRUE(out_lines().empty());
      continue;
    }
    EXPECT_EQ(
        out_lines(),
        recs(clamp_report({"", " Information => The following bounds had a shadow value below",
                           kI15 + " threshold in the first QP subproblem but were violated",
                           kI15 + " in the retry. Their values were adjusted to satisfy the",
                           kI15 + " bound.",
                           kI15 + " Action: Investigate the validity of these bounds."})));
  }
}

// The relaxation box and the bounds that cannot be relaxed.
class MicroInfeasibility : public QpMessageTest {
 protected:
  void relax(Bounds& b, i64 candidate, double tau) {
    VUK_MICROINF(&candidate, b.markers.data(), b.lower.data(), b.upper.data(), b.bl.data(),
                 b.bu.data(), b.s.data(), &b.nbl, &b.nbu, b.desc.data(), b.map.data(), b.ibl.data(),
                 b.ibu.data(), &tau, 1, 30);
  }
};

std::vector<std::string> relaxation_box(const char* var, const char* text, const char* change,
                                        const char* value) {
  const std::string i10(10, ' ');
  return {"",
          i10 + "+------------------- INFORMATION -------------------+",
          i10 + "  Micro-infeasibility handling is enabled. The active",
          i10 + "  bound with the largest shadow value is being relaxed",
          i10 + "  by the micro-infeasibility tolerance",
          "",
          i10 + "  The bound being relaxed is",
          "",
          i10 + "  " + var + "  " + fpad(text, 40),
          "",
          i10 + "  Its value is " + change,
          i10 + "  The new bound value is    " + value,
          i10 + "+---------------------------------------------------+"};
}

TEST_F(MicroInfeasibility, ARelaxedLowerBoundGetsTheBoxWithItsDecreaseAndNewValue) {
  Bounds b;
  relax(b, 2, 1e-12);
  EXPECT_EQ(b.bl, (Vec{-2.0, -1e-12}));
  EXPECT_EQ(b.lower[1], -1e-12 / 4.0);
  EXPECT_EQ(b.markers, "      ");
  EXPECT_EQ(out_lines(), recs(relaxation_box("      2", "Lower bnd x two",
                                             "decreased by  1.00000D-12", "-1.00000D-12")));
}

TEST_F(MicroInfeasibility, ARelaxedUpperBoundGetsTheBoxWithItsIncrease) {
  Bounds b;
  relax(b, 5, 1e-12);
  EXPECT_EQ(b.bu, (Vec{2.0, 2.5 + 1e-12}));
  EXPECT_EQ(out_lines(), recs(relaxation_box("      3", "Upper Bnd x three",
                                             "increased by  1.00000D-12", " 2.50000D+00")));
}

// A step bound clamped to the infinite magnitude does not move by a tiny tolerance in double
// arithmetic, so a test on the new value alone would call such a bound relaxed.
TEST_F(MicroInfeasibility, ABoundAtTheInfiniteMagnitudeIsMarkedAndNotRelaxed) {
  for (const i64 candidate : {1, 4}) {
    SCOPED_TRACE(candidate);
    Bounds b;
    b.lower[0] = -1e20;
    b.upper[0] = 1e20;
    const Bounds before = b;
    relax(b, candidate, 1e-12);
    EXPECT_EQ(b.bl, before.bl);
    EXPECT_EQ(b.bu, before.bu);
    EXPECT_EQ(b.lower, before.lower);
    EXPECT_EQ(b.upper, before.upper);
    EXPECT_EQ(b.markers[static_cast<std::size_t>(candidate - 1)], 'H');
  }
  EXPECT_TRUE(out_lines().empty());
}

TEST_F(MicroInfeasibility, TheSlacksOwnLowerBoundAndNoCandidateChangeNothing) {
  for (const i64 candidate : {3, 0, -1, 7}) {
    Bounds b;
    const Bounds before = b;
    relax(b, candidate, 1e-12);
    EXPECT_EQ(b.bl, before.bl);
    EXPECT_EQ(b.lower, before.lower);
    EXPECT_EQ(b.upper, before.upper);
    EXPECT_EQ(b.markers, before.markers);
  }
  EXPECT_TRUE(out_lines().empty());
}

// Offers VALUES one by one to a keeper of K slots.
struct Keeper {
  i64 k;
  std::vector<i64> items, order;
  Vec values;
  explicit Keeper(i64 slots)
      : k(slots),
        items(static_cast<std::size_t>(slots), -1),
        order(static_cast<std::size_t>(slots), -1),
        values(static_cast<std::size_t>(slots), -1.0) {}
  void offer(const Vec& offered) {
    for (std::size_t i = 0; i < offered.size(); ++i) {
      const i64 count = static_cast<i64>(i) + 1, item = 100 + count;
      i64 status = -1;
      VUK_SORTPOINT(&count, &item, &offered[i], &k, items.data(), order.data(), values.data(),
                    &status);
      EXPECT_EQ(status, 0);
    }
  }
  // Items by descending value.
  std::vector<i64> ranked() const {
    std::vector<i64> r;
    for (const i64 s : order) r.push_back(items[static_cast<std::size_t>(s - 1)]);
    return r;
  }
};

TEST(LargestValues, KeepsTheLargestWithTheirItemsInDescendingOrder) {
  Keeper keeper(3);
  keeper.offer({3, 1, 4, 1, 5, 9, 2, 6});
  EXPECT_EQ(keeper.ranked(), (std::vector<i64>{106, 108, 105}));
  Vec sorted;
  for (const i64 s : keeper.order) sorted.push_back(keeper.values[static_cast<std::size_t>(s - 1)]);
  EXPECT_EQ(sorted, (Vec{9, 6, 5}));
}

TEST(LargestValues, AValueEqualToTheSmallestKeptDoesNotReplaceIt) {
  Keeper keeper(2);
  keeper.offer({5, 2, 2});
  EXPECT_EQ(keeper.ranked(), (std::vector<i64>{101, 102}));
  keeper.offer({5, 2, 2, 3});
  EXPECT_EQ(keeper.ranked(), (std::vector<i64>{101, 104}));
}

TEST(LargestValues, FewerValuesThanSlotsStayUnsortedInOfferOrder) {
  Keeper keeper(4);
  keeper.offer({1, 7});
  EXPECT_EQ(keeper.items, (std::vector<i64>{101, 102, 0, 0}));
  EXPECT_EQ(keeper.order, (std::vector<i64>{1, 2, 3, 4}));
  EXPECT_EQ(keeper.values, (Vec{1, 7, 0, 0}));
}

}  // namespace
