// Set-up of a DMDSTD model: its collocation data from the MCD file, the layout of its
// workspace, and the points and weights of every spline.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "dmd/dmd_messages.h"
#include "dmd/driver_layout.h"
#include "dmd/setup_messages.h"
#include "dmd/vuk_dmd.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/stop.h"

Dmdpm2 DMDPM2 = {50, 20, 15};
static_assert(offsetof(Dmdpm2, echo_unit) == 8);

namespace vuk::dmd {
namespace {

std::string mcd_value(i64 v) {
  return fortran::fmt_i(v, 6);
}

// The unsmoothed lists that the residual pass can use safely: every unsmoothed variable pairs
// a row of its point (1..NEQ) with a model row (1..NEQ).
std::vector<SizeRow> unusable_lists(i64 ny, i64 nuv, i64 neq, const i64* iusm, const i64* iuseq) {
  if (nuv > ny) return {{"NUV", ny, mcd_value(nuv)}};
  std::vector<SizeRow> rows;
  for (i64 k = 1; k <= nuv; ++k) {
    const i64 v = iusm[k - 1], q = iuseq[k - 1];
    if (v < 1 || v > std::min(ny, neq))
      rows.push_back({"IUSM(" + std::to_string(k) + ")", std::min(ny, neq), mcd_value(v)});
    if (q < 1 || q > neq) rows.push_back({"IUSEQ(" + std::to_string(k) + ")", neq, mcd_value(q)});
  }
  return rows;
}

// Splines of length 0, which the derivatives would divide by.
std::vector<SizeRow> empty_splines(i64 ns, const double* zf) {
  std::vector<SizeRow> rows;
  for (i64 e = 1; e <= ns; ++e)
    if (zf[e] - zf[e - 1] == 0.0) rows.push_back({"SPLINE", e, "length 0"});
  return rows;
}

}  // namespace

WorkspaceLayout lay_out_workspace(i64 iac, i64 ny, i64 nu, i64 ns, i64 nm) {
  WorkspaceLayout l{};
  const i64 nst = nm * ns, nsm = nm * ns * nm;
  l.iac = iac;
  l.ixp = l.iac + nsm;
  l.id1 = l.ixp + nst;
  l.id2 = l.id1 + nst;
  l.id3 = l.id2 + nst;
  l.irt = l.id3 + nst;
  l.idf = l.irt + nst;
  l.idl = l.idf + ny * ns;
  l.iu1 = l.idl + ny * ns;
  l.iy1 = l.iu1 + nu;
  l.end = l.iy1 + ny * nm * ns;
  return l;
}

void workspace_too_short(i64 lw, i64 needed) {
  const i64 path_len = std::clamp<i64>(VUK_OPTIME.dmd_path_length - 1, 0, 80);
  setup_box(
      {"  Error return from the [DMD] system: ", "  [DMD] Workspace allocated too small for: ", "",
       "  " + std::string(VUK_OPTIME.dmd_path, static_cast<std::size_t>(path_len)), "",
       "  Workspace allocated = " + fortran::fmt_i(lw, 6),
       "  Workspace needed    = " + fortran::fmt_i(needed, 6), "",
       "  Action: Please report the contents of this", "  message to QuelmarTech personnel"});
  fortran::error_stop();
}

}  // namespace vuk::dmd

using vuk::i64;

