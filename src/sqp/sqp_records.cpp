// Storage of the SQP loop's shared records; zero-filled at load.
#include "sqp/sqp_records.h"

Vukcvg VUKCVG;
Optpt4 OPTPT4;
Optpt1 OPTPT1;
Optpt3 OPTPT3;
Optsav OPTSAV;
