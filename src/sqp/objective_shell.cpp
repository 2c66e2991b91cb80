// The objective shell: the one way from the evaluation layer to the objective routines of a
// plant solver, with the scaling of the analytic derivatives they supply.
#include "host/vuk_host.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "sqp/evaluation_layer.h"
#include "sqp/vuk_sqp.h"

using vuk::Array1;
using vuk::i64;
namespace vs = vuk::sqp;

extern "C" void VUK_OBJSHL(i64* info, const i64* n, double* x, const double* sc, double* f,
                           i64* isup, const i64* modeh, const i64* ng, const i64* ig, double* g,
                           double* h) {
  const i64 solution_case = vuk::options::opt_int("CASE");
  *isup = 0;
  i64 failed = 0;
  const i64 mode = *info;
  if (VUK_VUKOB1.source != 1) {
    if (mode == 8) HESEST(n, h, modeh);
    return;
  }
  auto& state = vs::evaluation_layer_state();
  if (mode == 1 || mode == 10) state.shell_exe = vuk::options::opt_int("EXE");
  if (vs::refuses_under_host(state.shell_exe)) {
    vs::send_error_box({"", "Error return due to an inconsistent objective ",
                        "function call in reverse communication mode. ", ""});
    *info = vs::kRefusedUnderHost;
    return;
  }

  if (mode == 8) HESEST(n, h, modeh);
  VUK_OBJFCN(&solution_case, info, n, x, f, isup, ng, ig, g, h, &failed);
  if (*isup > 0 && (mode == 7 || mode == 8)) {
    const Array1<const i64> listed(ig);
    const Array1<const double> s(sc);
    const Array1<double> out(mode == 7 ? g : h);
    for (i64 i = 1; i <= *ng; ++i) {
      const i64 j = listed(i);
      if (j < 1 || j > *n) continue;
      out(j) *= mode == 7 ? s(j) : s(j) * s(j);
    }
  }
  if (failed != 0) *info = -1;
}
