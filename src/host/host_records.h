// Problem and host-state records of the host interface: problem path, run status, current
// model, data-file check severity, embedded flag, problem sizes and the default model name.
// Word n is the n-th 8-byte word, counted from 1; every record is zero at load.
#pragma once

#include <cstddef>

#include "include/vuk_types.h"

inline constexpr int kProblemPathLen = 255;

// Problem path. Laid out as a common block: the length word follows the 255 characters
// directly, at byte 255, so the record is packed.
#pragma pack(push, 1)
struct Optfil {
  char path[kProblemPathLen];  // field 1: path, blank-padded
  vuk::i64 length;             // field 2: text length of the path plus 1
};
#pragma pack(pop)

// Run status.
struct Optusr {
  vuk::i64 base;           // 1: 1 while a base point is evaluated (BASE)
  vuk::i64 mode;           // 2: copy of the solution mode (MODE)
  vuk::i64 iteration;      // 3: SQP iteration count (ITER)
  vuk::i64 solution_case;  // 4: solution case of the run (CASE)
  vuk::i64 status;         // 5: SQP termination code (STAT)
  vuk::i64 unused[3];      // 6-8
};

// The current model, set per model by the evaluation layer.
struct Vukmod {
  char type[8];    // field 1: model type
  char file[80];   // field 2: model file
  vuk::i64 index;  // field 3: index of the current model (MNDX)
  char name[32];   // field 4: current model name, plant and model joined by "$"
};

// Consistency-check severity of the model data files.
struct Optpbs {
  vuk::i64 severity;  // 1
};

// Marks the library as embedded in a host (logical: true is -1, tested on bit 0).
struct Vukexe {
  vuk::i64 embedded;  // 1
};

// Problem sizes.
struct Optdat {
  vuk::i64 n;             // 1: number of variables (NPLT)
  vuk::i64 nz;            // 2: Jacobian non-zeros
  vuk::i64 m_plus_nz;     // 3: M + NZ
  vuk::i64 shortest_row;  // 4: shortest Jacobian row length
  vuk::i64 longest_row;   // 5: longest Jacobian row length
  vuk::i64 unused6;       // 6: never written
  double density;         // 7: Jacobian density in per cent
  vuk::i64 unused8;       // 8
};

// Default model name; a host may fill it.
struct Vuknam {
  char name[32];
};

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

extern "C" {
extern Optfil OPTFIL;
extern Optusr OPTUSR;
extern Vukmod VUKMOD;
extern Optpbs OPTPBS;
extern Vukexe VUKEXE;
extern Optdat OPTDAT;
extern Vuknam VUKNAM;
}
