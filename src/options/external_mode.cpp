// Storage of the external-mode switch; zero (false) at load.
#include "options/external_mode.h"

Optswch OPTSWCH;
