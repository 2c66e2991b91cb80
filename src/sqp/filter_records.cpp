// Storage of the filter parameters; zero-filled at load.
#include "sqp/filter_records.h"

Vukfltr VUKFLTR;
