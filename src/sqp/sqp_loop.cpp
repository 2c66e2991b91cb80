// Entry of the SQP loop. The iteration is not part of this build yet: the loop ends the solve
// at once with the termination code kLoopUnavailableCode, leaving IREV unchanged. Tests of the
// callers replace the body with a scripted loop through set_loop_hook.
#include "sqp/sqp_loop.h"

#include <utility>

#include "host/host_records.h"

using vuk::i64;

namespace vuk::sqp {
namespace {

LoopHook& loop_hook() {
  static LoopHook hook;
  return hook;
}

}  // namespace

void set_loop_hook(LoopHook hook) {
  loop_hook() = std::move(hook);
}

}  // namespace vuk::sqp

extern "C" void VUKSQP(const i64* n, const i64* m, const i64*, double* x, double*, double*, i64*,
                       i64*, i64*, i64*, char*, char*, char*, i64*, i64*, double* f, double* g,
                       double* r, double*, double* a, i64*, i64*, i64* ig, const i64* nobj, i64*,
                       i64*, const i64*, const i64*, const i64*, i64* info, const i64* start_flag,
                       char*, char*, char*, const i64* lw, double* w, const i64* liw, i64*, double*,
                       double*, double*, double*, double*, i64*, i64*, char*, char*, char*, double*,
                       double*, double*, double*, i64*, i64* irev, i64*, vuk::flen, vuk::flen,
                       vuk::flen, vuk::flen, vuk::flen, vuk::flen, vuk::flen, vuk::flen,
                       vuk::flen) {
  if (const auto& hook = vuk::sqp::loop_hook()) {
    vuk::sqp::LoopCall call{*n, *m, *nobj, *start_flag, *lw, *liw, x,   f,
                            g,  r,  a,     w,           ig,  info, irev};
    hook(call);
    return;
  }
  *info = vuk::sqp::kLoopUnavailableCode;
  OPTUSR.status = *info;
}
