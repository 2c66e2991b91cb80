// Storage of the sparse library's shared record; zero-filled at load.
#include "platform/sparse/vukprt.h"

Vukprt VUKPRT;
