// The RUV text file, versions 1 and 2: four sections of fixed columns after five title
// lines. The headings the writer uses outlive a call (see reset_ruv_text_state).
#pragma once

#include <string>

#include "datafiles/file_messages.h"
#include "datafiles/variable_description.h"
#include "include/vuk_types.h"

namespace vuk::datafiles {

// One call's file: its directory and name as passed, the shown name, the five titles.
struct RuvCall {
  std::string_view dir;
  std::string_view name;
  std::string file;  // <dir><name>.RUV as messages show it
  char* title;
  flen title_len;
  i64 mode;
};

struct RuvReadResult {
  bool handed_to_version3 = false;  // the file is version 3 and its reader has done the rest
  bool error = false;
  bool warning = false;
};

// Reads the RUV file (MODE > 0) on the data-file unit into the preset arrays; a version-3
// file goes to its own reader after the first line. ISTAT becomes -1 on every failure; NLB
// and NUB are left to the caller.
RuvReadResult read_ruv_text(const RuvCall& call, const VariableDescription& v,
                            const MessageUnits& units, i64* istat);

// Writes a version-1 or version-2 RUV file. False when anything failed.
bool write_ruv_text(const RuvCall& call, const VariableDescription& v, const MessageUnits& units,
                    i64 version, const InfiniteBound& inf);

// The open-error box of the RUV family.
void ruv_open_error(const std::string& file, const MessageUnits& units);

// Puts the Variable Definition heading back to the extended form, as at load.
void reset_ruv_text_state();

}  // namespace vuk::datafiles
