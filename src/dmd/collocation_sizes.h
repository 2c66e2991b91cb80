// The numbers of variables and equations that a collocation model lays out in the solver's
// arrays, from its MCD file, for callers that check a plant's tables against them.
#pragma once

#include <optional>
#include <string>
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

// What a build needs of a collocation model's MCD file: its layout, or why the file cannot
// serve.
struct McdLayout {
  std::optional<CollocationSizes> sizes;  // none for counts beyond those read
  i64 ny, ns;
  i64 most_points;  // the largest number of points of a spline
};
struct McdFault {
  i64 line;            // the line at fault; 0: the file as a whole
  std::string text;    // that line, trailing blanks cut
  std::string reason;  // what is wrong
};
struct McdCheck {
  std::string file;  // the file name as messages show it
  std::optional<McdLayout> layout;
  std::optional<McdFault> fault;  // set when LAYOUT is not
};

// Reads <DIR><NAME>.MCD without a message and finds its layout, or the first fault: a file
// that is missing or cannot be read, holds no keyword line, a line that is no keyword line
// of the file or whose value does not read as its keyword asks, or no spline. The layout's
// counts are not held to any maximum here.
McdCheck check_mcd_file(std::string_view dir, std::string_view name);

}  // namespace vuk::dmd
