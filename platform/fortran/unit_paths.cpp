#include "platform/fortran/unit_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "include/fstring.h"
#include "platform/fortran/units.h"

namespace vuk::fortran {

std::string native_path(std::string_view file) {
  // Names arrive as blank-padded fields: the padding is not part of the name.
  std::string path(frtrim(file));
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

namespace detail {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (flower_char(a[i]) != flower_char(b[i])) return false;
  return true;
}

}  // namespace

std::string find_existing(const std::string& native) {
  if (native.empty()) return {};
  struct stat st {};
  if (::stat(native.c_str(), &st) == 0) return native;

  // The library was written for a case-insensitive file system: look for the last
  // component in its directory, and accept only an unambiguous match.
  const std::size_t slash = native.rfind('/');
  const std::string leaf = slash == std::string::npos ? native : native.substr(slash + 1);
  if (leaf.empty()) return {};
  const std::string dir = slash == std::string::npos ? std::string(".")
                          : slash == 0               ? std::string("/")
                                                     : native.substr(0, slash);
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  std::string match;
  int matches = 0;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (same_ignoring_case(name, leaf)) {
      ++matches;
      match = name;
    }
  }
  if (ec || matches != 1) return {};
  return slash == std::string::npos ? match : native.substr(0, slash + 1) + match;
}

}  // namespace detail
}  // namespace vuk::fortran
