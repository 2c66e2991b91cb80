// The QP basis in coordinate form: its rows for each kind of working-list entry, the refresh
// of its values, the refusal of a basis that does not fit, and the controls of the sparse LU.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/vuk_host.h"
#include "linalg/basis_fixture.h"
#include "linalg/vuk_linalg.h"

namespace {

using vuk::i64;
using vuk::testing::BasisTest;
using vuk::testing::boxed;
using vuk::testing::kBottom;
using vuk::testing::Lines;
using vuk::testing::workspace_box;

// Six QP variables, two equations, two lower bounds (on variables 2 and 4) and two upper
// bounds (on 1 and 5). Row 1 is stored with its columns out of order.
struct Entries {
  i64 n = 6, m = 2, mnlb = 4;
  std::vector<i64> ibl = {2, 4}, ibu = {1, 5};
  std::vector<i64> jcol = {3, 1, 5}, iptr = {1, 3, 4};
  std::vector<double> ja = {4.0, -2.0, 7.0};
  // Equation 2, unit row of variable 4, equation 1, lower bound 2, upper bound 1, entry 0.
  std::vector<i64> list = {2, -4, 1, 4, 5, 0};
  i64 la = 7;
  std::vector<i64> jcn = std::vector<i64>(7, -1), irn = jcn;
  std::vector<double> a = std::vector<double>(7, -1.0);

