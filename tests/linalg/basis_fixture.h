// Test fixture of the QP basis routines: a small basis problem with the sparse LU arrays it
// needs, the STD and OUT units captured, and the expected message lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "linalg/vuk_linalg.h"
#include "options/option_records.h"
#include "options/vuk_options.h"
#include "platform/sparse/ma48.h"
#include "platform/sparse/vukprt.h"
#include "runtime/message_router.h"
#include "support/captured_units.h"
#include "support/message_records.h"
#include "support/standalone_run.h"
#include "support/temp_dir.h"

namespace vuk::testing {

using Lines = std::vector<std::string>;

inline constexpr fortran::Unit kStd = 73;
inline constexpr fortran::Unit kOut = 70;

// Expected records of a message: each line indented by INDENT blanks unless empty.
inline Lines boxed(int indent, const Lines& lines) {
  Lines r;
  for (const std::string& l : lines)
    r.push_back(rec(l.empty() ? l : std::string(static_cast<flen>(indent), ' ') + l));
  return r;
}

inline const std::string kErrorTop = "+---------------------- ERROR ----------------------+";
inline const std::string kWarningTop = "+------------------- WARNING -----------------------+";
inline const std::string kBottom = "+---------------------------------------------------+";

// The work-space box of the analysis or the factorisation, with its values as written.
inline Lines workspace_box(bool analyse, const std::string& la, const std::string& minimum,
                           const std::string& factor) {
  return boxed(
      10, {"", kErrorTop, "",
           analyse ? "  Insufficient WORK SPACE during ANALYZE phase of "
                   : "  Insufficient WORK SPACE during FACTORIZE",
           analyse ? "  LU decomposition." : "  phase of LU decomposition.", "",
           "  The current size = " + la, "  the minimum size = " + minimum, "",
           "  Action : Add or change the following parameter",
           "           in VUK.INI file:", "           LU Work Space Factorization = " + factor,
           "           or in the ZEZ file: ", "           Work Space = at least " + minimum, "",
           kBottom});
}

// A basis problem: N QP variables, M equation rows held by compressed rows, NLB lower and NUB
// upper bounds, and the working list of N entries; the package arrays are sized for LA.
struct BasisProblem {
  i64 n = 0, m = 0, nlb = 0;
  std::vector<i64> ibl, ibu, jcol, iptr;
  std::vector<double> ja;
  std::vector<i64> list;
  i64 la = 0;

  std::vector<i64> saved, jcn, irn, keep, iw;
  std::vector<double> a, w;
  std::array<double, VUK_MA48_LCNTL> cntl{};
  std::array<i64, VUK_MA48_LICNTL> icntl{};
  std::array<i64, VUK_MA48_LINFO> info{};
  std::array<double, VUK_MA48_LRINFO> rinfo{};
  i64 ne = 0, job = 1, lu_file_mode = 2, lu_file_status = 0;
  i64 status = 1, fresh = kTrue, singular_count = -7;
  std::vector<i64> list1 = std::vector<i64>(100, -9), list2 = list1, list3 = list1;

  // Sizes the arrays for LA entries (A, IRN, JCN exactly LA long) and sets the controls.
  void prepare(i64 entries) {
    la = entries;
    const auto sz = [](i64 k) { return static_cast<std::size_t>(std::max<i64>(k, 0)); };
    saved.assign(sz(n), 0);
    jcn.assign(sz(la), 0);
    irn.assign(sz(la), 0);
    a.assign(sz(la), 0.0);
    keep.assign(sz(10 * n + 7), 0);
    iw.assign(sz(9 * n), 0);
    w.assign(sz(4 * n), 0.0);
    VUK_SETLUP(icntl.data(), cntl.data());
  }

  i64 mnlb() const { return m + nlb; }

  // One call of the factorisation with the current flag and job.
  void factorise() {
    const i64 mn = mnlb(), lkeep = 10 * n + 7, nact = 0, iteration = 0, capacity = 100;
    const std::string prb(static_cast<std::size_t>(std::max<i64>(n, 1)), 'N');
    const std::string spc(static_cast<std::size_t>(std::max<i64>(n, 1)), ' ');
    const std::string vdesc(static_cast<std::size_t>(30 * std::max<i64>(n, 1)), ' ');
    const std::string edesc(static_cast<std::size_t>(65 * std::max<i64>(m, 1)), ' ');
    std::vector<i64> var_map(static_cast<std::size_t>(std::max<i64>(n, 1)));
    std::vector<i64> row_map(static_cast<std::size_t>(std::max<i64>(m, 1)));
    for (std::size_t i = 0; i < var_map.size(); ++i) var_map[i] = static_cast<i64>(i) + 1;
    for (std::size_t i = 0; i < row_map.size(); ++i) row_map[i] = static_cast<i64>(i) + 1;
    const std::vector<double> x(var_map.size(), 1.0), scales(var_map.size(), 1.0);
    LUAFTS(&n, &m, &mn, ibl.data(), ibu.data(), &nact, list.data(), saved.data(), &la, &ne,
           jcol.data(), iptr.data(), ja.data(), &lkeep, jcn.data(), irn.data(), a.data(),
           keep.data(), iw.data(), w.data(), &job, cntl.data(), icntl.data(), info.data(),
           rinfo.data(), &lu_file_mode, &lu_file_status, &status, &fresh, &iteration, prb.data(),
           spc.data(), vdesc.data(), edesc.data(), var_map.data(), row_map.data(), x.data(),
           scales.data(), &singular_count, list1.data(), list2.data(), list3.data(), &capacity, 1,
           1, 30, 65);
  }

  // Solves B x = rhs (TRANS false) with the factors left by the last factorisation.
  std::vector<double> solve(const std::vector<double>& rhs) {
    std::vector<double> x(rhs.size(), 0.0);
    std::array<double, VUK_MA48_LERROR> error{};
    std::array<i64, VUK_MA48_LINFO> sinfo{};
    const i64 trans = kFalse, solve_job = 1;
    MA48CDI(&n, &n, &trans, &solve_job, &la, a.data(), irn.data(), keep.data(), cntl.data(),
            icntl.data(), rhs.data(), x.data(), error.data(), w.data(), iw.data(), sinfo.data());
    EXPECT_EQ(sinfo[0], 0);
    return x;
  }
};

// Defaults, stand-alone run, STD and OUT captured, the message buffer cleared.
class BasisTest : public ::testing::Test {
 protected:
  void SetUp() override { units_ = start_standalone_run({kStd, kOut}); }
  void TearDown() override { end_standalone_run(units_); }

  Lines std_lines() const { return units_->records(kStd); }
  Lines out_lines() const { return units_->records(kOut); }

  // The LU data file a factorisation may save is named after the (blank) problem: it goes to
  // a directory of the test's own.
  ScopedTempDir dir_{"vuk_basis_"};
  ScopedWorkingDir cwd_{dir_.path()};
  std::unique_ptr<CapturedUnits> units_;
};

}  // namespace vuk::testing
