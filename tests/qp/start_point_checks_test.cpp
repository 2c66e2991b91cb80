// Checks of a QP point: the start-point check with its thresholds, markers and warnings, the
// linear-residual check and the bound check, with their exact messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/sparse/vukprt.h"
#include "qp/vuk_qp.h"
#include "qp_message_capture.h"

namespace {

using vuk::fpad;
using vuk::i64;
using vuk::testing::QpMessageTest;
using vuk::testing::recs;
using Lines = std::vector<std::string>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Three QP variables and two equation rows; lower bounds on x1 and x2 (constraints 3, 4), upper
// bounds on x1 and x3 (5, 6). The maps are no identity, so a description or a model index taken
// at the wrong place shows. The start point satisfies every bound strictly.
struct Qp {
  i64 n = 3, m = 2, nlb = 2, nub = 2;
  std::vector<double> x = {1.0, 0.0, 1.0};
  std::vector<double> bl = {0.0, -1.0}, bu = {5.0, 3.0};
  std::vector<i64> ibl = {1, 2}, ibu = {1, 3};
  std::vector<i64> ptr = {1, 3, 5}, col = {1, 2, 2, 3};
  std::vector<double> val = {1.0, -2.0, 1.0, 1.0};
  std::string var_desc = fpad("first model variable", 30) + fpad("second model variable", 30) +
                         fpad("third model variable", 30);
  std::string eq_desc = fpad("model equation one", 65) +
                        fpad("model equation two, whose text runs past forty columns", 65);
  std::vector<i64> var_map = {2, 3, 1}, eq_map = {2, 1};
  std::vector<double> xk = {10.0, 20.0, 30.0}, vscale = {2.0, 4.0, 0.5};
  std::string markers = std::string(4, '#');
  std::string dtext = std::string(40, '#');
  double big = 1e15, tiny = 1e-6;

