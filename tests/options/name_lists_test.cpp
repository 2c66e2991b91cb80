#include "options/name_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/model_table.h"
#include "keyword_line_fixture.h"
#include "options/set_symbols.h"

namespace {

using vuk::i64;
using vuk::testing::KeywordLine;
using vuk::testing::kLinesUnit;
using vuk::testing::rec;
using vuk::testing::recs;

constexpr vuk::flen kNameLen = 12;

// An ERROR box of the list readers as it reaches a unit.
std::vector<std::string> list_box(const std::vector<std::string>& lines) {
  std::vector<std::string> box = {"", "     +---------------------- ERROR ---------------------+",
                                  "", "       Error processing model \"COLUMN1\".", ""};
  for (const auto& l : lines) box.push_back("       " + l);
  box.push_back("");
  box.push_back("     +--------------------------------------------------+");
  return recs(box);
}

struct ListResult {
  std::vector<std::string> names;
  i64 nname = 0;
  i64 nerr = 0;
  i64 lineno = 0;
  i64 count = 0;  // what the counting reader found on the same input
};

class NameListTest : public vuk::testing::ValueReaderTest {
 protected:
  // Reads the list value of an option line with both readers; continuation lines come from
  // kLinesUnit (the file is read twice, once per reader).
  ListResult read(std::string_view raw, i64 maxn, const std::vector<std::string>& more = {},
                  bool with_unit = false, i64 nerr = 0) {
    ListResult r;
    const i64 unit = with_unit ? kLinesUnit : 0;
    {
      if (with_unit) lines_file(more);
      KeywordLine kl(raw);
      std::vector<char> names(static_cast<size_t>(maxn) * kNameLen + 1, '#');
      r.lineno = 5;
      r.nerr = nerr;
      VUK_READNAME(&unit, kl.line.data(), &kl.lend, &r.lineno, &kl.vstart, &kl.vend, names.data(),
                   &r.nname, &maxn, &r.nerr, kl.line.size(), kNameLen);
      for (i64 i = 0; i < r.nname; ++i)
        r.names.emplace_back(vuk::frtrim(std::string_view(names.data() + i * kNameLen, kNameLen)));
      // Unused entries are blank, and nothing is written past the array.
      for (i64 i = r.nname; i < maxn; ++i)
        EXPECT_EQ(vuk::flast_text(std::string_view(names.data() + i * kNameLen, kNameLen)), 0u);
      EXPECT_EQ(names.back(), '#');
      vuk::fortran::close(kLinesUnit);
    }
    {
      if (with_unit) lines_file(more);
      KeywordLine kl(raw);
      i64 lineno = 5, errors = 0;
      VUK_COUNTNAME(&unit, kl.line.data(), &kl.lend, &lineno, &kl.vstart, &kl.vend, &r.count,
                    &errors, kl.line.size());
      EXPECT_EQ(lineno, r.lineno);
      vuk::fortran::close(kLinesUnit);
    }
    return r;
  }

