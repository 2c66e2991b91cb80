// Analysis, factorisation and refactorisation of the QP basis over the sparse LU: statuses,
// the singular paths by singularity level, the fall-backs to a fresh analysis, and the boxes,
// warnings and statistics they write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "linalg/basis_fixture.h"
#include "platform/fortran/format.h"
#include "platform/hostutil/hekhis_write.h"

namespace {

using vuk::i64;
using vuk::fortran::fmt_d;
using vuk::fortran::fmt_f;
using vuk::fortran::fmt_i;
using vuk::testing::BasisProblem;
using vuk::testing::BasisTest;
using vuk::testing::boxed;
using vuk::testing::kBottom;
using vuk::testing::kErrorTop;
using vuk::testing::kWarningTop;
using vuk::testing::Lines;
using vuk::testing::rec;
using vuk::testing::workspace_box;

// Three QP variables, two equations and a lower bound on variable 1; the working list holds
// both equations and the bound:
//   B = [2 1 0]
//       [0 1 3]
//       [1 0 0]   (five entries, nonsingular)
BasisProblem nonsingular() {
  BasisProblem p;
  p.n = 3;
  p.m = 2;
  p.nlb = 1;
  p.ibl = {1};
  p.ibu = {3};
  p.jcol = {1, 2, 2, 3};
  p.iptr = {1, 3, 5};
  p.ja = {2.0, 1.0, 1.0, 3.0};
  p.list = {1, 2, 3};
  p.prepare(12);
  return p;
}

// The same with equation 2 empty: structurally singular, rank 2.
BasisProblem structurally_singular() {
  BasisProblem p = nonsingular();
  p.jcol = {1, 2};
  p.iptr = {1, 3, 3};
  p.ja = {2.0, 1.0};
  return p;
}

std::vector<double> times_b(const BasisProblem& p, const std::vector<double>& x) {
  // Rows of B from the problem: equations 1 and 2 and the lower bound on variable 1.
  std::vector<double> y(3, 0.0);
  for (i64 r = 1; r <= 2; ++r)
    for (i64 j = p.iptr[r - 1]; j < p.iptr[r]; ++j) y[r - 1] += p.ja[j - 1] * x[p.jcol[j - 1] - 1];
  y[2] = x[0];
  return y;
}

void expect_solves(BasisProblem& p) {
  const std::vector<double> x = {1.0, 2.0, 3.0};
  const std::vector<double> got = p.solve(times_b(p, x));
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(got[i], x[i], 1e-12) << i;
}

Lines concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lines expected on STD and on OUT, message by message.
struct Output {
  Lines std, out;
  Output& add(const Lines& to_std, const Lines& to_out) {
    std = concat(std, to_std);
    out = concat(out, to_out);
    return *this;
  }
  Output& add(const Lines& both) { return add(both, both); }
};

// The singular warnings as the stand-alone run writes them: "+" lines show on the console as
// they stand and on the solver report with a blank in column 1.
Lines structural_warning_std() {
  return {rec("+*** WARNING: Structurally deficient Jacobian in ANALYSIS phase ... "), rec(""),
          rec("")};
}
Lines structural_warning_out() {
  return {rec(" *** WARNING: Structurally deficient Jacobian in ANALYSIS phase ... "), rec("")};
}
Lines rank_warning_std(const std::string& which) {
  return {
      rec("+*** WARNING: Rank deficient Jacobian in the " + which + " FACTORIZATION phase ... "),
      rec("+    View the solver report file for more details on this singularity."), rec(""),
      rec("")};
}

// The solver report without the dependency analysis that follows every singular warning (its
// own tests check it); on the console the analysis writes one blank line, which the warnings
// above end with.
Lines without_dependency_report(const Lines& out) {
  Lines kept;
  bool inside = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!inside && i + 1 < out.size() &&
        out[i + 1] == rec("  Independent variables identified due to singularity:"))
      inside = true;
    if (!inside) kept.push_back(out[i]);
    if (inside && out[i].starts_with("      Rank deficiency")) inside = false;
  }
  return kept;
}
Lines rank_warning_out(const std::string& which) {
  return {
      rec(" *** WARNING: Rank deficient Jacobian in the " + which + " FACTORIZATION phase ... ")};
}

