// Solves with the QP basis and bound additions by column replacement: the three solve modes
// against a dense solve of the working list, the position exchange and the sign record, the
// dependent and singular flags with their warning, the statuses and boxes, and the reset that
// lets the QP solver recover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "linalg/basis_update_fixture.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"

namespace {

using vuk::i64;
using vuk::fortran::fmt_d;
using vuk::fortran::fmt_i;
using vuk::testing::BasisProblem;
using vuk::testing::BasisTest;
using vuk::testing::boxed;
using vuk::testing::DenseBasis;
using vuk::testing::expect_close;
using vuk::testing::kBottom;
using vuk::testing::kErrorTop;
using vuk::testing::Lines;
using vuk::testing::normal;
using vuk::testing::QpBasis;

// Six variables, two equations and both bounds on every variable:
//   equation 1: x1 + 2 x2 + x3        equation 2: 3 x2 - x4 + x6
// The lower bound on variable j is constraint 2 + j, the upper bound 8 + j. The working list
// holds the equations, the lower bound on x1 (active) and the unit rows of x3, x4 and x5
// (free).
QpBasis six_variables() {
  QpBasis q;
  BasisProblem& p = q.p;
  p.n = 6;
  p.m = 2;
  p.nlb = 6;
  p.ibl = {1, 2, 3, 4, 5, 6};
  p.ibu = {1, 2, 3, 4, 5, 6};
  p.jcol = {1, 2, 3, 2, 4, 6};
  p.iptr = {1, 4, 7};
  p.ja = {1.0, 2.0, 1.0, 3.0, -1.0, 1.0};
  p.list = {1, 2, 3, -3, -4, -5};
  p.prepare(40);
  q.start(3, 200);
  return q;
}

constexpr i64 lower_bound(i64 j) {
  return 2 + j;
}
constexpr i64 upper_bound(i64 j) {
  return 8 + j;
}

// The last lines written on a unit: a box that other messages may precede.
Lines tail(const Lines& all, std::size_t n) {
  return all.size() < n ? all : Lines(all.end() - static_cast<std::ptrdiff_t>(n), all.end());
}

Lines concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string member(i64 j, const std::string& text) {
  return fmt_i(j, 7) + " " + vuk::fpad(text, 40);
}

Lines dependency_warning(const std::string& kind, const std::vector<std::string>& members) {
  std::vector<std::string> lines = {"",
                                    "+--------------------- WARNING ---------------------+",
                                    "",
                                    "An attempt to modify the active set resulted in a ",
                                    kind + " singularity.  ",
                                    "",
                                    "The candidate redundunt variable bound pair consists of:"};
  lines.insert(lines.end(), members.begin(), members.end());
  lines.insert(lines.end(), {"", "Action: If there are convergence problems, investigate",
                             "these bounds. ", "", kBottom});
  return boxed(15, lines);
}

Lines error_box(const std::vector<std::string>& text) {
  std::vector<std::string> lines = {"", kErrorTop, ""};
  lines.insert(lines.end(), text.begin(), text.end());
  lines.insert(lines.end(), {"", kBottom});
  return boxed(15, lines);
}

const std::string kLinsys = "  Error return from [VUK] solver subroutine LINSYS";
const std::string kUpdtlu = "  Error return from [VUK] solver subroutine UPDTLU";
const std::string kRevising = "  in revising the independent bases";
const std::string kPickOther = "  Action : Pick a different set of OPTIM variables";

Lines revising_solve_box(const std::string& routine, i64 info1) {
  return error_box(
      {routine, kRevising, "", "           INFO(1) = " + fmt_i(info1, 6), "", kPickOther});
}

// Everything the QP solver keeps of the working set, to show that a failure changes nothing.
struct WorkingSet {
  i64 nact;
  std::vector<i64> list, sign;
  bool operator==(const WorkingSet&) const = default;
};

WorkingSet working_set(const QpBasis& q) {
  return {q.nact, q.p.list, q.sign};
}

void expect_unit_vector_clear(const QpBasis& q) {
  EXPECT_TRUE(std::all_of(q.unit.begin(), q.unit.end(), [](double v) { return v == 0.0; }));
}

// Factorises a basis of another order, so that the package holds no factors of the QP basis.
void factorise_another_basis() {
  BasisProblem other;
  other.n = 2;
  other.m = 0;
  other.nlb = 0;
  other.ibl = {1};
  other.ibu = {1};
  other.iptr = {1};
  other.list = {-1, -2};
  other.prepare(4);
  other.factorise();
  ASSERT_EQ(other.status, 1);
}

class BasisUpdateTest : public BasisTest {
 protected:
  void SetUp() override {
    BasisTest::SetUp();
    OPTFIX.fixed_count = 0;
    OPTPT2.peak_update_length = 0;
  }
  void TearDown() override {
    OPTPT2.peak_update_length = 0;
    BasisTest::TearDown();
  }
};

TEST_F(BasisUpdateTest, SolvesAfterAFreshFactorisationMatchTheWorkingList) {
  QpBasis q = six_variables();
  q.expect_solves("no add yet");
  // The update factors hold E = I: taking them in changes nothing.
  q.rigorous_adds = 1;
  q.expect_solves("E = I taken in");
  q.rigorous_adds = 0;
  q.qp_mode = 4;
  q.expect_solves("E = I in QP mode 4");
  EXPECT_TRUE(out_lines().empty());
}

TEST_F(BasisUpdateTest, AnAddedBoundTakesThePositionAfterTheWorkingSet) {
  QpBasis q = six_variables();

  // -e5 lies along the unit row of x5 in position 6 alone: that position's column is
  // replaced and the entry of position 4, the first free one, moves there.
  QpBasis::Added r = q.add(upper_bound(5));
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.kpos, 6);
  EXPECT_EQ(q.nact, 4);
  EXPECT_EQ(q.p.list, (std::vector<i64>{1, 2, 3, upper_bound(5), -4, -3}));
  EXPECT_EQ(q.sign, (std::vector<i64>{1, 2, 3, 6, 5, 4}));
  expect_close(q.l, {0.0, 0.0, 0.0, 0.0, 0.0, -1.0}, "l");
  EXPECT_GT(q.g, 0.0);
  expect_unit_vector_clear(q);
  q.expect_solves("after the upper bound on x5");

