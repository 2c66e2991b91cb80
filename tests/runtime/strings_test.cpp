// The string toolkit through its exported routines.
#include "runtime/strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/option_lookup.h"

namespace {

using vuk::i64;

// Calls a character function into a result field of the given length.
template <class F>
std::string into(F f, std::string_view s, std::size_t result_len) {
  std::string r(result_len, '#');
  f(r.data(), r.size(), s.data(), s.size());
  return r;
}

TEST(CharacterTests, ClassifyBoundaryCharacters) {
  struct Case {
    char c;
    bool digit, letter, upper, lower, alpha;
  };
  const Case cases[] = {
      {'0', 1, 0, 0, 0, 1}, {'9', 1, 0, 0, 0, 1},  {'/', 0, 0, 0, 0, 0},    {':', 0, 0, 0, 0, 0},
      {'A', 0, 1, 1, 0, 1}, {'Z', 0, 1, 1, 0, 1},  {'@', 0, 0, 0, 0, 0},    {'[', 0, 0, 0, 0, 0},
      {'a', 0, 1, 0, 1, 1}, {'z', 0, 1, 0, 1, 1},  {'`', 0, 0, 0, 0, 0},    {'{', 0, 0, 0, 0, 0},
      {' ', 0, 0, 0, 0, 0}, {'\0', 0, 0, 0, 0, 0}, {'\xC9', 0, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(k.c)));
    EXPECT_EQ(VUK_ISDIGIT(&k.c, 1), vuk::logical(k.digit));
    EXPECT_EQ(VUK_ISLETTER(&k.c, 1), vuk::logical(k.letter));
    EXPECT_EQ(VUK_ISUPPER(&k.c, 1), vuk::logical(k.upper));
    EXPECT_EQ(VUK_ISLOWER(&k.c, 1), vuk::logical(k.lower));
    EXPECT_EQ(VUK_ISALPHA(&k.c, 1), vuk::logical(k.alpha));
  }
  // Only the first character counts; an empty argument is no digit.
  EXPECT_EQ(VUK_ISDIGIT("7X", 2), vuk::kTrue);
  EXPECT_EQ(VUK_ISDIGIT(nullptr, 0), vuk::kFalse);
}

TEST(TextLength, CountsFromFirstToLastTextCharacter) {
  struct Case {
    std::string s;
    i64 strlen, strlenb;
  };
  const Case cases[] = {
      {"  AB  ", 2, 4}, {"AB", 2, 2},    {"      ", 0, 0}, {std::string("\b \b  "), 0, 0},
      {"A B ", 3, 3},   {"\tX\t", 1, 2}, {"", 0, 0},       {" \xE9 ", 1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s);
    EXPECT_EQ(VUK_STRLEN(k.s.data(), k.s.size()), k.strlen);
    EXPECT_EQ(VUK_STRLENB(k.s.data(), k.s.size()), k.strlenb);
  }
  EXPECT_EQ(VUK_STRLEN(nullptr, 0), 0);
  EXPECT_EQ(VUK_STRLENB(nullptr, 0), 0);
}

TEST(PositionScans, NextAndPreviousBlankOrText) {
  struct Case {
    std::string s;
    i64 pos, nextc, nextb, prevb;
  };
  const Case cases[] = {
      {"AB", 1, 1, 0, 0},       {"  AB CD", 1, 3, 1, 1}, {"  AB CD", 3, 3, 5, 2},
      {"  AB CD", 5, 6, 5, 5},  {"  AB CD", 7, 7, 0, 5}, {"  AB CD", 8, 0, 0, 5},
      {"  AB CD", 99, 0, 0, 5}, {"A\bB", 2, 3, 2, 2},    {"AB", 0, 1, 0, 0},
      {"AB", -5, 1, 0, 0},      {"", 1, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s + " @" + std::to_string(k.pos));
    EXPECT_EQ(VUK_NEXTC(k.s.data(), &k.pos, k.s.size()), k.nextc);
    EXPECT_EQ(VUK_NEXTB(k.s.data(), &k.pos, k.s.size()), k.nextb);
    EXPECT_EQ(VUK_PREVB(k.s.data(), &k.pos, k.s.size()), k.prevb);
  }
}

