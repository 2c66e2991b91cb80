// Messages of the column-replacement factors and of the factorisation into them: short
// messages and boxes through the message router, and the records written straight to the
// unit of LSOLVD word 2.
#pragma once

#include <span>
#include <string_view>

#include "include/vuk_types.h"

namespace vuk::linalg {

// LSOLVB refused: its factors carry an error code.
void report_solve_refused();
// LSOLVC refused: its factors carry an error code.
void report_replacement_refused();
// LSOLVC ran out of room in its arrays.
void report_replacement_full();

// LSOLVA's short error message on "STD,OUT" followed by its trailer.
void report_factorisation_error(std::string_view text);
// LSOLVA's box for an entry given twice.
void report_repeated_entry(i64 row, i64 col);
// LSOLVA's work-space box, with the array length IA.
void report_factorisation_workspace(i64 ia);
// LSOLVA's list of dependent rows (ROWS true) or columns: the pivots of the steps made, then
// the line that became empty.
void report_dependent_lines(bool rows, std::span<const i64> lines);

}  // namespace vuk::linalg
