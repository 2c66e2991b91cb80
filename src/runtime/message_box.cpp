#include "runtime/message_box.h"

#include "runtime/message_router.h"

namespace vuk::runtime {

std::vector<std::string> box_lines(const BoxStyle& style, std::span<const std::string> body) {
  const std::string indent(static_cast<std::size_t>(style.indent), ' ');
  std::vector<std::string> lines;
  lines.reserve(body.size() + 4);
  lines.emplace_back();
  lines.push_back(indent + std::string(style.top));
  for (const std::string& text : body) lines.push_back(text.empty() ? text : indent + text);
  lines.emplace_back();
  lines.push_back(indent + std::string(style.bottom));
  return lines;
}

void send_box(std::string_view channels, const BoxStyle& style, std::span<const std::string> body) {
  int n = 0;
  for (const std::string& line : box_lines(style, body)) message_line(++n, line);
  route_message(channels);
}

}  // namespace vuk::runtime
