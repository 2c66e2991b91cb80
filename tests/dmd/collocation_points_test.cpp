// Collocation points and weights of one spline, checked against closed forms and against
// Gauss-Jacobi nodes computed here from the eigenvalues of the Jacobi matrix (LAPACK).
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <numeric>
#include <vector>

#include "dmd/vuk_dmd.h"

extern "C" void dstev_(const char* jobz, const int* n, double* d, double* e, double* z,
                       const int* ldz, double* work, int* info, std::size_t jobz_len);

namespace {

using vuk::i64;

// The points and node-polynomial derivatives of one spline.
struct Spline {
  std::vector<double> root, d1, d2, d3;
  i64 nt = 0, n0 = 1, n1 = 1;
};

Spline points(i64 nt, double alfa, double beta, i64 n0 = 1, i64 n1 = 1) {
  Spline s;
  s.nt = nt;
  s.n0 = n0;
  s.n1 = n1;
  const i64 n = nt - n0 - n1;
  s.root.assign(static_cast<std::size_t>(nt), -7.0);
  s.d1 = s.d2 = s.d3 = s.root;
  DMDPLY(&nt, &nt, &n, &n0, &n1, &alfa, &beta, s.d1.data(), s.d2.data(), s.d3.data(),
         s.root.data());
  return s;
}

std::vector<double> row(const Spline& s, i64 i, i64 id) {
  std::vector<double> w(static_cast<std::size_t>(s.nt), -7.0);
  DMDDSC(&s.nt, &s.nt, &s.n0, &s.n1, &i, &id, s.d1.data(), s.d2.data(), s.d3.data(), s.root.data(),
         w.data());
  return w;
}

std::vector<double> lagrange(const Spline& s, double tau) {
  std::vector<double> w(static_cast<std::size_t>(s.nt), -7.0);
  DMDLGR(&s.nt, &s.nt, &tau, s.root.data(), s.d1.data(), w.data());
  return w;
}

// Zeros of the Jacobi polynomial orthogonal on [0,1] with weight x^beta (1-x)^alfa: the
// Gauss-Jacobi nodes of (1-t)^alfa (1+t)^beta on [-1,1], from the eigenvalues of the
// symmetric Jacobi matrix of the three-term recurrence, mapped by x = (1 + t) / 2.
std::vector<double> gauss_jacobi_nodes(int n, double a, double b) {
  std::vector<double> diag(static_cast<std::size_t>(n)), off(static_cast<std::size_t>(n), 0.0);
  for (int k = 0; k < n; ++k) {
    const double s = 2.0 * k + a + b;
    diag[k] = k == 0 ? (b - a) / (a + b + 2.0) : (b * b - a * a) / (s * (s + 2.0));
    if (k >= 1)
      off[k - 1] =
          std::sqrt(4.0 * k * (k + a) * (k + b) * (k + a + b) / (s * s * (s + 1.0) * (s - 1.0)));
  }
  int info = 0, one = 1;
  double z = 0.0, work = 0.0;
  dstev_("N", &n, diag.data(), off.data(), &z, &one, &work, &info, 1);
  EXPECT_EQ(info, 0);
  for (double& t : diag) t = (1.0 + t) / 2.0;
  return diag;  // ascending
}

struct Pair {
  double alfa, beta;
};
constexpr Pair kPairs[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// The interior points of small splines against their closed forms, with both end points.
TEST(CollocationPoints, SmallSplinesHaveTheirClosedFormPoints) {
  const double r3 = std::sqrt(3.0), r5 = std::sqrt(5.0), r6 = std::sqrt(6.0);
  struct Case {
    i64 nt;
    Pair pair;
    std::vector<double> interior;
  };
  const std::vector<Case> cases = {
      {2, {0, 0}, {}},
      {2, {1, 1}, {}},
      {3, {0, 0}, {0.5}},
      {3, {1, 0}, {1.0 / 3.0}},
      {3, {0, 1}, {2.0 / 3.0}},
      {3, {1, 1}, {0.5}},
      {4, {0, 0}, {(1 - 1 / r3) / 2, (1 + 1 / r3) / 2}},
      {4, {1, 0}, {(4 - r6) / 10, (4 + r6) / 10}},
      {4, {0, 1}, {(6 - r6) / 10, (6 + r6) / 10}},
      {4, {1, 1}, {(5 - r5) / 10, (5 + r5) / 10}},
      {5, {0, 0}, {(1 - std::sqrt(0.6)) / 2, 0.5, (1 + std::sqrt(0.6)) / 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "NT " << c.nt << " (" << c.pair.alfa << ", " << c.pair.beta << ")");
    const Spline s = points(c.nt, c.pair.alfa, c.pair.beta);
    std::vector<double> expected{0.0};
    expected.insert(expected.end(), c.interior.begin(), c.interior.end());
    expected.push_back(1.0);
    ASSERT_EQ(s.root.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(s.root[k], expected[k], 1e-13);
  }
}

TEST(CollocationPoints, InteriorPointsAreTheGaussJacobiNodes) {
  for (const Pair p : kPairs) {
    for (int n = 1; n <= 10; ++n) {
      SCOPED_TRACE(::testing::Message()
                   << n << " interior points, (" << p.alfa << ", " << p.beta << ")");
      const std::vector<double> nodes = gauss_jacobi_nodes(n, p.alfa, p.beta);
      // Interior points only, then 0 in front, then both ends: the zeros stay the same.
      for (const auto& [n0, n1] : {std::pair<i64, i64>{0, 0}, {1, 0}, {1, 1}}) {
        const Spline s = points(n + n0 + n1, p.alfa, p.beta, n0, n1);
        for (int k = 0; k < n; ++k) EXPECT_NEAR(s.root[k + n0], nodes[k], 1e-12);
        if (n0 == 1) {
          EXPECT_EQ(s.root.front(), 0.0);
        }
        if (n1 == 1) {
          EXPECT_EQ(s.root.back(), 1.0);
        }
      }
    }
  }
}

// The derivatives of the node polynomial p(x) = prod (x - root_j), against products and
// sums computed directly from the points.
TEST(CollocationPoints, NodePolynomialDerivatives) {
  const Spline two = points(2, 0, 0);
  EXPECT_EQ(two.d1, (std::vector<double>{-1.0, 1.0}));
  EXPECT_EQ(two.d2, (std::vector<double>{2.0, 2.0}));
  const Spline s = points(6, 1, 0);
  for (std::size_t i = 0; i < s.root.size(); ++i) {
    std::vector<double> y;
    for (std::size_t j = 0; j < s.root.size(); ++j)
      if (j != i) y.push_back(s.root[i] - s.root[j]);
    // With q = prod y over the other points: p' = q, p'' = 2 q', p''' = 3 q'', and q', q''
    // are sums of the products that leave out one or two of the factors.
    const double prod = std::accumulate(y.begin(), y.end(), 1.0, std::multiplies<>());
    double singles = 0.0, pairs = 0.0;
    for (std::size_t a = 0; a < y.size(); ++a) {
      singles += prod / y[a];
      for (std::size_t b = a + 1; b < y.size(); ++b) pairs += prod / (y[a] * y[b]);
    }
    EXPECT_NEAR(s.d1[i], prod, 1e-13);
    EXPECT_NEAR(s.d2[i], 2.0 * singles, 1e-12);
    EXPECT_NEAR(s.d3[i], 6.0 * pairs, 1e-11);
  }
}

// The Newton iteration is capped: exponents for which it cannot settle still return.
TEST(CollocationPoints, UnusableExponentsStillReturn) {
  const Spline s = points(5, std::nan(""), 0.0);
  EXPECT_TRUE(std::isnan(s.root[1]));
  EXPECT_EQ(s.root.front(), 0.0);
  EXPECT_EQ(s.root.back(), 1.0);
  // Points that do not fit in NT change nothing.
  i64 nt = 2, n = 3, n0 = 1, n1 = 1;
  double alfa = 0, beta = 0;
  std::vector<double> d1(8, -7.0), d2 = d1, d3 = d1, root = d1;
  DMDPLY(&nt, &nt, &n, &n0, &n1, &alfa, &beta, d1.data(), d2.data(), d3.data(), root.data());
  EXPECT_EQ(root, std::vector<double>(8, -7.0));
  EXPECT_EQ(d1, std::vector<double>(8, -7.0));
}

TEST(CollocationWeights, ThreePointGaussRows) {
  const Spline s = points(3, 0, 0);
  EXPECT_EQ(row(s, 1, 1), (std::vector<double>{-3.0, 4.0, -1.0}));
  EXPECT_EQ(row(s, 2, 1), (std::vector<double>{-1.0, 0.0, 1.0}));
  EXPECT_EQ(row(s, 3, 1), (std::vector<double>{1.0, -4.0, 3.0}));
  const Spline two = points(2, 1, 0);
  EXPECT_EQ(row(two, 1, 1), (std::vector<double>{-1.0, 1.0}));
  EXPECT_EQ(row(two, 2, 1), (std::vector<double>{-1.0, 1.0}));
}

// First and second derivative rows differentiate every polynomial of degree below NT exactly,
// so every row sums to 0; the Lagrange weights reproduce those polynomials between points.
TEST(CollocationWeights, RowsAreExactOnPolynomials) {
  for (const Pair p : kPairs) {
    for (i64 nt = 2; nt <= 8; ++nt) {
      SCOPED_TRACE(::testing::Message() << "NT " << nt << " (" << p.alfa << ", " << p.beta << ")");
      const Spline s = points(nt, p.alfa, p.beta);
      for (i64 degree = 0; degree < nt; ++degree) {
        const auto f = [&](double x) { return std::pow(x, static_cast<double>(degree)); };
        const auto df = [&](double x) {
          return degree == 0 ? 0.0 : degree * std::pow(x, static_cast<double>(degree - 1));
        };
        const auto d2f = [&](double x) {
          return degree < 2 ? 0.0
                            : degree * (degree - 1) * std::pow(x, static_cast<double>(degree - 2));
        };
        for (i64 i = 1; i <= nt; ++i) {
          const std::vector<double> w1 = row(s, i, 1), w2 = row(s, i, 2);
          double first = 0.0, second = 0.0;
          for (i64 k = 0; k < nt; ++k) {
            first += w1[k] * f(s.root[k]);
            second += w2[k] * f(s.root[k]);
          }
          const double x = s.root[i - 1];
          EXPECT_NEAR(first, df(x), 1e-9 * (1 + std::abs(df(x))));
          EXPECT_NEAR(second, d2f(x), 1e-7 * (1 + std::abs(d2f(x))));
        }
        for (const double tau : {0.05, 0.37, 0.5 + 1e-3, 0.93}) {
          const std::vector<double> w = lagrange(s, tau);
          double value = 0.0;
          for (i64 k = 0; k < nt; ++k) value += w[k] * f(s.root[k]);
          EXPECT_NEAR(value, f(tau), 1e-12);
        }
      }
      for (i64 i = 1; i <= nt; ++i) {
        const std::vector<double> w = row(s, i, 1);
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), 0.0, 1e-10);
      }
    }
  }
}

TEST(CollocationWeights, LagrangeWeightsAtAPointAreItsUnitVector) {
  const Spline s = points(5, 0, 1);
  for (std::size_t k = 0; k < s.root.size(); ++k) {
    std::vector<double> unit(s.root.size(), 0.0);
    unit[k] = 1.0;
    EXPECT_EQ(lagrange(s, s.root[k]), unit);
  }
}

TEST(CollocationWeights, QuadratureRows) {
  // Gauss-Legendre weights on [0,1] from the interior points alone.
  const Spline g2 = points(2, 0, 0, 0, 0);
  const std::vector<double> w2 = row(g2, 1, 3);
  EXPECT_NEAR(w2[0], 0.5, 1e-14);
  EXPECT_NEAR(w2[1], 0.5, 1e-14);
  const Spline g3 = points(3, 0, 0, 0, 0);
  const std::vector<double> w3 = row(g3, 1, 3);
  const std::vector<double> expected{5.0 / 18, 8.0 / 18, 5.0 / 18};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(w3[k], expected[k], 1e-14);
  // With both end points, the ends get the weight 0.
  const Spline l3 = points(3, 0, 0);
  const std::vector<double> w = row(l3, 1, 3);
  EXPECT_EQ(w[0], 0.0);
  EXPECT_NEAR(w[1], 1.0, 1e-15);
  EXPECT_EQ(w[2], 0.0);
}

TEST(CollocationWeights, PointOutsideTheSplineChangesNothing) {
  const Spline s = points(3, 0, 0);
  EXPECT_EQ(row(s, 0, 1), std::vector<double>(3, -7.0));
  EXPECT_EQ(row(s, 4, 2), std::vector<double>(3, -7.0));
}

// DMDSET: each spline's column of NM entries and its AC block of NM rows of NM, with the first
// exponent pair for every spline; entries beyond a spline's points stay untouched.
TEST(CollocationSetUp, EverySplineFillsItsOwnColumnsWithTheFirstExponents) {
  const i64 nsi = 4, ns = 3, nm = 5;
  const i64 nst = nm * nsi, nsm = nm * nm * nsi;
  const std::vector<double> alfa{1.0, 0.0, 0.0}, beta{0.0, 1.0, 1.0};
  const std::vector<i64> ntdmd{3, 5, 4}, n0{1, 1, 1}, n1{1, 1, 1};
  std::vector<i64> np(3);
  for (int e = 0; e < 3; ++e) np[e] = ntdmd[e] - 2;
  const double kUntouched = -7.0;
  std::vector<double> ac(static_cast<std::size_t>(nsm), kUntouched), d1(nst, kUntouched),
      d2 = d1, d3 = d1, root = d1;
  DMDSET(&nsi, &ns, &nst, &nsm, &nm, alfa.data(), beta.data(), ac.data(), d1.data(), d2.data(),
         d3.data(), root.data(), np.data(), n0.data(), n1.data(), ntdmd.data());
  for (i64 e = 1; e <= ns; ++e) {
    SCOPED_TRACE(e);
    const Spline s = points(ntdmd[e - 1], 1.0, 0.0);  // ALFA(1), BETA(1)
    const std::size_t k0 = (e - 1) * nm;
    for (i64 k = 0; k < nm; ++k) {
      const bool used = k < ntdmd[e - 1];
      EXPECT_EQ(root[k0 + k], used ? s.root[k] : kUntouched);
      EXPECT_EQ(d1[k0 + k], used ? s.d1[k] : kUntouched);
      EXPECT_EQ(d2[k0 + k], used ? s.d2[k] : kUntouched);
      EXPECT_EQ(d3[k0 + k], used ? s.d3[k] : kUntouched);
    }
    for (i64 j = 1; j <= nm; ++j) {
      const std::vector<double> w = j <= ntdmd[e - 1] ? row(s, j, 1) : std::vector<double>();
      for (i64 k = 1; k <= nm; ++k) {
        const double entry = ac[(e - 1) * nm * nm + (j - 1) * nm + (k - 1)];
        EXPECT_EQ(entry, j <= ntdmd[e - 1] && k <= ntdmd[e - 1] ? w[k - 1] : kUntouched);
      }
    }
  }
  // Spline 4 lies beyond NS: untouched.
  for (std::size_t k = 3 * nm; k < static_cast<std::size_t>(nst); ++k)
    EXPECT_EQ(root[k], kUntouched);
}

TEST(CollocationSetUp, SplinesThatDoNotFitAreLeftAlone) {
  const i64 nsi = 2, ns = 2, nm = 3, nst = 6, nsm = 18;
  const double alfa = 0, beta = 0;
  const std::vector<i64> ntdmd{4, 3}, np{2, 1}, n0{1, 1}, n1{1, 1};
  std::vector<double> ac(nsm, -7.0), d1(nst, -7.0), d2 = d1, d3 = d1, root = d1;
  DMDSET(&nsi, &ns, &nst, &nsm, &nm, &alfa, &beta, ac.data(), d1.data(), d2.data(), d3.data(),
         root.data(), np.data(), n0.data(), n1.data(), ntdmd.data());
  EXPECT_EQ(root[0], -7.0);  // 4 points do not fit a column of 3
  EXPECT_EQ(root[3], 0.0);
  EXPECT_EQ(root[4], 0.5);
  EXPECT_EQ(root[5], 1.0);
}

}  // namespace
