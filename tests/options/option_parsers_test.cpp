#include "runtime/field_parsers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/option_records.h"
#include "runtime/message_router.h"
#include "support/captured_units.h"
#include "support/message_records.h"
#include "support/param_text.h"
#include "support/symbols.h"

namespace {

using vuk::i64;
using vuk::testing::define_symbol;
using vuk::testing::rec;

constexpr vuk::fortran::Unit kStd = 73;
constexpr vuk::fortran::Unit kOut = 70;

// Message boxes go to STD and OUT: both are captured, and the buffer starts cleared.
class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = vuk::kFalse;
    vuk::fassign(VUKMOD.name, sizeof VUKMOD.name, "PLANT$COLUMN1");
    units_ = std::make_unique<vuk::testing::CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{kStd, kOut});
    vuk::route_message("INIT");
    VUK_SYM = VukSym{};
  }
  void TearDown() override {
    units_.reset();
    VUK_SYM = VukSym{};
  }

  std::vector<std::string> std_records() const { return units_->records(kStd); }
  std::vector<std::string> out_records() const { return units_->records(kOut); }

  std::unique_ptr<vuk::testing::CapturedUnits> units_;
};

std::vector<std::string> field_box(const std::string& problem, const std::string& field) {
  return {rec(""),
          rec("     +---------------------- ERROR ---------------------+"),
          rec(""),
          rec("       Error processing model \"COLUMN1\"."),
          rec(""),
          rec("       " + problem + " detected on line     12"),
          rec("       in field \"" + field + "\"."),
          rec(""),
          rec("     +--------------------------------------------------+")};
}

// ---------------------------------------------------------------------------------------
// VUK_GETKEYW

std::string getkeyw(const std::string& line, i64& ipos, std::size_t result_len = 20) {
  std::string result(result_len, '?');
  VUK_GETKEYW(result.data(), result.size(), line.data(), &ipos, line.size());
  return result;
}

TEST(GetKeyword, SuccessiveWordsAndPositions) {
  const std::string line = "  ACCESS   =DIRECT";
  i64 ipos = 1;
  EXPECT_EQ(getkeyw(line, ipos), vuk::fpad("ACCESS", 20));
  EXPECT_EQ(ipos, 10);  // just after the blank behind ACCESS
  EXPECT_EQ(getkeyw(line, ipos), vuk::fpad("=DIRECT", 20));
  EXPECT_EQ(ipos, static_cast<i64>(line.size()) + 1);
  // Nothing left: blank result, position unchanged.
  EXPECT_EQ(getkeyw(line, ipos), std::string(20, ' '));
  EXPECT_EQ(ipos, static_cast<i64>(line.size()) + 1);
}

TEST(GetKeyword, AllBlankTextLeavesPositionUnchanged) {
  i64 ipos = 3;
  EXPECT_EQ(getkeyw("        ", ipos), std::string(20, ' '));
  EXPECT_EQ(ipos, 3);
}

TEST(GetKeyword, LongWordIsCutAndPositionStillPassesIt) {
  i64 ipos = 1;
  EXPECT_EQ(getkeyw("ABCDEFGHIJ KL", ipos, 4), "ABCD");
  EXPECT_EQ(ipos, 12);
}

TEST(GetKeyword, ControlCharacterEndingTheWordIsCopied) {
  i64 ipos = 1;
  EXPECT_EQ(getkeyw("AB\tCD", ipos, 5), std::string("AB\t  "));
  EXPECT_EQ(ipos, 4);
}

TEST(GetKeyword, PositionOutsideTheTextGivesBlank) {
  for (i64 start : {i64{0}, i64{-5}, i64{100}}) {
    i64 ipos = start;
    const std::string r = getkeyw("AB", ipos, 4);
    if (start < 1) {
      EXPECT_EQ(r, "AB  ");
    } else {
      EXPECT_EQ(r, "    ");
      EXPECT_EQ(ipos, start);
    }
  }
}

