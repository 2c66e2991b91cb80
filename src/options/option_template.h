// The keyword template of the plant parameter file: the main options of the current settings
// in the label form that the option file reader reads back.
#pragma once

#include <string_view>

#include "include/vuk_types.h"

namespace vuk::options {

// Writes DIR + NAME + ".ZEZ" afresh on the data-file unit and leaves the unit connected to it.
// TITLE is the third title line of the caller. NERR becomes -1 when the file cannot be
// created or written (an ERROR box says which file); it is left as it was otherwise.
void write_option_template(std::string_view dir, std::string_view name, std::string_view title,
                           i64& nerr);

}  // namespace vuk::options
