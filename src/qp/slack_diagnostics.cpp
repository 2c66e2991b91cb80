// Diagnostics of the QP slack variable: which rows of the working set carry large shadow
// values, and which bound to relax.
//
// VUK_PSIDIAG is a minimal version for now: it writes no report, marks no bound and offers no
// candidate, so an infeasible QP ends with its status.
#include "qp/vuk_qp.h"
#include "runtime/vuk_runtime.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;

extern "C" void VUK_PSIDIAG(const i64* /*nqp*/, const i64* /*m*/, const i64* /*nfix*/,
                            const i64* /*nce*/, const i64* /*nlb*/, const i64* /*nub*/,
                            const i64* /*ibl*/, const i64* /*ibu*/, const i64* /*count*/,
                            const double* /*x*/, const i64* /*wlist*/, const i64* /*signs*/,
                            const double* /*multipliers*/, const double* /*unused14*/,
                            const double* /*unused15*/, const char* /*var_desc*/,
                            const char* /*eq_desc*/, char* /*dtext*/, const i64* /*var_map*/,
                            const i64* /*eq_map*/, const char* /*prb_letters*/,
                            const char* /*spc_letters*/, const double* /*g*/, char* /*markers*/,
                            i64* candidate, flen /*var_desc_len*/, flen /*eq_desc_len*/,
                            flen /*dtext_len*/, flen /*prb_len*/, flen /*spc_len*/,
                            flen /*marker_len*/) {
  *candidate = 0;
}

extern "C" void VUK_SORTPOINT(const i64* count, const i64* item, const double* value, const i64* k,
                              i64* items, i64* order, double* values, i64* status) {
  const Array1<i64> it(items), ord(order);
  const Array1<double> val(values);
  const i64 slots = *k;
  *status = 0;
  if (slots < 1 || *count < 1) return;
  if (*count == 1) {
    for (i64 s = 1; s <= slots; ++s) {
      it(s) = 0;
      ord(s) = s;
      val(s) = 0.0;
    }
  }
  if (*count <= slots) {
    it(*count) = *item;
    val(*count) = *value;
    if (*count == slots) VUK_SORT(k, order, values, status);
    return;
  }
  // The slot of the smallest kept value gives way to a strictly larger one.
  const i64 s = ord(slots);
  if (*value > val(s)) {
    it(s) = *item;
    val(s) = *value;
    VUK_SORT(k, order, values, status);
  }
}
