// File names at the operating-system boundary of the unit layer.
#pragma once

#include <string>
#include <string_view>

namespace vuk::fortran::detail {

// The name of an existing file for a native path: the path itself when it exists, otherwise
// the one entry of its directory whose last component matches it regardless of case.
// Returns an empty string when there is no such file (or more than one candidate).
std::string find_existing(const std::string& native);

}  // namespace vuk::fortran::detail
