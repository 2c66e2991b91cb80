// Console screen control for the console tools: clearing and reverse video.
#pragma once

#include "runtime/vuk_runtime.h"
