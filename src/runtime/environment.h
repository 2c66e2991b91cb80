// Environment variables as the library reads them (the home directory variable VUK, ...).
#pragma once

#include "include/vuk_types.h"

extern "C" {

// Character function: the value of the environment variable whose name is the text of
// `name`, blank-padded or cut to result_len; blank when the name is blank or the variable
// is unset.
void VUK_GETENV(char* result, vuk::flen result_len, const char* name, vuk::flen name_len);
}
