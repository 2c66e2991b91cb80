// The command file: a one-line file vuk.msg dropped into the working directory steers a
// running solve. It is read and deleted by the first iteration that finds it.
#include <string>
#include <string_view>

#include "include/fstring.h"
#include "options/option_records.h"
#include "platform/fortran/units.h"
#include "runtime/vuk_runtime.h"
#include "sqp/steering.h"
#include "sqp/vuk_sqp.h"

using vuk::i64;

namespace {

namespace ft = vuk::fortran;

enum Command : i64 { kNone = 0, kAbort = 1, kClose = 2, kNoCreep = 3 };

constexpr vuk::flen kNameLen = 80;
constexpr vuk::flen kLineLen = 80;
// The termination code of a solve stopped by the user.
constexpr i64 kAbortInfo = 9;

// Commands are upper case from column 1; text after the command word is ignored.
Command parse(std::string_view line) {
  if (line.starts_with("ABORT")) return kAbort;
  if (line.starts_with("CLOSE")) return kClose;
  if (line.starts_with("NOCREEP")) return kNoCreep;
  return kNone;
}

// The first line of vuk.msg, the file deleted; kNone when there is no file or no line.
Command read_command() {
  char name[kNameLen];
  vuk::fassign(name, kNameLen, "VUK");
  const i64 at = 4;
  VUKFIL(name, "MSG", &at, kNameLen, 3);
  // The data-file unit is free while the solve runs; the command file borrows it.
  const i64 unit = OPTUIO.data_unit;
  const i64 by_name = 1;
  i64 exists = vuk::kFalse;
  i64 ierr = 0;
  INQFIL(&unit, name, &at, &exists, &by_name, &ierr, kNameLen);
  if (!vuk::is_true(exists)) return kNone;

  const i64 formatted = 0;
  OPNFIL(&unit, name, &at, "OLD", &formatted, "WRITE", &ierr, kNameLen, 3, 5);
  std::string record;
  const Command command =
      ft::read_record(unit, record) == ft::kOk ? parse(vuk::fpad(record, kLineLen)) : kNone;
  // Deleted also after a failed open or read, so that a bad file is not met again.
  CLSFIL(&unit, "DEL", &ierr, 3);
  return command;
}

}  // namespace

extern "C" i64 VUKCOM(i64* info) {
  const Command command = read_command();
  switch (command) {
    case kAbort:
      *info = kAbortInfo;
      break;
    case kClose:
      vuk::sqp::close_gently();
      break;
    case kNoCreep:
      vuk::sqp::leave_creep_mode();
      break;
    case kNone:
      break;
  }
  return command;
}
