#include <string>
#include <string_view>
#include <vector>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "platform/fortran/format.h"
#include "platform/fortran/stop.h"
#include "platform/fortran/units.h"
#include "runtime/numbers.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"

namespace vuk::runtime {
namespace {

namespace ft = vuk::fortran;

constexpr flen kPromptBuffer = 80;
constexpr flen kCharPromptBuffer = 255;
constexpr flen kAnswerLength = 80;

ft::Unit console_unit() {
  return options::opt_int("STD");
}

// How much of the prompt buffer the question shows.
enum class PromptLength { Text, LastText };

// The prompt text of the question: the caller's prompt, or the fallback when it has no
// text, taken through a buffer of buffer_len characters.
std::string question_prompt(std::string_view prompt, std::string_view fallback, flen buffer_len,
                            PromptLength rule) {
  const std::string buffer = fpad(flast_text(prompt) == 0 ? fallback : prompt, buffer_len);
  const flen n = rule == PromptLength::Text ? ftext_len(buffer) : flast_text(buffer);
  return buffer.substr(0, n);
}

// A quote inside a quoted literal of a format is written twice.
std::string quoted_literal(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

// Writes the question: "(' <prompt>" joined with the tail that shows the default, adapted to
// the platform by GENFMT and applied as a run-time format.
void write_question(std::string_view prompt, std::string_view tail, const ft::FormatItem& item) {
  std::string fmt = "(' " + quoted_literal(prompt) + std::string(tail);
  i64 length = 0;
  GENFMT(fmt.data(), &length, fmt.size());
  const ft::FormatResult out = ft::format(std::string_view(fmt).substr(0, length), {item});
  const ft::Unit unit = console_unit();
  for (std::size_t i = 0; i < out.records.size(); ++i) {
    if (i + 1 == out.records.size() && !out.advance)
      ft::write_partial(unit, out.records[i]);
    else
      ft::write_record(unit, out.records[i]);
  }
  ft::flush(unit);
}

// Reads one answer line; at end of input (or a failed read, which no retry would mend)
// tells the user and ends the process.
std::string read_answer(flen length) {
  std::string line;
  if (ft::read_record(ft::kStdinUnit, line) != ft::kOk) {
    ft::write_record(console_unit(), " End of input.  Program exit.");
    ft::error_stop();
  }
  return fpad(line, length);
}

void write_invalid(std::string_view answer) {
  ft::write_record(console_unit(), " Invalid answer \"" + std::string(answer) + "\"");
}

// Upper-cased outside quotes and left-adjusted, keeping the length of the text.
std::string normalise(std::string_view s) {
  return fpad(ltrim(upper(s)), s.size());
}

bool is_integer_char(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

}  // namespace
}  // namespace vuk::runtime

using namespace vuk;
using namespace vuk::runtime;

extern "C" void GENFMT(char* fmt, i64* length, flen fmt_len) {
  std::string_view text = fview(fmt, fmt_len);
  i64 n = static_cast<i64>(ftext_len(text));
  const i64 icmp = options::opt_int("ICMP");
  if ((icmp == 4 || icmp == 5 || icmp == 7) && n >= 3) {
    // On these platforms the question ends its line and the answer goes below it.
    fassign(fmt + (n - 3), 3, ")");
    n -= 2;
  }
  *length = n;
}

extern "C" void VUK_PAUSE() {
  if (options::opt_int("EXE") != 0) return;
  fortran::Unit unit = console_unit();
  if (unit < 2) unit = fortran::kStderrUnit;
  fortran::write_record(unit, "");
  fortran::write_record(unit, "    Press ENTER to continue ... ");
  fortran::flush(unit);
  std::string ignored;
  fortran::read_record(fortran::kStdinUnit, ignored);
}

extern "C" i64 VUK_INTANS(const char* prompt, const i64* value, flen prompt_len) {
  const std::string p =
      question_prompt(fview(prompt, prompt_len), "Enter value", kPromptBuffer, PromptLength::Text);
  for (;;) {
    write_question(p, " [',I8,'] : ',$)", *value);
    const std::string answer = normalise(read_answer(kAnswerLength));
    const flen n = flast_text(answer);
    if (n == 0) return *value;
    const std::string_view text = std::string_view(answer).substr(0, n);
    bool valid = true;
    for (char c : text) valid = valid && is_integer_char(c);
    if (valid) return VUK_ATOI(answer.data(), answer.size());
    write_invalid(text);
  }
}

extern "C" void VUK_CHARANS(char* result, flen result_len, const char* prompt, const char* def,
                            flen prompt_len, flen def_len) {
  const std::string p = question_prompt(fview(prompt, prompt_len), "Enter string",
                                        kCharPromptBuffer, PromptLength::LastText);
  const std::string_view dflt = fview(def, def_len);
  const flen shown = ftext_len(dflt);
  write_question(p, " [',A,'] : ',$)", shown == 0 ? std::string_view(" ") : dflt.substr(0, shown));
  std::string answer = read_answer(result_len);
  if (flast_text(answer) == 0) answer = fpad(dflt, result_len);
  fassign(result, result_len, normalise(fpad(answer, kCharPromptBuffer)));
}

extern "C" i64 VUK_YESNO(const char* prompt, const char* def, flen prompt_len, flen def_len) {
  const std::string p = question_prompt(fview(prompt, prompt_len), "Enter Yes or No", kPromptBuffer,
                                        PromptLength::Text);
  const std::string_view dflt = fview(def, def_len);
  const char default_letter = (!dflt.empty() && fupper_char(dflt[0]) == 'Y') ? 'Y' : 'N';
  for (;;) {
    write_question(p, " [',A1,'] : ',$)", std::string_view(&default_letter, 1));
    const std::string answer = normalise(read_answer(kAnswerLength));
    const char first = answer[0];
    if (first == 'Y' || first == 'N') return logical(first == 'Y');
    if (!is_text(first)) return logical(default_letter == 'Y');
    write_invalid(std::string_view(&first, 1));
  }
}
