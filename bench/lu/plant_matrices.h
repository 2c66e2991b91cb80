// Square test matrices shaped like the Jacobians and bases of plant models, for benchmarks of
// sparse LU factorisation. Every matrix is generated deterministically from its seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vuk::bench {

// A square matrix in coordinate form, 0-based, without repeated entries, sorted by row and
// then by column. It carries two value sets of one pattern: the values of a first
// factorisation and changed values for a refactorisation, both in entry order.
struct PlantMatrix {
  std::string name;
  std::int64_t n = 0;
  std::vector<std::int64_t> row, col;
  std::vector<double> values, changed_values;

  std::int64_t entries() const { return static_cast<std::int64_t>(row.size()); }
};

// A flowsheet of about N equations and exactly N variables: process units of 10 to 50
// equations whose equations couple most of the unit's own variables, streams of a few
// variables from each unit into the inlet equations of the next unit (with occasional splits
// forward and recycles back to earlier units), a few long rows of overall balances over many
// units, and values spread over several decades with some badly scaled rows. Every equation
// holds its own variable, so the pattern is structurally nonsingular. ATTEMPT 0 is the plain
// matrix; each further attempt adds a larger multiple of its row's size to every such
// diagonal entry, for a caller that found an attempt numerically singular.
PlantMatrix plant_matrix(std::int64_t n, std::uint64_t seed, int attempt = 0);

// The nonsingular bases of the example host's tank model (2 equations in 4 variables): the
// two Jacobian rows plus unit rows for the two variables outside the basis, for each choice
// of those two that leaves a nonsingular matrix. The values are taken at the model's start
// point; the changed values at a nearby point.
std::vector<PlantMatrix> tank_bases();

}  // namespace vuk::bench
