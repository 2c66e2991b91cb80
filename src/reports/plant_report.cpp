// The plant report generator: the report-format file of the problem, read as a small command
// language of text, page, file and value-line commands, with nested includes and output
// files of the user's choosing.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "reports/plant_report.h"
#include "reports/vuk_reports.h"
#include "runtime/message_box.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"

namespace vuk::reports::plant {

namespace {

using fortran::fmt_i;
using runtime::positions;
using runtime::qindex;

constexpr int kLevels = 6;  // the main file and five nested includes
constexpr flen kNameLen = 64;
constexpr flen kNamePartLen = 16;
constexpr std::string_view kReadOnly = "STATUS=OLD, READONLY";
constexpr std::string_view kKeep = "STATUS=KEEP";

constexpr runtime::BoxStyle kErrorStyle{5,
                                        "+---------------------- ERROR ---------------------+",
                                        "+--------------------------------------------------+"};
constexpr runtime::BoxStyle kWarningStyle{5,
                                          "+-------------------- WARNING ---------------------+",
                                          "+--------------------------------------------------+"};

// The seven units of one report: the six format-file levels and the output file. The first
// is borrowed from the unit pool; the others are numbers that no file is connected to and
// that neither the pool nor a configured channel may claim while the report runs.
class ReportUnits {
 public:
  ReportUnits() {
    VUKLUN("G", &base_, 1);
    if (base_ <= 0) return;
    units_[0] = base_;
    fortran::Unit candidate = base_;
    for (std::size_t k = 1; k < units_.size(); ++k) {
      do {
        ++candidate;
      } while (candidate < base_ + kSearchSpan && !free_unit(candidate));
      if (candidate >= base_ + kSearchSpan) return;
      units_[k] = candidate;
    }
    ok_ = true;
  }
  ~ReportUnits() {
    if (base_ > 0) VUKLUN("F", &base_, 1);
  }
  ReportUnits(const ReportUnits&) = delete;
  ReportUnits& operator=(const ReportUnits&) = delete;

  bool ok() const { return ok_; }
  i64 level(int l) const { return units_[static_cast<std::size_t>(l - 1)]; }
  i64 output() const { return units_[kLevels]; }

 private:
  static constexpr i64 kSearchSpan = 1000;

  bool free_unit(fortran::Unit u) const {
    if (u == fortran::kStdinUnit || u == fortran::kStdoutUnit || u == fortran::kStderrUnit)
      return false;
    if (fortran::inquire_unit(u).opened) return false;
    for (int k = 1; k <= VUK_POOL_UNITS; ++k)
      if (options::opt_int("LUN" + std::to_string(k)) == u) return false;
    for (std::string_view key : {"OUT", "ERR", "RPT", "ACT", "STD", "MCD", "CFG", "KVL", "PCL",
                                 "PROP"})
      if (options::opt_int(key) == u) return false;
    return true;
  }

  i64 base_ = 0;
  std::array<i64, kLevels + 1> units_{};
  bool ok_ = false;
};

struct Level {
  i64 unit = 0;
  std::string name;  // as written
  std::string name_part;
  i64 line_no = 0;
};

// Directory and name part of NAME, as the path splitter gives them.
struct PathParts {
  std::string dir;
  std::string name;
};

PathParts split_path(std::string_view name, flen name_len) {
  std::string path = fpad(name, kNameLen);
  std::string dir(kNameLen, ' ');
  std::string file(name_len, ' ');
  i64 ierr = 0;
  VUK_EXTRACT(path.data(), dir.data(), file.data(), &ierr, path.size(), dir.size(), file.size());
  return {dir, file};
}

i64 open_file(i64 unit, const std::string& dir, const std::string& name, std::string_view ext,
              std::string_view options) {
  i64 ierr = 0;
  VUK_OPEN(&unit, dir.data(), name.data(), ext.data(), options.data(), &ierr, dir.size(),
           name.size(), ext.size(), options.size());
  return ierr;
}

i64 close_file(i64 unit) {
  i64 ierr = 0;
  VUK_CLOSE(&unit, kKeep.data(), &ierr, kKeep.size());
  return ierr;
}

// Whether DIR NAME.EXT exists; false as well when the inquiry fails (FAILED is set then).
bool file_exists(const std::string& dir, const std::string& name, std::string_view ext,
                 bool& failed) {
  i64 unit = 0;
  char text[16];
  i64 exists = 0;
  i64 ierr = 0;
  VUK_INQUIRE(&unit, dir.data(), name.data(), ext.data(), "EXIST", text, &exists, &ierr,
              dir.size(), name.size(), ext.size(), 5, sizeof text);
  failed = ierr != 0;
  return !failed && is_true(exists);
}

void file_box(std::string_view what, std::string_view name) {
  report_box("STD,OUT", {"  " + std::string(what) + " " + quoted(name) + " report format file."});
}

// Columns FIRST..LAST of the line, left-trimmed, cut to N characters.
std::string operand(std::string_view line, i64 first, i64 last, flen n) {
  return fpad(runtime::ltrim(positions(line, first, last)), n);
}

class Report {
 public:
  Report(const ReportUnits& units, i64& stage)
      : units_(units), stage_(stage), report_unit_(options::opt_int("RPT")),
        out_unit_(report_unit_) {}

