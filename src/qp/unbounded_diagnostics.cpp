// Diagnostics of an unbounded QP. Minimal versions for now: they write nothing.
#include "qp/unbounded_diagnostics.h"

#include "qp/vuk_qp.h"

namespace vuk::qp {

void unbounded_diagnostics(i64 /*largest_component*/) {}

}  // namespace vuk::qp

extern "C" void VUK_UNBNDQP(const vuk::i64* /*n*/, const vuk::i64* /*m*/, const vuk::i64* /*nfix*/,
                            const vuk::i64* /*js*/, const vuk::i64* /*rowpointers*/,
                            const vuk::i64* /*columns*/, const double* /*huge*/,
                            const double* /*values*/, const vuk::i64* /*var_map*/,
                            const char* /*var_desc*/, const vuk::i64* /*eq_map*/,
                            const char* /*eq_desc*/, const char* /*prb_letters*/,
                            const char* /*spc_letters*/, const double* /*d*/,
                            const double* /*vscale*/, const double* /*eq_scale*/,
                            vuk::flen /*var_desc_len*/, vuk::flen /*eq_desc_len*/,
                            vuk::flen /*prb_len*/, vuk::flen /*spc_len*/) {}
