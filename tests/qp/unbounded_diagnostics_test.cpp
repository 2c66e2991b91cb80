// Diagnostics of an unbounded QP: the variable with the largest step, the equations of its
// largest and smallest scaled entries with their partner variables, and the degrees of freedom
// with the largest steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "qp/qp_message_capture.h"
#include "qp/vuk_qp.h"

namespace vuk::testing {
namespace {

using Vec = std::vector<double>;

// Four variables and the slack (variable 5), three equation rows. Variable 2 has the entries
// 0.5, -4 and 0.5 in rows 1, 2 and 3.
struct UnboundedQp {
  i64 n = 5, m = 3, nfix = 0, js = 2;
  std::vector<i64> pointers = {1, 4, 8, 10}, columns = {1, 2, 5, 2, 3, 4, 5, 2, 4};
  Vec values = {2.0, 0.5, 1.0, -4.0, 0.25, 1.0, 1.0, 0.5, 3.0};
  double huge = 1e37;
  std::vector<i64> var_map = {1, 2, 3, 4, 5}, eq_map = {1, 2, 3};
  std::string var_desc = fpad("Feed flow", 30) + fpad("Steam rate", 30) + fpad("Reflux", 30) +
                         fpad("Duty", 30) + fpad("QP slack variable", 30);
  std::string eq_desc = fpad("Mass balance", 65) +
                        fpad("Energy balance of the reboiler and the condenser section", 65) +
                        fpad("Pressure drop", 65);
  // By model index: Optim, Dec, Recon, Meas, and nothing for the slack.
  std::string prb = "OBPO ", spc = "OBP  ";
  Vec d = {1e3, -5e4, 0.0, 2e2, 1e-3}, vscale = {1.0, 2.0, 4.0, 0.5, 1.0}, escale = {1.0, 0.5, 2.0};

