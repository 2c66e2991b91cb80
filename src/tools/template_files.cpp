// Files of the code generators.
#include "tools/template_files.h"

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "platform/fortran/units.h"
#include "runtime/vuk_runtime.h"

namespace vuk::tools {

namespace {

bool open_file(i64 unit, std::string_view name, std::string_view options) {
  i64 ierr = 0;
  VUK_OPEN(&unit, " ", name.data(), " ", options.data(), &ierr, 1, name.size(), 1, options.size());
  if (ierr == 0) return true;
  to_std(std::string(kIndent) + "Error: Unable to open file " + std::string(ftrim(name)));
  to_std("");
  return false;
}

}  // namespace

i64 std_unit() {
  return options::opt_int("STD");
}

void to_std(std::string_view line) {
  fortran::write_record(std_unit(), line);
}

bool open_template(i64 unit, std::string_view name) {
  return open_file(unit, name, "STATUS=OLD");
}

bool open_template_and_output(i64 tunit, std::string_view tname, i64 ounit,
                              std::string_view oname) {
  if (!open_file(tunit, tname, "STATUS=OLD")) return false;
  if (!open_file(ounit, oname, "STATUS=UNKNOWN")) {
    close_kept(tunit);
    return false;
  }
  return true;
}

bool read_template_line(i64 tunit, std::string& line) {
  if (fortran::read_record(tunit, line) != fortran::kOk) return false;
  line = fpad(line, kRecordLen);
  return true;
}

void write_fixed(i64 unit, std::string_view text, flen width) {
  fortran::write_record(unit, fpad(text, width));
}

void close_kept(i64 unit) {
  i64 ierr = 0;
  CLSFIL(&unit, "KEP", &ierr, 3);
}

}  // namespace vuk::tools
