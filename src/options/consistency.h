// Consistency pass over the gathered options: repairs combinations the solver cannot run and
// announces the repairs the user should know of in INFORMATION boxes.
// Every routine here is exported; the declarations are in options/vuk_options.h.
#pragma once

#include "include/vuk_types.h"
#include "options/vuk_options.h"
