// Model data files of plant-like models at a growing number of variables: the RUV file
// (version 2, and version 3, the default form), the MPD file, the Jacobian data file (JDF) and the
// sparsity file (MSD) written and read through the library, each time set beside the plain cost of
// writing and reading the same bytes through one buffered stream (the text files line by line, the
// JDF record by record). The ratio shows what the fixed columns, the number fields, the record
// layer and the checks cost on top of the bytes; the time per item (variable for RUV and MPD,
// Jacobian non-zero for JDF and MSD, with five non-zeros per variable) shows whether the work stays
// linear.
// The binary MVB file follows: single-model files written and read, and a file of several
// models written with its sorted tag index and sparse index, beside the plain cost of writing
// and reading its records with one fwrite and one fread each; the sort's share of the write is
// shown.
//
//   bench_datafiles [--smoke] [--max-n N] [--repeats R]
//     --smoke: the smallest size only; N: the largest number of variables (1000000);
//     R: timed runs per size, the fastest is reported (3; five times as many for the files
//     below a million variables, whose times are short)
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
      // Soft bounds in the first 15 units only: the weight list holds 1500.
      if (slot == 62) prb[k] = 'P', spc[k] = 'P', bnd[k] = unit < 15 ? 'T' : 'S';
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

  i64 ruv(const std::string& dir, i64 mode, i64 version) {
    VUKSEL.ruv_version = version;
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

  // The Jacobian of the plant: five non-zeros per variable, spread over the equations of a
  // unit, with variable scales that are powers of two, and a gradient on every hundredth
  // variable.
  void make_jacobian() {
    nz = 5 * n;
    const auto un = static_cast<size_t>(n), unz = static_cast<size_t>(nz);
    jac.resize(unz), jcol.resize(unz), irp.resize(static_cast<size_t>(m) + 1);
    scale.resize(un), grad.assign(un, 0.0), iord.resize(un), iobj.clear();
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    for (i64 i = 0; i < m; ++i) {
      irp[static_cast<size_t>(i)] = 1 + i * nz / m;
      const i64 count = (i + 1) * nz / m - i * nz / m;
      const i64 base = i / 90 * 100;  // the unit's first variable, 0-based
      for (i64 k = 0; k < count; ++k)
        jcol[static_cast<size_t>(i * nz / m + k)] =
            std::min<i64>(n, base + (i % 90 + 17 * k) % 100 + 1);
    }
    irp[static_cast<size_t>(m)] = nz + 1;
    for (auto& v : jac) v = value(rng);
    for (size_t j = 0; j < un; ++j) {
      scale[j] = std::ldexp(1.0, static_cast<int>(j % 5) - 2);
      iord[j] = static_cast<i64>(j) + 1;
      if (j % 100 == 7) iobj.push_back(static_cast<i64>(j) + 1), grad[j] = value(rng);
    }
    jac_original = jac;
    // The unit table, at most the library's 6500 units.
    VUK_VUKCXN.nu = std::min<i64>(nmodel, 6500);
    for (i64 k = 0; k < VUK_VUKCXN.nu; ++k) {
      VUK_VUKCXN.order[k + 1] = k + 1;
      const std::string name = "UNIT." + std::to_string(k);
      std::memset(VUK_VUKCXN.unit_name[k], ' ', 32);
      std::memcpy(VUK_VUKCXN.unit_name[k], name.data(), name.size());
      OPTMOD.first_variable[k] = 1 + k * n / VUK_VUKCXN.nu;
    }
    OPTMOD.first_variable[VUK_VUKCXN.nu] = n + 1;
  }

  // Writes or reads the JDF file; the write unscales the Jacobian in place, so it starts from
  // the scaled values each time (outside the timed call).
  void restore_jacobian() { jac = jac_original; }
  i64 jdf(const std::string& dir, i64 mode) {
    i64 info = 1, mm = m, nn = n, nobj = static_cast<i64>(iobj.size()), nzread = 0, nmax = n,
        nzmax = nz;
    if (mode == 1) {
      read_jac.resize(jac.size()), read_col.resize(jac.size()), read_row.resize(jac.size());
      read_grad.resize(x.size()), read_iobj.resize(x.size()), read_x.resize(x.size());
      VUK_JDFFIL(dir.data(), "plant", &mm, read_jac.data(), read_col.data(), read_row.data(),
                 scale.data(), &nobj, read_grad.data(), read_iobj.data(), &nn, read_x.data(),
                 iord.data(), prb.data(), spc.data(), desc.data(), tag.data(), &nzread, &nmax,
                 &nzmax, &mode, &info, dir.size(), 5, 1, 1, 30, 65);
      if (nzread != nz || nn != n || mm != m) info = -99;
    } else {
      VUK_JDFFIL(dir.data(), "plant", &mm, jac.data(), jcol.data(), irp.data(), scale.data(), &nobj,
                 grad.data(), iobj.data(), &nn, x.data(), iord.data(), prb.data(), spc.data(),
                 desc.data(), tag.data(), &nzread, &nmax, &nzmax, &mode, &info, dir.size(), 5, 1, 1,
                 30, 65);
    }
    return info;
  }

  // Writes or reads the MSD file of the same pattern; IGRP groups the columns of a unit.
  i64 msd(const std::string& dir, i64 mode) {
    i64 istat = 0, nn = n, mm = m, nnz = nz;
    if (igrp.empty()) {
      igrp.resize(static_cast<size_t>(n));
      for (size_t j = 0; j < igrp.size(); ++j) igrp[j] = static_cast<i64>(j % 100) + 1;
    }
    if (mode == 1) {
      std::vector<i64>& c = read_col;
      c.resize(jcol.size()), read_row.resize(irp.size()), read_iobj.resize(igrp.size());
      VUK_MSDFIL(dir.data(), "plant", title.data(), &nn, &mm, &nnz, c.data(), read_row.data(),
                 read_iobj.data(), &mode, &istat, dir.size(), 5, 80);
    } else {
      VUK_MSDFIL(dir.data(), "plant", title.data(), &nn, &mm, &nnz, jcol.data(), irp.data(),
                 igrp.data(), &mode, &istat, dir.size(), 5, 80);
    }
    return istat;
  }

  // The MVB file: the MPD part (NMODELS models) through the text entry with the binary form
  // on, then the variable data.
  i64 mvb_mpd(const std::string& dir, i64 nmodels) {
    i64 iflag = 0, istat = 0, nn = n, mm = m, nlb = n, nub = n, nz = 5 * n, minrow = 1, maxrow = 12,
        ngroup = 9, nclass = 0, x1 = 0, x2 = 0, x3 = 0, mode = 0;
    double densty = 0.5;
    std::string list(32 * static_cast<size_t>(nmodels), ' ');
    for (i64 k = 0; k < nmodels; ++k)
      fill(list, 32 * static_cast<size_t>(k), 32, "U" + std::to_string(k) + ", VUKSTD");
    VUK_MPDBIN(dir.data(), "plant", title.data(), &iflag, &nn, &mm, &nlb, &nub, &nz, &minrow,
               &maxrow, &ngroup, &densty, list.data(), &nmodels, &nmodels, &nclass, &x1, &x2, &x3,
               &mode, &istat, dir.size(), 5, 80, 32);
    return istat;
  }
  i64 mvb(const std::string& dir, i64 mode) {
    i64 iflag = 0, keepob = 0, istat = 0, nlb = 0, nub = 0, idum = 0;
    isort.resize(static_cast<size_t>(n));
    VUK_MVDRBN(dir.data(), "plant", title.data(), &iflag, &keepob, &n, &m, &nlb, &nub, x.data(),
               xlb.data(), xub.data(), xsb.data(), VUKSLK.weight, ilb.data(), iub.data(), &idum,
               desc.data(), tag.data(), eqdesc.data(), bnd.data(), prb.data(), pob.data(),
               oob.data(), prt.data(), str.data(), spc.data(), &mode, &istat, isort.data(),
               dir.size(), 5, 80);
    return istat;
  }
  // The soft-bound lists hold 1500 variables: the later ones become double-bounded.
  void limit_soft_bounds() {
    int soft = 0;
    for (char& b : bnd)
      if (b == 'T' && ++soft > 1500) b = 'D';
  }

  i64 n, m, nmodel = 0, nz = 0;
  std::vector<i64> isort;
  std::vector<double> jac, jac_original, scale, grad, read_jac, read_grad, read_x;
  std::vector<i64> jcol, irp, iobj, iord, igrp, read_col, read_row, read_iobj;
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

// The records of an unformatted file: each its count, payload and count again.
std::vector<std::string> records_of(const std::string& file) {
  std::vector<std::string> records;
  FILE* f = std::fopen(file.c_str(), "rb");
  unsigned char head[4];
  while (std::fread(head, 1, 4, f) == 4) {
    const size_t count =
        head[0] | head[1] << 8 | head[2] << 16 | static_cast<size_t>(head[3]) << 24;
    std::string r(reinterpret_cast<char*>(head), 4);
    r.resize(count + 8);
    if (std::fread(r.data() + 4, 1, count + 4, f) != count + 4) break;
    records.push_back(std::move(r));
  }
  std::fclose(f);
  return records;
}

// The plain cost of an unformatted file: its records written one by one through one buffered
// stream, then read back one by one, count first, into one buffer.
Plain plain_record_cost(const std::vector<std::string>& records, const std::string& file) {
  Plain p{};
  std::remove(file.c_str());
  auto start = Clock::now();
  FILE* f = std::fopen(file.c_str(), "wb");
  for (const auto& r : records) std::fwrite(r.data(), 1, r.size(), f);
  std::fclose(f);
  p.write_s = seconds_since(start);
  start = Clock::now();
  f = std::fopen(file.c_str(), "rb");
  std::string payload;
  size_t total = 0;
  unsigned char head[4], tail[4];
  while (std::fread(head, 1, 4, f) == 4) {
    const size_t count =
        head[0] | head[1] << 8 | head[2] << 16 | static_cast<size_t>(head[3]) << 24;
    payload.resize(count);
    if (std::fread(payload.data(), 1, count, f) != count || std::fread(tail, 1, 4, f) != 4) break;
    total += payload.size();
  }
  std::fclose(f);
  p.read_s = seconds_since(start);
  if (total == 0) std::printf("(empty file)\n");
  return p;
}

// The plain cost of a direct-access file: its records written with one fwrite each, then read
// back with one fread each.
Plain plain_records(const std::string& source, const std::string& file) {
  std::vector<char> bytes(std::filesystem::file_size(source));
  FILE* in = std::fopen(source.c_str(), "rb");
  if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) std::printf("(short read)\n");
  std::fclose(in);
  constexpr size_t kRecord = 12288;
  Plain p{};
  std::remove(file.c_str());
  auto start = Clock::now();
  FILE* f = std::fopen(file.c_str(), "wb");
  for (size_t at = 0; at < bytes.size(); at += kRecord)
    std::fwrite(bytes.data() + at, 1, kRecord, f);
  std::fclose(f);
  p.write_s = seconds_since(start);
  start = Clock::now();
  f = std::fopen(file.c_str(), "rb");
  std::vector<char> record(kRecord);
  size_t count = 0;
  while (std::fread(record.data(), 1, kRecord, f) == kRecord) count += record[0] != 0 ? 1 : 0;
  std::fclose(f);
  p.read_s = seconds_since(start);
  if (count == 0) std::printf("(empty file)\n");
  return p;
}

