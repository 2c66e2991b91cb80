// The plant connection (CXN) file: the header with the counts and the version, one line per
// model, the per-model tables, one record per plant and the connection tables. A read may
// stop after any of its parts.
#include "datafiles/cxn_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datafiles/file_messages.h"
#include "datafiles/int_tables.h"
#include "datafiles/text_fields.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "runtime/vuk_runtime.h"

namespace vuk::datafiles {

constexpr flen kNameFieldLen = 80;

// The 80-character file name: NAME with ".cxn" from IPOS on, lower-cased.
std::string cxn_file_name(std::string_view name, i64 ipos) {
  std::string file = fpad(name.substr(0, std::min(name.size(), kNameFieldLen)), kNameFieldLen);
  VUKFIL(file.data(), "cxn", &ipos, file.size(), 3);
  return file;
}

namespace {

namespace ft = vuk::fortran;

constexpr flen kModelLineLen = 132;
constexpr flen kSymbolBuffer = 80;
constexpr i64 kVersion = 3;
constexpr int kTitles = 5;

// Read modes that stop early.
constexpr i64 kHeaderOnly = 4;
constexpr i64 kToModelLines = 2;
constexpr i64 kToSecondTable = 3;
constexpr i64 kToPlants = 7;
constexpr i64 kToConnections = 5;
constexpr i64 kSkipModelLines = 6;

// The boxes of the file, after their first text line and the file name.
void cxn_box(const MessageUnits& units, bool copy_to_out, std::string_view first,
             const std::string& file, std::initializer_list<std::string> detail) {
  Lines body = {"", std::string(first), "", file, ""};
  body.insert(body.end(), detail);
  const Lines box = file_box(kFileErrorBox, body);
  if (copy_to_out)
    units.to_std_and_printing(box);
  else
    units.to_std(box);
}

constexpr std::string_view kOpening = "  Error opening plant connection data file ";
constexpr std::string_view kReading = "  Error reading plant connection data file ";

void open_error_box(const MessageUnits& units, const std::string& file) {
  cxn_box(units, false, kOpening, file, {open_action(file)});
}

void read_error_box(const MessageUnits& units, const std::string& file) {
  cxn_box(units, false, kReading, file,
          {"  Possible improper variable types trying to be read", "",
           "  Action : Please check for errors in this file."});
}

void model_count_box(const MessageUnits& units, const std::string& file, i64 nmodel, i64 in_file) {
  cxn_box(units, false, kReading, file,
          {"  Number of models read for the MPD data " + ft::fmt_i(nmodel, 5),
           "  does not match number of models in the CXN file " + ft::fmt_i(in_file, 5), "",
           "  Action : Verify consistancy of these files.   "});
}

void version_box(const MessageUnits& units, const std::string& file) {
  cxn_box(units, true, kReading, file,
          {"  The version of the connection file is out of date.", "",
           "  Action : Run ziruvi to generate new plant files.   "});
}

// A text field Aw read into an element: a shorter element takes the field's last characters.
std::string_view a_field(std::string_view field, flen w, flen element_len) {
  return element_len < w ? field.substr(w - element_len) : field;
}

std::span<const i64> table(const i64* values, i64 count) {
  return {values, static_cast<flen>(std::max<i64>(count, 0))};
}

// The arguments of one call.
struct Cxn {
  i64* nmodel;
  i64* ncxn;
  i64 *ima, *imb, *imc, *imd, *ime, *icxa, *imf;
  TextArray mtext;
  i64* mtxpos;
  TextArray mname;
  i64* icxb;
  TextArray pname;
  const i64* mindex;
  i64* pindex;
  TextArray ptext;
  i64* pint;
  i64* nplant;
  i64 lplant;
  i64 mode;
};

enum class Outcome { Done, ReadError, Refused };

// Step by step through the file, stopping where the mode says.
Outcome read_cxn(LineReader& in, const Cxn& c, const MessageUnits& units, const std::string& file) {
  if (!in.skip(kTitles + 1) || !in.next()) return Outcome::ReadError;
  i64 in_file = 0, nplant = 0;
  if (!read_int_field(columns(in.line(), 26, 30), in_file) ||
      !read_int_field(columns(in.line(), 61, 65), nplant) || in_file < 0 || nplant < 0)
    return Outcome::ReadError;
  if (*c.nmodel <= 0) {
    *c.nmodel = in_file;
  } else if (*c.nmodel != in_file) {
    model_count_box(units, file, *c.nmodel, in_file);
    return Outcome::Refused;
  }
  *c.nplant = nplant;
  i64 version = -1, ncxn = 0;
  if (in.next()) {
    if (!read_int_field(columns(in.line(), 26, 30), ncxn) ||
        !read_int_field(columns(in.line(), 61, 65), version) || ncxn < 0)
      return Outcome::ReadError;
  }
  if (version < kVersion) {
    version_box(units, file);
    return Outcome::Refused;
  }
  *c.ncxn = ncxn;
  if (c.mode == kHeaderOnly) return Outcome::Done;

  const i64 nm = *c.nmodel;
  if (!in.skip(1)) return Outcome::ReadError;
  if (c.mode == kSkipModelLines) {
    if (!in.skip(nm)) return Outcome::ReadError;
  } else {
    char word[kModelLineLen];
    for (i64 i = 1; i <= nm; ++i) {
      if (!in.next()) return Outcome::ReadError;
      const std::string line =
          fpad(in.line().substr(0, std::min(in.line().size(), kModelLineLen)), kModelLineLen);
      i64 pos = 1;
      VUK_GETKEYW(word, sizeof word, line.data(), &pos, line.size());  // the model number
      VUK_GETKEYW(word, sizeof word, line.data(), &pos, line.size());
      c.mname.set(i, frtrim(std::string_view(word, sizeof word)));
      VUK_GETKEYW(word, sizeof word, line.data(), &pos, line.size());
      c.mtext.set(i, frtrim(std::string_view(word, sizeof word)));
      const std::string_view text = c.mtext.get(i);
      const auto blank = text.find(' ');
      c.mtxpos[i - 1] = blank == std::string_view::npos ? 0 : static_cast<i64>(blank) + 1;
    }
  }
  if (c.mode == kToModelLines) return Outcome::Done;

  const auto next_table = [&](i64* values, i64 count) {
    return in.skip(1) && read_int_table(in, values, count);
  };
  if (!next_table(c.ima, nm + 1) || !next_table(c.imb, nm + 1) || !in.skip(1))
    return Outcome::ReadError;
  if (c.mode == kToSecondTable) return Outcome::Done;

  if (nplant > c.lplant) return Outcome::ReadError;
  for (i64 k = 1; k <= nplant; ++k) {
    if (!in.next()) return Outcome::ReadError;
    const std::string_view line = in.line();
    i64 index = 0, first = 0, second = 0;
    if (!read_int_field(columns(line, 1, 5), index) ||
        !read_int_field(columns(line, 26, 30), first) ||
        !read_int_field(columns(line, 33, 37), second))
      return Outcome::ReadError;
    c.pindex[k - 1] = index;
    // The name without the blanks that right-justified it in its field.
    const std::string padded = fpad(columns(line, 8, 23), 16);
    const std::string_view field = a_field(padded, 16, c.pname.len);
    c.pname.set(k, field.substr(std::min(field.size(), field.find_first_not_of(' '))));
    c.pint[k - 1] = first;
    c.pint[c.lplant + k - 1] = second;
    c.ptext.set(k, columns(line, 40, 39 + c.ptext.len));
  }
  if (c.mode == kToPlants) return Outcome::Done;

  if (!next_table(c.imc, nm + 1) || !next_table(c.imd, nm + 1) || !next_table(c.ime, nm + 1) ||
      !next_table(c.imf, nm) || !next_table(c.icxa, 2 * ncxn))
    return Outcome::ReadError;
  if (c.mode == kToConnections) return Outcome::Done;

  // The last table may be missing, wholly or in part: what the file does not hold stays 0.
  std::fill_n(c.icxb, ncxn, 0);
  if (in.skip(1) && !read_int_table(in, c.icxb, ncxn) && !in.at_end()) return Outcome::ReadError;
  return in.failed() ? Outcome::ReadError : Outcome::Done;
}

// The file as written, version 3; MNAME and MTEXT get their symbols expanded in place.
bool write_cxn(RecordWriter& out, const Cxn& c) {
  for (int k = 0; k < kTitles; ++k)
    out.line(fpad(fview(OPTLBL.line[k], VUK_LABEL_WIDTH), VUK_LABEL_WIDTH));
  out.line("");
  out.line("Number of models      => " + ft::fmt_i(*c.nmodel, 5) +
           "     Number of plants      => " + ft::fmt_i(*c.nplant, 5));
  out.line("Number of cxn eqns    => " + ft::fmt_i(*c.ncxn, 5) + "     CXN file version      => " +
           ft::fmt_i(kVersion, 5));
  out.line("");
  const i64 nm = std::max<i64>(*c.nmodel, 0);
  char expanded[kSymbolBuffer];
  const auto expand = [&](const TextArray& t, i64 i) {
    i64 nerr = 0;
    VUK_SYMBOL(t.at(i), expanded, &nerr, t.len, sizeof expanded);
    t.set(i, std::string_view(expanded, sizeof expanded));
  };
  std::string line;
  for (i64 i = 1; i <= nm; ++i) {
    expand(c.mname, i);
    expand(c.mtext, i);
    line = ft::fmt_i(c.mindex[i - 1], 5) + "   ";
    ft::append_a(line, c.mname.get(i), 32);
    line += "      ";
    ft::append_a(line, c.mtext.get(i), 80);
    out.line(line);
  }
  const auto next_table = [&](const i64* values, i64 count) {
    out.line("");
    out.int_table(table(values, count));
  };
  next_table(c.ima, nm + 1);
  next_table(c.imb, nm + 1);
  out.line("");
  for (i64 k = 1; k <= *c.nplant; ++k) {
    line = ft::fmt_i(c.pindex[k - 1], 5) + "  ";
    ft::append_a(line, c.pname.get(k), 16);
    line +=
        "  " + ft::fmt_i(c.pint[k - 1], 5) + "  " + ft::fmt_i(c.pint[c.lplant + k - 1], 5) + "  ";
    line += c.ptext.get(k);
    out.line(line);
  }
  next_table(c.imc, nm + 1);
  next_table(c.imd, nm + 1);
  next_table(c.ime, nm + 1);
  next_table(c.imf, nm);
  next_table(c.icxa, 2 * *c.ncxn);
  next_table(c.icxb, *c.ncxn);
  return out.flush();
}

}  // namespace
}  // namespace vuk::datafiles