  void run(std::string_view path);

 private:
  void read_loop();
  // Carries out one command line; false when the current file is to be abandoned.
  bool command(std::string& line, i64& length, const std::string& raw);
  void text(const std::string& line, i64 length);
  void skip(const std::string& line, i64 length);
  void set_character(const std::string& line, i64 length, char& target);
  bool open_output(const std::string& line, i64 length, bool append);
  void close_output();
  void include(const std::string& line, i64 length);
  // End of the file at the current level; false after the main file.
  bool end_of_file();
  void write(std::string_view text) { fortran::write_record(out_unit_, text); }

  Level& current() { return levels_[static_cast<std::size_t>(level_ - 1)]; }

  const ReportUnits& units_;
  i64& stage_;
  i64 report_unit_;
  i64 out_unit_;
  std::array<Level, kLevels> levels_{};
  int level_ = 1;
  bool output_open_ = false;
  std::string out_filename_;
  char delimiter_ = ' ';
  char enclosure_ = ' ';
  bool echo_ = false;
  bool trace_ = false;
  ValueLines values_;
};

void Report::run(std::string_view path) {
  Level& main = levels_[0];
  main.unit = units_.level(1);
  main.name = fpad(runtime::ltrim(path), kNameLen);
  const PathParts parts = split_path(main.name, kNamePartLen);
  main.name_part = parts.name;
  bool failed = false;
  if (!file_exists(parts.dir, parts.name, "FMT", failed)) return;
  if (!units_.ok()) {
    report_box("STD,OUT", {"  No free unit numbers for the report format files.",
                           "  VUK report cannot be generated."});
    ++stage_;
    return;
  }
  if (open_file(main.unit, parts.dir, parts.name, "FMT", kReadOnly) != 0) {
    file_box("Opening", main.name);
    ++stage_;
    return;
  }
  read_loop();
  if (close_file(units_.output()) != 0) {
    file_box("Closing", out_filename_);
    ++stage_;
  }
}

void Report::read_loop() {
  for (;;) {
    std::string record;
    // A read error ends the file as its end would: nothing further can be read from it.
    if (fortran::read_record(current().unit, record) != fortran::kOk) {
      if (!end_of_file()) return;
      continue;
    }
    const std::string raw = fpad(record, kLineLen);
    if (echo_) write(frtrim(raw));
    std::string line = fpad(runtime::ltrim(raw), kLineLen);
    ++current().line_no;
    if (flast_text(line) == 0) continue;
    const i64 bang = qindex(line, "!");
    if (bang == 1) continue;
    i64 length = bang > 0 ? bang - 1 : static_cast<i64>(flast_text(line));
    if (!command(line, length, raw) && !end_of_file()) return;
  }
}

bool Report::command(std::string& line, i64& length, const std::string& raw) {
  const std::string keyword = fupper(std::string_view(line).substr(0, 9));
  const auto is = [&](std::string_view word) { return keyword.starts_with(word); };
  if (is("TEXT")) {
    text(line, length);
  } else if (is("PAGE")) {
    VUK_PAGE(&out_unit_);
  } else if (is("CLOSE")) {
    if (output_open_) close_output();
  } else if (is("ECHO") || is("TRAC")) {
    (is("ECHO") ? echo_ : trace_) = true;
    write(frtrim(line));
  } else if (is("SKIP")) {
    skip(line, length);
  } else if (is("DELI")) {
    set_character(line, length, delimiter_);
  } else if (is("ENCL")) {
    set_character(line, length, enclosure_);
  } else if (is("OPEN") || is("APPEND")) {
    return open_output(line, length, is("APPEND"));
  } else if (is("INCLUDE")) {
    include(line, length);
  } else if (is("FORMAT") || is("ATTRIBUTE") || is("WRITE")) {
    Level& lv = current();
    CommandLine cl{line,           length,     lv.unit,    lv.line_no, lv.name,
                   lv.name_part,   out_unit_,  delimiter_, enclosure_, trace_,
                   stage_};
    if (is("FORMAT")) format_command(values_, cl);
    else if (is("ATTRIBUTE")) attribute_command(values_, cl);
    else write_command(values_, cl);
  } else {
    report_box("STD,OUT,RPT", {"  Unrecognized command " + quoted(raw) + " specified",
                               line_of_file(current().line_no, current().name_part)});
  }
  return true;
}

void Report::text(const std::string& line, i64 length) {
  std::string t = line;
  if (length > 5) {
    const auto first = t.find('\'', 4);
    if (first != std::string::npos && static_cast<i64>(first) < length) {
      const auto last = t.rfind('\'', static_cast<flen>(length - 1));
      if (last > first) {
        t.erase(last, 1);
        t.erase(first, 1);
        length -= 2;
      }
    }
  }
  if (length < 5) {
    write(" ");
    return;
  }
  const std::string body(positions(t, 5, length));
  if (enclosure_ == ' ') write(body);
  else write(enclosure_ + body + enclosure_);
}

void Report::skip(const std::string& line, i64 length) {
  const std::string_view count_text = positions(line, 5, length);
  const i64 count = VUK_ATOI(count_text.data(), count_text.size());
  for (i64 k = 0; k < count; ++k) write("");
}

void Report::set_character(const std::string& line, i64 length, char& target) {
  const i64 eq = qindex(positions(line, 1, length), "=");
  if (length <= 4 || eq == 0) {
    target = ' ';
    return;
  }
  const std::string_view after = positions(line, eq + 1, length);
  const flen last = flast_text(after);
  if (last > 0) target = after[last - 1];
}

bool Report::open_output(const std::string& line, i64 length, bool append) {
  const std::string_view command = positions(line, 1, length);
  const i64 eq = qindex(command, "=");
  const i64 dot = qindex(command, ".");
  const i64 from = eq > 0 ? eq + 1 : (append ? 7 : 5);
  const i64 to = dot > 0 ? dot - 1 : length;
  const std::string out_file = operand(line, from, to, kNameLen);
  const std::string out_ext =
      dot > 0 && dot < length ? operand(line, dot + 1, length, kNameLen) : fpad("UPT", kNameLen);
  const PathParts parts = split_path(out_file, kNameLen);
  out_filename_ = parts.name;
  if (output_open_) close_output();

  // A blank name would open a file called only by its extension.
  i64 ierr = flast_text(out_file) == 0 ? 1 : 0;
  if (ierr == 0) {
    std::string_view options = "STATUS=NEW";
    if (append) {
      bool failed = false;
      if (file_exists(parts.dir, parts.name, out_ext, failed)) options = "ACCESS=APPEND,STATUS=OLD";
      if (failed) ierr = 1;
    }
    if (ierr == 0) ierr = open_file(units_.output(), parts.dir, parts.name, out_ext, options);
  }
  if (ierr != 0) {
    // The output stays on the report unit, never on the unit of a file just closed.
    file_box("Opening", out_filename_);
    ++stage_;
    return false;
  }
  out_unit_ = units_.output();
  output_open_ = true;
  return true;
}

void Report::close_output() {
  close_file(units_.output());
  output_open_ = false;
  out_unit_ = report_unit_;
}

void Report::include(const std::string& line, i64 length) {
  if (level_ >= kLevels) {
    report_box("STD,OUT", {"  Reading format file " + quoted(current().name) + " on line " +
                               fmt_i(current().line_no, 6),
                           "  Too many nested includes.  Maximum = " + fmt_i(kLevels - 1, 2)});
    ++stage_;
    return;
  }
  Level next;
  next.unit = units_.level(level_ + 1);
  next.name = operand(line, 8, length, kNameLen);
  PathParts parts = split_path(next.name, kNamePartLen);
  std::string ext = "FMT";
  const i64 dot = runtime::lindex(parts.name, ".");
  if (dot > 0) {
    const std::string after = std::string(frtrim(positions(parts.name, dot + 1, kNamePartLen)));
    if (!after.empty()) ext = after;
    parts.name = fpad(std::string_view(parts.name).substr(0, static_cast<flen>(dot - 1)),
                      kNamePartLen);
  }
  next.name_part = parts.name;
  if (open_file(next.unit, parts.dir, parts.name, fpad(ext, kNamePartLen), kReadOnly) != 0) {
    file_box("Opening", next.name);
    ++stage_;
    return;
  }
  ++level_;
  current() = next;
}

bool Report::end_of_file() {
  if (close_file(current().unit) != 0) {
    file_box("Closing", current().name);
    ++stage_;
  }
  if (level_ == 1) return false;
  --level_;
  return true;
}

}  // namespace

void report_box(std::string_view channels, std::initializer_list<std::string> text,
                bool warning) {
  std::vector<std::string> body{""};
  body.insert(body.end(), text.begin(), text.end());
  runtime::send_box(channels, warning ? kWarningStyle : kErrorStyle, body);
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(frtrim(text)) + "\"";
}

std::string line_of_file(i64 line_no, std::string_view name_part) {
  return "  on line " + fmt_i(line_no, 5) + " of file " + std::string(frtrim(name_part)) + ".fmt";
}

}  // namespace vuk::reports::plant

using vuk::i64;

extern "C" void VUK_PLTRPT(const char* path, i64* istage, vuk::flen path_len) {
  if (istage == nullptr || *istage != 5) return;
  const std::string_view p = vuk::fview(path, path_len);
  if (vuk::flast_text(p) == 0) {
    vuk::reports::plant::report_box(
        "STD,OUT",
        {"  No format file specified for VUK report generator ", "  VUK report cannot generated."},
        true);
    return;
  }
  const vuk::reports::plant::ReportUnits units;
  vuk::reports::plant::Report report(units, *istage);
  report.run(p);
}

extern "C" void VUK_PAGE(const i64* lun) {
  if (lun != nullptr) vuk::fortran::write_record(*lun, "\f");
}
