// The variable description of a model: the one entry that reads and writes it, and the
// choice among the external-data hook, the binary form and the text versions.
#include <string>

#include "datafiles/file_messages.h"
#include "datafiles/mpd_file.h"
#include "datafiles/ruv_text.h"
#include "datafiles/variable_description.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"

namespace vuk::datafiles {
namespace {

namespace ft = vuk::fortran;

// Bound types a variable from the external hook may not have: they become D.
void repair_external_bound_types(const VariableDescription& v, const MessageUnits& units) {
  for (i64 i = 1; i <= v.n; ++i) {
    const char b = v.BND(i);
    if (b != 'N' && b != 'L' && b != 'U') continue;
    const Lines box =
        file_box(kFileInformationBox, {"", "  Variable with index number " + ft::fmt_i(i, 6), "",
                                       "  has a bound type of " + std::string(1, b), "",
                                       "  which is illegal in external mode ", "",
                                       "  The bound flag has been changed to D "});
    units.to_out_when_printing(box);
    units.to_std(box);
    v.BND(i) = 'D';
  }
}

void external_error(const MessageUnits& units, std::string_view text) {
  const Lines box = file_box(kFileErrorBox, {"", std::string(text)});
  units.to_std(box);
  units.to_out(box);
}

}  // namespace
}  // namespace vuk::datafiles

using vuk::flen;
using vuk::i64;

extern "C" {

void VUK_MVDEXT(const char*, const char*, char*, const i64*, const i64*, double*, double*, double*,
                double*, char*, char*, char*, char*, char*, char*, char*, char*, int8_t*, char*,
                const double*, const i64*, i64*, flen, flen, flen) {}

void VUK_MVDFIL(const char* dir, const char* name, char* title, const i64* iflag, const i64* n,
                const i64* m, i64* nlb, i64* nub, double* x, double* xlb, double* xub, double* xsb,
                i64* ilb, i64* iub, i64* idum, char* desc, char* tag, char* eqdesc, char* bnd,
                char* prb, char* pob, char* oob, char* prt, int8_t* str, char* spc, const i64* mode,
                i64* istat, flen dir_len, flen name_len, flen title_len) {
  using namespace vuk::datafiles;
  *istat = 1;
  const InfiniteBound inf(VUKBN1.infinite_bound);
  const bool external = (*iflag & 1) != 0;
  if (!external && vuk::options::opt_int("MVFT") >= 1) {
    const i64 keep = 0;
    VUK_MVDBIN(dir, name, title, iflag, &keep, n, m, nlb, nub, x, xlb, xub, xsb, VUKSLK.weight, ilb,
               iub, idum, desc, tag, eqdesc, bnd, prb, pob, oob, prt, str, spc, mode, istat,
               dir_len, name_len, title_len);
    return;
  }
  const MessageUnits units = MessageUnits::current();
  const VariableDescription v = call_arrays(n, m, x, xlb, xub, xsb, ilb, iub, desc, tag, eqdesc,
                                            bnd, prb, pob, oob, prt, str, spc);
  const RuvCall call{vuk::fview(dir, dir_len),
                     vuk::fview(name, name_len),
                     shown_file_name(vuk::fview(dir, dir_len), vuk::fview(name, name_len), "RUV"),
                     title,
                     title_len,
                     *mode};
  bool warning = false;

  if (*mode > 0) {
    preset_bounds(v, inf);
    if (external) {
      for (i64 i = 1; i <= v.n; ++i) {
        v.BND(i) = v.PRB(i) = kNotGiven;
        v.SPC(i) = v.POB(i) = v.OOB(i) = v.PRT(i) = ' ';
        v.STR(i) = 0;
      }
      VUK_MVDEXT(dir, name, title, n, m, x, xlb, xub, xsb, desc, tag, eqdesc, bnd, prb, pob, oob,
                 prt, str, spc, &inf.b, mode, istat, dir_len, name_len, title_len);
      *nlb = *n;
      *nub = *n;
      repair_external_bound_types(v, units);
      if (*istat != 1) {
        external_error(units, "  Error reading in RUV data in external mode       ");
      } else {
        const ValidationResult checks = validate_and_count(v, units);
        if (checks.error) *istat = -1;
        warning = checks.warning;
      }
    } else {
      preset_marks_not_given(v);
      const RuvReadResult r = read_ruv_text(call, v, units, istat);
      *nlb = *n;
      *nub = *n;
      if (r.handed_to_version3) return;
      warning = r.warning;
    }
  } else {
    zero_small_values(v, VUKXSM.small_value);
    if (external) {
      VUK_MVDEXT(dir, name, title, n, m, x, xlb, xub, xsb, desc, tag, eqdesc, bnd, prb, pob, oob,
                 prt, str, spc, &inf.b, mode, istat, dir_len, name_len, title_len);
      if (*istat == 1) return;
      external_error(units, "  Error writing RUV data in external mode       ");
    } else if (VUKSEL.ruv_version == 3) {
      const i64 unit = OPTUIO.data_unit;
      VUK_RUV3(dir, name, title, &unit, &units.std_unit, &units.out_unit, n, m, x, xlb, xub, xsb,
               VUKSLK.weight, desc, tag, eqdesc, bnd, prb, pob, oob, prt, str, spc, mode, istat,
               dir_len, name_len, title_len);
      return;
    } else if (!write_ruv_text(call, v, units, VUKSEL.ruv_version, inf)) {
      *istat = -1;
    }
  }
  closing_boxes(*istat, warning, call.file, units.out_unit);
}

void MVDFIL(const i64* n, const i64* m, i64* nlb, i64* nub, double* x, double* xlb, double* xub,
            double* xsb, i64* ilb, i64* iub, i64* idum, char* desc, char* tag, char* eqdesc,
            char* bnd, char* prb, char* pob, char* oob, char* prt, int8_t* str, char* spc,
            const i64* mode, i64* istat) {
  const std::string_view path = vuk::datafiles::problem_base_name();
  VUK_MVDFIL(" ", path.data(), &OPTLBL.line[0][0], &OPTSWCH.external_mode, n, m, nlb, nub, x, xlb,
             xub, xsb, ilb, iub, idum, desc, tag, eqdesc, bnd, prb, pob, oob, prt, str, spc, mode,
             istat, 1, path.size(), VUK_LABEL_WIDTH);
}

}  // extern "C"
