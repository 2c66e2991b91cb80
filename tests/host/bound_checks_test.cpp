#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "host/model_table.h"
#include "host/problem_records.h"
#include "host/slack_records.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/option_records.h"
#include "runtime/message_router.h"
#include "support/captured_units.h"
#include "support/message_records.h"

namespace {

using vuk::i64;
using vuk::testing::rec;
using vuk::testing::recs;

constexpr vuk::fortran::Unit kOut = 70;
constexpr vuk::fortran::Unit kAct = 71;
constexpr vuk::fortran::Unit kStd = 73;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A small problem as the run set-up hands it over: letters one per variable, the identity
// map unless a test changes it, one lower and one upper bound row per variable.
struct Problem {
  explicit Problem(int n)
      : bt(n, 'S'),
        prb(n, 'B'),
        spc(n, ' '),
        mark(n, ' '),
        sb(n, 1.0),
        x(n, 0.0),
        bl(n, -10.0),
        bu(n, 10.0) {
    for (int q = 1; q <= n; ++q) {
      map.push_back(q);
      ilb.push_back(q);
      iub.push_back(q);
      desc += vuk::fpad("Variable " + std::to_string(q), 30);
    }
  }
  i64 n() const { return static_cast<i64>(bt.size()); }

  i64 chkndf(i64 m, i64 solution_case) {
    i64 nv = n(), status = 0;
    VUK_CHKNDF(&nv, &m, bt.data(), prb.data(), spc.data(), sb.data(), mark.data(), &solution_case,
               &status, map.data(), 1, 1, 1, 1);
    return status;
  }
  i64 chkbnd(i64 nodof = 0) {
    i64 nl = static_cast<i64>(ilb.size()), nub = static_cast<i64>(iub.size());
    VUK_CHKBND(&nl, &nub, bt.data(), prb.data(), spc.data(), ilb.data(), iub.data(), x.data(),
               bl.data(), bu.data(), desc.data(), mark.data(), &nodof, &start, map.data(), &count,
               1, 1, 1, 30, 1);
    return count;
  }
  void rlxbnd() {
    i64 nl = static_cast<i64>(ilb.size()), nub = static_cast<i64>(iub.size());
    VUK_RLXBND(&nl, &nub, ilb.data(), iub.data(), bl.data(), bu.data(), mark.data(), 1);
  }

  std::string bt, prb, spc, mark;
  std::vector<double> sb, x, bl, bu;
  std::vector<i64> map, ilb, iub;
  std::string desc;
  i64 start = 1;
  i64 count = -5;
};

class BoundChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = vuk::kFalse;
    OPTFIX = Optfix{};
    VUKSLK = Vukslk{};
    units_ = std::make_unique<vuk::testing::CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{kOut, kAct, kStd});
    vuk::route_message("INIT");
  }
  void TearDown() override {
    units_.reset();
    VUKSLK = Vukslk{};
    OPTFIX = Optfix{};
    VUK_VUKCXN.nu = 0;
    VUK_SETDEF();
  }
  std::vector<std::string> records(vuk::fortran::Unit u) const { return units_->records(u); }

  std::unique_ptr<vuk::testing::CapturedUnits> units_;
};

// ---------------------------------------------------------------------------------------
// Fixed variables and degrees of freedom

