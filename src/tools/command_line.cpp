// Storage of the command-line records; zero-filled at load.
#include "tools/command_line.h"

VukArgc VUK_ARGC;
VukArgi VUK_ARGI;
