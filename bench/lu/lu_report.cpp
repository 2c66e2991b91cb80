#include "lu_report.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "lu_adapters.h"

namespace vuk::bench {

namespace {

constexpr double kFillGoal = 1.2;    // the library's fill at most this times KLU's
constexpr double kLinearGoal = 1.1;  // growth exponent counted as close to linear
// The plant sizes over which the growth goal is judged.
constexpr std::int64_t kGrowthFrom = 10000, kGrowthTo = 1000000;
constexpr const char* kGrowthSpan = "1e4-1e6";
constexpr double kResidualFlag = 1e-10;  // residuals above this are marked

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string ms_text(double ms) {
  if (std::isnan(ms)) return "failed";
  return format(ms >= 100.0 ? "%.1f" : ms >= 1.0 ? "%.3f" : "%.2e", ms);
}

std::string ratio_text(double a, double b) {
  if (std::isnan(a) || std::isnan(b) || b <= 0.0) return "-";
  return format("%.2f", a / b);
}

std::string residual_text(double r) {
  if (std::isnan(r)) return "-";
  return format("%.1e", r) + (r > kResidualFlag ? "!" : " ");
}

std::string fill_text(double f) {
  return std::isnan(f) ? "-" : format("%.0f", f);
}

std::vector<const MatrixRun*> plant_runs(const std::vector<MatrixRun>& runs) {
  std::vector<const MatrixRun*> out;
  for (const MatrixRun& r : runs) {
    if (r.plant) out.push_back(&r);
  }
  return out;
}

// A time the tables show: a phase's warm median or its first call.
struct Measure {
  Phase phase;
  bool first;
  const char* name;
};
constexpr std::array<Measure, 5> kMeasures = {{{kFactor, true, "factor, first (cold)"},
                                               {kFactor, false, "factor"},
                                               {kRefactor, false, "refactor"},
                                               {kSolve, false, "solve A"},
                                               {kSolveTransposed, false, "solve A'"}}};

double time_of(const MatrixRun& r, Library library, const Measure& m) {
  const Timing& t = r.library[library].time[m.phase];
  return m.first ? t.first : t.ms;
}

// Exponent p of time ~ entries^p from run A to run B.
double growth(const MatrixRun& a, const MatrixRun& b, Library library, const Measure& m) {
  const double ta = time_of(a, library, m), tb = time_of(b, library, m);
  if (std::isnan(ta) || std::isnan(tb) || ta <= 0.0) return NAN;
  return std::log(tb / ta) /
         std::log(static_cast<double>(b.entries) / static_cast<double>(a.entries));
}

std::string size_label(const MatrixRun& r) {
  const std::string name = r.name;
  return name.rfind("plant ", 0) == 0 ? name.substr(6) : name;
}

void print_header() {
  std::printf(
      "Sparse LU side by side: vuk (MA48ADI + MA48BDI, MA48CDI), %s (klu_l_*) and %s "
      "(umfpack_dl_*), all with 64-bit indices.\n"
      "Controls: vuk as the QP basis sets it (threshold 0.1, search limit 15, messages off); "
      "KLU defaults; UMFPACK defaults, no iterative "
      "refinement in the solves.\n"
      "Times: wall-clock milliseconds (steady_clock). Each library runs each matrix in a process "
      "of its own and times every phase alike:\nits first call, then the median of the warm "
      "repetitions shown (vuk/KLU/UMFPACK). The first fresh factorisation is cold: it takes\n"
      "its work space from the system (first-touch page faults), as a host's first analysis of a "
      "large model does. Warm is\ncompared with warm and cold with cold; the goal of the fresh "
      "factorisation is judged on both.\n"
      "Right before each library's process a throw-away process writes and frees more memory "
      "than any library takes on the matrix,\nso that every library's cold call starts from the "
      "same state of the system's free memory, whichever ran before.\n"
      "Rounds: each matrix is measured in rounds, each running every library's process once, the "
      "order rotating from round to round (round r\nstarts with vuk, KLU or UMFPACK for r mod 3 = "
      "0, 1 or 2), so that the machine's slower and faster spells fall on every library alike.\n"
      "A time is the median over the rounds (of the warm medians, of the first calls), the "
      "repetitions shown are those of all rounds together,\nthe memory peak is the largest of the "
      "rounds'. The spread table shows how much each round's vuk/KLU moved.\n"
      "factor: analysis and factorisation; refactor: changed values on the same pattern (vuk "
      "MA48BDI JOB 2, klu_l_refactor, umfpack_dl_numeric on the old symbolic); solves: on the "
      "fresh factors.\n"
      "tank {x,y}: a basis of the example host's tank model with x and y basic.\n\n",
      klu_version().c_str(), umfpack_version().c_str());
}

void print_times(const std::vector<MatrixRun>& runs, bool first) {
  std::printf(first ? "First calls (ms): each phase's first call in the library's process; the "
                      "factorisation's is cold\n"
                    : "Warm times (ms): median of the repetitions after the first call (over "
                      "rounds: the median of the rounds' medians)\n");
  std::printf("%-16s %8s %9s  %-9s %10s %10s %10s %8s %8s  %s\n", "matrix", "n", "entries", "phase",
              "vuk", "KLU", "UMFPACK", "vuk/KLU", "vuk/UMF", first ? "" : "repetitions");
  for (const MatrixRun& r : runs) {
    for (const Phase phase : {kFactor, kRefactor, kSolve, kSolveTransposed}) {
      const auto& lib = r.library;
      const auto t = [&](Library library) {
        return first ? lib[library].time[phase].first : lib[library].time[phase].ms;
      };
      const bool top = phase == kFactor;
      std::printf("%-16s %8s %9s  %-9s %10s %10s %10s %8s %8s", top ? r.name.c_str() : "",
                  top ? std::to_string(r.n).c_str() : "",
                  top ? std::to_string(r.entries).c_str() : "", kPhases[phase],
                  ms_text(t(kVuk)).c_str(), ms_text(t(kKlu)).c_str(), ms_text(t(kUmfpack)).c_str(),
                  ratio_text(t(kVuk), t(kKlu)).c_str(), ratio_text(t(kVuk), t(kUmfpack)).c_str());
      if (first) {
        std::printf("\n");
      } else {
        std::printf("  %d/%d/%d\n", lib[kVuk].time[phase].repetitions,
                    lib[kKlu].time[phase].repetitions, lib[kUmfpack].time[phase].repetitions);
      }
    }
  }
  std::printf("\n");
}

// Each round's vuk/KLU of the fresh factorisation, least to largest, then round by round.
void print_round_spread(const std::vector<MatrixRun>& runs) {
  if (std::none_of(runs.begin(), runs.end(), [](const MatrixRun& r) { return r.rounds > 1; })) {
    return;
  }
  std::printf(
      "Spread over the rounds: vuk/KLU of the fresh factorisation within each round (warm medians "
      "and cold first calls),\nleast-largest, then round by round\n");
  std::printf("%-16s %6s  %-11s %-11s  %-34s %s\n", "matrix", "rounds", "warm", "cold",
              "warm by round", "cold by round");
  const auto spread = [](const std::vector<double>& ratios) {
    if (std::any_of(ratios.begin(), ratios.end(), [](double v) { return std::isnan(v); })) {
      return std::string("-");
    }
    const auto [least, largest] = std::minmax_element(ratios.begin(), ratios.end());
    if (ratios.size() == 1) return format("%.2f", *least);
    return format("%.2f", *least) + "-" + format("%.2f", *largest);
  };
  const auto by_round = [](const std::vector<double>& ratios) {
    std::string text;
    for (const double v : ratios) {
      text += (text.empty() ? "" : " ") + (std::isnan(v) ? std::string("-") : format("%.2f", v));
    }
    return text;
  };
  for (const MatrixRun& r : runs) {
    std::vector<double> warm, cold;
    for (const RoundRatio& ratio : r.round_ratios) {
      warm.push_back(ratio.warm);
      cold.push_back(ratio.cold);
    }
    std::printf("%-16s %6d  %-11s %-11s  %-34s %s\n", r.name.c_str(), r.rounds,
                spread(warm).c_str(), spread(cold).c_str(), by_round(warm).c_str(),
                by_round(cold).c_str());
  }
  std::printf("\n");
}

void print_fill_and_residuals(const std::vector<MatrixRun>& runs) {
  std::printf(
      "Fill (entries of L+U, off-diagonal blocks included: vuk INFO(4); KLU lnz+unz-n+nzoff; "
      "UMFPACK lnz+unz-n),\nmemory peak (resident MB of the library's process above what it held "
      "once the library's input arrays held the matrix, as a caller\nholds them: vuk's coordinate "
      "arrays, KLU's and UMFPACK's compressed columns) and relative residuals ||A x - b|| / (||A|| "
      "||x|| + ||b||), "
      "infinity norms, marked ! above %.0e\n",
      kResidualFlag);
  std::printf("%-16s %-8s %12s %7s %9s %7s  %-9s %-9s %-9s %-9s %s\n", "matrix", "library", "L+U",
              "/KLU", "peak MB", "/KLU", "fresh A", "fresh A'", "refac A", "refac A'", "remarks");
  for (const MatrixRun& r : runs) {
    for (const Library library : {kVuk, kKlu, kUmfpack}) {
      const LibraryRun& l = r.library[library];
      std::string remarks = l.failure.empty() ? "" : "FAILED: " + l.failure;
      for (const auto& [text, calls] : l.remarks) {
        remarks += (remarks.empty() ? "" : "; ") + text;
        if (calls > 0) {
          remarks += " (" + std::to_string(calls) + (calls == 1 ? " call)" : " calls)");
        }
      }
      if (library == kVuk && r.attempts > 1) {
        remarks += (remarks.empty() ? "" : "; ") + std::string("generated ") +
                   std::to_string(r.attempts) + " times until KLU found it nonsingular";
      }
      std::printf("%-16s %-8s %12s %7s %9s %7s  %-9s %-9s %-9s %-9s %s\n",
                  library == kVuk ? r.name.c_str() : "", kLibraries[library],
                  fill_text(l.fill).c_str(), ratio_text(l.fill, r.library[kKlu].fill).c_str(),
                  std::isnan(l.peak_mb) ? "-" : format("%.1f", l.peak_mb).c_str(),
                  ratio_text(l.peak_mb, r.library[kKlu].peak_mb).c_str(),
                  residual_text(l.residual[0]).c_str(), residual_text(l.residual[1]).c_str(),
                  residual_text(l.residual[2]).c_str(), residual_text(l.residual[3]).c_str(),
                  remarks.c_str());
    }
  }
  std::printf("\n");
}

void print_growth(const std::vector<const MatrixRun*>& plants) {
  if (plants.empty()) return;
  std::printf(
      "Growth with the entries (plant matrices): time per entry in ns at each size, and the "
      "exponent p of time ~ entries^p from one size to the next (warm medians; the factorisation "
      "also by its cold first call).\nThe goal table judges p over %s only.\n",
      kGrowthSpan);
  std::printf("%-20s %-8s", "phase", "library");
  for (const MatrixRun* p : plants) std::printf(" %9s", ("ns " + size_label(*p)).c_str());
  for (std::size_t i = 1; i < plants.size(); ++i) {
    std::printf(" %11s",
                ("p " + size_label(*plants[i - 1]) + "-" + size_label(*plants[i])).c_str());
  }
  std::printf("\n");
  for (const Measure& m : kMeasures) {
    for (const Library library : {kVuk, kKlu, kUmfpack}) {
      std::printf("%-20s %-8s", library == kVuk ? m.name : "", kLibraries[library]);
      for (const MatrixRun* p : plants) {
        const double ms = time_of(*p, library, m);
        std::printf(" %9s", std::isnan(ms) ? "-" : format("%.2f", ms * 1e6 / p->entries).c_str());
      }
      for (std::size_t i = 1; i < plants.size(); ++i) {
        const double g = growth(*plants[i - 1], *plants[i], library, m);
        std::printf(" %11s", std::isnan(g) ? "-" : format("%.2f", g).c_str());
      }
      std::printf("\n");
    }
  }
  std::printf("\n");
}

std::string goal_text(double value, double goal) {
  if (std::isnan(value)) return "-";
  return (value <= goal ? "ok   " : "MISS ") + format("%.2f", value);
}

void print_goals(const std::vector<const MatrixRun*>& plants) {
  if (plants.empty()) return;
  std::printf("Goals of the library's LU on the plant matrices (vuk/KLU ratio or exponent p)\n");
  std::printf("%-42s", "goal");
  for (const MatrixRun* p : plants) std::printf(" %-11s", size_label(*p).c_str());
  std::printf("\n");
  const std::array<const char*, 5> labels = {
      "fresh factorisation, cold <= KLU's cold", "fresh factorisation, warm <= KLU's warm",
      "refactorisation <= KLU refactorisation", "solve A <= KLU", "solve A' <= KLU"};
  for (std::size_t g = 0; g < kMeasures.size(); ++g) {
    std::printf("%-42s", labels[g]);
    for (const MatrixRun* p : plants) {
      const double ratio = time_of(*p, kVuk, kMeasures[g]) / time_of(*p, kKlu, kMeasures[g]);
      std::printf(" %-11s", goal_text(ratio, 1.0).c_str());
    }
    std::printf("\n");
  }
  std::printf("%-42s", format("fill <= %.1f x KLU", kFillGoal).c_str());
  for (const MatrixRun* p : plants) {
    std::printf(" %-11s",
                goal_text(p->library[kVuk].fill / p->library[kKlu].fill, kFillGoal).c_str());
  }
  std::printf("\n");
  // The growth goal spans 1e4 to 1e6; the growth table gives the exponents from size to size.
  const auto plant_of = [&](std::int64_t n) -> const MatrixRun* {
    const auto at =
        std::find_if(plants.begin(), plants.end(), [n](const MatrixRun* p) { return p->n == n; });
    return at == plants.end() ? nullptr : *at;
  };
  const MatrixRun *from = plant_of(kGrowthFrom), *to = plant_of(kGrowthTo);
  const std::string goal = format("time ~ entries^p, p <= %.2f, over", kLinearGoal);
  if (from == nullptr || to == nullptr) {
    std::printf(
        "%s %s: not judged, it needs both sizes (the growth table gives p from size to "
        "size)\n",
        goal.c_str(), kGrowthSpan);
    return;
  }
  std::printf("%-42s %-11s\n", goal.c_str(), kGrowthSpan);
  for (const Measure& m : kMeasures) {
    std::printf("  %-40s %-11s\n", m.name,
                goal_text(growth(*from, *to, kVuk, m), kLinearGoal).c_str());
  }
}

}  // namespace

void print_report(const std::vector<MatrixRun>& runs) {
  print_header();
  print_times(runs, false);
  print_times(runs, true);
  print_round_spread(runs);
  print_fill_and_residuals(runs);
  const std::vector<const MatrixRun*> plants = plant_runs(runs);
  print_growth(plants);
  print_goals(plants);
}

}  // namespace vuk::bench
