// The exported block lower-triangular ordering: a thin wrapper of the sparse package's ordering.
#include "linalg/vuk_linalg.h"
#include "platform/sparse/orderings.h"

using vuk::i64;

extern "C" {

void VUK_MC13D(const i64* n, const i64* icn, const i64* /*licn*/, const i64* ip, const i64* lenr,
               i64* ior, i64* ib, i64* num, i64* iw) {
  vuk::sparse::block_triangular_order(*n, icn, ip, lenr, ior, ib, num, iw);
}

void VUK_MC13E(const i64* n, const i64* icn, const i64* /*licn*/, const i64* ip, const i64* lenr,
               i64* ior, i64* ib, i64* num, i64* lowl, i64* numb, i64* prev) {
  vuk::sparse::block_triangular_order(*n, icn, ip, lenr, ior, ib, num, lowl, numb, prev);
}

}  // extern "C"
