#include "runtime/field_parsers.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "platform/fortran/format.h"
#include "runtime/message_router.h"
#include "runtime/strings.h"

namespace vuk::runtime {
namespace {

constexpr std::string_view kBoxIndent = "     ";  // message text starts in column 6

// Positions of one parsed field, 1-based, 0 when absent.
struct Field {
  i64 kend = 0;
  i64 qstart = 0;
  i64 qend = 0;
  i64 vstart = 0;
  i64 vend = 0;
  i64 fend = 0;
};

// Absolute position of the first `sub` outside quotes in s(first:last); 0 when none.
i64 qfind(std::string_view s, i64 first, i64 last, std::string_view sub) {
  const i64 k = qindex(positions(s, first, last), sub);
  return k > 0 ? std::max<i64>(first, 1) + k - 1 : 0;
}

// Absolute position of the first character c in s(first:last), quotes not considered.
i64 find_plain(std::string_view s, i64 first, i64 last, char c) {
  const std::string_view part = positions(s, first, last);
  const flen k = part.find(c);
  return k == std::string_view::npos ? 0 : std::max<i64>(first, 1) + static_cast<i64>(k);
}

// The file a keyword-file reader is reading; empty otherwise.
std::string& source_file() {
  static std::string file;
  return file;
}

// What the box says is being read: the file, or the current model.
std::string source_text() {
  if (!source_file().empty()) return "Error reading file \"" + source_file() + "\".";
  const std::string model(ftrim(fview(options::opt_char("MDL", 16).data(), 16)));
  return "Error processing model \"" + model + "\".";
}

void report_field_error(std::string_view problem, i64 nline, std::string_view field, i64* nerr) {
  *nerr += 1;
  const std::string box_open =
      std::string(kBoxIndent) + "+---------------------- ERROR ---------------------+";
  const std::string box_close =
      std::string(kBoxIndent) + "+--------------------------------------------------+";
  send_message("STD,OUT", {"", box_open, "", std::string(kBoxIndent) + "  " + source_text(), "",
                           std::string(kBoxIndent) + "  " + std::string(problem) +
                               " detected on line " + fortran::fmt_i(nline, 6),
                           std::string(kBoxIndent) + "  in field \"" + std::string(field) + "\".",
                           "", box_close});
}

// Qualifier and value of a field whose "=" is at eq and whose end is f.fend (the steps
// both parsers share). An error is reported and counted; the positions found stay set.
void parse_after_equal(std::string_view line, i64 istart, i64 eq, i64 nline, i64* nerr, Field& f) {
  const i64 op = qfind(line, istart, eq, "(");
  const i64 cp = qfind(line, istart, eq, ")");
  // Offsets from istart counted from 1, 0 when absent.
  const i64 o = op > 0 ? op - istart + 1 : 0;
  const i64 c = cp > 0 ? cp - istart + 1 : 0;
  if (o > 0 && o + 1 < c) {
    f.qstart = istart + o;
    f.qend = istart + c - 2;
    f.kend = f.qstart - 2;
  } else if (o > 0 && c - o == 1) {
    f.kend = istart + o - 2;  // an empty pair "()"
  } else {
    f.kend = eq - 1;
    // A lone ")" at the very start is unbalanced too, not an empty pair.
    if (o != c) {
      report_field_error("Unbalanced parentheses", nline, positions(line, istart, f.fend), nerr);
      return;
    }
  }

  const i64 a1 = find_plain(line, f.vstart, f.fend, '\'');
  if (a1 == 0) {
    f.vend = f.fend;
    return;
  }
  f.vstart = a1 + 1;
  const i64 a2 = find_plain(line, f.vstart, f.fend, '\'');
  if (a2 > 0) {
    f.vend = a2 - 1;
  } else {
    report_field_error("Unbalanced apostrophes", nline, positions(line, istart, f.fend), nerr);
  }
}

Field parse_field(std::string_view line, i64 lend, i64 istart, i64 nline, bool option_mode,
                  i64* nerr) {
  Field f;
  lend = std::min<i64>(lend, static_cast<i64>(line.size()));
  istart = std::max<i64>(istart, 1);

  if (option_mode) {
    const i64 comma = qfind(line, istart, lend, ",");
    const i64 fe = comma > 0 ? comma - 1 : lend;
    const i64 eq = qfind(line, istart, fe, "=");
    if (eq == 0) {  // a bare word such as READONLY
      f.kend = fe;
      f.fend = fe;
      return f;
    }
    f.vstart = eq + 1;
    f.fend = fe;
    parse_after_equal(line, istart, eq, nline, nerr, f);
    return f;
  }

  const i64 eq = qfind(line, istart, lend, "=");
  if (eq == 0) {
    report_field_error("No equal sign", nline, positions(line, istart, lend), nerr);
    return f;
  }
  f.vstart = eq + 1;
  const i64 comma = qfind(line, f.vstart, lend, ",");
  f.fend = comma > 0 ? comma - 1 : lend;
  parse_after_equal(line, istart, eq, nline, nerr, f);
  return f;
}

void store(const Field& f, i64* kend, i64* qstart, i64* qend, i64* vstart, i64* vend, i64* fend) {
  *kend = f.kend;
  *qstart = f.qstart;
  *qend = f.qend;
  *vstart = f.vstart;
  *vend = f.vend;
  *fend = f.fend;
}

// The symbol whose trimmed name is `name` (upper case), newest definition first.
bool find_symbol(std::string_view name, std::string_view& value) {
  if (name.size() >= static_cast<flen>(kSymbolNameLen)) return false;
  const i64 nsym = std::clamp<i64>(VUK_SYM.nsym, 0, kMaxSymbols);
  for (i64 i = nsym; i >= 1; --i) {
    const std::string_view stored = symbol_name(i);
    if (ftext_len(stored) == name.size() && stored.substr(0, name.size()) == name) {
      value = symbol_value(i);
      return true;
    }
  }
  return false;
}

void report_symbol_overflow(std::string_view in, flen out_len, i64 needed) {
  const std::string indent(kBoxIndent);
  send_message("STD,OUT",
               {"", indent + "+------------------------ ERROR ------------------------+", "",
                indent + " The substituted input string is longer than the length ",
                indent + " of the output string.   The input string is ",
                indent + ":" + std::string(frtrim(in)) + ":",
                indent + " Output string length  : " + fortran::fmt_i(static_cast<i64>(out_len), 6),
                indent + " Minimum string length : " + fortran::fmt_i(needed, 6), "",
                indent + "+---------------------------------------------------+"});
}

// Writes text into out from position o (1-based), cut at the end of out.
void put(char* out, flen out_len, i64 o, std::string_view text) {
  if (o < 1 || o > static_cast<i64>(out_len)) return;
  const flen room = out_len - static_cast<flen>(o - 1);
  const flen n = std::min(room, text.size());
  std::copy_n(text.data(), n, out + (o - 1));
}

}  // namespace

FieldSource::FieldSource(std::string file) : previous_(std::move(source_file())) {
  source_file() = std::move(file);
}

FieldSource::~FieldSource() {
  source_file() = std::move(previous_);
}

}  // namespace vuk::runtime

