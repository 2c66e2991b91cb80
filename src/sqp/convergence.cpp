// The convergence functions of an SQP iteration and the optional advanced stop test.
#include "sqp/convergence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "include/fstring.h"
#include "options/option_records.h"
#include "platform/fortran/format.h"
#include "qp/vuk_qp.h"
#include "runtime/message_router.h"
#include "sqp/steering.h"
#include "sqp/vuk_sqp.h"

using vuk::Array1;
using vuk::i64;

namespace {

namespace ft = vuk::fortran;

// A running maximum that keeps a NaN once it has seen one, so that a NaN residual can never
// pass the loop's convergence test. True when V raised it.
bool raise_to(double& max, double v) {
  if ((v > max || std::isnan(v)) && !std::isnan(max)) {
    max = v;
    return true;
  }
  return false;
}

// Advanced stop methods, numbered as the option gives them.
enum Method : i64 { kAny = 1, kIterations = 2, kObjective = 3, kResiduals = 4, kAll = 5 };
constexpr std::array<std::string_view, 5> kMethodNames = {"ANY", "ITERATIONS", "OBJECTIVE",
                                                          "RESIDUALS", "ALL"};
constexpr int kMethodNameWidth = 14;

// The largest share of the objective gradient that the multipliers of a solution may leave
// unexplained in the Lagrangian's gradient. Far from a stationary point, where the multipliers
// explain little of it, the share is near 1; converged runs stay well below this bound even
// where the Hessian approximation makes |g'd| small only slowly.
constexpr double kLagrangianShare = 0.1;

// Whether the advanced criterion has been met in the current solve; cleared at iteration 1.
bool g_advanced_met = false;

const std::string kIndent(5, ' ');

// A value in scientific form with one digit before the point: 1PE10.3.
std::string scientific(double v) {
  return ft::fmt_e(v, 10, 3, 0, 1);
}

std::string iteration_line(i64 iteration, i64 threshold) {
  return kIndent + " ITERATION = " + ft::fmt_i(iteration, 3) + " is greater or equal to " +
         ft::fmt_i(threshold, 3);
}

std::string objective_line(double value, double tol) {
  return kIndent + " OBJECTIVE CONVERGENCE FUNCTION = " + scientific(value) + " is less than " +
         scientific(tol);
}

std::string residual_line(double value, double tol) {
  return kIndent + " RESIDUAL CONVERGENCE FUNCTION = " + scientific(value) + " is less than " +
         scientific(tol);
}

}  // namespace

namespace vuk::sqp {

WorstResidual worst_residual(i64 m, i64 ncon, const double* r) {
  const Array1<const double> rv(r);
  WorstResidual w;
  // A bound row is violated when its value is negative.
  for (i64 i = 1; i <= m; ++i)
    if (raise_to(w.value, std::fabs(rv(i)))) w.row = i;
  // The running maximum starts at 0, so raising it to -r counts max(0, -r) and keeps a NaN
  // (std::max(0.0, NaN) would be 0).
  for (i64 i = m + 1; i <= ncon; ++i)
    if (raise_to(w.value, -rv(i))) w.row = i;
  return w;
}

double unscaled_residual_function(i64 m, i64 ncon, const double* r) {
  return worst_residual(m, ncon, r).value;
}

Confirmation confirm_candidate(const CandidatePoint& p, double residual_tol,
                               std::span<double> work) {
  const WorstResidual worst = worst_residual(p.m, p.ncon, p.r);
  const double residual_limit = std::sqrt(residual_tol);
  if (!(worst.value <= residual_limit))
    return {Measure::kResidual, worst.value, residual_limit, worst.row};
  if (!p.has_objective) return {};
  // A QP step cut short at its iteration limit leaves multipliers that show nothing.
  if (!p.qp_finished) return {Measure::kUnfinishedQp};
  const std::span<double> gradient = work.first(static_cast<std::size_t>(p.n));
  const std::span<double> multipliers =
      work.subspan(static_cast<std::size_t>(p.n), static_cast<std::size_t>(p.ncon));
  const Array1<const double> rv(p.r), lam(p.lambda), bl(p.bl), bu(p.bu);
  const Array1<const i64> ibl(p.ibl), ibu(p.ibu);
  const i64 nbl = *p.nbl;
  const auto bound_row = [&](i64 i) {  // the row's variable, and whether its bound holds it
    const bool lower = i <= p.m + nbl;
    const i64 k = lower ? i - p.m : i - p.m - nbl;
    const double bound = lower ? bl(k) : bu(k);
    return std::pair{lower ? ibl(k) : ibu(k),
                     rv(i) <= residual_limit * std::max(1.0, std::fabs(bound))};
  };
  // Per variable, how many of its bound rows hold it: both, for a variable fixed by equal
  // bounds, whose multipliers may have either sign.
  const std::span<double> holding =
      work.subspan(static_cast<std::size_t>(p.n + p.ncon), static_cast<std::size_t>(p.n));
  std::fill(holding.begin(), holding.end(), 0.0);
  for (i64 i = p.m + 1; i <= p.ncon; ++i) {
    const auto [j, active] = bound_row(i);
    if (active) holding[static_cast<std::size_t>(j - 1)] += 1.0;
  }
  for (i64 i = 1; i <= p.ncon; ++i) {
    double mu = lam(i);
    if (i > p.m) {
      // A bound row's multiplier shows an optimum only where its bound holds the variable and
      // moving off the bound would raise the objective (either way for a fixed variable).
      const auto [j, active] = bound_row(i);
      const bool fixed = holding[static_cast<std::size_t>(j - 1)] > 1.0;
      if (!active || !(mu > 0.0 || fixed)) mu = 0.0;
    }
    multipliers[static_cast<std::size_t>(i - 1)] = mu;
  }
  const i64 m_lower = p.m + nbl;
  GRADLG(&p.n, &p.m, &m_lower, &p.ncon, p.ibl, p.ibu, p.g, p.iptr, p.jcol, p.a, multipliers.data(),
         gradient.data());
  const Array1<const double> gv(p.g);
  double lagrangian = 0.0, objective = 0.0;
  for (i64 j = 1; j <= p.n; ++j) {
    raise_to(lagrangian, std::fabs(gradient[static_cast<std::size_t>(j - 1)]));
    raise_to(objective, std::fabs(gv(j)));
  }
  const double share = lagrangian / std::max(objective, 1.0);
  if (!(share <= kLagrangianShare)) return {Measure::kLagrangianGradient, share, kLagrangianShare};
  return {};
}

}  // namespace vuk::sqp

