// The RUV text file, versions 1 and 2: four sections of fixed columns after five title
// lines. The headings the writer uses outlive a call (see reset_ruv_text_state). The line
// reader and the field readers below serve every text version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/file_messages.h"
#include "datafiles/variable_description.h"
#include "include/vuk_types.h"

namespace vuk::datafiles {

// One call's file: its directory and name as passed, the shown name, the five titles.
struct RuvCall {
  std::string_view dir;
  std::string_view name;
  std::string file;  // <dir><name>.RUV as messages show it
  char* title;
  flen title_len;
  i64 mode;
};

struct RuvReadResult {
  bool handed_to_version3 = false;  // the file is version 3 and its reader has done the rest
  bool error = false;
  bool warning = false;
};

// Reads the RUV file (MODE > 0) on the data-file unit into the preset arrays; a version-3
// file goes to its own reader after the first line. ISTAT becomes -1 on every failure; NLB
// and NUB are left to the caller.
RuvReadResult read_ruv_text(const RuvCall& call, const VariableDescription& v,
                            const MessageUnits& units, i64* istat);

// Writes a version-1 or version-2 RUV file. False when anything failed.
bool write_ruv_text(const RuvCall& call, const VariableDescription& v, const MessageUnits& units,
                    i64 version, const InfiniteBound& inf);

// The open-error box of the RUV family.
void ruv_open_error(const std::string& file, const MessageUnits& units);

// Sections of an RUV file, as read errors name them.
enum class RuvSection { Titles, Variables, Problem, Bounds, Equations };

// Reads the records of an RUV file in order and counts them. At the end of the file or on a
// failed read it writes the read-error line naming the line and the section, and remembers
// the failure.
class RuvLineReader {
 public:
  // LINES_READ: the lines of the file read before.
  RuvLineReader(i64 unit, const MessageUnits& units, i64 lines_read = 0)
      : unit_(unit), units_(units), line_no_(lines_read) {}

  // The next line; false when the file ended or failed (the message is written).
  bool next(RuvSection section);
  // Passes over COUNT lines of a section header.
  bool skip(RuvSection section, int count);
  // " RUV File Read Error: Line-" with this line's number, WHAT and the section.
  std::string line_message(std::string_view what, RuvSection section) const;
  // The message of a field of this line that holds no number.
  void invalid_value(RuvSection section);
  // Whether this line's index field, columns 1 to WIDTH, holds INDEX, the index of its
  // position in SECTION: the sections are read by position, so a line out of place would give
  // one variable's data to another. The first such line of a file is reported, naming FILE,
  // and fails the reader.
  bool index_in_place(i64 index, flen width, RuvSection section, std::string_view file);

  const std::string& line() const { return line_; }
  const MessageUnits& units() const { return units_; }
  bool error() const { return error_; }
  void fail() { error_ = true; }

 private:
  i64 unit_;
  const MessageUnits& units_;
  i64 line_no_;
  std::string line_;
  bool error_ = false;
  bool misplaced_ = false;
};

// A mark field (POB, OOB, PRT): '*' first after its blanks, all blank, or not given.
char mark_field(std::string_view field);

// A structure-number field: blank is 0, a number of 1 or more is that number (100 and more
// read as not given); anything else leaves STR as it is.
void read_str_field(std::string_view field, std::int8_t& str);

// The bound-and-specification field of versions 2 and 3 (" Hard:", " Soft:" or "Relax:" in
// any case, then the five-character specification name): BND from the label, PRB and SPC
// from the name. An unknown label is reported and fails the reader.
void read_label_field(RuvLineReader& in, const VariableDescription& v, i64 i,
                      std::string_view field, i64 mode);

// A bound field: blank or beginning with "--" leaves VALUE (infinite); anything else is read
// by the lenient number reader, as its absolute value when MAGNITUDE.
void read_bound_field(std::string_view field, double& value, bool magnitude);

// The M lines of the Equation Definition section, whose index stands in INDEX_WIDTH columns
// and the descriptor in the 40 columns after the next one. Indices are compared from equation
// 10 on; the first that is out of order is reported on STD only. False at a short end.
bool read_equation_lines(RuvLineReader& in, const VariableDescription& v, flen index_width);

// Puts the Variable Definition heading back to the extended form, as at load.
void reset_ruv_text_state();

}  // namespace vuk::datafiles