  i64 build() {
    i64 ne = 99;
    SETTSA(&n, &m, &ne, &mnlb, &la, list.data(), ibl.data(), ibu.data(), jcol.data(), iptr.data(),
           ja.data(), jcn.data(), irn.data(), a.data());
    return ne;
  }
  i64 refresh(i64& ne) {
    i64 status = 5;
    SETTSB(&n, &m, &ne, &mnlb, &la, list.data(), iptr.data(), ja.data(), a.data(), &status);
    return status;
  }
};

TEST_F(BasisTest, SettsaWritesOneRowPerPositionForEveryKindOfEntry) {
  Entries e;
  EXPECT_EQ(e.build(), 7);
  // Position by position; an equation row in stored order; a bound +1 (lower) or -1 (upper)
  // at its variable; a unit row 1.0 at |k|, so entry 0 gives column 0.
  EXPECT_EQ(e.irn, (std::vector<i64>{1, 2, 3, 3, 4, 5, 6}));
  EXPECT_EQ(e.jcn, (std::vector<i64>{5, 4, 3, 1, 4, 1, 0}));
  EXPECT_EQ(e.a, (std::vector<double>{7.0, 1.0, 4.0, -2.0, 1.0, -1.0, 1.0}));
  EXPECT_TRUE(std_lines().empty());
  EXPECT_TRUE(out_lines().empty());
}

class SettsaShortArrays : public BasisTest, public ::testing::WithParamInterface<i64> {};

TEST_P(SettsaShortArrays, RefuseTheBasisWithoutWritingThem) {
  const i64 la = GetParam();
  Entries e;
  e.la = la;
  // Arrays exactly LA long: a write past them is caught by the address sanitizer.
  e.jcn.assign(static_cast<std::size_t>(la), -1);
  e.irn = e.jcn;
  e.a.assign(static_cast<std::size_t>(la), -1.0);
  EXPECT_EQ(e.build(), -115);
  EXPECT_EQ(e.jcn, std::vector<i64>(static_cast<std::size_t>(la), -1));
  EXPECT_EQ(e.a, std::vector<double>(static_cast<std::size_t>(la), -1.0));
  const Lines box =
      workspace_box(true, la == 0 ? "           0" : "           6", "           7", "  2");
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(out_lines(), box);
}

// No room at all (the host's LA may be 0), and one entry short.
INSTANTIATE_TEST_SUITE_P(Basis, SettsaShortArrays, ::testing::Values(0, 6),
                         [](const auto& info) { return "LA" + std::to_string(info.param); });

TEST_F(BasisTest, SettsbRefreshesTheValuesInTheEntryOrderOfSettsa) {
  Entries e;
  i64 ne = e.build();
  e.ja = {40.0, -20.0, 70.0};
  EXPECT_EQ(e.refresh(ne), 5);
  EXPECT_EQ(ne, 7);
  EXPECT_EQ(e.a, (std::vector<double>{70.0, 1.0, 40.0, -20.0, 1.0, -1.0, 1.0}));
  EXPECT_TRUE(out_lines().empty());
}

TEST_F(BasisTest, SettsbTellsAChangedCountButNotOtherRowsOfTheSameCount) {
  Entries e;
  i64 ne = e.build();

  // Equation 2 and the unit row swap places: same count, other rows, no warning.
  e.list = {-4, 2, 1, 4, 5, 0};
  EXPECT_EQ(e.refresh(ne), 5);
  EXPECT_EQ(e.a, (std::vector<double>{1.0, 7.0, 4.0, -2.0, 1.0, -1.0, 1.0}));
  EXPECT_TRUE(out_lines().empty());

  // The structure was analysed for six entries: the count found differs.
  ne = 6;
  EXPECT_EQ(e.refresh(ne), -1);
  EXPECT_EQ(ne, 7);
  EXPECT_EQ(out_lines(), boxed(15, {"", "+-------------------  WARNING  ---------------------+",
                                    "  The structure of the matrix has changed.", kBottom}));
  EXPECT_TRUE(std_lines().empty());
}

TEST_F(BasisTest, SettsbRefusesABasisLongerThanItsArraysWithoutWritingThem) {
  Entries e;
  i64 ne = e.build();
  e.la = 6;
  e.a.assign(6, -1.0);
  EXPECT_EQ(e.refresh(ne), -135);
  EXPECT_EQ(ne, 7);
  EXPECT_EQ(e.a, std::vector<double>(6, -1.0));
  const Lines box = workspace_box(false, "           6", "           7", "  2");
  EXPECT_EQ(std_lines(), box);
  EXPECT_EQ(out_lines(), box);
}

TEST_F(BasisTest, SetlupTakesTheLuOptionsOverThePackageDefaults) {
  std::array<double, VUK_MA48_LCNTL> defaults{};
  std::array<i64, VUK_MA48_LICNTL> idefaults{};
  MA48ID(defaults.data(), idefaults.data());

  VUKHSL.drop_tol = 1e-30;
  VUKHSL.full_density = 0.6;
  VUKHSL.pivot_threshold = 0.25;
  VUKHSL.zero_pivot = 1e-14;
  VUKHSL.block_size = 7;
  VUKHSL.min_block = 3;
  VUKHSL.icntl10 = 4;
  VUKHSL.icntl11 = 0;
  VUKHSL.pivot_search = 0;
  OPTDAT.longest_row = 9;
  OPTUIO.out_unit = 70;

  struct Case {
    i64 print;
    i64 search;  // word 8 before the call
    i64 unit;    // ICNTL(1) and ICNTL(2)
    i64 limit;   // ICNTL(4) and word 8 after the call
  };
  // A search limit of 0 becomes the longest row, kept in the record for the next call.
  for (const Case& c : {Case{1, 0, 70, 9}, Case{0, 0, -1, 9}, Case{0, 5, -1, 5}}) {
    SCOPED_TRACE(c.search);
    VUKPRT.lu_print = c.print;
    VUKHSL.pivot_search = c.search;
    std::array<double, VUK_MA48_LCNTL> cntl{};
    std::array<i64, VUK_MA48_LICNTL> icntl{};
    VUK_SETLUP(icntl.data(), cntl.data());

    auto want = defaults;
    want[0] = 0.6;
    want[1] = 0.25;
    want[2] = 1e-30;
    want[3] = 1e-14;
    EXPECT_EQ(cntl, want);
    auto iwant = idefaults;
    iwant[0] = c.unit;
    iwant[1] = c.unit;
    iwant[3] = c.limit;
    iwant[4] = 7;
    iwant[5] = 3;
    iwant[9] = 4;
    iwant[10] = 0;
    EXPECT_EQ(icntl, iwant);
    EXPECT_EQ(VUKHSL.pivot_search, c.limit);
  }
}

}  // namespace
