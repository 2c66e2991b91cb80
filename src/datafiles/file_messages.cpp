#include "datafiles/file_messages.h"

#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/units.h"
#include "runtime/file_options.h"

namespace vuk::datafiles {

Lines file_box(const runtime::BoxStyle& style, std::span<const std::string> body) {
  return runtime::box_lines(style, body);
}

Lines file_box(const runtime::BoxStyle& style, std::initializer_list<std::string> body) {
  return runtime::box_lines(style, std::span<const std::string>(body.begin(), body.size()));
}

void write_lines(i64 unit, std::span<const std::string> lines) {
  for (const std::string& line : lines) fortran::write_record(unit, line);
}

void MessageUnits::to_out(std::span<const std::string> lines) const {
  if (fortran::inquire_unit(out_unit).opened) write_lines(out_unit, lines);
}

MessageUnits MessageUnits::current() {
  return {OPTUIO.std_unit, OPTUIO.out_unit, VUKPM3.print_frequency != 0};
}

std::string open_action(const std::string& file) {
  return fortran::inquire_file(file).exists
             ? "  Action : Please check the access rights of this file."
             : "  Action : Please check for existence of this file.";
}

std::string shown_file_name(std::string_view dir, std::string_view name, std::string_view ext) {
  return runtime::name_on_disk(runtime::file_name(dir, name, ext));
}

void form_not_available(std::string_view form, const std::string& file) {
  fortran::write_record(OPTUIO.std_unit,
                        " " + std::string(form) + " is not available yet: " + file);
}

}  // namespace vuk::datafiles
