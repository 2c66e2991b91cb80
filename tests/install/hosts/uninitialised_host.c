/* A host that forgets VUK_HEKINIT. The library refuses the sizing and the run (status -9) with
   a box in the message window, and leaves the host's standard input alone: the host reads its
   next line itself afterwards. Exits with 0 when the run was refused. */
#include <stdio.h>
#include <vuk/host/vuk_host.h>

#include "plant.h"

int main(int argc, char** argv) {
  CPlantResult result;
  char line[256] = "";
  c_plant_solve(C_PLANT_NO_FAULT, argc > 1 ? argv[1] : ".", &result);
  printf("Status %lld\n", (long long)result.status);
  if (fgets(line, sizeof line, stdin) != NULL) printf("Next line of standard input: %s", line);
  return result.status == VUK_STATUS_REFUSED ? 0 : 1;
}
