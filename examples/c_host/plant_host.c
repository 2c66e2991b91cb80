/* The mixer host as a program: initialises the library once, solves, prints the final status
   and the solution, and exits with 0 when the run converged. The report files go to the
   directory of the first argument (the working directory by default). */
#include <stdio.h>
#include <vuk/host/vuk_host.h>

#include "plant.h"

int main(int argc, char** argv) {
  CPlantResult result;
  int j;
  VUK_HEKINIT();
  c_plant_solve(C_PLANT_NO_FAULT, argc > 1 ? argv[1] : ".", &result);
  printf("Status %lld after %lld requests\n", (long long)result.status, (long long)result.requests);
  for (j = 0; j < C_PLANT_VARIABLES; ++j) printf("%-8s %12.6f\n", result.names[j], result.x[j]);
  return result.status == VUK_STATUS_CONVERGED ? 0 : 1;
}
