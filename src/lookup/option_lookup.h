// The key lookup: the integer, real and character settings of the option records and of the
// records of the other rooms, addressed by a short key such as "OUT", "EXE" or "VUKD". It sits
// below the run-time services, which read their settings through it; it keeps the options'
// names (options::opt_int ...), by which the whole code calls it.
#pragma once

#include <string>
#include <string_view>

#include "include/vuk_types.h"
#include "lookup/vuk_lookup.h"

namespace vuk::options {

i64 opt_int(std::string_view key);
// The reader of an integer setting, found once by its key and called for the current value
// as often as needed; an unknown key reads -1.
using IntReader = i64 (*)();
IntReader int_reader(std::string_view key);
double opt_dble(std::string_view key);
// Character setting, trailing blanks kept to LEN characters.
std::string opt_char(std::string_view key, flen len = 80);

}  // namespace vuk::options
