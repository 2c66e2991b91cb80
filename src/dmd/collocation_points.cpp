// Orthogonal collocation on one spline: the points (zeros of a Jacobi polynomial on [0,1]
// with the end points), the derivatives of the node polynomial, the derivative and quadrature
// weight rows and the Lagrange interpolation weights, after Villadsen and Michelsen's
// JCOBI, DFOPR and INTRP; and their application to every spline of a model.
#include <cmath>

#include "dmd/vuk_dmd.h"

namespace vuk::dmd {
namespace {

// Newton steps allowed for one zero. From the deflated start the iteration settles in a
// handful of steps for every exponent pair the library uses; exponents for which the
// polynomial has no zeros in reach (or NaN) would otherwise never end it.
constexpr int kMaxNewtonSteps = 100;
constexpr double kNewtonTolerance = 1e-9;
constexpr double kNextZeroOffset = 1e-4;

// Recurrence coefficients of the monic Jacobi polynomials on [0,1], in a(1..n) and b(1..n).
void recurrence(i64 n, double alfa, double beta, Array1<double> a, Array1<double> b) {
  const double ab = alfa + beta;
  const double ad = beta - alfa;
  const double ap = beta * alfa;
  a(1) = (ad / (ab + 2.0) + 1.0) / 2.0;
  b(1) = 0.0;
  for (i64 i = 2; i <= n; ++i) {
    const double z1 = static_cast<double>(i - 1);
    const double z = ab + 2.0 * z1;
    a(i) = (ab * ad / z / (z + 2.0) + 1.0) / 2.0;
    if (i == 2) {
      b(i) = (ab + ap + z1) / ((z + 1.0) * z * z);
    } else {
      const double zz = z * z;
      double y = z1 * (ab + z1);
      y = y * (ap + y);
      b(i) = y / (zz * (zz - 1.0));
    }
  }
}

// Zeros of the degree-n polynomial of the recurrence, by Newton's method with the zeros
// already found divided out.
void zeros(i64 n, Array1<const double> a, Array1<const double> b, Array1<double> root) {
  double x = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
      double p = 1.0, p_prev = 0.0, dp = 0.0, dp_prev = 0.0;
      for (i64 j = 1; j <= n; ++j) {
        const double p_next = (a(j) - x) * p - b(j) * p_prev;
        const double dp_next = (a(j) - x) * dp - b(j) * dp_prev - p;
        p_prev = p;
        dp_prev = dp;
        p = p_next;
        dp = dp_next;
      }
      double delta = p / dp;
      if (i > 1) {
        double q = 1.0;
        for (i64 j = 1; j < i; ++j) q -= delta / (x - root(j));
        delta /= q;
      }
      x -= delta;
      if (std::fabs(delta) <= kNewtonTolerance) break;
    }
    root(i) = x;
    x += kNextZeroOffset;
  }
}

}  // namespace
}  // namespace vuk::dmd

using vuk::Array1;
using vuk::i64;

extern "C" void DMDPLY(const i64* /*nd*/, const i64* nt, const i64* n, const i64* n0, const i64* n1,
                       const double* alfa, const double* beta, double* d1, double* d2, double* d3,
                       double* root) {
  const i64 total = *nt;
  const i64 interior = *n;
  const bool first = *n0 != 0;
  const bool last = *n1 == 1;
  // The interior zeros, shifted up when 0 goes in front, and the end point must all lie in
  // 1..NT: the recurrence is stored in D1 and D2 up to entry N.
  if (interior < 0 || interior > total || interior + (first ? 1 : 0) + (last ? 1 : 0) > total)
    return;
  const Array1<double> a(d1), b(d2), c(d3), r(root);
  if (interior > 0) {
    vuk::dmd::recurrence(interior, *alfa, *beta, a, b);
    vuk::dmd::zeros(interior, Array1<const double>(d1), Array1<const double>(d2), r);
  }
  if (first) {
    for (i64 i = interior; i >= 1; --i) r(i + 1) = r(i);
    r(1) = 0.0;
  }
  if (last) r(total) = 1.0;
  for (i64 i = 1; i <= total; ++i) {
    const double x = r(i);
    a(i) = 1.0;
    b(i) = 0.0;
    c(i) = 0.0;
    for (i64 j = 1; j <= total; ++j) {
      if (j == i) continue;
      const double y = x - r(j);
      c(i) = y * c(i) + 3.0 * b(i);
      b(i) = y * b(i) + 2.0 * a(i);
      a(i) = y * a(i);
    }
  }
}

