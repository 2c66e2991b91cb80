// Checks of the Hock-Schittkowski host models themselves, before any solve relies on them:
// the published optimum is feasible and has the published objective, the analytic derivatives
// agree with differences, and the problem descriptions are what the host interface expects.
#include "solve/hs_problems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vuk::test {
namespace {

using vuk::example::i64;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> residuals(const HsCase& c, const std::vector<double>& x) {
  std::vector<double> r(c.problem.equations.size(), kNaN);
  c.model->residuals(x, r);
  return r;
}

// The Jacobian as a dense M x N matrix, zero outside the pattern.
std::vector<std::vector<double>> dense_jacobian(const HsCase& c, const std::vector<double>& x) {
  const vuk::example::Problem& p = c.problem;
  std::vector<double> values(p.columns.size(), kNaN);
  c.model->jacobian(x, values);
  std::vector<std::vector<double>> a(p.equations.size(),
                                     std::vector<double>(p.variables.size(), 0.0));
  for (std::size_t i = 0; i < p.equations.size(); ++i) {
    for (i64 k = p.row_start[i]; k < p.row_start[i + 1]; ++k) {
      const std::size_t e = static_cast<std::size_t>(k - 1);
      a[i][static_cast<std::size_t>(p.columns[e] - 1)] = values[e];
    }
  }
  return a;
}

// Central differences of F (a vector function of x) in variable j.
template <class F>
std::vector<double> central_difference(F f, std::vector<double> x, std::size_t j) {
  const double h = 1.0E-6 * std::max(1.0, std::fabs(x[j]));
  const double xj = x[j];
  x[j] = xj + h;
  std::vector<double> up = f(x);
  x[j] = xj - h;
  const std::vector<double> down = f(x);
  for (std::size_t i = 0; i < up.size(); ++i) up[i] = (up[i] - down[i]) / (2.0 * h);
  return up;
}

double tolerance(double reference) {
  return 1.0E-5 * std::max(1.0, std::fabs(reference));
}

class HsProblem : public ::testing::TestWithParam<std::size_t> {
 protected:
  const HsCase& c() const { return hs_problems()[GetParam()]; }
  std::size_t n() const { return c().problem.variables.size(); }
  std::size_t m() const { return c().problem.equations.size(); }

