#include "linalg/update_messages.h"

#include <string>
#include <vector>

#include "linalg/lu_messages.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"

namespace vuk::linalg {
namespace {

using fortran::fmt_i;
using Lines = std::vector<std::string>;

constexpr std::string_view kErrorTop = "+---------------------- ERROR ----------------------+";
constexpr std::string_view kBottom = "+---------------------------------------------------+";

// A short message: two empty lines, then the text after five blanks.
Lines short_message(std::string_view text) {
  return {"", "", "     " + std::string(text)};
}

// A box: one empty line, then every line after fifteen blanks (empty lines stay empty).
Lines box(const Lines& body) {
  Lines out = {""};
  for (const std::string& l : body) out.push_back(l.empty() ? l : std::string(15, ' ') + l);
  return out;
}

// Records written straight to a unit.
void write_records(i64 unit, const Lines& records) {
  for (const std::string& r : records) fortran::write_record(unit, r);
}

// The unit of the direct writes is used only while it is open: before the QP solver has set
// it, it holds 0, which names no file of the library.
void write_to_message_unit(const Lines& records) {
  const i64 unit = LSOLVD.lp;
  if (fortran::inquire_unit(unit).opened) write_records(unit, records);
}

const Lines& error_box_head() {
  static const Lines head = {std::string(kErrorTop), "",
                             "  Error return from [VUK] system subroutine LSOLVA"};
  return head;
}

Lines concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void report_factorisation_trailer() {
  const Lines trailer = short_message("Error return from LSOLVA because of this.");
  write_to_message_unit(trailer);
  send_lines("OUT", trailer);
}

}  // namespace

void report_solve_refused() {
  const Lines text = short_message(std::string("Error return from LSOLVB because earlier entry") +
                                   " gave error return");
  write_to_message_unit(text);
  send_lines("OUT", text);
}

void report_replacement_refused() {
  send_lines("STD,OUT", short_message("Earlier entry gave error return"));
  send_lines("OUT", short_message("Error return from LSOLVC because of this."));
}

void report_replacement_full() {
  send_lines("OUT", short_message("IA is too small"));
  send_lines("OUT", short_message("Error return from LSOLVC because of this."));
}

void report_factorisation_error(std::string_view text) {
  send_lines("STD,OUT", short_message(text));
  report_factorisation_trailer();
}

void report_repeated_entry(i64 row, i64 col) {
  send_lines("STD,OUT",
             box(concat(error_box_head(),
                        {"  because there is more than one entry in row " + fmt_i(row, 5),
                         "  and column " + fmt_i(col, 5), "", std::string(kBottom)})));
}

void report_factorisation_workspace(i64 ia) {
  send_lines("STD,OUT",
             box(concat(error_box_head(), {"  because the LU factorization update workspace is ",
                                           "  too small.  The workspace parameter LIZN currently",
                                           "  has the value " + fmt_i(ia, 5), "",
                                           "  Action : Increase the parameter LIZN or reduce the",
                                           "  parameter LA05C in the ZEZ file.  See the output ",
                                           "  file for an estimate of the minimum value of LIZN.",
                                           "", std::string(kBottom)})));
}

void report_dependent_lines(bool rows, std::span<const i64> lines) {
  const Lines head = {"", "",
                      std::string("     Error return from LSOLVA because the following ") +
                          (rows ? "ROW" : "COL") + " s are dependent",
                      ""};
  Lines list;
  for (std::size_t k = 0; k < lines.size(); k += 10) {
    std::string record = "     ";
    for (std::size_t t = k; t < lines.size() && t < k + 10; ++t) record += fmt_i(lines[t], 5);
    list.push_back(record);
  }
  write_to_message_unit(head);
  write_to_message_unit(list);
  if (VUKPM3.print_frequency != 0) {
    write_records(OPTUIO.out_unit, head);
    write_records(OPTUIO.out_unit, list);
  }
}

}  // namespace vuk::linalg
