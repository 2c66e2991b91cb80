// The option file reader: `vuk.ini` and the keyword plant parameter file, read in one pass,
// or in two when the file holds lines qualified by a solution case, into the option records,
// the per-case slots and the symbol store.
#include "options/option_file.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/keyword_line.h"
#include "options/option_records.h"
#include "options/option_table.h"
#include "options/option_template.h"
#include "options/set_symbols.h"
#include "platform/fortran/units.h"
#include "runtime/field_parsers.h"
#include "runtime/file_options.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"

namespace vuk::options {
namespace {

// ---- Process state -----------------------------------------------------------------------

bool g_first_call = true;

// Every slot of every case starts as its live word, once per process.
void copy_live_words_into_slots() {
  const auto reals = real_slot_words();
  const auto integers = integer_slot_words();
  for (int n = 1; n <= kSolutionCases; ++n) {
    for (int k = 1; k <= kRealSlots; ++k) real_slot(n, k) = *reals[k - 1];
    for (int k = 1; k <= kIntegerSlots; ++k)
      if (integers[k - 1] != nullptr) integer_slot(n, k) = *integers[k - 1];
  }
}

// The first read of the process, whether or not its file exists, starts the slots.
void fill_slots_once() {
  if (!g_first_call) return;
  copy_live_words_into_slots();
  g_first_call = false;
}

// After a file: the running maxima of the options that keep one, and the signed line-search
// count's slot from the per-case line-search settings.
void post_process() {
  for (const Option& row : option_table()) {
    if (row.maximum_word == nullptr) continue;
    for (int n = 1; n <= kSolutionCases; ++n)
      if (n == 1 || integer_slot(n, row.slot) > *row.maximum_word)
        *row.maximum_word = integer_slot(n, row.slot);
  }
  const int count_slot = option_of(&VUKP12.line_search_count)->slot;
  const LineSearchSettings& ls = line_search_settings();
  for (int n = 1; n <= kSolutionCases; ++n) {
    if (ls.method[n - 1] > 0)
      integer_slot(n, count_slot) = ls.aggressive[n - 1];
    else if (ls.method[n - 1] < 0)
      integer_slot(n, count_slot) = -ls.conservative[n - 1];
  }
}

// ---- Lines -------------------------------------------------------------------------------

// Tabs separate words as blanks do; inside quotes they stay.
void tabs_to_blanks(std::string& record) {
  bool quoted = false;
  for (char& c : record) {
    if (c == '\'') quoted = !quoted;
    if (c == '\t' && !quoted) c = ' ';
  }
}

// Reads the next record as an 80-column line, left-adjusted and upper-cased outside quotes,
// and counts it. False at the end of the file (or when the unit cannot be read).
bool read_line(i64 unit, std::string& line, i64& nline) {
  std::string record;
  if (fortran::read_record(unit, record) != fortran::kOk) return false;
  tabs_to_blanks(record);
  line = runtime::upper(fpad(runtime::ltrim(fpad(record, kLineLen)), kLineLen));
  ++nline;
  return true;
}

// End of the usable text: before the first "!" outside quotes; 0 for a comment line.
i64 usable_end(std::string_view line) {
  const i64 p = runtime::qindex(line, "!");
  return p == 0 ? kLineLen : p - 1;
}

// Parses a read line into KL. False for a blank or comment line. REJECTED tells that the
// field parser refused the line; its words are then blank.
bool parse_line(std::string_view line, KeywordLine& kl, i64 nline, i64 maxw, flen word_len,
                std::vector<std::string>& words, bool& rejected) {
  rejected = false;
  if (ffirst_text(line) == 0) return false;
  const i64 lend = usable_end(line);
  if (lend == 0) return false;
  kl.line = std::string(line);
  kl.lend = lend;
  const i64 istart = 1;
  i64 count = 0;
  VUK_PARSEDB(kl.line.data(), &kl.lend, &istart, &kl.kend, &kl.qstart, &kl.qend, &kl.vstart,
              &kl.vend, &kl.fend, &nline, &count, kl.line.size());
  words.assign(static_cast<std::size_t>(std::max<i64>(maxw, 0)), std::string(word_len, ' '));
  if (count != 0) {
    rejected = true;
    return true;
  }
  const std::string_view keywords = std::string_view(kl.line).substr(0, std::max<i64>(kl.kend, 0));
  i64 pos = 1;
  for (std::string& w : words)
    VUK_GETKEYW(w.data(), w.size(), keywords.data(), &pos, keywords.size());
  return true;
}

// Reads lines until a usable one; false at the end of the file.
bool next_keyword_line(i64 unit, KeywordLine& kl, i64& nline, i64& nerr, bool& rejected) {
  std::string line;
  std::vector<std::string> words;
  while (read_line(unit, line, nline)) {
    if (!parse_line(line, kl, nline, kKeywordWords, kKeywordWordLen, words, rejected)) continue;
    if (rejected) ++nerr;
    for (int i = 0; i < kKeywordWords; ++i) kl.words[i] = words[i];
    return true;
  }
  return false;
}

// True when LINE(1:LEND) ends with a comma outside quotes: a list value goes on.
bool continues(std::string_view line, i64 lend) {
  const std::string_view text =
      std::string_view(line).substr(0, std::clamp<i64>(lend, 0, kLineLen));
  const flen last = flast_text(text);
  if (last == 0 || text[last - 1] != ',') return false;
  return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(last), '\'') % 2 == 0;
}

// Consumes the continuation lines of a list value that is not read in this pass, so that
// they are not taken for keyword lines of their own. Comment lines are passed over; a blank
// line or a line without a trailing comma ends the value.
void skip_continuation(KeywordLine& kl, ReaderContext& ctx) {
  std::string line = kl.line;
  i64 lend = kl.lend;
  while (continues(line, lend)) {
    do {
      if (!read_line(ctx.unit, line, ctx.nline)) return;
      lend = usable_end(line);
    } while (lend == 0 && ffirst_text(line) != 0);
    if (ffirst_text(std::string_view(line).substr(0, lend)) == 0) return;
  }
}

int decode_case(const KeywordLine& kl) {
  static constexpr std::string_view kCases[] = {"REC", "OPT", "PAR", "SIM"};
  const std::string text = runtime::upper(fpad(
      runtime::ltrim(std::string_view(kl.line).substr(kl.qstart - 1, kl.qend - kl.qstart + 1)), 3));
  for (int c = 0; c < 4; ++c)
    if (std::string_view(text).substr(0, 3) == kCases[c]) return c + 1;
  return 0;
}

bool is_set_line(const KeywordLine& kl) {
  return kl.words[0].substr(0, 3) == "SET";
}

void report_invalid_keyword(const KeywordLine& kl, ReaderContext& ctx) {
  ++ctx.nerr;
  write_box(BoxKind::Error, {{error_reading(ctx)},
                             {"Invalid keywords identified on line" + line_number(ctx.nline)},
                             {in_field(kl)},
                             {"Action : Check the VUK manual for valid keywords."}});
  // A positional plant parameter file has its print frequency on line 8.
  if (ctx.nline == 8 && kl.words[0] == "IPRI") {
    write_box(BoxKind::Warning,
              {{error_reading(ctx)},
               {"File appears to be old ZEZ file format.", "Note: additional errors will follow."},
               {"Action : 1.  Delete file with old ZEZ file format, or",
                "         2.  Set \"ZEZ Version = 1\" in vuk.ini."}});
    VUK_PAUSE();
  }
}

void dispatch(KeywordLine& kl, ReaderContext& ctx) {
  if (apply_keyword(kl, ctx)) {
    if (has_list_value(kl)) skip_continuation(kl, ctx);
    return;
  }
  if (!is_set_line(kl)) {
    report_invalid_keyword(kl, ctx);
    return;
  }
  read_set_line(ctx.unit, ctx.file, kl.words[2], kl.words[3], std::span<char>(kl.line), 1, kl.fend,
                kl.vstart, kl.vend, kl.lend, ctx.nline, ctx.nerr);
  // A definition that was not read (another operating system, an error) leaves its
  // continuation lines behind.
  skip_continuation(kl, ctx);
}

// ---- Reading a file ----------------------------------------------------------------------

void read_file(ReaderContext& ctx) {
  KeywordLine kl;
  // Lines the second pass reads again: the qualified ones, and those the field parser
  // refused, which it reports again there.
  std::vector<i64> second_pass_lines;
  bool qualified = false;
  bool rejected = false;
  ctx.nline = 0;
  ctx.nerr = 0;
  while (next_keyword_line(ctx.unit, kl, ctx.nline, ctx.nerr, rejected)) {
    kl.case_no = 0;
    decode_value(kl);
    if (kl.qstart > 0 || rejected) second_pass_lines.push_back(ctx.nline);
    if (kl.qstart > 0) {
      qualified = true;
      if (has_list_value(kl) || (is_set_line(kl) && !is_keyword(kl))) skip_continuation(kl, ctx);
      continue;
    }
    if (rejected) {
      report_invalid_keyword(kl, ctx);
      continue;
    }
    dispatch(kl, ctx);
  }
  if (!qualified) return;

  // Second pass: only the qualified lines act, line numbers count from the top again.
  fortran::rewind(ctx.unit);
  ctx.nline = 0;
  std::string line;
  std::vector<std::string> words;
  bool more = true;
  for (i64 next : second_pass_lines) {
    while (more && ctx.nline < next) more = read_line(ctx.unit, line, ctx.nline);
    if (!more) return;
    if (ctx.nline != next) continue;  // consumed as part of an earlier line's value
    if (!parse_line(line, kl, ctx.nline, kKeywordWords, kKeywordWordLen, words, rejected)) continue;
    if (rejected) ++ctx.nerr;
    if (kl.qstart == 0) continue;
    for (int i = 0; i < kKeywordWords; ++i) kl.words[i] = words[i];
    decode_value(kl);
    kl.case_no = decode_case(kl);
    if (kl.case_no == 0) {
      ++ctx.nerr;
      write_box(BoxKind::Error,
                {{error_reading(ctx)},
                 {"Invalid parenthesis data identified on line" + line_number(ctx.nline)},
                 {in_field(kl)},
                 {std::string(kActionKeywordData)}});
      continue;
    }
    dispatch(kl, ctx);
  }
}

void read(std::string_view dir, std::string_view name, i64 option, i64& nerr) {
  const bool host_mode = opt_int("EXE") == 1;
  fill_slots_once();
  const std::string_view ext = option == 1 ? "zez" : "ini";
  ReaderContext ctx;
  ctx.unit = OPTUIO.data_unit;
  ctx.file = runtime::name_on_disk(runtime::file_name(dir, name, ext));
  constexpr std::string_view kOpen = "STATUS=OLD, READONLY";
  i64 ierr = 0;
  VUK_OPEN(&ctx.unit, dir.data(), name.data(), ext.data(), kOpen.data(), &ierr, dir.size(),
           name.size(), ext.size(), kOpen.size());
  if (ierr != 0) {
    if (!host_mode) {
      nerr = option == 2 ? 0 : -1;
      return;
    }
    nerr = 0;
    post_process();
    return;
  }
  {
    const runtime::FieldSource source(ctx.file);
    read_file(ctx);
  }
  post_process();
  constexpr std::string_view kKeep = "STATUS=KEEP";
  VUK_CLOSE(&ctx.unit, kKeep.data(), &ierr, kKeep.size());
  nerr = ctx.nerr;
}

}  // namespace

