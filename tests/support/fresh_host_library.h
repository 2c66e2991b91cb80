// Test helper: puts back every record and saved state that a host run leaves behind and
// initialises the library as a host does, so that a test starts as a new process would.
#pragma once

#include "host/host_init.h"
#include "host/host_records.h"
#include "host/report_units.h"
#include "host_driver.h"
#include "options/option_file.h"
#include "options/option_records.h"
#include "options/path_extraction.h"
#include "platform/hostutil/hekhis_write.h"
#include "reports/report_records.h"
#include "run/run_entry.h"
#include "sqp/filter_records.h"
#include "sqp/sqp_loop.h"

namespace vuk::testing {

inline void start_library_afresh() {
  VUK_SETDEF();
  OPTUSR = Optusr{};
  OPTFIX = Optfix{};
  VUKFLTR = Vukfltr{};
  VUKINF.stage = 0;
  host::reset_init_flags();
  host::reset_report_units();
  host::reset_run_entry();
  sqp::reset_loop_state();
  options::reset_option_file_state();
  options::reset_path_extraction();
  hostutil::clear_host_messages();
  example::HostRun::initialise_library();
}

}  // namespace vuk::testing
