#include "platform/hostutil/hekhis_write.h"

#include <string_view>

namespace vuk::hostutil {

namespace {

std::vector<std::string>& messages() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

const std::vector<std::string>& host_messages() {
  return messages();
}

void clear_host_messages() {
  messages().clear();
}

}  // namespace vuk::hostutil

// The window shows what it is given; this host keeps the latest lines for whoever asks, so a
// long run does not grow the list without bound.
extern "C" void HEKHIS_WRITE(const char* text, std::size_t text_len) {
  auto& list = vuk::hostutil::messages();
  if (list.size() >= 2 * vuk::hostutil::kKeptHostMessages) {
    list.erase(list.begin(), list.begin() + vuk::hostutil::kKeptHostMessages);
  }
  list.emplace_back(text == nullptr ? std::string_view() : std::string_view(text, text_len));
}
