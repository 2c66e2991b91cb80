// Lenient number parsers: read a number from the start of a text, stop at the first character
// that does not fit, never report an error. Text without a number gives zero.
#pragma once

#include <string_view>

#include "include/vuk_types.h"

extern "C" {

// 64-bit integer at the start of TEXT; saturates at the limits of the type.
vuk::i64 VUK_ATOI(const char* text, vuk::flen text_len);
// Double at the start of TEXT: sign * mantissa / divisor * 10**exponent, in that order.
double VUK_ATOD(const char* text, vuk::flen text_len);

}  // extern "C"

namespace vuk::runtime {

i64 parse_int(std::string_view text);
double parse_real(std::string_view text);

}  // namespace vuk::runtime
