// Wall clock, Julian day numbers and the date and time-of-day texts of report headers.
// What each routine gives depends on the platform code (option "ICMP").
#pragma once

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"
