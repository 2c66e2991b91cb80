// The attribute query: parsing "[model_]variable[.suffix]", resolving the model and the
// variable, and fetching each attribute from the host's work arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "user_models/plant_fixture.h"

namespace {

using vuk::i64;
using vuk::testing::box;
using vuk::testing::fake_host;
using vuk::testing::kOut;
using vuk::testing::kStd;

struct Answer {
  i64 result = 0;
  i64 code = 0;
  std::string suffix;
  double value = 0.0;
  std::string text;
  i64 ivalue = 0;
  i64 status = 0;
  std::string query_after;  // the caller's query text afterwards
};

Answer ask(const std::string& query, i64 code = 0) {
  Answer a;
  std::string q = vuk::fpad(query, 40);
  char suffix[3];
  char text[80];
  a.code = code;
  a.result = VUK_GETATTR(q.data(), &a.code, suffix, &a.value, text, &a.ivalue, &a.status, q.size(),
                         sizeof suffix, sizeof text);
  a.suffix.assign(suffix, sizeof suffix);
  a.text = vuk::frtrim(std::string_view(text, sizeof text));
  a.query_after = q;
  return a;
}

class AttributeQuery : public vuk::testing::PlantTest {};

std::vector<std::string> variable_not_found(i64 r, const std::string& variable,
                                            const std::string& model) {
  return box(
      16, false,
      {"  IDX " + vuk::fpad("", 6 - std::to_string(r).size()) + std::to_string(r),
       "  Variable name \"" + variable + "\"", "  NOT found in model " + vuk::fpad(model, 32),
       "  in a call to VUK subroutine VUK_GETATTR."});
}

TEST_F(AttributeQuery, ModelAndVariableResolveToTheIndexAndTheQueryIsBlankedFromTheDot) {
  rw(2) = 351.5;
  const Answer a = ask("TOWER_T2.VAL");
  EXPECT_EQ(a.result, 2);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(a.suffix, "VAL");
  EXPECT_EQ(a.value, 351.5);
  EXPECT_EQ(a.query_after, vuk::fpad("TOWER_T2", 40));
  ASSERT_EQ(fake_host().searches.size(), 1u);
  const auto& s = fake_host().searches[0];
  EXPECT_EQ((std::vector<i64>{s.first, s.count, s.prefix, s.search}),
            (std::vector<i64>{1, 3, 6, 1}));
  EXPECT_EQ(s.name, "T2");
  EXPECT_TRUE(records(kStd).empty());
}

TEST_F(AttributeQuery, ModelsAreFoundAsGivenUpperCasedOrByDefault) {
  struct Case {
    std::string query;
    i64 index;
  };
  const std::vector<Case> cases = {
      {"feed_T1.val", 5},   // a lower-case model found through the upper-cased comparison
      {"FEED_F", 4},        // no suffix
      {"T2", 2},            // no "_": the first model
      {"A_B_C.iuc", 6},     // model A is unknown, the scan goes on to model A_B
      {"  FEED_T1.LB", 5},  // leading blanks are skipped
      {"P .x", 3},          // an unknown suffix
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Answer a = ask(c.query);
    EXPECT_EQ(a.result, c.index);
    EXPECT_EQ(a.status, 0);
  }
  EXPECT_TRUE(records(kStd).empty());
}

TEST_F(AttributeQuery, AModelResolvedBeforeIsTakenFromTheCache) {
  EXPECT_EQ(ask("FEED_F").result, 4);
  // Renaming the model in the table does not matter to the next query of the same name.
  vuk::fassign(VUK_VUKCXN.unit_name[1], 32, "OTHER");
  EXPECT_EQ(ask("FEED_T1").result, 5);
  EXPECT_EQ(ask("OTHER_T1").status, 3);  // a new model: the table is read again
}

TEST_F(AttributeQuery, FailuresGiveTheirStatusAndBox) {
  struct Case {
    std::string query;
    i64 result, status;
    std::vector<std::string> box;
    i64 code;  // afterwards, 7 passed in: a suffix without a name sets none
  };
  const std::vector<std::string> no_name = box(
      16, false, {"  No variable name specified in a call to ", "  VUK subroutine VUK_GETATTR."});
  const std::vector<Case> cases = {
      {".VAL", -1, 1, no_name, 7},
      {"  .DES", -1, 1, no_name, 7},
      {"", -1, 1, no_name, 7},
      {"TOWER_X9.VAL", -1, 3, variable_not_found(0, "X9", "TOWER"), 1},
      // NOPE is no model: the whole text is a variable of the first model
      {"NOPE_T1", -1, 3, variable_not_found(0, "NOPE_T1", "TOWER"), 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    capture({kOut, kStd});
    const Answer a = ask(c.query, 7);
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.value, 0.0);
    EXPECT_EQ(a.text, "");
    EXPECT_EQ(a.ivalue, 9999);
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(trimmed(kStd), c.box);
    EXPECT_EQ(trimmed(kOut), c.box);
  }
}

TEST_F(AttributeQuery, AnUnknownDefaultModelIsReported) {
  VUK_VUKCXN.order[0] = 0;  // no models at all
  const Answer a = ask("T1.VAL");
  EXPECT_EQ(a.result, -1);
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(trimmed(kStd),
            box(16, false,
                {"  Variable name \"T1\"",
                 "  Model name \"" + std::string(32, ' ') + "\" NOT found in a call to",
                 "  VUK subroutine VUK_GETATTR."}));
}

TEST_F(AttributeQuery, ASwitchedOffModelIsSilent) {
  VUK_VUKCXN.status[1] = -2;
  const Answer a = ask("FEED_T1.VAL");
  EXPECT_EQ(a.result, -2);
  EXPECT_EQ(a.status, 4);
  EXPECT_TRUE(records(kStd).empty());
  EXPECT_TRUE(records(kOut).empty());
}

TEST_F(AttributeQuery, ACodeWithoutAMatchingSuffixStaysAndDecidesTheAttribute) {
  rw(VUKPTR.host_upper + 2) = 9.5;
  for (const std::string query : {"TOWER_P.LBX", "TOWER_P"}) {
    SCOPED_TRACE(query);
    const Answer a = ask(query, 3);
    EXPECT_EQ(a.code, 3);
    EXPECT_EQ(a.value, 9.5);
  }
  EXPECT_EQ(ask("TOWER_P.LB", 3).code, 2);
}

TEST_F(AttributeQuery, TheFirstCallWithASingleModelSearchesTheWholeNameFirst) {
  plant({"TOWER"}, {1, 4});
  fake_host().names = {"T1", "T2", "P"};
  rw(2) = 7.0;
  // The first call searches "TOWER_T2" and then, without the model name, "T2".
  const Answer first = ask("TOWER_T2.VAL");
  EXPECT_EQ(first.result, 2);
  EXPECT_EQ(first.value, 7.0);
  ASSERT_EQ(fake_host().searches.size(), 2u);
  EXPECT_EQ(fake_host().searches[0].name, "TOWER_T2");
  EXPECT_EQ(fake_host().searches[0].prefix, 0);
  EXPECT_EQ(fake_host().searches[1].name, "T2");
  // Later calls resolve the model: no "_", so the default model and a prefix of 0.
  EXPECT_EQ(ask("P").result, 3);
  EXPECT_EQ(fake_host().searches.back().prefix, 0);
  EXPECT_EQ(fake_host().searches.back().first, 1);
  EXPECT_EQ(fake_host().searches.back().count, 3);
}

TEST_F(AttributeQuery, AModelWithAPlantNameKeepsItsPrefixAlone) {
  plant({"PLANT$TOWER"}, {1, 4});
  fake_host().names = {"PLANT$TOWER_T1", "PLANT$TOWER_T2", "PLANT$TOWER_P"};
  EXPECT_EQ(ask("T2").result, 2);
  EXPECT_EQ(fake_host().searches[0].prefix, 12);
  EXPECT_EQ(ask("P").result, 3);
  EXPECT_EQ(fake_host().searches.back().prefix, 12);
}

TEST_F(AttributeQuery, EachAttributeComesFromItsPlace) {
  // Variable TOWER_T2: search result r = 2, index i = 2.
  rw(2) = 10.0;                  // current value
  rw(VUKPTR.start_x + 1) = 4.0;  // start value
  rw(VUKPTR.step_bound + 1) = 0.5;
  rw(VUKPTR.host_lower + 1) = -1.0;
  rw(VUKPTR.host_upper + 1) = 99.0;
  iw(VUKPTR.lower_list + 1) = 3;
  iw(VUKPTR.upper_list + 1) = 4;
  put(VUKPTR.descriptions + 30, std::string("Tray temperature") + std::string(14, '.'));
  put(VUKPTR.names + 65, vuk::fpad("T2 NAME", 63) + "XY");
  put(VUKPTR.combined_names + 65, vuk::fpad("TOWER_T2", 63) + "XY");
  put(VUKPTR.bound_type + 1, "B");
  put(VUKPTR.problem_type + 1, "O");
  put(VUKPTR.letters33 + 1, "3");
  put(VUKPTR.letters34 + 1, "4");
  put(VUKPTR.letters36 + 1, "6");
  put(VUKPTR.specification + 1, "P");
  char spe[80];
  char prb = 'O';
  char spc = 'P';
  const i64 mode = 0;
  const i64 r = 2;
  VUK_PRBSPC(spe, &prb, &spc, &mode, &r, sizeof spe, 1, 1);

  struct Case {
    std::string suffix;
    i64 code;
    double value;
    std::string text;
    i64 ivalue = 9999;
  };
  const std::vector<Case> cases = {
      {"VAL", 1, 10.0, ""},
      {"LB", 2, -1.0, ""},
      {"UB", 3, 99.0, ""},
      {"SB", 4, 0.5, ""},
      {"DES", 5, 10.0, "Tray temperature.............."},
      {"NAM", 6, 10.0, "T2 NAME"},  // characters 64 and 65 are blanked
      {"CDS", 7, 10.0, vuk::fpad("TOWER_T2", 63) + "XY"},
      {"BND", 8, 10.0, "B"},
      {"PRB", 9, 10.0, "O"},
      {"SPC", 10, 10.0, "P"},
      {"POB", 11, 10.0, "3"},
      {"OOB", 12, 10.0, "4"},
      {"PRT", 13, 10.0, "6"},
      {"ILB", 14, 10.0, "", 3},
      {"IUB", 15, 10.0, "", 4},
      {"IUC", 16, 10.0, "", 2},
      {"SPE", 17, 10.0, std::string(vuk::frtrim(std::string_view(spe, sizeof spe)))},
      {"CHG", 18, 6.0, ""},
      {"INI", 19, 4.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    const Answer a = ask("TOWER_T2." + c.suffix);
    EXPECT_EQ(a.result, 2);
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(a.value, c.value);
    EXPECT_EQ(a.text, c.text);
    EXPECT_EQ(a.ivalue, c.ivalue);
  }
  EXPECT_NE(cases[16].text, "");
}

TEST_F(AttributeQuery, APerModelOffsetSeparatesTheSearchResultFromTheIndex) {
  // FEED's variables stand one place further on in the name table than in the problem.
  VUK_VUKCXN.per_unit[1] = 1;
  fake_host().names = {"TOWER_T1", "TOWER_T2", "TOWER_P", "", "FEED_F", "FEED_T1"};
  rw(5) = 50.0;                      // current value of index 5
  rw(VUKPTR.host_lower + 5) = -6.0;  // lower bound of search result 6
  const Answer a = ask("FEED_T1.LB");
  EXPECT_EQ(a.result, 5);
  EXPECT_EQ(a.value, -6.0);
  EXPECT_EQ(fake_host().searches[0].first, 5);
  EXPECT_EQ(ask("FEED_T1.VAL").value, 50.0);
}

TEST_F(AttributeQuery, SoftBoundWeightsComeFromTheSlackOfTheVariable) {
  put(VUKPTR.bound_type, "TSTT");  // variables 1 to 4
  VUKSLK.variable[2] = -1;         // slack 3 (inactive) belongs to variable 1
  VUKSLK.weight[2] = 25.0;
  VUKSLK.variable[0] = 4;
  VUKSLK.weight[0] = 3.0;
  rw(3) = 8.0;
  EXPECT_EQ(ask("TOWER_T1.SWT").value, 25.0);
  EXPECT_EQ(ask("FEED_F.SWT").value, 3.0);
  EXPECT_TRUE(records(kStd).empty());

  const Answer soft = ask("TOWER_T2.SWT");  // bound type "S": silent
  EXPECT_EQ(soft.result, -5);
  EXPECT_TRUE(records(kStd).empty());

  const Answer missing = ask("TOWER_P.SWT");  // type "T" and no slack
  EXPECT_EQ(missing.result, -5);
  EXPECT_EQ(missing.status, 0);
  EXPECT_EQ(missing.value, 8.0);
  EXPECT_EQ(trimmed(kOut),
            box(16, false,
                {"  Variable name \"P\"",
                 "  Model name \"" + vuk::fpad("TOWER", 32) + "\" Attempt to get Soft Bound Weight",
                 "  Variable index not found in mapping array ISF"}));
}

TEST_F(AttributeQuery, ShadowPricesAndActiveBoundsFollowTheMultipliers) {
  // Variable FEED_F, index 4: lower multiplier at 51 + M + 3, upper at 51 + M + N + 3.
  const i64 lower = VUKPTR.multipliers + kM + 3;
  const i64 upper = VUKPTR.multipliers + kM + kN + 3;
  rw(VUKPTR.sqp_real_work + 3) = 2.0;  // scale factor of variable 4
  struct Case {
    double lm, um;
    i64 sense, info, no_freedom;
    double price;
    std::string active;
  };
  const std::vector<Case> cases = {
      {0.2, 0.0, 1, 10, 0, 0.1, "Lower"},
      {0.2, 0.0, 0, 10, 0, -0.1, "Lower"},  // maximising: negated
      {0.2, 0.0, 0, 5, 0, 0.1, "Lower"},    // except in the final report
      {0.2, -0.6, 1, 10, 0, 0.3, "Upper"},  // the larger upper multiplier, negated
      {0.8, -0.6, 1, 10, 0, -0.4, "Upper"},
      {0.0, 0.0, 1, 10, 0, 0.0, "....."},
      {0.2, -0.6, 1, 10, 1, 0.3, "....."},  // no degree of freedom left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lm << " " << c.um << " " << c.sense << " " << c.info);
    rw(lower) = c.lm;
    rw(upper) = c.um;
    VUK_VUKOB1.sense = c.sense;
    VUKINF.stage = c.info;
    OPTFIX.no_freedom = c.no_freedom;
    EXPECT_DOUBLE_EQ(ask("FEED_F.SHP").value, c.price);
    EXPECT_EQ(ask("FEED_F.ACT").text, c.active);
  }
}

TEST_F(AttributeQuery, TheUpperMultipliersFollowTheLastModelSwitchedOn) {
  VUK_VUKCXN.status[2] = -1;  // A_B off: the upper rows follow variable 5
  rw(VUKPTR.multipliers + kM + 5 + 0) = -0.5;
  rw(VUKPTR.multipliers + kM + 6 + 0) = -0.9;
  EXPECT_DOUBLE_EQ(ask("TOWER_T1.SHP").value, 0.5);
}

}  // namespace
