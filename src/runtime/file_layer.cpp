#include "runtime/file_layer.h"

#include <algorithm>
#include <optional>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "runtime/field_parsers.h"
#include "platform/fortran/units.h"
#include "runtime/strings.h"

namespace vuk::runtime {
namespace {

namespace ft = vuk::fortran;

constexpr flen kNameLen = 80;

// Platform code and highest valid code, read once by the routines that keep them.
struct KeptCodes {
  bool read = false;
  i64 icmp = 0;
  i64 mxcm = 0;

  void load() {
    if (read) return;
    icmp = options::opt_int("ICMP");
    mxcm = options::opt_int("MXCM");
    read = true;
  }
  bool valid() const { return icmp >= 1 && icmp <= mxcm; }
};

KeptCodes g_open_codes;     // OPNFIL
KeptCodes g_inquire_codes;  // INQFIL
KeptCodes g_close_codes;    // CLSFIL (uses the code only)

enum class Word { New, Unk, Old, Scr, Other };

Word status_word(std::string_view status) {
  const std::string w = fupper(status.substr(0, std::min<flen>(3, status.size())));
  if (w == "NEW") return Word::New;
  if (w == "UNK") return Word::Unk;
  if (w == "OLD") return Word::Old;
  if (w == "SCR") return Word::Scr;
  return Word::Other;
}

bool in_list(i64 code, std::initializer_list<i64> list) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

// NEW is opened as UNK on most platforms, so that a NEW open of an existing file opens it.
Word convert_status(Word w, i64 code, bool direct) {
  if (w != Word::New) return w;
  const bool converts = direct ? in_list(code, {2, 3, 6, 8, 9, 10, 11, 12, 13})
                               : in_list(code, {2, 3, 6, 7, 8, 9, 10, 11, 12, 13});
  return converts ? Word::Unk : w;
}

// An extension position brought near the field, so that the arithmetic on it stays
// within range; positions outside the field select nothing either way.
i64 clamp_position(i64 p, flen field_len) {
  return std::clamp<i64>(p, -10, static_cast<i64>(field_len) + 10);
}

struct Open {
  ft::Status status;
  ft::Form form = ft::Form::Formatted;
  ft::Access access = ft::Access::Sequential;
  i64 recl = 0;
};

// One open of the run-time; true when the unit is connected. A file name is compared
// without its trailing blanks, as the run-time does.
bool run_open(i64 unit, std::string_view name, const Open& o) {
  ft::OpenSpec spec;
  spec.status = o.status;
  spec.form = o.form;
  spec.access = o.access;
  spec.recl = o.recl;
  if (o.status != ft::Status::Scratch) {
    spec.file = std::string(frtrim(name));
    if (spec.file.empty()) return false;
  }
  if (o.access == ft::Access::Direct && o.recl < 1) return false;
  return ft::open(unit, spec) == ft::kOk;
}

// The open of a status word; nullopt when the word opens nothing.
std::optional<ft::Status> plain_status(Word w) {
  switch (w) {
    case Word::New:
      return ft::Status::New;
    case Word::Unk:
      return ft::Status::Unknown;
    case Word::Old:
      return ft::Status::Old;
    case Word::Scr:
      return ft::Status::Scratch;
    case Word::Other:
      break;
  }
  return std::nullopt;
}

// Makes a fresh file for a NEW open: an existing file of that name is removed first. Only a
// NEW open may do this; an UNK open keeps what the file holds.
void remove_existing(i64 unit, std::string_view name, ft::Form form) {
  if (run_open(unit, name, {ft::Status::Unknown, form})) ft::close(unit, true);
}

// The file name with its symbols expanded, up to its last character above the blank;
// nullopt when the expansion failed.
std::optional<std::string> expanded_name(std::string_view file) {
  bool ok = true;
  const std::string name = expand_file_symbols(file, ok);
  if (!ok) return std::nullopt;
  return std::string(frtrim(name));
}

bool exists(std::string_view name) {
  const std::string_view n = frtrim(name);
  return !n.empty() && ft::inquire_file(n).exists;
}

}  // namespace

void reset_file_layer() {
  g_open_codes = {};
  g_inquire_codes = {};
  g_close_codes = {};
}

std::string expand_file_symbols(std::string_view file, bool& ok) {
  std::string out(kNameLen, ' ');
  i64 nerr = 0;
  VUK_SYMBOL(file.data(), out.data(), &nerr, file.size(), out.size());
  ok = nerr == 0;
  return out;
}

}  // namespace vuk::runtime