LineSearchSettings& line_search_settings() {
  static LineSearchSettings settings;
  return settings;
}

void post_process_case_slots() {
  fill_slots_once();
  post_process();
}

void reset_option_file_state() {
  g_first_call = true;
  line_search_settings() = LineSearchSettings{};
}

}  // namespace vuk::options

extern "C" {

void VUK_INIFIL(const char* dir, const char* name, const char* titles, const void* /*reserved*/,
                const vuk::i64* option, vuk::i64* nerr, vuk::flen dir_len, vuk::flen name_len,
                vuk::flen titles_len) {
  using namespace vuk::options;
  switch (*option) {
    case 0: {
      // The template shows the third title line; TITLES_LEN is the length of one line.
      const std::string_view title =
          titles == nullptr ? std::string_view() : vuk::fview(titles + 2 * titles_len, titles_len);
      write_option_template(vuk::fview(dir, dir_len), vuk::fview(name, name_len), title, *nerr);
      return;
    }
    case 1:
    case 2:
      read(vuk::fview(dir, dir_len), vuk::fview(name, name_len), *option, *nerr);
      return;
    default:
      ++*nerr;
      write_box(BoxKind::Error, {{"Invalid read option specified in VUK_INIFIL.",
                                  "Valid options are 0=WRITE, 1=READ ZEZ, 2=READ INI."}});
      return;
  }
}

void VUK_KEYWORD(const vuk::i64* unit, const vuk::i64* maxw, char* words, vuk::i64* ieof,
                 char* line, vuk::i64* vstart, vuk::i64* vend, vuk::i64* qstart, vuk::i64* qend,
                 vuk::i64* istart, vuk::i64* fend, vuk::i64* lend, vuk::i64* nline, vuk::i64* nerr,
                 vuk::flen words_len, vuk::flen line_len) {
  using namespace vuk::options;
  *ieof = vuk::kFalse;
  std::string text;
  KeywordLine kl;
  std::vector<std::string> fields;
  bool rejected = false;
  while (true) {
    if (!read_line(*unit, text, *nline)) {
      *ieof = vuk::kTrue;
      return;
    }
    if (parse_line(text, kl, *nline, *maxw, words_len, fields, rejected)) break;
  }
  if (rejected) ++*nerr;
  vuk::fassign(line, line_len, kl.line);
  *vstart = kl.vstart;
  *vend = kl.vend;
  *qstart = kl.qstart;
  *qend = kl.qend;
  *istart = 1;
  *fend = kl.fend;
  *lend = kl.lend;
  for (std::size_t i = 0; i < fields.size(); ++i)
    vuk::fassign(words + i * words_len, words_len, fields[i]);
}

}  // extern "C"
