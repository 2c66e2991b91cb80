// Storage of the host's unit table; zero-filled at load.
#include "platform/hostutil/traz_fles.h"

TrazFles TRAZ_FLES;
