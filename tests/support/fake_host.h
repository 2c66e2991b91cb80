// Test helper: the routines the owner of the model supplies, over small in-memory work
// arrays and a table of variable names. Every access is checked against the arrays, so a
// routine that reads or stores outside them fails the test instead of corrupting memory.
#pragma once

#include <string>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::testing {

struct NameSearch {
  i64 first, count, prefix, search;
  std::string name;  // trimmed
};

struct RealStore {
  i64 position, element;
  double value;
  bool operator==(const RealStore&) const = default;
};

struct FakeHost {
  std::vector<double> rw;
  std::vector<i64> iw;
  std::string cw;
  // Name table by position: a name matches when its text after the first PREFIX characters
  // equals the searched name; SEARCH 1 looks at COUNT names from FIRST, 0 at all of them.
  std::vector<std::string> names;
  std::vector<NameSearch> searches;
  std::vector<RealStore> real_stores;
  std::vector<i64> char_store_positions;
  std::vector<std::pair<i64, i64>> objective_marks;  // (index, switch)
};

// The one fake the host-supplied routines of this test program use; cleared by reset.
FakeHost& fake_host();
void reset_fake_host();

}  // namespace vuk::testing
