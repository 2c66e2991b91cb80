// Test fixture for the code generators: default options, a fresh working directory for the
// templates and generated files, and the STD and OUT units captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/units.h"
#include "runtime/file_layer.h"
#include "runtime/file_options.h"
#include "support/captured_units.h"
#include "support/temp_dir.h"

namespace vuk::testing {

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    runtime::reset_file_layer();
    runtime::reset_file_options();
  }
  void TearDown() override {
    fortran::close(OPTUIO.data_unit);
    VUK_SETDEF();
  }

  std::vector<std::string> std_lines() { return units_.records(73); }

  void write_file(const std::string& file, const std::string& bytes) {
    std::ofstream(work_.path() / file, std::ios::binary) << bytes;
  }
  // Lines of a text, each followed by its line end.
  static std::string text(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines) s += line + "\n";
    return s;
  }
  std::vector<std::string> file_lines(const std::string& file) const {
    std::ifstream in(work_.path() / file, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  bool exists(const std::string& file) const {
    return std::filesystem::exists(work_.path() / file);
  }
  const std::filesystem::path& dir() const { return work_.path(); }

 private:
  CapturedUnits units_{73, 70};
  ScopedTempDir work_{"vuk_tools_"};
  ScopedWorkingDir cwd_{work_.path()};
};

}  // namespace vuk::testing
