// docs/options.md against the option table: its keyword table names every keyword the option
// file reader accepts, each once and nothing else, with the option's per-case slot, its host
// parameter-table entry, its default and where the code reads it; and every option line the
// user docs quote is one the reader accepts.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "options/keyword_line_fixture.h"
#include "options/keyword_values.h"
#include "options/option_table.h"
#include "runtime/strings.h"

namespace vuk::testing {
namespace {

namespace fs = std::filesystem;
using options::Keyword;
using options::Option;

const fs::path kSourceDir = (fs::path(VUK_TEST_DATA_DIR) / ".." / ".." / "..").lexically_normal();

std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in.good()) << file;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The cells of a table row "| a | b |", an escaped "\|" kept inside its cell.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  for (std::size_t k = 1; k < row.size(); ++k) {
    if (row[k] == '\\' && k + 1 < row.size() && row[k + 1] == '|') {
      cell += '|';
      ++k;
    } else if (row[k] == '|') {
      out.push_back(trim(cell));
      cell.clear();
    } else {
      cell += row[k];
    }
  }
  return out;
}

// The option-file line "NAME = 1" split as the reader splits it.
options::KeywordLine keyword_line(const std::string& name) {
  const KeywordLine parsed(name + " = 1");
  options::KeywordLine kl;
  for (std::size_t i = 0; i < kl.words.size(); ++i) kl.words[i] = parsed.words[i];
  return kl;
}

// Whether the line's words meet the keyword's literals, each on the literal's length.
bool matches(const Keyword& k, const options::KeywordLine& kl) {
  for (std::size_t i = 0; i < k.pattern.size(); ++i) {
    const std::string_view literal = k.pattern[i];
    if (!literal.empty() && std::string_view(kl.words[i]).substr(0, literal.size()) != literal)
      return false;
  }
  return true;
}

struct DocRow {
  std::string name, value, default_value, by_case, host_entry, acts_in;
};

// The rows of the table after the line "<!-- option keywords -->".
std::vector<DocRow> keyword_table() {
  std::istringstream in(slurp(kSourceDir / "docs" / "options.md"));
  std::vector<DocRow> rows;
  bool in_table = false;
  int line_no = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == "<!-- option keywords -->") {
      in_table = true;
      line_no = 0;
      continue;
    }
    if (!in_table) continue;
    if (line.rfind("|", 0) != 0) {
      if (line_no > 0) break;
      continue;
    }
    if (++line_no <= 2) continue;  // the heading and its rule
    const std::vector<std::string> c = cells(line);
    EXPECT_EQ(c.size(), 7u) << line;
    if (c.size() < 7) continue;
    EXPECT_TRUE(c[0].size() > 2 && c[0].front() == '`' && c[0].back() == '`') << line;
    rows.push_back({c[0].substr(1, c[0].size() - 2), c[1], c[2], c[3], c[4], c[5]});
  }
  return rows;
}

// The keyword and option a written name selects; fails unless exactly one keyword matches,
// and that keyword's option is the one the reader finds.
std::pair<const Keyword*, const Option*> selected(const std::string& name) {
  const options::KeywordLine kl = keyword_line(name);
  std::pair<const Keyword*, const Option*> found{nullptr, nullptr};
  int count = 0;
  for (const Option& row : options::option_table())
    for (const Keyword& k : row.keywords)
      if (k.used() && matches(k, kl)) {
        found = {&k, &row};
        ++count;
      }
  EXPECT_EQ(count, 1) << name;
  EXPECT_EQ(options::keyword_option(kl), found.second) << name;
  return found;
}

// Where the code reads an option word: "host run" when the library reads it on a host's solve
// (a plant solver runs the same library), "plant solver" when only the plant solver's own code
// does (the ZEZ reader, the build tools and the solver template), "neither" when no code
// outside the option reader reads it. A word that a lookup key serves is read where its key is
// asked for.
class WordReaders {
 public:
  WordReaders() {
    for (const char* top : {"src", "platform"})
      for (const auto& e : fs::recursive_directory_iterator(kSourceDir / top)) add(e.path());
    for (const auto& e :
         fs::directory_iterator(kSourceDir / "tests" / "tools" / "data" / "templates"))
      add(e.path());
    lookup_ = slurp(kSourceDir / "src" / "lookup" / "option_lookup.cpp");
  }

