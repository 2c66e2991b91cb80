// The residual pass of a DMDSTD model at a growing number of splines: the driver's set-up and
// residual pass through DMDMDL, set beside a plain loop written here that does the same sums
// and model calls and writes the same rows without the driver. The time per spline shows
// whether the pass stays linear in the number of splines, the ratio what the driver costs on
// top of the work, and the allocation count that a residual pass allocates nothing. The same
// model written as DMDMSD then gives the residual and the Jacobian pass of VUK_DMDMSDMD, its
// entries placed through the entry routines, and the ratio of the two.
//
//   bench_dmd [--smoke] [--max-ns NS] [--repeats R]
//     --smoke: the smallest size only; NS: the largest number of splines (100000);
//     R: timed runs per size, the fastest is reported (5)
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "dmd/vuk_dmd.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"

// Every allocation of the process is counted, so that a timed pass can show it makes none.
namespace {
std::atomic<long> g_allocations{0};
}
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using vuk::i64;
using Clock = std::chrono::steady_clock;

constexpr i64 kNy = 20;
constexpr i64 kPoints = 4;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A cheap model: a first-order decay of every variable, with a coupling to its neighbour.
void model(const i64* ny, const i64* nu, const i64*, const i64*, double* y, double* u, double* z,
           double* r, double* s, i64* ipt, i64*, double*, i64*) {
  if (*ipt == 1) {
    for (i64 i = 0; i < *ny; ++i) r[i] = y[i] - 1.0;
    return;
  }
  for (i64 i = 0; i < *ny; ++i)
    r[i] = s[i] + 0.5 * y[i] - 0.1 * y[(i + 1) % *ny] + (*nu > 0 ? u[0] : 0.0) * *z;
}

// The same model as DMDMSD: its rows, and for INFO 7 the entries of each row over its variable
// at the spline's points and over the neighbour at the point, or at the end of an inner spline
// the derivative-continuity entries.
void msd_model(const i64* ny, const i64* nu, const i64*, const i64*, double* y, double* u,
               double* z, double* f, double* dfdx, double* s, double* sgpt, const i64*, const i64*,
               i64* ipt, i64*, double*, i64* count, i64*, i64*, const i64*, const i64*, const i64*,
               i64* info) {
  i64 ordinary = 2;
  model(ny, nu, nullptr, nullptr, y, u, z, f, s, ipt, nullptr, nullptr, &ordinary);
  if (*info != 7) return;
  if (*ipt == 1) {
    for (i64 i = 0; i < *ny; ++i) dfdx[(*count)++] = 1.0;
    return;
  }
  const bool joint = VUK_DMDCUR.point == VUK_DMDCUR.order + 1 && VUK_DMDCUR.next != 0;
  const double dfdy = 0.5, dfdyp = 1.0;
  for (i64 i = 0; i < *ny; ++i) {
    if (joint) {
      VUK_DMDMSDSM(count, sgpt, dfdx, info);
    } else {
      VUK_DMDMSDJC(count, sgpt, &dfdy, &dfdyp, dfdx);
      dfdx[(*count)++] = -0.1;
    }
  }
}

struct Model {
  i64 ns, nsi, ntm = kPoints, nymax = kNy, lw;
  i64 ny = 0, nu = 0, nuv = 0, nzero = 0, neq = 0, nsv = 0, nm = 0, nyi = 0;
  double dz = 0, zstop = 0;
  std::vector<double> zf, h, w, alfa, beta, fsave, x, f;
  std::vector<i64> ntdmd, iusm, iusmx, iuseq, iusmeq, n0, n1, np;
  i64 nst = 0, nsm = 0, is1, ir1, iac, ixp, id1, id2, id3, irt, idf, idl, iu1, iy1, isg = 0;
  std::vector<double> dfdx;
  std::vector<i64> ip, irn = std::vector<i64>(1);

  explicit Model(i64 ns_)
      : ns(ns_),
        nsi(ns_),
        lw(1 + kNy + kNy + 5 * kPoints * ns_ + 2 * kPoints * kPoints * ns_ + 2 * kNy * ns_ + 1 +
           kNy * kPoints * ns_ + 16),
        zf(ns_ + 1),
        h(ns_),
        w(lw),
        alfa(ns_),
        beta(ns_),
        fsave(kNy),
        ntdmd(ns_),
        iusm(kNy),
        iusmx(kNy),
        iuseq(kNy),
        iusmeq(kNy),
        n0(ns_),
        n1(ns_),
        np(ns_) {}

