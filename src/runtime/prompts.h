// Console prompts: a question with its default in square brackets, the answer read from
// standard input, an empty answer taken as the default, bad answers asked again. End of
// input ends the process.
// Every routine here is exported; the declarations are in runtime/vuk_runtime.h.
#pragma once

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"
