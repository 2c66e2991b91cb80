// The fixed-length string helpers live in include/fstring.h. This forwarder keeps files written
// against their old place building while that work lands; new code includes include/fstring.h.
#pragma once

#include "include/fstring.h"
