// The factorisation into the column-replacement storage: its solves and replacements against
// the sparse LU package, the pivot order of a diagonal matrix, the clamped threshold, and every
// error code with its messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "linalg/update_fixture.h"
#include "options/vuk_options.h"

namespace {

using vuk::i64;
using vuk::testing::boxed;
using vuk::testing::kBottom;
using vuk::testing::kErrorTop;
using vuk::testing::Lines;
using vuk::testing::recs;
using vuk::testing::update::at;
using vuk::testing::update::backward_error;
using vuk::testing::update::Column;
using vuk::testing::update::PackageLu;
using vuk::testing::update::random_matrix;
using vuk::testing::update::random_vector;
using vuk::testing::update::relative_difference;
using vuk::testing::update::replace_random;
using vuk::testing::update::SparseMatrix;
using vuk::testing::update::Storage;
using vuk::testing::update::UpdateTest;
using vuk::testing::update::Vec;

// Before the QP solver has run, the drop tolerance is 0.
class UpdateFactorisation : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    LSOLVD.small = 0.0;
  }
};

// A matrix given by its coordinate entries.
struct Entry {
  i64 row, col;
  double value;
};

SparseMatrix from_entries(i64 n, const std::vector<Entry>& entries) {
  SparseMatrix m{n, std::vector<Column>(at(n))};
  for (const Entry& e : entries) m.cols[at(e.col - 1)].emplace_back(e.row, e.value);
  return m;
}

// Solves E x = b and E' x = b with the storage, against the package's. Threshold pivoting
// lets the entries of both factorisations grow (by a few powers of ten on the larger
// matrices here), and the bounds allow for it.
void expect_package_solves(Storage& s, const SparseMatrix& m, std::mt19937_64& rng,
                           const std::string& when) {
  PackageLu lu(m);
  const Vec b = random_vector(rng, m.n);
  for (bool trans : {false, true}) {
    const Vec x = s.solve(b, trans);
    EXPECT_LT(relative_difference(x, lu.solve(b, trans)), 1e-6) << when << trans;
    EXPECT_LT(backward_error(m, x, b, trans), 1e-11) << when << trans;
  }
}

// The factors solve as the package's do, and take replacements afterwards.
class AgainstThePackage : public UpdateFactorisation, public ::testing::WithParamInterface<i64> {};

TEST_P(AgainstThePackage, SolvesAndReplacementsAgree) {
  const i64 n = GetParam();
  std::mt19937_64 rng(77 + static_cast<unsigned>(n));
  SparseMatrix m = random_matrix(n, rng);
  // Rows in a random order: the pivots are no longer on the diagonal.
  std::vector<i64> perm(at(n));
  for (i64 i = 0; i < n; ++i) perm[at(i)] = i + 1;
  std::shuffle(perm.begin(), perm.end(), rng);
  for (Column& c : m.cols)
    for (auto& e : c) e.first = perm[at(e.first - 1)];
  i64 nz = 0;
  for (const Column& c : m.cols) nz += static_cast<i64>(c.size());
  Storage s(n, 20 * nz + 100, 8);
  s.factorise(m);
  ASSERT_GE(s.g, 0.0);
  EXPECT_EQ(LSOLVD.lcol, LSOLVD.lenu);
  expect_package_solves(s, m, rng, "factorised ");
  for (int k = 0; k < 5; ++k) {
    replace_random(s, m, rng);
    ASSERT_GE(s.g, 0.0);
  }
  expect_package_solves(s, m, rng, "replaced ");
}

