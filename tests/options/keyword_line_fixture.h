// Test helpers for the value readers: a keyword line split as the option file reader splits
// it, message units captured, and a file of further lines connected to a unit.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "include/fstring.h"
#include "runtime/field_parsers.h"
#include "options/option_records.h"
#include "platform/fortran/units.h"
#include "runtime/message_router.h"
#include "runtime/strings.h"
#include "support/captured_units.h"
#include "support/message_records.h"

namespace vuk::testing {

inline constexpr fortran::Unit kStdUnit = 73;
inline constexpr fortran::Unit kOutUnit = 70;
inline constexpr fortran::Unit kLinesUnit = 41;

// An 80-column keyword line as VUK_KEYWORD leaves it: left-adjusted, upper-cased outside
// quotes, with the field parser's positions and the first five words of four characters.
struct KeywordLine {
  explicit KeywordLine(std::string_view raw) {
    line = runtime::upper(runtime::ltrim(fpad(raw, 80)));
    const i64 bang = runtime::qindex(line, "!");
    lend = bang > 0 ? bang - 1 : 80;
    i64 istart = 1, kend = 0, qstart = 0, qend = 0, nline = 1, nerr = 0;
    VUK_PARSEDB(line.data(), &lend, &istart, &kend, &qstart, &qend, &vstart, &vend, &fend, &nline,
                &nerr, line.size());
    EXPECT_EQ(nerr, 0) << raw;
    i64 pos = 1;
    const std::string keys = line.substr(0, static_cast<flen>(std::max<i64>(kend, 0)));
    for (auto& word : words) {
      word.assign(4, ' ');
      VUK_GETKEYW(word.data(), word.size(), keys.data(), &pos, keys.size());
    }
  }
  std::string line;
  i64 lend = 0, vstart = 0, vend = 0, fend = 0;
  std::array<std::string, 5> words;
};

// Captures the STD and OUT units, clears the symbol store and names the current model.
class ValueReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = kFalse;
    fassign(VUKMOD.name, sizeof VUKMOD.name, "COLUMN1");
    units_ =
        std::make_unique<CapturedUnits>(std::initializer_list<fortran::Unit>{kStdUnit, kOutUnit});
    route_message("INIT");
    VUK_SYM = VukSym{};
  }
  void TearDown() override {
    fortran::close(kLinesUnit);
    units_.reset();
    VUK_SYM = VukSym{};
  }

  // Connects kLinesUnit to a file holding these lines, positioned at its start.
  void lines_file(const std::vector<std::string>& lines) {
    const auto file = units_->dir() / "lines.txt";
    std::ofstream out(file);
    for (const auto& l : lines) out << l << '\n';
    out.close();
    fortran::OpenSpec spec;
    spec.file = file.string();
    spec.status = fortran::Status::Old;
    ASSERT_EQ(fortran::open(kLinesUnit, spec), fortran::kOk);
  }
  // The next line of kLinesUnit, or "<END>".
  std::string next_line() {
    std::string text;
    return fortran::read_record(kLinesUnit, text) == fortran::kOk ? text : "<END>";
  }

  std::vector<std::string> std_records() const { return units_->records(kStdUnit); }
  std::vector<std::string> out_records() const { return units_->records(kOutUnit); }

  std::unique_ptr<CapturedUnits> units_;
};

}  // namespace vuk::testing
