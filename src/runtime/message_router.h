// The shared message buffer and the channel router.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "include/vuk_types.h"
#include "runtime/vuk_runtime.h"

inline constexpr int kMessageLines = VUK_MESSAGE_LINES;
inline constexpr int kMessageWidth = VUK_MESSAGE_WIDTH;
// The columns of a message line that a routing puts on a unit or passes to the host.
inline constexpr int kRoutedWidth = 80;

static_assert(sizeof(VukWritecmn) == 40 * 132);

namespace vuk {

// Writes line n (1-based) of the shared buffer: the text blank-padded to 132 columns.
void message_line(int n, std::string_view text);
// Routes the shared buffer to the channels (VUK_WRITE with 40 lines).
void route_message(std::string_view channels);
// Routes up to kMessageLines - 1 lines as a message of the buffer holding them from line 1
// on would be routed, without copying them into the buffer (lines waiting in the buffer go out
// with them, through it).
void route_lines(std::string_view channels, std::span<const std::string_view> lines);
// The same for records of kRoutedWidth columns, each followed by a line end, as a table writer
// lays them out: where they go to a unit as they stand, they are written without a copy.
void route_records(std::string_view channels, std::string_view records);
// Hands LINES to the host's message window as ordinary lines of an embedded run (columns 2 to
// 80, then LF), whatever the options say: the messages of a host entry called before the
// options have their defaults, when routing would write nothing.
void show_in_host_window(std::span<const std::string> lines);
// Writes the lines from line 1 on and routes them.
void send_message(std::string_view channels, std::initializer_list<std::string_view> lines);

}  // namespace vuk