INSTANTIATE_TEST_SUITE_P(Orders, AgainstThePackage, ::testing::Values(1, 2, 7, 60, 500, 3000),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

// A diagonal matrix needs no row operation; its pivots are taken from the last index down.
TEST_F(UpdateFactorisation, DiagonalMatrixPivotsFromTheLastIndex) {
  const SparseMatrix m = from_entries(4, {{1, 1, 3.0}, {2, 2, -7.0}, {3, 3, 2.0}, {4, 4, 5.0}});
  Storage s(4, 10, 8);
  s.factorise(m);
  EXPECT_EQ(s.g, 7.0);
  EXPECT_EQ(LSOLVD.lenl, 0);
  EXPECT_EQ(LSOLVD.lenu, 4);
  for (i64 k = 1; k <= 4; ++k) {
    EXPECT_EQ(s.iw_at(k, 3), 5 - k);
    EXPECT_EQ(s.iw_at(k, 4), 5 - k);
  }
  EXPECT_EQ(s.solve({3.0, 7.0, 2.0, 5.0}, false), (Vec{1.0, -1.0, 1.0, 1.0}));
}

// The threshold is clamped into [2.3e-16, 1] and written back.
TEST_F(UpdateFactorisation, ThresholdIsClampedAndWrittenBack) {
  const SparseMatrix m = from_entries(2, {{1, 1, 1.0}, {2, 2, 1.0}, {1, 2, 0.5}});
  for (const auto& [given, used] : {std::pair<double, double>{5.0, 1.0},
                                    {0.0, 2.3e-16},
                                    {-1.0, 2.3e-16},
                                    {std::numeric_limits<double>::quiet_NaN(), 2.3e-16},
                                    {0.5, 0.5}}) {
    Storage s(2, 10, 8);
    Vec values = {1.0, 1.0, 0.5};
    std::vector<i64> ind(20, 0);
    const std::vector<i64> rows = {1, 2, 1}, cols = {1, 2, 2};
    for (std::size_t k = 0; k < 3; ++k) {
      s.a[k] = values[k];
      ind[k] = rows[k];
      ind[10 + k] = cols[k];
    }
    double u = given;
    const i64 nz = 3, ia = 10, n = 2;
    LSOLVA(s.a.data(), ind.data(), &nz, &ia, &n, s.ip.data(), s.iw.data(), s.w.data(), &s.g, &u);
    EXPECT_EQ(u, used) << given;
    EXPECT_GE(s.g, 0.0) << given;
  }
}

// The error codes with their messages. Short messages go to STD and OUT with the trailer on
// OUT and the message unit; boxes go to STD and OUT alone; the dependent lines go to the
// message unit and to OUT straight.
struct ErrorCase {
  const char* name;
  i64 n;
  std::vector<Entry> entries;
  i64 ia;  // 0: room for the entries and their fill
  double small;
  double g;
  Lines std_lines, out_lines, lp_lines;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) {
  return os << c.name;
}

const Lines kTrailer = {"", "", "     Error return from LSOLVA because of this."};

ErrorCase short_message(const char* name, i64 n, std::vector<Entry> entries, double small, double g,
                        const std::string& text) {
  Lines out = recs({"", "", "     " + text});
  const Lines trailer = recs(kTrailer);
  const Lines std_lines = out;
  out.insert(out.end(), trailer.begin(), trailer.end());
  return {name, n, std::move(entries), 0, small, g, std_lines, out, kTrailer};
}

ErrorCase box_message(const char* name, i64 n, std::vector<Entry> entries, i64 ia, double g,
                      const Lines& body) {
  Lines lines = {"", kErrorTop, "", "  Error return from [VUK] system subroutine LSOLVA"};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("");
  lines.push_back(kBottom);
  const Lines box = boxed(15, lines);
  return {name, n, std::move(entries), ia, 0.0, g, box, box, {}};
}

ErrorCase dependent(const char* name, i64 n, std::vector<Entry> entries, const std::string& word,
                    const std::string& list) {
  const Lines report = {
      "", "", "     Error return from LSOLVA because the following " + word + " s are dependent",
      "", "     " + list};
  return {name, n, std::move(entries), 0, 0.0, -5.0, {}, report, report};
}

const std::vector<Entry> kSquare = {{1, 1, 4.0}, {2, 2, 4.0}, {3, 3, 4.0}, {1, 3, 1.0}};

Lines workspace_box_body(const std::string& ia) {
  return {"  because the LU factorization update workspace is ",
          "  too small.  The workspace parameter LIZN currently",
          "  has the value " + ia,
          "",
          "  Action : Increase the parameter LIZN or reduce the",
          "  parameter LA05C in the ZEZ file.  See the output ",
          "  file for an estimate of the minimum value of LIZN."};
}

class FactorisationError : public UpdateFactorisation,
                           public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(FactorisationError, GivesItsCodeAndMessages) {
  const ErrorCase& c = GetParam();
  LSOLVD.small = c.small;
  const i64 nz = static_cast<i64>(c.entries.size());
  const i64 ia = c.ia > 0 ? c.ia : 10 * nz + 10;
  Storage s(std::max<i64>(c.n, 1), std::max(ia, nz), 8);
  for (i64 k = 1; k <= nz; ++k) {
    const Entry& e = c.entries[at(k - 1)];
    s.a[at(k - 1)] = e.value;
    s.ind[at(k - 1)] = e.row;
    s.ind[at(std::max(ia, nz) + k - 1)] = e.col;
  }
  const Vec a = s.a;
  const std::vector<i64> ind = s.ind;
  double u = 0.1;
  LSOLVA(s.a.data(), s.ind.data(), &nz, &ia, &c.n, s.ip.data(), s.iw.data(), s.w.data(), &s.g, &u);
  EXPECT_EQ(s.g, c.g);
  EXPECT_EQ(std_lines(), c.std_lines);
  EXPECT_EQ(out_lines(), c.out_lines);
  EXPECT_EQ(lp_lines(), c.lp_lines);
  if (c.g == -1.0 || nz > ia) {
    EXPECT_EQ(s.a, a);
    EXPECT_EQ(s.ind, ind);
  }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Codes, FactorisationError,
    ::testing::Values(
        short_message("NotPositive", 0, kSquare, 0.0, -1.0, "N is not positive"),
        short_message("EmptyRow", 4, {{1, 1, 1.0}, {2, 2, 1.0}, {4, 3, 1.0}, {4, 4, 1.0}}, 0.0,
                      -2.0, "ROW    3 has no elements"),
        short_message("EmptyColumn", 3, {{1, 1, 1.0}, {2, 1, 1.0}, {3, 3, 1.0}}, 0.0, -2.0,
                      "COL    2 has no elements"),
        short_message("RowBeforeColumn", 3, {{1, 1, 1.0}, {3, 3, 1.0}}, 0.0, -2.0,
                      "ROW    2 has no elements"),
        short_message("EntryAtTheDropTolerance", 3, {{1, 1, 1.0}, {2, 2, 1.0}, {3, 3, 1e-8}}, 1e-8,
                      -2.0, "ROW    3 has no elements"),
        short_message("OutOfRange", 3, {{1, 1, 1.0}, {5, 1, 1.0}, {2, 2, 1.0}, {3, 3, 1.0}}, 0.0,
                      -3.0, "Element       2 is in row     5 and column     1"),
        short_message("NotANumber", 3, {{1, 1, 1.0}, {2, 2, 1.0}, {3, 3, kNaN}}, 0.0, -3.0,
                      "Element       3 is in row     3 and column     3"),
        box_message("Repeated", 3, {{1, 1, 1.0}, {2, 2, 1.0}, {3, 3, 1.0}, {2, 2, 5.0}}, 0, -4.0,
                    {"  because there is more than one entry in row     2", "  and column     2"}),
        box_message("EntriesBeyondTheArrays", 3, kSquare, 3, -7.0, workspace_box_body("    3")),
        box_message("NoRoomForTheFill", 3,
                    {{1, 1, 4.0},
                     {1, 2, 1.0},
                     {1, 3, 1.0},
                     {2, 1, 1.0},
                     {2, 2, 4.0},
                     {2, 3, 1.0},
                     {3, 1, 1.0},
                     {3, 2, 1.0},
                     {3, 3, 4.0}},
                    9, -7.0, workspace_box_body("    9")),
        // Two equal rows: after the singleton (3,3) and the pivot (1,2), row 2 is left empty.
        dependent("DependentRows", 3,
                  {{1, 1, 1.0}, {1, 2, 2.0}, {2, 1, 1.0}, {2, 2, 2.0}, {3, 3, 3.0}}, "ROW",
                  "    3    1    2"),
        // Column 2 is twice column 1: after the singleton (2,3) and the pivot (3,1), column 2
        // is left empty.
        dependent("DependentColumns", 4,
                  {{1, 4, 1.0},
                   {2, 1, 2.0},
                   {2, 2, 4.0},
                   {2, 3, 3.0},
                   {3, 1, 2.0},
                   {3, 2, 4.0},
                   {4, 4, 3.0}},
                  "COL", "    3    1    2")),
    [](const auto& info) { return std::string(info.param.name); });

// The message unit is written only while it is open; OUT gets the dependent lines only while
// the print frequency is not 0.
TEST_F(UpdateFactorisation, DependentLinesFollowTheOpenUnitsAndThePrintFrequency) {
  const std::vector<Entry> singular = {
      {1, 1, 1.0}, {1, 2, 2.0}, {2, 1, 1.0}, {2, 2, 2.0}, {3, 3, 3.0}};
  const SparseMatrix m = from_entries(3, singular);
  LSOLVD.lp = 75;
  VUKPM3.print_frequency = 0;
  Storage s(3, 60, 8);
  ::testing::internal::CaptureStdout();
  s.factorise(m);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(s.g, -5.0);
  EXPECT_TRUE(out_lines().empty());
  EXPECT_TRUE(lp_lines().empty());
}

}  // namespace
