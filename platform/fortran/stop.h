// Ending the process as the language run-time's STOP and ERROR STOP statements do.
#pragma once

#include <string_view>

namespace vuk::fortran {

// Exit status of an error stop without a code of its own, as the run-time gives it.
inline constexpr int kErrorStopStatus = 1;

// Flushes every open unit and standard stream, writes the stop message (when not empty)
// on standard error, and ends the process with EXIT_STATUS: 0 for a run that ends
// normally, kErrorStopStatus for a stop on an error, so that a calling script can tell.
[[noreturn]] void stop(std::string_view message = {}, int exit_status = 0);

// The stop on an error: no further text than MESSAGE, and a non-zero exit status.
[[noreturn]] inline void error_stop(std::string_view message = {}) {
  stop(message, kErrorStopStatus);
}

}  // namespace vuk::fortran
