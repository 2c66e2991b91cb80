// Variable access for user models: the setters by query, the index lookups, the model and
// objective routines and the helpers of the evaluation layer and the active-set start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "platform/fortran/stop.h"
#include "user_models/plant_fixture.h"

namespace {

using vuk::i64;
using vuk::testing::box;
using vuk::testing::direct_box;
using vuk::testing::fake_host;
using vuk::testing::kHostErr;
using vuk::testing::kOut;
using vuk::testing::kRpt;
using vuk::testing::kStd;
using vuk::testing::RealStore;

class VariableAccess : public vuk::testing::PlantTest {
 protected:
  static void set_value(double v, const std::string& query) {
    VUK_SETVALUE(&v, query.data(), query.size());
  }
  static void set_array(const std::vector<double>& values, const std::string& query, i64 n) {
    VUK_SETARRAY(values.data(), query.data(), &n, query.size());
  }
  static void set_char(const std::string& text, const std::string& query) {
    VUK_SETCHAR(text.data(), query.data(), text.size(), query.size());
  }
  static void set_spec(const std::string& spec_class, const std::string& query) {
    VUK_SETSPEC(spec_class.data(), query.data(), spec_class.size(), query.size());
  }
  static void set_bound_type(const std::string& query, const std::string& type) {
    VUK_SETBOUNDTYPE(query.data(), type.data(), query.size(), type.size());
  }
  static i64 xndx(const std::string& model, const std::string& variable) {
    return VUK_XNDX(model.data(), variable.data(), model.size(), variable.size());
  }
  static i64 xobjidx(const std::string& model, const std::string& variable) {
    return VUK_XOBJIDX(model.data(), variable.data(), model.size(), variable.size());
  }
};

// ---------------------------------------------------------------------------------------
// Setters by query

TEST_F(VariableAccess, ValuesAreStoredAtTheVariablesPosition) {
  set_value(4.5, "FEED_T1");
  EXPECT_EQ(fake_host().real_stores, (std::vector<RealStore>{{5, 5, 4.5}}));
  fake_host().real_stores.clear();

  set_array({1.0, 2.0, 3.0}, "TOWER_T1.VAL", 3);
  EXPECT_EQ(fake_host().real_stores,
            (std::vector<RealStore>{{1, 1, 1.0}, {2, 2, 2.0}, {3, 3, 3.0}}));
  fake_host().real_stores.clear();

  set_array({1.0}, "TOWER_T1", 0);
  EXPECT_TRUE(fake_host().real_stores.empty());
  EXPECT_TRUE(records(kStd).empty());
}

TEST_F(VariableAccess, DescriptionsAreStoredOnlyWhenTheQueryAsksForThem) {
  set_char("A description longer than thirty characters", "TOWER_T2.DES");
  EXPECT_EQ(chars(VUKPTR.descriptions + 30, 30), "A description longer than thir");
  // Without a suffix the previous code (DES) stays.
  set_char("Feed flow", "FEED_F");
  EXPECT_EQ(chars(VUKPTR.descriptions + 90, 30), vuk::fpad("Feed flow", 30));
  // Any other suffix stores nothing, silently.
  set_char("Not stored", "TOWER_P.VAL");
  set_char("Not stored either", "TOWER_P");
  EXPECT_EQ(chars(VUKPTR.descriptions + 60, 30), std::string(30, ' '));
  EXPECT_TRUE(records(kStd).empty());
}

TEST_F(VariableAccess, SpecificationClassesSetTheProblemAndSpecificationLetters) {
  struct Case {
    std::string spec_class;
    std::string letters;  // problem type, specification
  };
  const std::vector<Case> cases = {
      {"meas", "O "},  {"RECONCILE", "PP"}, {" decide", "BB"}, {"CALC", "B "},
      {"CONST", "N "}, {"Param", "P "},     {"OPTIM", "OO"},   {"DEC", "BB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec_class);
    put(VUKPTR.problem_type + 1, "?");
    put(VUKPTR.specification + 1, "?");
    set_spec(c.spec_class, "TOWER_T2");
    EXPECT_EQ(chars(VUKPTR.problem_type + 1, 1) + chars(VUKPTR.specification + 1, 1), c.letters);
  }
  EXPECT_TRUE(records(kStd).empty());
}

TEST_F(VariableAccess, AnInvalidSpecificationClassIsReportedAndStoresNothing) {
  set_spec("FREE", "TOWER_T2");
  EXPECT_TRUE(fake_host().char_store_positions.empty());
  EXPECT_TRUE(fake_host().searches.empty());
  const std::vector<std::string> expected =
      box(16, true,
          {"  Error in input arguments for VUK_SETSPEC", "",
           "  Specified specification type FREE is invalid.", "",
           "  Action : Valid actions are \"CALC\", \"CONST\", \"MEAS\",",
           "           \"PARAM\", \"OPTIM\", \"RECON\", \"DEC\""});
  EXPECT_EQ(trimmed(kStd), expected);
  EXPECT_EQ(trimmed(kOut), expected);  // the error channel outside a host
}

TEST_F(VariableAccess, BoundTypesHardAndRelaxed) {
  set_bound_type("TOWER_P", "relaxed");
  set_bound_type("FEED_F", " Hard");
  EXPECT_EQ(chars(VUKPTR.bound_type + 2, 1), "R");
  EXPECT_EQ(chars(VUKPTR.bound_type + 3, 1), "S");

  set_bound_type("FEED_T1", "soft");
  EXPECT_EQ(chars(VUKPTR.bound_type + 4, 1), " ");
  EXPECT_EQ(fake_host().searches.size(), 3u);  // the query comes before the check
  EXPECT_EQ(trimmed(kStd),
            box(6, false,
                {"  Subroutine VUK_SETBOUNDTYPE", "  Bound type SOFT for variable  FEED_T1",
                 "  is invalid.  Valid types are HARD and RELAXED."}));

  // The box shows the type as given, leading blanks and all.
  capture({kOut, kStd});
  set_bound_type("FEED_T1", "  fo");
  EXPECT_EQ(trimmed(kStd)[4], "       Bound type   FO for variable  FEED_T1");
}

TEST_F(VariableAccess, ChangingRoutinesRefuseToWorkUnderAHost) {
  VUKEXE.embedded = vuk::kTrue;
  vuk::route_message("INIT");
  const std::string action = "  Action : Remove this call from your subroutine.";
  struct Case {
    std::string name;
    std::function<void()> call;
    std::vector<std::string> text;
  };
  const std::vector<Case> cases = {
      {"SETVALUE",
       [] { set_value(1.0, "TOWER_T1.VAL"); },
       {"  Subroutine VUK_SETVALUE cannot be used.",
        "  VUK_SETVALUE called for variable TOWER_T1.VAL", action}},
      {"SETARRAY",
       [] { set_array({1.0}, "TOWER_T1", 1); },
       {"  Subroutine VUK_SETARRAY cannot be used.", "  VUK_SETARRAY called for variable TOWER_T1",
        action}},
      {"SETSPEC",
       [] { set_spec("MEAS", "FEED_F"); },
       {"  Subroutine VUK_SETSPEC cannot be used.", "  VUK_SETSPEC called for variable FEED_F",
        action}},
      {"SETBOUNDTYPE",
       [] { set_bound_type("FEED_F", "HARD"); },
       {"  Subroutine VUK_SETBOUND cannot be used with HALVIK.",
        "  VUK_SETBOUND called for variable FEED_F", action}},
      {"MDLINQ",
       [] {
         const std::string model = "  tower";
         EXPECT_EQ(VUK_MDLINQ(model.data(), model.size()), -1);
       },
       {"  Subroutine VUK_MDLINQ cannot be used with HALVIK.",
        "  VUK_MDLINQ called for model \"TOWER\".", action}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture({kOut, kStd, kHostErr});
    c.call();
    EXPECT_EQ(trimmed(kHostErr), box(6, false, c.text));
  }
  EXPECT_TRUE(fake_host().searches.empty());
  EXPECT_TRUE(fake_host().real_stores.empty());
  EXPECT_TRUE(fake_host().char_store_positions.empty());
}

TEST_F(VariableAccess, SettersStoreNothingOutsideTheVariables) {
  const std::string action = "  Action : Remove this call from your subroutine.";
  struct Case {
    std::string name;
    std::function<void()> call;
    std::vector<std::string> box;  // the box after the query's own, if any
  };
  VUK_VUKCXN.status[2] = -1;  // A_B switched off: its query is silent
  const std::vector<Case> cases = {
      // An unknown variable: the query has reported it.
      {"unknown", [] { set_value(1.0, "TOWER_X"); }, {}},
      {"switched off", [] { set_value(1.0, "A_B_C"); },
       box(6, false,
           {"  Subroutine VUK_SETVALUE stores nothing.", "  VUK_SETVALUE called for variable A_B_C",
            "  Variable index     -2 is outside 1 to 6"})},
      {"array past N",
       [] {
         set_array({1.0, 2.0, 3.0}, "FEED_T1", 3);
       },
       box(6, false,
           {"  Subroutine VUK_SETARRAY stores nothing.",
            "  VUK_SETARRAY called for variable FEED_T1",
            "  Variable index      5 is outside 1 to 6 for 3 values"})},
      {"description", [] { set_char("Text", "A_B_C.DES"); },
       box(6, false,
           {"  Subroutine VUK_SETCHAR stores nothing.",
            "  VUK_SETCHAR called for variable A_B_C.DES",
            "  Variable index     -2 is outside 1 to 6"})},
      {"specification", [] { set_spec("MEAS", "TOWER_X"); }, {}},
      {"bound type", [] { set_bound_type("A_B_C", "HARD"); },
       box(6, false,
           {"  Subroutine VUK_SETBOUNDTYPE stores nothing.",
            "  VUK_SETBOUNDTYPE called for variable A_B_C",
            "  Variable index     -2 is outside 1 to 6"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture({kOut, kStd});
    c.call();
    std::vector<std::string> lines = trimmed(kStd);
    if (c.box.empty()) {
      EXPECT_NE(lines, std::vector<std::string>{});  // the query's box
      EXPECT_EQ(lines.size(), 9u);
    } else {
      EXPECT_EQ(lines, c.box);
    }
  }
  EXPECT_TRUE(fake_host().real_stores.empty());
  EXPECT_TRUE(fake_host().char_store_positions.empty());
}

TEST_F(VariableAccess, AnIndexBeyondTheKnownVariablesIsRefused) {
  OPTDAT.n = 4;
  set_value(1.0, "FEED_T1");
  EXPECT_TRUE(fake_host().real_stores.empty());
  EXPECT_EQ(trimmed(kStd), box(6, false,
                               {"  Subroutine VUK_SETVALUE stores nothing.",
                                "  VUK_SETVALUE called for variable FEED_T1",
                                "  Variable index      5 is outside 1 to 4"}));
}

// ---------------------------------------------------------------------------------------
// Index lookups

TEST_F(VariableAccess, IndexLookupsSearchTheModelsVariables) {
  EXPECT_EQ(xndx("TOWER", "T2"), 2);
  EXPECT_EQ(xndx("feed", "T1"), 5);
  const std::string model = "TOWER";
  const std::string variable = "P";
  EXPECT_EQ(VUK_XINDEX(model.data(), variable.data(), model.size(), variable.size()), 3);
  const auto& s = fake_host().searches;
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ((std::vector<i64>{s[1].first, s[1].count, s[1].prefix, s[1].search}),
            (std::vector<i64>{4, 2, 5, 1}));
  EXPECT_TRUE(records(kStd).empty());
}

TEST_F(VariableAccess, TheWholeProblemIsOneTableWhenAskedTo) {
  OPTPBS.severity = 0;  // the whole problem is one name table
  EXPECT_EQ(xndx("FEED", "T1"), 5);
  const auto& s = fake_host().searches.back();
  EXPECT_EQ((std::vector<i64>{s.first, s.count, s.search}), (std::vector<i64>{1, 6, 0}));
}

TEST_F(VariableAccess, ASecondLookupOfTheSameModelUsesTheCache) {
  EXPECT_EQ(xndx("FEED", "F"), 4);
  vuk::fassign(VUK_VUKCXN.unit_name[1], 32, "OTHER");
  EXPECT_EQ(xndx("FEED", "T1"), 5);
  // A new model name is looked up again.
  EXPECT_EQ(xndx("OTHER", "T1"), -1);
  EXPECT_EQ(fake_host().searches.back().prefix, 6);
}

TEST_F(VariableAccess, FailedLookupsAreReportedOnTheConsoleAndTheReport) {
  struct Case {
    std::string model, variable;
    std::vector<std::string> text;
  };
  const std::string long_name(33, 'M');
  const std::vector<Case> cases = {
      {long_name,
       "T1",
       {"  Model name \"" + long_name + "\" exceeds 32 characters in a",
        "  call to VUK function VUK_XNDX."}},
      {"NOPE", "T1", {"  Model name \"NOPE\" NOT found in a call to", "  VUK function VUK_XNDX."}},
      {"TOWER",
       "X1",
       {"  Variable name \"X1\"", "  NOT found in model TOWER",
        "  in a call to VUK function VUK_XNDX."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    capture({kOut, kStd});
    EXPECT_EQ(xndx(c.model, c.variable), -1);
    EXPECT_EQ(trimmed(kStd), direct_box(16, false, c.text));
    EXPECT_EQ(trimmed(kOut), direct_box(16, false, c.text));
  }
}

TEST_F(VariableAccess, TheReturningLookupsReportLinesKeepTheirTrailingBlanks) {
  // The second text line of each report, as written: the blanks after the routine's name
  // follow the stopping form's, without its stop text.
  struct Case {
    std::string model, variable, line;
  };
  const std::vector<Case> cases = {
      {std::string(33, 'M'), "T1", "  call to VUK function VUK_XNDX.                 "},
      {"NOPE", "T1", "  VUK function VUK_XNDX.                         "},
      {"TOWER", "X1", "  NOT found in model TOWER            "},
  };
  const std::string column16(15, ' ');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    capture({kOut, kStd});
    EXPECT_EQ(xndx(c.model, c.variable), -1);
    for (const vuk::fortran::Unit u : {kStd, kOut}) {
      const std::vector<std::string> lines = records(u);
      ASSERT_GE(lines.size(), 5u);
      EXPECT_EQ(lines[4], column16 + c.line);
    }
  }
}

TEST_F(VariableAccess, TheStoppingLookupSaysSoBeforeItStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The console and the report go to standard error here, where the death test reads them.
  OPTUIO.std_unit = vuk::fortran::kStderrUnit;
  OPTUIO.out_unit = vuk::fortran::kStderrUnit;
  const auto xindex = [](const std::string& model, const std::string& variable) {
    VUK_XINDEX(model.data(), variable.data(), model.size(), variable.size());
  };
  const std::string rule = "\\+-+\\+\n";
  EXPECT_EXIT(xindex("NOPE", "T1"), ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
              "  Model name \"NOPE\" NOT found in a call to        \n"
              "                 VUK function VUK_XINDEX.  Program will STOP!     \n\n"
              " +" +
                  rule);
  EXPECT_EXIT(xindex(std::string(33, 'M'), "T1"),
              ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
              "exceeds 32 characters in a\n"
              "                 call to VUK function VUK_XINDEX.                 \n"
              "                 Program will STOP!     \n");
  EXPECT_EXIT(xindex("TOWER", "X1"), ::testing::ExitedWithCode(vuk::fortran::kErrorStopStatus),
              "  Variable name \"X1\"  \n"
              "                 NOT found in model TOWER            \n"
              "                 in a call to VUK function VUK_XINDEX.  \n"
              "                 Program will STOP!     \n");
}

// ---------------------------------------------------------------------------------------
// Objective, models and the variable map

TEST_F(VariableAccess, TheObjectiveVariableIsMarkedWhenFound) {
  EXPECT_EQ(xobjidx("FEED", "T1"), 5);
  EXPECT_EQ(xobjidx("", "TOWER_P"), 3);
  OPTPBS.severity = 0;  // one name table: switch 0
  fake_host().names = {"TOWER_T1", "TOWER_T2", "TOWER_P", "FEED_F", "FEED_T1", "A_B_C"};
  EXPECT_EQ(xobjidx("A_B", "C"), 6);
  EXPECT_EQ(fake_host().objective_marks,
            (std::vector<std::pair<i64, i64>>{{5, 1}, {3, 1}, {6, 0}}));
  EXPECT_TRUE(records(kStd).empty());
  EXPECT_TRUE(records(kOut).empty());
  // The query of a long name is not cut at the setters' 64 characters.
  const std::string long_name(62, 'C');
  fake_host().names[5] = "A_B_" + long_name;
  EXPECT_EQ(xobjidx("A_B", long_name), 6);
  EXPECT_EQ(fake_host().objective_marks.size(), 4u);
  // A variable the query cannot find is not marked.
  EXPECT_EQ(xobjidx("FEED", "X"), -1);
  EXPECT_EQ(fake_host().objective_marks.size(), 4u);
}

TEST_F(VariableAccess, TheObjectiveIndexTellsWhenItIsCalledAtAnotherStage) {
  VUKINF.stage = 2;
  xobjidx("FEED", "F");
  xobjidx("FEED", "F");
  EXPECT_EQ(trimmed(kOut), (std::vector<std::string>{
                               " INFORMATION: FUNCTION VUK_XOBJIDX CALLED AT INFO = 2",
                               "          IT WOULD BE MORE EFFICIENT TO CALL IT AT INFO = 10",
                               "          AND SAVE THE RESULTS FOR USE AT INFO = 2", ""}));
  EXPECT_TRUE(records(kStd).empty());

  capture({kOut, kStd, kRpt});
  VUKINF.stage = 4;
  xobjidx("FEED", "F");
  const std::vector<std::string> warning = {
      " WARNING: FUNCTION VUK_XOBJIDX CALLED AT AN INFO LEVEL OTHER THAN 10",
      "          PROBLEMS MAY ARISE IF MODELS ARE TURNED OFF", "          INFO LEVEL =>      4",
      ""};
  EXPECT_EQ(trimmed(kStd), warning);
  EXPECT_EQ(trimmed(kOut), warning);
  EXPECT_EQ(trimmed(kRpt), warning);
}

TEST_F(VariableAccess, ObjectiveSenseFromItsText) {
  i64 status = 7;
  VUK_OBJTYPE(" maximize", &status, 9);
  EXPECT_EQ(VUK_VUKOB1.sense, 0);
  VUK_OBJTYPE("Min", &status, 3);
  EXPECT_EQ(VUK_VUKOB1.sense, 1);
  EXPECT_EQ(status, 7);
  EXPECT_TRUE(records(kStd).empty());

  VUK_OBJTYPE("opt", &status, 3);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(VUK_VUKOB1.sense, 1);
  const std::vector<std::string> expected =
      direct_box(16, true,
                 {"  Error interpreting input to VUK_XOBJTYPE.", "", "  Input = \"OPT\"", "",
                  "  Action : Use valid input codes \"MIN\" or \"MAX\"."});
  EXPECT_EQ(trimmed(kStd), expected);
  EXPECT_EQ(trimmed(kOut), expected);
}

TEST_F(VariableAccess, ModelInquiryByName) {
  VUKMAI.inactive[1] = '*';
  struct Case {
    std::string model;
    i64 answer;
  };
  for (const Case& c :
       std::vector<Case>{{"tower", 1}, {" FEED", 0}, {"A_B", 1}, {"TOW", -1}, {"NOPE", -1}}) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(VUK_MDLINQ(c.model.data(), c.model.size()), c.answer);
  }
}

TEST_F(VariableAccess, ModelPrefixOfAVariableName) {
  struct Case {
    std::string variable;
    i64 length;
  };
  for (const Case& c : std::vector<Case>{{"TOWER_T1", 6},
                                         {"FEED_F", 5},
                                         {"A_B_C", 4},
                                         {"tower_T1", -1},
                                         {"TOWER", -1},
                                         {"T1", -1}}) {
    SCOPED_TRACE(c.variable);
    i64 length = 99;
    VUK_MDLVARNM(&length, c.variable.data(), c.variable.size());
    EXPECT_EQ(length, c.length);
  }
}

TEST_F(VariableAccess, VariableMapEntries) {
  iw(VUKPTR.variable_map + 2) = 42;
  const i64 three = 3;
  EXPECT_EQ(VUK_IXMAP(&three), 42);
  EXPECT_TRUE(records(kOut).empty());
  const std::vector<std::string> invalid = direct_box(
      16, false,
      {"  Invalid variable index specified in a call to ", "  VUK subroutine VUK_IXMAP."});
  for (const i64 i : {i64{0}, kN + 1}) {
    SCOPED_TRACE(i);
    capture({kOut, kStd});
    EXPECT_EQ(VUK_IXMAP(&i), 0);
    EXPECT_EQ(trimmed(kOut), invalid);
  }
  capture({kOut, kStd});
  VUKPM3.print_frequency = 0;
  const i64 zero = 0;
  EXPECT_EQ(VUK_IXMAP(&zero), 0);
  EXPECT_TRUE(records(kOut).empty());
}

TEST_F(VariableAccess, VariableNamesFollowTheNameBlock) {
  // Six variables, one model table per model: P = N + 1 = 7, name i from 95 P + 65 i - 64.
  fake_host().cw.assign(1000, ' ');
  const std::string name = vuk::fpad("TOWER_T2 FULL NAME", 63);
  fake_host().cw.replace(95 * 7 + 65 * 2 - 64 - 1, 63, name);
  const i64 two = 2;
  char out[70];
  VUK_GETVNAME(out, &two, sizeof out);
  EXPECT_EQ(std::string(out, sizeof out), vuk::fpad(name, 70));
  // One name table for the whole problem: P = N.
  OPTPBS.severity = 0;
  fake_host().cw.replace(95 * 6 + 65 * 2 - 64 - 1, 63, vuk::fpad("OTHER", 63));
  char cut[10];
  VUK_GETVNAME(cut, &two, sizeof cut);
  EXPECT_EQ(std::string(cut, sizeof cut), "OTHER     ");
}

// ---------------------------------------------------------------------------------------
// Effective bounds of the active-set start

struct BoundCase {
  std::string label;
  bool upper;
  char type;
  double x, b, step;
  i64 nslack;
  double bound;  // expected; NaN: not computed (left as it was)
  i64 finite;
};

TEST_F(VariableAccess, EffectiveBoundsByBoundType) {
  VUKBN1.infinite_bound = 1.0E20;
  VUKBN1.relaxed_tol = 0.1;
  const double nan = std::nan("");
  const std::vector<BoundCase> cases = {
      {"U infinite", true, 'U', 0.0, 1.0E20, 1.0, 0, 1.0E20, 0},
      {"U finite", true, 'U', 0.0, 5.0, 1.0, 0, 5.0, 1},
      {"L finite", false, 'L', 0.0, -5.0, 1.0, 0, -5.0, 1},
      {"L infinite", false, 'L', 0.0, -1.0E20, 1.0, 0, -1.0E20, 0},
      {"U has no lower", false, 'U', 0.0, -5.0, 1.0, 0, nan, 0},
      {"N has none", true, 'N', 0.0, 5.0, 1.0, 0, nan, 0},
      {"S within: the step", true, 'S', 3.0, 10.0, 2.0, 0, 5.0, 1},
      {"S within: the bound", true, 'S', 9.0, 10.0, 2.0, 0, 10.0, 1},
      {"S lower within", false, 'S', 3.0, 0.0, 2.0, 0, 1.0, 1},
      {"T beyond with slacks", true, 'T', 15.0, 10.0, 2.0, 1, 13.0, 1},
      {"T beyond, no slack", true, 'T', 15.0, 10.0, 2.0, 0, 10.0, 1},
      {"S beyond", true, 'S', 15.0, 10.0, 2.0, 1, 10.0, 1},
      {"T lower beyond", false, 'T', -15.0, -10.0, 2.0, 1, -13.0, 1},
      {"R upper", true, 'R', 100.0, 101.0, 0.5, 0, 110.0, 1},
      {"R lower", false, 'R', 100.0, 99.0, 0.5, 0, 90.0, 1},
      {"D upper", true, 'D', 1.0, 4.0, 2.0, 0, 4.0, 1},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.label);
    const i64 k = 1;
    const i64 map[1] = {1};
    const double x[1] = {c.x};
    const double b[1] = {c.b};
    const double step[1] = {-c.step};  // its magnitude is used
    const double scale[1] = {1.0};
    const i64 code[1] = {0};
    const i64 source[1] = {1};
    const i64 display = 0;
    i64 finite = 9;
    double bound = -7.0;
    (c.upper ? VUK_GETUPPER : VUK_GETLOWER)(&k, map, &c.type, x, b, step, scale, code, &c.nslack,
                                            &display, &finite, &bound, source, 1);
    EXPECT_EQ(finite, c.finite);
    if (std::isnan(c.bound)) {
      EXPECT_EQ(bound, -7.0);
    } else {
      EXPECT_DOUBLE_EQ(bound, c.bound);
    }
  }
}

TEST_F(VariableAccess, TheFiniteTestIsMadeInDisplayUnits) {
  VUKBN1.infinite_bound = 1.0E20;
  // Scaled by 1.0E19 the bound 9.0 shows as 9.0E19, at the single-precision limit 0.9E20.
  const i64 k = 2;
  const i64 map[2] = {2, 1};
  const char types[2] = {'U', 'N'};
  const double x[2] = {0.0, 0.0};
  const double b[2] = {9.5, 8.0};
  const double step[2] = {1.0, 1.0};
  const double scale[2] = {1.0, 1.0E19};
  const i64 code[2] = {0, 0};
  const i64 source[2] = {1, 1};
  const i64 display = 1;
  const i64 nslack = 0;
  i64 finite = 9;
  double bound = 0.0;
  VUK_GETUPPER(&k, map, types, x, b, step, scale, code, &nslack, &display, &finite, &bound, source,
               1);
  EXPECT_EQ(bound, 9.5);  // internal units
  EXPECT_EQ(finite, 0);   // 9.5E19 is beyond the limit
  const double small[2] = {8.0, 8.0};
  VUK_GETUPPER(&k, map, types, x, small, step, scale, code, &nslack, &display, &finite, &bound,
               source, 1);
  EXPECT_EQ(finite, 1);
}

// ---------------------------------------------------------------------------------------
// Structure check

TEST_F(VariableAccess, StructureCheckFindsEmptyEquationsThenLooseVariables) {
  const i64 n = 3;
  const i64 m = 2;
  const std::string letters = "BNB";
  const std::string desc = vuk::fpad("Flow", 30) + vuk::fpad("Fixed", 30) + vuk::fpad("Temp", 30);
  const std::string names = vuk::fpad("EQ1", 65) + vuk::fpad("EQ2", 65);
  {
    const i64 eq[3] = {1, 3, 3};  // equation 2 is empty
    const i64 var[4] = {1, 2, 3, 4};
    i64 status = 1;
    VUK_SPSCHK(&n, &m, eq, var, letters.data(), desc.data(), names.data(), &status, 1, 30, 65);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> line = {" ERROR => No nonzeros in equation      2 EQ2"};
    EXPECT_EQ(trimmed(kStd), line);
    EXPECT_EQ(trimmed(kOut), line);
  }
  capture({kOut, kStd});
  {
    const i64 eq[3] = {1, 3, 5};
    const i64 var[4] = {1, 1, 1, 4};  // variables 1 (B) and 2 (N) are in no equation
    i64 status = 1;
    VUKPM3.print_frequency = 0;
    VUK_SPSCHK(&n, &m, eq, var, letters.data(), desc.data(), names.data(), &status, 1, 30, 65);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(trimmed(kStd),
              (std::vector<std::string>{
                  " ERROR => X(     1) Flow                           is not in an equation",
                  "          and it was not declared type CONST."}));
    EXPECT_TRUE(records(kOut).empty());
  }
}

}  // namespace
