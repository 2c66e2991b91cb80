#include "runtime/file_options.h"

#include <algorithm>
#include <functional>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/field_parsers.h"
#include "runtime/file_layer.h"
#include "runtime/message_router.h"
#include "runtime/numbers.h"
#include "runtime/strings.h"

namespace vuk::runtime {
namespace {

namespace ft = vuk::fortran;

constexpr flen kNameLen = 80;
constexpr flen kKeyLen = 24;
constexpr flen kWordLen = 12;
// Option lists are one line; the parsers show this number in their messages.
constexpr i64 kListLine = 1;

// One field of an option list, as the parsers locate it (1-based positions, 0 when absent).
struct Field {
  i64 start = 0;
  i64 kend = 0;
  i64 vstart = 0;
  i64 vend = 0;
  i64 fend = 0;
  bool malformed = false;  // the parser found no "=" where one is needed
};

// The key: the first word of the key part, upper-cased.
std::string field_key(std::string_view list, const Field& f) {
  const std::string_view part = positions(list, f.start, f.kend);
  std::string key(kKeyLen, ' ');
  i64 ipos = 1;
  if (!part.empty()) VUK_GETKEYW(key.data(), key.size(), part.data(), &ipos, part.size());
  return fupper(ftrim(key));
}

std::string_view field_value(std::string_view list, const Field& f) {
  return positions(list, f.vstart, f.vend);
}

// The value as the word tests see it: left-trimmed, upper-cased, cut to 12 characters.
std::string value_word(std::string_view value) {
  const flen first = ffirst_text(value);
  const std::string_view v = first == 0 ? std::string_view() : value.substr(first - 1);
  return std::string(frtrim(fpad(fupper(v), kWordLen)));
}

// The field as written, from its start to its end.
std::string_view field_text(std::string_view list, const Field& f) {
  return positions(list, f.start, f.fend);
}

enum class Parser { Open, Close };

// Walks the comma-separated fields of an option list; visit returns false to end the walk.
void walk_options(std::string_view list, Parser parser,
                  const std::function<bool(const Field&)>& visit) {
  const i64 lend = static_cast<i64>(list.size());
  if (ffirst_text(list) == 0) return;
  i64 pos = 1;
  while (pos <= lend) {
    Field f;
    f.start = VUK_NEXTC(list.data(), &pos, list.size());
    if (f.start == 0) break;  // only blanks after a final comma
    i64 qstart = 0, qend = 0, nerr = 0;
    if (parser == Parser::Open) {
      const i64 mode = 1;
      VUK_PARSEBF(list.data(), &lend, &f.start, &f.kend, &qstart, &qend, &f.vstart, &f.vend,
                  &f.fend, &kListLine, &mode, &nerr, list.size());
    } else {
      VUK_PARSEDB(list.data(), &lend, &f.start, &f.kend, &qstart, &qend, &f.vstart, &f.vend,
                  &f.fend, &kListLine, &nerr, list.size());
      f.malformed = f.vstart == 0;
    }
    if (!visit(f)) break;
    // A field end before the field start would not move the walk on.
    if (f.fend < f.start - 1 || f.fend >= lend) break;
    if (list[static_cast<flen>(f.fend)] != ',') break;
    pos = f.fend + 2;
  }
}

// Option state of one VUK_OPEN call.
struct OpenOptions {
  std::string status;
  std::string form = "FORMATTED";
  std::string access = "SEQUENTIAL";
  std::string action = "WRITE";
  std::string carriage = "LIST";
  i64 recl = 80;
  bool append = false;
  i64 error = 0;
};

const char* open_error_label(i64 code) {
  switch (code) {
    case 10:
      return "FORM";
    case 20:
      return "STATUS";
    case 30:
      return "ACCESS";
    case 40:
      return "CARRIAGECONTROL";
    case 50:
      return "RECL";
    default:
      return "option";
  }
}

void open_error_box(std::string_view file, i64 code, std::string_view field) {
  const std::string indent(5, ' ');
  send_message("STD", {"", indent + "+---------------------- ERROR ---------------------+", "",
                       indent + "   Error opening file \"" + std::string(frtrim(file)) + "\".",
                       indent + "   Invalid " + open_error_label(code) + " specified: \"" +
                           std::string(field) + "\".",
                       "", indent + "+--------------------------------------------------+"});
}

void close_error_box(i64 unit, i64 code, std::string_view field) {
  const std::string indent(4, ' ');
  send_message(
      "STD",
      {"", indent + "===== ERROR from VUK_CLOSE =====",
       indent + "Error closing logical unit " + ft::fmt_i(unit, 3) + ".",
       indent + (code == 10 ? "Invalid STATUS specified: \"" : "Invalid option specified: \"") +
           std::string(field) + "\"."});
}

// Applies one field of an open list; returns the error code of an invalid item, or 0.
i64 apply_open_field(std::string_view list, const Field& f, OpenOptions& o) {
  const std::string key = field_key(list, f);
  const std::string_view value = field_value(list, f);
  const std::string word = value_word(value);
  const auto one_of = [&](std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  if (key == "FORM") {
    if (!one_of({"FORMATTED", "UNFORMATTED"})) return 10;
    o.form = word;
  } else if (key == "STATUS") {
    if (!one_of({"NEW", "OLD", "UNKNOWN", "SCRATCH"})) return 20;
    o.status = word;
  } else if (key == "ACCESS") {
    if (!one_of({"SEQUENTIAL", "DIRECT", "APPEND"})) return 30;
    o.append = word == "APPEND";
    o.access = o.append ? "SEQUENTIAL" : word;
  } else if (key == "CARRIAGECONTROL") {
    if (!one_of({"FORTRAN", "LIST"})) return 40;
    o.carriage = word;
  } else if (key == "RECL") {
    const i64 recl = VUK_ATOI(value.data(), value.size());
    if (recl < 1) return 50;
    o.recl = recl;
  } else if (key == "READONLY") {
    o.action = "READ ";
  } else {
    return 100;
  }
  return 0;
}

// Moves a sequential unit behind its last record, so that the next write appends. Records
// that cannot be read as text (an unformatted file, a file without read permission) must not
// leave the unit where a write would cut the file short: it then goes to the end directly.
void position_at_end(i64 unit) {
  std::string record;
  int status = ft::kOk;
  while ((status = ft::read_record(unit, record)) == ft::kOk) {
  }
  if (status == ft::kEnd) {
    ft::backspace(unit);
  } else {
    ft::skip_to_end(unit);
  }
}

// Platform code kept by VUK_OPEN from its first call.
bool g_open_code_read = false;
i64 g_open_code = 0;

}  // namespace

std::string name_on_disk(std::string_view file) {
  std::string shown(frtrim(file));
  const fortran::Inquiry q = fortran::inquire_file(shown);
  if (!q.exists) return shown;
  const auto last = [](std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? 0 : cut + 1;
  };
  const std::size_t at = last(shown);
  const std::string_view found = std::string_view(q.name).substr(last(q.name));
  if (found.size() == shown.size() - at) shown.replace(at, found.size(), found);
  return shown;
}

std::string file_name(std::string_view dir, std::string_view name, std::string_view ext) {
  if (options::opt_int("ICMP") == 4) {
    // "name ext *": the name, a blank, the extension as given, a blank and an asterisk.
    std::string full = fpad(ltrim(name), kNameLen);
    flen len = ftext_len(full);
    full = fpad(full.substr(0, len + 1) + std::string(ext), kNameLen);
    len = ftext_len(full);
    return fpad(full.substr(0, std::min(len + 1, kNameLen)) + "*", kNameLen);
  }
  std::string full = fpad(concat(dir, name), kNameLen);
  if (!ext.empty() && ext.front() != ' ') {
    full = fpad(concat(full, "."), kNameLen);
    full = fpad(concat(full, ext), kNameLen);
  }
  return full;
}

void reset_file_options() {
  g_open_code_read = false;
}

}  // namespace vuk::runtime

using vuk::flen;
using vuk::i64;
namespace ft = vuk::fortran;
namespace rt = vuk::runtime;

extern "C" void VUK_FILENAME(const char* dir, const char* name, const char* ext, char* fullname,
                             flen dir_len, flen name_len, flen ext_len, flen fullname_len) {
  vuk::fassign(fullname, fullname_len,
               rt::file_name(vuk::fview(dir, dir_len), vuk::fview(name, name_len),
                             vuk::fview(ext, ext_len)));
}

extern "C" void VUK_OPEN(const i64* unit, const char* dir, const char* name, const char* ext,
                         const char* options, i64* ierr, flen dir_len, flen name_len, flen ext_len,
                         flen options_len) {
  if (!rt::g_open_code_read) {
    rt::g_open_code = vuk::options::opt_int("ICMP");
    rt::g_open_code_read = true;
  }
  rt::OpenOptions o;
  o.status = rt::g_open_code == 1 ? "NEW" : "UNKNOWN";
  const std::string file =
      rt::file_name(vuk::fview(dir, dir_len), vuk::fview(name, name_len), vuk::fview(ext, ext_len));
  const i64 len = static_cast<i64>(vuk::ftext_len(file));

  const std::string_view list = vuk::fview(options, options_len);
  rt::walk_options(list, rt::Parser::Open, [&](const rt::Field& f) {
    if (const i64 code = rt::apply_open_field(list, f, o); code != 0) {
      o.error = code;
      rt::open_error_box(file, code, rt::field_text(list, f));
    }
    return true;
  });
  if (o.error > 0) {
    *ierr = o.error;
    return;
  }

  const i64 form = o.form == "UNFORMATTED" ? 1 : 0;
  // The layer takes the extension position; its name length (position + 5) is then len.
  const i64 p = len - 5;
  const std::string status = vuk::fpad(o.status, rt::kWordLen);
  const std::string action = vuk::fpad(o.action, 5);
  if (o.access == "DIRECT") {
    VUK_OPNDIR(unit, file.data(), &p, status.data(), &o.recl, action.data(), ierr, file.size(),
               status.size(), action.size());
  } else {
    OPNFIL(unit, file.data(), &p, status.data(), &form, action.data(), ierr, file.size(),
           status.size(), action.size());
  }
  if (*ierr == 0 && o.append) rt::position_at_end(*unit);
}

extern "C" void VUK_CLOSE(const i64* unit, const char* options, i64* ierr, flen options_len) {
  *ierr = 0;
  const i64 code = vuk::options::opt_int("ICMP");
  std::string close_status = "SAVE";

  const std::string_view list = vuk::fview(options, options_len);
  rt::walk_options(list, rt::Parser::Close, [&](const rt::Field& f) {
    if (f.malformed) {
      // The parser has shown its own box; the field is reported without its text.
      *ierr = 100;
      rt::close_error_box(*unit, 100, "");
      return false;
    }
    const std::string key = rt::field_key(list, f);
    if (key == "STATUS") {
      const std::string word = rt::value_word(rt::field_value(list, f));
      if (word == "DELETE" || word == "KEEP") {
        close_status = word;
      } else {
        *ierr = 10;
        rt::close_error_box(*unit, 10, rt::field_text(list, f));
      }
    } else {
      *ierr = 100;
      rt::close_error_box(*unit, 100, rt::field_text(list, f));
    }
    return true;
  });
  if (*ierr != 0) return;

  if (close_status == "DELETE") {
    ft::close(*unit, true);
    return;
  }
  // Unit 6 is the console on these platforms and stays open.
  if ((code == 3 || code == 4 || code == 5) && *unit == 6) return;
  ft::close(*unit, false);
}

extern "C" void VUK_INQUIRE(i64* unit, const char* dir, const char* name, const char* ext,
                            const char* what, char* text, i64* lresult, i64* ierr, flen dir_len,
                            flen name_len, flen ext_len, flen what_len, flen text_len) {
  const i64 code = vuk::options::opt_int("ICMP");
  const i64 mxcm = vuk::options::opt_int("MXCM");
  if (code < 1 || code > mxcm) {
    *ierr = 2;
    return;
  }
  *ierr = 0;
  *lresult = vuk::kFalse;
  const std::string_view w = vuk::fview(what, what_len);
  const std::string question =
      std::string(vuk::frtrim(vuk::fupper(rt::ltrim(w.substr(0, std::min<flen>(24, w.size()))))));

  // A failed expansion has shown its box; the name is used as far as it was expanded.
  bool expanded = true;
  const std::string file = rt::expand_file_symbols(
      rt::file_name(vuk::fview(dir, dir_len), vuk::fview(name, name_len), vuk::fview(ext, ext_len)),
      expanded);
  std::string by_name;
  if (code == 4) {
    by_name = "/" + file;
  } else if (code == 5) {
    by_name = std::string(vuk::fview(ext, ext_len));
  } else if (rt::lower_case_platform(code)) {
    by_name = rt::lower(file);
  } else {
    by_name = file;
  }
  by_name = std::string(vuk::frtrim(by_name));

  if (question == "EXIST") {
    *lresult = vuk::logical(!by_name.empty() && ft::inquire_file(by_name).exists);
  } else if (question == "OPENED") {
    *lresult = vuk::logical(ft::inquire_unit(*unit).opened);
  } else if (question == "NUMBER") {
    *unit = ft::inquire_file(by_name).unit;
  } else if (question == "ACCESS" || question == "FORM") {
    const ft::Inquiry q = *unit < 1 ? ft::inquire_file(by_name) : ft::inquire_unit(*unit);
    vuk::fassign(text, text_len, question == "ACCESS" ? ft::access_name(q) : ft::form_name(q));
  } else {
    *ierr = 1;
  }
}

extern "C" i64 VUK_EXIST(const char* /*dir*/, const char* ext, flen /*dir_len*/, flen ext_len) {
  const std::string e = vuk::fupper(rt::ltrim(vuk::fview(ext, ext_len)));
  const std::string first3 = vuk::fpad(e, 3);
  if (first3 != "MPD" && first3 != "RUV" && first3 != "ZEZ" && first3 != "PBD") {
    vuk::send_message("STD", {"  << ERROR: ILLEGAL EXTENSION " + std::string(vuk::ftrim(e)),
                              "     TESTED FOR IN VUK_EXIST.          >>"});
  }
  return vuk::kFalse;
}

extern "C" void VUK_FILVER(const char* dir, const char* name, const char* ext, const i64* nkeep,
                           i64* version, flen dir_len, flen name_len, flen ext_len) {
  if (vuk::options::opt_int("ICMP") != 9) return;
  *version = 0;
  // Numbered versions (name_1 to name_9) are looked for but give no answer yet.
  const i64 keep = std::clamp<i64>(*nkeep, 1, 9);
  const std::string full = std::string(vuk::frtrim(rt::lower(rt::file_name(
      vuk::fview(dir, dir_len), vuk::fview(name, name_len), vuk::fview(ext, ext_len)))));
  if (full.empty() || !ft::inquire_file(full).exists) return;
  for (i64 k = 1; k <= keep; ++k) ft::inquire_file(full + "_" + std::to_string(k));
}
