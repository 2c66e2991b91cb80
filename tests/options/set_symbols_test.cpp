#include "options/set_symbols.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "keyword_line_fixture.h"
#include "runtime/field_parsers.h"
#include "runtime/symbol_store.h"

namespace {

using vuk::i64;
using vuk::testing::KeywordLine;
using vuk::testing::kLinesUnit;
using vuk::testing::rec;
using vuk::testing::recs;

constexpr std::string_view kFile = "C:\\WORK\\vuk.ini";

class SetSymbolsTest : public vuk::testing::ValueReaderTest {
 protected:
  // Hands one line to the SET handler as the option file reader does; continuation lines
  // come from kLinesUnit when a lines file is connected.
  i64 set(std::string_view raw, i64 unit = 0) {
    KeywordLine kl(raw);
    i64 errors = 0;
    vuk::options::read_set_line(unit, kFile, kl.words[2], kl.words[3], std::span<char>(kl.line), 1,
                                kl.fend, kl.vstart, kl.vend, kl.lend, nline, errors);
    last_line = kl.line;
    return errors;
  }

  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (i64 i = 1; i <= VUK_SYM.nsym; ++i)
      out.emplace_back(vuk::frtrim(vuk::runtime::symbol_name(i)));
    return out;
  }
  static std::string value(i64 i) { return std::string(vuk::runtime::symbol_value(i)); }
  static std::string substitute(std::string_view in) {
    std::string out(80, ' ');
    i64 nerr = 0;
    VUK_SYMBOL(in.data(), out.data(), &nerr, in.size(), out.size());
    return std::string(vuk::frtrim(out));
  }
  // The pool beyond the last value must hold nothing above the blank.
  static void expect_pool_tail_blank() {
    const i64 end = VUK_SYM.nsym > 0 ? VUK_SYM.value_end[VUK_SYM.nsym - 1] : 0;
    const std::string_view tail(VUK_SYM.pool + end, kSymbolPoolLen - end);
    EXPECT_EQ(vuk::flast_text(tail), 0u);
  }

  i64 nline = 7;
  std::string last_line;
};

TEST(OperatingSystemCodes, NamesCodesAndRefusals) {
  VUK_SETDEF();
  const struct {
    const char* name;
    i64 code;
  } cases[] = {{"VMS", 1},   {"unix", 2},   {"Dos", 3},      {"OS2", 4}, {"CMS", 5},
               {"MVS", 6},   {"wnt", 7},    {" wnt", 7},     {"", 0},    {"    ", 0},
               {"WIND", -1}, {"LINUX", -1}, {"WINDOWS", -1}, {"WN", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(VUK_OPSYS(c.name, std::strlen(c.name)), c.code) << '"' << c.name << '"';
}

TEST_F(SetSymbolsTest, DefinedSymbolReplacesItsNameInFileNames) {
  EXPECT_EQ(set("SET DATA = 'PLANTS\\'"), 0);
  EXPECT_EQ(names(), std::vector<std::string>{"DATA"});
  EXPECT_EQ(substitute("%data%plant.ruv"), "PLANTS\\plant.ruv");
  EXPECT_TRUE(std_records().empty());
  expect_pool_tail_blank();
}

TEST_F(SetSymbolsTest, RedefinitionMovesTheSymbolLastAndCompactsThePool) {
  ASSERT_EQ(set("SET A = first"), 0);
  ASSERT_EQ(set("SET B = bee"), 0);
  ASSERT_EQ(set("SET C = ''"), 0);  // an empty value between two others
  ASSERT_EQ(set("SET A = second"), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(value(1), "BEE");
  EXPECT_EQ(value(2), "");
  EXPECT_EQ(value(3), "SECOND");
  EXPECT_EQ(std::string_view(VUK_SYM.pool, 9), "BEESECOND");
  EXPECT_EQ(VUK_SYM.value_end[3], 0);
  EXPECT_EQ(vuk::flast_text(std::string_view(VUK_SYM.name[3], kSymbolNameLen)), 0u);
  expect_pool_tail_blank();
}

TEST_F(SetSymbolsTest, ValueTakesASymbolAsItIsWhenDefined) {
  ASSERT_EQ(set("SET A = one"), 0);
  ASSERT_EQ(set("SET B = %A%\\two"), 0);
  ASSERT_EQ(set("SET A = three"), 0);
  EXPECT_EQ(substitute("%B%"), "ONE\\TWO");
  EXPECT_EQ(substitute("%A%"), "THREE");
}

TEST_F(SetSymbolsTest, OperatingSystemQualifier) {
  // The platform's own system (IOPS 7, "WNT") defines; a blank qualifier defines too.
  EXPECT_EQ(set("SET X IN WNT = 1"), 0);
  EXPECT_EQ(set("SET Y IN = 2"), 0);
  // Another system defines nothing and says nothing.
  EXPECT_EQ(set("SET Z IN UNIX = 3"), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"X", "Y"}));
  EXPECT_TRUE(std_records().empty());

  // An unknown system, and the first four letters of a longer word, are errors.
  EXPECT_EQ(set("SET Z IN LINUX = 3"), 1);
  EXPECT_EQ(set("SET Z IN WINDOWS = 3"), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"X", "Y"}));
  const std::string in(15, ' ');
  const std::vector<std::string> box =
      recs({"", in + "+---------------------- ERROR ----------------------+", "",
            in + "  Error reading file \"C:\\WORK\\vuk.ini\".", "",
            in + "  Invalid data identified on line      7", "",
            // The field runs to the end of the line, so the record is cut at column 80.
            in + "  in field \"SET Z IN LINUX = 3", "", in + "  Invalid operating system specified",
            "", in + "+---------------------------------------------------+"});
  const auto written = std_records();
  ASSERT_EQ(written.size(), 2 * box.size());
  EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + box.size()), box);
  EXPECT_TRUE(out_records().empty());  // the reader's boxes go to STD only
}