  void report() {
    VUK_UNBNDQP(&n, &m, &nfix, &js, pointers.data(), columns.data(), &huge, values.data(),
                var_map.data(), var_desc.data(), eq_map.data(), eq_desc.data(), prb.data(),
                spc.data(), d.data(), vscale.data(), escale.data(), 30, 65, 1, 1);
  }
};

const std::string kOpening =
    " " + std::string(21, '=') + " UNBOUNDED QP DIAGNOSTICS REPORT " + std::string(21, '=');
const std::string kClosing =
    " " + std::string(22, '=') + " END OF QP DIAGNOSTICS REPORT " + std::string(22, '=');

std::vector<std::string> boxed(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(l.empty() ? l : std::string(10, ' ') + l);
  return out;
}

std::vector<std::string> values(const char* scaled, const char* factor, const char* unscaled) {
  return {"", std::string("  Scaled value   =>  ") + scaled,
          std::string("  Scaling factor =>  ") + factor,
          std::string("  Unscaled value =>  ") + unscaled};
}

std::vector<std::string> box_opening(const std::string& variable_line) {
  return {"",
          "+---------------------- ERROR ----------------------+",
          "  Error return due to an UNBOUNDED SOLUTION in the QP",
          "  subproblem.  The search direction was large and no",
          "  bound was encountered.",
          "",
          "  The following variable had the largest step in the",
          "  QP subproblem:  ",
          "",
          variable_line};
}

std::vector<std::string> table(const std::string& title, const std::vector<std::string>& rows) {
  std::vector<std::string> t = {"",
                                "",
                                std::string(10, ' ') + title,
                                "",
                                "   Index   DoF Description" + std::string(26, ' ') + "Step Length",
                                "  -------  " + std::string(40, '-') + "  ---------------"};
  t.insert(t.end(), rows.begin(), rows.end());
  return t;
}

const std::vector<std::string> kTables = [] {
  std::vector<std::string> all = table(" Degrees of Freedom Report for Largest SCALED Steps:  ",
                                       {"        2  " + fpad("Steam rate", 40) + "  -5.00000D-11",
                                        "        1  " + fpad("Feed flow", 40) + "   1.00000D-12"});
  const std::vector<std::string> unscaled =
      table(" Degrees of Freedom Report for Largest UNSCALED Steps: ",
            {"        2  " + fpad("Steam rate", 40) + "  -1.00000D-10",
             "        1  " + fpad("Feed flow", 40) + "   1.00000D-12"});
  all.insert(all.end(), unscaled.begin(), unscaled.end());
  return all;
}();

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

class UnboundedReport : public QpMessageTest {
 protected:
  void SetUp() override {
    QpMessageTest::SetUp();
    OPTUSR.solution_case = 1;
  }
  void TearDown() override {
    OPTUSR.solution_case = 0;
    QpMessageTest::TearDown();
  }
};

TEST_F(UnboundedReport, TheWholeReportOfAnOptimisationCase) {
  UnboundedQp qp;
  qp.report();
  std::vector<std::string> box = box_opening("        2  " + fpad("Steam rate", 40));
  append(box, {"", "  The LARGEST scaled jacobian entry for the above ",
               "  variable appears in the following equation: ", "",
               "        2  Energy balance of the reboiler and the c"});
  append(box, values("-4.00000D+00", " 1.00000D+00", "-4.00000D+00"));
  append(box, {"", "  For the equation above, the variable with the ",
               "  smallest scaled jacobian entry is:            ", "", "        3  Reflux"});
  append(box, values(" 2.50000D-01", " 2.00000D+00", " 1.25000D-01"));
  append(box, {"", "  The SMALLEST scaled jacobian entry for the above ",
               "  variable appears in the following equation: ", "", "        1  Mass balance"});
  append(box, values(" 5.00000D-01", " 2.00000D+00", " 2.50000D-01"));
  append(box, {"", "  For the equation above, the variable with the ",
               "  largest scaled jacobian entry is:             ", "", "        1  Feed flow"});
  append(box, values(" 2.00000D+00", " 1.00000D+00", " 2.00000D+00"));
  box.emplace_back("+---------------------------------------------------+");

  std::vector<std::string> expected = {"", kOpening};
  append(expected, boxed(box));
  append(expected, kTables);
  append(expected, {"", kClosing});
  EXPECT_EQ(out_lines(), recs(expected));
}

TEST_F(UnboundedReport, OtherCasesAndNoDegreeOfFreedomGetNoTables) {
  struct Case {
    i64 solution_case, nfix;
  };
  for (const Case c : {Case{2, 0}, Case{3, 0}, Case{1, 1}, Case{0, 1}}) {
    SCOPED_TRACE(c.solution_case * 10 + c.nfix);
    TearDown();
    SetUp();
    OPTUSR.solution_case = c.solution_case;
    UnboundedQp qp;
    qp.nfix = c.nfix;
    qp.report();
    const std::vector<std::string> out = out_lines();
    ASSERT_GE(out.size(), 3U);
    EXPECT_EQ(out[1], rec(kOpening));
    EXPECT_EQ(out[out.size() - 3],
              rec(std::string(10, ' ') + "+---------------------------------------------------+"));
    EXPECT_EQ(out.back(), rec(kClosing));
  }
}

TEST_F(UnboundedReport, AReconciliationCaseTakesItsOwnDegreesOfFreedom) {
  OPTUSR.solution_case = 0;
  UnboundedQp qp;
  qp.report();
  // Variable 3 (Recon) qualifies, variable 1 (Optim) does not; variable 2 (Dec) always does.
  // Variable 3 has no step, so it never enters a table.
  EXPECT_TRUE(
      has_block(out_lines(), {"  -------  " + std::string(40, '-') + "  ---------------",
                              "        2  " + fpad("Steam rate", 40) + "  -5.00000D-11", "", ""}));
}

// A variable without any Jacobian entry leaves the rows of the equation parts undefined: the
// report says so and still closes the box and writes the tables and the closing banner.
TEST_F(UnboundedReport, AVariableInNoEquationIsSaidToBeSo) {
  UnboundedQp qp;
  qp.js = 4;
  qp.columns = {1, 2, 5, 2, 3, 1, 5, 2, 1};
  qp.report();
  std::vector<std::string> box = box_opening("        4  " + fpad("Duty", 40));
  append(box, {"", "  This variable appears in no equation.",
               "+---------------------------------------------------+"});
  std::vector<std::string> expected = {"", kOpening};
  append(expected, boxed(box));
  append(expected, kTables);
  append(expected, {"", kClosing});
  EXPECT_EQ(out_lines(), recs(expected));
}

TEST_F(UnboundedReport, AnEquationWithoutAPartnerVariableIsSaidToBeSo) {
  UnboundedQp qp;
  // The slack has the largest step; row 3 holds nothing but the slack entry.
  qp.js = 5;
  qp.pointers = {1, 4, 8, 9};
  qp.columns = {1, 2, 5, 2, 3, 4, 5, 5};
  qp.values = {2.0, 0.5, 1.0, -4.0, 0.25, 1.0, 0.5, 3.0};
  qp.report();
  EXPECT_TRUE(
      has_block(out_lines(), boxed({"  smallest scaled jacobian entry is:            ", "",
                                    "  No other variable appears in this equation.", "",
                                    "  The SMALLEST scaled jacobian entry for the above "})))
      << "row 3 holds the largest slack entry and no partner";
}

}  // namespace
}  // namespace vuk::testing