using vuk::flen;
using vuk::i64;
namespace ft = vuk::fortran;
namespace rt = vuk::runtime;

extern "C" void OPNFIL(const i64* unit, const char* file, const i64* /*p*/, const char* status,
                       const i64* form, const char* /*action*/, i64* ierr, flen file_len,
                       flen status_len, flen /*action_len*/) {
  auto& codes = rt::g_open_codes;
  codes.load();
  if (!codes.valid()) {
    *ierr = 2;
    return;
  }
  const i64 code = codes.icmp;
  *ierr = 0;
  const rt::Word given = rt::status_word(vuk::fview(status, status_len));
  const rt::Word word = rt::convert_status(given, code, false);

  const std::optional<std::string> expanded = rt::expanded_name(vuk::fview(file, file_len));
  if (!expanded) {
    *ierr = 1;
    return;
  }
  const std::string_view text = *expanded;
  const i64 len = static_cast<i64>(text.size());

  const auto form_of = [&](ft::Form& f) {
    if (*form == 0) {
      f = ft::Form::Formatted;
    } else if (*form == 1) {
      f = ft::Form::Unformatted;
    } else {
      *ierr = 1;  // rejected form code: nothing is opened
      return false;
    }
    return true;
  };

  if (code == 1) {
    ft::Form f;
    form_of(f);
    return;
  }
  if (code == 6) return;

  const std::optional<ft::Status> st = rt::plain_status(word);
  if (!st) return;

  if (rt::in_list(code, {2, 3, 7, 11, 12})) {
    if (code == 3 && *unit == 6) return;
    ft::Form f;
    if (!form_of(f)) return;
    if (!rt::run_open(*unit, text, {*st, f})) *ierr = 1;
  } else if (code == 4 || code == 5) {
    // These platforms take formatted files only and do not report a failed open.
    const ft::Status s = *st == ft::Status::New ? ft::Status::Unknown : *st;
    const std::string n =
        code == 4 ? "/" + std::string(text) : std::string(rt::positions(text, len - 4, len - 2));
    rt::run_open(*unit, n, {s, ft::Form::Formatted});
  } else if (rt::lower_case_platform(code)) {
    if (*unit == 6) return;
    ft::Form f;
    if (!form_of(f)) return;
    const std::string n = rt::lower(text);
    if (given == rt::Word::New) rt::remove_existing(*unit, n, f);
    if (!rt::run_open(*unit, n, {*st, f})) *ierr = 1;
  }
}

extern "C" void VUK_OPNDIR(const i64* unit, const char* file, const i64* p, const char* status,
                           const i64* recl, const char* action, i64* ierr, flen file_len,
                           flen status_len, flen action_len) {
  const i64 code = vuk::options::opt_int("ICMP");
  const i64 mxcm = vuk::options::opt_int("MXCM");
  if (code < 1 || code > mxcm) {
    *ierr = 2;
    return;
  }
  // Platform 1 counts record lengths in four-byte words.
  const i64 r = code == 1 ? *recl / 4 : *recl;
  *ierr = 0;
  const rt::Word given = rt::status_word(vuk::fview(status, status_len));
  const rt::Word word = rt::convert_status(given, code, true);
  const std::string_view all = vuk::fview(file, file_len);
  const i64 pos = rt::clamp_position(*p, file_len);
  const std::string_view name = rt::positions(all, 1, pos + 5);
  const bool read_only = vuk::fequal(vuk::fview(action, action_len), "READ");

  const auto direct = [&](ft::Status s) {
    return rt::Open{s, ft::Form::Unformatted, ft::Access::Direct, r};
  };
  if (code == 7 && word == rt::Word::New) {
    if (rt::run_open(*unit, name, direct(ft::Status::Unknown))) ft::close(*unit, true);
  }
  if (code == 6) return;
  const std::optional<ft::Status> st = rt::plain_status(word);
  if (!st) return;

  if (rt::in_list(code, {2, 3, 11, 12, 7, 1})) {
    if (code == 3 && *unit == 6) return;
    if (code == 1 && read_only && word != rt::Word::New) return;
    const bool opened = rt::run_open(*unit, name, direct(*st));
    // A NEW open (platforms 1 and 7) does not report its failure.
    if (!opened && word != rt::Word::New) *ierr = 1;
  } else if (code == 4 || code == 5) {
    const ft::Status s = *st == ft::Status::New ? ft::Status::Unknown : *st;
    const std::string n =
        code == 4 ? "/" + std::string(name) : std::string(rt::positions(all, pos + 1, pos + 3));
    rt::run_open(*unit, n, direct(s));
  } else if (rt::lower_case_platform(code)) {
    if (*unit == 6) return;
    const std::string n = rt::lower(name);
    if (given == rt::Word::New) {
      if (rt::run_open(*unit, n, direct(ft::Status::Unknown))) ft::close(*unit, true);
    }
    if (!rt::run_open(*unit, n, direct(*st))) *ierr = 1;
  }
}