TEST(Searches, QuotedTextHidesSubstrings) {
  struct Case {
    std::string s, sub;
    i64 at;
  };
  const Case cases[] = {
      {"X','Y,Z", ",", 6},  // the comma inside quotes is skipped
      {"X''Y,Z", ",", 5},    {"A,B", ",", 2},   {"'A,B'", ",", 0},    {"AB", "ABC", 0},
      {"ABC", "X", 0},       {"X'Y'", "'Y", 0}, {"'AB' AB", "AB", 6}, {"A'B,C", ",", 0},
      {"KEY=VAL", "KEY", 1}, {"", "", 1},       {"", "A", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s + " / " + k.sub);
    EXPECT_EQ(VUK_QINDEX(k.s.data(), k.sub.data(), k.s.size(), k.sub.size()), k.at);
    EXPECT_EQ(vuk::runtime::qindex(k.s, k.sub), k.at);
  }
}

TEST(Searches, LastOccurrenceWithinTextLength) {
  struct Case {
    std::string s, sub;
    i64 at;
  };
  const Case cases[] = {
      {"X.Y.Z", ".", 4}, {"AAAA", "AA", 3}, {"X.Y.Z   ", ".", 4},
      {"ABC", "X", 0},   {"AB  ", "  ", 0},  // trailing blanks lie beyond the text
      {"  AB", "AB", 0},  // the length counts text, so a leading blank hides the end
      {"A", "", 0},      {"", ".", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s + " / " + k.sub);
    EXPECT_EQ(VUK_LINDEX(k.s.data(), k.sub.data(), k.s.size(), k.sub.size()), k.at);
  }
}

TEST(CaseConversion, OutsideQuotesOnlyAndPaddedToResult) {
  struct Case {
    std::string in;
    std::size_t len;
    std::string upper, lower;
  };
  const Case cases[] = {
      {"p'q'r", 5, "P'q'R", "p'q'r"},
      {"P'Q'R", 5, "P'Q'R", "p'Q'r"},
      {"abc", 10, "ABC       ", "abc       "},
      {"abcdef", 3, "ABC", "abc"},
      {"a'bC", 4, "A'bC", "a'bC"},  // unmatched quote: the rest is copied unchanged
      {"x1_{\xE9}", 6, "X1_{\xE9}", "x1_{\xE9}"},
      {"", 2, "  ", "  "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.in);
    EXPECT_EQ(into(VUK_UPPER, k.in, k.len), k.upper);
    EXPECT_EQ(into(VUK_LOWER, k.in, k.len), k.lower);
  }
  EXPECT_EQ(vuk::runtime::upper("set 'a.b' x"), "SET 'a.b' X");
  EXPECT_EQ(vuk::runtime::lower("SET 'A.B' X"), "set 'A.B' x");
  std::string r(3, '#');
  VUK_UPPER(r.data(), r.size(), nullptr, 0);
  EXPECT_EQ(r, "   ");
}

