// Test helper: a fresh temporary directory per test, with small file helpers, and a fixture
// that gives the units used by a test back when it ends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fortran/units.h"
#include "support/temp_dir.h"

namespace vuk::testing {

class TempDir {
 public:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& dir() const { return dir_.path(); }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  // Names of the entries of the directory, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  ScopedTempDir dir_{"vuk_unit_io_"};
};

// Closes the units a test may have connected, so that tests do not see each other's files.
class UnitTest : public ::testing::Test {
 protected:
  static constexpr std::initializer_list<fortran::Unit> kUnits = {10, 11, 12, 72, 81};
  void TearDown() override {
    for (fortran::Unit u : kUnits) fortran::close(u);
  }
  fortran::OpenSpec spec(const std::string& name, fortran::Status status,
                         fortran::Form form = fortran::Form::Formatted,
                         fortran::Access access = fortran::Access::Sequential,
                         std::int64_t recl = 0) const {
    fortran::OpenSpec s;
    s.file = dir.path(name);
    s.status = status;
    s.form = form;
    s.access = access;
    s.recl = recl;
    return s;
  }
  TempDir dir;
};

}  // namespace vuk::testing
