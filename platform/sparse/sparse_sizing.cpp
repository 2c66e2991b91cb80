// Sizing entries of the sparse library. This build keeps the LU factor work space itself, so
// USESPEXE answers 1; the factorisation reads the sizes kept here.
#include "platform/sparse/sparse_sizing.h"

namespace vuk::sparse {
namespace {

struct SizingState {
  ProblemSize size;
  bool own_factor_work = true;
  std::vector<SizingCall> calls;
};

SizingState& state() {
  static SizingState s;
  return s;
}

// The call record serves tests; a host that sizes problem after problem must not make it
// grow without bound, so only the latest calls are kept.
constexpr std::size_t kCallsKept = 64;

void record(const SizingCall& call) {
  auto& calls = state().calls;
  if (calls.size() >= kCallsKept) calls.erase(calls.begin());
  calls.push_back(call);
}

}  // namespace

const ProblemSize& problem_size() {
  return state().size;
}

void set_own_factor_work(bool own) {
  state().own_factor_work = own;
}

const std::vector<SizingCall>& sizing_calls() {
  return state().calls;
}

void reset_sizing_hooks() {
  state() = SizingState{};
}

}  // namespace vuk::sparse

extern "C" void SP48_SET_PROBLEM_SIZE(const vuk::i64* a, const vuk::i64* b) {
  auto& s = vuk::sparse::state();
  s.size.rows_plus_one = *a;
  s.size.entries_plus_one = *b;
  vuk::sparse::record({vuk::sparse::SizingCall::Entry::kSetProblemSize, *a, *b});
}

extern "C" vuk::i64 USESPEXE() {
  return vuk::sparse::state().own_factor_work ? 1 : 0;
}

extern "C" void SP48_SETFACTORWORK(const vuk::i64* f) {
  auto& s = vuk::sparse::state();
  s.size.factor_work = *f;
  vuk::sparse::record({vuk::sparse::SizingCall::Entry::kSetFactorWork, *f, 0});
}
