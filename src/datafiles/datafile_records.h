// Records of the model data files shared with the host interface and the SQP loop.
#pragma once

#include <cstddef>

#include "datafiles/vuk_datafiles.h"
#include "include/vuk_types.h"

static_assert(offsetof(Optpt2, lu_factor_work) == 0 && offsetof(Optpt2, peak_update_length) == 8 &&
              sizeof(Optpt2) == 16);
