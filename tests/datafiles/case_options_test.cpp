// The per-case option mapping: every slot of every case lands in its live member, out-of-range
// cases change nothing, and the last case made current stays live.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "options/option_file_records.h"
#include "options/option_records.h"
#include "platform/sparse/vukprt.h"

namespace vuk::testing {
namespace {

// Every record the mapping may write, as bytes.
struct Snapshot {
  Vukpm3 pm3 = VUKPM3;
  Optpm2 pm2 = OPTPM2;
  Optpm4 pm4 = OPTPM4;
  Optpm5 pm5 = OPTPM5;
  Optpm6 pm6 = OPTPM6;
  Optpm8 pm8 = OPTPM8;
  Optpm9 pm9 = OPTPM9;
  Optrpt rpt = OPTRPT;
  Optp11 p11 = OPTP11;
  Vukp12 p12 = VUKP12;
  Vukpm7 pm7 = VUKPM7;
  Vukhsl hsl = VUKHSL;
  Vukscreen screen = VUKSCREEN;
  VukMa28hd ma28 = VUK_MA28HD;
  VukVukrif rif = VUK_VUKRIF;
  Vukprt prt = VUKPRT;
  VukVukob1 ob1 = VUK_VUKOB1;
  Vukcas cas = VUKCAS;

  bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }

  // Puts every record back as it was taken.
  void restore() const {
    VUKPM3 = pm3, OPTPM2 = pm2, OPTPM4 = pm4, OPTPM5 = pm5, OPTPM6 = pm6, OPTPM8 = pm8;
    OPTPM9 = pm9, OPTRPT = rpt, OPTP11 = p11, VUKP12 = p12, VUKPM7 = pm7, VUKHSL = hsl;
    VUKSCREEN = screen, VUK_MA28HD = ma28, VUK_VUKRIF = rif, VUKPRT = prt, VUK_VUKOB1 = ob1;
    VUKCAS = cas;
  }
};

// The live member of each slot as the option list gives it; real slot 9 feeds two members,
// integer slots 3 and 7 none.
template <class Snap>
std::vector<double*> real_members(Snap& s) {
  return {&s.pm5.residual_tol,
          &s.pm5.objective_tol,
          &s.pm3.deriv_perturbation,
          &s.p11.jacobian_approx_tol,
          &s.pm7.qp_tol,
          &s.pm5.line_search_weight,
          &s.pm4.slack_gradient,
          &s.pm5.trust_radius,
          &s.ma28.drop_tol,
          &s.p12.creep_step,
          &s.p11.lu_growth_tol,
          &s.p11.lu_secant_tol,
          &s.pm7.qp_iteration_factor,
          &s.prt.analysis_threshold,
          &s.hsl.trust_size,
          &s.screen.micro_tol,
          &s.screen.adv_objective_tol,
          &s.screen.adv_residual_tol};
}
template <class Snap>
std::vector<i64*> integer_members(Snap& s) {
  return {&s.pm3.max_iterations,
          &s.pm3.print_frequency,
          nullptr,
          &s.pm2.solution_mode,
          &s.pm2.jacobian_frequency,
          &s.pm4.unstructured_lu,
          nullptr,
          &s.pm6.save_ruv,
          &s.pm6.save_jdf,
          &s.pm7.lu_file_mode,
          &s.pm3.sqp_updates,
          &s.pm3.qp_updates,
          &s.pm4.qp_print,
          &s.pm7.qp_diagnostics,
          &s.pm8.variable_scaling,
          &s.pm5.convergence_scaling,
          &s.pm9.search_mode,
          &s.rpt.open_report,
          &s.p12.creep_iterations,
          &s.p12.line_search_count,
          &s.p11.approx_message,
          &s.p12.creep_mode,
          &s.p11.eliminate_small,
          &s.pm8.jacobian_source,
          &s.rif.read_case_file,
          &s.rif.read_mvu_file,
          &s.prt.matrix_dump,
          &s.pm3.min_iterations,
          &s.prt.analysis_strategy,
          &s.pm7.ma48_job,
          &s.hsl.trust_fixed_its,
          &s.hsl.trust_mode,
          &s.screen.save_set_file,
          &s.screen.initial_active_set,
          &s.screen.report_active_set,
          &s.screen.micro_handling,
          &s.screen.micro_max_calls,
          &s.screen.dependency_level,
          &s.hsl.trust_ramp_its,
          &s.screen.adv_conv_mode,
          &s.screen.adv_conv_iterations,
          &s.screen.infeasibility_level};
}

// What making case C current gives from the records BEFORE.
Snapshot expected_after(const Snapshot& before, i64 c) {
  Snapshot e = before;
  const int k = static_cast<int>(c) + 1;
  e.ob1.sense = c == 0 || c == 2 ? e.ob1.sense_reconcile : e.ob1.sense_optimize;
  e.pm6.solution_case = c;
  const auto integers = integer_members(e);
  for (int s = 1; s <= kIntegerSlots; ++s)
    if (integers[s - 1] != nullptr) *integers[s - 1] = e.cas.integer_slot[k - 1][s - 1];
  const auto reals = real_members(e);
  for (int s = 1; s <= kRealSlots; ++s) *reals[s - 1] = e.cas.real_slot[k - 1][s - 1];
  e.hsl.drop_tol = e.cas.real_slot[k - 1][8];
  return e;
}

class CaseOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A value of its own in every slot of every case.
    for (int n = 1; n <= kSolutionCases; ++n) {
      for (int k = 1; k <= kRealSlots; ++k) options::real_slot(n, k) = 1000.0 * n + k + 0.25;
      for (int k = 1; k <= kIntegerSlots; ++k) options::integer_slot(n, k) = 1000 * n + k;
    }
    VUK_VUKOB1.sense_reconcile = 0;
    VUK_VUKOB1.sense_optimize = 1;
    VUK_VUKOB1.sense = 7;
  }
  void TearDown() override { at_start_.restore(); }

 private:
  const Snapshot at_start_;
};

