// The plant-solver commands of the README and of docs/plant-solver.md, run as written: the
// README's on a copy of the reference plant where the repository's root would be, the page's in
// a folder that holds only the files the page shows, and the page's accuracy figures of PLANT2
// on a copy of the data folder. The library, vukbld and the reference
// templates stand in a temporary install prefix, where an install puts them, and gfortran is
// the one the build found (with the sanitizers' flags when the library carries them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "solver_output.h"
#include "support/temp_dir.h"

namespace vuk::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kData = VUK_TEST_DATA_DIR;
const fs::path kSourceDir = (kData / ".." / ".." / "..").lexically_normal();

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The indented block that follows the line MARKER, without its indent.
std::string indented_block(const std::string& text, const std::string& marker) {
  const std::vector<std::string> lines = lines_of(text);
  std::string block;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k] != marker) continue;
    for (std::size_t j = k + 1; j < lines.size() && lines[j].rfind("    ", 0) == 0; ++j)
      block += lines[j].substr(4) + "\n";
  }
  return block;
}

// The fenced block that follows each line "<!-- KIND: NAME -->", by NAME.
std::map<std::string, std::string> fenced_blocks(const std::string& text, const std::string& kind) {
  const std::vector<std::string> lines = lines_of(text);
  const std::string open = "<!-- " + kind + ": ";
  std::map<std::string, std::string> blocks;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.rfind(open, 0) != 0 || lines[k + 1].rfind("```", 0) != 0) continue;
    const std::string name = line.substr(open.size(), line.size() - open.size() - 4);
    std::string& block = blocks[name];
    for (std::size_t j = k + 2; j < lines.size() && lines[j].rfind("```", 0) != 0; ++j)
      block += lines[j] + "\n";
  }
  return blocks;
}

class PlantSolverDocsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(VUK_GFORTRAN).find("NOTFOUND") != std::string::npos ||
        std::string(VUK_GFORTRAN).empty())
      GTEST_SKIP() << "gfortran is not installed: the plant-solver commands need it";
    // The install prefix: the library's files and vukbld, where an install puts them.
    const fs::path lib = prefix_.path() / "lib";
    const fs::path bin = prefix_.path() / "bin";
    fs::create_directories(lib);
    fs::create_directories(bin);
    for (const fs::directory_entry& file : fs::directory_iterator(VUK_LIBRARY_DIR)) {
      if (file.path().filename().string().rfind("libvuk.so", 0) == 0)
        fs::create_symlink(file.path(), lib / file.path().filename());
    }
    fs::create_symlink(VUK_VUKBLD, bin / "vukbld");
    const fs::path templates = prefix_.path() / "share" / "vuk" / "templates";
    fs::create_directories(templates);
    for (const char* file : {"vukres.tmp", "vukopt.tmp", "vukspd.tmp"})
      fs::create_symlink(kData / "templates" / file, templates / file);
    // A gfortran that adds the sanitizers' flags, first on the path.
    const fs::path tools = prefix_.path() / "tools";
    fs::create_directories(tools);
    std::ofstream(tools / "gfortran")
        << "#!/bin/sh\nexec '" << VUK_GFORTRAN << "' \"$@\" " << VUK_FORTRAN_LINK_FLAGS << "\n";
    fs::permissions(tools / "gfortran", fs::perms::owner_exec, fs::perm_options::add);
  }

  // Runs COMMANDS with bash in DIR, failing at the first command that fails, with VUK the
  // prefix and nothing on standard input; their exit status, and their output in OUTPUT.
  int run(const std::string& commands, const fs::path& dir, std::string& output) {
    const fs::path script = prefix_.path() / "commands.sh";
    const fs::path log = prefix_.path() / "commands.txt";
    std::ofstream(script) << "set -e\n" << commands;
    const std::string command = "cd '" + dir.string() + "' && VUK='" + prefix_.path().string() +
                                "' PATH='" + (prefix_.path() / "tools").string() +
                                "':\"$PATH\" bash '" + script.string() + "' < /dev/null > '" +
                                log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    output = slurp(log);
    return status;
  }

  // The commands NAME of the page PAGE, which run in a copy of the data folder: the copy is
  // made in FOLDER. Empty when the page has no such commands.
  static std::string data_folder_commands(const std::string& page, const std::string& name,
                                          const fs::path& folder) {
    const std::map<std::string, std::string> commands = fenced_blocks(page, "commands");
    fs::copy(kData / "plant", folder);
    const auto found = commands.find(name);
    return found == commands.end() ? std::string() : found->second;
  }

  // x**2 = 2 and y' = -y, y(0) = 1, by three-point Radau collocation on [0, 1].
  static void expect_plant1(const Solution& s) {
    EXPECT_EQ(s.status, 0);
    ASSERT_EQ(s.x.size(), 4u);
    EXPECT_NEAR(s.x[0], std::sqrt(2.0), 1e-10);
    EXPECT_NEAR(s.x[1], 1.0, 1e-10);
    EXPECT_NEAR(s.x[3], 4.0 / 11.0, 1e-10);
  }

  ScopedTempDir prefix_{"vuk_prefix_"};
};

