// The host-interface reference against the code: its status and request tables list exactly
// the run entry's named constants with their values, its parameter tables every entry, every
// routine of the host header appears in it, and every option name it quotes is a keyword of
// the option table (in the parameter tables, the keyword of that entry's option).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host_driver.h"
#include "options/keyword_line_fixture.h"
#include "options/option_table.h"

namespace {

// The test data directory is tests/host/data in the source tree.
const std::filesystem::path kSourceDir =
    (std::filesystem::path(VUK_TEST_DATA_DIR) / ".." / ".." / "..").lexically_normal();

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in.good()) << file;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string reference() {
  return read_text(kSourceDir / "docs" / "host-interface.md");
}

std::string host_header() {
  return read_text(kSourceDir / "src" / "host" / "vuk_host.h");
}

// The text of the section that starts with the heading TITLE, up to the next "## " heading.
std::string section(const std::string& text, const std::string& title) {
  const std::string heading = "\n## " + title + "\n";
  const auto begin = text.find(heading);
  EXPECT_NE(begin, std::string::npos) << title;
  if (begin == std::string::npos) return {};
  const auto end = text.find("\n## ", begin + heading.size());
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// NAME -> value of every "#define VUK_<KIND>_NAME value" of the header.
std::map<std::string, long> header_constants(const std::string& kind) {
  std::map<std::string, long> out;
  const std::regex define("#define (VUK_" + kind + "_[A-Z_]+) +\\(?(-?[0-9]+)\\)?");
  const std::string text = host_header();
  for (std::sregex_iterator it(text.begin(), text.end(), define), end; it != end; ++it)
    out[(*it)[1]] = std::stol((*it)[2]);
  return out;
}

// NAME -> value of every table row "| value | `VUK_<KIND>_NAME` |" of TEXT.
std::map<std::string, long> table_constants(const std::string& text, const std::string& kind) {
  std::map<std::string, long> out;
  const std::regex row("\\n *\\| (-?[0-9]+) \\| `(VUK_" + kind + "_[A-Z_]+)` \\|");
  for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it)
    out[(*it)[2]] = std::stol((*it)[1]);
  return out;
}

