// A host written in C: it includes every exported folder header together and uses the
// routines and records as a C program would.
#include "c_host.h"

#include <string.h>

#include "datafiles/vuk_datafiles.h"
#include "dmd/vuk_dmd.h"
#include "host/vuk_host.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "qp/vuk_qp.h"
#include "reports/vuk_reports.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"
#include "tools/vuk_tools.h"

void c_host_probe(CHostProbe* probe) {
  static const char text[] = "  ab c  ";
  static const char quoted[] = "ab'cd'e";
  const int64_t first = 1;
  const int64_t day = 1, month = 1, year = 1990;

  probe->text_length = VUK_STRLEN(text, sizeof text - 1);
  probe->next_text = VUK_NEXTC(text, &first, sizeof text - 1);
  VUK_UPPER(probe->upper, sizeof probe->upper, quoted, sizeof quoted - 1);
  probe->new_year_1990 = VUK_JULIAN(&day, &month, &year);

  VUK_SETDEF();
  probe->print_frequency = VUKPM3.print_frequency;
  probe->path_length = OPTFIL.length;
  probe->unix_code = VUK_OPSYS("unix", 4);  // the names are set by the defaults
  VUKP12.creep_iterations = 17;
  probe->creep_iterations = VUK_INT("CITR", 4);
  probe->unknown_key = VUK_INT("ZZZZ", 4);
  VUK_CHAR(probe->unknown_text, sizeof probe->unknown_text, "ZZZZ", 4);

  memset(VUK_ARGC.program, ' ', sizeof VUK_ARGC.program);
  memcpy(VUK_ARGC.program, "CHOST", 5);
  memcpy(probe->program, VUK_ARGC.program, sizeof probe->program);

  probe->record_size[0] = sizeof(Optfil);
  probe->record_size[1] = sizeof(Vukver);
  probe->record_size[2] = sizeof(VukSym);
  probe->record_size[3] = sizeof(VukVukcxn);
  probe->record_size[4] = sizeof(Vukslk);
  probe->record_size[5] = sizeof(VukWritecmn);
  probe->record_size[6] = sizeof(Vukcas);
  probe->record_size[7] = sizeof(Vukfltr);
  probe->packed_offset[0] = offsetof(Optfil, length);
  probe->packed_offset[1] = offsetof(Vukver, build);
  probe->packed_offset[2] = offsetof(VukSym, pool);
}
