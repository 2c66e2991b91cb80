// Test fixture for the option file reader: a fresh temporary working directory, built-in
// defaults, the reader's process state as at load, and the console and report units
// captured in files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_records.h"
#include "host/model_table.h"
#include "include/fstring.h"
#include "options/name_lists.h"
#include "options/option_file.h"
#include "options/option_records.h"
#include "runtime/symbol_store.h"
#include "platform/fortran/units.h"
#include "runtime/file_options.h"
#include "runtime/message_router.h"
#include "support/captured_units.h"
#include "support/temp_dir.h"

namespace vuk::testing {

class OptionFileTest : public ::testing::Test {
 protected:
  static constexpr fortran::Unit kConsole = 73;
  static constexpr fortran::Unit kReport = 70;
  static constexpr fortran::Unit kFileUnit = 72;

  // The option state of a process before its first read: built-in defaults, every record
  // the reader writes zero, and the reader's own state as at load.
  static void fresh_process() {
    VUK_SETDEF();
    VUKCAS = Vukcas{};
    VUK_VUKRIF = VukVukrif{};
    VUK_MA28ED = VukMa28ed{};
    VUK_MA28HD = VukMa28hd{};
    VUKMAI = Vukmai{};
    options::reset_option_file_state();
  }

  void SetUp() override {
    fresh_process();
    VUKEXE.embedded = kFalse;
    OPTPBS.severity = 0;
    VUK_SYM = VukSym{};
    VUK_VUKCXN = VukVukcxn{};
    options::reset_model_lookup_cache();
    runtime::reset_file_options();
    units_ =
        std::make_unique<CapturedUnits>(std::initializer_list<fortran::Unit>{kConsole, kReport});
    route_message("INIT");
  }

  void TearDown() override {
    fortran::close(kFileUnit);
    units_.reset();
    VUK_SYM = VukSym{};
    VUKEXE.embedded = kFalse;
    VUK_SETDEF();
  }

  // Writes a text file of these lines into the working directory (or a path below it).
  void write_file(const std::string& name, const std::vector<std::string>& lines) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream out(dir_ / name, std::ios::binary);
    for (const auto& l : lines) out << l << '\n';
  }
  void write_bytes(const std::string& name, std::string_view bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void write_ini(const std::vector<std::string>& lines) { write_file("vuk.ini", lines); }

  // VUK_INIFIL with the given option on DIR + NAME; returns the error count.
  i64 read(i64 option = 2, std::string dir = " ", std::string name = "vuk") {
    i64 nerr = 12345;
    const std::string titles(3 * 80, ' ');
    VUK_INIFIL(dir.data(), name.data(), titles.data(), nullptr, &option, &nerr, dir.size(),
               name.size(), titles.size());
    return nerr;
  }
  i64 read_ini(const std::vector<std::string>& lines) {
    write_ini(lines);
    return read();
  }

  // Console records, trailing blanks cut.
  std::vector<std::string> console() const {
    std::vector<std::string> out;
    for (const auto& r : units_->records(kConsole)) out.emplace_back(frtrim(r));
    return out;
  }
  // True when some console record holds TEXT.
  bool console_has(std::string_view text) const {
    for (const auto& r : console())
      if (r.find(text) != std::string::npos) return true;
    return false;
  }

  // Fills the model table with these model names, models 1..n.
  static void models(const std::vector<std::string>& names) {
    VUK_VUKCXN.nu = static_cast<i64>(names.size());
    VUK_VUKCXN.order[0] = VUK_VUKCXN.nu;
    for (std::size_t k = 0; k < names.size(); ++k) {
      VUK_VUKCXN.order[k + 1] = static_cast<i64>(k + 1);
      fassign(VUK_VUKCXN.unit_name[k], kModelNameLen, names[k]);
    }
  }

  ScopedTempDir dir_{"vuk_inifile_"};

 private:
  ScopedWorkingDir cwd_{dir_.path()};
  std::unique_ptr<CapturedUnits> units_;
};

}  // namespace vuk::testing
