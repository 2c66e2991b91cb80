// The recycle plant family of the whole-solve benchmark: a reactor-separator-recycle flowsheet
// with a purge, posed as an optimisation and as a square simulation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench_problems.h"

namespace vuk::bench {

// The family's problems with about SIZE variables: "recycle-opt-98", "recycle-sim-98" ...
std::vector<std::string> recycle_names(i64 size);

// The chained recycle plant at 1, 10, 100, 1e3 and 1e4 trains (26 variables a train), as far
// as about three times MAX_N variables: "recycle-chain-1" ...
std::vector<std::string> recycle_chain_names(i64 max_n);

// The problem of that name (either family); null when it is none of the family's.
std::unique_ptr<BenchProblem> make_recycle(const std::string& name);

}  // namespace vuk::bench
