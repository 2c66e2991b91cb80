// Objective include files: the Fortran lines that give each objective variable of a case its
// place in the solver's variable vector, and the two text helpers that go with them.
#include <algorithm>
#include <string>
#include <string_view>

#include "datafiles/vuk_datafiles.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"
#include "tools/vuk_tools.h"

using vuk::flen;
using vuk::i64;

namespace vuk::tools {
namespace {

constexpr std::string_view kDashLine =
    "C-----------------------------------------------------------------------";
// Names are looked at in their first 40 columns.
constexpr i64 kNameLook = 40;

// The width of the names in the file: 21 for the short tag form, 41 for the extended one,
// decided by the first name for all of them.
flen name_width(const char* first_name, flen name_len) {
  i64 extended = 0;
  EXTDTR(first_name, &extended, name_len);
  return extended == 0 ? 21 : 41;
}

}  // namespace
}  // namespace vuk::tools

extern "C" void SLENTH(i64* len, const char* string, size_t string_len) {
  if (*len <= 0) return;
  i64 k = std::min<i64>(*len, static_cast<i64>(string_len));
  while (k > 0 && string[k - 1] == ' ') --k;
  *len = k;
}

// KEY takes TOKEN up to its first "_"; NAME the word after it, up to the first blank of
// TOKEN or its end, with every "_" before a digit made "(" (the first) or "," and a ")" after
// the name when there is room for it in NAME.
extern "C" void GETKEY(const char* token, char* key, char* name, size_t token_len, size_t key_len,
                       size_t name_len) {
  const std::string_view t(token, token_len);
  vuk::fblank(key, key_len);
  vuk::fblank(name, name_len);
  const std::size_t u = t.find('_');
  const std::size_t b = std::min(t.find(' '), t.size());
  if (u != std::string_view::npos && u > 0) vuk::fassign(key, key_len, t.substr(0, u));
  const std::size_t from = u == std::string_view::npos ? 0 : u + 1;
  if (b < from) return;
  vuk::fassign(name, name_len, t.substr(from, b - from));
  bool replaced = false;
  for (std::size_t k = 0; k + 1 < name_len; ++k) {
    if (name[k] != '_' || name[k + 1] < '0' || name[k + 1] > '9') continue;
    name[k] = replaced ? ',' : '(';
    replaced = true;
  }
  if (!replaced) return;
  const std::string_view n(name, name_len);
  if (const std::size_t blank = n.find(' '); blank != std::string_view::npos) name[blank] = ')';
}

// The include file <FILE>.POB (MODE 1) or <FILE>.OOB (MODE 2). A marked variable whose name
// is blank in its first 40 columns gets no line: STATUS -1, in MODE 1 a message on STD, and
// the file is deleted at the end. A file that cannot be opened is named on STD (STATUS -1).
extern "C" void OBJINC(const i64* n, const char* mark, char* name, const i64* mode,
                       const char* file, i64* status, size_t mark_len, size_t name_len,
                       size_t file_len) {
  using namespace vuk::tools;
  namespace ft = vuk::fortran;
  *status = 1;
  const flen width = *n > 0 ? name_width(name, name_len) : 21;
  std::string_view ext, title;
  if (*mode == 1) {
    ext = "POB";
    title = "C    PARAMETER Problem Mapping from \"model\" RUV data.";
  } else if (*mode == 2) {
    ext = "OOB";
    title = "C    OPTIMIZE Problem Mapping from \"model\" RUV data.";
  } else {
    *status = -1;
    return;
  }
  const std::string shown =
      std::string(file, static_cast<std::size_t>(VUK_STRLEN(file, file_len))) + "." +
      std::string(ext);
  const i64 unit = OPTUIO.data_unit;
  i64 ierr = 0;
  VUK_OPEN(&unit, " ", file, ext.data(), "STATUS=NEW", &ierr, 1, file_len, ext.size(), 10);
  if (ierr != 0) {
    vuk::send_message("STD", {" Unable to open include file: " + shown});
    *status = -1;
    return;
  }
  std::string out;
  const auto line = [&](std::string_view text) {
    out.append(text);
    out.push_back('\n');
  };
  line(kDashLine);
  line("C");
  line(title);
  line("C");
  line("C");
  for (i64 i = 1; i <= *n; ++i) {
    if (mark_len == 0 || mark[(i - 1) * mark_len] != '*') continue;
    char* nm = name + (i - 1) * name_len;
    i64 len = std::min<i64>(kNameLook, static_cast<i64>(name_len));
    SLENTH(&len, nm, name_len);
    if (len == 0) {
      *status = -1;
      if (*mode == 1)
        vuk::send_message("STD", {" " + shown + " File Write Error: Index-" + ft::fmt_i(i, 5) +
                                  "   Missing FORTRAN Variable Name"});
      continue;
    }
    const flen w = std::min<flen>(width, name_len);
    if (nm[0] >= '0' && nm[0] <= '9') {
      line("C WARNING=> Illegal FORTRAN variable name " + std::string(nm, w));
      line("C was prefixed by X (model name begins with a number).");
      const std::string prefixed = "X" + std::string(nm, w - 1);
      vuk::fassign(nm, w, prefixed);
    }
    line("      " + vuk::fpad(std::string_view(nm, w), width) + " = X(" + ft::fmt_i(i, 5) + ")");
  }
  line("C");
  line(kDashLine);
  const bool written = ft::write_records(unit, out) == ft::kOk;
  if (!written) *status = -1;
  i64 cerr = 0;
  CLSFIL(&unit, *status == -1 ? "DEL" : "KEP", &cerr, 3);
}