extern "C" void DMDDAT(i64* ny, i64* nu, i64* nuv, i64* nzero, i64* neq, i64* ns, i64* nm,
                       const i64* nsi, const i64* ntm, i64* nyi, double* dz, double* zstop,
                       double* zf, i64* ntdmd, double* h, i64* iusm, i64* iusmx, i64* iuseq,
                       i64* iusmeq, i64* method, const i64* nymax, i64* info) {
  using namespace vuk::dmd;
  namespace options = vuk::options;
  const std::string name = options::opt_char("MDL", 32);
  const std::string dir = options::opt_char("MDIR", 80);
  char title[5 * 80];
  double scratch[4] = {};
  char names[2] = {' ', ' '};
  const i64 mode = 1;
  i64 nerr = 0;
  VUK_MCDFIL(dir.data(), name.data(), title, ny, nu, nuv, nzero, neq, ns, nsi, dz, zstop, method,
             zf, ntdmd, iusm, iuseq, &mode, nymax, &scratch[0], &scratch[1], &names[0], &names[1],
             &scratch[2], &scratch[3], &nerr, dir.size(), name.size(), 80, 1, 1);
  if (nerr != 0) {
    *info = -1;
    return;
  }
  // The reader has held NS within 0..NSI.
  *nm = 0;
  *nyi = 0;
  for (i64 e = 1; e <= *ns; ++e) {
    *nm = std::max(*nm, ntdmd[e - 1]);
    *nyi += ntdmd[e - 1];
  }
  // The marks below are written for 1..NY into arrays of NYMAX entries, and the residual
  // pass indexes its rows by the unsmoothed lists and divides by the spline lengths.
  const auto refuse = [&](std::string_view what, const std::vector<SizeRow>& rows) {
    if (rows.empty()) return false;
    *info = -1;
    sizing_box("DMDDAT", what, rows);
    return true;
  };
  if (refuse("Parameter sizing does not agree with data",
             *ny > *nymax ? std::vector<SizeRow>{{"NYMAX", *nymax, mcd_value(*ny)}}
                          : std::vector<SizeRow>{}) ||
      refuse("Unsmoothed variable lists do not fit the model",
             unusable_lists(*ny, *nuv, *neq, iusm, iuseq)) ||
      refuse("Spline boundaries do not enclose every spline", empty_splines(*ns, zf)))
    return;
  for (i64 i = 1; i <= *ny; ++i) iusmx[i - 1] = iusmeq[i - 1] = 0;
  for (i64 k = 1; k <= *nuv; ++k) {
    iusmx[iusm[k - 1] - 1] = 1;
    iusmeq[iusm[k - 1] - 1] = iuseq[k - 1];
  }
  if (*nsi < *ns || *ntm < *nm) {
    *info = -1;
    sizing_box("DMDDAT", "Parameter sizing does not agree with data",
               {{"NSI", *nsi, mcd_value(*ns)}, {"NTM", *ntm, mcd_value(*nm)}});
    return;
  }
  for (i64 e = 1; e <= *ns; ++e) h[e - 1] = zf[e] - zf[e - 1];
}

extern "C" void DMDWRK(const i64* ny, const i64* nu, const i64* nzero, const i64* neq,
                       const i64* ns, const i64* nm, i64* nst, i64* nsm, const i64* lw, i64* is1,
                       i64* ir1, i64* iac, i64* ixp, i64* id1, i64* id2, i64* id3, i64* irt,
                       i64* idf, i64* idl, i64* iu1, i64* iy1, i64* info) {
  using namespace vuk::dmd;
  *nst = *nm * *ns;
  *nsm = *nm * *ns * *nm;
  *is1 = 1;
  *ir1 = *ny + 1;
  const WorkspaceLayout l = lay_out_workspace(*ir1 + std::max(*neq, *nzero), *ny, *nu, *ns, *nm);
  *iac = l.iac;
  *ixp = l.ixp;
  *id1 = l.id1;
  *id2 = l.id2;
  *id3 = l.id3;
  *irt = l.irt;
  *idf = l.idf;
  *idl = l.idl;
  *iu1 = l.iu1;
  *iy1 = l.iy1;
  if (*lw >= l.end) return;
  *info = -1;
  workspace_too_short(*lw, l.end);
}

extern "C" void DMDDRV(i64* nsm, i64* nst, double* ac, double* d1, double* d2, double* d3,
                       double* root, i64* n0, i64* n1, i64* np, double* alfa, double* beta,
                       const i64* method, const i64* ntdmd, const i64* ns, const i64* nsi,
                       i64* info) {
  // The per-spline arrays hold NSI entries.
  if (std::max(*nsm, *nst) <= 0 || *ns > *nsi) {
    *info = -1;
    return;
  }
  i64 nm = 0;
  for (i64 e = 1; e <= *ns; ++e) {
    n0[e - 1] = 1;
    n1[e - 1] = 1;
    np[e - 1] = ntdmd[e - 1] - 2;
    nm = std::max(nm, ntdmd[e - 1]);
  }
  double a = 0.0, b = 0.0;
  if (*method == 2) a = 1.0;
  if (*method >= 3) b = 1.0;
  if (*method == 4) a = b;
  for (i64 e = 1; e <= *ns; ++e) {
    alfa[e - 1] = a;
    beta[e - 1] = b;
  }
  *nst = nm * *ns;
  *nsm = nm * *ns * nm;
  DMDSET(nsi, ns, nst, nsm, &nm, alfa, beta, ac, d1, d2, d3, root, np, n0, n1, ntdmd);
}
