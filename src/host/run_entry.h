// The run entry: the one routine through which a host runs a solve by reverse communication.
#pragma once

#include "include/vuk_types.h"

extern "C" {

// Each return asks the host for values at X (REQUEST 1 residuals, 9 Jacobian, 11 objective
// value, 12 objective gradient, 13 objective Hessian diagonal) or ends the run (REQUEST 7 with
// STATUS 0, or a negative STATUS). STATUS 20 starts a fresh run. Character arrays hold fixed
// elements; their lengths trail, in the order of the character arguments.
void VUK_HEKINT(const vuk::i64* n, const vuk::i64* m, const vuk::i64* nz, const vuk::i64* nobj,
                const vuk::i64* solution_case, vuk::i64* start_flag, double* x, double* xl,
                double* xu, vuk::i64* objective_vars, double* objective, double* gradient,
                double* hessian, vuk::i64* jcol, vuk::i64* iptr, double* residuals,
                double* jacobian, char* problem_letters, char* spec_letters, vuk::i64* variable_map,
                vuk::i64* equation_map, char* descriptions, char* texts, char* variable_names,
                const char* path, const vuk::i64* nu, const vuk::i64* unit_variables,
                const vuk::i64* unit_equations, const vuk::i64* unit_first_variable,
                const vuk::i64* unit_first_equation, const vuk::i64* unit_first_nonzero,
                const char* unit_names, const vuk::i64* liw, const vuk::i64* lrw,
                const vuk::i64* lcw, vuk::i64* iw, double* rw, char* cw, const vuk::i64* iparam,
                const double* rparam, double* display_scale, vuk::i64* display_code,
                vuk::i64* request, vuk::i64* substep, vuk::i64* status, vuk::i64* source_unit,
                const char* output_dir, vuk::flen problem_letters_len, vuk::flen spec_letters_len,
                vuk::flen descriptions_len, vuk::flen texts_len, vuk::flen variable_names_len,
                vuk::flen path_len, vuk::flen unit_names_len, vuk::flen cw_len,
                vuk::flen output_dir_len);

}  // extern "C"

namespace vuk::host {

// Forgets a run in progress and the run entry's saved state, as at load.
void reset_run_entry();

}  // namespace vuk::host