extern "C" void DMDDSC(const i64* /*nd*/, const i64* nt, const i64* n0, const i64* n1, const i64* i,
                       const i64* id, const double* d1, const double* d2, const double* d3,
                       const double* root, double* wrow) {
  const Array1<const double> a(d1), b(d2), c(d3), r(root);
  const Array1<double> w(wrow);
  const i64 total = *nt;
  if (*id == 3) {
    double sum = 0.0;
    for (i64 j = 1; j <= total; ++j) {
      const double x = r(j);
      double v = x * (1.0 - x);
      if (*n0 == 0) v = v / (x * x);
      if (*n1 == 0) v = v / ((1.0 - x) * (1.0 - x));
      w(j) = v / (a(j) * a(j));
      sum += w(j);
    }
    for (i64 j = 1; j <= total; ++j) w(j) /= sum;
    return;
  }
  const i64 p = *i;
  if (p < 1 || p > total) return;
  for (i64 j = 1; j <= total; ++j) {
    if (j == p) {
      w(p) = *id == 1 ? b(p) / (2.0 * a(p)) : c(p) / (3.0 * a(p));
      continue;
    }
    const double y = r(p) - r(j);
    w(j) = a(p) / (a(j) * y);
    if (*id == 2) w(j) *= b(p) / a(p) - 2.0 / y;
  }
}

extern "C" void DMDLGR(const i64* /*nd*/, const i64* nt, const double* tau, const double* root,
                       const double* d1, double* xp) {
  const Array1<const double> r(root), a(d1);
  const Array1<double> w(xp);
  const i64 total = *nt;
  const double t = *tau;
  double p = 1.0;
  for (i64 k = 1; k <= total; ++k) {
    const double y = t - r(k);
    w(k) = y == 0.0 ? 1.0 : 0.0;
    p *= y;
  }
  if (p == 0.0) return;
  for (i64 k = 1; k <= total; ++k) w(k) = p / (a(k) * (t - r(k)));
}

extern "C" void DMDSET(const i64* nsi, const i64* ns, const i64* nst, const i64* nsm, const i64* nm,
                       const double* alfa, const double* beta, double* ac, double* d1, double* d2,
                       double* d3, double* root, const i64* np, const i64* n0, const i64* n1,
                       const i64* ntdmd) {
  const i64 m = *nm;
  if (m < 1) return;
  const i64 splines = *ns < *nsi ? *ns : *nsi;
  const Array1<const i64> points(ntdmd), interior(np), first(n0), last(n1);
  const i64 one = 1;
  for (i64 e = 1; e <= splines; ++e) {
    const i64 nt = points(e);
    // A spline's columns must lie inside the caller's arrays (tested without overflow).
    if (nt < 1 || nt > m || e > *nst / m || m > *nsm / m || e > *nsm / (m * m)) continue;
    const i64 k0 = (e - 1) * m;
    DMDPLY(nm, &nt, &interior(e), &first(e), &last(e), alfa, beta, d1 + k0, d2 + k0, d3 + k0,
           root + k0);
    for (i64 j = 1; j <= nt; ++j)
      DMDDSC(nm, &nt, &first(e), &last(e), &j, &one, d1 + k0, d2 + k0, d3 + k0, root + k0,
             ac + (e - 1) * m * m + (j - 1) * m);
  }
}
