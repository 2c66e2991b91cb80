// The problem label box: five lines of 80 characters written by the run set-up and handed to
// the option-file reader as its title lines.
#pragma once

#include "include/vuk_types.h"

inline constexpr int kLabelLines = 5;
inline constexpr int kLabelWidth = 80;

struct Optlbl {
  char line[kLabelLines][kLabelWidth];  // fields 1-5
};
static_assert(sizeof(Optlbl) == 400);

extern "C" {
extern Optlbl OPTLBL;
}
