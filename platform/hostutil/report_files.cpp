#include "platform/hostutil/report_files.h"

#include <string_view>

#include "platform/fortran/units.h"

namespace ft = vuk::fortran;

extern "C" void HEK_SHARE_OPENEW(const char* path, const std::int64_t* unit, std::int64_t* status,
                                 std::size_t path_len) {
  std::string_view name = path != nullptr ? std::string_view(path, path_len) : std::string_view();
  // The library passes a blank-padded field; the file name ends at its last character.
  const std::size_t end = name.find_last_not_of(' ');
  name = end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
  if (name.empty()) {
    *status = ft::kError;
    return;
  }
  ft::OpenSpec spec;
  spec.file = std::string(name);
  spec.status = ft::Status::Replace;
  spec.form = ft::Form::Formatted;
  spec.access = ft::Access::Sequential;
  *status = ft::open(*unit, spec);
}

extern "C" void HEK_FLUSH_UNIT(const std::int64_t* unit) {
  ft::flush(*unit);
}
