// The numbers of variables and equations that a collocation model lays out in the solver's
// arrays, from its MCD file, for callers that check a plant's tables against them.
#pragma once

#include <optional>
#include <string_view>

#include "include/vuk_types.h"

namespace vuk::dmd {

struct CollocationSizes {
  i64 n;  // NY*NYI + NU
  i64 m;  // NZERO + NEQ*(NYI - NS) + NY*(NS - 1)
};

// The sizes of a model of NY discretised and NU other variables, NZERO initial and NEQ
// discretised equations on NS splines of NYI points in all.
CollocationSizes collocation_layout(i64 ny, i64 nu, i64 nzero, i64 neq, i64 ns, i64 nyi);

// The sizes that the model set-up would find in <DIR><NAME>.MCD, read without a message;
// none when the file is missing, does not read cleanly or has no spline, cases that the
// set-up itself reports when it reads the file.
std::optional<CollocationSizes> mcd_file_sizes(std::string_view dir, std::string_view name);

}  // namespace vuk::dmd
