// Workspace records of the host interface: the start positions of every block in the host's
// real (RW), integer (IW) and character (CW) work arrays, the required array lengths, the LU
// and active-set work sizes and the two build-stamp integers. Word n is the n-th 8-byte word,
// counted from 1; positions are 1-based; every record is zero at load.
#pragma once

#include <cstddef>

#include "host/vuk_host.h"
#include "include/vuk_types.h"

static_assert(offsetof(Vukptr, current_x) == 0 && offsetof(Vukptr, start_x) == 8 &&
              offsetof(Vukptr, start_x_copy) == 16 && offsetof(Vukptr, step_bound) == 24 &&
              offsetof(Vukptr, lower) == 32 && offsetof(Vukptr, upper) == 40 &&
              offsetof(Vukptr, host_lower) == 48 && offsetof(Vukptr, host_upper) == 56 &&
              offsetof(Vukptr, multipliers) == 80 && offsetof(Vukptr, sqp_real_work) == 96 &&
              offsetof(Vukptr, free_list) == 112 && offsetof(Vukptr, lower_list) == 120 &&
              offsetof(Vukptr, upper_list) == 128 && offsetof(Vukptr, variable_map) == 136 &&
              offsetof(Vukptr, iw_block22) == 168 && offsetof(Vukptr, iw_block23) == 176 &&
              offsetof(Vukptr, sqp_iw_block) == 184 && offsetof(Vukptr, extra_row_pairs) == 192 &&
              offsetof(Vukptr, extra_rows) == 200 && offsetof(Vukptr, sqp_int_work) == 208 &&
              offsetof(Vukptr, combined_names) == 216 && offsetof(Vukptr, descriptions) == 224 &&
              offsetof(Vukptr, names) == 232 && offsetof(Vukptr, bound_type) == 240 &&
              offsetof(Vukptr, problem_type) == 248 && offsetof(Vukptr, specification) == 288 &&
              offsetof(Vukptr, letters40) == 312 && offsetof(Vukptr, sqp_char_work) == 320 &&
              offsetof(Vukptr, fixed_mark) == 328 && offsetof(Vukptr, sqp_real_block1) == 336 &&
              offsetof(Vukptr, sqp_real_block2) == 344 && sizeof(Vukptr) == 44 * 8);
static_assert(offsetof(Optdim, lrw) == 0 && offsetof(Optdim, liw) == 8 &&
              offsetof(Optdim, lcw) == 16 && sizeof(Optdim) == 24);
static_assert(offsetof(Optp13, lu_factor_work) == 0 && offsetof(Optp13, active_set_lu_work) == 8 &&
              offsetof(Optp13, active_set_work) == 16 && sizeof(Optp13) == 24);
static_assert(offsetof(Optbsm, stamp1) == 0 && offsetof(Optbsm, stamp2) == 8 &&
              sizeof(Optbsm) == 16);

namespace vuk::host {

// VUKPTR word w (1..44), for code that addresses the table by word number.
i64& vukptr_word(int w);

}  // namespace vuk::host