TEST_F(SetSymbolsTest, LineForAnotherSystemLeavesItsContinuationUnread) {
  lines_file({"B, C"});
  EXPECT_EQ(set("SET L IN VMS = A,", kLinesUnit), 0);
  EXPECT_EQ(VUK_SYM.nsym, 0);
  EXPECT_EQ(nline, 7);
  EXPECT_EQ(next_line(), "B, C");
}

TEST_F(SetSymbolsTest, ValueContinuesOverLinesAfterATrailingComma) {
  lines_file({"! the rest of the list", "  'b c' ,  d  ,", "", "SET NEXT = 1"});
  EXPECT_EQ(set("SET L = a, ' x y '  , ! first items", kLinesUnit), 0);
  EXPECT_EQ(value(1), "A,x y,b c,D");  // quoted text keeps its case; leading blanks dropped
  EXPECT_EQ(nline, 10);                // comment, items and the blank line that ends it
  EXPECT_EQ(next_line(), "SET NEXT = 1");
  expect_pool_tail_blank();
}

TEST_F(SetSymbolsTest, FailedValueRollsTheWholeLineBack) {
  ASSERT_EQ(set("SET A = keep"), 0);
  ASSERT_EQ(set("SET L = old"), 0);
  const VukSym before = VUK_SYM;
  const std::string in(15, ' ');
  const std::vector<std::string> ignored =
      recs({"", in + "+---------------------- ERROR ----------------------+", "",
            in + "  Symbol data buffer overflowed reading file \"C:\\WORK\\vuk.ini\"",
            in + "  User VUK symbol \"L           \" is ignored.", "",
            in + "+---------------------------------------------------+"});

  // End of file while the value continues: the reader's box, then the SET line's.
  lines_file({"! only a comment"});
  EXPECT_EQ(set("SET L = new, more,", kLinesUnit), 1);
  EXPECT_EQ(std::memcmp(&before, &VUK_SYM, sizeof VUK_SYM), 0);
  std::vector<std::string> expected =
      recs({"", "     +---------------------- ERROR ---------------------+", "",
            "       Error processing model \"COLUMN1\".", "",
            "       Unexpected END-OF-FILE found after line      8", "       Processing halted.",
            "", "     +--------------------------------------------------+"});
  EXPECT_EQ(out_records(), expected);
  expected.insert(expected.end(), ignored.begin(), ignored.end());
  EXPECT_EQ(std_records(), expected);

  // Unbalanced quotes in a later item.
  vuk::route_message("INIT");
  EXPECT_EQ(set("SET L = new, 'open"), 1);
  EXPECT_EQ(std::memcmp(&before, &VUK_SYM, sizeof VUK_SYM), 0);
  const auto written = out_records();
  ASSERT_GE(written.size(), 16u);
  EXPECT_EQ(written[14], rec("       Unbalanced quotes detected on line      8"));
  EXPECT_EQ(written[15], rec("       in field \"open\"."));
}

TEST_F(SetSymbolsTest, NameMustBeFollowedByABlank) {
  // The name token (which ends at a blank, not at "=") reaches column 80.
  const std::string raw = "SET " + std::string(74, 'N') + "=1";
  EXPECT_EQ(set(raw), 1);
  EXPECT_EQ(VUK_SYM.nsym, 0);
  const auto written = std_records();
  ASSERT_GE(written.size(), 10u);
  EXPECT_EQ(written[9], rec(std::string(15, ' ') + "  Invalid VUK symbol specified"));
}

TEST_F(SetSymbolsTest, NamesAreCutToFortyCharacters) {
  const std::string stem(40, 'Q');
  ASSERT_EQ(set("SET " + stem + "AAAA = 1"), 0);
  ASSERT_EQ(set("SET " + stem + "BBBB = 2"), 0);
  EXPECT_EQ(names(), std::vector<std::string>{stem});
  EXPECT_EQ(value(1), "2");
}

