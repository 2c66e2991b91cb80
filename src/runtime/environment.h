// Environment variables as the library reads them (the home directory variable VUK, ...).
#pragma once

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"