  i64 conchk() {
    i64 iflag = -9;
    VUK_CONCHK(&n, &m, &nlb, &nub, x.data(), bl.data(), bu.data(), ibl.data(), ibu.data(),
               markers.data(), col.data(), ptr.data(), val.data(), var_desc.data(), eq_desc.data(),
               dtext.data(), &big, &tiny, var_map.data(), eq_map.data(), xk.data(), vscale.data(),
               &iflag, 1, 30, 65, dtext.size());
    return iflag;
  }
  i64 chkres(double tol) {
    i64 iflag = -9;
    CHKRES(&n, &m, x.data(), col.data(), ptr.data(), val.data(), eq_desc.data(), &tol, &iflag, 65);
    return iflag;
  }
  i64 chkvio(double tol) {
    i64 iflag = -9;
    CHKVIO(&m, &nlb, &nub, x.data(), bl.data(), bu.data(), ibl.data(), ibu.data(), var_desc.data(),
           eq_desc.data(), dtext.data(), &tol, var_map.data(), eq_map.data(), xk.data(),
           vscale.data(), &iflag, 30, 65, dtext.size());
    return iflag;
  }
};

// Box lines from column 16.
Lines box(const Lines& body) {
  Lines out;
  for (const std::string& l : body) out.push_back(l.empty() ? l : std::string(15, ' ') + l);
  return recs(out);
}

const std::string kWarningTop = "+-------------------- WARNING ----------------------+";
const std::string kBottom = "+---------------------------------------------------+";

Lines infeasible_start_box(const std::string& variable, const std::string& x_line,
                           const std::string& description) {
  return box({"", kWarningTop, "", "  Error return from [VUK] solver subroutine VUKQPS",
              "  due to an INFEASIBLE POINT given to the QP subproblem.",
              "  Variable " + variable + " is currently outside its bound:", "", x_line, "",
              "  Description : " + fpad(description, 40), "", "  Reseting variable ... ", "",
              kBottom});
}

Lines empty_row_box(const std::string& description) {
  return box({"", kWarningTop, "", "  Error return from [VUK] solver subroutine VUKQPS",
              "  due to the DETECTION of an equation with no ", "  nonzero elements.", "",
              "  Description : " + fpad(description, 40), "",
              "  Action : Check this equation to make sure the",
              "           residual is dependent upon at least one", "           variable.", "",
              kBottom});
}

class StartPointTest : public QpMessageTest {
 protected:
  void TearDown() override {
    VUKPRT.singularity_level = 0;
    QpMessageTest::TearDown();
  }
};

struct StartCase {
  const char* name;
  std::size_t var;  // 0-based variable moved off its start
  double start;
  double expected;  // value after the check
  Lines messages;
};

class StartPointThresholdTest : public StartPointTest,
                                public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartPointThresholdTest, MovesViolatedStartValuesOntoTheBound) {
  const StartCase& c = GetParam();
  Qp qp;
  qp.x[c.var] = c.start;
  EXPECT_EQ(qp.conchk(), 0);
  std::vector<double> expected = {1.0, 0.0, 1.0};
  expected[c.var] = c.expected;
  EXPECT_EQ(qp.x, expected);
  EXPECT_EQ(qp.markers, "    ");
  EXPECT_EQ(out_lines(), c.messages);
  EXPECT_EQ(std_lines(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartPointThresholdTest,
    ::testing::Values(
        StartCase{"TinyViolationSilently", 0, -5e-7, 0.0, {}},
        StartCase{"OnTheBoundUntouched", 0, 0.0, 0.0, {}},
        StartCase{"LowerViolationWithWarning", 0, -2e-6, 0.0,
                  infeasible_start_box("     2", "  X =  2.0000000D+01 XMIN =  2.0000000D+01",
                                       "Lower bnd second model variable")},
        StartCase{"UpperViolationWithWarning", 2, 3.5, 3.0,
                  infeasible_start_box("     1", "  X =  1.5000000D+01 XMAX =  1.6500000D+01",
                                       "Upper Bnd first model variable")},
        StartCase{"NotANumberWithWarning", 1, kNaN, -1.0,
                  infeasible_start_box("     3", "  X =  8.0000000D+01 XMIN =  7.6000000D+01",
                                       "Lower bnd third model variable")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartPointTest, MarksBoundsBeyondTheLargeDistanceAsIgnored) {
  Qp qp;
  qp.bl[1] = -1e16;
  qp.bu[0] = 1e15 + 1.0;  // exactly BIG away: still a candidate
  EXPECT_EQ(qp.conchk(), 0);
  EXPECT_EQ(qp.markers, " I  ");
  EXPECT_EQ(out_lines(), Lines{});
}

struct EmptyRowCase {
  const char* name;
  std::vector<i64> ptr;
  std::vector<double> val;
};

class EmptyRowTest : public StartPointTest, public ::testing::WithParamInterface<EmptyRowCase> {};

// A row of explicit zeros is reported like a row without entries.
TEST_P(EmptyRowTest, WarnsAndGoesOnWithTheBounds) {
  Qp qp;
  qp.ptr = GetParam().ptr;
  qp.val = GetParam().val;
  qp.x[0] = -2e-6;
  EXPECT_EQ(qp.conchk(), 0);
  EXPECT_EQ(qp.x[0], 0.0);
  EXPECT_EQ(qp.markers, "    ");
  Lines expected = empty_row_box("model equation one");
  for (const std::string& l :
       infeasible_start_box("     2", "  X =  2.0000000D+01 XMIN =  2.0000000D+01",
                            "Lower bnd second model variable"))
    expected.push_back(l);
  EXPECT_EQ(out_lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, EmptyRowTest,
                         ::testing::Values(EmptyRowCase{"NoEntries", {1, 3, 3}, {1.0, -2.0}},
                                           EmptyRowCase{
                                               "ZeroEntries", {1, 3, 5}, {1.0, -2.0, 0.0, -0.0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartPointTest, NegativeSingularityLevelStopsAtTheFirstWarning) {
  VUKPRT.singularity_level = -1;
  {
    // An empty row: the bound pass never runs.
    Qp qp;
    qp.ptr = {1, 3, 3};
    qp.x[0] = -2e-6;
    EXPECT_EQ(qp.conchk(), 1);
    EXPECT_EQ(qp.x[0], -2e-6);
    EXPECT_EQ(qp.markers, "####");
  }
  {
    // A tiny violation goes by silently; the reported one is moved and ends the check.
    Qp qp;
    qp.x[0] = -5e-7;
    qp.x[1] = -1.5;
    qp.x[2] = 4.0;
    EXPECT_EQ(qp.conchk(), 2);
    EXPECT_EQ(qp.x, (std::vector<double>{0.0, -1.0, 4.0}));
    EXPECT_EQ(qp.markers, "  ##");
  }
  EXPECT_EQ(out_lines().size(), empty_row_box("").size() + infeasible_start_box("", "", "").size());
}

TEST_F(StartPointTest, NoRowsAndNoBoundsIsNoError) {
  Qp qp;
  qp.m = 0;
  qp.nlb = 0;
  qp.nub = 0;
  EXPECT_EQ(qp.conchk(), 0);
  EXPECT_EQ(qp.markers, "####");
  EXPECT_EQ(qp.chkvio(1e-10), 0);
  EXPECT_EQ(out_lines(), Lines{});
  EXPECT_EQ(std_lines(), Lines{});
}

using LinearResidualTest = StartPointTest;

TEST_F(LinearResidualTest, ReportsTheFirstRowOffTheEquations) {
  Qp qp;
  qp.x = {1.0, 0.5, 0.0};  // row 1 holds, row 2 is 0.5
  EXPECT_EQ(qp.chkres(1e-10), 1);
  const Lines expected =
      box({"", "+------------------- WARNING ----------------------+", "",
           "  Error return from [VUK] solver subroutine VUKQPS",
           "  due to the dectection of loss of FEASIBILITY in ", "  the linear residuals.", "",
           "  Description : model equation two, whose text runs past",
           "  Residual    :  5.0000000D-01", "", "  Action : Check this equation to make sure it",
           "           is independent.", "", kBottom});
  EXPECT_EQ(out_lines(), expected);
  EXPECT_EQ(std_lines(), expected);
}

TEST_F(LinearResidualTest, FeasiblePointGetsTheInformationLine) {
  for (const double x1 : {0.0, kNaN}) {  // a NaN residual is no violation
    Qp qp;
    qp.x = {x1, 0.0, 0.0};
    EXPECT_EQ(qp.chkres(1e-10), 0);
  }
  const Lines line = recs({"", " Information => All linear residuals are currently  FEASIBLE."});
  EXPECT_EQ(out_lines(), (Lines{line[0], line[1], line[0], line[1]}));
}

using BoundViolationTest = StartPointTest;

TEST_F(BoundViolationTest, MovesSmallViolationsAndReportsAFeasiblePoint) {
  Qp qp;
  qp.x = {-5e-11, -1.0, 3.0 + 5e-11};
  EXPECT_EQ(qp.chkvio(1e-10), 0);
  EXPECT_EQ(qp.x, (std::vector<double>{0.0, -1.0, 3.0}));
  const Lines expected = recs({"", " Information => All bound residuals are currently  FEASIBLE."});
  EXPECT_EQ(out_lines(), expected);
  EXPECT_EQ(std_lines(), expected);
}

TEST_F(BoundViolationTest, ReportsTheFirstViolationAndLeavesItThere) {
  Qp qp;
  qp.x = {1.0, -3.0, 9.0};
  EXPECT_EQ(qp.chkvio(1e-10), 1);
  EXPECT_EQ(qp.x, (std::vector<double>{1.0, -3.0, 9.0}));
  EXPECT_EQ(out_lines(), box({"", "+---------------------- ERROR ----------------------+", "",
                              "  Error return from [VUK] solver subroutine VUKQPS",
                              "  due to an INFEASIBLE POINT during the QP problem.",
                              "  Variable      3 is currently outside its bound:", "",
                              "  X =  0.8000000D+02 XMIN =  7.6000000D+01", "",
                              "  Description : " + fpad("Lower bnd third model variable", 40), "",
                              "  Action : Report this error to Quelmar Technology",
                              "           and preserve a copy of this problem.", "", kBottom}));
  EXPECT_EQ(std_lines(), Lines{});
}

}  // namespace