  // e2 = (eq1 - e1 - e3) / 2: the free positions are 5 (x4, no component) and 6 (x3).
  r = q.add(lower_bound(2));
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(r.kpos, 6);
  EXPECT_EQ(q.nact, 5);
  EXPECT_EQ(q.p.list, (std::vector<i64>{1, 2, 3, upper_bound(5), lower_bound(2), -4}));
  EXPECT_EQ(q.sign, (std::vector<i64>{1, 2, 3, 6, 4, 5}));
  expect_close(q.l, {0.5, 0.0, -0.5, 0.0, 0.0, -0.5}, "l");
  q.expect_solves("after the lower bound on x2");

  // The last free position.
  r = q.add(upper_bound(4));
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(r.kpos, 6);
  EXPECT_EQ(q.nact, 6);
  q.expect_solves("with the working set full");
  EXPECT_TRUE(out_lines().empty());
}

TEST_F(BasisUpdateTest, AnExchangedBoundInPlaceIsSolvedWithItsSign) {
  QpBasis q = six_variables();
  // The upper bound on x4 takes the unit row's place in position 5 with the opposite sign,
  // and joins the working set by an exchange with position 4.
  q.p.list[4] = upper_bound(4);
  q.sign[4] = -q.sign[4];
  std::swap(q.p.list[3], q.p.list[4]);
  std::swap(q.sign[3], q.sign[4]);
  q.nact = 4;
  q.expect_solves("after the exchange in place");

  // An addition by column replacement on top of it.
  const DenseBasis before = q.dense();
  const QpBasis::Added r = q.add(lower_bound(2));
  ASSERT_EQ(r.flag, 0);
  expect_close(q.l, before.solve(normal(q.p, lower_bound(2)), false), "l");
  q.expect_solves("after a replacement");
}

struct LevelCase {
  i64 level;
  bool to_out, to_std;
};

std::ostream& operator<<(std::ostream& os, const LevelCase& c) {
  return os << "dependency level " << c.level;
}

class DependencyWarningTest : public BasisUpdateTest,
                              public ::testing::WithParamInterface<LevelCase> {};