TEST_F(BoundChecks, FixingRulesPerSolutionCase) {
  struct Case {
    i64 solution_case;
    char prb, spc, bt;
    double step;
    bool fixed;
  };
  const Case cases[] = {
      // reconcile and parameter: NEITHER and MEAS letters fix
      {0, 'N', ' ', 'S', 1.0, true},
      {0, 'O', ' ', 'S', 1.0, true},
      {0, 'P', ' ', 'S', 1.0, false},
      {0, 'P', 'P', 'S', 1.0E-11, true},
      {0, 'P', 'P', 'S', 1.0E-9, false},
      {0, 'P', 'P', 'T', -1.0E-11, true},
      {0, 'P', 'P', 'F', 0.0, false},
      {0, 'P', 'P', 'S', kNaN, false},
      {0, 'B', 'P', 'S', 1.0, false},
      {2, 'B', 'P', 'S', 1.0, true},
      {2, 'B', 'B', 'S', 1.0, true},
      // optimize and simulate: NEITHER and PARAM letters fix
      {1, 'N', ' ', 'S', 1.0, true},
      {1, 'P', ' ', 'S', 1.0, true},
      {1, 'O', ' ', 'S', 1.0, false},
      {1, 'O', 'O', 'S', 0.0, true},
      {1, 'O', 'O', 'S', 1.0, false},
      {1, 'B', 'O', 'S', 1.0, false},
      {3, 'B', 'O', 'S', 1.0, true},
      {3, 'B', 'B', 'S', 1.0, true},
      // every case: a declared calculated variable with a zero step bound
      {1, 'B', 'B', 'S', 0.0, true},
      {0, 'B', 'B', 'T', 0.0, true},
      {1, 'B', 'B', 'F', 0.0, false},
      {1, 'B', 'B', 'S', kNaN, false},
  };
  for (const Case& c : cases) {
    Problem p(1);
    p.prb[0] = c.prb;
    p.spc[0] = c.spc;
    p.bt[0] = c.bt;
    p.sb[0] = c.step;
    p.mark[0] = 'x';
    EXPECT_EQ(p.chkndf(0, c.solution_case), 0);
    const std::string what = std::string("case ") + std::to_string(c.solution_case) + " " + c.prb +
                             c.spc + c.bt + " step " + std::to_string(c.step);
    EXPECT_EQ(p.mark[0], c.fixed ? '*' : ' ') << what;
    EXPECT_EQ(OPTFIX.fixed_count, c.fixed ? 1 : 0) << what;
    EXPECT_EQ(OPTFIX.no_freedom, c.fixed ? 1 : 0) << what;
  }
}

TEST_F(BoundChecks, FixedCountLeavesNoDegreeOfFreedom) {
  Problem p(5);
  p.prb = "NPOOB";
  EXPECT_EQ(p.chkndf(3, 1), 0);
  EXPECT_EQ(p.mark, "**   ");
  EXPECT_EQ(OPTFIX.fixed_count, 2);
  EXPECT_EQ(OPTFIX.no_freedom, 1);
  EXPECT_TRUE(records(kStd).empty());

  EXPECT_EQ(p.chkndf(2, 1), 0);  // one degree of freedom left
  EXPECT_EQ(OPTFIX.fixed_count, 2);
  EXPECT_EQ(OPTFIX.no_freedom, 0);
}

TEST_F(BoundChecks, LettersAreReadThroughTheVariableMap) {
  Problem p(3);
  p.prb = "NBB";      // host position 1 holds the NEITHER letter
  p.map = {2, 3, 1};  // ... which is variable 3
  EXPECT_EQ(p.chkndf(0, 1), 0);
  EXPECT_EQ(p.mark, "  *");
}

TEST_F(BoundChecks, TooManyFixedVariablesGivesItsBox) {
  Problem p(5);
  p.prb = "NPPOB";
  EXPECT_EQ(p.chkndf(3, 1), -1);
  EXPECT_EQ(OPTFIX.fixed_count, 3);
  const std::string in(15, ' ');
  const std::vector<std::string> box = recs(
      {"", in + "+---------------------- ERROR ----------------------+", "",
       in + "  Error detected while in [VUK] system routine ",
       in + "  CHKNDF.  The number of variables to be fixed for",
       in + "  this problem (    3) exceeds the number of ", in + "  degrees of freedom (    2).",
       "", in + "  Action : Make sure the total number of CONST and",
       in + "  and MEAS (for the parameter/reconcile case) or CONST",
       in + "  and PARAM (for the simulate/optimize case) variables",
       in + "  is less or equal to N-M (degrees of freedom) in ",
       in + "  the RUV data.  Note : Degrees of freedom that have",
       in + "  step bounds of ZERO are counted as fixed.", "",
       in + "+---------------------------------------------------+"});
  EXPECT_EQ(records(kStd), box);
  EXPECT_EQ(records(kOut), box);
}

TEST_F(BoundChecks, BoundTypeNeedsCalculatedProblemLetter) {
  Problem p(3);
  p.prb = "BPB";
  p.bt = "SLN";       // variable 2 refused; variable 3 has letter "B" and may carry "N"
  p.map = {3, 1, 2};  // the refusal reads the letters directly, not through the map
  EXPECT_EQ(p.chkndf(0, 1), -1);
  const std::string in(15, ' ');
  EXPECT_EQ(records(kOut),
            recs({"", in + "+---------------------- ERROR ----------------------+", "",
                  in + "  Error detected while in [VUK] system routine ",
                  in + "  CHKNDF.  Bound type is inconsistent with PRB flag",
                  in + "  for variable X(     2)", in + "  Bound type should be DOUBLE.", "",
                  in + "  Action : Check on-line interface routines for ",
                  in + "  illegal switches of problem flags.", "",
                  in + "+---------------------------------------------------+"}));
}

