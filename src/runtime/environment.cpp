#include <string>

#include "include/fstring.h"
#include "platform/fortran/system_clock.h"
#include "runtime/vuk_runtime.h"

extern "C" void VUK_GETENV(char* result, vuk::flen result_len, const char* name,
                           vuk::flen name_len) {
  vuk::fblank(result, result_len);
  const std::string_view field = vuk::fview(name, name_len);
  // The name is taken as the library's text length of the field from its start.
  const vuk::flen n = vuk::ftext_len(field);
  if (n == 0) return;
  const std::optional<std::string> value = vuk::fortran::get_env(field.substr(0, n));
  if (value) vuk::fassign(result, result_len, *value);
}
