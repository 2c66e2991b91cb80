// Wall clock, Julian day numbers and the date and time-of-day texts of report headers.
// What each routine gives depends on the platform code (option "ICMP").
// Every routine here is exported; the declarations are in runtime/vuk_runtime.h.
#pragma once

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"
