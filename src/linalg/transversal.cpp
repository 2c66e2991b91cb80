// The exported maximum transversal: a thin wrapper of the sparse package's ordering.
#include "linalg/vuk_linalg.h"
#include "platform/sparse/orderings.h"

using vuk::i64;

extern "C" {

void MC21AD(const i64* n, const i64* icn, const i64* /*licn*/, const i64* ip, const i64* lenr,
            i64* iperm, i64* numnz, i64* iw) {
  vuk::sparse::maximum_transversal(*n, icn, ip, lenr, iperm, numnz, iw);
}

void VUK_MC21B(const i64* n, const i64* icn, const i64* /*licn*/, const i64* ip, const i64* lenr,
               i64* iperm, i64* numnz, i64* pr, i64* arp, i64* cv, i64* out) {
  vuk::sparse::maximum_transversal(*n, icn, ip, lenr, iperm, numnz, pr, arp, cv, out);
}

}  // extern "C"