using vuk::flen;
using vuk::i64;

extern "C" void VUK_GETKEYW(char* result, flen result_len, const char* line, i64* ipos,
                            flen line_len) {
  vuk::fblank(result, result_len);
  const std::string_view text = vuk::fview(line, line_len);
  const i64 c = *ipos >= 1 ? vuk::runtime::nextc(text, *ipos) : vuk::runtime::nextc(text, 1);
  if (c == 0) return;
  i64 d = vuk::runtime::nextb(text, c);
  if (d == 0) d = static_cast<i64>(text.size());
  const i64 last = std::min<i64>(d, c + static_cast<i64>(result_len) - 1);
  vuk::fassign(result, result_len,
               text.substr(static_cast<flen>(c - 1), static_cast<flen>(last - c + 1)));
  *ipos = d + 1;
}

extern "C" void VUK_PARSEDB(const char* line, const i64* lend, const i64* istart, i64* kend,
                            i64* qstart, i64* qend, i64* vstart, i64* vend, i64* fend,
                            const i64* nline, i64* nerr, flen line_len) {
  const i64 mode = 0;
  VUK_PARSEBF(line, lend, istart, kend, qstart, qend, vstart, vend, fend, nline, &mode, nerr,
              line_len);
}

extern "C" void VUK_PARSEBF(const char* text, const i64* lend, const i64* istart, i64* kend,
                            i64* qstart, i64* qend, i64* vstart, i64* vend, i64* fend,
                            const i64* nline, const i64* mode, i64* nerr, flen text_len) {
  const auto f = vuk::runtime::parse_field(vuk::fview(text, text_len), *lend, *istart, *nline,
                                           *mode == 1, nerr);
  vuk::runtime::store(f, kend, qstart, qend, vstart, vend, fend);
}

extern "C" void VUK_SYMBOL(const char* in, char* out, i64* nerr, flen in_len, flen out_len) {
  using vuk::runtime::qindex;
  vuk::fblank(out, out_len);
  const std::string_view src = vuk::fview(in, in_len);
  const i64 e = static_cast<i64>(vuk::flast_text(src));
  i64 s = static_cast<i64>(vuk::ffirst_text(src));
  if (s == 0) return;
  // The piece of src from position a to b (1-based, inclusive).
  const auto piece = [&](i64 a, i64 b) {
    return src.substr(static_cast<flen>(a - 1), static_cast<flen>(std::max<i64>(b - a + 1, 0)));
  };
  i64 o = 1;
  while (s <= e) {
    const i64 k1 = qindex(piece(s, e), "%");
    const i64 p1 = k1 > 0 ? s + k1 - 1 : 0;
    const i64 k2 = p1 > 0 ? qindex(piece(p1 + 1, e), "%") : 0;
    if (p1 == 0 || k2 == 0 || k2 == 1) {
      // No complete %NAME% left (or a "%%"): the rest is copied as it stands.
      vuk::runtime::put(out, out_len, o, piece(s, e));
      return;
    }
    const i64 p2 = p1 + k2;
    const std::string name = vuk::runtime::upper(piece(p1 + 1, p2 - 1));
    std::string_view value;
    if (!vuk::runtime::find_symbol(name, value)) {
      vuk::runtime::put(out, out_len, o, piece(s, p2));
      o += p2 - s + 1;
    } else {
      const std::string_view before = piece(s, p1 - 1);
      if (o + static_cast<i64>(before.size()) - 1 <= static_cast<i64>(out_len))
        vuk::runtime::put(out, out_len, o, before);
      o += p1 - s;
      const i64 t = o + static_cast<i64>(value.size()) - 1;
      if (t > static_cast<i64>(out_len)) {
        *nerr += 1;
        vuk::runtime::report_symbol_overflow(src, out_len, t);
        return;
      }
      vuk::runtime::put(out, out_len, o, value);
      o = t + 1;
    }
    s = p2 + 1;
  }
}
