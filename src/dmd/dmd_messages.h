// Messages of the collocation models: ERROR boxes and plain message lines, written straight
// to the units that each routine names rather than through the message router.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::dmd {

// Blanks before every line of a message.
inline constexpr std::string_view kIndent = "               ";

// An ERROR box around BODY, whose empty strings are empty lines; the others are indented.
std::vector<std::string> error_box(const std::vector<std::string>& body);
// An ERROR box with an empty line before every line of TEXTS and before the bottom rule.
std::vector<std::string> spaced_error_box(const std::vector<std::string>& texts);

// The boxes of the MCD file's reader, writer and size pre-check: a file that could not be
// opened, and a line whose keyword, qualifier or value is not valid (TEXT the offending
// field or value).
std::vector<std::string> open_failure_box(std::string_view file);
// An Information box: the keyword of LINE, as written, is read as SPELLING.
std::vector<std::string> keyword_taken_box(std::string_view file, i64 line, std::string_view field,
                                           std::string_view keyword, std::string_view spelling);
std::vector<std::string> invalid_keyword_box(std::string_view file, i64 line,
                                             std::string_view text);

// Writes LINES to each of UNITS in turn, all lines to one unit before the next.
void write_lines(std::initializer_list<i64> units, const std::vector<std::string>& lines);

// The box of a routine that user model code called: ROUTINE_LINE, the model's name (option
// "MDL"), an empty line and TEXTS, on the OUT unit and then on STD; with PAUSE the console
// pause follows.
void model_call_box(std::string_view routine_line, const std::vector<std::string>& texts,
                    bool pause);

// TEXT between double quotes.
std::string quoted(std::string_view text);

}  // namespace vuk::dmd
