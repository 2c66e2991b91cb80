// Test helper: message lines as the router writes them on a unit.
#pragma once

#include <string>
#include <vector>

#include "include/fstring.h"

namespace vuk::testing {

// A message line as it reaches a unit: 80 columns, trailing blanks kept.
inline std::string rec(const std::string& text) {
  return fpad(text, 80);
}

inline std::vector<std::string> recs(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(rec(l));
  return out;
}

}  // namespace vuk::testing
