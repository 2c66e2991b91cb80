// The pool of nine spare unit numbers that routines borrow for a short-lived file.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

inline constexpr int kPoolUnits = 9;

// In-use flags of the pool slots; slot k lends the unit of option LUNk.
struct VuklunCom {
  vuk::i64 in_use[kPoolUnits];  // words 1-9: logical, slot k in use
  vuk::i64 unused[3];           // words 10-12
};
static_assert(offsetof(VuklunCom, in_use) == 0);
static_assert(offsetof(VuklunCom, unused) == 9 * 8);
static_assert(sizeof(VuklunCom) == 12 * 8);

extern "C" {
extern VuklunCom VUKLUN_COM;

// MODE "G": LUN := a free pool unit (0 when all nine are lent). MODE "F": gives LUN back
// and sets it to 0; a number that is not in the pool is left as it is.
void VUKLUN(const char* mode, vuk::i64* lun, vuk::flen mode_len);
}

namespace vuk::runtime {

// Makes the next VUKLUN call start with an empty pool, as after load.
void reset_unit_pool();

}  // namespace vuk::runtime
