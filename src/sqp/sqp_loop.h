// The SQP loop, driven by reverse communication: each call runs from a resume state (IREV in)
// to the next request for host values or to the end of the solve (IREV out).
#pragma once

#include <functional>

#include "include/vuk_types.h"

extern "C" {

// Arguments by position; character arguments carry their element lengths after the last
// argument, in order (bound types, problem letters, specification letters, descriptions,
// equation names, the character work block, unit flags, variable names, step-bound marks).
void VUKSQP(const vuk::i64* n, const vuk::i64* m, const vuk::i64* k, double* x, double* bl,
            double* bu, vuk::i64* ibl, vuk::i64* ibu, vuk::i64* nbl, vuk::i64* nbu,
            char* bound_type, char* problem_letter, char* spec_letter, vuk::i64* free_list,
            vuk::i64* extra_rows, double* f, double* g, double* r, double* lambda, double* a,
            vuk::i64* jcol, vuk::i64* iptr, vuk::i64* ig, const vuk::i64* nobj, vuk::i64* unused25,
            vuk::i64* unused26, const vuk::i64* m_plus_nz, const vuk::i64* reduced_size,
            const vuk::i64* jacobian_frequency, vuk::i64* info, const vuk::i64* start_flag,
            char* descriptions, char* equation_names, char* char_work, const vuk::i64* lw,
            double* w, const vuk::i64* liw, vuk::i64* iw, double* xl, double* xu,
            double* step_bound, double* start_x, double* x_out, vuk::i64* variable_map,
            vuk::i64* equation_map, char* unit_flags, char* variable_names, char* step_mark,
            double* qp_block1, double* qp_block2, double* alpha, double* display_scale,
            vuk::i64* display_code, vuk::i64* irev, vuk::i64* source_unit, vuk::flen bound_type_len,
            vuk::flen problem_letter_len, vuk::flen spec_letter_len, vuk::flen descriptions_len,
            vuk::flen equation_names_len, vuk::flen char_work_len, vuk::flen unit_flags_len,
            vuk::flen variable_names_len, vuk::flen step_mark_len);

}  // extern "C"

namespace vuk::sqp {

// Termination code the loop gives while the iteration itself is not part of the library:
// 15 ("QP ended"), which the run entry reports as status -1.
inline constexpr i64 kLoopUnavailableCode = 15;

// The arguments of one VUKSQP call that a scripted loop reads or sets.
struct LoopCall {
  i64 n = 0;
  i64 m = 0;
  i64 nobj = 0;
  i64 start_flag = 0;
  i64 lw = 0;
  i64 liw = 0;
  double* x = nullptr;
  double* f = nullptr;
  double* g = nullptr;
  double* r = nullptr;
  double* a = nullptr;
  double* w = nullptr;  // the real work area; the scales first, the Hessian diagonal in block 9
  const i64* ig = nullptr;
  i64* info = nullptr;
  i64* irev = nullptr;  // resume state in, request state out
};

// When set, VUKSQP calls this in place of its own body (for tests of the callers).
using LoopHook = std::function<void(LoopCall&)>;
void set_loop_hook(LoopHook hook);

}  // namespace vuk::sqp
