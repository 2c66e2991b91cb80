// The QP reports. QPSTAT, QPOUT and the tables of qp_report are minimal versions for now: they
// write nothing yet.
#include "qp/qp_reports.h"

#include "qp/vuk_qp.h"

namespace vuk::qp {

void qp_report(i64 /*mode*/) {}

}  // namespace vuk::qp

extern "C" void QPSTAT(const vuk::i64* /*mfix*/, const vuk::i64* /*nact*/, const vuk::i64* /*info*/,
                       const vuk::i64* /*level*/) {}

extern "C" void QPOUT(const vuk::i64* /*n*/, const vuk::i64* /*m*/, const vuk::i64* /*mfix*/,
                      const vuk::i64* /*nlb*/, const vuk::i64* /*nub*/, const vuk::i64* /*ibl*/,
                      const vuk::i64* /*ibu*/, const vuk::i64* /*nact*/, const double* /*x*/,
                      const vuk::i64* /*wlist*/, const vuk::i64* /*signs*/, const double* /*rg*/,
                      const double* /*d*/, const double* /*g*/, const double* /*rs*/,
                      const char* /*var_desc*/, const char* /*eq_desc*/, char* /*dtext*/,
                      const vuk::i64* /*iteration*/, const vuk::i64* /*info*/,
                      const vuk::i64* /*mode*/, const vuk::i64* /*var_map*/,
                      const vuk::i64* /*eq_map*/, const char* /*prb_letters*/,
                      const char* /*spc_letters*/, vuk::flen /*var_desc_len*/,
                      vuk::flen /*eq_desc_len*/, vuk::flen /*dtext_len*/, vuk::flen /*prb_len*/,
                      vuk::flen /*spc_len*/) {}