// The plant connection file of NMODEL models, which the writer of several models reads.
void write_cxn(const std::string& file, i64 nmodel) {
  FILE* f = std::fopen(file.c_str(), "wb");
  for (int k = 0; k < 5; ++k) std::fprintf(f, "title\n");
  std::fprintf(f, "\n%-25s%5lld%-30s%5d\n", "Models", static_cast<long long>(nmodel), " plants", 0);
  std::fprintf(f, "%-25s%5d%-30s%5d\n\n", "Connections", 0, " version", 3);
  for (i64 i = 1; i <= nmodel; ++i)
    std::fprintf(f, "%5lld   U%lld   unit\n", static_cast<long long>(i),
                 static_cast<long long>(i - 1));
  for (int table = 0; table < 2; ++table) {
    std::fprintf(f, "\n");
    for (i64 i = 1; i <= nmodel + 1; ++i)
      std::fprintf(f, "%10lld%s", static_cast<long long>(i),
                   i % 7 == 0 || i == nmodel + 1 ? "\n" : "");
  }
  std::fprintf(f, "\n");
  std::fclose(f);
}

// MVB rows: single-model files written and read at N = 1e5 and 1e6, and a file of several
// models (one per hundred variables) written at N = 2e5, the most its tag index holds through
// the text entry.
int mvb_table(const std::string& dir, i64 max_n, int repeats) {
  struct Size {
    i64 n;
    bool several;
  };
  std::vector<Size> sizes;
  if (max_n < 100000) {
    sizes = {{max_n, false}, {max_n, true}};
  } else {
    for (const i64 n : {i64{100000}, i64{1000000}})
      if (n <= max_n) sizes.push_back({n, false});
    sizes.push_back({std::min<i64>(max_n, 200000), true});
  }
  std::printf("\n%-6s %9s %6s %6s | %9s %9s %6s | %9s %9s %6s | %8s %6s | %9s %9s\n", "file", "N",
              "models", "MB", "write ms", "plain ms", "ratio", "read ms", "plain ms", "ratio",
              "sort ms", "share", "ns/var w", "ns/var r");
  int failures = 0;
  for (const Size& size : sizes) {
    Plant plant(size.n);
    plant.limit_soft_bounds();
    const i64 nmodels = size.several ? std::max<i64>(2, size.n / 100) : 1;
    if (plant.mvb_mpd(dir, nmodels) != 0) ++failures;
    if (size.several) write_cxn(dir + "plant.cxn", nmodels);
    double best_w = 1e300, best_r = 1e300, best_sort = 0.0;
    for (int r = 0; r < repeats; ++r) {
      auto start = Clock::now();
      if (plant.mvb(dir, 0) != 1) ++failures;
      best_w = std::min(best_w, seconds_since(start));
      start = Clock::now();
      if (plant.mvb(dir, 1) != 1) ++failures;
      best_r = std::min(best_r, seconds_since(start));
    }
    if (size.several) {
      best_sort = 1e300;
      std::vector<i64> index(static_cast<size_t>(size.n));
      for (int r = 0; r < repeats; ++r) {
        i64 ierr = 0;
        const auto start = Clock::now();
        VUK_SORTC(&plant.n, plant.tag.data(), index.data(), &ierr, 65);
        best_sort = std::min(best_sort, seconds_since(start));
      }
    }
    const std::string file = dir + "plant.MVB";
    Plain plain{1e300, 1e300};
    for (int r = 0; r < repeats; ++r) {
      const Plain p = plain_records(file, dir + "plain.bin");
      plain.write_s = std::min(plain.write_s, p.write_s);
      plain.read_s = std::min(plain.read_s, p.read_s);
    }
    const double mb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    std::printf(
        "%-6s %9lld %6lld %6.1f | %9.2f %9.2f %6.2f | %9.2f %9.2f %6.2f | %8.2f %5.0f%% | %9.1f "
        "%9.1f\n",
        "MVB", static_cast<long long>(size.n), static_cast<long long>(nmodels), mb, best_w * 1e3,
        plain.write_s * 1e3, best_w / plain.write_s, best_r * 1e3, plain.read_s * 1e3,
        best_r / plain.read_s, best_sort * 1e3, 100.0 * best_sort / best_w,
        best_w / static_cast<double>(size.n) * 1e9, best_r / static_cast<double>(size.n) * 1e9);
    std::fflush(stdout);
    std::filesystem::remove(file);
  }
  return failures;
}