TEST(Builders, LeftAdjustAndConcatenate) {
  EXPECT_EQ(into(VUK_LTRIM, "  AB C ", 7), "AB C   ");
  EXPECT_EQ(into(VUK_LTRIM, "\b\tAB", 4), "AB  ");
  EXPECT_EQ(into(VUK_LTRIM, "    ", 4), "    ");
  EXPECT_EQ(into(VUK_LTRIM, "", 3), "   ");
  EXPECT_EQ(into(VUK_LTRIM, "   ABCDEF", 3), "ABC");

  struct Case {
    std::string a, b;
    std::size_t len;
    std::string out;
  };
  const Case cases[] = {
      {"  AB  ", " CD", 6, "ABCD  "},
      {"    ", "  XY ", 5, "XY   "},
      {"A B ", "C", 4, "A BC"},
      {"ABC", "DEF", 4, "ABCD"},
      {"", "", 2, "  "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.a + "|" + k.b);
    std::string r(k.len, '#');
    VUK_CONCAT(r.data(), r.size(), k.a.data(), k.b.data(), k.a.size(), k.b.size());
    EXPECT_EQ(r, k.out);
  }
  // The result may be one of the arguments.
  std::string a = " X  ";
  VUK_CONCAT(a.data(), a.size(), a.data(), "Y", a.size(), 1);
  EXPECT_EQ(a, "XY  ");
}

TEST(Builders, StrimShiftsOnlyBlanksWithinN) {
  struct Case {
    std::string s;
    i64 n;
    std::string out;
  };
  const Case cases[] = {
      {"  ABC", 5, "ABC  "},         {"\t ABC", 5, "\t ABC"},  // tabs are not removed
      {"  ABC   Z", 5, "ABC     Z"},                           // only s(1:n) moves
      {"  AB", 99, "AB  "},                                    // n beyond the field is held to it
      {"  AB", 0, "  AB"},           {"  AB", -3, "  AB"},    {"    ", 4, "    "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s);
    std::string s = k.s;
    VUK_STRIM(&k.n, s.data(), s.size());
    EXPECT_EQ(s, k.out);
  }
}

TEST(Builders, DotToBarBetweenFirstAndLastText) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"  A.B.C  ", "  A_B_C  "},
      {std::string(" A\0B. \0", 7), std::string(" A_B_ \0", 7)},
      {".X.", "_X_"},
      {"   ", "   "},
      {"", ""},
  };
  for (const Case& k : cases) {
    std::string s = k.in;
    VUK_DOT2BAR(s.data(), s.size());
    EXPECT_EQ(s, k.out);
  }
}

struct ElementFields {
  std::string whole, left, right;
  i64 ierr = 7;
  void call(std::string_view sep, std::string_view mode) {
    VUK_ELEMENT(whole.data(), left.data(), right.data(), sep.data(), mode.data(), &ierr,
                whole.size(), left.size(), right.size(), sep.size(), mode.size());
  }
};

TEST(Element, SplitsUpperCasedAtTheSeparator) {
  ElementFields f{"  abc=def", std::string(6, '#'), std::string(6, '#')};
  f.call("=", " s");
  EXPECT_EQ(f.left, "ABC   ");
  EXPECT_EQ(f.right, "DEF   ");
  EXPECT_EQ(f.ierr, 7);  // kept on success

  // Blanks after the separator are dropped; quoted text keeps its case.
  ElementFields g{"x.'y'  = 'q r' ", std::string(8, '#'), std::string(8, '#')};
  g.call("=.", "Split");
  EXPECT_EQ(g.left, "X.'y'   ");
  EXPECT_EQ(g.right, "'q r'   ");

  // Without the separator: left takes the whole text, right is left alone.
  ElementFields h{" name ", std::string(3, '#'), "keep"};
  h.call("=", "S");
  EXPECT_EQ(h.left, "NAM");
  EXPECT_EQ(h.right, "keep");
  EXPECT_EQ(h.ierr, 7);

  // The separator in the last of the 80 columns leaves a blank right part.
  ElementFields e{std::string(79, 'a') + "=", std::string(2, '#'), std::string(2, '#')};
  e.call("=", "S");
  EXPECT_EQ(e.left, "AA");
  EXPECT_EQ(e.right, "  ");
}