Lines saved_line() {
  return {rec(""), rec("     LU factorization data saved.")};
}

Lines factorise_error_box(i64 info1) {
  return boxed(10, {"", kErrorTop, "", "  Error is detected during FACTORIZE phase of ",
                    "  rigorous LU decomposition.", "", "           INFO(1) = " + fmt_i(info1, 3),
                    "", "  Action : Please contact Quelmar Technology to report",
                    "           the error.", "", kBottom});
}

TEST_F(BasisTest, AFreshFactorisationSucceedsQuietlyAndKeepsItsWorkSpace) {
  BasisProblem p = nonsingular();
  p.factorise();
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.info[0], 0);
  EXPECT_EQ(p.ne, 5);
  EXPECT_EQ(p.fresh, vuk::kTrue);
  EXPECT_EQ(p.saved, p.list);
  EXPECT_EQ(p.singular_count, 0);
  EXPECT_EQ(VUKPRT.singular, vuk::kFalse);
  EXPECT_EQ(VUKPRT.work_reference, p.info[3]);
  expect_solves(p);
  EXPECT_TRUE(std_lines().empty());
  EXPECT_TRUE(out_lines().empty());
}

TEST_F(BasisTest, AFactorisationSavesTheLuDataFileWhenAsked) {
  BasisProblem p = nonsingular();
  p.lu_file_mode = 1;
  p.factorise();
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.lu_file_status, 1);
  EXPECT_EQ(std_lines(), saved_line());
  EXPECT_EQ(out_lines(), saved_line());
}

// An analysis that finds entries it cannot take stops before the factorisation.
struct BadEntryCase {
  const char* name;
  void (*spoil)(BasisProblem&);
  i64 status;
  std::string text;  // the count line of the box
};

void PrintTo(const BadEntryCase& c, std::ostream* os) {
  *os << c.name;
}

