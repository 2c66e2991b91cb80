// Whole solves through the host interface, their solver report (OUT), active-bounds report
// (ACT) and the console lines handed to the host compared line by line with golden files.
// Only dates, times of day and timings are masked, value by value.
//
// Set VUK_UPDATE_GOLDEN=1 to write the golden files from the current output.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/vuk_options.h"
#include "solve/bowl_model.h"
#include "solve/solve_fixture.h"

namespace vuk::testing {
namespace {


// The free optimum lies near x = (-0.10, 1.33, 1.78); an upper bound of 1 on x2 is active at
// the bounded one. The descriptions fill their 30 columns and the equation names pass 40.
example::Problem bowl_problem(double x2_upper) {
  example::Problem p;
  p.name = "BOWL";
  p.solution_case = example::kOptimize;
  p.variables = {{"X1", "First variable of the bowl xxxx", 0.5, -1.0e20, 1.0e20, 'B', 'O'},
                 {"X2", "Second", 0.5, 0.0, x2_upper, 'B', ' '},
                 {"X3", "Third", 2.0, -1.0e20, 10.0, 'B', ' '}};
  p.equations = {"SUM OF THE THREE VARIABLES EQUALS THREE, A DESCRIPTION OF 65 CHAR",
                 "PARABOLA"};
  p.row_start = {1, 4, 7};
  p.columns = {1, 2, 3, 1, 2, 3};
  p.objective_variables = {1, 2, 3};
  return p;
}

std::vector<std::string> read_lines(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Replaces the characters [first, last) of LINE by '#'.
void blot(std::string& line, std::size_t first, std::size_t last) {
  for (std::size_t k = first; k < last && k < line.size(); ++k) line[k] = '#';
}

// Masks every run of number characters (digits, point, sign, exponent letter) holding a digit.
void mask_numbers(std::string& line) {
  const auto numeric = [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'D';
  };
  std::size_t k = 0;
  while (k < line.size()) {
    if (!numeric(line[k])) {
      ++k;
      continue;
    }
    std::size_t end = k;
    bool digit = false;
    for (; end < line.size() && numeric(line[end]); ++end)
      if (std::isdigit(static_cast<unsigned char>(line[end]))) digit = true;
    if (digit) blot(line, k, end);
    k = end;
  }
}

// Masks the numbers of a timing line and closes up the blanks around each mask, so that a
// value printed one digit wider or overflowing its field ('*') still matches.
std::string masked_timing(std::string line) {
  for (char& c : line)
    if (c == '*') c = '0';
  mask_numbers(line);
  std::string out;
  std::size_t k = 0;
  while (k < line.size()) {
    if (line[k] != ' ' && line[k] != '#') {
      out += line[k++];
      continue;
    }
    std::size_t end = k;
    bool mask = false;
    for (; end < line.size() && (line[end] == ' ' || line[end] == '#'); ++end)
      if (line[end] == '#') mask = true;
    out += mask ? std::string(" # ") : line.substr(k, end - k);
    k = end;
  }
  return out;
}

// Dates, times of day and timings: the values only, never their lines.
std::vector<std::string> masked(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    // The clock's values are right-aligned after their label; an hour before ten is one
    // character shorter, so the value and the blanks before it become one mark.
    for (const std::string_view label : {"Time of run", "Date of run"}) {
      const std::size_t at = line.find(label);
      if (at != std::string::npos) line = line.substr(0, at + label.size()) + " #";
    }
    if (line.find(" secs") != std::string::npos || line.find("time (seconds)") != std::string::npos)
      line = masked_timing(line);
  }
  return lines;
}

std::filesystem::path golden_path(const std::string& name) {
  return std::filesystem::path(VUK_TEST_DATA_DIR) / (name + ".golden");
}

// Compares the lines with the golden file NAME, or writes it when asked to.
void expect_golden(const std::string& name, const std::vector<std::string>& actual_lines) {
  const std::vector<std::string> actual = masked(actual_lines);
  const std::filesystem::path file = golden_path(name);
  const char* update = std::getenv("VUK_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : actual) out << line << '\n';
    return;
  }
  const std::vector<std::string> want = read_lines(file);
  ASSERT_FALSE(want.empty()) << "no golden file " << file;
  const std::size_t n = std::min(want.size(), actual.size());
  for (std::size_t i = 0; i < n; ++i)
    ASSERT_EQ(actual[i], want[i]) << name << " line " << i + 1;
  EXPECT_EQ(actual.size(), want.size()) << name << ": line counts differ";
}

struct GoldenCase {
  const char* name;
  double x2_upper;
  i64 max_iterations;
  i64 expected_status;
};

class SolverReportGolden : public SolveTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(SolverReportGolden, EveryBlockMatches) {
  const GoldenCase& c = GetParam();
  Bowl model;
  example::HostRun run = make_run(bowl_problem(c.x2_upper), model);
  run.iparam[0] = c.max_iterations;
  const i64 status = run.solve();
  EXPECT_EQ(status, c.expected_status) << example::status_text(status);
  const std::string name = c.name;
  expect_golden(name + ".out", read_lines(dir_ / "bowl.qtslv"));
  expect_golden(name + ".act", read_lines(dir_ / "bowl.qtact"));
  expect_golden(name + ".std", split_lines(host_text()));
}

INSTANTIATE_TEST_SUITE_P(Solves, SolverReportGolden,
                         ::testing::Values(GoldenCase{"converges", 1.0e20, 50, 0},
                                           GoldenCase{"iteration_limit", 1.0e20, 2, -4},
                                           GoldenCase{"bound_active", 1.0, 50, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A platform code without a clock leaves the time of day as the report finds it: the run
// header shows blanks there, never what the memory held.
TEST_F(SolveTest, WithoutAClockTheTimeOfRunIsBlank) {
  VUK_OPTMCH.computer_type = 1;
  Bowl model;
  example::HostRun run = make_run(bowl_problem(1.0e20), model);
  EXPECT_EQ(run.solve(), 0);
  std::vector<std::string> time_lines;
  for (std::string line : read_lines(dir_ / "bowl.qtslv")) {
    if (line.find("Time of run") == std::string::npos) continue;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    time_lines.push_back(line);
  }
  EXPECT_EQ(time_lines, std::vector<std::string>{std::string(15, ' ') + "Time of run"});
}

}  // namespace
}  // namespace vuk::testing
