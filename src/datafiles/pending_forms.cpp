// File forms that this build does not read or write yet: the variable records of the binary
// MVB form. It says so in one line and fails.
#include <string>

#include "datafiles/file_messages.h"
#include "datafiles/vuk_datafiles.h"
#include "include/fstring.h"

using vuk::flen;
using vuk::i64;

extern "C" {

void VUK_MVDBIN(const char* dir, const char* name, char*, const i64*, const i64*, const i64*,
                const i64*, i64*, i64*, double*, double*, double*, double*, double*, i64*, i64*,
                i64*, char*, char*, char*, char*, char*, char*, char*, char*, int8_t*, char*,
                const i64*, i64* istat, flen dir_len, flen name_len, flen) {
  vuk::datafiles::form_not_available(
      "The MVB model data file",
      vuk::datafiles::shown_file_name(vuk::fview(dir, dir_len), vuk::fview(name, name_len), "MVB"));
  *istat = -1;
}

}  // extern "C"
