// The host utility library's hand-off of one message line to the host's message window.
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

}  // namespace vuk::hostutil
