// The host-interface reference against the code: its status and request tables list exactly
// the run entry's named constants with their values, its parameter tables every entry, and
// every routine of the host header appears in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "host_driver.h"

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

}  // namespace
