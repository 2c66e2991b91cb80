// Callbacks of DMDMSD model routines: the current collocation point, and ready-made Jacobian
// entries of a collocation row and of a derivative-continuity row at a spline end.
#include <cctype>
#include <string>
#include <string_view>

#include "dmd/dmd_messages.h"
#include "dmd/vuk_dmd.h"
#include "platform/fortran/format.h"

using vuk::i64;

extern "C" int64_t VUK_DMDINFO(const char* key, size_t key_len) {
  // The key's first four characters after its leading blanks, upper-cased and blank-padded;
  // model routines ask at every point, so nothing is allocated.
  std::size_t first = 0;
  while (first < key_len && static_cast<unsigned char>(key[first]) <= ' ') ++first;
  char word[4] = {' ', ' ', ' ', ' '};
  for (std::size_t k = 0; k < 4 && first + k < key_len; ++k)
    word[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[first + k])));
  const std::string_view w(word, 4);
  if (w == "POIN") return VUK_DMDCUR.point;
  if (w == "ORDE") return VUK_DMDCUR.order;
  if (w == "NSPL") return VUK_DMDCUR.nspl;
  if (w == "NEXT") return VUK_DMDCUR.next;
  if (w == "MAXP") return VUK_DMDCUR.maxp;
  return -1;
}

extern "C" void VUK_DMDMSDJC(i64* count, const double* wrow, const double* dfdy,
                             const double* dfdyp, double* dfdx) {
  // The current point as VUK_DMDINFO gives it.
  const i64 order = VUK_DMDCUR.order, point = VUK_DMDCUR.point;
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
  const i64 order = VUK_DMDCUR.order, point = VUK_DMDCUR.point;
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
  const i64 next = VUK_DMDCUR.next;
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
  const i64 maxp = VUK_DMDCUR.maxp;
  const i64 off = (maxp - order) * maxp;
  for (i64 k = 1; k <= next + 1; ++k) dfdx[(*count)++] = -srow[off + k - 1];
}
