// Model data files of plant-like models at a growing number of variables: the RUV file
// (version 2) and the MPD file written and read through the library, each time set beside the
// plain cost of writing and reading the same bytes line by line through one buffered stream.
// The ratio shows what the fixed columns, the number fields and the checks cost on top of the
// bytes; the time per variable shows whether the work stays linear in N.
//
//   bench_datafiles [--smoke] [--max-n N] [--repeats R]
//     --smoke: the smallest size only; N: the largest number of variables (1000000);
//     R: timed runs per size, the fastest is reported (3; five times as many for every file
//     but the million-variable RUV, whose times are short)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "runtime/vuk_runtime.h"

namespace {

using vuk::i64;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void fill(std::string& s, size_t at, size_t len, const std::string& text) {
  s.replace(at, std::min(len, text.size()), text.substr(0, std::min(len, text.size())));
}

// A plant of units of about a hundred variables: stream variables with bounds, unit
// parameters fixed, a few measured and a few decision variables; 90 % as many equations.
struct Plant {
  explicit Plant(i64 n_) : n(n_), m(n_ * 9 / 10) {
    const auto un = static_cast<size_t>(n), um = static_cast<size_t>(m);
    x.resize(un), xlb.resize(un), xub.resize(un), xsb.resize(un), ilb.resize(un), iub.resize(un);
    desc.assign(30 * un, ' '), tag.assign(65 * un, ' '), eqdesc.assign(65 * um, ' ');
    bnd.assign(un, 'S'), prb.assign(un, 'B'), pob.assign(un, ' '), oob.assign(un, ' ');
    prt.assign(un, ' '), spc.assign(un, ' '), str.assign(un, 0);
    title.assign(5 * 80, ' ');
    fill(title, 0, 80, "Plant-like benchmark model");
    std::mt19937_64 rng(20261213);
    std::uniform_real_distribution<double> mag(-3.0, 6.0);
    for (size_t k = 0; k < un; ++k) {
      const size_t unit = k / 100, slot = k % 100;
      x[k] = std::pow(10.0, mag(rng)) * ((rng() & 1) ? 1.0 : -1.0);
      const bool stream = slot < 60;
      xlb[k] = stream ? 0.0 : -1e20;
      xub[k] = stream && slot % 3 == 0 ? 1.0e4 : 1e20;
      xsb[k] = slot % 7 == 0 ? 50.0 : 2e20;
      fill(desc, 30 * k, 30, "U" + std::to_string(unit) + " stream " + std::to_string(slot));
      fill(tag, 65 * k, 65, "PLANT.U" + std::to_string(unit) + ".V" + std::to_string(slot));
      if (slot >= 90) prb[k] = 'N';
      if (slot == 60 || slot == 61) prb[k] = 'O', spc[k] = 'O';
      if (slot == 62) prb[k] = 'P', spc[k] = 'P', bnd[k] = 'T';
      if (slot == 63) prb[k] = 'B', spc[k] = 'B', bnd[k] = 'R';
      if (slot == 64) pob[k] = '*', oob[k] = '*', prt[k] = '*', str[k] = 12;
    }
    for (size_t j = 0; j < um; ++j)
      fill(eqdesc, 65 * j, 65, "Balance " + std::to_string(j / 90) + "." + std::to_string(j % 90));
    nmodel = std::max<i64>(1, n / 100);
    models.assign(32 * static_cast<size_t>(nmodel), ' ');
    for (i64 k = 0; k < nmodel; ++k)
      fill(models, 32 * static_cast<size_t>(k), 32,
           "U" + std::to_string(k) + (k % 10 == 0 ? ", DMDSTD" : ", VUKSTD"));
  }

  i64 ruv(const std::string& dir, i64 mode) {
    i64 iflag = 0, istat = 0, nlb = 0, nub = 0, idum = 0;
    VUK_MVDFIL(dir.data(), "plant", title.data(), &iflag, &n, &m, &nlb, &nub, x.data(), xlb.data(),
               xub.data(), xsb.data(), ilb.data(), iub.data(), &idum, desc.data(), tag.data(),
               eqdesc.data(), bnd.data(), prb.data(), pob.data(), oob.data(), prt.data(),
               str.data(), spc.data(), &mode, &istat, dir.size(), 5, 80);
    return istat;
  }

  i64 mpd(const std::string& dir, i64 mode) {
    i64 iflag = 0, istat = 0, nn = n, mm = m, nlb = n, nub = n, nz = 5 * n, minrow = 1, maxrow = 12,
        ngroup = 9, nclass = 0, x1 = 0, x2 = 0, x3 = 0, maxmdl = nmodel;
    double densty = 0.5;
    VUK_MPDFIL(dir.data(), "plant", title.data(), &iflag, &nn, &mm, &nlb, &nub, &nz, &minrow,
               &maxrow, &ngroup, &densty, models.data(), &nmodel, &maxmdl, &nclass, &x1, &x2, &x3,
               &mode, &istat, dir.size(), 5, 80, 32);
    return istat;
  }

