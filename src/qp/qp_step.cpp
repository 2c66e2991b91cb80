// Vector helpers of the QP step.
#include <algorithm>

#include "qp/vuk_qp.h"

extern "C" void VCZERO(const vuk::i64* n, double* v) {
  if (*n > 0) std::fill_n(v, *n, 0.0);
}
