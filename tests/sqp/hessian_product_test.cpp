// The quasi-Newton Hessian product against the dense matrix D + sum a u u' + b v v'.
#include <gtest/gtest.h>

#include <vector>

#include "sqp/vuk_sqp.h"

namespace {

using vuk::i64;
using Vec = std::vector<double>;

Vec dense_product(i64 n, i64 k, const Vec& d, const Vec& a, const Vec& b, const Vec& u,
                  const Vec& w, const Vec& x) {
  std::vector<Vec> h(static_cast<size_t>(n), Vec(static_cast<size_t>(n), 0.0));
  for (i64 i = 0; i < n; ++i) h[i][i] = d[i];
  for (i64 p = 0; p < k; ++p)
    for (i64 i = 0; i < n; ++i)
      for (i64 j = 0; j < n; ++j)
        h[i][j] += a[p] * u[p * n + i] * u[p * n + j] + b[p] * w[p * n + i] * w[p * n + j];
  Vec out(static_cast<size_t>(n), 0.0);
  for (i64 i = 0; i < n; ++i)
    for (i64 j = 0; j < n; ++j) out[i] += h[i][j] * x[j];
  return out;
}

TEST(HessianProduct, EqualsTheDenseMatrixTimesTheVector) {
  const i64 n = 4;
  const Vec d = {2.0, 0.5, 1.0, 3.0};
  const Vec a = {0.25, 1.5, -0.1};
  const Vec b = {-0.5, -0.2, 0.3};
  const Vec u = {1.0, -2.0, 0.5, 3.0, 0.0, 1.0, 4.0, -1.0, 2.0, 2.0, -3.0, 0.5};
  const Vec w = {0.5, 1.0, -1.0, 2.0, 3.0, -0.5, 0.0, 1.0, -2.0, 1.0, 1.0, 1.0};
  const Vec x = {1.0, -1.0, 2.0, 0.5};
  for (i64 k : {0, 1, 3}) {
    Vec out(n, 99.0);
    BVECTR(&n, &k, d.data(), a.data(), b.data(), u.data(), w.data(), x.data(), out.data());
    const Vec want = dense_product(n, k, d, a, b, u, w, x);
    for (i64 i = 0; i < n; ++i) EXPECT_NEAR(out[i], want[i], 1e-12) << "k " << k << " i " << i;
  }
}

TEST(HessianProduct, NoStoredUpdatesGivesTheDiagonalProductWithoutReadingTheUpdates) {
  const i64 n = 3, k = -1;
  const Vec d = {2.0, 0.5, 4.0}, x = {1.0, 6.0, -0.25};
  Vec out(n, 0.0);
  BVECTR(&n, &k, d.data(), nullptr, nullptr, nullptr, nullptr, x.data(), out.data());
  EXPECT_EQ(out, (Vec{2.0, 3.0, -1.0}));
}

}  // namespace
