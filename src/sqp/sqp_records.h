// Records of the SQP loop that other parts of the library read.
#pragma once

#include <cstddef>

#include "sqp/vuk_sqp.h"

static_assert(offsetof(Vukcvg, objective_conv) == 0 && offsetof(Vukcvg, residual_conv) == 8 &&
              sizeof(Vukcvg) == 16);
static_assert(offsetof(Optpt4, active_list) == 56 && offsetof(Optpt4, scale_factors) == 72 &&
              sizeof(Optpt4) == 80);
static_assert(offsetof(Optpt1, ncon) == 0 && offsetof(Optpt1, hessian_diagonal) == 8 &&
              offsetof(Optpt1, coefficients_a) == 16 && offsetof(Optpt1, coefficients_b) == 24 &&
              offsetof(Optpt1, vectors_u) == 32 && offsetof(Optpt1, vectors_v) == 40 &&
              offsetof(Optpt1, qp_real_area) == 48 && offsetof(Optpt1, iteration) == 56 &&
              offsetof(Optpt1, stored_updates) == 64 && sizeof(Optpt1) == 72);
static_assert(offsetof(Optpt3, qp_real_length) == 8 && offsetof(Optpt3, qp_integer_start) == 16 &&
              offsetof(Optpt3, qp_integer_length) == 24 && sizeof(Optpt3) == 32);
static_assert(offsetof(Optsav, residual_conv) == 0 && offsetof(Optsav, function_evals) == 16 &&
              offsetof(Optsav, jacobian_evals) == 24 && offsetof(Optsav, active_count) == 32 &&
              sizeof(Optsav) == 40);