TEST(Element, JoinsWhenWholeIsLongEnough) {
  ElementFields f{std::string(8, '#'), " ab ", "  Cd "};
  f.call(".", "j");
  EXPECT_EQ(f.whole, "ab.Cd   ");
  EXPECT_EQ(f.ierr, 7);

  ElementFields exact{"###", "X", "Y"};
  exact.call(".", "J");
  EXPECT_EQ(exact.whole, "X.Y");
  EXPECT_EQ(exact.ierr, 7);

  ElementFields short_whole{"##", "X", "Y"};
  short_whole.call(".", "J");
  EXPECT_EQ(short_whole.ierr, -1);
  EXPECT_EQ(short_whole.whole, "##");
}

TEST(Element, RefusesUnknownModeAndMissingSeparator) {
  for (std::string_view mode : {"X", "   ", ""}) {
    ElementFields f{"A=B", "##", "##"};
    f.call("=", mode);
    EXPECT_EQ(f.ierr, -1) << mode;
    EXPECT_EQ(f.left, "##");
  }
  ElementFields f{"A=B", "##", "##"};
  f.call("", "S");
  EXPECT_EQ(f.ierr, -1);
}

std::vector<i64> sorted(std::vector<double> key) {
  std::vector<i64> index(key.size());
  for (std::size_t i = 0; i < index.size(); ++i) index[i] = static_cast<i64>(i) + 1;
  const i64 n = static_cast<i64>(index.size());
  i64 ierr = 99;
  VUK_SORT(&n, index.data(), key.data(), &ierr);
  EXPECT_EQ(ierr, 0);
  return index;
}

TEST(IndexSort, OrdersKeysFromLargestToSmallest) {
  EXPECT_EQ(sorted({1, 3, 2}), (std::vector<i64>{2, 3, 1}));
  EXPECT_EQ(sorted({5, 4, 3, 2, 1}), (std::vector<i64>{1, 2, 3, 4, 5}));
  // Equal keys come out in the order the gap sequence gives, which is not a stable order.
  EXPECT_EQ(sorted({1, 2, 1, 2, 3, 2, 1, 3}), (std::vector<i64>{5, 8, 2, 6, 4, 3, 1, 7}));
}

TEST(IndexSort, ReadsKeysThroughTheIndexAndLeavesShortListsAlone) {
  const double key[] = {10, 20, 30, 40};
  std::vector<i64> index{1, 4, 2};  // a subset of the keys
  const i64 n = 3;
  i64 ierr = 5;
  VUK_SORT(&n, index.data(), key, &ierr);
  EXPECT_EQ(index, (std::vector<i64>{4, 2, 1}));
  EXPECT_EQ(ierr, 0);

  for (const i64 small : {i64{1}, i64{0}, i64{-4}}) {
    std::vector<i64> one{3, 1};
    ierr = 5;
    VUK_SORT(&small, one.data(), key, &ierr);
    EXPECT_EQ(one, (std::vector<i64>{3, 1}));
    EXPECT_EQ(ierr, 0);
  }
}

TEST(IndexSort, NotANumberSortsLastAndEveryPassEnds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double low = -std::numeric_limits<double>::infinity();
  const std::vector<double> with_nan{nan, 2, nan, 5, 1, 2, nan, 5};
  std::vector<double> with_low = with_nan;
  for (double& k : with_low)
    if (std::isnan(k)) k = low;
  // A key that is not a number takes the place of the smallest key, exactly.
  const auto index = sorted(with_nan);
  EXPECT_EQ(index, sorted(with_low));
  for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(std::isnan(with_nan[index[i] - 1]));
  EXPECT_EQ(sorted({nan, nan, nan}).size(), 3u);
}

}  // namespace

namespace {

TEST(CheckHook, ReadsItsOptionAndChangesNothing) {
  const vuk::i64 before = VUK_INT("FPCK", 4);
  const vuk::i64 n = 12;
  VUK_FLPCHK(&n);
  VUK_FLPCHK(nullptr);  // the argument is never read
  EXPECT_EQ(n, 12);
  EXPECT_EQ(VUK_INT("FPCK", 4), before);
}

}  // namespace
