// Checks of the values that the host hands over, with the boxes that name them.
#include "run/host_values.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/error_box.h"
#include "host/problem_view.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "runtime/file_options.h"

namespace vuk::host {
namespace {

std::string equation_line(const RunArguments& a, i64 i) {
  return index_line("Equation", i, a.names().equation_name(i, *a.m));
}

std::string variable_line(const RunArguments& a, i64 j) {
  return index_line("Variable", j, a.names().variable_name(j, *a.n));
}

// The box of a bad value: REQUEST names what the host answered, ITEMS the equation or
// variable. A request of a running solve ends with the ERROR box of the run's ends, a set-up
// with the set-up's own box.
void bad_value_box(bool at_setup, std::string_view request,
                   std::initializer_list<std::string> items, double value) {
  std::vector<std::string> lines = {"  Error return because a value from the host is not",
                                    "  a finite number :", "",
                                    "   Request  = " + std::string(request)};
  lines.insert(lines.end(), items.begin(), items.end());
  lines.push_back(value_line("Value   ", value));
  lines.push_back("");
  lines.push_back("  Action : Check the host's evaluation at this point.");
  if (at_setup) {
    send_refusal_box("STD,OUT", lines);
    return;
  }
  lines.insert(lines.begin(), "");
  runtime::send_box("STD,OUT", runtime::kErrorBox, lines);
}

bool finite(double v) {
  return std::isfinite(v);
}

// A Hessian entry that is not a number is raised to the smallest diagonal entry by the Hessian
// set-up; only an infinite one is refused.
bool usable_hessian(double v) {
  return !std::isinf(v);
}

constexpr std::string_view kFirstCall = "first call (STATUS 20)";

// The objective value and the listed gradient or Hessian entries; REQUEST names them.
bool objective_values_finite(const RunArguments& a, bool at_setup, i64 request) {
  const std::string code = fortran::fmt_i(request, 6) + "  ";
  if (request == VUK_REQUEST_OBJECTIVE || (at_setup && request == 0)) {
    if (finite(*a.objective)) return true;
    bad_value_box(at_setup, at_setup ? std::string(kFirstCall) : code + "objective value",
                  {"   Item     = objective value"}, *a.objective);
    return false;
  }
  const bool gradient = request == VUK_REQUEST_GRADIENT;
  Array1<const i64> ig(a.objective_vars);
  Array1<const double> values(gradient ? a.gradient : a.hessian);
  for (i64 k = 1; k <= *a.nobj; ++k) {
    const i64 j = ig(k);
    if (gradient ? finite(values(j)) : usable_hessian(values(j))) continue;
    const std::string what = gradient ? "objective gradient" : "objective Hessian diagonal";
    bad_value_box(at_setup, at_setup ? std::string(kFirstCall) : code + what,
                  {"   Item     = " + what, variable_line(a, j)}, values(j));
    return false;
  }
  return true;
}

}  // namespace

bool request_values_finite(const RunArguments& a, i64 request) {
  const std::string code = fortran::fmt_i(request, 6) + "  ";
  switch (request) {
    case VUK_REQUEST_RESIDUALS: {
      Array1<const double> r(a.residuals);
      for (i64 i = 1; i <= *a.m; ++i) {
        if (finite(r(i))) continue;
        bad_value_box(false, code + "residuals", {equation_line(a, i)}, r(i));
        return false;
      }
      return true;
    }
    case VUK_REQUEST_JACOBIAN: {
      Array1<const i64> ptr(a.iptr), col(a.jcol);
      Array1<const double> v(a.jacobian);
      for (i64 i = 1; i <= *a.m; ++i) {
        for (i64 k = ptr(i); k < ptr(i + 1); ++k) {
          if (finite(v(k))) continue;
          bad_value_box(false, code + "Jacobian values",
                        {index_line("Entry   ", k), equation_line(a, i), variable_line(a, col(k))},
                        v(k));
          return false;
        }
      }
      return true;
    }
    case VUK_REQUEST_OBJECTIVE:
    case VUK_REQUEST_GRADIENT:
    case VUK_REQUEST_HESSIAN:
      return objective_values_finite(a, false, request);
    default:
      return true;
  }
}

bool start_values_finite(const RunArguments& a, bool hessian_used) {
  return objective_values_finite(a, true, 0) &&
         objective_values_finite(a, true, VUK_REQUEST_GRADIENT) &&
         (!hessian_used || objective_values_finite(a, true, VUK_REQUEST_HESSIAN));
}

bool bounds_finite(const RunArguments& a) {
  Array1<const double> xl(a.xl), xu(a.xu);
  for (i64 j = 1; j <= *a.n; ++j) {
    const bool lower_ok = finite(xl(j));
    if (lower_ok && finite(xu(j))) continue;
    bad_value_box(true, std::string(kFirstCall),
                  {std::string("   Item     = ") + (lower_ok ? "upper bound" : "lower bound"),
                   variable_line(a, j)},
                  lower_ok ? xu(j) : xl(j));
    return false;
  }
  return true;
}

bool bounds_ordered(const RunArguments& a, const char* marks) {
  Array1<const double> xl(a.xl), xu(a.xu);
  Array1<const char> mark(marks);
  for (i64 j = 1; j <= *a.n; ++j) {
    if (mark(j) == '*' || xl(j) <= xu(j)) continue;
    // A plant solver (the library not embedded in a host) takes its bounds from the plant's
    // RUV file.
    const std::string action =
        is_true(VUKEXE.embedded)
            ? "  Action : Check the bounds the host passes."
            : "  Action : Check the variable's bounds in " +
                  runtime::name_on_disk(runtime::file_name(" ", fview(a.path, a.path_len), "RUV"));
    send_refusal_box("STD,OUT",
                     {"  Error return because the lower bound of a variable",
                      "  lies above its upper bound :", "", variable_line(a, j),
                      value_line("Lower   ", xl(j)), value_line("Upper   ", xu(j)), "", action});
    return false;
  }
  return true;
}

bool fixed_rows_met(const RunArguments& a, const char* marks) {
  const Array1<const i64> iptr(a.iptr), jcol(a.jcol);
  const Array1<const double> r(a.residuals), x(a.x);
  const Array1<const char> mark(marks);
  const double tolerance = OPTPM5.residual_tol;
  for (i64 i = 1; i <= *a.m; ++i) {
    const i64 first = iptr(i), last = iptr(i + 1) - 1;
    bool all_fixed = true;
    for (i64 k = first; k <= last && all_fixed; ++k) {
      const i64 j = jcol(k);
      all_fixed = j >= 1 && j <= *a.n && mark(j) == '*';
    }
    if (!all_fixed || !(std::fabs(r(i)) > tolerance)) continue;
    std::vector<std::string> lines = {"  Error return because the fixed values of a case",
                                      "  do not meet an equation :",
                                      "",
                                      equation_line(a, i),
                                      value_line("Residual", r(i)),
                                      "",
                                      "  Every variable of the equation is fixed :"};
    constexpr i64 kListed = 8;
    for (i64 k = first; k <= std::min(last, first + kListed - 1); ++k) {
      lines.push_back(variable_line(a, jcol(k)));
      lines.push_back(value_line("Value   ", x(jcol(k))));
    }
    if (last - first + 1 > kListed)
      lines.push_back("   and " + std::to_string(last - first + 1 - kListed) + " more");
    lines.insert(lines.end(), {"", "  Action : Correct these values or free one of the",
                               "  variables in this case."});
    send_refusal_box("STD,OUT", lines);
    return false;
  }
  return true;
}

}  // namespace vuk::host
