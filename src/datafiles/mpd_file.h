// The model-dimensions (MPD) file: state kept between calls.
#pragma once

#include <string_view>

#include "include/vuk_types.h"

namespace vuk::datafiles {

// Forgets the kept I/O status word and the current problem's model list, as at load.
void reset_mpd_state();

// The base name of the current problem's data files: the problem path of OPTFIL as stored.
std::string_view problem_base_name();

// Whether <dir><name>.MSD exists; the inquiry's status word goes to IO_STATUS.
bool sparsity_file_exists(std::string_view dir, std::string_view name, i64& io_status);

}  // namespace vuk::datafiles
