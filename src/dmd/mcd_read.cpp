// Reading the MCD collocation data file: the defaults, the keyword vocabulary and the
// messages of the reader.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dmd/dmd_messages.h"
#include "dmd/mcd_file.h"
#include "dmd/mcd_lines.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "runtime/numbers.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"

namespace vuk::dmd {
namespace {

constexpr flen kTitleWidth = 80;
constexpr int kTitleLines = 5;
constexpr flen kNameLen = 30;

// TEXT, blanks around it aside, is a number: digits after an optional sign and, unless WHOLE,
// with a decimal point and an exponent (E or D) as the number parser takes them.
bool reads_as_number(std::string_view text, bool whole) {
  // Only blanks surround it: a tab is no blank to the number parser.
  const flen first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  std::string t(text.substr(first, text.find_last_not_of(' ') + 1 - first));
  flen i = t[0] == '+' || t[0] == '-' ? 1 : 0;
  if (whole) {
    return i < t.size() && t.find_first_not_of("0123456789", i) == std::string::npos;
  }
  std::replace_if(
      t.begin(), t.end(), [](char c) { return c == 'D' || c == 'd'; }, 'E');
  if (i >= t.size() || !(std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.'))
    return false;
  char* end = nullptr;
  std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size();
}

// How the writer spells each keyword of the file. A line whose words match a keyword on their
// first four letters but spell another word ("Number of splins") is read as that keyword, and
// the reader says so.
constexpr std::string_view kSpellings[] = {
    "TITLE",
    "NUMBER OF DISCRETIZED VARIABLES",
    "NUMBER OF NONDISCRETIZED VARIABLES",
    "NUMBER OF UNSMOOTHED VARIABLES",
    "DISCRETIZED VARIABLE SMOOTHING",
    "NUMBER OF INITIAL EQUATIONS",
    "NUMBER OF DISCRETIZED EQUATIONS",
    "NUMBER OF SPLINES",
    "ROOT GROUPING METHOD",
    "PRINTING GRID STEP SIZE",
    "PRINTING GRID FINAL POINT",
    "SPLINE POINT LOCATION",
    "SPLINE POLYNOMIAL ORDER",
    "UNSMOOTHED VARIABLE INDEX",
    "UNSMOOTHED EQUATION INDEX",
    "INITIAL DISCRETIZED VALUE",
    "INITIAL NONDISCRETIZED VALUE",
    "INITIAL DISCRETIZED NAME",
    "INITIAL NONDISCRETIZED NAME",
};

// A written keyword word spells WORD when one begins with the other; a Z of WORD may be an S.
bool spells(std::string_view written, std::string word) {
  const auto either = [&](std::string_view w) {
    return w.starts_with(written) || written.starts_with(w);
  };
  if (either(word)) return true;
  for (char& ch : word)
    if (ch == 'Z') ch = 'S';
  return either(word);
}

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  for (flen k = 0; k < text.size();) {
    while (k < text.size() && text[k] == ' ') ++k;
    const flen start = k;
    while (k < text.size() && text[k] != ' ') ++k;
    if (k > start) words.push_back(text.substr(start, k - start));
  }
  return words;
}

// "Number of splines" for NUMBER OF SPLINES.
std::string as_written(std::string_view spelling) {
  std::string text(spelling);
  for (flen k = 1; k < text.size(); ++k) text[k] = flower_char(text[k]);
  return text;
}

// The title box: a frame of asterisks with an empty middle.
std::string title_rule() {
  return " " + std::string(kTitleWidth - 1, '*');
}
std::string title_side() {
  return " *" + std::string(kTitleWidth - 3, ' ') + "*";
}

class Reader {
 public:
  explicit Reader(McdCall& c) : c_(c) {}

  void defaults() const;
  void read();

 private:
  void apply(const McdLine& ln);
  void title(const McdLine& ln) const;
  void smoothing(const McdLine& ln);
  void order(const McdLine& ln);
  void initial_values(const McdLine& ln);
  // The qualifier of LN as an index in FIRST..LAST; otherwise the keyword box, counted.
  bool index_in(const McdLine& ln, i64 first, i64 last, i64& index);
  void keyword_box(const McdLine& ln, std::string_view text) const;
  void invalid_keyword(const McdLine& ln);
  void check_spelling(const McdLine& ln) const;

  i64 integer(const McdLine& ln) const {
    if (!reads_as_number(ln.value(), true)) note_fault(ln, "a whole number is expected");
    return runtime::parse_int(ln.value());
  }
  double real(const McdLine& ln) const {
    if (!reads_as_number(ln.value(), false)) note_fault(ln, "a number is expected");
    return runtime::parse_real(ln.value());
  }
  // The first line that does not read cleanly, kept for callers that name it.
  void note_fault(const McdLine& ln, std::string_view reason) const {
    if (c_.fault_line != 0) return;
    c_.fault_line = ln.line_number();
    c_.fault_text = std::string(frtrim(ln.text()));
    c_.fault_reason = std::string(reason);
  }
  i64& ntdmd(i64 e) const { return c_.ntdmd[e - 1]; }
  char* yname(i64 i) const { return c_.yname + (i - 1) * c_.yname_len; }
  char* uname(i64 i) const { return c_.uname + (i - 1) * c_.uname_len; }

  McdCall& c_;
  bool step_given_ = false;
  bool final_given_ = false;
  bool none_given_ = false;
};

void Reader::defaults() const {
  for (int k = 1; k <= kTitleLines; ++k)
    fassign(c_.title + (k - 1) * c_.title_len, c_.title_len,
            k == 1 || k == kTitleLines ? title_rule() : title_side());
  *c_.method = 1;
  *c_.nuv = 0;
  for (i64 k = 1; k <= c_.nymax; ++k) {
    c_.iusm[k - 1] = k;
    c_.iuseq[k - 1] = k;
  }
  for (i64 e = 1; e <= c_.nsi; ++e) ntdmd(e) = 4;
  if (c_.mode != 2) return;
  // The default values mark what the file does not set: the writer leaves them out.
  for (i64 i = 1; i <= std::min(*c_.ny, c_.nymax); ++i) {
    c_.ystart[i - 1] = static_cast<double>(i);
    c_.yend[i - 1] = static_cast<double>(i) + 0.5;
  }
  for (i64 i = 1; i <= std::min(*c_.nu, c_.nymax); ++i) {
    c_.uinit[i - 1] = static_cast<double>(i);
    c_.uinit2[i - 1] = static_cast<double>(i) + 0.5;
  }
  for (i64 i = 1; i <= c_.nymax; ++i) {
    fblank(yname(i), c_.yname_len);
    fblank(uname(i), c_.uname_len);
  }
}

void Reader::read() {
  i64 unit = 0;
  if (!open_mcd(c_, "STATUS=OLD,READONLY", unit)) return;
  *c_.nerr = 0;
  McdLine ln(unit);
  for (i64 before = *c_.nerr; ln.next(*c_.nerr); before = *c_.nerr) {
    ++c_.keyword_lines;
    apply(ln);
    if (*c_.nerr != before) note_fault(ln, "the line is no keyword line this file knows");
  }

  if (none_given_) *c_.nuv = *c_.neq;
  const SizeLimit splines{"Number of splines", *c_.ns, c_.nsi};
  if (splines.exceeded()) {
    // ZF holds the points 0..NSI only.
    ++*c_.nerr;
    report(c_, size_box("reading", c_.file, {splines}));
  } else if (!final_given_) {
    *c_.zstop = c_.zf[*c_.ns];
  }
  if (!step_given_) *c_.dz = 0.0;
  close_mcd(unit);
}

void Reader::apply(const McdLine& ln) {
  const bool of = ln.second_word_starts_of();
  i64 k = 0;
  if (ln.is({"NUMB", "OF", "DISC", "VARI"})) {
    *c_.ny = integer(ln);
  } else if (ln.is({"NUMB", "OF", "NOND", "VARI"})) {
    *c_.nu = integer(ln);
  } else if (ln.word_is(1, "TITL")) {
    title(ln);
  } else if (of && ln.is({"NUMB", "", "UNSM", "VARI"})) {
    *c_.nuv = integer(ln);
  } else if (ln.is({"DISC", "VARI", "SMOO"})) {
    smoothing(ln);
  } else if (of && ln.is({"NUMB", "", "INIT", "EQUA"})) {
    *c_.nzero = integer(ln);
  } else if (of && ln.is({"NUMB", "", "DISC", "EQUA"})) {
    *c_.neq = integer(ln);
  } else if (of && ln.is({"NUMB", "", "SPLI"})) {
    *c_.ns = integer(ln);
  } else if (ln.is({"ROOT", "GROU", "METH"})) {
    *c_.method = integer(ln);
  } else if (ln.is({"PRIN", "GRID", "STEP", "SIZE"})) {
    *c_.dz = real(ln);
    step_given_ = true;
  } else if (ln.is({"PRIN", "GRID", "FINA", "POIN"})) {
    *c_.zstop = real(ln);
    final_given_ = true;
  } else if (ln.is({"SPLI", "POIN", "LOCA"})) {
    if (index_in(ln, 0, c_.nsi, k)) c_.zf[k] = real(ln);
  } else if (ln.is({"SPLI", "POLY", "ORDE"})) {
    order(ln);
  } else if (ln.is({"UNSM", "VARI", "INDE"})) {
    if (index_in(ln, 1, c_.nymax, k)) c_.iusm[k - 1] = integer(ln);
  } else if (ln.is({"UNSM", "EQUA", "INDE"})) {
    if (index_in(ln, 1, c_.nymax, k)) c_.iuseq[k - 1] = integer(ln);
  } else if (ln.is({"INIT", "DISC", "VALU"}) || ln.is({"INIT", "NOND", "VALU"}) ||
             ln.is({"INIT", "DISC", "NAME"}) || ln.is({"INIT", "NOND", "NAME"})) {
    // The initial values and names serve the console tools only.
    if (c_.mode == 2) initial_values(ln);
  } else {
    invalid_keyword(ln);
    return;
  }
  check_spelling(ln);
}

void Reader::check_spelling(const McdLine& ln) const {
  const std::string_view text = ln.text();
  const std::vector<std::string_view> written =
      words_of(text.substr(0, std::min(text.find('('), text.find('='))));
  for (const std::string_view spelling : kSpellings) {
    const std::vector<std::string_view> words = words_of(spelling);
    if (written.size() < words.size()) continue;
    bool same = true;
    for (flen i = 0; i < words.size() && same; ++i)
      same = written[i].substr(0, 4) == words[i].substr(0, 4);
    if (!same) continue;
    for (flen i = 0; i < words.size(); ++i) {
      if (spells(written[i], std::string(words[i]))) continue;
      std::string keyword;
      for (const std::string_view w : written)
        keyword += (keyword.empty() ? "" : " ") + std::string(w);
      report(c_, keyword_taken_box(c_.file, ln.line_number(), ln.field(), keyword,
                                   as_written(spelling)));
      return;
    }
    return;
  }
}

void Reader::title(const McdLine& ln) const {
  const std::string_view text = ln.trimmed_value();
  const i64 length = static_cast<i64>(flast_text(text));
  if (length == 0) return;
  char* line = c_.title + 2 * c_.title_len;
  const i64 first = 40 - length / 2;
  for (i64 k = 0; k < length; ++k) {
    const i64 column = first + k;
    if (column >= 1 && column <= static_cast<i64>(c_.title_len)) line[column - 1] = text[k];
  }
}

void Reader::smoothing(const McdLine& ln) {
  const std::string_view word = ln.trimmed_value();
  if (word.substr(0, 3) == "ALL") {
    *c_.nuv = 0;
  } else if (word.substr(0, 4) == "NONE") {
    none_given_ = true;
  } else if (word.substr(0, 4) != "MIXE") {
    keyword_box(ln, ln.value());
    note_fault(ln, "ALL, NONE or MIXED is expected");
  }
}

void Reader::order(const McdLine& ln) {
  i64 e = 0;
  if (ln.has_qualifier() && !index_in(ln, 1, c_.nsi, e)) return;
  const i64 points = spline_points(ln.value());
  if (points == 0) {
    keyword_box(ln, ln.value());
    note_fault(ln, "an order of 1 or more, QUADRATIC or CUBIC is expected");
    return;
  }
  if (e > 0) {
    ntdmd(e) = points;
    return;
  }
  // A common order changes only the splines that still hold the cubic default.
  for (i64 s = 1; s <= c_.nsi; ++s)
    if (ntdmd(s) == 4) ntdmd(s) = points;
}

void Reader::initial_values(const McdLine& ln) {
  i64 i = 0;
  if (!index_in(ln, 1, c_.nymax, i)) return;
  if (ln.is({"INIT", "DISC", "VALU"})) {
    // Two numbers: from the value up to the first comma of the line, and from that comma to
    // the end of the line; without a comma both are 0.
    const std::string_view line = ln.text();
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
      c_.ystart[i - 1] = 0.0;
      c_.yend[i - 1] = 0.0;
      return;
    }
    const i64 column = static_cast<i64>(comma) + 1;
    c_.ystart[i - 1] = runtime::parse_real(runtime::positions(line, ln.value_start(), column - 1));
    c_.yend[i - 1] =
        runtime::parse_real(runtime::positions(line, column + 1, static_cast<i64>(line.size())));
  } else if (ln.is({"INIT", "NOND", "VALU"})) {
    c_.uinit[i - 1] = real(ln);
  } else if (ln.is({"INIT", "DISC", "NAME"})) {
    fassign(yname(i), c_.yname_len, fpad(ln.trimmed_value(), kNameLen));
  } else {
    fassign(uname(i), c_.uname_len, fpad(ln.trimmed_value(), kNameLen));
  }
}

bool Reader::index_in(const McdLine& ln, i64 first, i64 last, i64& index) {
  if (ln.qualifier_index(index) && index >= first && index <= last) return true;
  invalid_keyword(ln);
  return false;
}

void Reader::keyword_box(const McdLine& ln, std::string_view text) const {
  report(c_, invalid_keyword_box(c_.file, ln.line_number(), text));
}

void Reader::invalid_keyword(const McdLine& ln) {
  ++*c_.nerr;
  keyword_box(ln, ln.field());
}

}  // namespace

void read_mcd(McdCall& c) {
  Reader reader(c);
  reader.defaults();
  reader.read();
}

}  // namespace vuk::dmd