TEST_F(BoundChecks, EmptyProblemAndBadMapEntriesDoNotFail) {
  Problem none(0);
  EXPECT_EQ(none.chkndf(0, 1), 0);
  EXPECT_EQ(OPTFIX.fixed_count, 0);

  Problem p(2);
  p.prb = "NN";
  p.map = {0, 7};  // outside the host's lists: no letters, nothing fixed
  EXPECT_EQ(p.chkndf(0, 1), 0);
  EXPECT_EQ(p.mark, "  ");
  EXPECT_EQ(OPTFIX.fixed_count, 0);
}

// ---------------------------------------------------------------------------------------
// Start point against the bounds

const std::string kNoSlacks =
    std::string(13, ' ') + " Information : NO slack variables are active.";
const std::string kFeasible =
    std::string(13, ' ') + " The initial point for this problem is FEASIBLE.";

TEST_F(BoundChecks, FeasibleStartIsReportedOnTheActiveBoundsFile) {
  Problem p(2);
  p.x = {1.0, 2.0};
  p.bl = {1.00000000005, -1.0};  // a relative violation of 5E-11 is moved silently
  EXPECT_EQ(p.chkbnd(), 0);
  EXPECT_EQ(p.x[0], 1.00000000005);
  EXPECT_EQ(p.start, 1);
  EXPECT_TRUE(records(kStd).empty());
  EXPECT_EQ(records(kAct), recs({"", "", kNoSlacks, kFeasible}));
}

TEST_F(BoundChecks, StartBelowLowerBoundIsMovedWithWarnings) {
  Problem p(2);
  p.map = {2, 1};
  p.desc = vuk::fpad("Feed flow", 30) + vuk::fpad("Reactor temperature", 30);
  p.x = {0.5, 0.0};
  p.bl = {1.0, -1.0};
  EXPECT_EQ(p.chkbnd(), 1);
  EXPECT_EQ(p.x[0], 1.0);
  EXPECT_EQ(p.start, 0);
  const std::vector<std::string> moved = {
      "",
      " Information : Variable      2 Reactor temperature            is initially",
      " outside its LOWER bound.",
      " Initial value =>  5.0000000E-01 LOWER bound =>  1.0000000E+00",
      " WARNING : This variable is not a FEASIBILITY type.",
      " Its initial value will be moved to the LOWER bound.",
      "",
      "",
      " WARNING : Potential INFEASIBILITY problems.",
      "",
      "    1 initial guesses moved to LOWER bounds.",
      "    0 initial guesses moved to UPPER bounds.",
      "",
      " There may be no feasible solution due to BOUND restrictions on ",
      " other variables."};
  EXPECT_EQ(records(kStd), recs(moved));
  std::vector<std::string> act = moved;
  act.insert(act.end(), {"", "", kNoSlacks});
  EXPECT_EQ(records(kAct), recs(act));
}

TEST_F(BoundChecks, UpperViolationLinesAndTheLargerCount) {
  Problem p(3);
  p.x = {-20.0, -30.0, 25.0};  // two below their lower bounds, one above its upper bound
  EXPECT_EQ(p.chkbnd(), 2);
  EXPECT_EQ(p.x, (std::vector<double>{-10.0, -10.0, 10.0}));
  const std::vector<std::string> std_out = records(kStd);
  const std::vector<std::string> upper = recs(
      {"", " Information : Variable      3 Variable 3                     is initially",
       " outside its UPPER bound.", " Initial value =  2.5000000E+01 Upper bound =  1.0000000E+01",
       " WARNING : This variable is not a FEASIBILITY type.",
       " Its initial value will be moved to the UPPER bound."});
  ASSERT_GE(std_out.size(), 18u);
  EXPECT_EQ(std::vector<std::string>(std_out.begin() + 12, std_out.begin() + 18), upper);
  EXPECT_EQ(std_out[22], rec("    2 initial guesses moved to LOWER bounds."));
  EXPECT_EQ(std_out[23], rec("    1 initial guesses moved to UPPER bounds."));
}