  void define(std::string_view raw) {
    KeywordLine kl(raw);
    i64 nline = 1, nerr = 0;
    vuk::options::read_set_line(0, "vuk.ini", kl.words[2], kl.words[3], std::span<char>(kl.line), 1,
                                kl.fend, kl.vstart, kl.vend, kl.lend, nline, nerr);
    ASSERT_EQ(nerr, 0);
  }
};

TEST_F(NameListTest, ListsOnOneLine) {
  define("SET LIST = x, y, z");
  const struct {
    const char* line;
    std::vector<std::string> names;
  } cases[] = {
      {"INAC MODE = A, B, C", {"A", "B", "C"}},
      {"INAC MODE = 'A, b'", {"A, b"}},  // a quoted value with commas is one name
      {"INAC MODE = A, 'B, c', D", {"A", "B, c", "D"}},
      {"INAC MODE = %LIST%", {"X", "Y", "Z"}},  // a symbol standing for a list
      {"INAC MODE = A, %list%, B", {"A", "X", "Y", "Z", "B"}},
      {"INAC MODE = A,,B", {"A", "B"}},      // empty items are no names
      {"INAC MODE = A%B, C", {"A%B", "C"}},  // a "%" without a partner stays
      {"INAC MODE = A, B ! C, D", {"A", "B"}},
  };
  for (const auto& c : cases) {
    const ListResult r = read(c.line, 10);
    EXPECT_EQ(r.names, c.names) << c.line;
    EXPECT_EQ(r.count, static_cast<i64>(c.names.size())) << c.line;
    EXPECT_EQ(r.nerr, 0) << c.line;
    EXPECT_EQ(r.lineno, 5) << c.line;
  }
  EXPECT_TRUE(std_records().empty());
}

TEST_F(NameListTest, ListContinuesOnFollowingLines) {
  // A trailing comma continues the list; comment lines are skipped and counted.
  ListResult r = read("INAC MODE = A, B,", 10, {"! more", "  c, 'd',", "", "E"}, true);
  EXPECT_EQ(r.names, (std::vector<std::string>{"A", "B", "C", "d"}));
  EXPECT_EQ(r.count, 4);
  EXPECT_EQ(r.lineno, 8);  // comment, names and the blank line that ends the list
  EXPECT_EQ(r.nerr, 0);

  // Without a unit, the list ends with its line.
  r = read("INAC MODE = A, B,", 10);
  EXPECT_EQ(r.names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(r.lineno, 5);
}

TEST_F(NameListTest, EndOfFileInsideAList) {
  const ListResult r = read("INAC MODE = A, B,", 10, {"! only a comment"}, true);
  EXPECT_EQ(r.names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(r.nerr, 1);
  const auto box =
      list_box({"Unexpected END-OF-FILE found after line      6", "Processing halted."});
  std::vector<std::string> twice = box;  // the reading and the counting reader
  twice.insert(twice.end(), box.begin(), box.end());
  EXPECT_EQ(std_records(), twice);
  EXPECT_EQ(out_records(), twice);
}

TEST_F(NameListTest, NamesBeyondCapacityAreDroppedAndReportedOnce) {
  ListResult r = read("INAC MODE = A, B, C, D", 2);
  EXPECT_EQ(r.names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(r.nerr, 2);
  EXPECT_EQ(r.count, 4);
  EXPECT_EQ(std_records(), list_box({"Too many names to process starting on line      5.",
                                     "The maximum number of names allowed is      2."}));

  // A list that fits exactly says nothing, even when errors were counted before it.
  vuk::route_message("INIT");
  const auto before = std_records().size();
  r = read("INAC MODE = A, B", 2, {}, false, 3);
  EXPECT_EQ(r.nerr, 3);
  EXPECT_EQ(std_records().size(), before);

  // No room at all.
  r = read("INAC MODE = A", 0);
  EXPECT_EQ(r.nname, 0);
  EXPECT_EQ(r.nerr, 1);
}

TEST_F(NameListTest, UnbalancedQuoteEndsTheList) {
  const ListResult r = read("INAC MODE = A, 'B, C", 10);
  EXPECT_EQ(r.names, std::vector<std::string>{"A"});
  EXPECT_EQ(r.nerr, 1);
  const auto written = std_records();
  const auto box = list_box({"Unbalanced quotes detected on line      5", "in field \"'B, C\"."});
  ASSERT_GE(written.size(), box.size());
  EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + box.size()), box);
}

TEST_F(NameListTest, FailedSubstitutionIsCountedAndReadingGoesOn) {
  // A value too long for the work buffer cannot be substituted.
  VUK_SYM.nsym = 1;
  vuk::fassign(VUK_SYM.name[0], kSymbolNameLen, "HUGE");
  std::memset(VUK_SYM.pool, 'H', kSymbolPoolLen);
  VUK_SYM.value_end[0] = kSymbolPoolLen;
  const ListResult r = read("INAC MODE = X%HUGE%, B", 3);
  EXPECT_EQ(r.nerr, 1);
  // What the substitution left before it stopped is still read, and so is the next item.
  EXPECT_EQ(r.names, (std::vector<std::string>{"X", "B"}));
  bool reported = false;
  for (const auto& line : std_records())
    reported |= line == rec("       Error substituting symbols on line      5");
  EXPECT_TRUE(reported);
}

TEST_F(NameListTest, LongLinesAreReadWithinTheirLength) {
  std::string line(300, ' ');
  std::string text = "N1, " + std::string(200, 'L') + ", %" + std::string(200, 'S') + "%";
  text.resize(300, ' ');
  line = text;
  i64 unit = 0, len = 300, lineno = 1, ibeg = 1, iend = 2, nname = 0, maxn = 4, nerr = 0;
  std::vector<char> names(4 * kNameLen, ' ');
  VUK_READNAME(&unit, line.data(), &len, &lineno, &ibeg, &iend, names.data(), &nname, &maxn, &nerr,
               line.size(), kNameLen);
  EXPECT_EQ(nerr, 0);
  ASSERT_EQ(nname, 3);
  EXPECT_EQ(std::string_view(names.data() + kNameLen, kNameLen), std::string(kNameLen, 'L'));
  EXPECT_EQ(std::string_view(names.data() + 2 * kNameLen, kNameLen),
            "%" + std::string(kNameLen - 1, 'S'));
}

class ParenFieldTest : public vuk::testing::ValueReaderTest {
 protected:
  std::vector<std::string> read(std::string_view text, i64 maxfld, i64& nerr) {
    std::string line = vuk::fpad("X (" + std::string(text) + ")", 80);
    i64 lineno = 9, ibeg = 4, iend = 3 + static_cast<i64>(text.size());
    std::vector<char> fields(static_cast<size_t>(maxfld) * kNameLen, '#');
    VUK_RDPAREN(line.data(), &lineno, &ibeg, &iend, fields.data(), &maxfld, &nerr, line.size(),
                kNameLen);
    std::vector<std::string> out;
    for (i64 i = 0; i < maxfld; ++i)
      out.emplace_back(vuk::frtrim(std::string_view(fields.data() + i * kNameLen, kNameLen)));
    return out;
  }
};

TEST_F(ParenFieldTest, FieldsAreNumberedEmptyOnesIncluded) {
  i64 nerr = 0;
  EXPECT_EQ(read("A, 'b,c',, D ", 5, nerr), (std::vector<std::string>{"A", "b,c", "", "D", ""}));
  EXPECT_EQ(read("  A,", 2, nerr), (std::vector<std::string>{"A", ""}));
  EXPECT_EQ(nerr, 0);
  EXPECT_TRUE(std_records().empty());

  // IBEG 0: nothing to read, the fields are blank.
  std::string line = vuk::fpad("X (A)", 80);
  i64 lineno = 1, ibeg = 0, iend = 4, maxfld = 2;
  std::vector<char> fields(2 * kNameLen, '#');
  VUK_RDPAREN(line.data(), &lineno, &ibeg, &iend, fields.data(), &maxfld, &nerr, line.size(),
              kNameLen);
  EXPECT_EQ(vuk::flast_text(std::string_view(fields.data(), fields.size())), 0u);
}

TEST_F(ParenFieldTest, ErrorsAreWrittenToTheConsoleAndReportUnits) {
  i64 nerr = 0;
  const auto fields = read("A, B, C", 2, nerr);
  EXPECT_EQ(nerr, 1);
  EXPECT_EQ(fields, (std::vector<std::string>{"A", "B"}));
  const auto overflow =
      list_box({"Too many paren fields to process on line      9.",
                "The maximum number of paren fields is      2.", "File read aborted."});
  EXPECT_EQ(std_records(), overflow);
  EXPECT_EQ(out_records(), overflow);

  read("A, 'B", 3, nerr);
  EXPECT_EQ(nerr, 2);
  const auto quote =
      list_box({"Unbalanced quotes detected on line      9", "in paren field \"'B\"."});
  auto written = out_records();
  EXPECT_EQ(std::vector<std::string>(written.begin() + overflow.size(), written.end()), quote);
}

TEST(LastKeyword, WalksBackwardsThroughTheWords) {
  const struct {
    std::string text;
    i64 len;
    vuk::flen result_len;
    std::string word;
    i64 len_after;
  } cases[] = {
      {"MAX ITER", 8, 8, "ITER", 3},
      {"MAX ITER", 3, 8, "MAX", 0},
      {"MAX ITER", 40, 8, "ITER", 3},  // LEN is held to the text
      {"A  LONGWORD  ", 13, 4, "LONG", 2},
      {"   ", 3, 4, "", 3},
      {"ABC", 0, 4, "", 0},
      {"ABC", -2, 4, "", 0},
  };
  for (const auto& c : cases) {
    std::string result(c.result_len, '#');
    i64 len = c.len;
    VUK_LASTKEYW(result.data(), result.size(), c.text.data(), &len, c.text.size());
    EXPECT_EQ(result, vuk::fpad(c.word, c.result_len)) << c.text << " " << c.len;
    EXPECT_EQ(len, c.len_after) << c.text << " " << c.len;
  }
}

class ModelLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_VUKCXN = VukVukcxn{};
    const char* names[] = {"FEED", "COLUMN", "PUMP"};
    VUK_VUKCXN.nu = 3;
    for (int k = 0; k < 3; ++k) {
      vuk::fassign(VUK_VUKCXN.unit_name[k], kModelNameLen, names[k]);
      VUK_VUKCXN.order[k + 1] = 3 - k;
    }
    vuk::options::reset_model_lookup_cache();
  }
  void TearDown() override {
    VUK_VUKCXN = VukVukcxn{};
    vuk::options::reset_model_lookup_cache();
  }
  static i64 find(std::string_view name, i64 kind = 1) {
    return VUK_MDLIDX(name.data(), &kind, name.size());
  }
};

