// Model list entries and model class words as the model data files know them: the trimmed
// model name, a comma, one blank and the six-character class word ("REACTOR, VUKSTD").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vuk::datafiles {

inline constexpr std::size_t kModelNameLen = 16;
inline constexpr std::size_t kClassWordLen = 6;

// The class word of a class line: PMLSTD becomes VUKSTD, PMLMSD becomes VUKMSD, a blank word
// VUKSTD; any other word stays as given (six characters, blank-padded).
std::string stored_class_word(std::string_view word);

// The entry of a model: the name up to its last character, ", " and the class word in six
// columns.
std::string model_list_entry(std::string_view name, std::string_view class_word);

struct ModelEntry {
  std::string name;        // the text before the first comma, trimmed
  std::string class_word;  // the text after it, left-trimmed, in six columns
};

// Splits an entry at its first comma; an entry without one is all name with a blank class.
ModelEntry split_model_entry(std::string_view entry);

// COUNT entries of ELEMENT_LEN characters from FIRST on, as a character array holds them.
std::vector<std::string> model_list_entries(const char* first, std::size_t element_len,
                                            std::int64_t count);

}  // namespace vuk::datafiles
