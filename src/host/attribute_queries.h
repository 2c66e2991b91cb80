// Attribute queries and the variable-access routines built on them: the boxes they share and
// the reset of the state they keep from call to call.
// The exported routines are declared in host/vuk_host.h.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "host/vuk_host.h"
#include "include/vuk_types.h"
#include "runtime/message_box.h"

namespace vuk::host {

// Narrow ERROR boxes (52 columns) from column 6 or from column 16, and the wide one (53).
inline constexpr runtime::BoxStyle kNarrowBoxAt6 = runtime::kValueErrorBox;
inline constexpr runtime::BoxStyle kNarrowBoxAt16{15, runtime::kValueErrorBox.top,
                                                  runtime::kValueErrorBox.bottom};
inline constexpr runtime::BoxStyle kWideBoxAt16 = runtime::kErrorBox;

// Formats a box (an empty line after the title rule, then TEXT) into the message buffer and
// routes it to CHANNELS.
void route_box(std::string_view channels, const runtime::BoxStyle& style,
               std::initializer_list<std::string_view> text);
// Writes the same box directly on each of UNITS, in order.
void write_box(std::initializer_list<i64> units, const runtime::BoxStyle& style,
               std::span<const std::string> text);

// Forgets what the attribute query and the index lookups keep between calls (the first-call
// mark, the last model resolved, the attribute codes of the setters), as at process start.
void reset_attribute_queries();
void reset_variable_access();

}  // namespace vuk::host