TEST_F(ModelLookupTest, FindsModelsByName) {
  EXPECT_EQ(find("   "), -1);  // a blank name on the first call finds nothing
  EXPECT_EQ(find("COLUMN"), 2);
  EXPECT_EQ(find("COLUMN", 2), 2);  // order entry at position 2
  EXPECT_EQ(find("column"), 2);     // found on the upper-cased attempt
  EXPECT_EQ(find("  pump  "), 3);
  EXPECT_EQ(find("PUMP", 0), 1);
  EXPECT_EQ(find("VALVE"), -1);
  EXPECT_EQ(find(std::string(200, 'F')), -1);
}

TEST_F(ModelLookupTest, CachedHitFollowsTheTable) {
  ASSERT_EQ(find("PUMP"), 3);
  // The table is refilled: the last hit must not survive a change of its entry.
  vuk::fassign(VUK_VUKCXN.unit_name[2], kModelNameLen, "VALVE");
  vuk::fassign(VUK_VUKCXN.unit_name[0], kModelNameLen, "PUMP");
  EXPECT_EQ(find("PUMP"), 1);
  VUK_VUKCXN.nu = 0;
  EXPECT_EQ(find("PUMP"), -1);
}

TEST_F(ModelLookupTest, PlantsFromTheHostsTable) {
  i64 kind = 1, first = 0, last = 0;
  VUK_PLTIDX("UNIT1", &kind, &first, &last, 5);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);

  VUK_VUKCXN.plant_count = 2;
  vuk::fassign(VUK_VUKCXN.plant_name[0], kModelNameLen, "UNIT1");
  vuk::fassign(VUK_VUKCXN.plant_name[1], kModelNameLen, "UNIT2");
  VUK_VUKCXN.plant_first[1] = 2;
  VUK_VUKCXN.plant_last[1] = 3;
  VUK_PLTIDX(" unit2", &kind, &first, &last, 6);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);
  VUK_PLTIDX("UNIT3", &kind, &first, &last, 5);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
}

}  // namespace