TEST_F(SetSymbolsTest, StoreHoldsFiveHundredSymbols) {
  for (int i = 1; i <= kMaxSymbols; ++i)
    ASSERT_EQ(set("SET S" + std::to_string(i) + " = v" + std::to_string(i)), 0);
  const VukSym full = VUK_SYM;
  // A new name and a redefinition are both refused, without being counted.
  EXPECT_EQ(set("SET EXTRA = x"), 0);
  EXPECT_EQ(set("SET S1 = x"), 0);
  EXPECT_EQ(std::memcmp(&full, &VUK_SYM, sizeof VUK_SYM), 0);
  const std::string in(15, ' ');
  const std::vector<std::string> box =
      recs({"", in + "+---------------------- ERROR ----------------------+", "",
            in + "  Error setting vuk symbol \"EXTRA\".", "",
            in + "  Maximum number of VUK symbols (     500) exceeded.", "",
            in + "+---------------------------------------------------+"});
  const auto written = std_records();
  ASSERT_EQ(written.size(), 2 * box.size());
  EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + box.size()), box);
}

TEST_F(SetSymbolsTest, PoolHoldsTwentyThousandCharacters) {
  // A store whose pool is nearly full.
  VUK_SYM.nsym = 1;
  vuk::fassign(VUK_SYM.name[0], kSymbolNameLen, "BIG");
  std::memset(VUK_SYM.pool, 'x', kSymbolPoolLen - 5);
  VUK_SYM.value_end[0] = kSymbolPoolLen - 5;

  EXPECT_EQ(set("SET TOO = 123456"), 1);
  EXPECT_EQ(VUK_SYM.nsym, 1);
  EXPECT_EQ(set("SET FIT = 12345"), 0);
  EXPECT_EQ(VUK_SYM.nsym, 2);
  EXPECT_EQ(value(2), "12345");
  EXPECT_EQ(VUK_SYM.value_end[1], kSymbolPoolLen);
  // The new value is stored before the old one is removed, so a full pool refuses even a
  // redefinition that would free room.
  const VukSym full = VUK_SYM;
  EXPECT_EQ(set("SET BIG = 1"), 1);
  EXPECT_EQ(std::memcmp(&full, &VUK_SYM, sizeof VUK_SYM), 0);
  expect_pool_tail_blank();
}

TEST_F(SetSymbolsTest, SubstitutionThatFillsTheBufferLeavesNoRoomForTheComma) {
  ASSERT_EQ(set("SET A = abcdef"), 0);
  char buf[10];
  std::memset(buf, ' ', sizeof buf);
  std::string line = vuk::fpad("%A%, B", 80);
  i64 unit = 0, lend = 80, nline = 1, vstart = 1, vend = 3, buflen = 0, nerr = 0;
  std::memcpy(buf, "ABC", 3);  // 3 + 6 = 9 characters leave one column, and the comma needs it
  VUK_READBUF(&unit, line.data(), &lend, &nline, &vstart, &vend, buf, &buflen, &nerr, line.size(),
              6 + 3);
  EXPECT_EQ(nerr, 1);
  EXPECT_EQ(std::string_view(buf, 9), "ABCABCDEF");
  EXPECT_EQ(buf[9], ' ');  // never written
}

TEST_F(SetSymbolsTest, BadInputNeverBreaksTheStore) {
  // A long line, a "%" without a partner and a symbol name far beyond 40 characters.
  std::string line(300, ' ');
  const std::string text = "50% of %" + std::string(200, 'S') + "% stays";
  std::memcpy(line.data(), text.data(), text.size());
  char buf[400];
  std::memset(buf, ' ', sizeof buf);
  i64 unit = 0, lend = 300, nline = 1, vstart = 1, vend = 300, buflen = -5, nerr = 0;
  VUK_READBUF(&unit, line.data(), &lend, &nline, &vstart, &vend, buf, &buflen, &nerr, line.size(),
              sizeof buf);
  EXPECT_EQ(nerr, 0);
  EXPECT_EQ(buflen, static_cast<i64>(text.size()));
  EXPECT_EQ(std::string_view(buf, text.size()), text);

  // Positions beyond the line are held to it.
  std::string shortline = vuk::fpad("SET X = 1", 80);
  i64 big_lend = 500, vs = 9, ve = 900;
  std::memset(buf, ' ', sizeof buf);
  buflen = 0;
  VUK_READBUF(&unit, shortline.data(), &big_lend, &nline, &vs, &ve, buf, &buflen, &nerr,
              shortline.size(), sizeof buf);
  EXPECT_EQ(buflen, 1);
  EXPECT_EQ(buf[0], '1');

  EXPECT_EQ(set("SET P = 50%"), 0);
  EXPECT_EQ(value(1), "50%");
}

}  // namespace
