#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/host_records.h"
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
constexpr vuk::fortran::Unit kStd = 73;

// The ERROR box around the given text lines, as the units receive it.
std::vector<std::string> error_box(const std::vector<std::string>& text) {
  const std::string in(15, ' ');
  std::vector<std::string> box = {"", in + "+---------------------- ERROR ----------------------+",
                                  ""};
  for (const std::string& l : text) box.push_back(l.empty() ? "" : in + l);
  box.push_back("");
  box.push_back(in + "+---------------------------------------------------+");
  return recs(box);
}

class Specifications : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = vuk::kFalse;
    OPTFIX = Optfix{};
    units_ = std::make_unique<vuk::testing::CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{kOut, kStd});
    vuk::route_message("INIT");
  }
  void TearDown() override {
    units_.reset();
    OPTFIX = Optfix{};
    VUK_SETDEF();
  }
  std::vector<std::string> records(vuk::fortran::Unit u) const { return units_->records(u); }

  std::unique_ptr<vuk::testing::CapturedUnits> units_;
};

// ---------------------------------------------------------------------------------------
// Independent-variable list

struct SpecCase {
  i64 m, solution_case;
  std::string prb, spc;
  std::vector<i64> map;  // empty: identity
  i64 status;
  std::vector<i64> list;  // the first N - M entries on success
};

i64 run_setspc(const SpecCase& c, std::vector<i64>& list) {
  i64 n = static_cast<i64>(c.prb.size()), m = c.m, status = 0, solution_case = c.solution_case;
  std::vector<i64> map = c.map;
  for (i64 q = 1; map.size() < c.prb.size(); ++q) map.push_back(q);
  list.assign(n + 1, 99);
  VUK_SETSPC(&n, &m, c.prb.data(), c.spc.data(), list.data(), &solution_case, &status, map.data(),
             1, 1);
  return status;
}

TEST_F(Specifications, ListOfFixedAndDeclaredVariablesPerCase) {
  const SpecCase cases[] = {
      // optimize: NEITHER and PARAM fix, OPTIM and DEC declare
      {3, 1, "NOOOBB", " O  O ", {}, 0, {-1, -2, -5}},
      {2, 3, "NPBBB", "  O  ", {}, 0, {-1, -2, -3}},
      {2, 1, "PBBB", " B  ", {}, 0, {-1, -2}},
      // reconcile and parameter: NEITHER and MEAS fix, RECON and DEC declare
      {2, 0, "OBPBN", "  P  ", {}, 0, {-1, -5, -3}},
      {3, 2, "OBPB", " B  ", {}, 0, {-1}},
      // letters read through the map
      {2, 1, "NBB", "  O", {2, 3, 1}, 0, {-3}},
      {1, 1, "NBB", "  O", {3, 1, 2}, 0, {-2, -1}},
  };
  for (const SpecCase& c : cases) {
    std::vector<i64> list;
    const i64 status = run_setspc(c, list);
    EXPECT_EQ(status, c.status) << c.prb << "/" << c.spc;
    list.resize(c.list.size());
    EXPECT_EQ(list, c.list) << c.prb << "/" << c.spc;
  }
  EXPECT_TRUE(records(kStd).empty());
}

std::vector<std::string> count_box(const std::string& case_name, const std::string& count,
                                   const std::string& freedom) {
  return error_box({"  Error detected while in [VUK] system routine ",
                    "  VUK_SETSPC before a " + case_name + " case.", "",
                    "  The number of variables specified for this ",
                    "  problem (" + count + ") is not equal to the degrees of ",
                    "  freedom (" + freedom + ").", "",
                    "  Action : Make sure the total number of RECON & DEC",
                    "  declarations (for the RECONCILE case) or OPTIM & DEC",
                    "  declarations (for the OPTIMIZE  case) in the "
                    "SPEC",
                    "  field of the RUV data is equal to N-M-NFIX",
                    "  where NFIX is the number of variables ", "  fixed for this CASE."});
}

TEST_F(Specifications, TooManyDeclarationsFail) {
  std::vector<i64> list;
  EXPECT_EQ(run_setspc({3, 1, "NOOOBB", " O  OO", {}, 0, {}}, list), -1);
  const auto box = count_box("OPTIMIZE ", "       4", "       3");
  EXPECT_EQ(records(kStd), box);
  EXPECT_EQ(records(kOut), box);
}

TEST_F(Specifications, TooFewDeclarationsFail) {
  std::vector<i64> list;
  EXPECT_EQ(run_setspc({2, 0, "BBPP", "  O ", {}, 0, {}}, list), -1);
  EXPECT_EQ(records(kOut), count_box("RECONCILE", "       0", "       2"));
}

TEST_F(Specifications, DeclarationsBeyondTheVariableCountFail) {
  // More degrees of freedom than variables (M negative): the list never runs past N.
  std::vector<i64> list;
  EXPECT_EQ(run_setspc({-1, 3, "NN", "OO", {}, 0, {}}, list), -1);
  EXPECT_EQ(list, (std::vector<i64>{-1, -2, 99}));
  EXPECT_EQ(records(kOut), count_box("SIMULATE ", "       2", "       3"));
}

