// Information boxes about option values that the reader takes otherwise than written.
#include "options/value_checks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "options/option_file_records.h"
#include "runtime/numbers.h"

namespace vuk::options {
namespace {

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Six significant digits: enough to recognise a value, without the last bits of a parse.
std::string shown(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return fupper(std::string_view(buf, static_cast<flen>(r.ptr - buf)));
}

std::string shown(i64 v) {
  return std::to_string(v);
}

// "Yes" for YES: how the docs write a word.
std::string word_name(std::string_view word) {
  std::string name(word);
  for (flen k = 1; k < name.size(); ++k) name[k] = flower_char(name[k]);
  return name;
}

// The box: where the line is, its keyword, then what was made of its value. Lines are
// short, as the console shows 80 columns.
void tell(const KeywordLine& kl, const ReaderContext& ctx, std::vector<std::string> what) {
  what.insert(what.begin(), "Keyword " + quoted(kl.keyword()));
  write_box(BoxKind::Information, {{"File " + quoted(ctx.file) + ", line" + line_number(ctx.nline)},
                                   {"in field " + quoted(frtrim(kl.field()))},
                                   what});
}

// Digits from position K on; the number of them.
flen digits_at(std::string_view s, flen& k) {
  const flen start = k;
  while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
  return k - start;
}

bool sign_at(std::string_view s, flen& k) {
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
  return true;
}

// An optional sign and digits, nothing else.
bool whole_integer(std::string_view s) {
  flen k = 0;
  sign_at(s, k);
  return digits_at(s, k) > 0 && k == s.size();
}

// An optional sign, digits with an optional point (a digit on one side at least), and an
// optional exponent of E or D with its digits.
bool whole_real(std::string_view s) {
  flen k = 0;
  sign_at(s, k);
  flen mantissa = digits_at(s, k);
  if (k < s.size() && s[k] == '.') {
    ++k;
    mantissa += digits_at(s, k);
  }
  if (mantissa == 0) return false;
  if (k < s.size() && (s[k] == 'E' || s[k] == 'e' || s[k] == 'D' || s[k] == 'd')) {
    ++k;
    sign_at(s, k);
    if (digits_at(s, k) == 0) return false;
  }
  return k == s.size();
}

// True when the digits of a whole integer text lie beyond the range of a 64-bit integer.
bool beyond_64_bits(std::string_view s) {
  const bool negative = s.front() == '-';
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<i64>::max()) + (negative ? 1 : 0);
  std::uint64_t value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') continue;
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (value > (limit - d) / 10) return true;
    value = 10 * value + d;
  }
  return false;
}

// The current value of ROW's option as the line would change it: the case's slot for a
// qualified line of an option with slots, otherwise the live word.
std::string current(const KeywordLine& kl, const Option& row) {
  if (row.integer_word != nullptr)
    return shown(kl.qualified() && row.slot != 0 ? integer_slot(kl.case_no, row.slot)
                                                 : *row.integer_word);
  if (row.real_word != nullptr)
    return shown(kl.qualified() && row.slot != 0 ? real_slot(kl.case_no, row.slot)
                                                 : *row.real_word);
  return {};
}

std::string range_text(const Bounds& b) {
  if (std::isinf(b.hi))
    return (b.above ? "above " : "") + shown(b.lo) + (b.above ? "" : " or more");
  return shown(b.lo) + " to " + shown(b.hi);
}

}  // namespace

i64 integer_value(const KeywordLine& kl, const ReaderContext& ctx, std::string_view text) {
  const i64 v = runtime::parse_int(text);
  const std::string_view s = ftrim(text);
  if (!whole_integer(s))
    tell(kl, ctx,
         {"value " + quoted(s) + " is not an integer:", "it is read as " + shown(v) + "."});
  else if (beyond_64_bits(s))
    tell(kl, ctx,
         {"value " + std::string(s) + " does not fit 64 bits:", "it is read as " + shown(v) + "."});
  return v;
}

double real_value(const KeywordLine& kl, const ReaderContext& ctx) {
  const double v = runtime::parse_real(kl.raw_value);
  const std::string_view s = ftrim(kl.raw_value);
  if (!whole_real(s))
    tell(kl, ctx, {"value " + quoted(s) + " is not a number:", "it is read as " + shown(v) + "."});
  else if (!std::isfinite(v))
    tell(
        kl, ctx,
        {"value " + std::string(s) + " does not fit a double:", "it is read as " + shown(v) + "."});
  return v;
}

namespace {

// V is shown in its own type: an integer beyond 2^53 has no exact double.
template <class T>
bool in_range_of(const KeywordLine& kl, const ReaderContext& ctx, const Option& row, T v) {
  const std::optional<Bounds> range = row.file_range();
  if (!range || range->accepts(static_cast<double>(v))) return true;
  const std::string outside =
      "value " + shown(v) + " is outside its range, " + range_text(*range) + ":";
  if (v < 0 && !row.negative_note.empty()) {
    tell(kl, ctx, {outside, std::string(row.negative_note)});
    return true;
  }
  tell(kl, ctx, {outside, "the option keeps its value " + current(kl, row) + "."});
  return false;
}

}  // namespace

bool in_file_range(const KeywordLine& kl, const ReaderContext& ctx, const Option& row, i64 v) {
  return in_range_of(kl, ctx, row, v);
}

bool in_file_range(const KeywordLine& kl, const ReaderContext& ctx, const Option& row, double v) {
  return in_range_of(kl, ctx, row, v);
}

void check_words(const KeywordLine& kl, const ReaderContext& ctx, std::span<const ValueWord> words,
                 WordMap map) {
  const std::string_view value = ftrim(std::string_view(kl.value_word));
  for (const ValueWord& w : words)
    if (value.size() >= w.letters && (w.word.starts_with(value) || value.starts_with(w.word)))
      return;
  const i64 code = map(kl.value_word);
  std::string names, taken;
  for (const ValueWord& w : words) {
    names += (names.empty() ? "" : ", ") + word_name(w.word);
    if (taken.empty() && map(fpad(w.word, kLineLen)) == code)
      taken = word_name(w.word) + " (" + shown(code) + ")";
  }
  if (taken.empty()) taken = shown(code);
  tell(kl, ctx,
       {"value " + quoted(ftrim(kl.raw_value)) + " is none of its words", names + ":",
        "it is taken as " + taken + "."});
}

}  // namespace vuk::options
