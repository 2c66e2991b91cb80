// The report pass of the collocation models keeps the position its stepping report reached.
#pragma once

namespace vuk::dmd {

// The position as at load (0.0), for tests.
void reset_report_position();

}  // namespace vuk::dmd