// ---------------------------------------------------------------------------------------
// Active bound rows

struct BoundRows {
  i64 n = 4, m = 1;
  std::vector<i64> ilb = {1, 2, 3}, iub = {1, 4};
  std::vector<double> x = {5.0, 6.0, 7.0, 8.0};
  std::vector<double> bl = {0.0, 0.0, 0.0}, bu = {9.0, 9.0};
  std::vector<i64> list = {-3, -1, -4, 0};
  std::string mark = "*   ";

  i64 run(i64 level) {
    i64 nl = static_cast<i64>(ilb.size()), nub = static_cast<i64>(iub.size()), status = 0;
    VUK_SETBND(&n, &m, &nl, &nub, ilb.data(), iub.data(), x.data(), bl.data(), bu.data(),
               list.data(), mark.data(), &level, &status, 1);
    return status;
  }
};

TEST_F(Specifications, FixedVariablesFirstThenDeclaredOnes) {
  BoundRows b;
  EXPECT_EQ(b.run(0), 0);
  // fixed variable 1 as lower row 1 (M + 1), then variable 3 as lower row 3 (M + 3), then
  // variable 4, which has only upper row 2 (M + NL + 2)
  EXPECT_EQ(b.list, (std::vector<i64>{2, 4, 6, 0}));
  EXPECT_EQ(b.bl, (std::vector<double>{5.0, 0.0, 0.0}));
  EXPECT_EQ(b.bu, (std::vector<double>{5.0, 9.0}));
  EXPECT_EQ(OPTFIX.fixed_count, 1);
  EXPECT_EQ(OPTFIX.no_freedom, 0);
  EXPECT_TRUE(records(kStd).empty());
}

TEST_F(Specifications, HighLevelKeepsDeclaredVariablesOutOfTheBoundRows) {
  BoundRows b;
  EXPECT_EQ(b.run(3), 0);
  EXPECT_EQ(b.list, (std::vector<i64>{2, -3, -4, 0}));
}

TEST_F(Specifications, AllFreedomFixed) {
  BoundRows b;
  b.n = 2;
  b.ilb = {1, 2};
  b.iub = {};
  b.list = {-2, 0, 0};
  b.mark = " *";
  EXPECT_EQ(b.run(0), 0);
  EXPECT_EQ(b.list[0], 3);  // lower row 2 of variable 2
  EXPECT_EQ(OPTFIX.fixed_count, 1);
  EXPECT_EQ(OPTFIX.no_freedom, 1);
}

// More degrees of freedom than variables (M below 0): the searches stay inside the N + 1
// entries of the list, even where entries beyond it would match.
TEST_F(Specifications, BoundRowsNeverSearchPastTheList) {
  BoundRows b;
  b.m = -3;
  b.list = {-2, -3, 0, 0, 0, /* beyond the list: */ -1, -4};
  EXPECT_EQ(b.run(0), 0);
  EXPECT_EQ(std::vector<i64>(b.list.begin() + 5, b.list.end()), (std::vector<i64>{-1, -4}));
  EXPECT_EQ(OPTFIX.fixed_count, 0);  // fixed variable 1 is not in the list
  EXPECT_EQ(b.bl[0], 5.0);           // but is held at its start value
}

TEST_F(Specifications, MoreEquationsThanVariablesGivesTheBox) {
  BoundRows b;
  b.n = 1;
  b.m = 2;
  b.ilb = {1};
  b.iub = {1};
  b.mark = "*";
  b.list = {0, 0};
  EXPECT_EQ(b.run(0), -1);
  EXPECT_EQ(b.list, (std::vector<i64>{0, 0}));
  EXPECT_EQ(records(kOut), error_box({"  Error detected while in [VUK] system routine ",
                                      "  SETBND.  The number of variables to be fixed for",
                                      "  this problem (     0) exceeds the number of ",
                                      "  degrees of freedom (    -1).", "",
                                      "  Action : Make sure the total number of NEITHER and",
                                      "  and OPTIMIZE (for the parameter case) or NEITHER",
                                      "  and PARAMETER (for the optimization case) variables",
                                      "  is less or equal to N-M (degrees of freedom) in ",
                                      "  the RUV data.  Note : Degrees of freedom that have",
                                      "  step bounds of ZERO are counted as fixed."}));
}

// ---------------------------------------------------------------------------------------
// Event hook

class EventHook : public Specifications {
 protected:
  void SetUp() override {
    Specifications::SetUp();
    input_ = units_->dir() / "stdin.txt";
  }
  void answer(const std::string& line) {
    std::ofstream(input_) << line << '\n';
    ASSERT_NE(std::freopen(input_.c_str(), "r", stdin), nullptr);
  }
  i64 send(const char* event, i64 mode, i64 status = 5) {
    i64 solution_case = 1, kind = 2, level = 0;
    std::string e = event;
    VUKMSG(&solution_case, &mode, e.data(), &kind, &status, &level, e.size());
    return status;
  }
  std::filesystem::path input_;
};

