// Test helper: the dense LU of LAPACK, the independent reference for solves with small
// matrices (LAPACK is a test-only dependency).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "support/lapack.h"

namespace vuk::testing {

class DenseLu {
 public:
  // The square matrix of order N given by columns (column-major, N * N values).
  DenseLu(int n, std::vector<double> columns)
      : n_(n), lu_(std::move(columns)), piv_(static_cast<std::size_t>(n)) {
    int info = 0;
    dgetrf_(&n_, &n_, lu_.data(), &n_, piv_.data(), &info);
    EXPECT_EQ(info, 0) << "the reference matrix is singular";
  }

  // A x = b, or A' x = b with TRANSPOSE.
  std::vector<double> solve(std::vector<double> b, bool transpose) const {
    const int one = 1;
    int info = 0;
    dgetrs_(transpose ? "T" : "N", &n_, &one, lu_.data(), &n_, piv_.data(), b.data(), &n_, &info,
            1);
    EXPECT_EQ(info, 0);
    return b;
  }

 private:
  int n_;
  std::vector<double> lu_;
  std::vector<int> piv_;
};

}  // namespace vuk::testing
