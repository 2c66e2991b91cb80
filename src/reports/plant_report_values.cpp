// Value lines of the plant report: the FORMAT picture and its field table, the ATTRIBUTE
// list, and WRITE, which expands its items over the attributes, looks the values up and lays
// them out in the fields.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "reports/plant_report.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"

namespace vuk::reports::plant {

namespace {

using fortran::fmt_i;
using runtime::positions;
using runtime::qindex;

// A number of an edit-descriptor text, right-aligned in N columns; written in full when it
// needs more.
std::string ffmt_number(i64 v, int n) {
  const std::string s = std::to_string(v);
  return s.size() >= static_cast<flen>(n) ? s : std::string(static_cast<flen>(n) - s.size(), ' ') + s;
}

std::string build_ffmt(const Field& f) {
  const std::string w = ffmt_number(f.width, 2);
  const std::string d = ffmt_number(f.decimals, 2);
  switch (f.type) {
    case kInteger: return "(I" + ffmt_number(f.width, 3) + ",A1)";
    case kFixed: return "(F" + w + "." + d + ",A1)";
    case kExponentE:
    case kExponentD: return "( 1P,E" + w + "." + d + "E" + ffmt_number(f.exponent, 2) + ",A1)";
    case kGeneral: return "( 1P,G" + w + "." + d + ",A1)";
    default: return "(A)";
  }
}

// Reads a comma list from column FIRST of the line (continued on the next lines of the
// file after a trailing comma) into at most MAXN names of NAME_LEN characters.
std::vector<std::string> read_list(CommandLine& cl, i64 first, i64 maxn, flen name_len,
                                   i64& nerr) {
  if (first > cl.length) return {};
  i64 ibeg = first;
  const i64 comma = qindex(positions(cl.line, first, cl.length), ",");
  i64 iend = comma > 0 ? first + comma - 2 : cl.length;
  std::vector<char> names(static_cast<flen>(maxn) * name_len, ' ');
  i64 count = 0;
  i64 unit = cl.unit;
  VUK_READNAME(&unit, cl.line.data(), &cl.length, &cl.line_no, &ibeg, &iend, names.data(), &count,
               &maxn, &nerr, cl.line.size(), name_len);
  std::vector<std::string> out;
  for (i64 k = 0; k < std::clamp<i64>(count, 0, maxn); ++k)
    out.emplace_back(names.data() + static_cast<flen>(k) * name_len, name_len);
  return out;
}

bool begins(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Places TEXT into the value line from the field's first column, after blanking its span.
// A text longer than the span (a number in the default form) runs on, up to the line's end.
void place(std::string& line, const Field& f, std::string_view text) {
  const i64 first = std::max<i64>(f.gstart, 1);
  const i64 last = std::min<i64>(f.gend, static_cast<i64>(line.size()));
  for (i64 c = first; c <= last; ++c) line[static_cast<flen>(c - 1)] = ' ';
  const flen room = line.size() - static_cast<flen>(std::min<i64>(first - 1, line.size()));
  line.replace(static_cast<flen>(first - 1), std::min(room, text.size()),
               text.substr(0, std::min(room, text.size())));
}

void fill(std::string& line, const Field& f, char c) {
  place(line, f, std::string(static_cast<flen>(std::max<i64>(f.gend - f.gstart + 1, 0)), c));
}

// A text value: cut to the field's width with "*" as its last kept character when longer,
// then the delimiter; an empty text writes nothing.
void place_text(std::string& line, const Field& f, std::string_view text, char delimiter) {
  place(line, f, "");
  std::string t(frtrim(text));
  if (t.empty()) return;
  const flen width = static_cast<flen>(std::max<i64>(f.width, 1));
  if (t.size() > width) {
    t.resize(width);
    t.back() = '*';
  }
  place(line, f, t + delimiter);
}

void place_number(std::string& line, Field& f, double v, char delimiter) {
  std::string text;
  if (f.type == kFixed) {
    text = fortran::fmt_f(v, static_cast<int>(f.width), static_cast<int>(f.decimals));
    f.dtype = kFixed;
  } else if (f.type == kExponentD) {
    text = fortran::fmt_e(v, static_cast<int>(f.width), static_cast<int>(f.decimals),
                          static_cast<int>(f.exponent), 1);
  } else {
    text = fortran::fmt_d(v, 12, 4, 1);
  }
  place(line, f, text + delimiter);
}

std::string bound_word(char c) {
  const bool keyword_file = VUKSEL.ruv_version >= 2;
  switch (c) {
    case 'N': return keyword_file ? "N" : "No";
    case 'L': return keyword_file ? "L" : "Low";
    case 'U': return keyword_file ? "U" : "Up";
    case 'D': return keyword_file ? "D" : "Dbl";
    case 'S': return keyword_file ? "Hard" : "Stp";
    case 'F': return keyword_file ? "F" : "Fbl";
    case 'T': return keyword_file ? "Soft" : "Fst";
    case 'R': return keyword_file ? "Relax" : "R";
    default: return std::string(1, c);
  }
}

std::string case_word() {
  switch (OPTPM6.solution_case) {
    case 0: return "Reconcile";
    case 1: return " Optimize";
    case 2: return "Parameter";
    case 3: return " Simulate";
    default: return "?CASE?";
  }
}

struct Clock {
  std::string date, time;
};

// A platform without a clock leaves the time as it finds it: blank.
Clock read_clock() {
  Clock c{std::string(11, ' '), std::string(8, ' ')};
  SYSDAT2K(c.date.data(), c.date.size());
  SYSTIM(c.time.data(), c.time.size());
  return c;
}

// The text of a special item, or false when ENTRY is none.
bool special_item(std::string_view entry, const Clock& clock, std::string& text) {
  if (begins(entry, "&DATE")) text = clock.date;
  else if (begins(entry, "&CASE")) text = case_word();
  else if (begins(entry, "&STATUS")) text = options::opt_int("STAT") == 1 ? "   Solved" : "   Failed";
  else if (begins(entry, "&TIME")) text = clock.time;
  else return false;
  return true;
}

void entry_box(std::string_view what, std::string_view entry, const CommandLine& cl) {
  report_box("STD,OUT,RPT", {"  Unrecognized " + std::string(what) + " " + quoted(entry) + " specified",
                             line_of_file(cl.line_no, cl.name_part)});
  ++cl.stage;
}

// Looks ENTRY up and places the attribute's value into field F.
void place_attribute(std::string& line, Field& f, const std::string& entry, char delimiter,
                     const CommandLine& cl) {
  std::string query = fpad(entry, kItemLen);
  i64 code = 0;
  char suffix[3];
  double value = 0.0;
  char text_buf[80];
  i64 ivalue = 0;
  i64 status = 0;
  const i64 found = VUK_GETATTR(query.data(), &code, suffix, &value, text_buf, &ivalue, &status,
                                query.size(), sizeof suffix, sizeof text_buf);
  if (found == -2) {
    fill(line, f, '-');
    return;
  }
  if (found == -5) {
    if (f.gend - f.gstart + 1 >= 6) {
      Field tail = f;
      tail.gstart = f.gend - 5;
      place(line, f, "");
      place(line, tail, "* N/A");
    } else {
      place(line, f, "*");
    }
    return;
  }
  if (found < 1) {
    entry_box("variable", entry, cl);
    fill(line, f, '*');
    return;
  }
  const std::string_view sfx(suffix, sizeof suffix);
  std::string text(text_buf, sizeof text_buf);
  const auto is = [&](std::initializer_list<std::string_view> codes, flen n) {
    for (std::string_view c : codes)
      if (sfx.substr(0, n) == c.substr(0, n)) return true;
    return false;
  };
  if (is({"LB", "UB", "SB"}, 2) || is({"VAL", "CHG", "INI", "SHP", "SWT"}, 3)) {
    f.dtype = kExponentD;
    place_number(line, f, value, delimiter);
    return;
  }
  f.dtype = kCharacter;
  if (is({"ACT", "PRB", "POB", "SPC", "SPE", "DES"}, 3)) {
    place_text(line, f, runtime::ltrim(text), delimiter);
  } else if (is({"NAM"}, 3)) {
    if (text[64] == '*') text[64] = ' ';
    place_text(line, f, runtime::ltrim(text), delimiter);
  } else if (is({"BND"}, 3)) {
    place_text(line, f, bound_word(text[0]), delimiter);
  } else {
    entry_box("attribute", entry, cl);
    place(line, f, "");
  }
}

void trace(const CommandLine& cl, i64 k, const std::vector<Field>& fields,
           std::string_view entry) {
  const Field none{};
  const Field& f = k <= static_cast<i64>(fields.size()) ? fields[static_cast<flen>(k - 1)] : none;
  fortran::write_record(cl.out_unit, "");
  fortran::write_record(cl.out_unit, ">> PLTRPT (200): FIELD NO " + fmt_i(k, 5) + " FTYPE " +
                                         fmt_i(f.type, 5) + "  NO_FFIELD " +
                                         fmt_i(static_cast<i64>(fields.size()), 5) + " FFMT " +
                                         f.ffmt);
  fortran::write_record(cl.out_unit,
                        ">> GSTART " + fmt_i(f.gstart, 3) + " GEND " + fmt_i(f.gend, 3));
  fortran::write_record(cl.out_unit, ">> STRING " + quoted(entry));
}

// The items expanded into one entry per field.
std::vector<std::string> expand(const std::vector<std::string>& items, const ValueLines& values) {
  const auto name_field = [&](i64 m) {
    return m <= static_cast<i64>(values.fields.size()) &&
           values.fields[static_cast<flen>(m - 1)].type == kName;
  };
  std::vector<std::string> entries;
  for (const std::string& raw : items) {
    const std::string item(frtrim(raw));
    const i64 n = static_cast<i64>(entries.size()) + 1;
    const bool dotted = item.find('.') != std::string::npos;
    const bool special = begins(item, "&");
    const i64 count = !dotted && !special && !name_field(n)
                          ? static_cast<i64>(values.attributes.size())
                          : 1;
    for (i64 j = 0; j < count; ++j) {
      const i64 m = n + j;
      std::string entry = item;
      if (!dotted && !special && !name_field(m))
        entry = fpad(item + "." + values.attributes[static_cast<flen>(j)], kItemLen);
      if (static_cast<i64>(entries.size()) < kMaxItems)
        entries.push_back(std::string(frtrim(entry)));
    }
  }
  return entries;
}

// The value line with the enclosure character around name and character fields.
std::string enclosed_line(const std::string& buffer, const std::vector<Field>& fields, i64 placed,
                          i64 entries, const CommandLine& cl) {
  std::string out;
  for (i64 k = 1; k <= placed; ++k) {
    const Field& f = fields[static_cast<flen>(k - 1)];
    std::string span(positions(buffer, f.gstart, f.gend));
    if (f.type == kName || f.type == kCharacter) {
      if (cl.delimiter != ' ') {
        const auto d = span.rfind(cl.delimiter);
        if (d != std::string::npos) span[d] = ' ';
      }
      out += cl.enclosure + span + cl.enclosure;
      if (k != entries) out += cl.delimiter;
    } else {
      out += span;
    }
  }
  if (out.size() > kOutputLineLen) out.resize(kOutputLineLen);
  return out;
}

}  // namespace

void format_command(ValueLines& values, CommandLine& cl) {
  const std::string up = runtime::upper(cl.line);
  const i64 last = std::min<i64>(cl.length, static_cast<i64>(up.size()));
  const auto at = [&](i64 c) { return up[static_cast<flen>(c - 1)]; };
  values.fields.clear();
  bool dropped = false;
  i64 col = 7;
  while (col <= last) {
    const char c = at(col);
    Field f;
    i64 next = col + 1;
    if (c == 'C' || c == 'A') {
      while (next <= last && at(next) == c) ++next;
      f.type = c == 'C' ? kName : kCharacter;
    } else if (c == '0') {
      enum { kWhole, kDecimals, kExponentPart } part = kWhole;
      i64 decimals = 0;
      i64 exponent = 0;
      char letter = 0;
      bool dot_first = false;
      for (; next <= last && std::string_view("0-+EDG.").find(at(next)) != std::string_view::npos;
           ++next) {
        const char ch = at(next);
        if (part != kExponentPart && (ch == 'E' || ch == 'D' || ch == 'G')) {
          part = kExponentPart;
          letter = ch;
        } else if (part == kWhole && ch == '.') {
          part = kDecimals;
          dot_first = true;
        }
        if (part == kDecimals) ++decimals;
        if (part == kExponentPart) ++exponent;
      }
      f.decimals = std::max<i64>(decimals - 1, 0);
      f.exponent = std::max<i64>(exponent - 2, 0);
      if (!dot_first) f.type = kInteger;
      else if (exponent - 2 < 1) f.type = kFixed;
      else f.type = letter == 'E' ? kExponentE : letter == 'D' ? kExponentD : kGeneral;
      if (f.type == kInteger) f.decimals = 0;
      if (f.type != kExponentE && f.type != kExponentD) f.exponent = 0;
    } else {
      ++col;  // a blank or a separator
      continue;
    }
    if (static_cast<i64>(values.fields.size()) >= kMaxFields) {
      dropped = true;
      col = next;
      continue;
    }
    f.start = col - 6;
    f.width = next - col;
    f.end = f.start + f.width - 1;
    if (f.type == kGeneral) f.decimals = std::clamp<i64>(f.decimals, 0, std::max<i64>(f.width - 6, 0));
    f.ffmt = build_ffmt(f);
    f.gstart = f.start;
    f.gend = std::min<i64>(f.end + 1, static_cast<i64>(kLineLen));
    values.fields.push_back(f);
    col = next;
  }
  if (dropped) {
    report_box("STD,OUT", {"  Reading format file " + quoted(cl.file_name) + " on line " +
                               fmt_i(cl.line_no, 6),
                           "  Too many fields in FORMAT.  Maximum = " + fmt_i(kMaxFields, 2) +
                               "; the further fields are ignored."});
    ++cl.stage;
  }
}

void attribute_command(ValueLines& values, CommandLine& cl) {
  const i64 eq = qindex(positions(cl.line, 1, cl.length), "=");
  if (eq == 0) {
    report_box("STD,OUT",
               {"  ATTRIBUTE command " + quoted(cl.line) + " on line " + fmt_i(cl.line_no, 6),
                "  No \"=\" specified - cannot parse "});
    ++cl.stage;
    return;
  }
  cl.line = runtime::upper(cl.line);
  values.attributes.clear();
  for (const std::string& a : read_list(cl, eq + 1, kMaxAttributes, kAttributeLen, cl.stage))
    values.attributes.push_back(a);
}

void write_command(ValueLines& values, CommandLine& cl) {
  if (values.fields.empty()) {
    report_box("STD,OUT", {"  WRITE command \"", std::string(frtrim(cl.line)),
                           "\" on line " + fmt_i(cl.line_no, 6),
                           "  Precedes FORMAT command - WRITE command ignored "});
    ++cl.stage;
    return;
  }
  std::string buffer(kLineLen, ' ');
  cl.line = cl.line.substr(0, 5) + runtime::upper(std::string_view(cl.line).substr(5));
  const i64 write_line = cl.line_no;
  i64 errors = 0;
  const std::vector<std::string> items = read_list(cl, 6, kMaxItems, kItemLen, errors);
  if (errors > 0) {
    report_box("STD,OUT", {"  Reading format file " + quoted(cl.file_name),
                           "  Error processing write statement on line " + fmt_i(write_line, 6)});
    ++cl.stage;
  }
  const std::vector<std::string> entries = expand(items, values);
  const Clock clock = read_clock();
  const i64 nfields = static_cast<i64>(values.fields.size());
  const i64 nentries = static_cast<i64>(entries.size());
  i64 placed = 0;
  for (i64 k = 1; k <= nentries; ++k) {
    const std::string& entry = entries[static_cast<flen>(k - 1)];
    const char delimiter = k == nentries ? ' ' : cl.delimiter;
    if (cl.trace) trace(cl, k, values.fields, entry);
    if (k > nfields) break;
    Field& f = values.fields[static_cast<flen>(k - 1)];
    placed = k;
    std::string special;
    if (f.type == kName) {
      f.dtype = kName;
      place(buffer, f, entry.substr(0, static_cast<flen>(std::max<i64>(f.gend - f.gstart, 0))) +
                           delimiter);
    } else if (special_item(entry, clock, special)) {
      f.dtype = kCharacter;
      place_text(buffer, f, special, delimiter);
    } else {
      place_attribute(buffer, f, entry, delimiter, cl);
    }
  }
  const std::string line =
      cl.enclosure == ' ' ? buffer : enclosed_line(buffer, values.fields, placed, nentries, cl);
  if (flast_text(line) > 0) fortran::write_record(cl.out_unit, frtrim(line));
}

}  // namespace vuk::reports::plant
