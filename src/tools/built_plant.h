// What a generated plant solver knows of the plant it was built for: the sizes and the model
// list, which its start compares with the plant's files as they are then.
#pragma once

#include <string_view>

#include "include/vuk_types.h"

namespace vuk::tools {

// The models of the plant being built: their number and a checksum of their list entries.
struct BuiltModels {
  i64 count = 0;
  i64 checksum = 0;
};

// A checksum of COUNT model list entries of ELEMENT_LEN characters from ENTRIES on, each
// without its trailing blanks. It fits a 32-bit integer, so that generated code holds it in
// any default integer.
i64 model_list_checksum(const char* entries, flen element_len, i64 count);

// The models of the build under way, which the main program's generation writes in.
void set_built_models(const BuiltModels& models);
const BuiltModels& built_models();

}  // namespace vuk::tools
