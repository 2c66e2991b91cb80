// Parameters of the filter line search. Zero at load; only the host's parameter tables set
// them (a host that passes none leaves them 0).
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

struct Vukfltr {
  double gammat;     // 1: GAMMAT
  double gammaf;     // 2: GAMMAF
  double delta;      // 3: DELTA
  double stheta;     // 4: STHETA
  double sphi;       // 5: SPHI
  double etaphi;     // 6: ETAPHI
  double maxvln;     // 7: MAXVLN
  double minvln;     // 8: MINVLN
  vuk::i64 enabled;  // 9: filter line search switch
};

static_assert(offsetof(Vukfltr, gammat) == 0 && offsetof(Vukfltr, gammaf) == 8 &&
              offsetof(Vukfltr, delta) == 16 && offsetof(Vukfltr, stheta) == 24 &&
              offsetof(Vukfltr, sphi) == 32 && offsetof(Vukfltr, etaphi) == 40 &&
              offsetof(Vukfltr, maxvln) == 48 && offsetof(Vukfltr, minvln) == 56 &&
              offsetof(Vukfltr, enabled) == 64 && sizeof(Vukfltr) == 72);

extern "C" {
extern Vukfltr VUKFLTR;
}
