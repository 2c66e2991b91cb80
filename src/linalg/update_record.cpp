// The bookkeeping record of the column-replacement factors, zero at load.
#include <cstddef>

#include "linalg/vuk_linalg.h"

Lsolvd LSOLVD{};

static_assert(offsetof(Lsolvd, small) == 0 && offsetof(Lsolvd, lp) == 8 &&
              offsetof(Lsolvd, lenl) == 16 && offsetof(Lsolvd, lenu) == 24 &&
              offsetof(Lsolvd, ncp) == 32 && offsetof(Lsolvd, lrow) == 40 &&
              offsetof(Lsolvd, lcol) == 48 && sizeof(Lsolvd) == 56);
