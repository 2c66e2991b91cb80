// Recovery of an infeasible QP: the step is clamped onto its step bounds (the bounds whose
// shadow values were large reported first), and one bound that blocks feasibility is relaxed
// by the micro-infeasibility tolerance.
#include <cmath>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "qp/qp_reports.h"
#include "qp/vuk_qp.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using vuk::fortran::fmt_d;
using vuk::fortran::fmt_g;
using vuk::fortran::fmt_i;

namespace {

// A violation of at most this (in scaled units) is clamped without a line.
constexpr double kReportedViolation = 1e-10;

const std::string kIndent15(15, ' ');
const std::string kIndent10(10, ' ');

char& marker(char* markers, flen len, i64 b) {
  return markers[static_cast<flen>(b - 1) * len];
}

// The first 30 characters of the descriptor of variable J (at its model index).
std::string descriptor(const char* var_desc, flen len, const i64* var_map, i64 j) {
  return vuk::fpad(vuk::qp::text_at(var_desc, len, Array1<const i64>(var_map)(j)).substr(0, 30),
                   30);
}

struct ClampReport {
  const char* var_desc;
  const i64* var_map;
  flen var_desc_len;
  std::vector<std::string> lines;
  bool header_due = true;

  void bound_line(const std::vector<std::string>& header, i64 j, bool lower, double bound,
                  double v) {
    if (header_due) lines.insert(lines.end(), header.begin(), header.end());
    header_due = false;
    lines.insert(
        lines.end(),
        {"",
         "             => QP step for variable " + fmt_i(Array1<const i64>(var_map)(j), 6) + ": " +
             descriptor(var_desc, var_desc_len, var_map, j),
         kIndent15 +
             (lower ? " was adjusted to satisfy its LOWER bound = "
                    : " was adjusted to satisfy its UPPER bound = ") +
             fmt_g(bound, 14, 7, 0, 1),
         kIndent15 + " The size of QP step violation was       = " + fmt_g(v, 14, 7, 0, 1)});
  }
};

const std::vector<std::string> kLargeShadowHeader = {
    "", " Information => The following bounds had a large shadow value",
    kIndent15 + " in the first QP subproblem and were violated in the",
    kIndent15 + " retry. Their values were adjusted to satisfy the bound.",
    kIndent15 + " Action: Investigate the validity of these bounds."};

const std::vector<std::string> kBelowThresholdHeader = {
    "",
    " Information => The following bounds had a shadow value below",
    kIndent15 + " threshold in the first QP subproblem but were violated",
    kIndent15 + " in the retry. Their values were adjusted to satisfy the",
    kIndent15 + " bound.",
    kIndent15 + " Action: Investigate the validity of these bounds."};

}  // namespace

extern "C" void CHKFSB(const i64* nbl, const i64* nbu, const i64* ibl, const i64* ibu, double* x,
                       const double* s, const double* bl, const double* bu,
                       const double* lower_step, const double* upper_step, const char* var_desc,
                       const i64* var_map, const char* markers, const i64* print_level,
                       flen var_desc_len, flen marker_len) {
  const Array1<double> xv(x);
  const Array1<const double> lo(lower_step), up(upper_step), lower(bl), upper(bu), scale(s);
  const Array1<const i64> lvar(ibl), uvar(ibu);
  const auto held = [&](i64 b) { return markers[static_cast<flen>(b - 1) * marker_len] == 'H'; };
  ClampReport report{var_desc, var_map, var_desc_len, {}, true};
  // The bounds with large shadow values first, always reported; then the others, reported only
  // above print level 1. Each group writes its header once, lower and upper bounds together.
  for (const bool large_shadow : {true, false}) {
    report.header_due = true;
    const bool verbose = large_shadow || *print_level > 1;
    const auto& header = large_shadow ? kLargeShadowHeader : kBelowThresholdHeader;
    for (i64 i = 1; i <= *nbl; ++i) {
      if (held(i) != large_shadow) continue;
      const i64 j = lvar(i);
      if (!(xv(j) < lo(i))) continue;
      const double v = std::fabs(xv(j) - lo(i)) * scale(j);
      if (v > kReportedViolation && verbose) report.bound_line(header, j, true, lower(i), v);
      xv(j) = lo(i);
    }
    for (i64 i = 1; i <= *nbu; ++i) {
      if (held(*nbl + 1 + i) != large_shadow) continue;
      const i64 j = uvar(i);
      if (!(xv(j) > up(i))) continue;
      const double v = std::fabs(xv(j) - up(i)) * scale(j);
      if (v > kReportedViolation && verbose) report.bound_line(header, j, false, upper(i), v);
      xv(j) = up(i);
    }
  }
  if (!report.lines.empty()) vuk::qp::send_report_lines("OUT", report.lines);
}

extern "C" void VUK_MICROINF(const i64* candidate, char* markers, double* lower_step,
                             double* upper_step, double* bl, double* bu, const double* s,
                             const i64* nbl, const i64* nbu, const char* var_desc,
                             const i64* var_map, const i64* ibl, const i64* ibu, const double* tau,
                             flen marker_len, flen var_desc_len) {
  const i64 k = *candidate;
  const Array1<double> lo(lower_step), up(upper_step), lower(bl), upper(bu);
  const Array1<const double> scale(s);
  // The step radius stands for an infinite step bound here. Step bounds are clamped to exactly
  // that magnitude, and a tolerance far below it does not move such a bound in double
  // arithmetic, so a bound at or beyond the magnitude on its side never counts as relaxable.
  const double infinite = OPTPM5.trust_radius;
  const bool is_lower = k >= 1 && k <= *nbl;
  const bool is_upper = k > *nbl + 1 && k <= *nbl + 1 + *nbu;
  if (!is_lower && !is_upper) return;

  const i64 i = is_lower ? k : k - *nbl - 1;
  const i64 j = is_lower ? Array1<const i64>(ibl)(i) : Array1<const i64>(ibu)(i);
  double& bound = is_lower ? lower(i) : upper(i);
  double& step = is_lower ? lo(i) : up(i);
  marker(markers, marker_len, k) = ' ';
  const double old_bound = bound, old_step = step;
  const double new_step = is_lower ? step - *tau / scale(j) : step + *tau / scale(j);
  const bool at_infinity = is_lower ? (old_step <= -infinite || new_step <= -infinite)
                                    : (old_step >= infinite || new_step >= infinite);
  if (at_infinity) {
    bound = old_bound;
    step = old_step;
    marker(markers, marker_len, k) = 'H';
    return;
  }
  bound = is_lower ? bound - *tau : bound + *tau;
  step = new_step;

  const std::string text =
      (is_lower ? "Lower bnd " : "Upper Bnd ") + descriptor(var_desc, var_desc_len, var_map, j);
  const std::vector<std::string> body = {
      "+------------------- INFORMATION -------------------+",
      "  Micro-infeasibility handling is enabled. The active",
      "  bound with the largest shadow value is being relaxed",
      "  by the micro-infeasibility tolerance",
      "",
      "  The bound being relaxed is",
      "",
      "  " + fmt_i(j, 7) + "  " + text,
      "",
      (is_lower ? "  Its value is decreased by " : "  Its value is increased by ") +
          fmt_d(*tau, 12, 5, 1),
      "  The new bound value is    " + fmt_d(bound, 12, 5, 1),
      "+---------------------------------------------------+"};
  std::vector<std::string> lines = {""};
  for (const std::string& l : body) lines.push_back(l.empty() ? l : kIndent10 + l);
  vuk::qp::send_report_lines("OUT", lines);
}
