#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/external_mode.h"
#include "options/option_file_records.h"
#include "options/option_records.h"
#include "options/vuk_options.h"
#include "runtime/message_router.h"
#include "support/captured_units.h"
#include "support/message_records.h"

namespace {

using vuk::i64;
using vuk::testing::rec;

constexpr vuk::fortran::Unit kStd = 73;
constexpr vuk::fortran::Unit kOut = 70;

using Lines = std::vector<std::string>;

// An INFORMATION box with its text lines, each indented by 15 blanks.
Lines box(const Lines& text) {
  const std::string indent(15, ' ');
  Lines r = {rec(""), rec(indent + "+------------------ INFORMATION --------------------+"),
             rec("")};
  for (const std::string& t : text) r.push_back(rec(t.empty() ? t : indent + t));
  r.push_back(rec(""));
  r.push_back(rec(indent + "+---------------------------------------------------+"));
  return r;
}

const Lines kMessageA =
    box({"  External mode cannot be run with the solution ", "  modes ON-LINE:A or ON-LINE:B", "",
         "  The solution mode is reset to ON-LINE:C "});
const Lines kMessageB =
    box({"  External mode cannot be run with the solution ", "  mode OFF-LINE:B", "",
         "  The solution mode is reset to OFF-LINE:A "});
Lines message_c(const std::string& n) {
  return box({"  Illegal value of \"Maximum Iterations\"  ",
              "  \"Maximum Iterations\" can not be negative.", "",
              "  \"Maximum Iterations\" IS reset to => " + n});
}
const Lines kMessageD = box({"  Illegal value of XPRM: XPRM reset to zero. "});
Lines message_e(const std::string& n) {
  return box({"  Illegal value of \"Unstructured LU Factorizations\"",
              "  \"Unstructured LU Factorizations\"",
              "  must be greater than \"Maximum Iterations\" if ",
              "  \"Eliminate Small Nonzeros\" is active AND rigorous ",
              "  factorization is used.                           ", "",
              "   \"Unstructured LU Factorizations\" IS reset to => " + n});
}
const Lines kMessageF = box({"  \"Approximate factorization\" is set to \"Yes\": ", "",
                             "   \"Unstructured LU Factorizations\" IS reset to =>     1"});

// Defaults, stand-alone, STD and OUT captured, the message buffer cleared, external mode off.
class ConsistencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VUK_SETDEF();
    VUKEXE.embedded = vuk::kFalse;
    OPTSWCH.external_mode = vuk::kFalse;
    VUK_MA28HD.drop_tol = 0.0;
    VUKHSL.drop_tol = 0.0;
    units_ = std::make_unique<vuk::testing::CapturedUnits>(
        std::initializer_list<vuk::fortran::Unit>{kStd, kOut});
    const i64 n = kMessageLines;
    VUK_WRITE("INIT", &VUK_WRITECMN.line[0][0], &n, 4, kMessageWidth);
  }
  void TearDown() override {
    units_.reset();
    OPTSWCH.external_mode = vuk::kFalse;
    VUK_SETDEF();
  }

  void pass(bool full) {
    const i64 f = vuk::logical(full);
    VUK_PARCHK(&f);
  }

  std::unique_ptr<vuk::testing::CapturedUnits> units_;
};

// One rule shown by a case: the options before, the pass, the options after and the boxes.
struct RuleCase {
  const char* name;
  bool full;
  std::function<void()> before;
  std::function<void()> after;  // EXPECTs on the repaired words
  Lines std_out;
  Lines out;
};

