// The host utility library's report-file services: a report file created on a unit of this
// library and shared with the host while the solve runs, and the flush of such a unit.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Creates (or replaces) the file PATH and connects it to UNIT for formatted sequential
// writing. STATUS: 0 on success, else the unit layer's error status.
void HEK_SHARE_OPENEW(const char* path, const std::int64_t* unit, std::int64_t* status,
                      std::size_t path_len);

// Writes out what is buffered for UNIT, so that the host sees the report as it grows.
void HEK_FLUSH_UNIT(const std::int64_t* unit);
}