  i64 call(i64 info) {
    const i64 n = static_cast<i64>(x.size()), m = static_cast<i64>(f.size());
    DMDMDL(&n, &m, f.data(), x.data(), fsave.data(), &ny, &nu, &nuv, &nzero, &neq, &nsv, &nm, &nsi,
           &ntm, &nyi, &dz, &zstop, zf.data(), ntdmd.data(), h.data(), &nymax, iusm.data(),
           iusmx.data(), iuseq.data(), iusmeq.data(), &nst, &nsm, &lw, &is1, &ir1, &iac, &ixp, &id1,
           &id2, &id3, &irt, &idf, &idl, &iu1, &iy1, w.data(), n0.data(), n1.data(), np.data(),
           alfa.data(), beta.data(), &info, &model);
    return info;
  }
  i64 msd_call(i64 info) {
    const i64 n = static_cast<i64>(x.size()), m = static_cast<i64>(f.size()), ideriv = 0;
    VUK_DMDMSDMD(&n, &m, f.data(), x.data(), fsave.data(), &ny, &nu, &nuv, &nzero, &neq, &nsv, &nm,
                 &nsi, &ntm, &nyi, &dz, &zstop, zf.data(), ntdmd.data(), h.data(), &nymax,
                 iusm.data(), iusmx.data(), iuseq.data(), iusmeq.data(), &nst, &nsm, &lw, &is1,
                 &iac, &ixp, &id1, &id2, &id3, &irt, &idf, &idl, &iu1, &iy1, w.data(), n0.data(),
                 n1.data(), np.data(), alfa.data(), beta.data(), &info, dfdx.data(), &isg, &ideriv,
                 irn.data(), ip.data(), &msd_model);
    return info;
  }
  // The entries of the DMDMSD model: one per row at the first point, five per row at the other
  // points, eight per row at the end of an inner spline, two per value-continuity row. The
  // pass reads only the first and the last row pointer.
  void msd_structure() {
    const i64 rows = static_cast<i64>(f.size());
    const i64 entries =
        ny + ny * (kPoints - 1) * 5 * nsv + ny * (8 - 5) * (nsv - 1) + 2 * ny * (nsv - 1);
    dfdx.assign(entries, 0.0);
    ip.assign(rows + 1, 1);
    ip[rows] = entries + 1;
  }
};

// The same residual rows as the driver's pass, written plainly over the same arrays: the
// derivative sums and model call at every evaluated point, the derivative-continuity rows at
// the inner spline ends and the value-continuity rows.
void plain_pass(Model& d, std::vector<double>& f) {
  const i64 ny = d.ny, nm = d.nm, ns = d.nsv, nt = kPoints;
  double* w = d.w.data();
  const double* x = d.x.data();
  double* y = w + d.iy1 - 1;
  for (i64 e = 0; e < ns; ++e) std::copy(x + e * ny * nt, x + (e + 1) * ny * nt, y + e * ny * nm);
  double* s = w + d.is1 - 1;
  double* r = w + d.ir1 - 1;
  const double* ac = w + d.iac - 1;
  const double* root = w + d.irt - 1;
  double* df = w + d.idf - 1;
  double* dl = w + d.idl - 1;
  double zend = d.zf[ns];
  i64 k = 0, ipt = 0, info = 2;
  for (i64 e = 0; e < ns; ++e) {
    const double* ye = y + e * ny * nm;
    for (i64 j = 0; j < nt; ++j) {
      const double* a = ac + e * nm * nm + j * nm;
      for (i64 i = 0; i < ny; ++i) {
        double sum = 0.0;
        for (i64 q = 0; q < nt; ++q) sum += a[q] * ye[q * ny + i];
        s[i] = sum / d.h[e];
      }
      double z = root[e * nm + j] * d.h[e] + d.zf[e];
      ++ipt;
      if (j == 0) {
        std::copy(s, s + ny, df + e * ny);
        if (e > 0) continue;
      } else if (j == nt - 1) {
        std::copy(s, s + ny, dl + e * ny);
      }
      i64 point = ipt, spline = e + 1;
      model(&d.ny, &d.nu, &d.nzero, &d.neq, const_cast<double*>(ye + j * ny), nullptr, &z, r, s,
            &point, &spline, &zend, &info);
      std::copy(r, r + ny, f.data() + k);
      k += ny;
    }
  }
  for (i64 e = 0, b = ny * (nt - 1); e + 1 < ns; ++e, b += ny * (nt - 1))
    for (i64 i = 0; i < ny; ++i) f[b + i] = dl[e * ny + i] - df[(e + 1) * ny + i];
  for (i64 i = 0; i < ny; ++i)
    for (i64 e = 0; e + 1 < ns; ++e)
      f[k++] = y[e * ny * nm + (nt - 1) * ny + i] - y[(e + 1) * ny * nm + i];
}

struct Row {
  i64 ns;
  double setup, driver, plain;
  long allocations;
  double msd_residual = 1e300, msd_jacobian = 1e300;
  long msd_allocations = 0;
};