TEST_F(ConsistencyTest, EachRuleFiresOnlyWhenItsConditionHolds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<RuleCase> cases = {
      // 1: drop tolerance from the eliminate-small-nonzeros switch.
      {"switch 1, XPRM 0",
       false,
       [] {
         OPTP11.eliminate_small = 1;
         VUKPM7.ma48_job = 2;
       },
       [] {
         EXPECT_EQ(VUK_MA28HD.drop_tol, 1.0E-20);
         EXPECT_EQ(VUKHSL.drop_tol, 1.0E-20);
         EXPECT_EQ(OPTPM4.unstructured_lu, 1000);  // 1000 is above 50: rule 7 quiet
         EXPECT_EQ(VUKPM7.ma48_job, 1);            // rule 9
       },
       {},
       {}},
      {"switch 1, XPRM not a number",
       false,
       [=] {
         OPTP11.eliminate_small = 1;
         VUK_MA28HD.drop_tol = nan;
       },
       [] { EXPECT_EQ(VUK_MA28HD.drop_tol, 1.0E-20); },
       {},
       {}},
      {"switch 1, XPRM negative: rule 1 acts before rule 6",
       false,
       [] {
         OPTP11.eliminate_small = 1;
         VUK_MA28HD.drop_tol = -3.0;
       },
       [] { EXPECT_EQ(VUK_MA28HD.drop_tol, 1.0E-20); },
       {},
       {}},
      {"switch 1, XPRM positive kept",
       false,
       [] {
         OPTP11.eliminate_small = 1;
         VUK_MA28HD.drop_tol = 1.0E-8;
         VUKHSL.drop_tol = 5.0E-3;
       },
       [] {
         EXPECT_EQ(VUK_MA28HD.drop_tol, 1.0E-8);
         EXPECT_EQ(VUKHSL.drop_tol, 5.0E-3);
       },
       {},
       {}},
      {"switch 0 clears both",
       false,
       [] {
         VUK_MA28HD.drop_tol = 3.0E-5;
         VUKHSL.drop_tol = 4.0E-6;
         VUKPM7.ma48_job = 2;
       },
       [] {
         EXPECT_EQ(VUK_MA28HD.drop_tol, 0.0);
         EXPECT_EQ(VUKHSL.drop_tol, 0.0);
         EXPECT_EQ(VUKPM7.ma48_job, 2);  // rule 9 needs a switch other than 0
       },
       {},
       {}},
      {"switch 2 leaves both",
       false,
       [] {
         OPTP11.eliminate_small = 2;
         VUK_MA28HD.drop_tol = 3.0E-5;
         VUKHSL.drop_tol = 4.0E-6;
         OPTPM4.unstructured_lu = 100;
         VUKPM7.ma48_job = 2;
       },
       [] {
         EXPECT_EQ(VUK_MA28HD.drop_tol, 3.0E-5);
         EXPECT_EQ(VUKHSL.drop_tol, 4.0E-6);
         EXPECT_EQ(VUKPM7.ma48_job, 1);
       },
       {},
       {}},
      // 2 and 3: creep and trust region off, full pass only.
      {"creep and trust region off, full pass",
       true,
       [] {},
       [] {
         EXPECT_EQ(VUKP12.creep_iterations, 0);
         EXPECT_EQ(VUKP12.creep_step, 1.0);
         EXPECT_EQ(VUKHSL.trust_fixed_its, 0);
         EXPECT_EQ(VUKHSL.trust_size, 1.0);
       },
       {},
       {}},
      {"creep and trust region off, partial pass",
       false,
       [] {},
       [] {
         EXPECT_EQ(VUKP12.creep_iterations, 10);
         EXPECT_EQ(VUKP12.creep_step, 0.1);
         EXPECT_EQ(VUKHSL.trust_fixed_its, 2);
         EXPECT_EQ(VUKHSL.trust_size, 0.1);
       },
       {},
       {}},
      {"creep and trust region on",
       true,
       [] {
         VUKP12.creep_mode = 1;
         VUKHSL.trust_mode = 2;
       },
       [] {
         EXPECT_EQ(VUKP12.creep_iterations, 10);
         EXPECT_EQ(VUKP12.creep_step, 0.1);
         EXPECT_EQ(VUKHSL.trust_fixed_its, 2);
         EXPECT_EQ(VUKHSL.trust_size, 0.1);
       },
       {},
       {}},
      // 4: external mode.
      {"external mode, ON-LINE:A",
       false,
       [] {
         OPTSWCH.external_mode = vuk::kTrue;
         OPTPM2.solution_mode = 1;
       },
       [] { EXPECT_EQ(OPTPM2.solution_mode, 3); },
       kMessageA,
       {}},
      {"external mode, ON-LINE:B",
       false,
       [] {
         OPTSWCH.external_mode = vuk::kTrue;
         OPTPM2.solution_mode = 2;
       },
       [] { EXPECT_EQ(OPTPM2.solution_mode, 3); },
       kMessageA,
       {}},
      {"external mode, OFF-LINE:B",
       false,
       [] {
         OPTSWCH.external_mode = 1;
         OPTPM2.solution_mode = 4;
       },
       [] { EXPECT_EQ(OPTPM2.solution_mode, 0); },
       kMessageB,
       {}},
      {"external mode, ON-LINE:C stays",
       true,
       [] {
         OPTSWCH.external_mode = vuk::kTrue;
         OPTPM2.solution_mode = 3;
       },
       [] { EXPECT_EQ(OPTPM2.solution_mode, 3); },
       {},
       {}},
      {"external mode, OFF-LINE:A stays",
       true,
       [] { OPTSWCH.external_mode = vuk::kTrue; },
       [] { EXPECT_EQ(OPTPM2.solution_mode, 0); },
       {},
       {}},
      {"switch with bit 0 clear is false",
       false,
       [] {
         OPTSWCH.external_mode = 2;
         OPTPM2.solution_mode = 1;
       },
       [] { EXPECT_EQ(OPTPM2.solution_mode, 1); },
       {},
       {}},
      // 5: negative iteration limit.
      {"maximum iterations -1",
       false,
       [] { VUKPM3.max_iterations = -1; },
       [] { EXPECT_EQ(VUKPM3.max_iterations, 50); },
       {},
       message_c("   50")},
      {"maximum iterations 0",
       false,
       [] { VUKPM3.max_iterations = 0; },
       [] { EXPECT_EQ(VUKPM3.max_iterations, 0); },
       {},
       {}},
      // 6: negative drop tolerance that rule 1 leaves alone.
      {"XPRM negative with switch 2",
       false,
       [] {
         OPTP11.eliminate_small = 2;
         VUK_MA28HD.drop_tol = -1.0;
       },
       [] { EXPECT_EQ(VUK_MA28HD.drop_tol, 0.0); },
       {},
       kMessageD},
      // 7: factorisations not above the iteration limit.
      {"factorisations below the limit",
       false,
       [] {
         OPTP11.eliminate_small = 1;
         VUKPM3.max_iterations = 2000;
       },
       [] { EXPECT_EQ(OPTPM4.unstructured_lu, 2001); },
       {},
       message_e(" 2001")},
      {"factorisations equal to the limit",
       false,
       [] {
         OPTP11.eliminate_small = 1;
         OPTPM4.unstructured_lu = 50;
       },
       [] { EXPECT_EQ(OPTPM4.unstructured_lu, 51); },
       {},
       message_e("   51")},
      {"factorisations below the limit, approximate factorisation",
       false,
       [] {
         OPTP11.eliminate_small = 1;
         OPTP11.lu_growth_tol = 0.5;
         VUKPM3.max_iterations = 2000;
       },
       [] { EXPECT_EQ(OPTPM4.unstructured_lu, 1000); },
       {},
       {}},
      {"factorisations below the limit, no drop tolerance",
       false,
       [] { VUKPM3.max_iterations = 2000; },
       [] { EXPECT_EQ(OPTPM4.unstructured_lu, 1000); },
       {},
       {}},
      // 8: approximate factorisation, full pass only.
      {"approximate factorisation, full pass",
       true,
       [] { OPTP11.lu_growth_tol = 0.5; },
       [] { EXPECT_EQ(OPTPM4.unstructured_lu, 1); },
       {},
       kMessageF},
      {"approximate factorisation, partial pass",
       false,
       [] { OPTP11.lu_growth_tol = 0.5; },
       [] { EXPECT_EQ(OPTPM4.unstructured_lu, 1000); },
       {},
       {}},
  };

  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.before();
    pass(c.full);
    c.after();
    EXPECT_EQ(units_->records(kStd), c.std_out);
    EXPECT_EQ(units_->records(kOut), c.out);
    TearDown();
  }
}

