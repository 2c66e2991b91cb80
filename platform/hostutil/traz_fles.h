// Stand-in for the host utility library's unit table TRAZ_FLES. The library reads only
// words 13 and 14; the table is sized at 20 words.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

struct TrazFles {
  vuk::i64 unit[12];     // 1-12: other host units
  vuk::i64 error_unit;   // 13: the host's error unit (ERR in host mode)
  vuk::i64 report_unit;  // 14: the host's report unit (RPT in host mode)
  vuk::i64 more[6];      // 15-20
};

static_assert(offsetof(TrazFles, error_unit) == 96 && offsetof(TrazFles, report_unit) == 104 &&
              sizeof(TrazFles) == 160);

extern "C" {
extern TrazFles TRAZ_FLES;
}
