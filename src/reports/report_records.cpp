// Storage of the solver report's shared records; zero-filled at load.
#include "reports/report_records.h"

Vukinf VUKINF;