TEST_F(ConsistencyTest, MessagesOfOnePassFollowTheRuleOrder) {
  OPTSWCH.external_mode = vuk::kTrue;
  OPTPM2.solution_mode = 4;
  OPTP11.eliminate_small = 2;
  VUK_MA28HD.drop_tol = -1.0;
  VUKPM3.max_iterations = -7;
  pass(true);
  EXPECT_EQ(units_->records(kStd), kMessageB);
  Lines out = message_c("   50");
  out.insert(out.end(), kMessageD.begin(), kMessageD.end());
  EXPECT_EQ(units_->records(kOut), out);
}

// A second pass finds nothing to repair, except the approximate-factorisation reset.
TEST_F(ConsistencyTest, SecondPassRepeatsOnlyTheApproximateFactorisationReset) {
  OPTP11.eliminate_small = 1;
  VUKPM3.max_iterations = -1;
  OPTPM4.unstructured_lu = 10;
  pass(true);
  EXPECT_EQ(OPTPM4.unstructured_lu, 51);
  const auto first = units_->records(kOut).size();
  pass(true);
  EXPECT_EQ(units_->records(kOut).size(), first);

  OPTP11.lu_growth_tol = 0.1;
  pass(true);
  pass(true);
  Lines twice = kMessageF;
  twice.insert(twice.end(), kMessageF.begin(), kMessageF.end());
  const auto all = units_->records(kOut);
  EXPECT_EQ(Lines(all.begin() + static_cast<long>(first), all.end()), twice);
}

TEST_F(ConsistencyTest, SilentWhenThePrintFrequencyIsZero) {
  VUKPM3.print_frequency = 0;
  VUKPM3.max_iterations = -1;
  pass(true);
  EXPECT_EQ(VUKPM3.max_iterations, 50);
  EXPECT_TRUE(units_->records(kOut).empty());
}

// The largest iteration limit cannot be exceeded: the factorisations stay put, no overflow.
TEST_F(ConsistencyTest, LargestIterationLimitDoesNotOverflow) {
  OPTP11.eliminate_small = 1;
  VUKPM3.max_iterations = std::numeric_limits<i64>::max();
  pass(false);
  EXPECT_EQ(OPTPM4.unstructured_lu, 1000);
}

}  // namespace
