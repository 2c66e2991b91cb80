// What the option file reader hands to its keyword vocabulary: one decoded keyword line, the
// reader's context for messages and continuation lines, and the message boxes of the reader.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::options {

inline constexpr int kKeywordWords = 5;
inline constexpr int kKeywordWordLen = 4;
inline constexpr int kLineLen = 80;

// One keyword line after the field parser: positions are 1-based in `line`.
struct KeywordLine {
  std::array<std::string, kKeywordWords> words;   // each cut or padded to 4 characters
  std::string line = std::string(kLineLen, ' ');  // processed line; list values may replace it
  i64 vstart = 0, vend = 0;                       // value
  i64 qstart = 0, qend = 0;                       // qualifier text, qstart 0 when none
  i64 kend = 0;                                   // end of the keyword words
  i64 fend = 0;                                   // end of the field
  i64 lend = 0;                                   // end of the usable text
  std::string raw_value;                          // line(vstart:vend), case kept in quotes
  std::string value_word;                         // raw value left-adjusted, upper-cased, 80
  i64 value_len = 1;                              // trimmed length of value_word, at least 1
  int case_no = 0;                                // 0 unqualified, 1..4 the line's case

  // The line from its start to the end of the field, as messages show it.
  std::string_view field() const;
  // The keyword words as the line gives them, before a qualifier or "=".
  std::string_view keyword() const;
  bool qualified() const { return case_no != 0; }
};

// Fills raw_value, value_word and value_len from the positions.
void decode_value(KeywordLine& kl);

// The reader's state that keyword handlers use.
struct ReaderContext {
  i64 unit = 0;          // the file's unit, for continuation lines
  std::string file;      // file name as built, trailing blanks cut
  i64 nline = 0;         // line counter
  i64 nerr = 0;          // error count of the call
  bool refused = false;  // the current line's value was refused: the option keeps its value
};

// Per-case line-search settings, kept by the reader for the life of the process.
struct LineSearchSettings {
  std::array<i64, 4> aggressive{10, 10, 10, 10};
  std::array<i64, 4> conservative{10, 10, 10, 10};
  std::array<i64, 4> method{0, 0, 0, 0};  // 1 aggressive, -1 conservative, 0 not given
};
LineSearchSettings& line_search_settings();

// Applies the first keyword of the vocabulary that matches the line's words. False when
// none matches (the caller then tries a SET line or reports an invalid keyword).
bool apply_keyword(KeywordLine& kl, ReaderContext& ctx);

// True when a keyword of the vocabulary matches the line's words.
bool is_keyword(const KeywordLine& kl);

// True when the line's value is a list that may continue on following lines: the model
// lists with a value other than "*".
bool has_list_value(const KeywordLine& kl);

// Message boxes of the reader on the channel "STD". Each group is a list of text lines.
enum class BoxKind { Error, Warning, Information };
using BoxGroups = std::initializer_list<std::vector<std::string>>;
void write_box(BoxKind kind, BoxGroups groups);

// Common groups of the reader's boxes.
std::string error_reading(const ReaderContext& ctx);  // Error reading file "<file>".
std::string line_number(i64 n);                       // n right-aligned in 6 columns
std::string in_field(const KeywordLine& kl);          // in field "<field>"
inline constexpr std::string_view kActionKeywordData =
    "Action : Check the VUK manual for valid keyword data.";

// ERROR box of a value that is none of a keyword's words; counted.
void report_invalid_data(const KeywordLine& kl, ReaderContext& ctx);

}  // namespace vuk::options
