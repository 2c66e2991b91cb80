#include "platform/fortran/stop.h"

#include <cstdio>
#include <cstdlib>

namespace vuk::fortran {

void stop(std::string_view message, int exit_status) {
  if (!message.empty()) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(nullptr);
  std::exit(exit_status);
}

}  // namespace vuk::fortran