  std::string acts_in(std::string_view word) const {
    std::string where = place_of(std::string(word), false);
    // The key that serves the word, when one does: its callers read it.
    const std::size_t at = lookup_.find(std::string(word) + ";");
    if (at != std::string::npos) {
      const std::size_t open = lookup_.rfind("{\"", at);
      const std::size_t close = lookup_.find('"', open + 2);
      const std::string key = lookup_.substr(open + 2, close - open - 2);
      where = better(where, place_of("\"" + key + "\"", true));
      where = better(where, place_of("'" + key + "'", true));
    }
    return where;
  }

 private:
  struct Source {
    std::string text;
    bool plant = false;
  };

  void add(const fs::path& file) {
    const std::string rel = fs::relative(file, kSourceDir).generic_string();
    const std::string ext = file.extension().string();
    if (ext != ".cpp" && ext != ".h" && ext != ".tmp") return;
    // The option reader and its records set and copy the words; the lookup is followed by its
    // keys; the record accessors hand words to a host without acting on them.
    if (rel.starts_with("src/options/") || rel == "src/lookup/option_lookup.cpp" ||
        rel == "src/host/record_accessors.cpp")
      return;
    const bool plant = rel.starts_with("src/tools/") || rel.starts_with("src/datafiles/") ||
                       rel.starts_with("tests/");
    sources_.push_back({slurp(file), plant});
  }

  // The wider of two places.
 public:
  static std::string better(const std::string& a, const std::string& b) {
    if (a == "host run" || b == "host run") return "host run";
    if (a == "plant solver" || b == "plant solver") return "plant solver";
    return "neither";
  }

 private:
  // Where TEXT occurs other than as the target of an assignment.
  std::string place_of(const std::string& text, bool any) const {
    std::string where = "neither";
    for (const Source& src : sources_) {
      for (std::size_t at = src.text.find(text); at != std::string::npos;
           at = src.text.find(text, at + 1)) {
        const std::size_t after = at + text.size();
        if (!any && after < src.text.size() &&
            (std::isalnum(static_cast<unsigned char>(src.text[after])) || src.text[after] == '_'))
          continue;
        std::size_t k = after;
        while (k < src.text.size() && src.text[k] == ' ') ++k;
        const bool assigned =
            k + 1 < src.text.size() && src.text[k] == '=' && src.text[k + 1] != '=';
        if (assigned) continue;
        where = better(where, src.plant ? "plant solver" : "host run");
      }
    }
    return where;
  }

  std::vector<Source> sources_;
  std::string lookup_;
};

// Words whose file line acts elsewhere than where the word is read, and why.
const std::map<std::string, std::string, std::less<>> kActsOtherwise = {
    {"VUKHSL.block_size", "neither"},          // copied into ICNTL(5), which the LU never reads
    {"OPTPM6.solution_case", "plant solver"},  // a host run puts its own case back
    {"OPTRPT.open_report", "neither"},         // the run entry clears it before opening reports
    {"VUKDBG.fpck", "neither"},                // its check hook does nothing with it
};
// Words that act through the word the consistency pass derives from them.
const std::map<std::string, std::string, std::less<>> kActsThrough = {
    {"OPTP11.eliminate_small", "VUKHSL.drop_tol"},
    {"OPTP11.lu_growth_tol", "OPTPM4.unstructured_lu"},
};

TEST(OptionsPage, ActsInIsWhereTheCodeReadsTheOption) {
  const WordReaders readers;
  const std::set<std::string> places = {"host run", "plant solver", "neither"};
  for (const DocRow& r : keyword_table()) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(places.count(r.acts_in), 1u) << r.acts_in;
    const auto [keyword, row] = selected(r.name);
    if (row == nullptr || row->word_name.empty()) continue;  // the docs' own judgement
    std::string expected = readers.acts_in(row->word_name);
    if (const auto t = kActsThrough.find(row->word_name); t != kActsThrough.end())
      expected = WordReaders::better(expected, readers.acts_in(t->second));
    if (const auto o = kActsOtherwise.find(row->word_name); o != kActsOtherwise.end())
      expected = o->second;
    // The line-search keywords fill per-case settings, which only a plant solver makes live.
    if (keyword->special == options::line_search_method ||
        keyword->special == options::aggressive_iterations ||
        keyword->special == options::conservative_iterations)
      expected = expected == "neither" ? expected : "plant solver";
    EXPECT_EQ(r.acts_in, expected) << row->word_name;
  }
}

