// Labels and 40-character descriptions of QP constraint indices, as every QP report and the
// basis updates print them.
#include <string>
#include <string_view>

#include "host/vuk_host.h"
#include "include/fstring.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;

namespace {

constexpr flen kDescription = 40;

// Element I (1-based) of a description array whose elements are LEN characters long.
std::string_view element(const char* base, flen len, i64 i) {
  return vuk::fview(base + static_cast<flen>(i - 1) * len, len);
}

}  // namespace

extern "C" void GETBND(const i64* m, const i64* nlb, const i64* nub, const i64* ibl, const i64* ibu,
                       const i64* k, i64* j, char* label, flen label_len) {
  const i64 kk = *k;
  std::string_view text = "None ";
  if (kk < 0) {
    *j = -kk;
  } else if (kk == 0) {
    *j = 1;
  } else if (kk <= *m) {
    text = "Eqn  ";
    *j = kk;
  } else if (kk <= *m + *nlb) {
    text = "Lower";
    *j = Array1<const i64>(ibl)(kk - *m);
  } else if (kk <= *m + *nlb + *nub) {
    text = "Upper";
    *j = Array1<const i64>(ibu)(kk - *m - *nlb);
  } else {
    *j = 1;
  }
  vuk::fassign(label, label_len, text);
}

extern "C" void GETDSC(const i64* m, const i64* nlb, const i64* nub, const i64* ibl, const i64* ibu,
                       const char* var_desc, const char* eq_desc, const i64* k, const i64* var_map,
                       const i64* eq_map, i64* j, char* dtext, flen var_desc_len, flen eq_desc_len,
                       flen dtext_len) {
  const i64 kk = *k;
  const Array1<const i64> vmap(var_map);
  const auto variable = [&](std::string_view prefix, i64 v) {
    *j = v;
    std::string text(prefix);
    text += element(var_desc, var_desc_len, vmap(v));
    return text;
  };

  std::string text;
  if (kk < 0) {
    text = variable("Iz column ", -kk);
  } else if (kk == 0) {
    *j = 1;
    text = "No constraint will be hit, KNEXT = 0";
  } else if (kk <= *m) {
    *j = kk;
    text = element(eq_desc, eq_desc_len, Array1<const i64>(eq_map)(kk));
  } else if (kk <= *m + *nlb) {
    text = variable("Lower bnd ", Array1<const i64>(ibl)(kk - *m));
  } else if (kk <= *m + *nlb + *nub) {
    text = variable("Upper Bnd ", Array1<const i64>(ibu)(kk - *m - *nlb));
  } else {
    *j = 1;
  }
  // The description is 40 characters whatever the lengths of its parts.
  vuk::fassign(dtext, dtext_len, vuk::fpad(text, kDescription));
}
