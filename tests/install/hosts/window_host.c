/* A host with a message window of its own: its HEKHIS_WRITE replaces the library's. The window
   shows each line on standard output behind a mark, without its line end, and counts them.
   The program exits with 0 when the mixer converged and the window received lines. */
#include <stdio.h>
#include <vuk/host/vuk_host.h>

#include "plant.h"

static long window_lines = 0;

void HEKHIS_WRITE(const char* text, size_t text_len) {
  size_t shown = text_len;
  while (shown > 0 && (text[shown - 1] == '\n' || text[shown - 1] == '\r')) --shown;
  printf("window| %.*s\n", (int)shown, text);
  ++window_lines;
}

int main(int argc, char** argv) {
  CPlantResult result;
  VUK_HEKINIT();
  c_plant_solve(C_PLANT_NO_FAULT, argc > 1 ? argv[1] : ".", &result);
  printf("Status %lld, %ld window lines\n", (long long)result.status, window_lines);
  return result.status == VUK_STATUS_CONVERGED && window_lines > 0 ? 0 : 1;
}