TEST_F(EventHook, EventsWithoutAHookDoNothing) {
  EXPECT_EQ(send("ERROR  ", 0), 5);
  EXPECT_EQ(send("ERROR  ", 1), 5);  // the error hook only takes note
  EXPECT_EQ(send("WAKE-UP", 3), 5);
  EXPECT_EQ(send("SLEEP  ", 0), 5);
  EXPECT_EQ(send("NOTHING", 1), 5);
  EXPECT_TRUE(records(kStd).empty());
  EXPECT_TRUE(records(kOut).empty());
}

TEST_F(EventHook, OfflineWakeUpAsksOnTheOutputFile) {
  answer("1");
  EXPECT_EQ(send("WAKE-UP", 2), 1);
  EXPECT_TRUE(records(kStd).empty());
  EXPECT_FALSE(records(kOut).empty());
}

TEST_F(EventHook, OnlineWakeUpAsksOnTheConsole) {
  answer("0");
  EXPECT_EQ(send("WAKE-UP", 1), 0);
  EXPECT_FALSE(records(kStd).empty());
  EXPECT_TRUE(records(kOut).empty());
}

// ---------------------------------------------------------------------------------------
// Specification names

std::string name_of(char prb, char spc, i64 version, std::size_t length = 7) {
  VUKSEL.ruv_version = version;
  std::string name(length, '?');
  i64 mode = 0, index = 12;
  VUK_PRBSPC(name.data(), &prb, &spc, &mode, &index, name.size(), 1, 1);
  return name;
}

TEST_F(Specifications, LettersToNames) {
  struct Case {
    char prb, spc;
    const char* name;     // versions 2 and 3, in a 7-character field
    const char* name_v1;  // version 1
  };
  const Case cases[] = {
      {'N', 'N', "Const  ", "Nei:   "}, {'N', 'B', "Const  ", "Nei:   "},
      {'P', ' ', "Param  ", "Par:   "}, {'P', 'P', "Recon  ", "Par: P "},
      {'O', 'B', " Meas  ", "Opt:   "}, {'O', 'O', "Optim  ", "Opt: O "},
      {'B', ' ', " Calc  ", "Bth:   "}, {'B', 'B', "  Dec  ", "Bth: B "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_of(c.prb, c.spc, 3), c.name) << c.prb << c.spc;
    EXPECT_EQ(name_of(c.prb, c.spc, 2), c.name) << c.prb << c.spc;
    EXPECT_EQ(name_of(c.prb, c.spc, 1), c.name_v1) << c.prb << c.spc;
  }
  EXPECT_EQ(name_of('P', 'P', 1, 3), "Par");
  EXPECT_EQ(name_of('P', 'P', 4), "???????");
  EXPECT_EQ(name_of('P', 'P', 0), "???????");
  EXPECT_TRUE(records(kStd).empty());
}

TEST_F(Specifications, UndefinedLettersAreReportedAndLeaveTheName) {
  EXPECT_EQ(name_of('X', 'P', 3), "???????");
  const auto line = recs({" RUV Data Write Error: Index-   12   Undefined SPECIFICATION Type"});
  EXPECT_EQ(records(kStd), line);
  EXPECT_EQ(records(kOut), line);
}

struct Letters {
  char prb = '?';
  char spc = '?';
};

Letters letters_of(std::string name) {
  Letters l;
  i64 mode = 1, index = 7;
  VUK_PRBSPC(name.data(), &l.prb, &l.spc, &mode, &index, name.size(), 1, 1);
  return l;
}

TEST_F(Specifications, NamesToLetters) {
  struct Case {
    const char* name;
    char prb, spc;
  };
  const Case cases[] = {
      {"Const", 'N', ' '},
      {"Param", 'P', ' '},
      {" Meas", 'O', ' '},
      {" Calc", 'B', ' '},
      {"Recon", 'P', 'P'},
      {"optim", 'O', 'O'},
      {"  Dec", 'B', 'B'},
      {"c", '?', '?'},
      // version-1 forms
      {"Nei:   ", 'N', ' '},
      {"Par: P ", 'P', 'P'},
      {"Opt: o ", 'O', 'O'},
      {"bth: B ", 'B', 'B'},
      {"Xyz: P ", '?', 'P'},
      {"Opt: Q ", 'O', '?'},
      {"Par:", 'P', ' '},
  };
  for (const Case& c : cases) {
    const Letters l = letters_of(c.name);
    EXPECT_EQ(l.prb, c.prb) << c.name;
    EXPECT_EQ(l.spc, c.spc) << c.name;
  }
}

TEST_F(Specifications, UnknownNameGivesItsBox) {
  const Letters l = letters_of("Xyz");
  EXPECT_EQ(l.prb, '?');
  EXPECT_EQ(l.spc, '?');
  EXPECT_EQ(
      records(kOut),
      error_box({"  Variable with index number     7", "  has a specification type of \"Xyz\"",
                 "  which is illegal.", "", "  Action: Check VUK manual for value of specification",
                 "          type. "}));
}

}  // namespace
