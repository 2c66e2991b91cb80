// Side-by-side driver: along a sequence of column replacements on a plant-like basis, one
// replacement plus two solves with the update factors on top of the sparse LU package's
// factors, as the QP solver makes them, against a fresh factorisation plus two solves of the
// same replaced basis. Prints, at a few points of the sequence, both costs and their ratio,
// the growth of the update storage and the accuracy of both pairs of solves.
//
//   bench_update [--max-n N] [--replacements K] [--storage-factor F]
//     N: largest order (1000, 10000 or 100000, the default); K: replacements (500);
//     F: the update storage is F (4 (n+1) + nonzeros of the basis) long (8; the QP solver's
//        default is 2, with which it refactorises every 20 replacements)
//
// The update path of one replacement of basis position k by the column a:
//   y = B0^-1 a           transposed package solve (the package factorises B0')
//   l = E^-1 y, W         LSOLVB plain; k is the position of the largest |l|
//   E(:,k) = y            LSOLVC
//   B x = b               transposed package solve, then LSOLVB plain
//   B' x = b              LSOLVB transposed, then the plain package solve
// The fresh path: analysis and factorisation of B' (MA48ADI, MA48BDI), then the two solves.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "plant_matrices.h"
#include "platform/sparse/ma48.h"
#include "platform/sparse/vukprt.h"

namespace vuk::bench {
namespace {

using i64 = std::int64_t;
using Vec = std::vector<double>;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kSeed = 20240611;
constexpr int kMostAttempts = 6;
constexpr std::array<i64, 6> kCheckpoints = {1, 10, 50, 100, 200, 500};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::size_t at(i64 i) {
  return static_cast<std::size_t>(i);
}

// A square matrix by sparse columns, 0-based.
struct Basis {
  i64 n = 0;
  std::vector<std::vector<std::pair<i64, double>>> cols;

  explicit Basis(const PlantMatrix& m) : n(m.n), cols(at(m.n)) {
    for (i64 e = 0; e < m.entries(); ++e)
      cols[at(m.col[at(e)])].emplace_back(m.row[at(e)], m.values[at(e)]);
  }
  i64 entries() const {
    i64 count = 0;
    for (const auto& c : cols) count += static_cast<i64>(c.size());
    return count;
  }
  Vec times(const Vec& x, bool trans) const {
    Vec y(at(n), 0.0);
    for (i64 j = 0; j < n; ++j)
      for (const auto& [i, v] : cols[at(j)]) {
        if (trans) {
          y[at(j)] += v * x[at(i)];
        } else {
          y[at(i)] += v * x[at(j)];
        }
      }
    return y;
  }
  // Largest row sum (TRANS: column sum) of |B|.
  double norm(bool trans) const {
    Vec sums(at(n), 0.0);
    for (i64 j = 0; j < n; ++j)
      for (const auto& [i, v] : cols[at(j)]) sums[at(trans ? j : i)] += std::fabs(v);
    return *std::max_element(sums.begin(), sums.end());
  }
};

double infinity_norm(const Vec& v) {
  double largest = 0.0;
  for (const double x : v) largest = std::isnan(x) ? x : std::max(largest, std::fabs(x));
  return largest;
}

// ||B x - b|| / (||B|| ||x|| + ||b||) in the infinity norm.
double relative_residual(const Basis& b, const Vec& x, const Vec& rhs, bool trans) {
  Vec r = b.times(x, trans);
  for (std::size_t i = 0; i < r.size(); ++i) r[i] -= rhs[i];
  return infinity_norm(r) / (b.norm(trans) * infinity_norm(x) + infinity_norm(rhs));
}

// The package's factors of B', with the controls the QP basis sets.
class Package {
 public:
  explicit Package(i64 n) : n_(n), keep_(at(2 * n)), iw_(at(n)) {
    VUK_SETDEF();
    VUK_SETLUP(icntl_.data(), cntl_.data());
    icntl_[2] = 0;
  }

