// What the DMDSTD and DMDMSD drivers share of their set-up: the workspace layout after the
// first positions, the workspace check, and the comparison of N and M with the model.
#pragma once

#include <string_view>

#include "include/vuk_types.h"

namespace vuk::dmd {

// Start positions of the workspace members from AC on; END is the first position after Y.
struct WorkspaceLayout {
  i64 iac, ixp, id1, id2, id3, irt, idf, idl, iu1, iy1, end;
};
WorkspaceLayout lay_out_workspace(i64 iac, i64 ny, i64 nu, i64 ns, i64 nm);

// The workspace box with the lengths allocated and needed, then the process stop.
[[noreturn]] void workspace_too_short(i64 lw, i64 needed);

// N and M of the model's layout: NY*NYI + NU and NZERO + NEQ*(NYI - NS) + NY*(NS - 1); a model
// without splines has none.
bool layout_matches(i64 n, i64 m, i64 ny, i64 nu, i64 nzero, i64 neq, i64 ns, i64 nyi);
// The sizing box of ROUTINE for N and M that do not match.
void layout_box(std::string_view routine, i64 n, i64 m, i64 ny, i64 nu, i64 nzero, i64 neq, i64 ns,
                i64 nyi);

// The DMDMSD driver's saved cells and VUK_DMDCUR as at load (for tests).
void reset_dmdmsd_driver();

}  // namespace vuk::dmd
