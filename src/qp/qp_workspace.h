// Where the QP solver's blocks lie in the caller's real and integer work areas, and how long
// the areas must be.
#pragma once

#include <array>

#include "include/vuk_types.h"

namespace vuk::qp {

inline constexpr int kRealBlocks = 16;
inline constexpr int kIntegerBlocks = 15;

// Block starts are 1-based positions in W and IW; block j starts where block j-1 ends.
struct WorkLayout {
  std::array<i64, kRealBlocks + 1> w{};      // w[j]: start of real block j (index 0 unused)
  std::array<i64, kIntegerBlocks + 1> iw{};  // iw[j]: start of integer block j
  i64 lkeep = 0;                             // declared length of the factor keep array, 10n + 7
  i64 lw_required = 0;                       // real positions needed
  i64 liw_required = 0;                      // integer positions needed
};

// The layout for N QP variables, basis arrays of LA entries, update storage of LUP entries, IDH
// rows per reduced-Hessian vector and update memory NHU. With OWN_FACTOR_WORK the sparse
// library keeps its factor work, and its blocks in the caller's areas shrink.
WorkLayout work_layout(i64 n, i64 la, i64 lup, i64 idh, i64 nhu, bool own_factor_work);

}  // namespace vuk::qp
