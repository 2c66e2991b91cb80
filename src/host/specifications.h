// Independent variables from the problem and specification letters, the active bound rows
// of fixed and declared variables, the set-up message hook and the specification names.
// Every routine here is exported; the declarations are in host/vuk_host.h.
#pragma once

#include "host/vuk_host.h"
#include "include/vuk_types.h"
