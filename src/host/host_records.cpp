// Storage of the host-interface records; zero-filled at load.
#include "host/host_records.h"

Optfil OPTFIL;
Optusr OPTUSR;
Vukmod VUKMOD;
Optpbs OPTPBS;
Vukexe VUKEXE;
Optdat OPTDAT;
Vuknam VUKNAM;
