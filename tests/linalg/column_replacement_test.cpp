// The column-replacement factors: solves straight after the reset, sequences of replacements
// from the identity and from a factorisation checked against dense and fresh factorisations,
// row interchanges, the singular and full-storage statuses with their messages, the refusals
// that follow them, and input that must not break the storage.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "linalg/update_fixture.h"

namespace {

using vuk::i64;
using vuk::testing::Lines;
using vuk::testing::rec;
using vuk::testing::recs;
using vuk::testing::update::at;
using vuk::testing::update::Column;
using vuk::testing::update::dense;
using vuk::testing::update::DenseLu;
using vuk::testing::update::PackageLu;
using vuk::testing::update::random_matrix;
using vuk::testing::update::random_vector;
using vuk::testing::update::relative_difference;
using vuk::testing::update::replace_random;
using vuk::testing::update::SparseMatrix;
using vuk::testing::update::Storage;
using vuk::testing::update::UpdateTest;
using vuk::testing::update::Vec;

using ColumnReplacement = UpdateTest;

TEST_F(ColumnReplacement, FreshStorageSolvesAsTheIdentity) {
  Storage s(5, 20);
  s.reset();
  const Vec b = {1.0, -2.0, 0.0, 4.5, 3.0};
  EXPECT_EQ(s.solve(b, false), b);
  EXPECT_EQ(s.w, b);
  EXPECT_EQ(s.solve(b, true), b);
}

TEST_F(ColumnReplacement, ColumnOnItsOwnDiagonalStaysInU) {
  Storage s(4, 20);
  s.reset();
  s.replace(3, {0.0, 0.0, 2.5, 0.0});
  EXPECT_EQ(s.g, 1.0);
  EXPECT_EQ(LSOLVD.lenl, 0);
  EXPECT_EQ(LSOLVD.lenu, 4);
  EXPECT_EQ(s.solve({1.0, 1.0, 5.0, 1.0}, false), (Vec{1.0, 1.0, 2.0, 1.0}));
  EXPECT_EQ(s.solve({1.0, 1.0, 5.0, 1.0}, true), (Vec{1.0, 1.0, 2.0, 1.0}));
}

// E = [eps 1; 1 eps] is reached from the identity by two replacements; the second has to
// eliminate the spike row against a pivot of eps. With the threshold 0.1 the rows are
// exchanged and nothing grows; with 0 the small pivot is kept and the entries grow by 1/eps.
struct InterchangeCase {
  double threshold;
  double growth;
  i64 first_pivot_row;
};

class RowInterchange : public UpdateTest, public ::testing::WithParamInterface<InterchangeCase> {};

TEST_P(RowInterchange, FollowsTheThreshold) {
  const double eps = 1e-3;
  Storage s(2, 12);
  s.reset();
  s.u = GetParam().threshold;
  s.replace(2, {1.0, eps});
  s.replace(1, {eps, 1.0});
  EXPECT_NEAR(s.g, GetParam().growth, 1e-9);
  EXPECT_EQ(LSOLVD.lenl, 1);
  EXPECT_EQ(s.iw_at(1, 3), GetParam().first_pivot_row);
  SparseMatrix e{2, {{{1, eps}, {2, 1.0}}, {{1, 1.0}, {2, eps}}}};
  const Vec b = {1.0, 2.0};
  for (bool trans : {false, true}) {
    const Vec x = s.solve(b, trans);
    EXPECT_LT(relative_difference(x, DenseLu(e).solve(b, trans)), 1e-12) << trans;
  }
}

INSTANTIATE_TEST_SUITE_P(Threshold, RowInterchange,
                         ::testing::Values(InterchangeCase{0.1, 1.0, 1},
                                           InterchangeCase{0.0, 1.0 / 1e-3 - 1e-3, 2}),
                         [](const auto& info) {
                           return std::string(info.param.threshold > 0.0 ? "RowsExchanged"
                                                                         : "SmallPivotKept");
                         });

// A sequence of random replacements, checked at a few points on the way: solves with E and E'
// against the dense LU (small orders) or by backward error, and against a fresh
// factorisation of the replaced matrix by the sparse LU package.
struct SequenceCase {
  const char* name;
  i64 n;
  i64 replacements;
  i64 extra;     // IA = nonzeros of the start + extra
  bool factors;  // start from a factorisation of a random matrix instead of the identity
  bool expect_compressions;
};

std::ostream& operator<<(std::ostream& os, const SequenceCase& c) {
  return os << c.name;
}

class ReplacementSequence : public UpdateTest,
                            public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ReplacementSequence, SolvesMatchTheReplacedMatrix) {
  const SequenceCase& c = GetParam();
  // The drop tolerance of the QP solver perturbs the factors by up to itself at every
  // elimination; here every entry is kept, so that the solves are held to rounding errors.
  LSOLVD.small = 0.0;
  std::mt19937_64 rng(1234 + static_cast<unsigned>(c.n));
  SparseMatrix m = SparseMatrix::identity(c.n);
  if (c.factors) m = random_matrix(c.n, rng);
  i64 nonzeros = 0;
  for (const Column& col : m.cols) nonzeros += static_cast<i64>(col.size());
  Storage s(c.n, nonzeros + c.extra, 8);
  if (c.factors) {
    s.factorise(m);
    ASSERT_GE(s.g, 0.0);
  } else {
    s.reset();
  }
  i64 most_compressions = 0;
  for (i64 k = 1; k <= c.replacements; ++k) {
    const i64 before = LSOLVD.ncp;
    replace_random(s, m, rng);
    ASSERT_GE(s.g, 0.0) << "replacement " << k;
    most_compressions = std::max(most_compressions, LSOLVD.ncp - before);
    if (k % (c.replacements / 4) != 0) continue;
    const Vec b = random_vector(rng, c.n);
    PackageLu fresh(m);
    for (bool trans : {false, true}) {
      const Vec x = s.solve(b, trans);
      EXPECT_LT(vuk::testing::update::backward_error(m, x, b, trans), 1e-11)
          << "after " << k << (trans ? " transposed" : "");
      EXPECT_LT(relative_difference(x, fresh.solve(b, trans)), 1e-7)
          << "after " << k << (trans ? " transposed" : "");
      if (c.n <= 400) {
        EXPECT_LT(relative_difference(x, DenseLu(m).solve(b, trans)), 1e-7)
            << "after " << k << (trans ? " transposed" : "");
      }
    }
  }
  if (c.expect_compressions) {
    EXPECT_GT(LSOLVD.ncp, 0);
  }
  EXPECT_LE(most_compressions, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacementSequence,
    ::testing::Values(SequenceCase{"TinyTight", 6, 60, 150, false, true},
                      SequenceCase{"SmallFromIdentity", 50, 200, 20000, false, false},
                      SequenceCase{"SmallTight", 120, 400, 13500, false, true},
                      SequenceCase{"SmallFromFactors", 300, 300, 60000, true, false},
                      SequenceCase{"LargeFromIdentity", 10000, 400, 40000, false, false},
                      SequenceCase{"LargeFromFactors", 10000, 300, 600000, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Replacements that leave the matrix singular give -6 without a message.
struct SingularCase {
  const char* name;
  std::vector<std::pair<i64, Vec>> before;  // replacements that succeed
  i64 position;
  Vec column;
};

std::ostream& operator<<(std::ostream& os, const SingularCase& c) {
  return os << c.name;
}

class SingularReplacement : public UpdateTest,
                            public ::testing::WithParamInterface<SingularCase> {};

TEST_P(SingularReplacement, GivesMinusSixSilently) {
  const SingularCase& c = GetParam();
  Storage s(3, 40);
  s.reset();
  for (const auto& [k, col] : c.before) {
    s.replace(k, col);
    ASSERT_GE(s.g, 0.0);
  }
  s.replace(c.position, c.column);
  EXPECT_EQ(s.g, -6.0);
  EXPECT_TRUE(std_lines().empty());
  EXPECT_TRUE(out_lines().empty());
  EXPECT_TRUE(lp_lines().empty());
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, SingularReplacement,
    ::testing::Values(
        SingularCase{"ZeroColumn", {}, 2, {0.0, 0.0, 0.0}},
        SingularCase{"EntriesAtMostTheDropTolerance", {}, 2, {1e-10, -1e-10, 0.0}},
        SingularCase{"CopyOfAnotherColumn", {}, 1, {0.0, 1.0, 0.0}},
        SingularCase{"OnlyRowsBeforeThePivot", {{2, {0.0, 1.0, 1.0}}}, 3, {2.0, 0.0, 0.0}},
        SingularCase{
            "SumOfTwoColumnsFoundByElimination", {{3, {1.0, 1.0, 1.0}}}, 1, {1.0, 2.0, 1.0}},
        SingularCase{"NotANumber", {}, 2, {0.0, kNaN, 1.0}},
        SingularCase{"Infinite", {}, 2, {0.0, 1.0, kInf}}),
    [](const auto& info) { return std::string(info.param.name); });

// A position outside 1..n is refused with -6 before anything is touched.
TEST_F(ColumnReplacement, PositionOutsideTheMatrixChangesNothing) {
  for (i64 k : {i64{0}, i64{4}, i64{-2}}) {
    Storage s(3, 30);
    s.reset();
    s.solve({1.0, 2.0, 3.0}, false);
    const Storage before = s;
    const Lsolvd record = LSOLVD;
    s.replace_transformed(k);
    EXPECT_EQ(s.g, -6.0) << k;
    EXPECT_EQ(s.a, before.a) << k;
    EXPECT_EQ(s.ind, before.ind) << k;
    EXPECT_EQ(s.ip, before.ip) << k;
    EXPECT_EQ(s.iw, before.iw) << k;
    EXPECT_EQ(LSOLVD.lrow, record.lrow);
    EXPECT_EQ(LSOLVD.lenu, record.lenu);
  }
}

const Lines kFullMessages = recs(
    {"", "", "     IA is too small", "", "", "     Error return from LSOLVC because of this."});

// The storage fills: -7 with its two messages on OUT only.
TEST_F(ColumnReplacement, FullStorageGivesMinusSevenWithItsMessages) {
  Storage s(4, 7);
  s.reset();
  s.replace(1, {1.0, 1.0, 1.0, 1.0});
  EXPECT_EQ(s.g, -7.0);
  EXPECT_EQ(out_lines(), kFullMessages);
  EXPECT_TRUE(std_lines().empty());
  EXPECT_TRUE(lp_lines().empty());
}

// A record whose files do not fit in the arrays (here a storage of order 5 started in a
// length of 4) is refused as full before anything is read through it.
TEST_F(ColumnReplacement, StorageTooSmallFromTheStartGivesMinusSeven) {
  Storage s(5, 5);
  s.reset();
  s.ia = 4;
  const Vec a = s.a;
  s.replace_transformed(2);
  EXPECT_EQ(s.g, -7.0);
  EXPECT_EQ(out_lines(), kFullMessages);
  EXPECT_EQ(s.a, a);
}

// Twenty compressions within one replacement are the limit. E is first made upper
// bidiagonal; replacing its first column by e1 + 2 en then eliminates along the whole chain,
// each step rewriting the spike row at the end of the row file. In a length of 241 the
// twentieth compression is not enough, and the call fails although a further one would have
// made room; in 243 twenty are enough.
TEST_F(ColumnReplacement, TwentyCompressionsInOneReplacementAreTheLimit) {
  const i64 n = 80;
  for (const auto& [length, status] : {std::pair<i64, double>{241, -7.0}, {243, 1.0}}) {
    Storage s(n, length);
    s.reset();
    for (i64 j = 2; j <= n; ++j) {
      Vec c(at(n), 0.0);
      c[at(j - 2)] = c[at(j - 1)] = 1.0;
      s.replace(j, c);
    }
    ASSERT_EQ(s.g, 1.0);
    const i64 before = LSOLVD.ncp;
    Vec c(at(n), 0.0);
    c[0] = 1.0;
    c[at(n - 1)] = 2.0;
    s.replace(1, c);
    EXPECT_EQ(s.g, status) << length;
    EXPECT_EQ(LSOLVD.ncp - before, 20) << length;
    if (status < 0.0) {
      // The next elimination adds at most four entries to what is stored.
      EXPECT_LE(LSOLVD.lenu + LSOLVD.lenl + 4, length);
      EXPECT_EQ(out_lines(), kFullMessages);
    }
  }
}

// After a failure the storage is refused until it is reset: the solve leaves B as it is and
// writes its line to the message unit and OUT; the replacement changes nothing and writes its
// two messages.
TEST_F(ColumnReplacement, NegativeStatusMakesLaterCallsRefuse) {
  Storage s(3, 30);
  s.reset();
  s.replace(1, {0.0, 1.0, 0.0});
  ASSERT_EQ(s.g, -6.0);

  const Vec b = {1.0, 2.0, 3.0};
  for (bool trans : {false, true}) EXPECT_EQ(s.solve(b, trans), b);
  const Lines solve_line = {
      "", "", "     Error return from LSOLVB because earlier entry gave error return"};
  EXPECT_EQ(lp_lines(), (Lines{solve_line[0], solve_line[1], solve_line[2], solve_line[0],
                               solve_line[1], solve_line[2]}));
  Lines out = recs(solve_line);
  const Lines once = out;
  out.insert(out.end(), once.begin(), once.end());

  const Storage before = s;
  s.replace_transformed(2);
  EXPECT_EQ(s.g, -6.0);
  EXPECT_EQ(s.a, before.a);
  EXPECT_EQ(s.ind, before.ind);
  EXPECT_EQ(s.iw, before.iw);
  const Lines earlier = recs({"", "", "     Earlier entry gave error return"});
  const Lines trailer = recs({"", "", "     Error return from LSOLVC because of this."});
  out.insert(out.end(), earlier.begin(), earlier.end());
  out.insert(out.end(), trailer.begin(), trailer.end());
  EXPECT_EQ(out_lines(), out);
  EXPECT_EQ(std_lines(), earlier);

  // A status that is not a number is no valid status either.
  s.g = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(s.solve(b, false), b);
}

// Before the QP solver has set it, the message unit is 0; a unit that is not open is not
// written to (an unconnected unit would reach standard output or standard error).
TEST_F(ColumnReplacement, RefusalSkipsAMessageUnitThatIsNotOpen) {
  for (i64 unit : {i64{0}, i64{75}}) {
    LSOLVD.lp = unit;
    Storage s(2, 10);
    s.reset();
    s.g = -6.0;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    s.solve({1.0, 1.0}, false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << unit;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << unit;
  }
  EXPECT_EQ(out_lines().size(), 6U);
}

// A drop tolerance that is negative or not a number keeps every entry but exact zeros: an
// elimination that cancels exactly stores nothing, as with a tolerance of 0. Small integer
// columns make such cancellations frequent.
TEST_F(ColumnReplacement, MeaninglessDropToleranceDropsExactZerosOnly) {
  const auto run = [](double small) {
    LSOLVD.small = small;
    std::mt19937_64 rng(5);
    std::uniform_int_distribution<i64> row(1, 8), value(1, 2);
    SparseMatrix m = SparseMatrix::identity(8);
    Storage s(8, 400);
    s.reset();
    for (int step = 0; step < 40; ++step) {
      Column c = {{row(rng), static_cast<double>(value(rng))}, {row(rng), 1.0}};
      if (c[0].first == c[1].first) c.pop_back();
      const Vec l = s.solve(dense(c, 8), false);
      i64 k = 1;
      for (i64 i = 2; i <= 8; ++i)
        if (std::fabs(l[at(i - 1)]) > std::fabs(l[at(k - 1)])) k = i;
      s.replace_transformed(k);
      m.cols[at(k - 1)] = c;
    }
    EXPECT_GE(s.g, 0.0) << small;
    const Vec b = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
    for (bool trans : {false, true}) {
      EXPECT_LT(relative_difference(s.solve(b, trans), DenseLu(m).solve(b, trans)), 1e-12) << small;
    }
    return std::pair<i64, i64>(LSOLVD.lenl, LSOLVD.lenu);
  };
  const auto exact = run(0.0);
  EXPECT_EQ(run(-1.0), exact);
  EXPECT_EQ(run(std::numeric_limits<double>::quiet_NaN()), exact);
}

// Compression keeps the order of the items in the file, drops the dead slots, and gives each
// item with entries its new start and length; an empty item keeps its start. The row file
// moves its values along, the column file leaves them.
TEST_F(ColumnReplacement, CompressionPacksTheLiveSlotsInOrder) {
  for (bool rows : {true, false}) {
    const i64 n = 4, ia = 12;
    // Slots 2-3 item 3, 5 item 1, 7-8 item 2; item 4 is empty with start 6.
    std::vector<i64> irn = {0, 2, 4, 0, 1, 0, 3, 1, 0, 0, 0, 0};
    Vec a(12);
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = 10.0 * static_cast<double>(k + 1);
    std::vector<i64> ip = {5, 7, 2, 6};
    std::vector<i64> lengths = {1, 2, 2, 0};
    LSOLVD.lrow = LSOLVD.lcol = 9;
    LSOLVD.ncp = 3;
    const i64 reals = vuk::logical(rows);
    LSOLVE(a.data(), irn.data(), ip.data(), &n, lengths.data(), &ia, &reals);
    EXPECT_EQ(std::vector<i64>(irn.begin(), irn.begin() + 5), (std::vector<i64>{2, 4, 1, 3, 1}));
    EXPECT_EQ(ip, (std::vector<i64>{3, 4, 1, 6}));
    EXPECT_EQ(lengths, (std::vector<i64>{1, 2, 2, 0}));
    EXPECT_EQ(rows ? LSOLVD.lrow : LSOLVD.lcol, 5);
    EXPECT_EQ(rows ? LSOLVD.lcol : LSOLVD.lrow, 9);
    EXPECT_EQ(LSOLVD.ncp, 4);
    const Vec moved = {20.0, 30.0, 50.0, 70.0, 80.0};
    const Vec kept = {10.0, 20.0, 30.0, 40.0, 50.0};
    EXPECT_EQ(Vec(a.begin(), a.begin() + 5), rows ? moved : kept);
  }
}

}  // namespace
