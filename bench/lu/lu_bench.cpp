// Side-by-side driver: factorises, refactorises and solves the same plant-like matrices with
// the library's sparse LU, KLU and UMFPACK, checks every solve's residual and prints the
// times, fill and growth with size in one report. Each library runs on each matrix in a child
// process, so that one that crashes or runs past the time limit is reported and the rest go on.
// Each matrix is measured in rounds, each running every library's process once in an order that
// rotates from round to round, so that the machine's slower and faster spells fall on every
// library alike.
//
//   bench_lu [--max-n N] [--rounds R]
//     N: largest plant size (1000, 10000, 100000 or 1000000, the default)
//     R: rounds for every matrix (default 5 up to n = 1e4 and for the tank bases, 3 at 1e5,
//        1 at 1e6)
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "isolated_run.h"
#include "lu_adapters.h"
#include "lu_report.h"
#include "plant_matrices.h"

namespace vuk::bench {
namespace {

constexpr std::uint64_t kSeed = 20240611;
constexpr int kMostAttempts = 6;

// Repetitions of one measurement: enough for SECONDS of samples, within LEAST and MOST.
struct Repetitions {
  double seconds;
  int least, most;
};

Repetitions repetitions_for(std::int64_t n) {
  if (n >= 1000000) return {0.0, 3, 3};
  if (n >= 100000) return {1.0, 3, 15};
  return {0.3, 5, 201};
}

// Rounds of the libraries' processes on a matrix of N rows, unless the command line sets them.
int rounds_for(std::int64_t n) {
  if (n >= 1000000) return 1;
  if (n >= 100000) return 3;
  return 5;
}

// Time allowed for all measurements of one library on one matrix; a library that takes longer
// is stopped and reported as failed in the phase it was in. Every phase is called four times
// (a first call and three warm ones at 1e6), and UMFPACK takes about 200 s for them there on a
// quiet machine.
constexpr double kLimitSeconds = 600.0;

// The median of VALUES (the mean of the middle two of an even count); NaN when any is NaN.
double median(std::vector<double> values) {
  if (values.empty() ||
      std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
    return NAN;
  }
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// The first call of RUN, then the median over warm repetitions, each call after an untimed
// PREPARE; the first call sets the number of repetitions. Every library and size gets both,
// so that cold is compared with cold and warm with warm. NaN when a call fails.
template <class Prepare, class Run>
Timing measure(const Repetitions& r, Prepare prepare, Run run) {
  using clock = std::chrono::steady_clock;
  const auto timed = [&]() {
    prepare();
    const auto start = clock::now();
    const bool ok = run();
    const std::chrono::duration<double, std::milli> ms = clock::now() - start;
    return ok ? ms.count() : NAN;
  };
  const double first = timed();
  if (std::isnan(first)) return {};
  const int count = std::clamp(static_cast<int>(std::ceil(r.seconds * 1e3 / std::max(first, 1e-6))),
                               r.least, r.most);
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    samples.push_back(timed());
    if (std::isnan(samples.back())) return {first, NAN, i};
  }
  return {first, median(std::move(samples)), count};
}

// A right-hand side and the infinity norms of the residual check, for one value set.
struct System {
  std::vector<double> b, bt;  // A x0 and A' x0 for a fixed x0
  double norm, norm_t;        // ||A||, ||A'|| (largest row and column sums)