// Text with every run of white space (line ends included) made one blank.
std::string one_line(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

// The option of an option-file line "NAME = 1", found as the option file reader finds it.
const vuk::options::Option* option_named(const std::string& name) {
  const vuk::testing::KeywordLine parsed(name + " = 1");
  vuk::options::KeywordLine kl;
  for (std::size_t i = 0; i < kl.words.size(); ++i) kl.words[i] = parsed.words[i];
  return vuk::options::keyword_option(kl);
}

// The option name of a quoted text: the part before " = " when its words are capitalised the
// way the reference writes option names ("LU Pivot Zero", "Save JDF File"); empty otherwise.
std::string quoted_option_name(const std::string& quoted) {
  static const std::regex name_form("(?:[A-Z][a-z]+|[A-Z]{2,4})(?: (?:[A-Z][a-z]+|[A-Z]{2,4}))+");
  // The one quoted text of that form that is not an option: the library's name of its
  // solver report.
  static const std::set<std::string> not_options = {"RI Deraru Report"};
  const std::string text = one_line(quoted);
  const std::string name = text.substr(0, text.find(" = "));
  if (!std::regex_match(name, name_form) || not_options.count(name) != 0) return {};
  return name;
}

// Every keyword of the `vuk.ini` column of a parameter table (TABLE "IPARAM" or "RPARAM"), by
// entry: the names of the cell, without their values; "none" and notes give no name.
std::map<int, std::vector<std::string>> table_keywords(const std::string& table) {
  const std::string params = section(reference(), "Parameter tables");
  const auto start = params.find("\n| " + table + " |");
  EXPECT_NE(start, std::string::npos) << table;
  if (start == std::string::npos) return {};
  const std::string rows = params.substr(start, params.find("\n\n", start + 1) - start);
  std::map<int, std::vector<std::string>> out;
  const std::regex row("\\n\\| ([0-9]+) \\|.*\\| ([^|]*) \\|");
  for (std::sregex_iterator it(rows.begin(), rows.end(), row), end; it != end; ++it) {
    const std::string cell = (*it)[2];
    if (cell == "none" || cell.starts_with("(")) continue;
    std::vector<std::string>& names = out[std::stoi((*it)[1])];
    for (std::size_t from = 0; from <= cell.size();) {
      const std::size_t comma = std::min(cell.find(", ", from), cell.size());
      const std::string item = cell.substr(from, comma - from);
      names.push_back(item.substr(0, item.find(" = ")));
      from = comma + 2;
    }
  }
  return out;
}

TEST(HostInterfaceReference, ListsExactlyTheRunEntrysStatuses) {
  const auto in_code = header_constants("STATUS");
  EXPECT_EQ(in_code.size(), 15u);
  EXPECT_EQ(table_constants(section(reference(), "Statuses"), "STATUS"), in_code);
}

// The example host words each status as the reference's table does.
TEST(HostInterfaceReference, TheExampleHostWordsTheStatusesAsItDoes) {
  const std::string statuses = section(reference(), "Statuses");
  for (const auto& [name, value] : header_constants("STATUS")) {
    const std::string row_start = "\n| " + std::to_string(value) + " | `" + name + "` | ";
    const auto row = statuses.find(row_start);
    ASSERT_NE(row, std::string::npos) << name;
    const std::string cell =
        statuses.substr(row + row_start.size(),
                        statuses.find('|', row + row_start.size()) - row - row_start.size());
    EXPECT_NE(cell.find(vuk::example::status_text(value)), std::string::npos)
        << name << ": " << vuk::example::status_text(value) << " / " << cell;
  }
}

TEST(HostInterfaceReference, ListsExactlyTheRequestCodes) {
  const auto in_code = header_constants("REQUEST");
  EXPECT_EQ(in_code.size(), 6u);
  EXPECT_EQ(table_constants(section(reference(), "The protocol"), "REQUEST"), in_code);
}

TEST(HostInterfaceReference, NamesEveryRoutineOfTheHostHeader) {
  const std::string text = reference();
  const std::string header = host_header();
  const std::regex declaration(
      "\\n(?:VUK_NORETURN )?(?:void|int64_t|double) +([A-Z][A-Z0-9_]*)\\(");
  std::set<std::string> missing;
  std::size_t routines = 0;
  for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it) {
    ++routines;
    if (text.find("`" + (*it)[1].str() + "`") == std::string::npos &&
        text.find("`" + (*it)[1].str() + "(") == std::string::npos)
      missing.insert((*it)[1]);
  }
  EXPECT_GT(routines, 70u);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(HostInterfaceReference, DescribesEveryParameterTableEntry) {
  const std::string params = section(reference(), "Parameter tables");
  for (const auto& [label, count] : {std::pair<std::string, int>{"IPARAM", 42}, {"RPARAM", 22}}) {
    const auto table = params.find("\n| " + label + " |");
    ASSERT_NE(table, std::string::npos) << label;
    std::set<int> entries;
    const std::regex row("\\n\\| ([0-9]+) \\|");
    const auto end = params.find("\n\n", table + 1);
    const std::string rows = params.substr(table, end - table);
    for (std::sregex_iterator it(rows.begin(), rows.end(), row), e; it != e; ++it)
      entries.insert(std::stoi((*it)[1]));
    std::set<int> expected;
    for (int k = 1; k <= count; ++k) expected.insert(k);
    EXPECT_EQ(entries, expected) << label;
  }
}

// The names a host copies into its vuk.ini: every quoted option name of the text and every
// keyword of the parameter tables must be one the option file reader accepts.
TEST(HostInterfaceReference, EveryOptionNameItQuotesIsAnOptionKeyword) {
  const std::string text = reference();
  std::set<std::string> names;
  const std::regex quoted("\"([^\"]*)\"");
  for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
    const std::string name = quoted_option_name((*it)[1]);
    if (!name.empty()) names.insert(name);
  }
  EXPECT_GT(names.size(), 15u);
  for (const char* table : {"IPARAM", "RPARAM"})
    for (const auto& [entry, cell] : table_keywords(table)) names.insert(cell.begin(), cell.end());
  std::set<std::string> refused;
  for (const std::string& name : names)
    if (option_named(name) == nullptr) refused.insert(name);
  EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
}

// The keyword column names the option that the entry itself sets, and "none" only where the
// entry's option has no keyword.
TEST(HostInterfaceReference, EachParameterEntrysKeywordSetsThatEntrysOption) {
  using vuk::options::Table;
  for (const auto& [label, table, count] :
       {std::tuple{"IPARAM", Table::Integer, 42}, std::tuple{"RPARAM", Table::Real, 22}}) {
    const auto keywords = table_keywords(label);
    for (int entry = 1; entry <= count; ++entry) {
      SCOPED_TRACE(std::string(label) + " " + std::to_string(entry));
      const vuk::options::Option* row = vuk::options::parameter_option(table, entry);
      const auto named = keywords.find(entry);
      if (named == keywords.end()) {
        // Entry 23 of IPARAM has a note instead: the count that goes with entry 22.
        if (row != nullptr && !(table == Table::Integer && entry == 23)) {
          for (const auto& k : row->keywords) EXPECT_FALSE(k.used()) << k.pattern[0];
        }
        continue;
      }
      for (const std::string& name : named->second) {
        EXPECT_NE(row, nullptr) << name;
        EXPECT_EQ(option_named(name), row) << name;
      }
    }
  }
}

}  // namespace
