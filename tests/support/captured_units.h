// Test helper: connects integer units to files in a fresh temporary directory so that what
// the library writes on them can be read back record by record.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/fortran/units.h"
#include "support/temp_dir.h"

namespace vuk::testing {

class CapturedUnits {
 public:
  explicit CapturedUnits(std::initializer_list<fortran::Unit> units) {
    for (fortran::Unit u : units) {
      fortran::OpenSpec spec;
      spec.file = (dir_ / ("unit" + std::to_string(u) + ".txt")).string();
      spec.status = fortran::Status::Replace;
      fortran::open(u, spec);
      files_[u] = spec.file;
    }
  }
  ~CapturedUnits() {
    for (const auto& [u, file] : files_) fortran::close(u);
  }
  CapturedUnits(const CapturedUnits&) = delete;
  CapturedUnits& operator=(const CapturedUnits&) = delete;

  // The records written so far on the unit, without their line ends.
  std::vector<std::string> records(fortran::Unit u) const {
    fortran::flush(u);
    std::vector<std::string> out;
    std::ifstream in(files_.at(u), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }

  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  ScopedTempDir dir_{"vuk_units_"};
  std::map<fortran::Unit, std::string> files_;
};

}  // namespace vuk::testing
