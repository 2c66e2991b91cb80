// Framed message boxes: an empty line, the top rule, the body, an empty line and the bottom
// rule, with every non-empty line shifted right by the box's indent. The option, set-up and
// value-reader messages differ only in their rules and indent.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vuk::runtime {

struct BoxStyle {
  int indent;               // blanks before every non-empty line (column 1 is the control column)
  std::string_view top;     // the opening rule with its title
  std::string_view bottom;  // the closing rule
};

// ERROR and INFORMATION boxes of the option file reader, the consistency pass and the
// set-up checks: 53-column rules from column 16.
inline constexpr BoxStyle kErrorBox{15, "+---------------------- ERROR ----------------------+",
                                    "+---------------------------------------------------+"};
inline constexpr BoxStyle kInformationBox{15,
                                          "+------------------ INFORMATION --------------------+",
                                          "+---------------------------------------------------+"};
// ERROR boxes of the value readers: 52-column rules from column 6.
inline constexpr BoxStyle kValueErrorBox{5, "+---------------------- ERROR ---------------------+",
                                         "+--------------------------------------------------+"};

// The lines of a box around BODY (body lines that should be separated from the top rule
// begin with an empty line of their own).
std::vector<std::string> box_lines(const BoxStyle& style, std::span<const std::string> body);

// ERROR boxes of the run entry's refusals: the value readers' rules from column 16.
inline constexpr BoxStyle kRefusalBox{15, kValueErrorBox.top, kValueErrorBox.bottom};

// Writes the box into the message buffer and routes it to CHANNELS.
void send_box(std::string_view channels, const BoxStyle& style, std::span<const std::string> body);

}  // namespace vuk::runtime
