// The ERROR box of the set-up checks: every line indented by 15 blanks (the first is the
// control column), an empty line before and after the top rule and before the bottom rule.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/message_box.h"

namespace vuk::host {

inline void send_error_box(std::string_view channels,
                           std::initializer_list<std::string_view> text) {
  std::vector<std::string> body = {""};
  for (std::string_view line : text) body.emplace_back(line);
  runtime::send_box(channels, runtime::kErrorBox, body);
}

}  // namespace vuk::host
