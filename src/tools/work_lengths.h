// The lengths of a plant solver's three work arrays, which its main program declares as
// fixed-size arrays with the lengths written into ten columns.
#pragma once

#include <optional>
#include <string>

#include "include/vuk_types.h"

namespace vuk::tools {

// What the lengths are computed from (the arguments of VUK_TMPCALC).
struct WorkInputs {
  i64 n, m, nlb, nub, nz, ncxn, licn, nhupd, nqpupd, ltxt1, ltxt2, ltxt3, naswf;
  char mode;  // 'O' optimisation build, 'S' sparsity build
  i64 nzcap;
};

// The lengths, in arithmetic wide enough for any 64-bit sizes.
struct WorkLengths {
  __int128 lrw, liw, lcw;
};

// Columns of a length in the generated program, and the largest length they hold.
inline constexpr int kLengthColumns = 10;
inline constexpr i64 kMostInColumns = 9'999'999'999;

// The lengths of mode 'O' or 'S'; none for another mode.
std::optional<WorkLengths> work_lengths(const WorkInputs& in);

// The inputs of the main program's generation: the plant's sizes with the Hessian-update
// counts and the active-set factor of the live options and the text lengths of a variable.
WorkInputs main_program_inputs(i64 n, i64 m, i64 nlb, i64 nub, i64 nz, i64 licn, i64 ncxn,
                               char mode, i64 nzcap);

// Why a length does not fit its columns ("LRW = ... does not fit its 10 columns"); none when
// all three fit.
std::optional<std::string> unwritable_length(const WorkLengths& w);

// V in decimal.
std::string wide_text(__int128 v);

}  // namespace vuk::tools