extern "C" {

void CONVRG(const i64* n, const i64* m, const i64* ncon, const double* d, const double* f,
            const double* g, const double* r, const double* lambda, double* gd, double* objcnv,
            double* rescnv, const i64* iconv) {
  Array1<const double> rv(r), lam(lambda);
  *gd = DOTPRD(n, g, d);
  const double size = std::max(std::fabs(*f), 1.0);
  VUKCVG.objective_conv = std::fabs(*gd) / size;
  if (*iconv == 1) {
    double worst = 0.0;
    for (i64 i = 1; i <= *m; ++i) raise_to(worst, std::fabs(lam(i) * rv(i)));
    // The bound rows' values stay out of this measure, but a bound row that is not a number
    // makes the point unusable all the same.
    for (i64 i = *m + 1; i <= *ncon; ++i)
      if (std::isnan(rv(i))) worst = rv(i);
    VUKCVG.residual_conv = worst / size;
  } else if (*iconv == 2) {
    VUKCVG.residual_conv = vuk::sqp::unscaled_residual_function(*m, *ncon, r);
  }
  *objcnv = VUKCVG.objective_conv;
  *rescnv = VUKCVG.residual_conv;
}

i64 VUK_ADVCONV(const i64* iteration, const i64* method, const i64* threshold,
                const double* objective_tol, const double* residual_tol) {
  const i64 it = *iteration;
  if (it == 1) g_advanced_met = false;
  const bool printed = g_advanced_met;
  const double objective = VUKSCREEN.objective_conv;
  const double residual = VUKSCREEN.residual_conv;
  // The tolerance tests are strict, so a NaN never meets them.
  const bool by_iterations = it >= *threshold;
  const bool by_objective = objective < *objective_tol;
  const bool by_residuals = residual < *residual_tol;

  std::vector<std::string> lines;
  switch (*method) {
    case kAny:
      if (by_iterations)
        lines.push_back(iteration_line(it, *threshold));
      else if (by_objective)
        lines.push_back(objective_line(objective, *objective_tol));
      else if (by_residuals)
        lines.push_back(residual_line(residual, *residual_tol));
      break;
    case kIterations:
      if (by_iterations) lines.push_back(iteration_line(it, *threshold));
      break;
    case kObjective:
      if (by_objective) lines.push_back(objective_line(objective, *objective_tol));
      break;
    case kResiduals:
      if (by_residuals) lines.push_back(residual_line(residual, *residual_tol));
      break;
    case kAll:
      if (by_objective && by_residuals && by_iterations) {
        lines.push_back(iteration_line(it, *threshold));
        lines.push_back(objective_line(objective, *objective_tol));
        lines.push_back(residual_line(residual, *residual_tol));
      }
      break;
    default:
      break;
  }

  if (!lines.empty()) {
    g_advanced_met = true;
    if (!printed) {
      const auto name = kMethodNames[static_cast<std::size_t>(*method - 1)];
      int n = 0;
      vuk::message_line(++n, "");
      vuk::message_line(++n, kIndent + " Advance convergence criteria met for type " +
                                 vuk::fpad(name, kMethodNameWidth));
      for (const auto& line : lines) vuk::message_line(++n, line);
      vuk::route_message("STD,OUT");
    }
  }
  // As the command CLOSE: the next regular test ends the solve.
  if (g_advanced_met) vuk::sqp::close_gently();
  return g_advanced_met ? 1 : 0;
}

}  // extern "C"