TEST_F(PlantSolverDocsTest, ReadmeCommandsRunAsWritten) {
  const std::string commands =
      indented_block(slurp(kSourceDir / "README.md"), "<!-- plant solver commands -->");
  ASSERT_FALSE(commands.empty()) << "the README's plant solver commands are missing";
  // A copy of the data folder the commands name, where the repository's root would be.
  ScopedTempDir root("vuk_readme_");
  const fs::path data = root.path() / "tests" / "tools" / "data" / "plant";
  fs::create_directories(data);
  fs::copy(kData / "plant", data);
  // The plant folder is one that git ignores.
  const std::vector<std::string> ignored = lines_of(slurp(kSourceDir / ".gitignore"));
  EXPECT_NE(std::find(ignored.begin(), ignored.end(), "build*/"), ignored.end());
  // A second run finds a clean folder, as the first did.
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    std::string output;
    ASSERT_EQ(run(commands, root.path(), output), 0) << commands << output;
    expect_plant1(printed_solution(output));
    const fs::path plant = root.path() / "build-plant";
    EXPECT_FALSE(fs::exists(plant / "bldpar.txt"));
    EXPECT_TRUE(fs::exists(plant / "plant1.out"));
    EXPECT_FALSE(fs::exists(plant / "plant"));
  }
  // Nothing but the plant folder was added to the tree.
  std::vector<std::string> top;
  for (const fs::directory_entry& e : fs::directory_iterator(root.path()))
    top.push_back(e.path().filename().string());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"build-plant", "tests"}));
}

TEST_F(PlantSolverDocsTest, PageFilesAndCommandsRunFromAnEmptyFolder) {
  const std::string page = slurp(kSourceDir / "docs" / "plant-solver.md");
  const std::map<std::string, std::string> files = fenced_blocks(page, "file");
  const std::map<std::string, std::string> commands = fenced_blocks(page, "commands");
  ASSERT_EQ(files.size(), 9u);
  ASSERT_EQ(commands.count("build and run"), 1u);
  ASSERT_EQ(commands.count("specification report"), 1u);

  ScopedTempDir folder("vuk_page_");
  for (const auto& [name, text] : files) std::ofstream(folder.path() / name) << text;

  std::string output;
  ASSERT_EQ(run(commands.at("build and run"), folder.path(), output), 0) << output;
  expect_plant1(printed_solution(output));
  EXPECT_FALSE(fs::exists(folder.path() / "bldpar.txt"));
  for (const char* file : {"vukres.f", "vukopt.f", "plant1.out", "plant1.act"})
    EXPECT_TRUE(fs::exists(folder.path() / file)) << file;
  // The end of the output that the page shows.
  const std::map<std::string, std::string> shown = fenced_blocks(page, "output");
  ASSERT_EQ(shown.count("build and run"), 1u);
  const Solution printed = printed_solution(output);
  const Solution on_page = printed_solution(shown.at("build and run"));
  EXPECT_EQ(on_page.status, printed.status);
  ASSERT_EQ(on_page.x.size(), printed.x.size());
  for (std::size_t j = 0; j < printed.x.size(); ++j) EXPECT_NEAR(on_page.x[j], printed.x[j], 1e-12);

  // The report-file option of vuk.ini, read when the run starts, opens no report file in a
  // plant solver: the run prints only its own lines, the same as without it (but the times).
  const auto without_times = [](const std::string& text) {
    std::vector<std::string> lines = lines_of(text);
    for (std::string& line : lines)
      if (line.find(" secs ") != std::string::npos) line = line.substr(0, 34);
    return lines;
  };
  ASSERT_EQ(run("./plant1", folder.path(), output), 0) << output;
  const std::vector<std::string> own_lines = without_times(output);
  std::ofstream(folder.path() / "vuk.ini") << "Open Report File = Yes\n";
  ASSERT_EQ(run("./plant1", folder.path(), output), 0) << output;
  EXPECT_EQ(without_times(output), own_lines);
  EXPECT_FALSE(fs::exists(folder.path() / "plant1.rpt"));
  fs::remove(folder.path() / "vuk.ini");

  ASSERT_EQ(run(commands.at("specification report"), folder.path(), output), 0) << output;
  EXPECT_NE(output.find("      4 variables          4 equations          0 REQUIRED "
                        "specifications"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find(" ISTAT  1"), std::string::npos) << output;
}

// The page's accuracy figures: its commands build PLANT2 of the data folder, and each row's
// option lines, put in a vuk.ini beside the solver, give the row's x to the digits the page
// states and its distance from the answer 1 to the figure stated.
TEST_F(PlantSolverDocsTest, PageAccuracyFiguresOfPlant2) {
  const std::string page = slurp(kSourceDir / "docs" / "plant-solver.md");
  ScopedTempDir folder("vuk_accuracy_");
  const std::string commands = data_folder_commands(page, "accuracy", folder.path());
  ASSERT_FALSE(commands.empty());

  // The table after its marker: the option lines in backticks, x, and x - 1.
  struct Row {
    std::vector<std::string> options;
    std::string x, error;
  };
  std::vector<Row> rows;
  const std::vector<std::string> lines = lines_of(page);
  const auto marker = std::find(lines.begin(), lines.end(), "<!-- accuracy: PLANT2 -->");
  ASSERT_NE(marker, lines.end());
  for (auto it = marker + 3; it != lines.end() && it->rfind("| ", 0) == 0; ++it) {
    std::vector<std::string> cells;
    std::istringstream in(it->substr(2));
    for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
    ASSERT_GE(cells.size(), 3u) << *it;
    Row row;
    for (std::size_t at = cells[0].find('`'); at != std::string::npos;) {
      const std::size_t close = cells[0].find('`', at + 1);
      row.options.push_back(cells[0].substr(at + 1, close - at - 1));
      at = cells[0].find('`', close + 1);
    }
    std::istringstream(cells[1]) >> row.x;
    std::istringstream(cells[2]) >> row.error;
    rows.push_back(row);
  }
  ASSERT_GE(rows.size(), 4u);
  ASSERT_TRUE(rows.front().options.empty()) << "the first row is the defaults";

  std::string output;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.options));
    std::ofstream ini(folder.path() / "vuk.ini");
    for (const std::string& option : row.options) ini << option << "\n";
    ini.close();
    if (&row == &rows.front()) {
      ASSERT_EQ(run(commands, folder.path(), output), 0) << output;
    } else {
      ASSERT_EQ(run("./plant2", folder.path(), output), 0) << output;
    }
    const Solution s = printed_solution(output);
    ASSERT_EQ(s.status, 0) << output;
    ASSERT_EQ(s.x.size(), 2u);
    // x to half a unit of its last stated decimal.
    const std::size_t decimals = row.x.size() - row.x.find('.') - 1;
    EXPECT_NEAR(s.x[0], std::stod(row.x), 0.5 * std::pow(10.0, -static_cast<double>(decimals)));
    // x - 1 to a tenth of the figure stated.
    EXPECT_NEAR(s.x[0] - 1.0, std::stod(row.error), 0.1 * std::fabs(std::stod(row.error)));
  }
}

