// Storage of the model data file records; zero-filled at load.
#include "datafiles/datafile_records.h"

Optpt2 OPTPT2;