  i64 n, m, nmodel = 0;
  std::vector<double> x, xlb, xub, xsb;
  std::vector<i64> ilb, iub;
  std::string desc, tag, eqdesc, bnd, prb, pob, oob, prt, spc, title, models;
  std::vector<std::int8_t> str;
};

std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  FILE* f = std::fopen(file.c_str(), "rb");
  char* buf = nullptr;
  size_t cap = 0;
  for (ssize_t len; (len = ::getline(&buf, &cap, f)) > 0;)
    lines.emplace_back(buf, static_cast<size_t>(len) - (buf[len - 1] == '\n' ? 1 : 0));
  std::free(buf);
  std::fclose(f);
  return lines;
}

// The plain cost: the same lines written through one buffered stream, then read back line by
// line into one string each.
struct Plain {
  double write_s, read_s;
};
Plain plain_cost(const std::vector<std::string>& lines, const std::string& file) {
  Plain p{};
  std::remove(file.c_str());
  auto start = Clock::now();
  FILE* f = std::fopen(file.c_str(), "wb");
  for (const auto& l : lines) {
    std::fwrite(l.data(), 1, l.size(), f);
    std::fputc('\n', f);
  }
  std::fclose(f);
  p.write_s = seconds_since(start);
  start = Clock::now();
  f = std::fopen(file.c_str(), "rb");
  std::string line;
  size_t count = 0;
  char* buf = nullptr;
  size_t cap = 0;
  for (ssize_t len; (len = ::getline(&buf, &cap, f)) > 0;) {
    line.assign(buf, static_cast<size_t>(len));
    count += line.size();
  }
  std::free(buf);
  std::fclose(f);
  p.read_s = seconds_since(start);
  if (count == 0) std::printf("(empty file)\n");
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  i64 max_n = 1000000;
  int repeats = 3;
  bool smoke = false;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--smoke") == 0)
      smoke = true;
    else if (std::strcmp(argv[k], "--max-n") == 0 && k + 1 < argc)
      max_n = std::atoll(argv[++k]);
    else if (std::strcmp(argv[k], "--repeats") == 0 && k + 1 < argc)
      repeats = std::atoi(argv[++k]);
    else {
      std::fprintf(stderr, "usage: bench_datafiles [--smoke] [--max-n N] [--repeats R]\n");
      return 2;
    }
  }
  if (smoke) max_n = 10000, repeats = 1;

  char pattern[] = "/tmp/vuk_bench_datafiles_XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (made == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = std::string(made) + "/";
  VUK_SETDEF();
  VUKSEL.ruv_version = 2;
  OPTPBS.severity = 0;

  // The messages of the files (the equation indices past 99999 are written as asterisks and
  // read as out of order) go to a file beside them, not into the table.
  {
    i64 unit = OPTUIO.std_unit, ierr = 0;
    VUK_OPEN(&unit, dir.data(), "messages", "TXT", " ", &ierr, dir.size(), 8, 3, 1);
  }
  std::printf("%-5s %9s %8s | %9s %9s %6s | %9s %9s %6s | %9s %9s\n", "file", "N", "MB", "write ms",
              "plain ms", "ratio", "read ms", "plain ms", "ratio", "ns/var w", "ns/var r");
  int failures = 0;
  for (i64 n = 10000; n <= max_n; n *= 10) {
    Plant plant(n);
    for (const bool ruv : {true, false}) {
      double best_w = 1e300, best_r = 1e300;
      // Small files get more runs: their times are short and easily disturbed.
      const int runs = ruv && n >= 1000000 ? repeats : 5 * repeats;
      for (int r = 0; r < runs; ++r) {
        // Every write creates its file, as the plain write does.
        std::filesystem::remove(dir + (ruv ? "plant.RUV" : "plant.MPD"));
        auto start = Clock::now();
        const i64 w = ruv ? plant.ruv(dir, 0) : plant.mpd(dir, 0);
        best_w = std::min(best_w, seconds_since(start));
        start = Clock::now();
        const i64 s = ruv ? plant.ruv(dir, 1) : plant.mpd(dir, 1);
        best_r = std::min(best_r, seconds_since(start));
        if (w != (ruv ? 1 : 0) || s != (ruv ? 1 : 0)) ++failures;
      }
      const std::string file = dir + (ruv ? "plant.RUV" : "plant.MPD");
      const auto lines = lines_of(file);
      Plain plain{1e300, 1e300};
      for (int r = 0; r < runs; ++r) {
        const Plain p = plain_cost(lines, dir + "plain.txt");
        plain.write_s = std::min(plain.write_s, p.write_s);
        plain.read_s = std::min(plain.read_s, p.read_s);
      }
      const double mb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
      std::printf("%-5s %9lld %8.1f | %9.2f %9.2f %6.2f | %9.2f %9.2f %6.2f | %9.1f %9.1f\n",
                  ruv ? "RUV" : "MPD", static_cast<long long>(n), mb, best_w * 1e3,
                  plain.write_s * 1e3, best_w / plain.write_s, best_r * 1e3, plain.read_s * 1e3,
                  best_r / plain.read_s, best_w / static_cast<double>(n) * 1e9,
                  best_r / static_cast<double>(n) * 1e9);
      std::fflush(stdout);
    }
  }
  {
    i64 unit = OPTUIO.std_unit, ierr = 0;
    VUK_CLOSE(&unit, "STATUS=KEEP", &ierr, 11);
  }
  std::filesystem::remove_all(made);
  if (failures != 0) std::printf("%d calls failed\n", failures);
  return failures == 0 ? 0 : 1;
}