class BadEntries : public BasisTest, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(BadEntries, StopTheAnalysisWithTheirBox) {
  BasisProblem p = nonsingular();
  GetParam().spoil(p);
  p.factorise();
  EXPECT_EQ(p.status, GetParam().status);
  EXPECT_EQ(p.fresh, vuk::kTrue);
  EXPECT_EQ(out_lines(),
            boxed(10, {"", kErrorTop, "", "  Error is detected during ANALYZE phase of LU ",
                       "  decomposition.", "", GetParam().text, "",
                       "  Action : Check for the sparsity pattern.", "", kBottom}));
  EXPECT_TRUE(std_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Basis, BadEntries,
                         ::testing::Values(
                             // Equation 1 holds variable 1 twice.
                             BadEntryCase{"RepeatedColumn",
                                          [](BasisProblem& p) {
                                            p.jcol = {1, 1, 2, 2, 3};
                                            p.iptr = {1, 4, 6};
                                            p.ja = {2.0, 5.0, 1.0, 1.0, 3.0};
                                          },
                                          -111, "  Multiple nonzero entries detected =      1"},
                             // A working-list entry 0 is a unit row of variable 0.
                             BadEntryCase{
                                 "EntryZero",
                                 [](BasisProblem& p) {
                                   p.list = {1, 2, 0};
                                 },
                                 -112, "  Number of nonzeros with out of range indices =      1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A singular fresh factorisation, by singularity level: 0 goes on with the singular factors
// and no singular pivots; a positive level goes on with n - rank of them and saves the LU
// data file; a negative level fails.
struct LevelCase {
  i64 level;
  i64 status;
  i64 count;
  bool saved;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << "level " << c.level;
}

std::string level_name(const ::testing::TestParamInfo<LevelCase>& info) {
  const i64 level = info.param.level;
  return level < 0 ? "LevelMinus" + std::to_string(-level) : "Level" + std::to_string(level);
}

class FreshSingular : public BasisTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(FreshSingular, FollowsTheSingularityLevel) {
  const LevelCase c = GetParam();
  VUKPRT.singularity_level = c.level;
  BasisProblem p = structurally_singular();
  p.lu_file_mode = 1;
  p.factorise();
  EXPECT_EQ(p.status, c.status);
  EXPECT_EQ(VUKPRT.singular, vuk::kTrue);
  EXPECT_EQ(p.singular_count, c.count);
  EXPECT_EQ(p.info[4], 2);  // the rank

  Output want{structural_warning_std(), structural_warning_out()};
  if (c.saved) want.add(saved_line());
  if (c.status == -126) want.add(factorise_error_box(p.info[0]));
  EXPECT_EQ(std_lines(), want.std);
  EXPECT_EQ(without_dependency_report(out_lines()), want.out);
}

INSTANTIATE_TEST_SUITE_P(Basis, FreshSingular,
                         ::testing::Values(LevelCase{0, 1, 0, false}, LevelCase{1, 1, 1, true},
                                           LevelCase{-1, -126, 0, false}),
                         level_name);

TEST_F(BasisTest, AFullStructuralRankWithDependentRowsIsRankDeficientNotStructural) {
  // Equations 1 and 2 are the same row: full structural rank, numerical rank 2.
  BasisProblem p = nonsingular();
  p.jcol = {1, 2, 1, 2};
  p.ja = {1.0, 1.0, 1.0, 1.0};
  p.ibl = {3};
  p.factorise();
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(VUKPRT.singular, vuk::kTrue);
  EXPECT_EQ(p.info[9], 3);
  EXPECT_EQ(std_lines(), rank_warning_std("first"));
  EXPECT_EQ(without_dependency_report(out_lines()), rank_warning_out("first"));
}

TEST_F(BasisTest, EmbeddedTheWarningLinesBeginWithABlank) {
  VUKEXE.embedded = vuk::kTrue;
  vuk::hostutil::clear_host_messages();
  BasisProblem p = structurally_singular();
  p.factorise();
  // A blank control character hands the line to the host as a whole line.
  const auto& host = vuk::hostutil::host_messages();
  ASSERT_EQ(host.size(), 3u);  // the last is the dependency analysis's blank line
  EXPECT_EQ(
      host[0],
      vuk::fpad("*** WARNING: Structurally deficient Jacobian in ANALYSIS phase ... ", 79) + "\n");
  EXPECT_EQ(without_dependency_report(out_lines()), structural_warning_out());
}

TEST_F(BasisTest, ARefactorisationTakesTheNewValuesOnTheSavedStructure) {
  for (i64 job : {1, 2}) {
    SCOPED_TRACE(job);
    BasisProblem p = nonsingular();
    p.factorise();
    const std::vector<i64> saved = p.saved;

    // New values, same pattern; the working list changed but the saved one is refactorised.
    p.ja = {4.0, -1.0, 2.0, 5.0};
    p.list = {3, 2, 1};
    p.fresh = vuk::kFalse;
    p.job = job;
    p.factorise();
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.info[0], 0);
    EXPECT_EQ(p.fresh, vuk::kFalse);
    EXPECT_EQ(p.job, job);
    EXPECT_EQ(p.saved, saved);
    p.list = saved;
    expect_solves(p);
  }
  EXPECT_TRUE(out_lines().empty());
}

// The statistics blocks: labels from column 10, reals as 1P,D12.2; the drop lines follow when
// a drop tolerance is set.
std::string label(const std::string& text) {
  return std::string(8, ' ') + text;
}

Lines drop_lines(const BasisProblem& p) {
  return {
      rec(label("Nonzero drop tolerance is set at            = ") + fmt_d(p.cntl[2], 12, 2, 1)),
      rec(label("Percentage of entries dropped (of nonzeros) = ") + "      " +
          fmt_f(100.0 * static_cast<double>(p.info[5]) / static_cast<double>(p.ne), 6, 2) + " %")};
}

Lines factorisation_block(const BasisProblem& p, const std::string& speed) {
  Lines r = {
      rec(""),
      rec(""),
      rec(" Information on FACTORIZE phase of LU decomposition"),
      rec(" " + std::string(52, '-')),
      rec(label("Number of floating point operations         = ") + fmt_d(p.rinfo[0], 12, 2, 1)),
      rec(label("Minimum work space required                 = ") + fmt_i(p.info[3], 10)),
      rec(label("Maximum work space reserved                 = ") + "        12")};
  if (!speed.empty())
    r.push_back(rec(label("Factorization Speed Mode                    = ") + speed));
  return concat(r, drop_lines(p));
}

TEST_F(BasisTest, TheAnalysisStatisticsComeBeforeItsOutcome) {
  BasisProblem p = nonsingular();
  // After the controls were set, so that the package's own messages stay off the report.
  VUKPRT.lu_print = 1;
  p.cntl[2] = 1e-300;  // a drop tolerance that drops nothing here
  p.list = {1, 2, 0};
  p.factorise();
  ASSERT_EQ(p.status, -112);
  const Lines block = {
      rec(""),
      rec(" Information on ANALYZE phase of LU decomposition"),
      rec(" " + std::string(51, '-')),
      rec(label("Number of floating point operations         = ") + fmt_d(p.rinfo[0], 12, 2, 1)),
      rec(label("Number of garbage collections               = ") + fmt_i(p.info[1], 12)),
      rec(label("Minimum work space required                 = ") + fmt_i(p.info[2], 10)),
      rec(label("Maximum work space reserved                 = ") + "        12")};
  const Lines out = out_lines();
  ASSERT_GT(out.size(), block.size() + 2);
  EXPECT_EQ(Lines(out.begin(), out.begin() + static_cast<long>(block.size() + 2)),
            concat(block, drop_lines(p)));
  EXPECT_EQ(out[block.size() + 3], rec("          " + kErrorTop));
}

TEST_F(BasisTest, TheFactorisationStatisticsNameTheSpeedOfARefactorisation) {
  BasisProblem p = nonsingular();
  VUKPRT.lu_print = 1;
  p.cntl[2] = 1e-300;
  p.factorise();
  // The fresh factorisation's block ends the output, without a speed line.
  const Lines fresh_block = factorisation_block(p, "");
  Lines out = out_lines();
  ASSERT_GT(out.size(), fresh_block.size());
  EXPECT_EQ(Lines(out.end() - static_cast<long>(fresh_block.size()), out.end()), fresh_block);

  for (i64 job : {2, 1}) {
    SCOPED_TRACE(job);
    const std::size_t before = out_lines().size();
    p.fresh = vuk::kFalse;
    p.job = job;
    p.factorise();
    ASSERT_EQ(p.status, 1);
    out = out_lines();
    EXPECT_EQ(Lines(out.begin() + static_cast<long>(before), out.end()),
              factorisation_block(p, job == 2 ? "    Fast" : "    Normal"));
  }
}

TEST_F(BasisTest, ARefactorisationPastTheWorkSpaceThresholdAsksForAFreshAnalysis) {
  BasisProblem p = nonsingular();
  p.factorise();
  const i64 fresh_words = VUKPRT.work_reference;
  ASSERT_GT(fresh_words, 3);

  // An allowance of 2.5 words: the threshold line shows it rounded half away from zero.
  VUKPRT.work_reference = 1;
  VUKPRT.analysis_threshold = 2.5;
  p.fresh = vuk::kFalse;
  p.status = 1;
  p.factorise();
  EXPECT_EQ(p.status, -33);
  EXPECT_EQ(p.info[0], 0);
  EXPECT_EQ(p.fresh, vuk::kFalse);
  EXPECT_EQ(out_lines(), (Lines{rec(""), rec("    LU Workspace threshold of          3 exceeded "),
                                rec("*** Reanalyzing Matrix ...")}));
  EXPECT_TRUE(std_lines().empty());

  // The repeated call with the flag set analyses afresh, whatever the allowance.
  p.fresh = vuk::kTrue;
  p.status = 1;
  p.factorise();
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(VUKPRT.work_reference, fresh_words);
  expect_solves(p);
}

TEST_F(BasisTest, AFreshFactorisationPastTheThresholdFailsForWantOfWorkSpace) {
  // An allowance of a tenth of a word even against the fresh factorisation's reference.
  VUKPRT.analysis_threshold = 1e-9;
  BasisProblem p = nonsingular();
  p.factorise();
  EXPECT_EQ(p.status, -125);
  const i64 minimum = p.info[3];
  const Lines box =
      workspace_box(false, "          12", fmt_i(minimum, 12), fmt_i(minimum / 5 + 1, 3));
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(out_lines(), box);
}

TEST_F(BasisTest, AChangedEntryCountWarnsAndAnalysesAfresh) {
  BasisProblem p = nonsingular();
  p.factorise();
  // Equation 1 gains variable 3.
  p.jcol = {1, 2, 3, 2, 3};
  p.iptr = {1, 4, 6};
  p.ja = {2.0, 1.0, 0.5, 1.0, 3.0};
  p.fresh = vuk::kFalse;
  p.status = 1;
  p.factorise();
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.fresh, vuk::kTrue);
  EXPECT_EQ(p.ne, 6);
  expect_solves(p);
  EXPECT_EQ(out_lines(), boxed(15, {"", "+-------------------  WARNING  ---------------------+",
                                    "  The structure of the matrix has changed.", kBottom}));
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(BasisTest, ABasisLongerThanLaIsRefusedBeforeThePackageSeesIt) {
  // Fresh: nothing written into the four-entry arrays and the package not called.
  BasisProblem p = nonsingular();
  p.prepare(4);
  p.info[0] = 99;
  p.factorise();
  EXPECT_EQ(p.status, -115);
  EXPECT_EQ(p.info[0], 99);
  EXPECT_EQ(p.irn, std::vector<i64>(4, 0));
  Lines box = workspace_box(true, "           4", "           5", "  2");
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(out_lines(), box);

  // Refactorisation with a shorter LA than the analysis had.
  BasisProblem q = nonsingular();
  q.factorise();
  ASSERT_EQ(q.status, 1);
  q.la = 4;
  q.fresh = vuk::kFalse;
  q.info[0] = 99;
  q.factorise();
  EXPECT_EQ(q.status, -135);
  EXPECT_EQ(q.info[0], 99);
  box = concat(box, workspace_box(false, "           4", "           5", "  2"));
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(out_lines(), box);
}

// A refactorisation that finds the basis singular, by singularity level: 0 and above go on
// with the factors (n - rank singular pivots above 0) and save the LU data file; below 0 the
// basis is analysed afresh and fails when it is still singular.
class SingularRefactorisation : public BasisTest,
                                public ::testing::WithParamInterface<LevelCase> {};

TEST_P(SingularRefactorisation, FollowsTheSingularityLevel) {
  const LevelCase c = GetParam();
  VUKPRT.singularity_level = c.level;
  BasisProblem p = nonsingular();
  p.factorise();
  ASSERT_EQ(p.status, 1);

  // Equation 1 keeps its pattern but loses its second value: rows 1 and 3 become dependent.
  p.ja = {2.0, 0.0, 1.0, 3.0};
  p.fresh = vuk::kFalse;
  p.lu_file_mode = 1;
  p.factorise();
  EXPECT_EQ(p.status, c.status);
  EXPECT_EQ(VUKPRT.singular, vuk::kTrue);
  EXPECT_EQ(p.singular_count, c.count);
  EXPECT_EQ(p.fresh, c.level < 0 ? vuk::kTrue : vuk::kFalse);

  Output want{rank_warning_std("second"), rank_warning_out("second")};
  if (c.saved) want.add(saved_line());
  // Analysed afresh, the basis is still singular.
  if (c.status == -126)
    want.add(rank_warning_std("first"), rank_warning_out("first")).add(factorise_error_box(2));
  EXPECT_EQ(std_lines(), want.std);
  EXPECT_EQ(without_dependency_report(out_lines()), want.out);
}

INSTANTIATE_TEST_SUITE_P(Basis, SingularRefactorisation,
                         ::testing::Values(LevelCase{0, 1, 0, true}, LevelCase{1, 1, 1, true},
                                           LevelCase{-1, -126, 0, false}),
                         level_name);

TEST_F(BasisTest, ABasisAnalysedAfreshAfterASingularRefactorisationIsJudgedOnItsOwn) {
  VUKPRT.singularity_level = -1;
  BasisProblem p = nonsingular();
  p.factorise();
  // The saved list becomes singular; the working list now holds a unit row for variable 2 in
  // place of equation 1, which is nonsingular.
  p.ja = {2.0, 0.0, 1.0, 3.0};
  p.list = {-2, 2, 3};
  p.fresh = vuk::kFalse;
  p.factorise();
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.fresh, vuk::kTrue);
  EXPECT_EQ(p.saved, p.list);
  EXPECT_EQ(VUKPRT.singular, vuk::kFalse);
  EXPECT_EQ(p.singular_count, 0);
  EXPECT_EQ(std_lines(), rank_warning_std("second"));
  EXPECT_EQ(without_dependency_report(out_lines()), rank_warning_out("second"));
}

TEST_F(BasisTest, ARefactorisationThePackageRefusesIsAnalysedAgain) {
  BasisProblem p = nonsingular();
  p.factorise();
  // A job the package does not know.
  p.job = 3;
  p.fresh = vuk::kFalse;
  p.factorise();
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.fresh, vuk::kTrue);
  expect_solves(p);
  const Lines box =
      boxed(10, {"", kWarningTop, "", "  Error is detected during FACTORIZE phase of ",
                 "  LU decomposition.", "", "           INFO(1) =  -5", "",
                 "  Analyzing the matrix again ...", "", kBottom, ""});
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(out_lines(), box);
}

TEST_F(BasisTest, AFastRefactorisationThatFallsBackIsReported) {
  // Two equations over two variables, diagonally dominant at the analysis.
  BasisProblem p;
  p.n = 2;
  p.m = 2;
  p.ibl = {1};
  p.ibu = {1};
  p.jcol = {1, 2, 1, 2};
  p.iptr = {1, 3, 5};
  p.ja = {4.0, 1.0, 1.0, 4.0};
  p.list = {1, 2};
  p.prepare(12);
  p.factorise();
  ASSERT_EQ(p.status, 1);

  // Tiny diagonals: no diagonal pivot sequence is stable any more.
  p.ja = {1e-12, 1.0, 1.0, 1e-12};
  p.fresh = vuk::kFalse;
  p.job = 2;
  p.factorise();
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.job, 2);
  const std::vector<double> x = p.solve({1.0, 1.0});
  EXPECT_NEAR(x[0], 1.0 / (1.0 + 1e-12), 1e-12);
  EXPECT_NEAR(x[1], 1.0 / (1.0 + 1e-12), 1e-12);
  EXPECT_EQ(out_lines(),
            boxed(10, {"", kWarningTop, "    Jacobian structure has changed substantially",
                       "    Switching back to normal factorization ... ", kBottom, ""}));
}

