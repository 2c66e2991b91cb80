// Keyword lines of the MCD collocation data file, as the line parser of the option files cuts
// them: the first four keyword words, the qualifier and the value; and the vocabulary that
// the file reader and the size pre-check share.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "include/vuk_types.h"

namespace vuk::dmd {

inline constexpr int kMcdWords = 4;
inline constexpr flen kMcdLineLen = 80;

class McdLine {
 public:
  explicit McdLine(i64 unit) : unit_(unit) {}

  // Reads the next keyword line; false at the end of the file. Every line read counts in
  // line_number(); a line that the parser rejects adds 1 to NERR and has blank words.
  bool next(i64& nerr);

  // True when the words start with WORDS, each compared on its four characters; an empty
  // entry skips its position. "OF" matches only a word that is exactly OF.
  bool is(std::initializer_list<std::string_view> words) const;
  // The second word begins with "OF" (compared on its first two letters).
  bool second_word_starts_of() const { return words_[1].compare(0, 2, "OF") == 0; }
  bool word_is(int position, std::string_view word) const;

  i64 line_number() const { return nline_; }
  const std::string& text() const { return line_; }
  // The value text after "=" (quotes taken off), blanks kept.
  std::string_view value() const;
  i64 value_start() const { return vstart_; }
  // The value text left-trimmed.
  std::string_view trimmed_value() const;
  // The line from column 1 to the end of its field (before the first comma after "=", or
  // the comment), or to the end of the usable text when the parser found no field.
  std::string_view field() const;
  bool has_qualifier() const { return qstart_ > 0; }
  // The qualifier as an integer; false when there is none or it holds no number.
  bool qualifier_index(i64& index) const;

 private:
  i64 unit_;
  i64 nline_ = 0;
  std::array<std::string, kMcdWords> words_;
  std::string line_;
  i64 vstart_ = 0, vend_ = 0, qstart_ = 0, qend_ = 0, fend_ = 0, lend_ = 0;
};

// Points of a spline from the value of a polynomial order line: 3 for QUAD..., 4 for CUBI...,
// order + 1 for a whole number from 1 up; 0 for any other value.
i64 spline_points(std::string_view value);

}  // namespace vuk::dmd
