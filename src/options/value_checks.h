// What the option file reader tells a user about a value it could not take as written: a
// number that is not wholly one, a number outside the option's range, a word that is none of
// the option's words. Each gets an Information box that names the file, the line, the
// keyword, the text and what the reader made of it. None of them counts as an error.
#pragma once

#include <span>
#include <string_view>

#include "include/vuk_types.h"
#include "options/keyword_line.h"
#include "options/option_table.h"

namespace vuk::options {

// A word an option's value may be: WORD itself, an abbreviation of it of at least LETTERS
// letters, or WORD with more letters after it ("SAVED" for "SAVE").
struct ValueWord {
  std::string_view word;
  flen letters = 1;
};

// TEXT (the line's value) read as an integer or a real, as the reader has always read it. A
// text that is not wholly a number of that type (blanks aside), or a number that the type
// cannot hold, gets a box with the value it is read as.
i64 integer_value(const KeywordLine& kl, const ReaderContext& ctx, std::string_view text);
double real_value(const KeywordLine& kl, const ReaderContext& ctx);

// True when V may be stored in ROW's option: it lies in the option's range, or it is a
// negative number that the option turns into a value of its own (told in a box). Otherwise a
// box names the range and the value that the option keeps, and the result is false.
// An integer option's value is given and shown as the integer it is.
bool in_file_range(const KeywordLine& kl, const ReaderContext& ctx, const Option& row, i64 v);
bool in_file_range(const KeywordLine& kl, const ReaderContext& ctx, const Option& row, double v);

// A box when the line's value is none of WORDS; MAP gives the setting it is taken as.
void check_words(const KeywordLine& kl, const ReaderContext& ctx, std::span<const ValueWord> words,
                 WordMap map);

}  // namespace vuk::options
