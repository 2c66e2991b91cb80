// The console tool that generates the model data of a DMD model, its MPD and RUV files, from
// the collocation data: the sizes of the discretised model, a descriptor for every variable
// and equation, a linear initial profile and the degrees of freedom.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/mpd_file.h"
#include "datafiles/vuk_datafiles.h"
#include "dmd/vuk_dmd.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/vuk_runtime.h"

using vuk::flen;
using vuk::i64;

namespace vuk::dmd {
namespace {

namespace ft = vuk::fortran;

constexpr flen kDescLen = 30;
constexpr flen kTagLen = 65;
constexpr flen kTitleLen = VUK_LABEL_WIDTH;
constexpr flen kTitlesLen = 5 * kTitleLen;

ft::Unit console() {
  return VUK_INT("STD", 3);
}

void say(std::string_view line) {
  ft::write_record(console(), line);
}

std::string i_(i64 v, int w) {
  return ft::fmt_i(v, w);
}

std::string initial_equation(i64 i) {
  return "Initial Equation " + i_(i, 4);
}
std::string discretised_equation(i64 i, i64 e, i64 j) {
  return "Discr Eq" + i_(i, 4) + ": Spline" + i_(e, 4) + ", Pt " + i_(j, 1);
}
std::string smoothing_row(i64 i, i64 e) {
  return "Smoothing Var" + i_(i, 4) + ": Spline" + i_(e, 4) + "->" + i_(e + 1, 4);
}
std::string connection_row(i64 i, i64 e) {
  return "Cxn Eq Var" + i_(i, 4) + ": Spline" + i_(e, 4) + "->" + i_(e + 1, 4);
}

// Variable I at point J of spline E: its name with the point tag in columns 16 to 22, or a
// generated descriptor when the name starts with a blank.
std::string discretised_variable(std::string_view name, i64 i, i64 e, i64 j) {
  if (name.empty() || name[0] == ' ')
    return "Discr" + i_(i, 4) + ":Spl" + i_(e, 4) + ",Pt " + i_(j, 1);
  std::string d = fpad(name, kDescLen);
  d.replace(15, 7, "[" + i_(e, 3) + "," + i_(j, 1) + "]");
  return d;
}

enum class Menu { NoFile, Consistent, Inconsistent };

void show_menu(Menu menu) {
  say("");
  switch (menu) {
    case Menu::NoFile:
      say(" No model file data currently exists ");
      say(" You may do one of the following");
      say("");
      say("    0 - Don't write out Model data");
      say("    1 - Initialize Model data with MCD file initial values");
      say("    2 - Initialize Model data with default initial values");
      break;
    case Menu::Consistent:
      say(" A model file data exists and the number of Variables ");
      say(" and Equations are consistent with the MCD data.");
      say(" You may do one of the following");
      say("");
      say("    0 - Don't overwrite Model data");
      say("    1 - Overwrite Model data with MCD file initial values");
      say("    2 - Overwrite Model data with default initial values");
      say("    3 - Overwrite Model data with current values and any modifications");
      break;
    case Menu::Inconsistent:
      say(" A model data file exists, but the number of Variables");
      say(" or Equations in it is inconsistent with the MCD data.");
      say(" You may do one of the following");
      say("");
      say("    0 - Don't Overwrite Model data");
      say("    1 - Initialize Model data with MCD file initial values");
      say("    2 - Initialize Model data with default initial values");
      break;
  }
  say("");
}

i64 ask_option(Menu menu) {
  const i64 def = menu == Menu::NoFile ? 1 : 0;
  const i64 highest = menu == Menu::Consistent ? 3 : 2;
  for (;;) {
    show_menu(menu);
    const i64 answer = VUK_INTANS("Enter Option", &def, 12);
    if (answer >= 0 && answer <= highest) return answer;
    say("");
    say(" *** Invalid Option ***");
    say("");
  }
}

void file_error(std::string_view kind, std::string_view path) {
  const ft::Unit std_unit = OPTUIO.std_unit;
  ft::write_record(std_unit, " ");
  ft::write_record(std_unit, "");
  ft::write_record(std_unit, std::string(10, ' ') + "Error writing " + std::string(kind) +
                                 " data for " + std::string(path));
  VUK_PAUSE();
}

}  // namespace
}  // namespace vuk::dmd

