// Storage of the problem label box; zero-filled at load.
#include "host/problem_label.h"

Optlbl OPTLBL;
