// The ERROR box of the set-up checks: every line indented by 15 blanks (the first is the
// control column), an empty line before and after the top rule and before the bottom rule.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/message_router.h"

namespace vuk::host {

inline void send_error_box(std::string_view channels,
                           std::initializer_list<std::string_view> text) {
  const std::string indent(15, ' ');
  int n = 0;
  message_line(++n, "");
  message_line(++n, indent + "+---------------------- ERROR ----------------------+");
  message_line(++n, "");
  for (std::string_view line : text)
    message_line(++n, line.empty() ? "" : indent + std::string(line));
  message_line(++n, "");
  message_line(++n, indent + "+---------------------------------------------------+");
  route_message(channels);
}

}  // namespace vuk::host
