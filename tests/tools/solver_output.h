// What a generated plant solver prints at its end: a line "STATUS" with the run's status and
// one line "X j value" for every variable, in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace vuk::testing {

struct Solution {
  std::int64_t status = 99;
  std::vector<double> x;
};

inline Solution printed_solution(const std::string& output) {
  Solution solution;
  std::istringstream out(output);
  for (std::string line; std::getline(out, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "STATUS") words >> solution.status;
    if (word == "X") {
      std::int64_t j = 0;
      double value = 0.0;
      words >> j >> value;
      EXPECT_EQ(j, static_cast<std::int64_t>(solution.x.size()) + 1);
      solution.x.push_back(value);
    }
  }
  return solution;
}

}  // namespace vuk::testing