TEST_F(BoundChecks, UnusableStartValuesAreMovedToABound) {
  struct Case {
    double x;
    bool lower_row, upper_row;
    double bl, bu;
    double moved_to;
  };
  const Case cases[] = {
      {kNaN, true, true, -1.0, 2.0, -1.0},  // to the lower bound first
      {kNaN, false, true, -1.0, 2.0, 2.0},  // no lower bound row: to the upper bound
      {-kInf, true, true, -1.0, 2.0, -1.0},
      {kInf, true, true, -1.0, 2.0, 2.0},
      {-kInf, true, true, -1.0E+20, 1.0E+20, -1.0E+20},
      {1.5, true, true, 2.0, 1.0, 1.0},  // lower above upper: both bounds are applied
  };
  for (const Case& c : cases) {
    Problem p(1);
    if (!c.lower_row) p.ilb.clear();
    if (!c.upper_row) p.iub.clear();
    p.x = {c.x};
    p.bl = {c.bl};
    p.bu = {c.bu};
    EXPECT_EQ(p.chkbnd(), 1) << c.x;
    EXPECT_EQ(p.x[0], c.moved_to) << c.x;
    EXPECT_EQ(p.start, 0);
  }
}

TEST_F(BoundChecks, NanBoundsMoveNothing) {
  Problem p(1);
  p.x = {3.0};
  p.bl = {kNaN};
  p.bu = {kNaN};
  EXPECT_EQ(p.chkbnd(), 0);
  EXPECT_EQ(p.x[0], 3.0);
}

TEST_F(BoundChecks, FixedVariablesStayAndLoseTheirBounds) {
  Problem p(2);
  p.mark = "* ";
  p.x = {-50.0, 0.0};
  EXPECT_EQ(p.chkbnd(), 0);
  EXPECT_EQ(p.x[0], -50.0);
  p.rlxbnd();
  EXPECT_EQ(p.bl, (std::vector<double>{-1.0E+20, -10.0}));
  EXPECT_EQ(p.bu, (std::vector<double>{1.0E+20, 10.0}));
  EXPECT_TRUE(records(kOut).empty());
}

TEST_F(BoundChecks, NoDegreeOfFreedomMovesNothingAndRelaxesEveryBound) {
  Problem p(2);
  p.x = {-50.0, 50.0};
  EXPECT_EQ(p.chkbnd(1), 0);
  EXPECT_EQ(p.x, (std::vector<double>{-50.0, 50.0}));
  EXPECT_EQ(p.start, 1);
  EXPECT_TRUE(records(kAct).empty());

  OPTFIX.no_freedom = 1;
  p.rlxbnd();
  EXPECT_EQ(p.bl, (std::vector<double>{-1.0E+20, -1.0E+20}));
  EXPECT_EQ(p.bu, (std::vector<double>{1.0E+20, 1.0E+20}));
  EXPECT_EQ(OPTPM5.trust_radius, 1.0E+20);
  EXPECT_EQ(records(kOut),
            recs({"", " Information : No degrees of freedom detected in this case.",
                  " The bounds on variables that are NOT fixed in this problem have been "
                  "relaxed."}));
}

// ---------------------------------------------------------------------------------------
// Index searches

TEST(BoundIndex, FirstRowOfEachListOrZero) {
  const std::vector<i64> ilb = {4, 2, 2}, iub = {3, 4};
  struct Case {
    i64 j, posl, posu;
  };
  for (const Case& c : {Case{2, 2, 0}, Case{4, 1, 2}, Case{3, 0, 1}, Case{9, 0, 0}}) {
    i64 nl = 3, nub = 2, posl = -1, posu = -1;
    VUK_BNDIDX(&nl, &nub, ilb.data(), iub.data(), &c.j, &posl, &posu);
    EXPECT_EQ(posl, c.posl) << c.j;
    EXPECT_EQ(posu, c.posu) << c.j;
  }
}

TEST(SlackIndex, AbsentVariableHasNoSlack) {
  const std::vector<i64> isf = {5, -7, 9};
  struct Case {
    i64 nslk, j, pos;
  };
  for (const Case& c : {Case{3, 5, 1}, Case{3, 7, 2}, Case{3, 9, 3}, Case{3, 4, 0}, Case{0, 5, 0},
                        Case{-1, 5, 0}}) {
    i64 pos = -1;
    VUK_SLKIDX(&c.nslk, isf.data(), &c.j, &pos);
    EXPECT_EQ(pos, c.pos) << c.nslk << " " << c.j;
  }
}

// ---------------------------------------------------------------------------------------
// Feasibility slacks

// Variable 1 is a feasibility variable; the feasibility unit starts at variable 2 and holds
// the slack variables k2 = 3 and k = 4 of the single slack.
class SlackChecks : public BoundChecks {
 protected:
  void SetUp() override {
    BoundChecks::SetUp();
    VUK_VUKCXN.nu = 2;
    OPTMOD.first_variable[0] = 1;
    OPTMOD.first_variable[1] = 2;
    VUKSLK.count = 1;
    VUKSLK.variable[0] = -1;
    VUKSLK.weight[0] = 7.0;
    p_.bt = "FSSS";
    p_.prb = "OPPP";
    p_.spc = "XXXX";
    p_.mark = "  * ";
    p_.x = {0.5, 0.0, 0.0, -3.0};
    p_.bl = {1.0, -10.0, -10.0, -10.0};
  }
  Problem p_{4};
};