  // The published start and the published optimum, each with its slacks.
  std::vector<std::pair<const char*, const std::vector<double>*>> points() const {
    return {{"start", &c().x_start}, {"optimum", &c().x_opt}};
  }
};

TEST_P(HsProblem, OptimumMeetsEveryEquationWithinTheBounds) {
  ASSERT_EQ(c().x_opt.size(), n());
  const std::vector<double> r = residuals(c(), c().x_opt);
  for (std::size_t i = 0; i < m(); ++i) {
    EXPECT_LE(std::fabs(r[i]), 1.0E-6) << c().problem.equations[i];
  }
  for (std::size_t j = 0; j < n(); ++j) {
    const vuk::example::Variable& v = c().problem.variables[j];
    EXPECT_GE(c().x_opt[j], v.lower) << v.name;
    EXPECT_LE(c().x_opt[j], v.upper) << v.name;
  }
}

TEST_P(HsProblem, ObjectiveAtTheOptimumIsThePublishedValue) {
  EXPECT_NEAR(c().model->objective(c().x_opt), c().f_opt,
              1.0E-6 * std::max(1.0, std::fabs(c().f_opt)));
}

// Every Jacobian entry, inside the pattern or not, against differences of the residuals: an
// entry missing from the pattern shows as a nonzero difference where the matrix holds zero.
TEST_P(HsProblem, JacobianMatchesCentralDifferences) {
  for (const auto& [where, x] : points()) {
    SCOPED_TRACE(where);
    const std::vector<std::vector<double>> a = dense_jacobian(c(), *x);
    for (std::size_t j = 0; j < n(); ++j) {
      const std::vector<double> d = central_difference(
          [&](const std::vector<double>& at) { return residuals(c(), at); }, *x, j);
      for (std::size_t i = 0; i < m(); ++i) {
        EXPECT_NEAR(a[i][j], d[i], tolerance(d[i]))
            << c().problem.equations[i] << " / " << c().problem.variables[j].name;
      }
    }
  }
}

// The gradient is written at the objective variables alone, and the objective depends on no
// other variable; the Hessian estimate is positive where it is written, and written nowhere else.
TEST_P(HsProblem, GradientMatchesCentralDifferencesAtTheObjectiveVariables) {
  const std::vector<i64>& objective_vars = c().problem.objective_variables;
  for (const auto& [where, x] : points()) {
    SCOPED_TRACE(where);
    std::vector<double> g(n(), kNaN), h(n(), kNaN);
    c().model->gradient(*x, g);
    c().model->hessian_diagonal(*x, h);
    for (std::size_t j = 0; j < n(); ++j) {
      const std::string& name = c().problem.variables[j].name;
      const double d = central_difference(
          [&](const std::vector<double>& at) {
            return std::vector<double>{c().model->objective(at)};
          },
          *x, j)[0];
      const bool listed =
          std::count(objective_vars.begin(), objective_vars.end(), static_cast<i64>(j + 1)) > 0;
      if (listed) {
        EXPECT_NEAR(g[j], d, tolerance(d)) << name;
        EXPECT_GT(h[j], 0.0) << name;
      } else {
        EXPECT_NEAR(d, 0.0, 1.0E-5) << name << " changes the objective but is not listed";
        EXPECT_TRUE(std::isnan(g[j])) << name << " has a gradient entry but is not listed";
        EXPECT_TRUE(std::isnan(h[j])) << name << " has a Hessian entry but is not listed";
      }
    }
  }
}

TEST_P(HsProblem, DescriptionIsWhatTheHostInterfaceExpects) {
  const vuk::example::Problem& p = c().problem;
  EXPECT_EQ(p.name, c().name);
  EXPECT_EQ(p.solution_case, vuk::example::kOptimize);
  EXPECT_TRUE(p.units.empty());
  ASSERT_GE(m(), 1u);
  ASSERT_EQ(p.row_start.size(), m() + 1);
  EXPECT_EQ(p.row_start.front(), 1);
  EXPECT_EQ(p.row_start.back(), static_cast<i64>(p.columns.size()) + 1);
  for (std::size_t i = 0; i < m(); ++i) {
    EXPECT_LE(p.equations[i].size(), 65u);
    ASSERT_LT(p.row_start[i], p.row_start[i + 1]) << "empty or reversed row " << i + 1;
    std::set<i64> seen;
    for (i64 k = p.row_start[i]; k < p.row_start[i + 1]; ++k) {
      const i64 col = p.columns[static_cast<std::size_t>(k - 1)];
      EXPECT_GE(col, 1);
      EXPECT_LE(col, static_cast<i64>(n()));
      EXPECT_TRUE(seen.insert(col).second) << "column " << col << " twice in row " << i + 1;
    }
  }

  ASSERT_GE(p.objective_variables.size(), 1u);
  const std::set<i64> objective_vars(p.objective_variables.begin(), p.objective_variables.end());
  EXPECT_EQ(objective_vars.size(), p.objective_variables.size());
  EXPECT_GE(*objective_vars.begin(), 1);
  EXPECT_LE(*objective_vars.rbegin(), static_cast<i64>(n()));

  for (const vuk::example::Variable& v : p.variables) {
    EXPECT_EQ(v.problem, 'B') << v.name;
    EXPECT_EQ(v.spec, ' ') << v.name;
    EXPECT_LE(v.name.size(), 65u) << v.name;
    EXPECT_LE(v.description.size(), 30u) << v.name;
    EXPECT_LT(v.lower, v.upper) << v.name;
  }
}

// A slack closes exactly one inequality or range, as the last entry of its row with coefficient
// -1, is bounded below by zero only or by the range, and stays out of the objective.
TEST_P(HsProblem, EachSlackClosesOneInequality) {
  const vuk::example::Problem& p = c().problem;
  EXPECT_EQ(c().published_variables + c().slacks.size(), n());
  for (const HsSlack& s : c().slacks) {
    const vuk::example::Variable& v = p.variables[s.variable];
    SCOPED_TRACE(v.name);
    EXPECT_GE(s.variable, c().published_variables);
    EXPECT_EQ(v.lower, s.lower);
    EXPECT_EQ(v.upper, s.upper);
    EXPECT_TRUE(s.lower == 0.0 ? s.upper == 1.0E+20 : s.lower < s.upper) << "a range or g >= 0";
    const i64 col = static_cast<i64>(s.variable + 1);
    EXPECT_EQ(std::count(p.columns.begin(), p.columns.end(), col), 1);
    EXPECT_EQ(p.columns[static_cast<std::size_t>(p.row_start[s.equation + 1] - 2)], col);
    EXPECT_EQ(std::count(p.objective_variables.begin(), p.objective_variables.end(), col), 0);
    for (const auto& [where, x] : points()) {
      EXPECT_EQ(dense_jacobian(c(), *x)[s.equation][s.variable], -1.0) << where;
    }
  }
}

// The problem hands the published start to the host; each slack starts at its inequality's
// value where its bounds allow, and at the bound the start violates otherwise.
TEST_P(HsProblem, ProblemStartsAtThePublishedStart) {
  ASSERT_EQ(c().x_start.size(), n());
  for (std::size_t j = 0; j < n(); ++j) {
    EXPECT_EQ(c().problem.variables[j].value, c().x_start[j]) << c().problem.variables[j].name;
  }
  const std::vector<double> r = residuals(c(), c().x_start);
  for (const HsSlack& s : c().slacks) {
    const double slack = c().x_start[s.variable];
    const std::string& row = c().problem.equations[s.equation];
    EXPECT_GE(slack, s.lower);
    EXPECT_LE(slack, s.upper);
    if (slack > s.lower && slack < s.upper) {
      EXPECT_NEAR(r[s.equation], 0.0, 1.0E-12 * (1.0 + std::fabs(slack))) << row;
    }
    if (slack == s.lower) {
      EXPECT_LE(r[s.equation], 0.0) << row;
    }
    if (slack == s.upper) {
      EXPECT_GE(r[s.equation], 0.0) << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Collection, HsProblem,
                         ::testing::Range<std::size_t>(0, hs_problems().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return hs_problems()[info.param].name;
                         });

TEST(HsProblems, NamesAreUniqueAndFoundByLookup) {
  std::set<std::string> names;
  for (const HsCase& c : hs_problems()) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_EQ(&hs_problem(c.name), &c);
  }
}

}  // namespace
}  // namespace vuk::test
