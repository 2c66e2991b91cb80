// The QP reports. QPSTAT and the tables of qp_report are minimal versions for now: they write
// nothing yet.
#include "qp/qp_reports.h"

#include "qp/vuk_qp.h"

namespace vuk::qp {

void qp_report(i64 /*mode*/) {}

}  // namespace vuk::qp

extern "C" void QPSTAT(const vuk::i64* /*mfix*/, const vuk::i64* /*nact*/, const vuk::i64* /*info*/,
                       const vuk::i64* /*level*/) {}
