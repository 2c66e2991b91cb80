// The Jacobian data file. This build writes no file yet: a write call only brings the
// Jacobian back to unscaled variables, as the writer does before it writes it, and leaves
// INFO alone; a read call reads nothing.
#include "datafiles/vuk_datafiles.h"
#include "sqp/vuk_sqp.h"

using vuk::i64;

extern "C" void VUK_JDFFIL(const char*, const char*, i64* m, double* a, i64* jcol, i64* irp,
                           const double* s, i64*, double*, i64*, i64*, double*, const i64*, char*,
                           char*, char*, char*, i64* nzread, const i64*, const i64*,
                           const i64* mode, i64*, size_t, size_t, size_t, size_t, size_t, size_t) {
  if (*mode == 1) {
    *nzread = 0;
    return;
  }
  const i64 unscale = 2;
  SCALEJ(m, jcol, irp, s, a, &unscale);
}
