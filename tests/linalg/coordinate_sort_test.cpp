// The in-place sort of coordinate entries by one index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "linalg/vuk_linalg.h"

namespace {

using i64 = std::int64_t;

// Every entry lands in the block of its key, carrying its value and companion index; the
// pointers give the block starts and the keys come back as -JDISP.
TEST(CoordinateSort, GroupsEntriesByKeyWithTheirCompanions) {
  for (i64 disp : {i64{0}, i64{3}}) {
    const i64 keys = 7, entries = 40;
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<i64> key(1, keys - 1);  // key 7 stays empty
    std::vector<double> a(entries);
    std::vector<i64> inum(entries), jnum(entries), jptr(keys, -1);
    std::vector<std::tuple<i64, double, i64>> given;
    for (i64 k = 0; k < entries; ++k) {
      const i64 j = key(rng);
      a[k] = 0.5 + static_cast<double>(k);
      inum[k] = 100 + k;
      jnum[k] = j - disp;
      given.emplace_back(j, a[k], inum[k]);
    }
    MC20AD(&keys, &entries, a.data(), inum.data(), jptr.data(), jnum.data(), &disp);
    std::vector<std::tuple<i64, double, i64>> sorted;
    for (i64 j = 1; j <= keys; ++j) {
      const i64 end = j < keys ? jptr[j] : entries + 1;
      EXPECT_LE(jptr[j - 1], end);
      for (i64 k = jptr[j - 1]; k < end; ++k) sorted.emplace_back(j, a[k - 1], inum[k - 1]);
    }
    EXPECT_EQ(jptr[keys - 1], entries + 1);
    std::sort(given.begin(), given.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, given);
    EXPECT_EQ(jnum, std::vector<i64>(entries, -disp));
  }
}

// A key outside 1..NC has no block: nothing is moved or written.
TEST(CoordinateSort, KeyOutsideTheRangeLeavesTheArrays) {
  const i64 keys = 3, entries = 4, disp = 0;
  std::vector<double> a = {1.0, 2.0, 3.0, 4.0};
  std::vector<i64> inum = {5, 6, 7, 8}, jnum = {3, 1, 4, 2}, jptr = {-1, -1, -1};
  MC20AD(&keys, &entries, a.data(), inum.data(), jptr.data(), jnum.data(), &disp);
  EXPECT_EQ(a, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
  EXPECT_EQ(inum, (std::vector<i64>{5, 6, 7, 8}));
  EXPECT_EQ(jnum, (std::vector<i64>{3, 1, 4, 2}));
  EXPECT_EQ(jptr, (std::vector<i64>{-1, -1, -1}));
}

}  // namespace
