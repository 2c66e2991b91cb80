// What the readers of list values share: reading the line on which a value continues after
// a trailing comma, and the ERROR box in which they report a problem with the value.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::options {

// Outcome of reading a continuation line.
enum class ContinuationLine {
  kText,   // LINE holds a line with text up to LEND
  kBlank,  // the line has no text: the value ends here
  kEnd,    // end of file (or a failed read): nothing more can be read
};

// Reads records of 80 characters from UNIT into LINE, left-adjusted and upper-cased outside
// single quotes, raising NLINE for each record read, until one that is not a comment line
// (a line that starts with "!"). LEND becomes the column before its first "!" outside
// quotes, or the end of LINE (at most 80).
ContinuationLine read_continuation_line(i64 unit, std::span<char> line, i64& lend, i64& nline);

// The model name shown in the value readers' boxes: the current model (lookup key MDL) with
// trailing blanks cut, at most MAX_LEN characters and at least one.
std::string box_model_name(flen max_len);

// The body of a value reader's ERROR box (runtime::kValueErrorBox): an empty line,
// "Error processing model "<model>"." from column 8, an empty line and the message lines
// from column 8.
std::vector<std::string> value_error_body(std::string_view model,
                                          std::span<const std::string> lines);

}  // namespace vuk::options
