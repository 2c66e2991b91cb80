// The option table's rows hold together: every per-case slot shadows one option of its own
// type, no line of an option file matches two keywords, and each word, parameter entry and
// template place belongs to one row.
#include "options/option_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace vuk::testing {
namespace {

using options::Option;
using options::option_table;

std::string describe(const Option& row) {
  for (const options::Keyword& k : row.keywords)
    if (k.used()) {
      std::string text;
      for (std::string_view w : k.pattern) text += std::string(w) + " ";
      return text;
    }
  return "(no keyword)";
}

TEST(OptionTable, EverySlotShadowsExactlyOneOptionOfItsType) {
  std::map<int, int> real_rows, integer_rows;
  for (const Option& row : option_table()) {
    if (row.slot == 0) continue;
    SCOPED_TRACE(describe(row));
    ASSERT_NE(row.real_word != nullptr, row.integer_word != nullptr);
    ++(row.real_word != nullptr ? real_rows : integer_rows)[row.slot];
  }
  for (int k = 1; k <= kRealSlots; ++k) EXPECT_EQ(real_rows[k], 1) << "real slot " << k;
  for (int k = 1; k <= kIntegerSlots; ++k)
    EXPECT_EQ(integer_rows[k], k == 3 || k == 7 ? 0 : 1) << "integer slot " << k;
  EXPECT_EQ(real_rows.size(), static_cast<std::size_t>(kRealSlots));

  // The accessors other readers of the slots use agree with the rows.
  const auto reals = options::real_slot_words();
  const auto integers = options::integer_slot_words();
  for (int k = 1; k <= kRealSlots; ++k) {
    ASSERT_NE(reals[k - 1], nullptr);
    EXPECT_EQ(options::option_of(reals[k - 1])->slot, k);
  }
  for (int k = 1; k <= kIntegerSlots; ++k) {
    if (k == 3 || k == 7) {
      EXPECT_EQ(integers[k - 1], nullptr);
      continue;
    }
    ASSERT_NE(integers[k - 1], nullptr);
    EXPECT_EQ(options::option_of(integers[k - 1])->slot, k);
  }
}

// Two literals can both match one word when one begins the other; a missing-word literal
// only matches a blank word, which no other literal matches.
bool may_match_same_word(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return true;
  if (a == options::kMissing || b == options::kMissing) return a == b;
  return a.substr(0, b.size()) == b.substr(0, a.size());
}

TEST(OptionTable, NoLineMatchesTwoKeywords) {
  std::vector<std::pair<options::Pattern, std::string>> patterns;
  for (const Option& row : option_table())
    for (const options::Keyword& k : row.keywords)
      if (k.used()) patterns.emplace_back(k.pattern, describe(row));
  for (std::size_t i = 0; i < patterns.size(); ++i)
    for (std::size_t j = i + 1; j < patterns.size(); ++j) {
      bool overlap = true;
      for (int w = 0; w < options::kKeywordWords; ++w)
        overlap = overlap && may_match_same_word(patterns[i].first[w], patterns[j].first[w]);
      EXPECT_FALSE(overlap) << patterns[i].second << "and " << patterns[j].second;
    }
}

TEST(OptionTable, EachWordEntryAndPlaceBelongsToOneRow) {
  std::set<const void*> words;
  std::set<std::pair<options::Table, int>> entries;
  std::set<int> places;
  for (const Option& row : option_table()) {
    SCOPED_TRACE(describe(row));
    EXPECT_FALSE(row.real_word != nullptr && row.integer_word != nullptr);
    const void* word =
        row.real_word != nullptr ? static_cast<const void*>(row.real_word) : row.integer_word;
    if (word != nullptr) {
      EXPECT_TRUE(words.insert(word).second);
    }
    if (row.parameter.table != options::Table::None) {
      EXPECT_NE(word, nullptr);
      EXPECT_TRUE(entries.insert({row.parameter.table, row.parameter.entry}).second);
    }
    if (row.shown.used()) {
      EXPECT_TRUE(places.insert(row.shown.place).second);
    }
    // A number or a word code is stored into a word of its own type.
    for (const options::Keyword& k : row.keywords) {
      switch (k.read) {
        case options::Read::Integer:
          EXPECT_TRUE(!k.used() || row.integer_word != nullptr);
          break;
        case options::Read::Real:
          EXPECT_NE(row.real_word, nullptr);
          break;
        case options::Read::Words:
          EXPECT_NE(row.integer_word, nullptr);
          EXPECT_NE(k.words, nullptr);
          break;
        case options::Read::Special:
          EXPECT_NE(k.special, nullptr);
          break;
      }
    }
  }
}

}  // namespace
}  // namespace vuk::testing
