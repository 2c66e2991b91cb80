// Storage of the problem records; zero-filled at load.
#include "host/problem_records.h"

Vukmsc VUKMSC;
VukOptime VUK_OPTIME;
Optmod OPTMOD;
Optjac OPTJAC;
Optsub OPTSUB;