enum class Kind { kRuv, kRuv3, kMpd, kJdf, kMsd };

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

  // The JDF writer lower-cases its whole file name, directory included: the directory's name
  // is lower-case.
  const std::string made = "/tmp/vuk_bench_datafiles_" + std::to_string(::getpid());
  if (::mkdir(made.c_str(), 0700) != 0) {
    std::perror("mkdir");
    return 1;
  }
  const std::string dir = std::string(made) + "/";
  VUK_SETDEF();

  OPTPBS.severity = 0;

  // The messages of the files (the equation indices past 99999 are written as asterisks and
  // read as out of order) go to a file beside them, not into the table.
  {
    i64 unit = OPTUIO.std_unit, ierr = 0;
    VUK_OPEN(&unit, dir.data(), "messages", "TXT", " ", &ierr, dir.size(), 8, 3, 1);
  }
  std::printf("%-5s %9s %9s %8s | %9s %9s %6s | %9s %9s %6s | %9s %9s\n", "file", "N", "NZ", "MB",
              "write ms", "plain ms", "ratio", "read ms", "plain ms", "ratio", "ns/item w",
              "ns/item r");
  int failures = 0;
  for (i64 n = 10000; n <= max_n; n *= 10) {
    Plant plant(n);
    plant.make_jacobian();
    for (const Kind kind : {Kind::kRuv, Kind::kRuv3, Kind::kMpd, Kind::kJdf, Kind::kMsd}) {
      const char* label = kind == Kind::kRuv    ? "RUV2"
                          : kind == Kind::kRuv3 ? "RUV3"
                          : kind == Kind::kMpd  ? "MPD"
                          : kind == Kind::kJdf  ? "JDF"
                                                : "MSD";
      const std::string file = dir + (kind == Kind::kRuv || kind == Kind::kRuv3 ? "plant.RUV"
                                      : kind == Kind::kMpd                      ? "plant.MPD"
                                      : kind == Kind::kJdf                      ? "plant.jdf"
                                                                                : "plant.MSD");
      const auto call = [&](i64 mode) {
        switch (kind) {
          case Kind::kRuv:
            return plant.ruv(dir, mode, 2) == 1;
          case Kind::kRuv3:
            return plant.ruv(dir, mode, 3) == 1;
          case Kind::kMpd:
            return plant.mpd(dir, mode) == 0;
          case Kind::kJdf:
            return plant.jdf(dir, mode) == 1;
          case Kind::kMsd:
            return plant.msd(dir, mode) == 0;
        }
        return false;
      };
      double best_w = 1e300, best_r = 1e300;
      // Small files get more runs: their times are short and easily disturbed.
      const int runs = n >= 1000000 ? repeats : 5 * repeats;
      for (int r = 0; r < runs; ++r) {
        // Every write creates its file, as the plain write does.
        std::filesystem::remove(file);
        plant.restore_jacobian();
        auto start = Clock::now();
        const bool w = call(0);
        best_w = std::min(best_w, seconds_since(start));
        start = Clock::now();
        const bool s = call(1);
        best_r = std::min(best_r, seconds_since(start));
        if (!w || !s) ++failures;
      }
      // What was read is what was written.
      if (kind == Kind::kJdf && (plant.read_x != plant.x || plant.read_jac != plant.jac))
        ++failures;
      if (kind == Kind::kMsd && plant.read_col != plant.jcol) ++failures;
      const bool binary = kind == Kind::kJdf;
      const auto pieces = binary ? records_of(file) : lines_of(file);
      Plain plain{1e300, 1e300};
      for (int r = 0; r < runs; ++r) {
        const Plain p = binary ? plain_record_cost(pieces, dir + "plain.bin")
                               : plain_cost(pieces, dir + "plain.txt");
        plain.write_s = std::min(plain.write_s, p.write_s);
        plain.read_s = std::min(plain.read_s, p.read_s);
      }
      const double mb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
      const double items =
          static_cast<double>(kind == Kind::kJdf || kind == Kind::kMsd ? plant.nz : n);
      std::printf("%-5s %9lld %9lld %8.1f | %9.2f %9.2f %6.2f | %9.2f %9.2f %6.2f | %9.1f %9.1f\n",
                  label, static_cast<long long>(n), static_cast<long long>(plant.nz), mb,
                  best_w * 1e3, plain.write_s * 1e3, best_w / plain.write_s, best_r * 1e3,
                  plain.read_s * 1e3, best_r / plain.read_s, best_w / items * 1e9,
                  best_r / items * 1e9);
      std::fflush(stdout);
    }
  }
  // The plant connection file is found by its lower-cased name: the MVB files go to a
  // directory whose whole path is in lower case.
  const std::string mvb_dir = "/tmp/vuk_bench_mvb_" + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(mvb_dir);
  failures += mvb_table(mvb_dir, max_n, repeats);
  std::filesystem::remove_all(mvb_dir);
  {
    i64 unit = OPTUIO.std_unit, ierr = 0;
    VUK_CLOSE(&unit, "STATUS=KEEP", &ierr, 11);
  }
  std::filesystem::remove_all(made);
  if (failures != 0) std::printf("%d calls failed\n", failures);
  return failures == 0 ? 0 : 1;
}