// The page's worked reconciliation: its commands build PLANT4 of the data folder and the run
// gives each value of the page's table to half a unit of its last decimal; the values are
// also the reconciliation worked by hand (F1 = 70/9, F2 = 160/9, F3 = 230/9, J = 100/9).
TEST_F(PlantSolverDocsTest, PageReconciliationOfPlant4) {
  const std::string page = slurp(kSourceDir / "docs" / "plant-solver.md");
  ScopedTempDir folder("vuk_reconciliation_");
  const std::string commands = data_folder_commands(page, "reconciliation", folder.path());
  ASSERT_FALSE(commands.empty());
  std::string output;
  const int exit_status = run(commands, folder.path(), output);
  const Solution s = printed_solution(output);
  ASSERT_EQ(s.x.size(), 10u) << output;

  const std::vector<std::string> lines = lines_of(page);
  const auto marker = std::find(lines.begin(), lines.end(), "<!-- reconciliation: PLANT4 -->");
  ASSERT_NE(marker, lines.end());
  std::size_t rows = 0;
  for (auto it = marker + 3; it != lines.end() && it->rfind("| ", 0) == 0; ++it) {
    std::vector<std::string> cells;
    std::istringstream in(it->substr(2));
    for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
    ASSERT_GE(cells.size(), 3u) << *it;
    const std::size_t j = std::stoul(cells[0]);
    std::string value;
    std::istringstream(cells[2]) >> value;
    ASSERT_GE(j, 1u);
    ASSERT_LE(j, s.x.size());
    const std::size_t decimals = value.size() - value.find('.') - 1;
    EXPECT_NEAR(s.x[j - 1], std::stod(value), 0.5 * std::pow(10.0, -static_cast<double>(decimals)))
        << *it;
    ++rows;
  }
  EXPECT_EQ(rows, 7u);
  const double by_hand[] = {70.0 / 9.0, 160.0 / 9.0, 230.0 / 9.0};
  for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(s.x[j], by_hand[j], 5e-4);
  EXPECT_NEAR(s.x[6], 100.0 / 9.0, 5e-4);
  EXPECT_EQ(exit_status, 0) << output;
  EXPECT_EQ(s.status, 0) << output;
}

}  // namespace
}  // namespace vuk::testing
