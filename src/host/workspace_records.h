// Workspace records of the host interface: the start positions of every block in the host's
// real (RW), integer (IW) and character (CW) work arrays, the required array lengths, the LU
// and active-set work sizes and the two build-stamp integers. Word n is the n-th 8-byte word,
// counted from 1; positions are 1-based; every record is zero at load.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

// Workspace pointer table. Words the sizing leaves alone (1, 7-10, 12, 14, 18-21, 28-30) are
// kept for the host or a stand-alone build that owns the arrays.
struct Vukptr {
  vuk::i64 current_x;        // 1: RW, current values (host-owned)
  vuk::i64 start_x;          // 2: RW, start point as the host passed it
  vuk::i64 start_x_copy;     // 3: RW, second copy of the start point
  vuk::i64 step_bound;       // 4: RW, step bound per variable; 0 marks a fixed variable
  vuk::i64 lower;            // 5: RW, lower bounds
  vuk::i64 upper;            // 6: RW, upper bounds
  vuk::i64 host_lower;       // 7: RW, host-owned lower bounds
  vuk::i64 host_upper;       // 8: RW, host-owned upper bounds
  vuk::i64 host9;            // 9: host-owned
  vuk::i64 host10;           // 10: host-owned
  vuk::i64 multipliers;      // 11: RW, equation and bound-row multipliers
  vuk::i64 host12;           // 12: host-owned
  vuk::i64 sqp_real_work;    // 13: RW, real work area of the SQP loop
  vuk::i64 host14;           // 14: host-owned
  vuk::i64 free_list;        // 15: IW, independent (free) variables
  vuk::i64 lower_list;       // 16: IW, variable of each lower-bound row
  vuk::i64 upper_list;       // 17: IW, variable of each upper-bound row
  vuk::i64 variable_map;     // 18: IW, variable map (host-owned)
  vuk::i64 host19;           // 19: host-owned
  vuk::i64 host20;           // 20: host-owned
  vuk::i64 host21;           // 21: host-owned
  vuk::i64 iw_block22;       // 22: IW, M + NZ entries, not used by the run entry
  vuk::i64 iw_block23;       // 23: IW, M + 1 entries, not used by the run entry
  vuk::i64 sqp_iw_block;     // 24: IW, a per-variable block of the SQP loop
  vuk::i64 extra_row_pairs;  // 25: IW, 2 K entries (empty)
  vuk::i64 extra_rows;       // 26: IW, K entries (empty)
  vuk::i64 sqp_int_work;     // 27: IW, integer work area of the SQP loop
  vuk::i64 combined_names;   // 28: CW, 65 characters per variable (host-owned)
  vuk::i64 descriptions;     // 29: CW, 30 characters per variable (host-owned)
  vuk::i64 names;            // 30: CW, 65 characters per variable (host-owned)
  vuk::i64 bound_type;       // 31: CW, bound-type letter, "S" at set-up
  vuk::i64 problem_type;     // 32: CW, problem-type letter
  vuk::i64 letters33;        // 33: CW, per-variable letter block
  vuk::i64 letters34;        // 34: CW, per-variable letter block
  vuk::i64 letters35;        // 35: CW, per-variable letter block
  vuk::i64 letters36;        // 36: CW, per-variable letter block
  vuk::i64 specification;    // 37: CW, specification letter
  vuk::i64 letters38;        // 38: CW, per-variable letter block
  vuk::i64 letters39;        // 39: CW, per-variable letter block
  vuk::i64 letters40;        // 40: CW, per-variable letter block
  vuk::i64 sqp_char_work;    // 41: CW, 2 N1 characters for the SQP loop
  vuk::i64 fixed_mark;       // 42: CW, "*" when the variable is fixed
  vuk::i64 sqp_real_block1;  // 43: RW, a per-variable block of the SQP loop
  vuk::i64 sqp_real_block2;  // 44: RW, a per-variable block of the SQP loop
};

// Required work-array lengths.
struct Optdim {
  vuk::i64 lrw;  // 1: length of the real array
  vuk::i64 liw;  // 2: length of the integer array
  vuk::i64 lcw;  // 3: length of the character array
};

// LU and active-set work sizes.
struct Optp13 {
  vuk::i64 lu_factor_work;      // 1: LU factor work
  vuk::i64 active_set_lu_work;  // 2: active-set LU work
  vuk::i64 active_set_work;     // 3: active-set work
};

// Build stamp, read only by its record accessor.
struct Optbsm {
  vuk::i64 stamp1;  // 1: 60
  vuk::i64 stamp2;  // 2: 75890689 (hexadecimal 4860001)
};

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

extern "C" {
extern Vukptr VUKPTR;
extern Optdim OPTDIM;
extern Optp13 OPTP13;
extern Optbsm OPTBSM;
}

namespace vuk::host {

// VUKPTR word w (1..44), for code that addresses the table by word number.
i64& vukptr_word(int w);

}  // namespace vuk::host
