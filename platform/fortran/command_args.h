// The run-time's command-line argument service: argument n of the running program.
#pragma once

#include <string>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::fortran {

// Argument n (0 is the program as invoked) into value, and its full length; -1 (value empty)
// when there is no argument n. Taken from /proc/self/cmdline unless arguments were set.
i64 command_argument(i64 n, std::string& value);

// The number of arguments after the program name.
i64 command_argument_count();

// Replaces the program's arguments (element 0 is the program) for later calls; a program's
// main may register its argv here, and tests set arguments through it.
void set_command_arguments(std::vector<std::string> args);
// Returns to the process's own command line.
void clear_command_arguments();

}  // namespace vuk::fortran
