// Callbacks of DMDMSD model routines: the current collocation point, and ready-made Jacobian
// entries of a collocation row and of a derivative-continuity row at a spline end.
#include <array>
#include <string>
#include <string_view>

#include "dmd/dmd_messages.h"
#include "dmd/vuk_dmd.h"
#include "include/fstring.h"
#include "platform/fortran/format.h"
#include "runtime/strings.h"

using vuk::i64;

extern "C" int64_t VUK_DMDINFO(const char* key, size_t key_len) {
  // The key's first four characters after its leading blanks, upper-cased.
  const std::string word = vuk::fpad(
      vuk::runtime::upper(vuk::fpad(vuk::runtime::ltrim(vuk::fview(key, key_len)), 80)), 4);
  const std::array<std::pair<std::string_view, const i64*>, 5> members = {{
      {"POIN", &VUK_DMDCUR.point},
      {"ORDE", &VUK_DMDCUR.order},
      {"NSPL", &VUK_DMDCUR.nspl},
      {"NEXT", &VUK_DMDCUR.next},
      {"MAXP", &VUK_DMDCUR.maxp},
  }};
  for (const auto& [name, value] : members)
    if (word == name) return *value;
  return -1;
}

namespace {

i64 current(std::string_view key) {
  return VUK_DMDINFO(key.data(), key.size());
}

}  // namespace

extern "C" void VUK_DMDMSDJC(i64* count, const double* wrow, const double* dfdy,
                             const double* dfdyp, double* dfdx) {
  const i64 order = current("ORDER"), point = current("POINT");
  for (i64 k = 1; k <= order + 1; ++k) {
    // Models of 3-point splines are built without the middle point's own entry in the
    // middle row; the entries follow that structure.
    if (order == 2 && point == 2 && k == 2) continue;
    double entry = *dfdyp * wrow[k - 1];
    if (k == point) entry += *dfdy;
    dfdx[(*count)++] = entry;
  }
}

extern "C" void VUK_DMDMSDSM(i64* count, const double* srow, double* dfdx, i64* info) {
  using namespace vuk::dmd;
  const i64 order = current("ORDER"), point = current("POINT");
  const auto refuse = [&](std::vector<std::string> texts) {
    texts.push_back("  Current point in spline = " + vuk::fortran::fmt_i(point, 2));
    texts.push_back("  Current spline order    = " + vuk::fortran::fmt_i(order, 2));
    texts.insert(texts.end(), {"", "  Action : Verify that smoothing is done"});
    *info = -1;
    return texts;
  };
  if (point != order + 1) {
    std::vector<std::string> texts = refuse({"  Current point not the last in the current spline"});
    texts.push_back("  only at the last point of every spline.");
    model_call_box("  Error return VUK_DMDMSDSM called by model", texts, true);
    return;
  }
  const i64 next = current("NEXT");
  // The last spline has no next one to be continuous with: its entries would come from
  // beyond SG and belong to no row.
  if (next == 0) {
    std::vector<std::string> texts =
        refuse({"  Current spline is the last: it has no next spline"});
    texts.push_back("  only at the last point of inner splines.");
    model_call_box("  Error return VUK_DMDMSDSM called by model", texts, true);
    return;
  }
  for (i64 k = 1; k <= order + 1; ++k) dfdx[(*count)++] = srow[k - 1];
  const i64 maxp = current("MAXP");
  const i64 off = (maxp - order) * maxp;
  for (i64 k = 1; k <= next + 1; ++k) dfdx[(*count)++] = -srow[off + k - 1];
}
