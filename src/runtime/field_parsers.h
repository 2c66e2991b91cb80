// Option-string parsers (keyword words, "key (qualifier) = value" fields) and %NAME%
// substitution of SET symbols. The parsers return positions into the caller's text and
// never copy it; problems are reported in a message box and counted in the caller's NERR.
// Every routine here is exported; the declarations are in runtime/vuk_runtime.h.
#pragma once

#include "include/vuk_types.h"
#include "runtime/symbol_store.h"
#include "runtime/vuk_runtime.h"