using vuk::flen;
using vuk::i64;

extern "C" void VUK_CXNFIL2(i64* nmodel, i64* ncxn, i64* ima, i64* imb, i64* imc, i64* imd,
                            i64* ime, i64* icxa, i64* imf, const char* name, const i64* ipos,
                            char* mtext, i64* mtxpos, char* mname, i64* icxb, char* pname,
                            const i64* mindex, i64* pindex, char* ptext, i64* pint, i64* nplant,
                            const i64* lplant, i64*, i64*, const i64* mode, i64* istat,
                            flen name_len, flen mtext_len, flen mname_len, flen pname_len,
                            flen ptext_len) {
  using namespace vuk::datafiles;
  if (*mode < 0) return;
  const MessageUnits units = MessageUnits::current();
  const std::string file = cxn_file_name(vuk::fview(name, name_len), *ipos);
  const Cxn c{nmodel,
              ncxn,
              ima,
              imb,
              imc,
              imd,
              ime,
              icxa,
              imf,
              {mtext, mtext_len},
              mtxpos,
              {mname, mname_len},
              icxb,
              {pname, pname_len},
              mindex,
              pindex,
              {ptext, ptext_len},
              pint,
              nplant,
              *lplant,
              *mode};
  const i64 unit = OPTUIO.data_unit;
  const i64 formatted = 0;
  i64 status = 0;

  if (*mode == 0 && (*nplant < 0 || *nplant > *lplant)) {
    read_error_box(units, file);
    *istat = -1;
    return;
  }
  OPNFIL(&unit, file.data(), ipos, *mode > 0 ? "OLD" : "NEW", &formatted,
         *mode > 0 ? "READ " : "WRITE", &status, file.size(), 3, 5);
  if (status != 0) {
    open_error_box(units, file);
    *istat = -1;
    return;
  }
  bool ok = true;
  if (*mode > 0) {
    LineReader in(unit);
    const Outcome outcome = read_cxn(in, c, units, file);
    if (outcome == Outcome::ReadError) read_error_box(units, file);
    ok = outcome == Outcome::Done;
  } else {
    RecordWriter out(unit);
    ok = write_cxn(out, c);
    if (!ok) read_error_box(units, file);
  }
  CLSFIL(&unit, "KEP", &status, 3);
  if (!ok) *istat = -1;
}
