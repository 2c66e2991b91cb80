#include "dmd/mcd_lines.h"

#include <limits>

#include "include/fstring.h"
#include "options/vuk_options.h"
#include "runtime/numbers.h"
#include "runtime/strings.h"

namespace vuk::dmd {

namespace {

constexpr flen kWordLen = 4;

// Text of S(first:last), 1-based and clipped to S.
std::string_view columns(std::string_view s, i64 first, i64 last) {
  return runtime::positions(s, first, last);
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// True when TEXT, after its blanks and one sign, starts with a digit.
bool holds_number(std::string_view text) {
  flen i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && is_digit(text[i]);
}

// S from its first character above the blank; empty when it has none.
std::string_view left_trimmed(std::string_view s) {
  const flen first = ffirst_text(s);
  return first == 0 ? std::string_view() : s.substr(first - 1);
}

}  // namespace

bool McdLine::next(i64& nerr) {
  const i64 maxw = kMcdWords;
  char words[kMcdWords * kWordLen];
  char line[kMcdLineLen];
  i64 ieof = kFalse, istart = 1;
  VUK_KEYWORD(&unit_, &maxw, words, &ieof, line, &vstart_, &vend_, &qstart_, &qend_, &istart,
              &fend_, &lend_, &nline_, &nerr, kWordLen, sizeof line);
  if (is_true(ieof)) return false;
  for (int i = 0; i < kMcdWords; ++i) words_[i] = std::string(words + i * kWordLen, kWordLen);
  line_.assign(line, sizeof line);
  return true;
}

bool McdLine::word_is(int position, std::string_view word) const {
  return words_[position - 1] == fpad(word, kWordLen);
}

bool McdLine::is(std::initializer_list<std::string_view> words) const {
  int position = 0;
  for (const std::string_view word : words) {
    ++position;
    if (!word.empty() && !word_is(position, word)) return false;
  }
  return true;
}

std::string_view McdLine::value() const {
  return columns(line_, vstart_, vend_);
}

std::string_view McdLine::trimmed_value() const {
  return left_trimmed(value());
}

std::string_view McdLine::field() const {
  return columns(line_, 1, fend_ > 0 ? fend_ : lend_);
}

bool McdLine::qualifier_index(i64& index) const {
  if (qstart_ <= 0) return false;
  const std::string_view text = columns(line_, qstart_, qend_);
  if (!holds_number(text)) return false;
  index = runtime::parse_int(text);
  return true;
}

i64 spline_points(std::string_view value) {
  const std::string_view v = left_trimmed(value);
  if (v.substr(0, 4) == "QUAD") return 3;
  if (v.substr(0, 4) == "CUBI") return 4;
  if (v.empty() || !is_digit(v.front())) return 0;
  // The whole number: an order above 9 is written as a number and must read back as one. A
  // one-point spline has no derivative rows, so order 0 is refused.
  const i64 order = runtime::parse_int(v);
  if (order < 1 || order == std::numeric_limits<i64>::max()) return 0;
  return order + 1;
}

}  // namespace vuk::dmd
