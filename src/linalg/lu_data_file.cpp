// The LU data file and the record of the two words it carries.
#include <cstddef>

#include "linalg/vuk_linalg.h"

using vuk::i64;

VukMa28gd VUK_MA28GD;

static_assert(offsetof(VukMa28gd, file_word1) == 0 && offsetof(VukMa28gd, file_word2) == 8 &&
              sizeof(VukMa28gd) == 16);

// The file itself is not written or read yet: a write reports success without writing, a read
// reports that the file did not open (its caller then goes on without the saved analysis),
// and any other mode is refused as unusable. The arrays and VUK_MA28GD are left as they are.
extern "C" void LUDFIL(const i64* /*n*/, const i64* /*lkeep*/, const i64* /*la*/, i64* /*irn*/,
                       i64* /*keep*/, i64* /*list*/, const i64* mode, i64* status) {
  switch (*mode) {
    case 1:
      *status = 1;
      break;
    case 0:
      *status = -1;
      break;
    default:
      *status = -13;
      break;
  }
}
