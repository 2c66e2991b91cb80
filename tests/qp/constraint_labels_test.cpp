// Labels and descriptions of QP constraint indices: every kind of index, the model maps the
// descriptions are looked up through, and the cut to 40 characters.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "qp/vuk_qp.h"

namespace {

using vuk::fpad;
using vuk::i64;

// Two equations and three variables; one lower bound on variable 3 and two upper bounds on
// variables 1 and 2. The maps reverse the model order, so a description taken at the QP index
// instead of the model index shows.
struct Constraints {
  i64 m = 2, nlb = 1, nub = 2;
  std::vector<i64> ibl = {3}, ibu = {1, 2};
  std::vector<i64> var_map = {3, 2, 1}, eq_map = {2, 1};
  std::string var_desc = fpad("model var one", 30) + fpad("model var two", 30) +
                         fpad("model variable three, thirty c", 30);
  std::string eq_desc = fpad("first model equation", 65) +
                        fpad("second model equation whose description runs past forty", 65);
};

struct Case {
  i64 k;
  i64 j;
  std::string label;
  std::string text;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << "K = " << c.k;
}

class ConstraintLabelTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConstraintLabelTest, DecodesTheIndex) {
  Constraints c;
  const Case& e = GetParam();
  i64 j = -99;
  char label[5];
  GETBND(&c.m, &c.nlb, &c.nub, c.ibl.data(), c.ibu.data(), &e.k, &j, label, sizeof label);
  EXPECT_EQ(std::string(label, 5), e.label);
  EXPECT_EQ(j, e.j);
}

TEST_P(ConstraintLabelTest, DescribesTheIndexInFortyCharacters) {
  Constraints c;
  const Case& e = GetParam();
  i64 j = -99;
  std::string text(40, '#');
  GETDSC(&c.m, &c.nlb, &c.nub, c.ibl.data(), c.ibu.data(), c.var_desc.data(), c.eq_desc.data(),
         &e.k, c.var_map.data(), c.eq_map.data(), &j, text.data(), 30, 65, text.size());
  EXPECT_EQ(text, fpad(e.text, 40));
  EXPECT_EQ(j, e.j);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ConstraintLabelTest,
    ::testing::Values(Case{-2, 2, "None ", "Iz column model var two"},
                      Case{-1, 1, "None ", "Iz column model variable three, thirty c"},
                      Case{0, 1, "None ", "No constraint will be hit, KNEXT = 0"},
                      Case{1, 1, "Eqn  ", "second model equation whose description"},
                      Case{2, 2, "Eqn  ", "first model equation"},
                      Case{3, 3, "Lower", "Lower bnd model var one"},
                      Case{4, 1, "Upper", "Upper Bnd model variable three, thirty c"},
                      Case{5, 2, "Upper", "Upper Bnd model var two"},
                      // Past the last bound: no constraint; the description is left blank.
                      Case{6, 1, "None ", ""}),
    [](const auto& info) {
      const i64 k = info.param.k;
      return (k < 0 ? "KMinus" : "K") + std::to_string(k < 0 ? -k : k);
    });

// Neither the label of a unit row nor the description of "no constraint" looks at the maps.
TEST(ConstraintLabel, UnitRowAndNoConstraintNeedNoLookup) {
  const i64 m = 0, nlb = 0, nub = 0, k = -7;
  i64 j = 0;
  char label[5];
  GETBND(&m, &nlb, &nub, nullptr, nullptr, &k, &j, label, sizeof label);
  EXPECT_EQ(std::string(label, 5), "None ");
  EXPECT_EQ(j, 7);
  const i64 zero = 0;
  std::string text(40, '#');
  GETDSC(&m, &nlb, &nub, nullptr, nullptr, nullptr, nullptr, &zero, nullptr, nullptr, &j,
         text.data(), 30, 65, text.size());
  EXPECT_EQ(text, "No constraint will be hit, KNEXT = 0    ");
  EXPECT_EQ(j, 1);
}

TEST(ConstraintDescription, FillsOnlyTheLengthTheCallerGives) {
  Constraints c;
  const i64 k = 3;
  i64 j = 0;
  std::string text(16, '#');
  GETDSC(&c.m, &c.nlb, &c.nub, c.ibl.data(), c.ibu.data(), c.var_desc.data(), c.eq_desc.data(), &k,
         c.var_map.data(), c.eq_map.data(), &j, text.data(), 30, 65, 12);
  EXPECT_EQ(text, "Lower bnd mo####");
  std::string wide(44, '#');
  GETDSC(&c.m, &c.nlb, &c.nub, c.ibl.data(), c.ibu.data(), c.var_desc.data(), c.eq_desc.data(), &k,
         c.var_map.data(), c.eq_map.data(), &j, wide.data(), 30, 65, wide.size());
  EXPECT_EQ(wide, fpad("Lower bnd model var one", 44));
}

TEST(ConstraintDescription, PadsShortVariableDescriptions) {
  Constraints c;
  const std::string short_desc = "abcdeABCDEfghij";  // three descriptions of five characters
  const i64 k = 5;
  i64 j = 0;
  std::string text(40, '#');
  GETDSC(&c.m, &c.nlb, &c.nub, c.ibl.data(), c.ibu.data(), short_desc.data(), c.eq_desc.data(), &k,
         c.var_map.data(), c.eq_map.data(), &j, text.data(), 5, 65, text.size());
  EXPECT_EQ(text, fpad("Upper Bnd ABCDE", 40));
}

}  // namespace
