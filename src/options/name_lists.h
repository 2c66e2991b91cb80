// Readers of list values in keyword files (comma lists of names over continuation lines,
// with quotes and %NAME% symbols that may stand for whole lists), of parenthesis fields and
// of the last word of a text, and the look-ups of a model or plant by name.
#pragma once

#include "include/vuk_types.h"
#include "options/vuk_options.h"

namespace vuk::options {

// Forgets the model look-up's cached hit, as at load. For tests that refill the model table.
void reset_model_lookup_cache();

}  // namespace vuk::options