TEST_F(BasisTest, TheSmallestBasesDoNotBreakIt) {
  // No variable at all: the package refuses the order and the analysis fails.
  BasisProblem empty;
  empty.iptr = {1};
  empty.prepare(0);
  empty.factorise();
  EXPECT_EQ(empty.status, -116);
  const Lines box =
      boxed(10, {"", kErrorTop, "", "  Error return from ANALYZE phase of LU decomposition.", "",
                 "           INFO(1) = " + fmt_i(empty.info[0], 3), "",
                 "  Action : Please contact Quelmar Technology to report", "           the error.",
                 "", kBottom});
  EXPECT_LT(empty.info[0], 0);
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(out_lines(), box);

  // One variable completed by its unit row.
  BasisProblem one;
  one.n = 1;
  one.iptr = {1};
  one.ibl = {1};
  one.ibu = {1};
  one.list = {-1};
  one.prepare(1);
  one.factorise();
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(one.solve({5.0}), std::vector<double>{5.0});
}

TEST_F(BasisTest, NotANumberInTheBasisEndsInAStatusNotACrash) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  BasisProblem p = nonsingular();
  VUKPRT.lu_print = 1;
  p.ja[1] = nan;
  p.factorise();
  EXPECT_TRUE(p.status == 1 || p.status == -116 || p.status == -126) << p.status;

  BasisProblem q = nonsingular();
  q.factorise();
  q.ja = {nan, nan, nan, nan};
  q.fresh = vuk::kFalse;
  q.factorise();
  EXPECT_TRUE(q.status == 1 || q.status == -116 || q.status == -126) << q.status;
}

}  // namespace
