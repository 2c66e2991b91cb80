// Test fixture for the file routines: a fresh temporary working directory, default options,
// a chosen platform code, and the console unit captured in a file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/option_records.h"
#include "runtime/symbol_store.h"
#include "platform/fortran/units.h"
#include "runtime/file_layer.h"
#include "runtime/file_options.h"
#include "runtime/message_router.h"
#include "runtime/unit_pool.h"
#include "support/symbols.h"
#include "support/temp_dir.h"

namespace vuk::testing {

class FileTest : public ::testing::Test {
 protected:
  static constexpr fortran::Unit kUnits[] = {6, 10, 11, 12, 72};

  void SetUp() override {
    VUK_SETDEF();
    runtime::reset_file_layer();
    runtime::reset_file_options();
    runtime::reset_unit_pool();
    VUK_SYM.nsym = 0;
    // Clears the message buffer, so that a message may use more than its first line.
    const vuk::i64 n = kMessageLines;
    VUK_WRITE("INIT", &VUK_WRITECMN.line[0][0], &n, 4, kMessageWidth);
  }

  void TearDown() override {
    for (fortran::Unit u : kUnits) fortran::close(u);
    fortran::close(console_unit());
    VUK_SYM.nsym = 0;
    VUK_SETDEF();
  }

  // Sets the platform code; routines that keep the code from their first call are reset.
  void platform(vuk::i64 code) {
    VUK_OPTMCH.computer_type = code;
    runtime::reset_file_layer();
    runtime::reset_file_options();
  }

  static vuk::i64 console_unit() { return options::opt_int("STD"); }

  // Connects the console unit to a file, so that the messages can be read back.
  void capture_console() {
    fortran::OpenSpec spec;
    spec.file = (dir_ / "console.txt").string();
    spec.status = fortran::Status::Replace;
    ASSERT_EQ(fortran::open(console_unit(), spec), fortran::kOk);
  }
  // The records written on the console since capture_console(), trailing blanks removed.
  std::vector<std::string> console() {
    fortran::close(console_unit());
    std::vector<std::string> out;
    std::ifstream in(dir_ / "console.txt");
    for (std::string line; std::getline(in, line);) out.emplace_back(frtrim(line));
    return out;
  }

  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }
  std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static bool connected(fortran::Unit u) { return fortran::inquire_unit(u).opened; }

  ScopedTempDir dir_{"vuk_files_"};
  ScopedWorkingDir cwd_{dir_.path()};
};

// A blank-padded field of n characters.
inline std::string field(std::string_view text, std::size_t n = 80) {
  return fpad(text, n);
}

}  // namespace vuk::testing