extern "C" void CLSFIL(const i64* unit, const char* mode, i64* ierr, flen mode_len) {
  auto& codes = rt::g_close_codes;
  codes.load();
  *ierr = 0;
  const std::string_view m = vuk::fview(mode, mode_len);
  if (vuk::fupper(m.substr(0, std::min<flen>(3, m.size()))) == "DEL") {
    ft::close(*unit, true);
    return;
  }
  // Unit 6 is the console on these platforms and stays open.
  if (rt::in_list(codes.icmp, {3, 4, 5}) && *unit == 6) return;
  ft::close(*unit, false);
}

extern "C" void INQFIL(const i64* unit, const char* file, const i64* /*p*/, i64* exists,
                       const i64* mode, i64* ierr, flen file_len) {
  auto& codes = rt::g_inquire_codes;
  codes.load();
  if (!codes.valid()) {
    *ierr = 2;
    return;
  }
  const i64 code = codes.icmp;
  *exists = vuk::kFalse;
  const std::optional<std::string> expanded = rt::expanded_name(vuk::fview(file, file_len));
  if (!expanded) {
    // The expansion has reported why; the file is taken as absent.
    *ierr = 1;
    return;
  }
  *ierr = 0;
  const std::string_view text = *expanded;
  const i64 len = static_cast<i64>(text.size());

  if (*mode == 1) {
    bool found = false;
    if (rt::in_list(code, {1, 2, 7, 11, 12})) {
      found = rt::exists(text);
    } else if (code == 3) {
      // This platform tests a file by opening it on the caller's (free) unit.
      if (rt::run_open(*unit, text, {ft::Status::Old})) {
        found = true;
        ft::close(*unit, false);
      }
    } else if (code == 4) {
      found = rt::exists("/" + std::string(text));
    } else if (code == 5) {
      found = rt::exists(rt::positions(text, len - 4, len - 2));
    } else if (rt::lower_case_platform(code)) {
      found = rt::exists(rt::lower(text));
    }
    *exists = vuk::logical(found);
  } else if (*mode == 2) {
    bool connected = false;
    if (code == 3 || (rt::in_list(code, {8, 9, 10}) && *unit == 6)) {
      connected = false;
    } else {
      connected = ft::inquire_unit(*unit).opened;
    }
    *exists = vuk::logical(connected);
  } else {
    *ierr = 1;
  }
}

extern "C" void VUKFIL(char* name, const char* ext, const i64* p, flen name_len, flen ext_len) {
  if (name == nullptr || name_len == 0) return;
  const i64 code = vuk::options::opt_int("ICMP");
  const std::string e = vuk::fpad(vuk::fview(ext, ext_len), 3);
  const std::string suffix = code == 4 ? " " + e + " *" : "." + e + "  ";
  // Only the part of the suffix that lies inside the field is written.
  for (i64 k = 0; k < static_cast<i64>(suffix.size()); ++k) {
    const i64 pos = rt::clamp_position(*p, name_len) + k;
    if (pos >= 1 && pos <= static_cast<i64>(name_len)) name[pos - 1] = suffix[k];
  }
  const std::string lowered = rt::lower(vuk::fview(name, name_len));
  vuk::fassign(name, name_len, lowered);
}
