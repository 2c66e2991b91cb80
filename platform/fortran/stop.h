// Ending the process as the language run-time's STOP statement does.
#pragma once

#include <string_view>

namespace vuk::fortran {

// Flushes every open unit and standard stream, writes the stop message (when not empty)
// on standard error, and ends the process with exit code 0.
[[noreturn]] void stop(std::string_view message = {});

}  // namespace vuk::fortran
