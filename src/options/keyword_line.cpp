// Decoding of a keyword line's value and the message boxes of the option file reader.
#include "options/keyword_line.h"

#include <string>
#include <vector>

#include "include/fstring.h"
#include "platform/fortran/format.h"
#include "runtime/message_router.h"
#include "runtime/strings.h"

namespace vuk::options {

namespace {

// Text of LINE(first:last), empty when the range holds nothing.
std::string_view columns(std::string_view line, i64 first, i64 last) {
  if (first < 1) first = 1;
  if (last > static_cast<i64>(line.size())) last = static_cast<i64>(line.size());
  if (last < first) return {};
  return line.substr(first - 1, last - first + 1);
}

constexpr std::string_view kIndent = "               ";  // 15 blanks before every box line
constexpr std::string_view kErrorRule = "+---------------------- ERROR ----------------------+";
constexpr std::string_view kWarningRule = "+-------------------- WARNING ----------------------+";
constexpr std::string_view kInformationRule =
    "+------------------ Information --------------------+";
constexpr std::string_view kClosingRule = "+---------------------------------------------------+";
static_assert(kErrorRule.size() == 53 && kWarningRule.size() == 53 &&
              kInformationRule.size() == 53 && kClosingRule.size() == 53);

}  // namespace

std::string_view KeywordLine::field() const {
  return columns(line, 1, fend);
}

std::string_view KeywordLine::keyword() const {
  return frtrim(columns(line, 1, kend));
}

void decode_value(KeywordLine& kl) {
  kl.raw_value = std::string(columns(kl.line, kl.vstart, kl.vend));
  kl.value_word = runtime::upper(fpad(runtime::ltrim(kl.raw_value), kLineLen));
  kl.value_len = std::max<i64>(static_cast<i64>(ftext_len(kl.value_word)), 1);
}

void write_box(BoxKind kind, BoxGroups groups) {
  const std::string_view opening = kind == BoxKind::Error     ? kErrorRule
                                   : kind == BoxKind::Warning ? kWarningRule
                                                              : kInformationRule;
  std::vector<std::string> lines;
  lines.emplace_back();
  lines.push_back(std::string(kIndent) + std::string(opening));
  for (const std::vector<std::string>& group : groups) {
    lines.emplace_back();
    for (const std::string& text : group) lines.push_back(std::string(kIndent) + "  " + text);
  }
  lines.emplace_back();
  lines.push_back(std::string(kIndent) + std::string(kClosingRule));
  int n = 0;
  for (const std::string& text : lines) message_line(++n, text);
  route_message("STD");
}

std::string error_reading(const ReaderContext& ctx) {
  return "Error reading file \"" + ctx.file + "\".";
}

std::string line_number(i64 n) {
  return " " + fortran::fmt_i(n, 6);
}

std::string in_field(const KeywordLine& kl) {
  return "in field \"" + std::string(kl.field()) + "\"";
}

void report_invalid_data(const KeywordLine& kl, ReaderContext& ctx) {
  ++ctx.nerr;
  ctx.refused = true;
  write_box(BoxKind::Error, {{error_reading(ctx)},
                             {"Invalid data identified on line" + line_number(ctx.nline)},
                             {in_field(kl)},
                             {std::string(kActionKeywordData)}});
}

}  // namespace vuk::options