  // The entries of B' in the package's arrays (untimed, as the QP solver's own set-up).
  void load(const Basis& b) {
    ne_ = b.entries();
    la_ = std::max<i64>(ne_, 1);
    a_.assign(at(la_), 0.0);
    irn_.assign(at(la_), 0);
    jcn_.assign(at(la_), 0);
    std::size_t e = 0;
    for (i64 j = 0; j < b.n; ++j)
      for (const auto& [i, v] : b.cols[at(j)]) {
        irn_[e] = j + 1;
        jcn_[e] = i + 1;
        a_[e++] = v;
      }
    VUKPRT.analysis_threshold = 2.0;
    VUKPRT.work_reference = 100000000;
  }

  // Analysis and factorisation; false unless the factors have full rank.
  bool factorise() {
    i64 job = 1;
    MA48ADI(&n_, &n_, &ne_, &job, &la_, a_.data(), irn_.data(), jcn_.data(), keep_.data(),
            cntl_.data(), icntl_.data(), iw_.data(), info_.data(), rinfo_.data());
    if (info_[0] != 0) return false;
    MA48BDI(&n_, &n_, &ne_, &job, &la_, a_.data(), irn_.data(), jcn_.data(), keep_.data(),
            cntl_.data(), icntl_.data(), w_.data(), iw_.data(), info_.data(), rinfo_.data());
    return info_[0] == 0;
  }

  // B0' x = b (TRANS false) or B0 x = b (TRANS true).
  Vec solve(const Vec& b, bool trans) {
    Vec x(at(n_), 0.0);
    const i64 t = trans ? -1 : 0;
    const i64 job = 1;
    MA48CDI(&n_, &n_, &t, &job, &la_, a_.data(), irn_.data(), keep_.data(), cntl_.data(),
            icntl_.data(), b.data(), x.data(), error_.data(), w_.data(), iw_.data(), info_.data());
    if (info_[0] != 0) {
      std::fprintf(stderr, "MA48CDI INFO(1) = %lld\n", static_cast<long long>(info_[0]));
      std::exit(1);
    }
    return x;
  }

  i64 factor_words() const { return info_[3]; }
  i64 info(int k) const { return info_[static_cast<std::size_t>(k - 1)]; }

 private:
  i64 n_, ne_ = 0, la_ = 1;
  Vec a_;
  std::vector<i64> irn_, jcn_, keep_, iw_;
  std::array<double, 1> w_{};
  std::array<double, VUK_MA48_LCNTL> cntl_{};
  std::array<i64, VUK_MA48_LICNTL> icntl_{};
  std::array<i64, VUK_MA48_LINFO> info_{};
  std::array<double, VUK_MA48_LRINFO> rinfo_{};
  std::array<double, VUK_MA48_LERROR> error_{};
};

// The update storage of the QP solver, of the length it is given (LIZN).
struct Updates {
  i64 n, ia;
  Vec a, w;
  std::vector<i64> ind, ip, iw;
  double g = 1.0;
  const double threshold = 0.1;

