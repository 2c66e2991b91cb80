// The host utility library's hand-off of one message line to the host's message window.
//
// This library's own window shows every text on standard error, as it stands (with its line
// end), and keeps the latest texts for whoever asks. A host that has a window of its own
// defines HEKHIS_WRITE itself: the definition here is weak, so the host's replaces it, in the
// shared and in the static library alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

extern "C" void HEKHIS_WRITE(const char* text, std::size_t text_len);

namespace vuk::hostutil {

// At least this many of the latest texts are kept.
inline constexpr std::size_t kKeptHostMessages = 4096;

// The texts handed to the host so far (at least the latest kKeptHostMessages), whole, with
// their line-end characters, in order.
const std::vector<std::string>& host_messages();
void clear_host_messages();

// Whether the window also shows each text on standard error (it does unless told otherwise;
// the test programs keep it quiet and read the texts through host_messages).
void show_host_messages(bool on);

}  // namespace vuk::hostutil
