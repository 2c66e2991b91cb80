#include "linalg/basis_dump.h"

#include <string>
#include <string_view>

#include "linalg/binary_words.h"
#include "linalg/lu_messages.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/vuk_runtime.h"

namespace vuk::linalg {
namespace {

namespace ft = vuk::fortran;

constexpr flen kNameLen = 60;

void write_text(i64 unit, i64 n, i64 m, i64 ne, const i64* jcn, const i64* irn, const double* a) {
  ft::write_record(unit, " " + ft::fmt_i(n, 9) + "," + ft::fmt_i(m, 9) + "," + ft::fmt_i(ne, 9));
  for (i64 e = 0; e < ne; ++e) {
    ft::write_record(unit, " " + ft::fmt_i(jcn[e], 9) + "," + ft::fmt_i(irn[e], 9) + "," +
                               ft::fmt_d(a[e], 18, 7, 1));
  }
}

void write_binary(i64 unit, i64 n, i64 m, i64 ne, const i64* jcn, const i64* irn, const double* a) {
  WordWriter head(3);
  head.put(n);
  head.put(m);
  head.put(ne);
  ft::write_unformatted(unit, head.bytes());
  for (i64 e = 0; e < ne; ++e) {
    WordWriter entry(3);
    entry.put(jcn[e]);
    entry.put(irn[e]);
    entry.put(a[e]);
    ft::write_unformatted(unit, entry.bytes());
  }
}

}  // namespace

void write_basis_dump(DumpForm form, i64 n, i64 m, i64 ne, const i64* jcn, const i64* irn,
                      const double* a) {
  const bool text = form == DumpForm::Text;
  const std::string name = options::opt_char("MCUR", kNameLen);
  const std::string_view ext = text ? "MTX" : "MBX";
  const std::string_view how = text ? " " : "ACCESS=SEQUENTIAL, FORM=UNFORMATTED";
  const i64 unit = OPTUIO.data_unit;
  i64 ierr = 0;
  VUK_OPEN(&unit, " ", name.data(), ext.data(), how.data(), &ierr, 1, name.size(), ext.size(),
           how.size());
  if (ierr != 0) {
    send_lines("STD,OUT", {"==> Error in opening " + std::string(ext) + " file"});
    return;
  }
  if (text) {
    write_text(unit, n, m, ne, jcn, irn, a);
  } else {
    write_binary(unit, n, m, ne, jcn, irn, a);
  }
  constexpr std::string_view kKeep = "STATUS=KEEP";
  VUK_CLOSE(&unit, kKeep.data(), &ierr, kKeep.size());
}

}  // namespace vuk::linalg
