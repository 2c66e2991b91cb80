// Consistency pass over the options. The rules run in a fixed order, each on the values the
// earlier ones left.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "options/external_mode.h"
#include "options/option_file_records.h"
#include "options/option_records.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "runtime/message_box.h"

namespace vuk::options {
namespace {

constexpr double kSmallDrop = 1.0E-20;

// An INFORMATION box; its text follows an empty line after the rule.
void information(std::string_view channel, std::initializer_list<std::string> text) {
  std::vector<std::string> body = {""};
  body.insert(body.end(), text.begin(), text.end());
  runtime::send_box(channel, runtime::kInformationBox, body);
}

std::string value(i64 n) {
  return fortran::fmt_i(n, 5);
}

const std::string kMaxIterations = "\"Maximum Iterations\"";
const std::string kUnstructured = "\"Unstructured LU Factorizations\"";

void drop_tolerance() {
  double& xprm = VUK_MA28HD.drop_tol;
  if (OPTP11.eliminate_small == 1 && !(xprm > 0.0)) {
    xprm = kSmallDrop;
    VUKHSL.drop_tol = kSmallDrop;
  } else if (OPTP11.eliminate_small == 0) {
    xprm = 0.0;
    VUKHSL.drop_tol = 0.0;
  }
}

void external_mode() {
  if (!is_true(OPTSWCH.external_mode)) return;
  i64& mode = OPTPM2.solution_mode;
  if (mode == 1 || mode == 2) {
    mode = 3;
    information("STD", {"  External mode cannot be run with the solution ",
                        "  modes ON-LINE:A or ON-LINE:B", "",
                        "  The solution mode is reset to ON-LINE:C "});
  } else if (mode == 4) {
    mode = 0;
    information("STD", {"  External mode cannot be run with the solution ", "  mode OFF-LINE:B", "",
                        "  The solution mode is reset to OFF-LINE:A "});
  }
}

}  // namespace
}  // namespace vuk::options

extern "C" void VUK_PARCHK(const vuk::i64* full) {
  using namespace vuk::options;
  const bool full_pass = vuk::is_true(*full);

  drop_tolerance();

  if (full_pass && VUKP12.creep_mode == 0) {
    VUKP12.creep_iterations = 0;
    VUKP12.creep_step = 1.0;
  }
  if (full_pass && VUKHSL.trust_mode == 0) {
    VUKHSL.trust_fixed_its = 0;
    VUKHSL.trust_size = 1.0;
  }

  external_mode();

  vuk::i64& max_iterations = VUKPM3.max_iterations;
  if (max_iterations < 0) {
    max_iterations = 50;
    information("OUT", {"  Illegal value of " + kMaxIterations + "  ",
                        "  " + kMaxIterations + " can not be negative.", "",
                        "  " + kMaxIterations + " IS reset to => " + value(max_iterations)});
  }

  double& xprm = VUK_MA28HD.drop_tol;
  if (xprm < 0.0) {
    xprm = 0.0;
    information("OUT", {"  Illegal value of XPRM: XPRM reset to zero. "});
  }

  vuk::i64& unstructured = OPTPM4.unstructured_lu;
  if (xprm > 0.0 && unstructured <= max_iterations && OPTP11.lu_growth_tol <= 0.0) {
    // At the largest iteration limit the factorisations cannot exceed it; they stay at it.
    if (max_iterations < std::numeric_limits<vuk::i64>::max()) unstructured = max_iterations + 1;
    information("OUT", {"  Illegal value of " + kUnstructured, "  " + kUnstructured,
                        "  must be greater than " + kMaxIterations + " if ",
                        "  \"Eliminate Small Nonzeros\" is active AND rigorous ",
                        "  factorization is used.                           ", "",
                        "   " + kUnstructured + " IS reset to => " + value(unstructured)});
  }

  if (full_pass && OPTP11.lu_growth_tol > 0.0) {
    unstructured = 1;
    information("OUT", {"  \"Approximate factorization\" is set to \"Yes\": ", "",
                        "   " + kUnstructured + " IS reset to => " + value(unstructured)});
  }

  if (OPTP11.eliminate_small != 0) VUKPM7.ma48_job = 1;
}
