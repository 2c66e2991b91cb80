// Test helper: the environment of a stand-alone run with default options that the basis and QP
// fixtures start each test from, and end it with.
#pragma once

#include <initializer_list>
#include <memory>

#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "platform/sparse/vukprt.h"
#include "runtime/message_router.h"
#include "support/captured_units.h"

namespace vuk::testing {

// Default options, a stand-alone run, the sparse package's work reference and singular flag
// cleared, the message buffer cleared; returns UNITS captured.
inline std::unique_ptr<CapturedUnits> start_standalone_run(
    std::initializer_list<fortran::Unit> units) {
  VUK_SETDEF();
  VUKEXE.embedded = kFalse;
  VUKPRT.work_reference = 0;
  VUKPRT.singular = kFalse;
  auto captured = std::make_unique<CapturedUnits>(units);
  const i64 lines = kMessageLines;
  VUK_WRITE("INIT", &VUK_WRITECMN.line[0][0], &lines, 4, kMessageWidth);
  return captured;
}

// Closes the captured units and leaves the defaults of a stand-alone run for the next test.
inline void end_standalone_run(std::unique_ptr<CapturedUnits>& units) {
  units.reset();
  VUK_SETDEF();
  VUKEXE.embedded = kFalse;
}

}  // namespace vuk::testing
