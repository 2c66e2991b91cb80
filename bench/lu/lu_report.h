// What the LU driver measured, and the tables it prints from it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vuk::bench {

inline constexpr std::array<const char*, 3> kLibraries = {"vuk", "KLU", "UMFPACK"};
enum Library { kVuk, kKlu, kUmfpack };

inline constexpr std::array<const char*, 4> kPhases = {"factor", "refactor", "solve A", "solve A'"};
enum Phase { kFactor, kRefactor, kSolve, kSolveTransposed };

// Every phase of every library is timed the same way: its first call in the library's
// process, then warm repetitions. The first fresh factorisation is cold: it takes its work
// space from the system, as a host's first analysis of a large model does.
struct Timing {
  double first = NAN;  // the first call; NaN when the phase failed or was not reached
  double ms = NAN;     // median of the warm repetitions
  int repetitions = 0;
};

struct LibraryRun {
  std::string failure;  // empty when every phase ran
  std::array<Timing, 4> time;
  double fill = NAN;  // entries of L and U of the fresh factorisation
  // Peak resident memory of the run above what its process held when it began, in MB: the
  // library's factors and work space at their largest.
  double peak_mb = NAN;
  // Relative residuals of A x = b and A' x = b with the fresh factors, then with the
  // refactorised ones.
  std::array<double, 4> residual = {NAN, NAN, NAN, NAN};
  // What calls that succeeded warned of, each with the number of calls that did.
  std::vector<std::pair<std::string, int>> remarks;
};

// vuk/KLU of the fresh factorisation within one round: warm medians and first calls (cold).
struct RoundRatio {
  double warm = NAN;
  double cold = NAN;
};

struct MatrixRun {
  std::string name;
  std::int64_t n = 0;
  std::int64_t entries = 0;
  bool plant = false;  // one of the plant sizes, which the growth and goal tables compare
  int attempts = 1;    // generations until KLU found the matrix nonsingular
  // Each round runs every library's process once; each library's times, fill and peak
  // combine its rounds.
  int rounds = 1;
  std::array<LibraryRun, 3> library;
  std::vector<RoundRatio> round_ratios;  // one for each round
};

void print_report(const std::vector<MatrixRun>& runs);

}  // namespace vuk::bench
