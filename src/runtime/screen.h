// Console screen control for the console tools: clearing and reverse video.
// Every routine here is exported; the declarations are in runtime/vuk_runtime.h.
#pragma once

#include "runtime/vuk_runtime.h"
