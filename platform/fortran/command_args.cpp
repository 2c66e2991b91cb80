// Command-line arguments: the process's own (from /proc/self/cmdline) or a set registered by
// a program's main or a test.
#include "platform/fortran/command_args.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace vuk::fortran {
namespace {

std::optional<std::vector<std::string>>& registered() {
  static std::optional<std::vector<std::string>> args;
  return args;
}

// The NUL-separated arguments of the running process; empty where the system has none.
std::vector<std::string> process_arguments() {
  std::vector<std::string> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  if (!in) return args;
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string::size_type start = 0;
  while (start < all.size()) {
    std::string::size_type end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

const std::vector<std::string>& arguments() {
  static const std::vector<std::string> own = process_arguments();
  return registered() ? *registered() : own;
}

}  // namespace

i64 command_argument(i64 n, std::string& value) {
  const auto& args = arguments();
  if (n < 0 || n >= static_cast<i64>(args.size())) {
    value.clear();
    return -1;
  }
  value = args[static_cast<std::size_t>(n)];
  return static_cast<i64>(value.size());
}

i64 command_argument_count() {
  const auto& args = arguments();
  return args.empty() ? 0 : static_cast<i64>(args.size()) - 1;
}

void set_command_arguments(std::vector<std::string> args) {
  registered() = std::move(args);
}

void clear_command_arguments() {
  registered().reset();
}

}  // namespace vuk::fortran
