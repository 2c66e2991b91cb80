// The elastic QP at slack gradients from 1e6 to the default 1e15: random convex QPs whose phase 1
// replaces basis columns before the slack bound enters, solved cold and warm, against their
// dense KKT solution.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>

#include "qp_solver_fixture.h"
#include "support/elastic_qps.h"

namespace {

using vuk::testing::ElasticOutcome;
using vuk::testing::ElasticPair;
using vuk::testing::QpSolverTest;
using vuk::testing::random_elastic_qp;
using vuk::testing::solve_elastic_pair;

// Seeds of random_elastic_qp whose first solve has made at least two column replacements when
// the slack bound enters the working set: 3 to 10 model variables with one equation, then with
// two (the last ten are those that went astray at large G).
constexpr std::array<std::uint64_t, 18> kSeeds = {32, 65, 50, 3,  36, 5,  22, 7,  24,
                                                  41, 74, 43, 12, 61, 94, 15, 44, 91};

void expect_match(const char* which, const ElasticOutcome& o) {
  SCOPED_TRACE(which);
  EXPECT_EQ(o.info, 1);
  EXPECT_NE(o.converge, 11) << "the curvature-step limit ended the solve";
  ASSERT_TRUE(o.reference) << "no dense KKT solution";
  EXPECT_TRUE(o.psi_on_bound) << "psi - 1 = " << o.x.back() - 1.0;
  EXPECT_TRUE(o.on_bounds) << "a variable of a working-set bound is off it";
  EXPECT_LE(o.x_error, 1e-8);
  EXPECT_LE(o.objective_error, 1e-8);
  EXPECT_LE(o.multiplier_error, 1e-8);
}

TEST_F(QpSolverTest, ElasticQpsMatchTheDenseKktSolutionAtEverySlackGradient) {
  for (const std::uint64_t seed : kSeeds) {
    for (const double g : {1e6, 1e9, 1e12, 1e15}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", K " << random_elastic_qp(seed).k()
                                        << ", M " << random_elastic_qp(seed).m() << ", G " << g);
      const ElasticPair p = solve_elastic_pair(seed, g);
      EXPECT_GE(p.cold.rigorous_before_phase2, 2);
      expect_match("cold", p.cold);
      expect_match("warm", p.warm);
    }
  }
}

}  // namespace
