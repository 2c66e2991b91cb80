// Problem and host-state records of the host interface: problem path, run status, current
// model, data-file check severity, embedded flag, problem sizes and the default model name.
// Word n is the n-th 8-byte word, counted from 1; every record is zero at load.
#pragma once

#include <cstddef>

#include "host/vuk_host.h"
#include "include/vuk_types.h"

inline constexpr int kProblemPathLen = VUK_PROBLEM_PATH_LEN;

static_assert(offsetof(Optfil, path) == 0 && offsetof(Optfil, length) == 255 &&
              sizeof(Optfil) == 263);
static_assert(offsetof(Optusr, base) == 0 && offsetof(Optusr, mode) == 8 &&
              offsetof(Optusr, iteration) == 16 && offsetof(Optusr, solution_case) == 24 &&
              offsetof(Optusr, status) == 32 && offsetof(Optusr, unused) == 40 &&
              sizeof(Optusr) == 64);
static_assert(offsetof(Vukmod, type) == 0 && offsetof(Vukmod, file) == 8 &&
              offsetof(Vukmod, index) == 88 && offsetof(Vukmod, name) == 96 &&
              sizeof(Vukmod) == 128);
static_assert(offsetof(Optpbs, severity) == 0 && sizeof(Optpbs) == 8);
static_assert(offsetof(Vukexe, embedded) == 0 && sizeof(Vukexe) == 8);
static_assert(offsetof(Optdat, n) == 0 && offsetof(Optdat, nz) == 8 &&
              offsetof(Optdat, m_plus_nz) == 16 && offsetof(Optdat, shortest_row) == 24 &&
              offsetof(Optdat, longest_row) == 32 && offsetof(Optdat, unused6) == 40 &&
              offsetof(Optdat, density) == 48 && offsetof(Optdat, unused8) == 56 &&
              sizeof(Optdat) == 64);
static_assert(sizeof(Vuknam) == 32);