extern "C" void VUK_DMDMVD(const i64* ny, const i64* nu, const i64* nuv, const i64* neq,
                           const i64* ntdmd, const i64* ns, void*, void*, void*, char* bnd,
                           char* prb, char* pob, char* oob, int8_t* str, char* spc, char* prt,
                           char* desc, char* tag, char* eqdesc, i64* ilb, i64* iub, i64* idum,
                           double* xlb, double* xub, double* x, double* xsb, const char* modnam,
                           const i64* nzero, const double* ystart, const double* yend,
                           const char* yname, const char* uname, const i64* iuseq, const i64* iusm,
                           const double* uinit, void*, i64* n, i64* m, double* densty, i64* nz,
                           i64* minrow, i64* maxrow, i64* ngroup, const i64* titlok, char* title,
                           size_t, size_t, size_t, size_t, size_t, size_t, size_t, size_t, size_t,
                           size_t, size_t modnam_len) {
  using namespace vuk::dmd;
  using vuk::fassign;
  OPTEXT.extended_tags = 1;
  // The class goes after the trimmed name, so that a blank-padded name keeps it in the entry.
  char models[80];
  fassign(models, sizeof models,
          std::string(vuk::frtrim(vuk::fview(modnam, modnam_len))) + ",DMDSTD");
  std::string tmvd(title, kTitlesLen);

  const i64 nold = *n, mold = *m;
  i64 nyi = 0, rows = *nzero;
  for (i64 e = 1; e <= *ns; ++e) {
    nyi += ntdmd[e - 1];
    rows += (ntdmd[e - 1] - 1) * *neq + (e > 1 ? *ny : 0);
  }
  *n = *nu + *ny * nyi;
  *m = rows;

  const std::string_view path = vuk::datafiles::problem_base_name();
  i64 exists = 0, istat = 0;
  VUK_INQMDL(" ", path.data(), "RUV", &exists, &istat, 1, path.size(), 3);
  if (istat != 0) return;
  const bool consistent = exists != 0 && nold == *n && mold == *m;
  const Menu menu = consistent ? Menu::Consistent : exists != 0 ? Menu::Inconsistent : Menu::NoFile;
  const i64 option = ask_option(menu);
  if (option == 0) return;

  i64 nlb = *n, nub = *n;
  i64 ruv_mode = 0;
  if (option == 1) {
    for (i64 k = 1; k <= *n; ++k) {
      ilb[k - 1] = iub[k - 1] = k;
      bnd[k - 1] = 'S';
      prb[k - 1] = 'B';
      spc[k - 1] = pob[k - 1] = oob[k - 1] = prt[k - 1] = ' ';
      str[k - 1] = 0;
      vuk::fblank(tag + (k - 1) * kTagLen, kTagLen);
      xlb[k - 1] = -1e20;
      xub[k - 1] = 1e20;
      xsb[k - 1] = 2e20;
    }
    i64 row = 0;
    const auto equation = [&](const std::string& text) {
      fassign(eqdesc + row++ * kTagLen, kTagLen, text);
    };
    for (i64 i = 1; i <= *nzero; ++i) equation(initial_equation(i));
    for (i64 e = 1; e <= *ns; ++e)
      for (i64 j = 2; j <= ntdmd[e - 1]; ++j)
        for (i64 i = 1; i <= *neq; ++i) {
          std::string text = discretised_equation(i, e, j);
          if (j == ntdmd[e - 1] && e < *ns) {
            text = smoothing_row(i, e);
            for (i64 u = 1; u <= *nuv; ++u)
              if (iusm[u - 1] == i) text = discretised_equation(iuseq[u - 1], e, j);
          }
          equation(text);
        }
    for (i64 i = 1; i <= *ny; ++i)
      for (i64 e = 1; e < *ns; ++e) equation(connection_row(i, e));

    i64 k = 0, point = 0;
    for (i64 e = 1; e <= *ns; ++e)
      for (i64 j = 1; j <= ntdmd[e - 1]; ++j, ++point) {
        // A profile of a single point has no end to run to: it keeps the start value.
        const double f = nyi > 1 ? static_cast<double>(point) / static_cast<double>(nyi - 1) : 0.0;
        for (i64 i = 1; i <= *ny; ++i, ++k) {
          const std::string_view name(yname + (i - 1) * kDescLen, kDescLen);
          fassign(desc + k * kDescLen, kDescLen, discretised_variable(name, i, e, j));
          x[k] = ystart[i - 1] + f * (yend[i - 1] - ystart[i - 1]);
          if (i > *neq && (j != 1 || e == 1)) prb[k] = 'N';
        }
      }
    for (i64 i = 1; i <= *nu; ++i, ++k) {
      const std::string_view name(uname + (i - 1) * kDescLen, kDescLen);
      fassign(desc + k * kDescLen, kDescLen,
              name[0] == ' ' ? "Non-Discretized Var" + i_(i, 4) : std::string(name));
      x[k] = uinit[i - 1];
    }
    for (i64 i = 1; i <= *neq + *nu - *nzero; ++i) {
      const i64 at = i <= *neq ? i : *ny * nyi + i - *neq;
      if (at >= 1 && at <= *n) prb[at - 1] = 'N';
    }
  } else if (option == 2) {
    ruv_mode = -1;
  } else {
    const i64 read = 1;
    VUK_MVDFIL(" ", path.data(), tmvd.data(), &OPTSWCH.external_mode, n, m, &nlb, &nub, x, xlb, xub,
               xsb, ilb, iub, idum, desc, tag, eqdesc, bnd, prb, pob, oob, prt, str, spc, &read,
               &istat, 1, path.size(), kTitleLen);
    if (istat < 0) {
      file_error("RUV", path);
      return;
    }
    nlb = nub = *n;
  }

  const std::string_view problem_titles(&OPTLBL.line[0][0], kTitlesLen);
  if (*titlok == 0 || !consistent || ruv_mode == -1) fassign(title, kTitlesLen, problem_titles);
  if (exists == 0 || !consistent || ruv_mode == -1) tmvd.assign(problem_titles);

  i64 nmodel = 1, maxmdl = 1, nclass = 0, x1 = 0, x2 = 0, x3 = 0, write = 0;
  VUK_MPDFIL(" ", path.data(), title, &OPTSWCH.external_mode, n, m, &nlb, &nub, nz, minrow, maxrow,
             ngroup, densty, models, &nmodel, &maxmdl, &nclass, &x1, &x2, &x3, &write, &istat, 1,
             path.size(), kTitleLen, sizeof models);
  if (istat < 0) {
    file_error("MPD", path);
    return;
  }
  VUK_MVDFIL(" ", path.data(), tmvd.data(), &OPTSWCH.external_mode, n, m, &nlb, &nub, x, xlb, xub,
             xsb, ilb, iub, idum, desc, tag, eqdesc, bnd, prb, pob, oob, prt, str, spc, &ruv_mode,
             &istat, 1, path.size(), kTitleLen);
  if (istat < 0) file_error("RUV", path);
}
