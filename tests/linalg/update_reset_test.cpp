// The reset of the column-replacement factors to the identity, with which the QP solver
// starts them and recovers from a failed replacement.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "linalg/vuk_linalg.h"

namespace {

using i64 = std::int64_t;

TEST(UpdateReset, StartsTheUpdateFactorsFromTheIdentity) {
  const i64 n = 3, ia = 5;
  std::vector<double> a(ia, 7.0);
  std::vector<i64> ind(2 * ia, 7), ip(2 * n, 7), iw(4 * n, 7);
  double g = -6.0;
  LSOLVD.lenl = LSOLVD.lenu = LSOLVD.ncp = LSOLVD.lrow = LSOLVD.lcol = 9;
  VUK_UPDRESET(&n, &ia, a.data(), ind.data(), ip.data(), iw.data(), &g);
  EXPECT_EQ(g, 1.0);
  EXPECT_EQ(a, (std::vector<double>{1.0, 1.0, 1.0, 7.0, 7.0}));
  EXPECT_EQ(ind, (std::vector<i64>{1, 2, 3, 7, 7, 1, 2, 3, 7, 7}));
  EXPECT_EQ(ip, (std::vector<i64>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(iw, (std::vector<i64>{1, 1, 1, 1, 1, 1, 1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(LSOLVD.lenl, 0);
  EXPECT_EQ(LSOLVD.lenu, 3);
  EXPECT_EQ(LSOLVD.ncp, 0);
  EXPECT_EQ(LSOLVD.lrow, 3);
  EXPECT_EQ(LSOLVD.lcol, 3);

  // Storage shorter than the order: nothing is written and the factors stay unusable.
  const i64 short_ia = 2;
  std::vector<double> b(2, 7.0);
  g = 1.0;
  VUK_UPDRESET(&n, &short_ia, b.data(), ind.data(), ip.data(), iw.data(), &g);
  EXPECT_EQ(g, -7.0);
  EXPECT_EQ(b, (std::vector<double>{7.0, 7.0}));
  EXPECT_EQ(LSOLVD.lenu, 3);
}

}  // namespace