TEST_F(CaseOptionsTest, EachCaseLandsEverySlotInItsLiveMember) {
  for (const i64 c : {0, 1, 2, 3}) {
    SCOPED_TRACE(c);
    VUK_SETDEF();
    VUK_VUKOB1.sense_reconcile = 0;
    VUK_VUKOB1.sense_optimize = 1;
    const Snapshot before;
    VUK_PPDMAP(&c);
    const Snapshot after;
    const Snapshot expected = expected_after(before, c);
    EXPECT_TRUE(after == expected);
    // The same, member by member, for a readable failure.
    const int k = static_cast<int>(c) + 1;
    EXPECT_EQ(VUKPM3.max_iterations, 1000 * k + 1);
    EXPECT_EQ(VUKSCREEN.infeasibility_level, 1000 * k + 42);
    EXPECT_EQ(VUKPRT.matrix_dump, 1000 * k + 27);
    EXPECT_EQ(VUKPRT.analysis_strategy, 1000 * k + 29);
    EXPECT_EQ(VUKPRT.analysis_threshold, 1000.0 * k + 14.25);
    EXPECT_EQ(VUK_MA28HD.drop_tol, 1000.0 * k + 9.25);
    EXPECT_EQ(VUKHSL.drop_tol, 1000.0 * k + 9.25);
    EXPECT_EQ(VUKSCREEN.adv_objective_tol, 1000.0 * k + 17.25);
    EXPECT_EQ(OPTPM6.solution_case, c);
    EXPECT_EQ(VUK_VUKOB1.sense, c % 2 == 0 ? 0 : 1);
  }
}

TEST_F(CaseOptionsTest, CasesOutsideZeroToThreeChangeNothing) {
  for (const i64 c : {i64{4}, i64{-1}, INT64_MIN}) {
    SCOPED_TRACE(c);
    const Snapshot before;
    VUK_PPDMAP(&c);
    EXPECT_TRUE(Snapshot() == before);
  }
}

TEST_F(CaseOptionsTest, TheLastCaseMadeCurrentStaysLive) {
  const Snapshot before;
  for (const i64 c : {0, 1, 2, 3}) VUK_PPDMAP(&c);
  EXPECT_TRUE(Snapshot() == expected_after(before, 3));
  EXPECT_EQ(OPTPM6.solution_case, 3);
}

}  // namespace
}  // namespace vuk::testing
