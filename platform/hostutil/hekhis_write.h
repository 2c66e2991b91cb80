// The host utility library's hand-off of one message line to the host's message window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

extern "C" void HEKHIS_WRITE(const char* text, std::size_t text_len);

namespace vuk::hostutil {

// Every text handed to the host so far, whole (line-end characters included), in order.
const std::vector<std::string>& host_messages();
void clear_host_messages();

}  // namespace vuk::hostutil