  System(const PlantMatrix& m, std::span<const double> values)
      : b(static_cast<std::size_t>(m.n), 0.0), bt(static_cast<std::size_t>(m.n), 0.0) {
    std::vector<double> rows(b.size(), 0.0), cols(b.size(), 0.0);
    for (std::size_t e = 0; e < values.size(); ++e) {
      const auto i = static_cast<std::size_t>(m.row[e]), j = static_cast<std::size_t>(m.col[e]);
      b[i] += values[e] * exact(j);
      bt[j] += values[e] * exact(i);
      rows[i] += std::fabs(values[e]);
      cols[j] += std::fabs(values[e]);
    }
    norm = *std::max_element(rows.begin(), rows.end());
    norm_t = *std::max_element(cols.begin(), cols.end());
  }
  static double exact(std::size_t i) { return 1.0 + 0.25 * static_cast<double>(i % 7); }
};

double infinity_norm(std::span<const double> v) {
  double largest = 0.0;
  for (const double x : v) largest = std::max(largest, std::fabs(x));
  return largest;
}

// ||A x - b|| / (||A|| ||x|| + ||b||) in the infinity norm; NaN answers stay NaN.
double relative_residual(const PlantMatrix& m, std::span<const double> values, const System& s,
                         bool transposed, std::span<const double> x) {
  std::vector<double> r(transposed ? s.bt : s.b);
  for (std::size_t e = 0; e < values.size(); ++e) {
    const auto i = static_cast<std::size_t>(m.row[e]), j = static_cast<std::size_t>(m.col[e]);
    if (transposed) {
      r[j] -= values[e] * x[i];
    } else {
      r[i] -= values[e] * x[j];
    }
  }
  double largest = 0.0;
  for (const double v : r) largest = std::isnan(v) ? v : std::max(largest, std::fabs(v));
  const double scale =
      (transposed ? s.norm_t : s.norm) * infinity_norm(x) + infinity_norm(transposed ? s.bt : s.b);
  return largest / scale;
}

// Fresh factorisation, both solves on its factors, the refactorisation on changed values and
// both solves on those factors. The solves are timed on the fresh factors.
LibraryRun run_library(SparseLu& lu, const PlantMatrix& m, const System& fresh,
                       const System& changed, const ProgressReport& progress) {
  LibraryRun out;
  const Repetitions reps = repetitions_for(m.n);
  const auto finish = [&]() {
    out.failure = lu.failure;
    out.remarks = lu.remarks();
    return out;
  };
  // The input arrays are the caller's: the memory peak starts once they hold the matrix.
  lu.prepare_factor(m.values);
  restart_memory_peak();
  progress(out, kFactor);
  out.time[kFactor] = measure(
      reps, [&] { lu.prepare_factor(m.values); }, [&] { return lu.factor(); });
  if (std::isnan(out.time[kFactor].ms)) return finish();
  out.fill = lu.factor_entries();

  for (const bool transposed : {false, true}) {
    const Phase phase = transposed ? kSolveTransposed : kSolve;
    progress(out, phase);
    out.time[phase] = measure(
        reps, [&] { lu.prepare_solve(transposed ? fresh.bt : fresh.b); },
        [&] { return lu.solve(transposed); });
    if (std::isnan(out.time[phase].ms)) return finish();
    out.residual[phase - kSolve] = relative_residual(m, m.values, fresh, transposed, lu.solution());
  }

  progress(out, kRefactor);
  out.time[kRefactor] = measure(
      reps, [&] { lu.prepare_refactor(m.changed_values); }, [&] { return lu.refactor(); });
  if (std::isnan(out.time[kRefactor].ms)) return finish();
  progress(out, kCheckingRefactor);
  for (const bool transposed : {false, true}) {
    lu.prepare_solve(transposed ? changed.bt : changed.b);
    if (!lu.solve(transposed)) return finish();
    out.residual[2 + (transposed ? 1 : 0)] =
        relative_residual(m, m.changed_values, changed, transposed, lu.solution());
  }
  return finish();
}

// Memory written before each library's child: more than any of the libraries takes for a
// matrix of this many entries (at most about 100 bytes an entry at 1e5 and 1e6, 200 at 1e3).
std::size_t touched_bytes(std::int64_t entries) {
  return (std::size_t{16} << 20) + std::size_t{160} * static_cast<std::size_t>(entries);
}

// One library's rounds on a matrix, combined: for each phase the median of the rounds' first
// calls and of their warm medians, with the warm repetitions of all rounds counted; the largest
// memory peak; fill and residuals, which the rounds should repeat exactly, with a remark when
// they differ (the least fill and the largest residuals shown). A time or residual that is NaN
// in any round is NaN. A library that fails is not run again: its last round is the failed
// one, of ROUNDS.
LibraryRun combine_rounds(const std::vector<LibraryRun>& runs, int rounds) {
  if (runs.size() == 1 && rounds == 1) return runs.front();
  LibraryRun out = runs.back();
  if (!out.failure.empty() && static_cast<int>(runs.size()) < rounds) {
    out.failure += " (round " + std::to_string(runs.size()) + " of " + std::to_string(rounds) +
                   "; not run in later rounds)";
  }
  for (std::size_t p = 0; p < out.time.size(); ++p) {
    std::vector<double> firsts, warm;
    int repetitions = 0;
    for (const LibraryRun& r : runs) {
      firsts.push_back(r.time[p].first);
      warm.push_back(r.time[p].ms);
      repetitions += r.time[p].repetitions;
    }
    out.time[p] = {median(firsts), median(warm), repetitions};
  }
  out.remarks.clear();
  double least_fill = NAN, largest_fill = NAN;
  bool residuals_differ = false;
  for (const LibraryRun& r : runs) {
    if (!std::isnan(r.peak_mb)) {
      out.peak_mb = std::isnan(out.peak_mb) ? r.peak_mb : std::max(out.peak_mb, r.peak_mb);
    }
    if (!std::isnan(r.fill)) {
      least_fill = std::isnan(least_fill) ? r.fill : std::min(least_fill, r.fill);
      largest_fill = std::isnan(largest_fill) ? r.fill : std::max(largest_fill, r.fill);
    }
    for (std::size_t k = 0; k < out.residual.size(); ++k) {
      // A round that failed before the solve has none: its failure says so.
      const double a = out.residual[k], b = r.residual[k];
      if (std::isnan(a) || std::isnan(b)) {
        out.residual[k] = NAN;
      } else if (a != b) {
        residuals_differ = true;
        out.residual[k] = std::max(a, b);
      }
    }
    for (const auto& [text, calls] : r.remarks) {
      const auto known = std::find_if(out.remarks.begin(), out.remarks.end(),
                                      [&](const auto& k) { return k.first == text; });
      if (known == out.remarks.end()) {
        out.remarks.emplace_back(text, calls);
      } else {
        known->second += calls;
      }
    }
  }
  out.fill = least_fill;
  if (least_fill < largest_fill) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "fill differs between the rounds: %.0f to %.0f, the least shown", least_fill,
                  largest_fill);
    out.remarks.emplace_back(text, 0);
  }
  if (residuals_differ) {
    out.remarks.emplace_back("residuals differ between the rounds: the largest shown", 0);
  }
  return out;
}

