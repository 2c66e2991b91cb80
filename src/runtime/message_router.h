// The shared message buffer and the channel router.
#pragma once

#include <initializer_list>
#include <string_view>

#include "include/vuk_types.h"

inline constexpr int kMessageLines = 40;
inline constexpr int kMessageWidth = 132;

struct VukWritecmn {
  char line[kMessageLines][kMessageWidth];  // column 1 is the control character
};
static_assert(sizeof(VukWritecmn) == 40 * 132);

extern "C" {
extern VukWritecmn VUK_WRITECMN;

void VUK_WRITE(const char* channels, char* lines, const vuk::i64* nlines, vuk::flen channels_len,
               vuk::flen lines_len);
void VUK_WRITESZ(const char* channels, char* lines, const vuk::i64* nlines, const vuk::i64* width,
                 vuk::flen channels_len, vuk::flen lines_len);
}

namespace vuk {

// Writes line n (1-based) of the shared buffer: the text blank-padded to 132 columns.
void message_line(int n, std::string_view text);
// Routes the shared buffer to the channels (VUK_WRITE with 40 lines).
void route_message(std::string_view channels);
// Writes the lines from line 1 on and routes them.
void send_message(std::string_view channels, std::initializer_list<std::string_view> lines);

}  // namespace vuk
