// Files of the code generators: templates read line by line, generated sources written as
// fixed-width records, and the messages on the STD unit.
#pragma once

#include <string>
#include <string_view>

#include "include/vuk_types.h"

namespace vuk::tools {

// Generated fixed-column records are 80 characters wide.
inline constexpr flen kRecordLen = 80;
// Message lines start after fifteen blanks.
inline constexpr std::string_view kIndent = "               ";

// The STD unit of the current options.
i64 std_unit();

// Writes one line on the STD unit.
void to_std(std::string_view line);

// Opens the template TNAME (an existing file) on TUNIT and the output ONAME (new or
// replaced) on OUNIT. A file that cannot be opened is named in a message on the STD unit,
// whatever was opened is closed again, and the answer is false.
bool open_template_and_output(i64 tunit, std::string_view tname, i64 ounit, std::string_view oname);

// Opens the existing file NAME on UNIT; false after the message that names it.
bool open_template(i64 unit, std::string_view name);

// Reads the next template line as 80 characters (blank-padded or cut); false at its end.
bool read_template_line(i64 tunit, std::string& line);

// Writes a record of exactly WIDTH characters (blank-padded or cut); the default is 80.
void write_fixed(i64 unit, std::string_view text, flen width = kRecordLen);

// Closes a unit and keeps its file.
void close_kept(i64 unit);

}  // namespace vuk::tools
