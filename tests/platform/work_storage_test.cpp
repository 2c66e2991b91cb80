// The storage of the sparse LU's work arrays: pieces handed out, packed or in pages of their
// own, never overlap, keep what is written in them while others come and go, and return to
// the regions for reuse.
#include "platform/sparse/work_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace vuk::sparse {
namespace {

struct Piece {
  unsigned char* p;
  std::size_t bytes;
  unsigned char stamp;
};

// Writes the stamp over the first and last bytes of the piece and a few in between.
void stamp(const Piece& x) {
  const std::size_t edge = std::min<std::size_t>(x.bytes, 256);
  std::memset(x.p, x.stamp, edge);
  std::memset(x.p + x.bytes - edge, x.stamp, edge);
  for (std::size_t at = 0; at < x.bytes; at += 256 * 1024) x.p[at] = x.stamp;
}

bool intact(const Piece& x) {
  const std::size_t edge = std::min<std::size_t>(x.bytes, 256);
  for (std::size_t k = 0; k < edge; ++k) {
    if (x.p[k] != x.stamp || x.p[x.bytes - 1 - k] != x.stamp) return false;
  }
  for (std::size_t at = 0; at < x.bytes; at += 256 * 1024) {
    if (x.p[at] != x.stamp) return false;
  }
  return true;
}

void expect_apart(std::vector<Piece> live) {
  std::sort(live.begin(), live.end(), [](const Piece& a, const Piece& b) { return a.p < b.p; });
  for (std::size_t k = 1; k < live.size(); ++k) {
    EXPECT_LE(live[k - 1].p + live[k - 1].bytes, live[k].p) << "pieces overlap";
  }
}

TEST(WorkStorage, PiecesStayApartAndKeepTheirContentsWhileOthersComeAndGo) {
  // Sizes on both sides of a large page and of the smallest region request, as the arrays of
  // an analysis have them; pieces are taken and given back in a random order.
  const std::size_t sizes[] = {kLeastRegionBytes, 5000,           64 * 1024 + 8,
                               1 << 20,           (2 << 20) - 64, 2 << 20,
                               (2 << 20) + 1,     7 << 20,        70 << 20};
  std::mt19937 rng(12345);
  std::vector<Piece> live;
  unsigned char next_stamp = 1;
  for (int step = 0; step < 250; ++step) {
    const bool take = live.empty() || (live.size() < 24 && rng() % 3 != 0);
    if (take) {
      const std::size_t bytes = sizes[rng() % std::size(sizes)];
      void* p = nullptr;
      if (rng() % 2 == 0) {
        // Room that may stay unwritten: a large piece takes large pages of its own.
        const RoomRequest request;
        p = take_work_storage(bytes);
      } else {
        p = take_work_storage(bytes);
      }
      Piece x{static_cast<unsigned char*>(p), bytes, next_stamp++};
      if (next_stamp == 0) next_stamp = 1;
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(x.p) % 64, 0u);
      stamp(x);
      live.push_back(x);
    } else {
      const std::size_t k = rng() % live.size();
      ASSERT_TRUE(intact(live[k])) << "piece of " << live[k].bytes << " bytes overwritten";
      give_back_work_storage(live[k].p, live[k].bytes);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
    }
    expect_apart(live);
  }
  for (const Piece& x : live) {
    EXPECT_TRUE(intact(x));
    give_back_work_storage(x.p, x.bytes);
  }
}

TEST(WorkStorage, VectorsGrowShrinkAndSwapAcrossTheRegions) {
  // A vector growing from operator new's storage into the regions and past a large page
  // keeps its elements; swapped vectors give back the storage they hold.
  WorkVector<std::int64_t> a, b;
  for (std::int64_t k = 0; k < 700000; ++k) a.push_back(3 * k + 1);
  b.assign(1000, 7);
  a.swap(b);
  ASSERT_EQ(b.size(), 700000u);
  ASSERT_EQ(a.size(), 1000u);
  for (std::int64_t k = 0; k < 700000; ++k) ASSERT_EQ(b[static_cast<std::size_t>(k)], 3 * k + 1);
  EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](std::int64_t v) { return v == 7; }));
  b.resize(10);
  b.shrink_to_fit();
  EXPECT_EQ(b[9], 28);
  a.resize(3 << 20, 5);
  EXPECT_EQ(a[999], 7);
  EXPECT_EQ(a.back(), 5);
}

}  // namespace
}  // namespace vuk::sparse