  Updates(i64 order, i64 length)
      : n(order),
        ia(length),
        a(at(length)),
        w(at(order)),
        ind(at(2 * length)),
        ip(at(2 * order)),
        iw(at(4 * order)) {
    LSOLVD.small = 1e-10;  // the QP solver's drop tolerance
    LSOLVD.lp = 0;
    LSOLVD.lenl = LSOLVD.ncp = 0;
    LSOLVD.lenu = LSOLVD.lrow = LSOLVD.lcol = n;
    for (i64 i = 0; i < n; ++i) {
      a[at(i)] = 1.0;
      ind[at(i)] = ind[at(ia + i)] = i + 1;
      ip[at(i)] = ip[at(n + i)] = i + 1;
      iw[at(i)] = iw[at(n + i)] = 1;
      iw[at(2 * n + i)] = iw[at(3 * n + i)] = i + 1;
    }
  }
  void solve(Vec& b, bool trans) {
    const i64 t = trans ? -1 : 0;
    LSOLVB(a.data(), ind.data(), &ia, &n, ip.data(), iw.data(), w.data(), &g, b.data(), &t);
  }
  void replace(i64 k) {
    LSOLVC(a.data(), ind.data(), &ia, &n, ip.data(), iw.data(), w.data(), &g, &threshold, &k);
  }
};

// A new column of one to four entries of magnitude 0.5 to 2 at random rows.
std::vector<std::pair<i64, double>> random_column(std::mt19937_64& rng, i64 n) {
  std::uniform_int_distribution<i64> row(0, n - 1);
  std::uniform_int_distribution<int> count(1, 4);
  std::uniform_real_distribution<double> size(0.5, 2.0);
  std::vector<std::pair<i64, double>> c;
  const int k = count(rng);
  for (int t = 0; t < k; ++t) {
    const i64 i = row(rng);
    if (std::any_of(c.begin(), c.end(), [&](const auto& e) { return e.first == i; })) continue;
    c.emplace_back(i, (rng() & 1) != 0 ? size(rng) : -size(rng));
  }
  return c;
}

Vec right_hand_side(i64 n) {
  Vec b(at(n));
  for (i64 i = 0; i < n; ++i) b[at(i)] = 1.0 + 0.25 * static_cast<double>(i % 7);
  return b;
}

struct Row {
  i64 step = 0;
  double update_ms = 0.0, own_ms = 0.0, fresh_ms = 0.0;
  i64 lenl = 0, lenu = 0, ncp = 0;
  double g = 0.0;
  double upd_res = 0.0, upd_res_t = 0.0, fresh_res = 0.0, fresh_res_t = 0.0;
};

void print_header() {
  std::printf("%7s %5s %10s %9s %10s %7s %8s %8s %9s %5s %9s %9s %9s %9s %9s\n", "n", "step",
              "update ms", "(own ms)", "fresh ms", "ratio", "LENL", "LENU", "LENL+LENU", "NCP", "G",
              "upd Bx", "upd B'x", "fresh Bx", "fresh B'x");
}

void print_row(i64 n, const Row& r) {
  std::printf(
      "%7lld %5lld %10.3f %9.3f %10.2f %7.1f %8lld %8lld %9lld %5lld %9.2e %9.1e %9.1e "
      "%9.1e %9.1e\n",
      static_cast<long long>(n), static_cast<long long>(r.step), r.update_ms, r.own_ms, r.fresh_ms,
      r.fresh_ms / r.update_ms, static_cast<long long>(r.lenl), static_cast<long long>(r.lenu),
      static_cast<long long>(r.lenl + r.lenu), static_cast<long long>(r.ncp), r.g, r.upd_res,
      r.upd_res_t, r.fresh_res, r.fresh_res_t);
  std::fflush(stdout);
}

// Fresh analysis, factorisation and both solves of B, timed as the median of REPS runs; the
// residuals of its solves go into ROW.
void time_fresh(const Basis& basis, int reps, Row& row) {
  const Vec b = right_hand_side(basis.n);
  std::vector<double> samples;
  Vec x, xt;
  for (int r = 0; r < reps; ++r) {
    Package fresh(basis.n);
    fresh.load(basis);
    const auto start = Clock::now();
    if (!fresh.factorise()) {
      std::printf("  the replaced basis did not factorise afresh: INFO(1) %lld rank %lld\n",
                  static_cast<long long>(fresh.info(1)), static_cast<long long>(fresh.info(5)));
      std::exit(1);
    }
    x = fresh.solve(b, true);
    xt = fresh.solve(b, false);
    samples.push_back(ms_since(start));
  }
  std::sort(samples.begin(), samples.end());
  row.fresh_ms = samples[samples.size() / 2];
  row.fresh_res = relative_residual(basis, x, b, false);
  row.fresh_res_t = relative_residual(basis, xt, b, true);
}

// The first attempt of the plant generator that factorises with full rank.
PlantMatrix nonsingular_plant(i64 n) {
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    PlantMatrix m = plant_matrix(n, kSeed + static_cast<std::uint64_t>(n), attempt);
    Package p(n);
    p.load(Basis(m));
    if (p.factorise()) return m;
  }
  std::printf("no nonsingular plant matrix of order %lld\n", static_cast<long long>(n));
  std::exit(1);
}

// The QP solver sizes its update storage as (4 (N+1) + NZ) times the active-set work-space
// factor (2 by default), and refactorises every 20 replacements by default; STORAGE_FACTOR
// takes the place of the work-space factor here, so that a long sequence fits.
void run(i64 n, i64 replacements, i64 storage_factor) {
  const PlantMatrix plant = nonsingular_plant(n);
  const Basis start(plant);
  Basis basis = start;
  const i64 nz = basis.entries();
  const i64 ia = storage_factor * (4 * (n + 1) + nz);
  Package b0(n);
  b0.load(start);
  const auto t = Clock::now();
  b0.factorise();
  const double factor_ms = ms_since(t);
  std::printf(
      "\nplant basis of order %lld: %lld entries, package factors %lld words in %.2f ms; "
      "update storage length %lld\n",
      static_cast<long long>(n), static_cast<long long>(nz),
      static_cast<long long>(b0.factor_words()), factor_ms, static_cast<long long>(ia));
  print_header();

  Updates upd(n, ia);
  std::mt19937_64 rng(kSeed + static_cast<std::uint64_t>(n));
  const Vec b = right_hand_side(n);
  const int fresh_reps = n >= 100000 ? 3 : 5;
  double window_ms = 0.0, window_own_ms = 0.0;
  i64 window = 0;
  Vec x, xt;
  for (i64 step = 1; step <= replacements; ++step) {
    const auto column = random_column(rng, n);
    Vec a(at(n), 0.0);
    for (const auto& [i, v] : column) a[at(i)] = v;

    const auto t0 = Clock::now();
    Vec l = b0.solve(a, true);
    auto own = Clock::now();
    upd.solve(l, false);
    i64 k = 0;
    for (i64 i = 1; i < n; ++i)
      if (std::fabs(l[at(i)]) > std::fabs(l[at(k)])) k = i;
    upd.replace(k + 1);
    double own_ms = ms_since(own);
    x = b0.solve(b, true);
    own = Clock::now();
    upd.solve(x, false);
    xt = b;
    upd.solve(xt, true);
    own_ms += ms_since(own);
    xt = b0.solve(xt, false);
    window_ms += ms_since(t0);
    window_own_ms += own_ms;
    ++window;

    if (upd.g < 0.0) {
      std::printf("%7lld %5lld  the replacement failed with G = %.0f\n", static_cast<long long>(n),
                  static_cast<long long>(step), upd.g);
      return;
    }
    basis.cols[at(k)] = column;
    if (std::find(kCheckpoints.begin(), kCheckpoints.end(), step) == kCheckpoints.end() &&
        step != replacements)
      continue;
    Row row;
    row.step = step;
    row.update_ms = window_ms / static_cast<double>(window);
    row.own_ms = window_own_ms / static_cast<double>(window);
    row.lenl = LSOLVD.lenl;
    row.lenu = LSOLVD.lenu;
    row.ncp = LSOLVD.ncp;
    row.g = upd.g;
    row.upd_res = relative_residual(basis, x, b, false);
    row.upd_res_t = relative_residual(basis, xt, b, true);
    time_fresh(basis, fresh_reps, row);
    // The package holds one set of factors: those of the starting basis come back.
    b0.load(start);
    b0.factorise();
    print_row(n, row);
    window_ms = window_own_ms = 0.0;
    window = 0;
  }
}

}  // namespace
}  // namespace vuk::bench

int main(int argc, char** argv) {
  std::int64_t max_n = 100000, replacements = 500, storage_factor = 8;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--max-n") == 0) {
      max_n = std::atoll(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--replacements") == 0) {
      replacements = std::atoll(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--storage-factor") == 0) {
      storage_factor = std::atoll(argv[i + 1]);
    } else {
      std::fprintf(stderr,
                   "usage: bench_update [--max-n N] [--replacements K] [--storage-factor F]\n");
      return 2;
    }
  }
  std::printf(
      "One column replacement plus two solves with the update factors, against a fresh\n"
      "factorisation plus two solves of the same replaced basis (times in ms; update\n"
      "times are the mean over the replacements since the previous line, own ms the\n"
      "part spent in LSOLVB and LSOLVC; ratio = fresh / update; residuals\n"
      "||B x - b|| / (||B|| ||x|| + ||b||)).\n");
  for (std::int64_t n : {1000, 10000, 100000}) {
    if (n <= max_n) vuk::bench::run(n, replacements, storage_factor);
  }
  return 0;
}