TEST(OptionsPage, ListsEveryKeywordOfTheReaderOnceAndNothingElse) {
  const std::vector<DocRow> rows = keyword_table();
  ASSERT_GT(rows.size(), 100u);
  std::set<const Keyword*> listed;
  std::set<std::string> names;
  for (const DocRow& r : rows) {
    EXPECT_TRUE(names.insert(r.name).second) << r.name << " is listed twice";
    const Keyword* k = selected(r.name).first;
    if (k != nullptr) {
      EXPECT_TRUE(listed.insert(k).second) << r.name << ": a second spelling";
    }
  }
  for (const Option& row : options::option_table())
    for (const Keyword& k : row.keywords)
      if (k.used()) {
        EXPECT_EQ(listed.count(&k), 1u)
            << "no row for the keyword " << k.pattern[0] << " " << k.pattern[1] << " "
            << k.pattern[2] << " " << k.pattern[3];
      }
}

TEST(OptionsPage, EachRowStatesItsOptionsCaseSlotHostEntryAndDefault) {
  for (const DocRow& r : keyword_table()) {
    SCOPED_TRACE(r.name);
    const auto [keyword, row] = selected(r.name);
    if (row == nullptr) continue;
    EXPECT_EQ(r.by_case == "yes", row->slot != 0) << r.by_case;
    EXPECT_TRUE(r.by_case.empty() || r.by_case == "yes") << r.by_case;

    std::string entry;
    if (row->parameter.table == options::Table::Integer)
      entry = "IPARAM " + std::to_string(row->parameter.entry);
    if (row->parameter.table == options::Table::Real)
      entry = "RPARAM " + std::to_string(row->parameter.entry);
    EXPECT_EQ(r.host_entry, entry);

    // The default of the option's own spelling: its first word, a number or one of the
    // option's value words. (A further spelling may set something else by the same option:
    // the line search's iteration counts.)
    if (!row->initial || keyword != &row->keywords[0]) continue;
    const std::string first = r.default_value.substr(0, r.default_value.find(' '));
    if (first.empty()) {
      ADD_FAILURE() << "no default for an option that has one: " << *row->initial;
      continue;
    }
    char* end = nullptr;
    const double number = std::strtod(first.c_str(), &end);
    if (end != first.c_str() && *end == '\0') {
      EXPECT_NEAR(number, *row->initial, 1e-12 * std::fabs(*row->initial)) << first;
    } else if (keyword->read == options::Read::Words) {
      const std::string word = fpad(runtime::upper(first), options::kLineLen);
      EXPECT_EQ(static_cast<double>(keyword->words(word)), *row->initial) << first;
    }
  }
}

// The option lines the user pages quote, `Name = value` in backticks or double quotes, and the
// option names they quote alone ("Solution Case"), are lines the reader accepts.
TEST(OptionsPage, EveryOptionLineTheDocsQuoteIsAKeyword) {
  // A name of two or more words, each capitalised or an abbreviation in capitals.
  const auto option_form = [](const std::string& text) {
    std::istringstream words(text);
    int count = 0;
    for (std::string w; words >> w; ++count) {
      if (!std::isupper(static_cast<unsigned char>(w[0]))) return false;
      for (const char c : w)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    }
    return count >= 2;
  };
  // Quoted texts of that form that are not options: the sections of the MSD file. Symbol
  // lines ("SET NAME = value") are not keywords either.
  const std::set<std::string> not_options = {"Row Index Pointers", "Next Nonzero Pointers",
                                             "Variable Groups"};
  std::map<std::string, std::string> quoted;  // name -> page
  for (const char* page : {"README.md", "docs/options.md", "docs/plant-solver.md"}) {
    const std::string text = slurp(kSourceDir / page);
    for (const char mark : {'`', '"'}) {
      for (std::size_t at = text.find(mark); at != std::string::npos;) {
        const std::size_t close = text.find(mark, at + 1);
        if (close == std::string::npos) break;
        std::string span = text.substr(at + 1, close - at - 1);
        for (char& c : span)
          if (c == '\n') c = ' ';
        const std::string name = span.substr(0, span.find(" = "));
        if ((span.find(" = ") != std::string::npos || mark == '"') && option_form(name) &&
            not_options.count(name) == 0 && name.rfind("SET ", 0) != 0)
          quoted[name] = page;
        at = text.find(mark, close + 1);
      }
    }
  }
  EXPECT_GT(quoted.size(), 5u);
  for (const auto& [name, page] : quoted)
    EXPECT_NE(options::keyword_option(keyword_line(name)), nullptr) << page << ": " << name;
}

}  // namespace
}  // namespace vuk::testing
