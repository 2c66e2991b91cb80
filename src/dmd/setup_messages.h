// The ERROR boxes of the model set-up and the driver: 44-column rules, written to the STD
// unit and, when the print frequency is not 0, once more to the echo unit of DMDPM2.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::dmd {

// A box around TEXTS (the lines after the 15 blanks; empty strings are blank lines).
void setup_box(const std::vector<std::string>& texts);

// A row of a sizing table: the library's value beside the file's.
struct SizeRow {
  std::string label;  // at most 15 characters
  i64 parameter;
  std::string mcd;  // the file's value as the table shows it
};

// The sizing box of ROUTINE: WHAT says what does not agree with the MCD file.
void sizing_box(std::string_view routine, std::string_view what, const std::vector<SizeRow>& rows);

}  // namespace vuk::dmd
