#include "platform/hostutil/hekhis_write.h"

#include <cstdio>
#include <string_view>

namespace vuk::hostutil {

namespace {

std::vector<std::string>& messages() {
  static std::vector<std::string> list;
  return list;
}

bool g_show = true;

}  // namespace

const std::vector<std::string>& host_messages() {
  return messages();
}

void clear_host_messages() {
  messages().clear();
}

void show_host_messages(bool on) {
  g_show = on;
}

}  // namespace vuk::hostutil

// The window shows what it is given; this host keeps the latest lines for whoever asks, so a
// long run does not grow the list without bound. Weak, so that a host's own window replaces it.
extern "C" __attribute__((weak)) void HEKHIS_WRITE(const char* text, std::size_t text_len) {
  const std::string_view shown =
      text == nullptr ? std::string_view() : std::string_view(text, text_len);
  if (vuk::hostutil::g_show && !shown.empty()) std::fwrite(shown.data(), 1, shown.size(), stderr);
  auto& list = vuk::hostutil::messages();
  if (list.size() >= 2 * vuk::hostutil::kKeptHostMessages) {
    list.erase(list.begin(), list.begin() + vuk::hostutil::kKeptHostMessages);
  }
  list.emplace_back(shown);
}
