// Environment variables as the library reads them (the home directory variable VUK, ...).
// Every routine here is exported; the declarations are in runtime/vuk_runtime.h.
#pragma once

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"
