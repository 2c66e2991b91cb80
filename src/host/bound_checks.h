// Degrees of freedom and the start point against the bounds, before the SQP loop starts.
// Character arrays hold one letter per element; their element lengths trail the other
// arguments (1 for the letters and markers, 30 for the descriptions).
// Every routine here is exported; the declarations are in host/vuk_host.h.
#pragma once

#include "host/vuk_host.h"
#include "include/vuk_types.h"