MatrixRun run_matrix(const PlantMatrix& m, CompressedColumns& columns, bool plant, int attempts,
                     int rounds) {
  MatrixRun run{m.name, m.n, m.entries(), plant, attempts, rounds, {}, {}};
  const System fresh(m, m.values), changed(m, m.changed_values);
  std::array<std::vector<LibraryRun>, 3> runs;
  for (int round = 0; round < rounds; ++round) {
    if (rounds > 1) std::fprintf(stderr, "  round %d of %d\n", round + 1, rounds);
    std::array<const LibraryRun*, 3> this_round = {};
    // Round r starts with library r mod 3 and goes on in the usual order.
    for (int k = 0; k < 3; ++k) {
      const auto library = static_cast<Library>((round + k) % 3);
      if (!runs[library].empty() && !runs[library].back().failure.empty()) continue;
      std::fprintf(stderr, "  %s ...\n", kLibraries[library]);
      touch_fresh_memory(touched_bytes(m.entries()));
      const auto work = [&](const ProgressReport& progress) {
        std::unique_ptr<SparseLu> lu = library == kVuk   ? make_vuk_lu(m)
                                       : library == kKlu ? make_klu(columns)
                                                         : make_umfpack(columns);
        return run_library(*lu, m, fresh, changed, progress);
      };
      const LibraryRun& done = runs[library].emplace_back(run_isolated(work, kLimitSeconds));
      this_round[library] = &done;
      for (const Phase phase : {kFactor, kRefactor, kSolve, kSolveTransposed}) {
        std::fprintf(stderr, "    %-9s first %12.4f ms, warm %12.4f ms\n", kPhases[phase],
                     done.time[phase].first, done.time[phase].ms);
      }
    }
    RoundRatio& ratio = run.round_ratios.emplace_back();
    if (this_round[kVuk] != nullptr && this_round[kKlu] != nullptr) {
      const Timing &vuk = this_round[kVuk]->time[kFactor], &klu = this_round[kKlu]->time[kFactor];
      ratio = {vuk.ms / klu.ms, vuk.first / klu.first};
    }
  }
  for (const Library library : {kVuk, kKlu, kUmfpack}) {
    run.library[library] = combine_rounds(runs[library], rounds);
  }
  return run;
}

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--max-n N] [--rounds R]   (plant sizes 1e3 to 1e6 up to N; R rounds "
               "for every matrix)\n",
               program);
  return 2;
}

// The whole of TEXT as a number of at least 1; 0 when it is not one.
std::int64_t positive_number(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  return end == text || *end != '\0' || errno != 0 || value < 1 ? 0 : value;
}

}  // namespace
}  // namespace vuk::bench

int main(int argc, char** argv) {
  using namespace vuk::bench;
  std::int64_t max_n = 1000000;
  int rounds = 0;  // by size
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--max-n") == 0 && i + 1 < argc) {
      max_n = positive_number(argv[++i]);
      if (max_n == 0) return usage(argv[0]);
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      const std::int64_t r = positive_number(argv[++i]);
      if (r == 0 || r > 1000) return usage(argv[0]);
      rounds = static_cast<int>(r);
    } else {
      return usage(argv[0]);
    }
  }
  const auto rounds_of = [&](std::int64_t n) { return rounds > 0 ? rounds : rounds_for(n); };

  std::vector<MatrixRun> runs;
  for (const PlantMatrix& m : tank_bases()) {
    std::fprintf(stderr, "%s\n", m.name.c_str());
    CompressedColumns columns(m);
    runs.push_back(run_matrix(m, columns, false, 1, rounds_of(m.n)));
  }
  for (const std::int64_t n : {1000, 10000, 100000, 1000000}) {
    if (n > max_n) break;
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
      const PlantMatrix m = plant_matrix(n, kSeed, attempt);
      CompressedColumns columns(m);
      const bool nonsingular = klu_finds_nonsingular(columns, m.changed_values) &&
                               klu_finds_nonsingular(columns, m.values);
      std::fprintf(stderr, "%s: %lld entries%s\n", m.name.c_str(),
                   static_cast<long long>(m.entries()),
                   nonsingular ? "" : ", singular for KLU: diagonal strengthened");
      if (!nonsingular && attempt + 1 < kMostAttempts) continue;
      runs.push_back(run_matrix(m, columns, true, attempt + 1, rounds_of(m.n)));
      break;
    }
  }
  print_report(runs);
  return 0;
}