// ---------------------------------------------------------------------------------------
// VUK_PARSEDB / VUK_PARSEBF positions

struct Positions {
  i64 kend, qstart, qend, vstart, vend, fend;
  bool operator==(const Positions&) const = default;
};

void PrintTo(const Positions& p, std::ostream* os) {
  *os << "{kend " << p.kend << ", q " << p.qstart << ".." << p.qend << ", v " << p.vstart << ".."
      << p.vend << ", fend " << p.fend << "}";
}

Positions parse(const std::string& line, i64 istart, i64 mode, i64& nerr, i64 lend = -1) {
  Positions p{-9, -9, -9, -9, -9, -9};
  if (lend < 0) lend = static_cast<i64>(line.size());
  const i64 nline = 12;
  VUK_PARSEBF(line.data(), &lend, &istart, &p.kend, &p.qstart, &p.qend, &p.vstart, &p.vend, &p.fend,
              &nline, &mode, &nerr, line.size());
  return p;
}

struct FieldCase {
  const char* line;
  i64 istart;
  i64 mode;
  Positions expected;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << vuk::testing::param_text(c.line) << " from " << c.istart << " mode " << c.mode;
}

class FieldPositions : public ParserTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldPositions, MatchWithoutMessage) {
  const FieldCase& c = GetParam();
  i64 nerr = 0;
  EXPECT_EQ(parse(c.line, c.istart, c.mode, nerr), c.expected) << c.line;
  EXPECT_EQ(nerr, 0);
  EXPECT_TRUE(std_records().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Parsers, FieldPositions,
    ::testing::Values(
        // Qualifier: key ends before "(", value runs to the line end (the caller trims).
        FieldCase{"MAX ITER (OPT) = 50", 1, 0, {9, 11, 13, 17, 19, 19}},
        // Quoted value: inside the apostrophes.
        FieldCase{"DIR = 'PLANTS\\DATA\\'", 1, 0, {4, 0, 0, 8, 19, 20}},
        // Text around the quotes is dropped.
        FieldCase{"K = x'ab'y", 1, 0, {2, 0, 0, 7, 8, 10}},
        // An empty pair "()" ends the key before "(".
        FieldCase{"KEY()=5", 1, 0, {3, 0, 0, 7, 7, 7}},
        // The field ends before the next comma; a comma before "=" does not end it.
        FieldCase{"A = 1, B = 2", 1, 0, {2, 0, 0, 4, 5, 5}},
        FieldCase{"A = 1, B = 2", 8, 0, {9, 0, 0, 11, 12, 12}},
        FieldCase{"A,B = 1", 1, 0, {4, 0, 0, 6, 7, 7}},
        // Commas, "=" and parentheses between apostrophes are no delimiters.
        FieldCase{"F = 'a,b', G=1", 1, 0, {2, 0, 0, 6, 8, 9}},
        FieldCase{"'X=(' = 1", 1, 0, {6, 0, 0, 8, 9, 9}},
        // Option mode: a bare word, and a normal field after its comma.
        FieldCase{"READONLY, FORM=UNFORMATTED", 1, 1, {8, 0, 0, 0, 0, 8}},
        FieldCase{"READONLY, FORM=UNFORMATTED", 11, 1, {14, 0, 0, 16, 26, 26}},
        // Option mode looks for "=" only within the field.
        FieldCase{"STATUS, X=1", 1, 1, {6, 0, 0, 0, 0, 6}},
        // Any mode other than 1 is the plain parser.
        FieldCase{"A(Q)=B", 1, 7, {1, 3, 3, 6, 6, 6}}),
    [](const auto& info) { return vuk::testing::indexed_name(info.param.line, info.index); });

// LEND shorter than the text (the "!" comment of an option line): nothing after it counts.
TEST_F(ParserTest, EndBeforeCommentLimitsTheField) {
  i64 nerr = 0;
  EXPECT_EQ(parse("OPT = 5    ! comment", 1, 0, nerr, 10), (Positions{4, 0, 0, 6, 10, 10}));
  EXPECT_EQ(nerr, 0);
}

// ---------------------------------------------------------------------------------------
// Parser messages

TEST_F(ParserTest, NoEqualSignReportsTheRestOfTheLine) {
  i64 nerr = 3;
  const Positions p = parse("  MAX ITER 50", 3, 0, nerr);
  EXPECT_EQ(nerr, 4);  // added to, never reset
  EXPECT_EQ(p, (Positions{0, 0, 0, 0, 0, 0}));
  const auto expected = field_box("No equal sign", "MAX ITER 50");
  EXPECT_EQ(std_records(), expected);
  EXPECT_EQ(out_records(), expected);
}

TEST_F(ParserTest, UnbalancedParenthesesReportTheField) {
  for (const char* line : {"MAX ( ITER = 5", "MAX ) ITER = 5", ")MAX = 5", "A)(B = 5"}) {
    i64 nerr = 0;
    const Positions p = parse(line, 1, 0, nerr);
    EXPECT_EQ(nerr, 1) << line;
    EXPECT_EQ(p.vend, 0) << line;
    EXPECT_EQ(p.fend, static_cast<i64>(std::strlen(line))) << line;
  }
  const auto records = std_records();
  ASSERT_EQ(records.size(), 4u * 9u);
  EXPECT_EQ(std::vector<std::string>(records.begin(), records.begin() + 9),
            field_box("Unbalanced parentheses", "MAX ( ITER = 5"));
}

TEST_F(ParserTest, UnbalancedApostrophesLeaveValueEndZero) {
  i64 nerr = 0;
  const Positions p = parse("NAME = 'abc, NEXT=1", 1, 0, nerr);
  // The apostrophe hides the comma, so the field runs to the line end.
  EXPECT_EQ(p, (Positions{5, 0, 0, 9, 0, 19}));
  EXPECT_EQ(nerr, 1);
  EXPECT_EQ(out_records(), field_box("Unbalanced apostrophes", "NAME = 'abc, NEXT=1"));
}

TEST_F(ParserTest, OptionModeWithEqualSignStillChecksTheValue) {
  i64 nerr = 0;
  const Positions p = parse("FILE='x.dat, STATUS=OLD", 1, 1, nerr);
  EXPECT_EQ(nerr, 1);
  EXPECT_EQ(p.vend, 0);
  EXPECT_EQ(std_records(), field_box("Unbalanced apostrophes", "FILE='x.dat, STATUS=OLD"));
}

TEST_F(ParserTest, OutOfRangePositionsDoNotCrash) {
  const std::string line = "A=1";
  struct Range {
    i64 istart, lend;
  };
  for (const Range r : {Range{1, 500}, Range{-4, 3}, Range{9, 3}, Range{1, 0}, Range{2, -7}}) {
    i64 nerr = 0;
    const Positions p = parse(line, r.istart, 0, nerr, r.lend);
    EXPECT_LE(p.fend, 3);
    EXPECT_LE(p.vend, 3);
  }
  i64 nerr = 0;
  EXPECT_EQ(parse(line, 1, 0, nerr, 500), (Positions{1, 0, 0, 3, 3, 3}));
}

// ---------------------------------------------------------------------------------------
// VUK_SYMBOL

std::string substitute(const std::string& in, std::size_t out_len, i64& nerr) {
  std::string out(out_len, '?');
  VUK_SYMBOL(in.data(), out.data(), &nerr, in.size(), out.size());
  return out;
}

struct SymbolCase {
  std::string in;
  std::string expected;
};

void PrintTo(const SymbolCase& c, std::ostream* os) {
  *os << vuk::testing::param_text(c.in);
}

class Substitution : public ParserTest, public ::testing::WithParamInterface<SymbolCase> {
 protected:
  void SetUp() override {
    ParserTest::SetUp();
    define_symbol("DATA", "OLD\\");
    define_symbol("EMPTY", "");
    define_symbol("DATA", "PLANTS\\");  // the newest definition wins
    define_symbol(std::string(39, 'L'), "long");
    define_symbol(std::string(40, 'M'), "never");
    define_symbol("EXT", ".ruv");
  }
};

TEST_P(Substitution, ReplacesKnownNamesOnly) {
  const SymbolCase& c = GetParam();
  i64 nerr = 0;
  EXPECT_EQ(substitute(c.in, 40, nerr), vuk::fpad(c.expected, 40)) << c.in;
  EXPECT_EQ(nerr, 0);
  EXPECT_TRUE(std_records().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, Substitution,
    ::testing::Values(SymbolCase{"%data%plant.ruv", "PLANTS\\plant.ruv"},
                      SymbolCase{"%DATA%plant%EXT%", "PLANTS\\plant.ruv"},
                      SymbolCase{"   %DATA%x   ", "PLANTS\\x"},  // leading blanks dropped
                      SymbolCase{"a%EMPTY%b", "ab"}, SymbolCase{"%NOSUCH%x.dat", "%NOSUCH%x.dat"},
                      SymbolCase{"%NOSUCH%%DATA%", "%NOSUCH%PLANTS\\"},
                      SymbolCase{"%%%DATA%", "%%%DATA%"},  // text after "%%" is not expanded
                      SymbolCase{"x%DATA", "x%DATA"},      // unpaired "%"
                      SymbolCase{"'%DATA%'", "'%DATA%'"},  // quoted: no delimiter
                      SymbolCase{"'q'%DATA%'", "'q'PLANTS\\'"},
                      SymbolCase{"%" + std::string(39, 'l') + "%", "long"},
                      SymbolCase{"%" + std::string(40, 'M') + "%", "%" + std::string(39, 'M')},
                      SymbolCase{"%" + std::string(200, 'N') + "%", "%" + std::string(39, 'N')},
                      SymbolCase{"", ""}),
    [](const auto& info) { return vuk::testing::indexed_name(info.param.in, info.index); });

TEST_F(ParserTest, SymbolValueTooLongGivesTheBoxAndKeepsWhatFits) {
  define_symbol("DATA", "PLANTS\\DATA\\");
  i64 nerr = 5;
  const std::string in = "ab%DATA%x";
  EXPECT_EQ(substitute(in, 10, nerr), "ab        ");
  EXPECT_EQ(nerr, 6);
  const std::vector<std::string> expected = {
      rec(""),
      rec("     +------------------------ ERROR ------------------------+"),
      rec(""),
      rec("      The substituted input string is longer than the length "),
      rec("      of the output string.   The input string is "),
      rec("     :ab%DATA%x:"),
      rec("      Output string length  :     10"),
      rec("      Minimum string length :     14"),
      rec(""),
      rec("     +---------------------------------------------------+")};
  EXPECT_EQ(std_records(), expected);
  EXPECT_EQ(out_records(), expected);
}

TEST_F(ParserTest, PlainTextIsCutSilently) {
  i64 nerr = 0;
  EXPECT_EQ(substitute("abcdefgh%NOSUCH%", 6, nerr), "abcdef");
  EXPECT_EQ(substitute("abcdefgh", 0, nerr), "");
  EXPECT_EQ(nerr, 0);
  EXPECT_TRUE(std_records().empty());
}

TEST_F(ParserTest, DamagedSymbolStoreIsReadSafely) {
  define_symbol("A", "x");
  i64 nerr = 0;
  for (const i64 nsym : {i64{-3}, i64{100000}}) {
    VUK_SYM.nsym = nsym;
    substitute("%A%b", 20, nerr);
  }
  VUK_SYM.nsym = 1;
  VUK_SYM.value_end[0] = 1'000'000;  // past the pool: read as empty
  EXPECT_EQ(substitute("%A%b", 20, nerr), vuk::fpad("b", 20));
}

}  // namespace