TEST_P(DependencyWarningTest, ADependentBoundIsNotAddedAndNamesTheActiveBoundItDependsOn) {
  QpBasis q = six_variables();
  ASSERT_EQ(q.add(upper_bound(5)).flag, 0);  // position 4, package row 6
  const WorkingSet before = working_set(q);
  const double g = q.g;
  VUKSCREEN.dependency_level = GetParam().level;

  // e5 lies along the active upper bound on x5 alone.
  const QpBasis::Added r = q.add(lower_bound(5));
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.kpos, -1);  // no free position has a component
  EXPECT_EQ(working_set(q), before);
  EXPECT_EQ(q.g, g);
  expect_unit_vector_clear(q);

  // The second member is the constraint in position 4, not the one in position |D(4)| = 6.
  const Lines warning = dependency_warning(
      "NUMERICAL", {member(5, "Lower bnd variable 5"), member(5, "Upper Bnd variable 5")});
  EXPECT_EQ(out_lines(), GetParam().to_out ? warning : Lines{});
  EXPECT_EQ(std_lines(), GetParam().to_std ? warning : Lines{});
}

INSTANTIATE_TEST_SUITE_P(Channels, DependencyWarningTest,
                         ::testing::Values(LevelCase{2, true, true}, LevelCase{1, true, false},
                                           LevelCase{0, false, false}, LevelCase{3, false, false}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

TEST_F(BasisUpdateTest, WithoutAFreePositionEveryBoundIsDependent) {
  QpBasis q = six_variables();
  q.nact = 6;
  const WorkingSet before = working_set(q);
  const QpBasis::Added r = q.add(upper_bound(3));
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(working_set(q), before);
  // -e3 lies along the unit row of x3 in position 4.
  const Lines warning = dependency_warning(
      "NUMERICAL", {member(3, "Upper Bnd variable 3"), member(3, "Iz column variable 3")});
  EXPECT_EQ(out_lines(), warning);
}

// Two variables and one equation x1 + 1e-12 x2; the unit row of x2 completes the basis. The
// lower bound on x1 has a component of -1e-12 along that free position: above a dependence
// tolerance of 1e-14, but at most the drop tolerance of the update factors, so the replaced
// column loses its only entry in the pivot row.
QpBasis nearly_dependent() {
  QpBasis q;
  BasisProblem& p = q.p;
  p.n = 2;
  p.m = 1;
  p.nlb = 2;
  p.ibl = {1, 2};
  p.ibu = {1, 2};
  p.jcol = {1, 2};
  p.iptr = {1, 3};
  p.ja = {1.0, 1e-12};
  p.list = {1, -2};
  p.prepare(10);
  q.start(1, 50);
  q.tol = 1e-14;
  return q;
}

TEST_F(BasisUpdateTest, ASingularReplacementIsFlaggedAndTheResetRecoversTheSolves) {
  QpBasis q = nearly_dependent();
  const WorkingSet before = working_set(q);
  const QpBasis::Added r = q.add(2);
  EXPECT_EQ(r.flag, 2);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.kpos, 2);  // the package row of the chosen position
  EXPECT_EQ(q.g, -6.0);
  EXPECT_EQ(working_set(q), before);
  expect_unit_vector_clear(q);
  // No active bound past the equation: the bound alone is named.
  const Lines warning = dependency_warning("STRUCTURAL", {member(1, "Lower bnd variable 1")});
  EXPECT_EQ(out_lines(), warning);
  EXPECT_EQ(std_lines(), warning);

  // Every solve through the update factors now refuses, with a status and a zero result.
  q.rigorous_adds = 1;
  const std::vector<double> x = q.solve(2, {1.0, 2.0});
  EXPECT_EQ(q.info[0], VUK_LINSYS_UPDATE_INVALID);
  EXPECT_EQ(x, (std::vector<double>{0.0, 0.0}));

  // The QP solver's recovery: reset the update factors, analyse the working list afresh.
  q.refactorise();
  EXPECT_EQ(q.g, 1.0);
  EXPECT_EQ(q.p.status, 1);
  q.expect_solves("after the recovery");
}

TEST_F(BasisUpdateTest, AFullUpdateStorageEndsTheAdditionWithItsBox) {
  QpBasis q = six_variables();
  q.start(3, 6);  // room for E = I and nothing more
  const WorkingSet before = working_set(q);
  // e2 has three components along the columns of the basis.
  const QpBasis::Added r = q.add(lower_bound(2));
  EXPECT_EQ(r.status, -152);
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(q.g, -7.0);
  EXPECT_EQ(working_set(q), before);
  expect_unit_vector_clear(q);
  const Lines box =
      error_box({kUpdtlu, "  The active set workspace is not large enough", "",
                 "  Action: Set the [VUK] solver keyword",
                 "  \"active set workspace\" to at least " + fmt_i(VUKPM3.active_set_factor + 1, 3),
                 "  and rebuild the executable."});
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(tail(out_lines(), box.size()), box);
}

TEST_F(BasisUpdateTest, AFailedPackageSolveLeavesTheWorkingSetAlone) {
  QpBasis q = six_variables();
  const WorkingSet before = working_set(q);
  factorise_another_basis();
  const QpBasis::Added r = q.add(upper_bound(5));
  EXPECT_EQ(r.status, -151);
  EXPECT_EQ(working_set(q), before);
  expect_unit_vector_clear(q);
  const i64 info1 = q.info[0];
  EXPECT_NE(info1, 0);
  const Lines boxes =
      concat(revising_solve_box(kLinsys, info1), revising_solve_box(kUpdtlu, info1));
  EXPECT_EQ(std_lines(), boxes);
  EXPECT_EQ(out_lines(), boxes);
}

TEST_F(BasisUpdateTest, AnAdditionThatCannotBeMadeEndsWithItsOwnStatus) {
  QpBasis q = six_variables();
  const WorkingSet before = working_set(q);
  OPTPT2.peak_update_length = 1234;
  const auto abort_box = [&](double g, i64 k, i64 nact) {
    return error_box({kUpdtlu, kRevising,
                      "Error return from LSOLVC with G  = " + fmt_d(g, 10, 3, 1),
                      "Maximum LU factor length         = " + fmt_i(1234, 10),
                      "I was adding constraint          = " + fmt_i(k, 10),
                      "NACT at the time of abort        = " + fmt_i(nact, 10),
                      "|rTc| (maximum pivot)            = " + fmt_d(0.0, 10, 3, 1),
                      "Tolerance for dependence         = " + fmt_d(1e-10, 10, 3, 1)});
  };

  // An equation is no bound.
  QpBasis::Added r = q.add(1);
  EXPECT_EQ(r.status, -153);
  Lines expected = abort_box(1.0, 1, 3);
  // Nor is an index past the last bound.
  r = q.add(15);
  EXPECT_EQ(r.status, -153);
  expected = concat(expected, abort_box(1.0, 15, 3));
  // Update factors left unusable by an earlier failure.
  q.g = -6.0;
  r = q.add(upper_bound(5));
  EXPECT_EQ(r.status, -153);
  expected = concat(expected, abort_box(-6.0, upper_bound(5), 3));
  q.g = 1.0;
  // A working set larger than the list.
  q.nact = 7;
  r = q.add(upper_bound(5));
  EXPECT_EQ(r.status, -153);
  expected = concat(expected, abort_box(1.0, upper_bound(5), 7));
  q.nact = 3;

  EXPECT_EQ(working_set(q), before);
  expect_unit_vector_clear(q);
  EXPECT_EQ(std_lines(), expected);
  EXPECT_EQ(out_lines(), expected);
}

TEST_F(BasisUpdateTest, AnEntryOfTheSavedListThatIsNoBoundIsNotSubtracted) {
  // The replaced column of B0 is known from the saved list only for bounds and unit rows;
  // for any other entry the new normal is solved for as it stands, with the same result.
  for (i64 entry : {1, 0, 99}) {
    QpBasis q = six_variables();
    q.p.saved[5] = entry;  // package row 6, the column the upper bound on x5 replaces
    const QpBasis::Added r = q.add(upper_bound(5));
    ASSERT_EQ(r.flag, 0);
    EXPECT_EQ(r.kpos, 6);
    q.expect_solves("saved entry " + std::to_string(entry));
  }
}

struct ModeCase {
  i64 mode;
  std::vector<std::string> solve_text;  // the box text of a failed package solve
  std::string update_line;              // the second line of the update-error box
};

std::ostream& operator<<(std::ostream& os, const ModeCase& c) {
  return os << "mode " << c.mode;
}

const std::vector<std::string> kCheckAction = {"  Action : Check for consistency in the variable",
                                               "           specifications/model equations.  Also",
                                               "           check the equation formulation for",
                                               "           validity in this region."};

class SolveFailureTest : public BasisUpdateTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SolveFailureTest, AFailedPackageSolveGivesItsCodeAndAZeroResult) {
  QpBasis q = six_variables();
  factorise_another_basis();
  const std::vector<double> x = q.solve(GetParam().mode, std::vector<double>(6, 1.0));
  const i64 info1 = q.info[0];
  EXPECT_NE(info1, 0);
  EXPECT_EQ(x, std::vector<double>(6, 0.0));
  std::vector<std::string> text = GetParam().solve_text;
  for (std::string& line : text)
    if (line == "INFO") line = "           INFO(1) = " + fmt_i(info1, 6);
  EXPECT_EQ(std_lines(), error_box(text));
  EXPECT_EQ(out_lines(), error_box(text));
}