TEST_F(SlackChecks, LowerViolationOpensTheSlack) {
  VUKSEL.ruv_version = 2;
  EXPECT_EQ(p_.chkbnd(), 0);
  EXPECT_EQ(VUKSLK.variable[0], 1);
  EXPECT_EQ(VUKSLK.bound_value[0], 1.0);
  EXPECT_EQ(VUKSLK.marker[0], 0.0);
  EXPECT_EQ(VUKSLK.marker[1], 1.0E+6);
  EXPECT_EQ(VUKSLK.weight[0], 1.0);  // reset for files before version 3
  EXPECT_EQ(p_.x, (std::vector<double>{0.5, 0.0, 0.0, 0.0}));
  EXPECT_EQ(p_.bl, (std::vector<double>{0.5, -10.0, -10.0, 0.0}));
  EXPECT_EQ(p_.bu, (std::vector<double>{10.0, 10.0, 1.0E+20, 10.0}));
  EXPECT_EQ(p_.prb, "OPBB");
  EXPECT_EQ(p_.spc, "XX B");
  EXPECT_EQ(p_.mark, "    ");
  EXPECT_EQ(p_.start, 1);

  const std::vector<std::string> lines =
      recs({"", " Information : Variable      1 Variable 1                     is initially",
            " outside its LOWER bound.",
            " Initial value =>  5.0000000E-01 LOWER bound =>  1.0000000E+00",
            " SLACK VARIABLE activated for this violation.", "", "",
            " Information :    1 LOWER slacks activated and    0 UPPER slacks activated.", "", "",
            " Decsription                        Value       Target      Violation   Bound",
            " ------------------------------ ------------ ------------ ------------ -------",
            " Variable 1                      5.00000E-01  1.00000E+00 -5.00000E-01  Lower ", ""});
  EXPECT_EQ(records(kStd), lines);
  EXPECT_EQ(records(kAct), lines);
}

TEST_F(SlackChecks, UpperViolationOpensTheSlack) {
  VUKSEL.ruv_version = 3;
  p_.x[0] = 12.0;
  p_.bl[0] = -10.0;
  EXPECT_EQ(p_.chkbnd(), 0);
  EXPECT_EQ(VUKSLK.weight[0], 7.0);  // version-3 files keep their weights
  EXPECT_EQ(VUKSLK.bound_value[0], 10.0);
  EXPECT_EQ(VUKSLK.marker[0], 1.0E+6);
  EXPECT_EQ(p_.bu[0], 12.0);
  EXPECT_EQ(p_.spc, "XXB ");
  const std::vector<std::string> std_out = records(kStd);
  ASSERT_FALSE(std_out.empty());
  EXPECT_EQ(std_out[7],
            rec(" Information :    0 LOWER slacks activated and    1 UPPER slacks activated."));
  EXPECT_EQ(std_out[std_out.size() - 2],
            rec(" Variable 1                      1.20000E+01  1.00000E+01  2.00000E+00  Upper "));
}

TEST_F(SlackChecks, VariableWithoutSlackOfItsOwnIsMoved) {
  VUKSLK.variable[0] = -2;  // the only slack belongs to another variable
  EXPECT_EQ(p_.chkbnd(), 1);
  EXPECT_EQ(p_.x[0], 1.0);
  EXPECT_EQ(VUKSLK.variable[0], -2);
  EXPECT_EQ(p_.prb, "OPPP");
  EXPECT_EQ(records(kStd)[4], rec(" WARNING : This variable is not a FEASIBILITY type."));
}

TEST_F(SlackChecks, NanStartOfFeasibilityVariableIsMovedNotHeld) {
  p_.x[0] = kNaN;
  EXPECT_EQ(p_.chkbnd(), 1);
  EXPECT_EQ(p_.x[0], 1.0);
  EXPECT_EQ(p_.bl[0], 1.0);
  EXPECT_LT(VUKSLK.variable[0], 0);
}

TEST_F(SlackChecks, SlackCountBeyondTheTableIsCut) {
  VUKSLK.count = 100000;
  EXPECT_EQ(p_.chkbnd(), 0);  // variable 1 holds slack 1
  EXPECT_EQ(VUKSLK.count, kMaxSlacks);
}

}  // namespace