Row run(i64 ns, int repeats, const std::string& dir) {
  {
    std::ofstream out(dir + "/tube.MCD");
    out << "Number of discretized variables = " << kNy << "\n"
        << "Number of discretized equations = " << kNy << "\n"
        << "Number of initial equations = " << kNy << "\n"
        << "Number of splines = " << ns << "\n"
        << "Discretized variable smoothing = ALL\n";
    for (i64 e = 0; e <= ns; ++e)
      out << "Spline point location (" << e << ") = " << 0.01 * static_cast<double>(e) << "\n";
  }
  Model d(ns);
  Row row{ns, 1e300, 1e300, 1e300, 0};
  for (int k = 0; k < repeats; ++k) {
    const auto start = Clock::now();
    if (d.call(1) != 1) {
      std::fprintf(stderr, "set-up failed at NS %lld\n", static_cast<long long>(ns));
      std::exit(1);
    }
    row.setup = std::min(row.setup, seconds_since(start));
  }
  d.x.resize(d.ny * d.nyi + d.nu);
  for (std::size_t k = 0; k < d.x.size(); ++k) d.x[k] = 1.0 + 1e-3 * static_cast<double>(k % 97);
  d.f.assign(d.neq * (d.nyi - d.nsv) + d.nzero + d.ny * (d.nsv - 1), 0.0);
  std::vector<double> plain_f(d.f.size());
  for (int k = 0; k < repeats; ++k) {
    const long before = g_allocations.load();
    auto start = Clock::now();
    d.call(2);
    row.driver = std::min(row.driver, seconds_since(start));
    row.allocations = g_allocations.load() - before;
    start = Clock::now();
    plain_pass(d, plain_f);
    row.plain = std::min(row.plain, seconds_since(start));
  }
  if (plain_f != d.f) {
    std::fprintf(stderr, "the plain loop's rows differ from the driver's at NS %lld\n",
                 static_cast<long long>(ns));
    std::exit(1);
  }
  // The DMDMSD driver on the same model and X: its residual pass gives the same rows.
  if (d.msd_call(1) != 1) {
    std::fprintf(stderr, "DMDMSD set-up failed at NS %lld\n", static_cast<long long>(ns));
    std::exit(1);
  }
  d.msd_structure();
  for (int k = 0; k < repeats; ++k) {
    auto start = Clock::now();
    d.msd_call(2);
    row.msd_residual = std::min(row.msd_residual, seconds_since(start));
    const long before = g_allocations.load();
    start = Clock::now();
    if (d.msd_call(7) != 7) {
      std::fprintf(stderr, "the Jacobian pass failed at NS %lld\n", static_cast<long long>(ns));
      std::exit(1);
    }
    row.msd_jacobian = std::min(row.msd_jacobian, seconds_since(start));
    row.msd_allocations = g_allocations.load() - before;
  }
  d.msd_call(2);
  if (plain_f != d.f) {
    std::fprintf(stderr, "the DMDMSD rows differ from the DMDSTD rows at NS %lld\n",
                 static_cast<long long>(ns));
    std::exit(1);
  }
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  i64 max_ns = 100000;
  int repeats = 5;
  bool smoke = false;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--smoke") == 0)
      smoke = true;
    else if (std::strcmp(argv[k], "--max-ns") == 0 && k + 1 < argc)
      max_ns = std::atoll(argv[++k]);
    else if (std::strcmp(argv[k], "--repeats") == 0 && k + 1 < argc)
      repeats = std::atoi(argv[++k]);
    else {
      std::fprintf(stderr, "usage: bench_dmd [--smoke] [--max-ns NS] [--repeats R]\n");
      return 2;
    }
  }
  if (smoke) max_ns = 10, repeats = 1;

  char dir_template[] = "/tmp/vuk_bench_dmd_XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return 1;
  const std::string dir = dir_template;
  VUK_SETDEF();
  VUKPM3.print_frequency = 0;
  std::string model_dir = dir + "/";
  std::replace(model_dir.begin(), model_dir.end(), '/', '\\');
  vuk::fassign(VUKMOD.file, sizeof VUKMOD.file, model_dir + "plant.mdf");
  vuk::fassign(VUKMOD.name, sizeof VUKMOD.name, "plant$tube");

  std::printf(
      "| splines | set-up us/spline | driver us/spline | plain us/spline | driver/plain | "
      "allocations | DMDMSD residual us/spline | DMDMSD Jacobian us/spline | Jacobian/residual | "
      "Jacobian allocations |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (i64 ns = 10; ns <= max_ns; ns *= 10) {
    const Row r = run(ns, repeats, dir);
    const double per = 1e6 / static_cast<double>(ns);
    std::printf("| %lld | %.3f | %.3f | %.3f | %.2f | %ld | %.3f | %.3f | %.2f | %ld |\n",
                static_cast<long long>(ns), r.setup * per, r.driver * per, r.plain * per,
                r.driver / r.plain, r.allocations, r.msd_residual * per, r.msd_jacobian * per,
                r.msd_jacobian / r.msd_residual, r.msd_allocations);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
