// Files named by a directory prefix, a base name and an extension, opened and closed by
// short option lists such as "STATUS=OLD, READONLY" or "ACCESS=DIRECT, RECL=512".
//
// VUK_OPEN error codes: 10 FORM, 20 STATUS, 30 ACCESS, 40 CARRIAGECONTROL, 50 RECL, 100 an
// unknown option (the code of the last invalid item; nothing is opened); otherwise the code
// of the file layer's open. VUK_CLOSE: 10 STATUS, 100 an unknown or malformed option.
#pragma once

#include <string>
#include <string_view>

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"

namespace vuk::runtime {

// The 80-character file name that VUK_FILENAME builds.
std::string file_name(std::string_view dir, std::string_view name, std::string_view ext);

// FILE (trimmed) as messages name it: with its last component spelt as on disk when an
// existing file answers it only regardless of case, as the opens find it.
std::string name_on_disk(std::string_view file);

// Forgets the platform code that VUK_OPEN keeps from its first call.
void reset_file_options();

}  // namespace vuk::runtime
