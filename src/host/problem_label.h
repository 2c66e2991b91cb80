// The problem label box: five lines of 80 characters written by the run set-up and handed to
// the option-file reader as its title lines.
#pragma once

#include "host/vuk_host.h"
#include "include/vuk_types.h"

inline constexpr int kLabelLines = VUK_LABEL_LINES;
inline constexpr int kLabelWidth = VUK_LABEL_WIDTH;

static_assert(sizeof(Optlbl) == 400);
