// Stand-in for the shared record VUKPRT of the sibling sparse library. Only the words the
// library sets or reads are named; the record is sized at 8 words.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

struct Vukprt {
  vuk::i64 lu_print;           // 1: LU statistics print switch
  vuk::i64 matrix_dump;        // 2: 0 none, 1 text MTX file, 2 binary MBX file
  vuk::i64 analysis_strategy;  // 3: LU analysis strategy 0..2
  vuk::i64 work_reference;     // 4: work-space reference of the factorisation
  double analysis_threshold;   // 5: LU analysis threshold
  vuk::i64 unused6;            // 6
  vuk::i64 singularity_level;  // 7: singularity handling level
  vuk::i64 singular;           // 8: logical, singular basis found (bit 0)
};

static_assert(offsetof(Vukprt, lu_print) == 0 && offsetof(Vukprt, matrix_dump) == 8 &&
              offsetof(Vukprt, analysis_strategy) == 16 && offsetof(Vukprt, work_reference) == 24 &&
              offsetof(Vukprt, analysis_threshold) == 32 &&
              offsetof(Vukprt, singularity_level) == 48 && offsetof(Vukprt, singular) == 56 &&
              sizeof(Vukprt) == 64);

extern "C" {
extern Vukprt VUKPRT;
}
