// Small helpers on the QP working list: where the slack bound stands, and copies of the list.
#include <algorithm>

#include "qp/vuk_qp.h"

using vuk::Array1;
using vuk::i64;

extern "C" void CHKPSI(const i64* mfix, const i64* ncon, const i64* nact, const i64* wlist,
                       i64* position) {
  *position = 0;
  const Array1<const i64> list(wlist);
  for (i64 j = *mfix + 1; j <= *nact; ++j) {
    if (list(j) == *ncon) {
      *position = j;
      return;
    }
  }
}

extern "C" void SAVSET(const i64* length, i64* target, const i64* source) {
  if (*length > 0) std::copy_n(source, *length, target);
}
