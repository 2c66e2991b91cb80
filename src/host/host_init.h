// Host sizing and initialisation: the once-per-process initialisations of an embedded
// library, of a user-built solver and of the stand-alone tools, the host-mode integers, and
// the sizing of the host's three work arrays.
#pragma once

#include "host/vuk_host.h"
#include "host/workspace_records.h"
#include "include/vuk_types.h"

namespace vuk::host {

// What the work-array layout depends on.
struct SizingInput {
  i64 n = 0;                     // variables
  i64 m = 0;                     // equations
  i64 nz = 0;                    // Jacobian non-zeros
  i64 sqp_updates = 0;           // QH: VUKPM3 word 5
  i64 qp_updates = 0;            // QQ: VUKPM3 word 6
  i64 active_factor = 0;         // AF: VUKPM3 word 10
  i64 lu_factor_work = 0;        // OPTPT2 word 1
  bool own_factor_work = false;  // S = 1: the sparse library keeps the LU factor work
};

// The layout: only the VUKPTR words the sizing sets are filled, the others are 0.
struct Workspace {
  Vukptr ptr{};
  Optdim dim{};
  Optp13 work{};
  bool overflow = false;  // some step left the 64-bit range; dim is then all INT64_MAX
};

// Computes the layout of the work arrays; the run entry uses the same formulas.
Workspace lay_out_workspace(const SizingInput& in);

// Stores a layout: the VUKPTR words it sets, OPTDIM and OPTP13. Other VUKPTR words are kept.
void store_workspace(const Workspace& ws);

// Lays out the work arrays for N, M and NZ from the current option words, tells the sparse
// library the factor work when it keeps it, and stores the layout.
Workspace size_work_arrays(i64 n, i64 m, i64 nz);

// Refuses a host entry called before the library was initialised (VUK_HEKINIT, or the
// stand-alone initialisations, which set the option defaults too): the ERROR box that names
// the missing VUK_HEKINIT call goes straight to the host's message window, since options that
// were never set route nothing. Returns false, and shows nothing, once initialised.
bool refuse_uninitialised();

// For tests: the once-only flags of VUK_HEKINIT and VUK_USRVUKINIT are cleared, as at load.
void reset_init_flags();

}  // namespace vuk::host
