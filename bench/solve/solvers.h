// One solve of a benchmark problem by the library through its host interface, or by IPOPT,
// and what the benchmark measures of it.
#pragma once

#include <string>

#include "bench_problems.h"

namespace vuk::bench {

inline constexpr const char* kLibrary = "vuk";
// The library with print frequency 0 (no solver report): beside kLibrary, the report's share.
inline constexpr const char* kLibraryQuiet = "vuk-pf0";
inline constexpr const char* kIpoptExact = "ipopt";
inline constexpr const char* kIpoptLimitedMemory = "ipopt-lbfgs";

struct RunResult {
  std::string solver, problem, family;
  i64 n = 0, m = 0;
  std::string status;    // the solver's own word for its ending
  bool success = false;  // the solver says it converged
  double objective = 0.0;
  double equation_violation = 0.0;  // largest |r_i(x)| at the returned point
  double bound_violation = 0.0;     // largest distance of x outside its bounds
  i64 iterations = 0;
  i64 residuals = 0, jacobians = 0, objectives = 0, gradients = 0, hessians = 0;
  double wall = 0.0;        // seconds of the whole solve
  double cpu = 0.0;         // processor seconds of the whole solve (user and system)
  double evaluation = 0.0;  // seconds in the host's evaluations
  double qp = 0.0;          // seconds in the library's QP steps (its own timer), vuk only
  i64 report_bytes = 0;     // bytes the library wrote to its console and report files

  // Solved: the solver says so and the bench's own check of the returned point agrees.
  bool solved() const;
  std::string line() const;  // one result line, key=value words
  static bool parse(const std::string& line, RunResult& out);
};

// Solves P with SOLVER (kLibrary, kLibraryQuiet, kIpoptExact or kIpoptLimitedMemory) from its start
// point, writing the library's reports into OUTPUT_DIR.
RunResult solve(const BenchProblem& p, const std::string& solver, const std::string& output_dir);

}  // namespace vuk::bench
