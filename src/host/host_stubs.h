// Routines the owner of the model supplies (name search, work-array readers and writers,
// markers, the model routine), the library's stand-ins for them, which end the process naming
// the missing routine, and the on-line hooks of the sleep, wake-up and error events.
// Every routine here is exported; the declarations are in host/vuk_host.h.
#pragma once

#include "host/vuk_host.h"
#include "include/vuk_types.h"