TEST_P(SolveFailureTest, UnusableUpdateFactorsGiveTheirStatusAndAZeroResult) {
  QpBasis q = six_variables();
  q.g = -6.0;
  q.rigorous_adds = 1;
  std::vector<double> rhs(6, 1.0);
  const std::vector<double> x = q.solve(GetParam().mode, rhs);
  EXPECT_EQ(q.info[0], VUK_LINSYS_UPDATE_INVALID);
  EXPECT_EQ(x, std::vector<double>(6, 0.0));
  const Lines box = error_box({kLinsys, GetParam().update_line, "",
                               "            ERROR = " + fmt_d(-6.0, 10, 3, 1), "", kPickOther});
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(tail(out_lines(), box.size()), box);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SolveFailureTest,
    ::testing::Values(
        ModeCase{1,
                 concat({kLinsys, "  in the calculation of the reduced gradient", "", "INFO", ""},
                        kCheckAction),
                 "  in calling LSOLVB for reduced gradient calculations"},
        ModeCase{2,
                 concat({kLinsys, "  in the calculation of QP search direction", "", "INFO", ""},
                        kCheckAction),
                 "  in calling LSOLVB for QP search direction calculations"},
        ModeCase{3,
                 {kLinsys, kRevising, "", "INFO", "", kPickOther},
                 "  in calling LSOLVB for revising the independent bases"}),
    [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(BasisUpdateTest, BeforeTheFirstAddTheSolvesWithTheBasisLeaveTheUpdateFactorsOut) {
  QpBasis q = six_variables();
  q.g = -6.0;
  const std::vector<double> b = {1.0, -2.0, 3.0, 0.5, 4.0, -1.0};
  const std::vector<double> want = q.dense().solve(b, false);
  for (i64 mode : {1, 3}) {
    expect_close(q.solve(mode, b), want, "mode " + std::to_string(mode));
    EXPECT_EQ(q.info[0], 0);
  }
  // Mode 2 always takes them in; QP mode 4 makes modes 1 and 3 take them in too.
  EXPECT_EQ(q.solve(2, std::vector<double>(6, 1.0)), std::vector<double>(6, 0.0));
  EXPECT_EQ(q.info[0], VUK_LINSYS_UPDATE_INVALID);
  q.qp_mode = 4;
  q.solve(1, std::vector<double>(6, 1.0));
  EXPECT_EQ(q.info[0], VUK_LINSYS_UPDATE_INVALID);
}

TEST_F(BasisUpdateTest, ASolveRefusesAModeItDoesNotKnowAndABrokenSignRecord) {
  QpBasis q = six_variables();
  for (i64 mode : {0, 4}) {
    EXPECT_EQ(q.solve(mode, std::vector<double>(6, 1.0)), std::vector<double>(6, 0.0));
    EXPECT_EQ(q.info[0], VUK_LINSYS_BAD_MODE);
  }
  EXPECT_TRUE(out_lines().empty());

  for (const std::vector<i64>& sign :
       {std::vector<i64>{1, 2, 3, 4, 5, 7}, std::vector<i64>{1, 2, 3, 4, 0, 6},
        std::vector<i64>{1, 2, 3, 4, 4, 6}}) {
    q.sign = sign;
    EXPECT_EQ(q.solve(1, std::vector<double>(6, 1.0)), std::vector<double>(6, 0.0));
    EXPECT_EQ(q.info[0], -145);
  }
  q.sign = {1, 2, 3, 4, 5, 7};
  EXPECT_EQ(q.add(upper_bound(5)).status, -145);
}

// N variables and M equations: equation r has the entry 4 + u at x_r and three entries of at
// most 1 elsewhere, so that the equations and the unit rows of x_{M+1} .. x_N form a basis.
QpBasis random_basis(std::mt19937& rng, i64 n, i64 m) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<i64> var(1, n);
  QpBasis q;
  BasisProblem& p = q.p;
  p.n = n;
  p.m = m;
  p.nlb = n;
  for (i64 j = 1; j <= n; ++j) {
    p.ibl.push_back(j);
    p.ibu.push_back(j);
  }
  p.iptr = {1};
  for (i64 r = 1; r <= m; ++r) {
    std::set<i64> cols = {r};
    p.jcol.push_back(r);
    p.ja.push_back(4.5 + 0.5 * unit(rng));
    while (cols.size() < 4) {
      const i64 j = var(rng);
      if (!cols.insert(j).second) continue;
      p.jcol.push_back(j);
      p.ja.push_back(unit(rng));
    }
    p.iptr.push_back(static_cast<i64>(p.jcol.size()) + 1);
  }
  for (i64 r = 1; r <= m; ++r) p.list.push_back(r);
  for (i64 j = m + 1; j <= n; ++j) p.list.push_back(-j);
  p.prepare(4 * (n + static_cast<i64>(p.jcol.size())));
  q.start(m, 20 * n);
  return q;
}

TEST_F(BasisUpdateTest, BoundAdditionsKeepEverySolveInStepWithTheWorkingList) {
  std::mt19937 rng(20261212);
  const i64 n = 40, m = 10;
  QpBasis q = random_basis(rng, n, m);
  VUKSCREEN.dependency_level = 0;
  q.expect_solves("start");

  int replaced = 0, exchanged = 0, dependent = 0;
  for (int step = 0; step < 80 && q.nact < n; ++step) {
    // A variable none of whose bounds is in the working set.
    std::vector<i64> candidates;
    for (i64 j = 1; j <= n; ++j) {
      bool active = false;
      for (i64 i = m + 1; i <= q.nact; ++i) {
        const i64 k = q.p.list[static_cast<std::size_t>(i - 1)];
        if (k == m + j || k == m + n + j) active = true;
      }
      if (!active) candidates.push_back(j);
    }
    const i64 j =
        candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(rng)];
    const bool upper = rng() % 2 == 0;
    const i64 k = upper ? m + n + j : m + j;

    // Half of the time a bound whose unit row is free enters by an exchange in place, as the
    // QP solver does.
    const auto unit_row = std::find(q.p.list.begin() + q.nact, q.p.list.end(), -j);
    if (unit_row != q.p.list.end() && rng() % 2 == 0) {
      const auto pos = static_cast<std::size_t>(unit_row - q.p.list.begin());
      q.p.list[pos] = k;
      if (upper) q.sign[pos] = -q.sign[pos];
      const auto last = static_cast<std::size_t>(q.nact);
      std::swap(q.p.list[pos], q.p.list[last]);
      std::swap(q.sign[pos], q.sign[last]);
      ++q.nact;
      ++exchanged;
    } else {
      const DenseBasis before = q.dense();
      const WorkingSet old = working_set(q);
      const QpBasis::Added r = q.add(k);
      ASSERT_EQ(r.status, 1) << "step " << step;
      const std::vector<double> l = before.solve(normal(q.p, k), false);
      expect_close(q.l, l, "l at step " + std::to_string(step));
      if (r.flag == 1) {
        EXPECT_EQ(working_set(q), old);
        for (i64 i = old.nact + 1; i <= n; ++i)
          EXPECT_LE(std::fabs(l[static_cast<std::size_t>(i - 1)]), 1e-9);
        ++dependent;
        continue;
      }
      ASSERT_EQ(r.flag, 0) << "step " << step;
      const auto at = [](i64 i) { return static_cast<std::size_t>(i - 1); };
      EXPECT_EQ(q.nact, old.nact + 1);
      EXPECT_EQ(q.p.list[at(q.nact)], k);
      EXPECT_EQ(q.sign[at(q.nact)], std::llabs(old.sign[at(r.kpos)]));
      if (r.kpos != q.nact) {
        EXPECT_EQ(q.p.list[at(r.kpos)], old.list[at(q.nact)]);
        EXPECT_EQ(q.sign[at(r.kpos)], old.sign[at(q.nact)]);
      }
      ++replaced;
    }
    q.expect_solves("after step " + std::to_string(step));
  }
  EXPECT_GE(replaced, 10);
  EXPECT_GE(exchanged, 3);
  EXPECT_GT(q.g, 0.0);
  (void)dependent;
}

}  // namespace
