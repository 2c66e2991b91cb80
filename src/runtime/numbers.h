// Lenient number parsers: read a number from the start of a text, stop at the first character
// that does not fit, never report an error. Text without a number gives zero.
#pragma once

#include <string_view>

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"

namespace vuk::runtime {

i64 parse_int(std::string_view text);
double parse_real(std::string_view text);

}  // namespace vuk::runtime
