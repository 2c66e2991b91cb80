#include "datafiles/model_list.h"

#include "include/fstring.h"

namespace vuk::datafiles {

std::string stored_class_word(std::string_view word) {
  std::string w = fpad(word, kClassWordLen);
  if (w == "PMLSTD") return "VUKSTD";
  if (w == "PMLMSD") return "VUKMSD";
  if (ffirst_text(w) == 0) return "VUKSTD";
  return w;
}

std::string model_list_entry(std::string_view name, std::string_view class_word) {
  return std::string(ftrim(name)) + ", " + fpad(class_word, kClassWordLen);
}

ModelEntry split_model_entry(std::string_view entry) {
  const auto comma = entry.find(',');
  if (comma == std::string_view::npos) return {std::string(ftrim(entry)), fpad("", kClassWordLen)};
  const std::string_view rest = entry.substr(comma + 1);
  const flen first = ffirst_text(rest);
  return {std::string(ftrim(entry.substr(0, comma))),
          fpad(first == 0 ? std::string_view() : rest.substr(first - 1), kClassWordLen)};
}

std::vector<std::string> model_list_entries(const char* first, std::size_t element_len,
                                            std::int64_t count) {
  std::vector<std::string> entries;
  for (std::int64_t k = 0; k < count; ++k)
    entries.emplace_back(fview(first + k * static_cast<std::int64_t>(element_len), element_len));
  return entries;
}

}  // namespace vuk::datafiles
