#include "dmd/collocation_pass.h"

#include <string>

#include "dmd/dmd_messages.h"
#include "platform/fortran/format.h"

namespace vuk::dmd {

void derivative_continuity(const PassArrays& a, i64 nzero, i64 neq, double* f, double* fsave,
                           const i64* iusmx, const i64* iusmeq) {
  i64 b = nzero + (a.ntdmd[0] - 2) * neq;
  for (i64 e = 1; e < a.ns; ++e) {
    if (e > 1) b += (a.ntdmd[e - 1] - 1) * neq;
    std::copy(f + b, f + b + neq, fsave);
    for (i64 i = 0; i < neq; ++i) f[b + i] = a.dl[(e - 1) * a.ny + i] - a.df[e * a.ny + i];
    for (i64 i = 0; i < a.ny; ++i)
      if (iusmx[i] != 0) f[b + i] = fsave[iusmeq[i] - 1];
  }
}

i64 value_continuity_rows(const PassArrays& a, double* f, i64 row) {
  for (i64 i = 0; i < a.ny; ++i) {
    for (i64 e = 1; e < a.ns; ++e) f[row++] = a.y_at(a.ntdmd[e - 1], e)[i] - a.y_at(1, e + 1)[i];
  }
  return row;
}

i64 value_continuity_entries(i64 ny, i64 ns, double* dfdx, i64 count) {
  for (i64 i = 0; i < ny; ++i) {
    for (i64 e = 1; e < ns; ++e) {
      dfdx[count++] = 1.0;
      dfdx[count++] = -1.0;
    }
  }
  return count;
}

bool entries_match(const MsdPassArgs& p, i64 placed, bool exact, i64* info) {
  const i64 nonzeros = p.m >= 0 ? p.ip[p.m] - p.ip[0] : 0;
  if (exact ? placed == nonzeros : placed <= nonzeros) return true;
  *info = -1;
  model_call_box(
      "  Error return " + std::string(p.routine) + " called by model",
      {"  Jacobian entries do not match the model structure",
       "  Entries of the pass      = " + fortran::fmt_i(placed, 10),
       "  Non-zeros of the model   = " + fortran::fmt_i(nonzeros, 10), "",
       "  Action : Verify the entries that the model", "  routine places at every point."},
      false);
  return false;
}

}  // namespace vuk::dmd
