#include "plant_matrices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace vuk::bench {

namespace {

using i64 = std::int64_t;

// SplitMix64: small, fast and the same on every platform, unlike the standard distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  i64 integer(i64 lo, i64 hi) {
    return lo + static_cast<i64>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool chance(double p) { return uniform() < p; }
  double sign() { return (next() & 1) != 0 ? 1.0 : -1.0; }
  // A signed value whose magnitude is spread evenly over the decades LO to HI.
  double value(double lo, double hi) { return sign() * std::pow(10.0, uniform(lo, hi)); }

 private:
  std::uint64_t state_;
};

struct Entry {
  i64 row, col;
  double value;
};

struct Unit {
  i64 first;   // first equation and first variable
  i64 size;    // equations and variables
  i64 stream;  // outlet stream variables: the unit's last ones
};

std::vector<Unit> flowsheet_units(i64 n, Random& rng) {
  std::vector<Unit> units;
  for (i64 first = 0; first < n;) {
    const i64 left = n - first;
    i64 size = rng.integer(10, 50);
    // The last unit takes what is left, and no unit is left with fewer than 10 equations.
    if (left <= 50) {
      size = left;
    } else if (left - size < 10) {
      size = left - 10;
    }
    units.push_back({first, size, std::min<i64>(rng.integer(3, 8), std::max<i64>(1, size / 2))});
    first += size;
  }
  return units;
}

// Each unit's equations each hold the unit's own variable of the same position and most of
// its other variables, as a unit model's balances, equilibria and property relations do. The
// own variable's coefficient is a fair share of its row, not dominant, so that pivots still
// have to be chosen; it keeps each unit well enough conditioned that a long chain of units
// does not amplify errors from unit to unit, which a real plant's units do not do either.
void add_unit_blocks(const std::vector<Unit>& units, Random& rng, std::vector<Entry>& out) {
  for (const Unit& u : units) {
    const double density = rng.uniform(0.5, 0.85);
    for (i64 i = 0; i < u.size; ++i) {
      const std::size_t diagonal = out.size();
      out.push_back({u.first + i, u.first + i, 0.0});
      double sum = 0.0;
      for (i64 j = 0; j < u.size; ++j) {
        if (i != j && rng.chance(density)) {
          out.push_back({u.first + i, u.first + j, rng.value(-2.0, 1.0)});
          sum += std::fabs(out.back().value);
        }
      }
      out[diagonal].value = rng.sign() * std::max(sum, 1.0) * rng.uniform(0.2, 1.0);
    }
  }
}

// A stream's variables appear in a few of the inlet equations of the unit it feeds; its flow
// (the first stream variable) enters them with coefficient -1, as in a mixing balance.
void add_stream(const Unit& from, const Unit& to, Random& rng, std::vector<Entry>& out) {
  const i64 inlet_rows = std::min<i64>(to.size, 8);
  for (i64 k = 0; k < from.stream; ++k) {
    const i64 col = from.first + from.size - from.stream + k;
    const i64 uses = rng.integer(1, 3);
    for (i64 r = 0; r < uses; ++r) {
      const double value = k == 0 ? -1.0 : rng.value(-1.0, 1.0);
      out.push_back({to.first + rng.integer(0, inlet_rows - 1), col, value});
    }
  }
}

// Streams to the next unit, occasional splits to a unit further on, and recycles back to an
// earlier unit, which tie units into loops that no block-triangular ordering separates.
void add_streams(const std::vector<Unit>& units, Random& rng, std::vector<Entry>& out) {
  const i64 count = static_cast<i64>(units.size());
  for (i64 u = 0; u < count; ++u) {
    const auto& from = units[static_cast<std::size_t>(u)];
    if (u + 1 < count) add_stream(from, units[static_cast<std::size_t>(u + 1)], rng, out);
    if (rng.chance(0.15)) {
      const i64 to = u + rng.integer(2, 10);
      if (to < count) add_stream(from, units[static_cast<std::size_t>(to)], rng, out);
    }
    if (u > 0 && rng.chance(0.06)) {
      const i64 to = u - rng.integer(1, std::min<i64>(u, 20));
      add_stream(from, units[static_cast<std::size_t>(to)], rng, out);
    }
  }
}

// Overall balances: the last equation of a few units also sums one stream variable of every
// unit of the plant or of one half of it. The mass balances add flows (+-1); the energy
// balance weighs temperatures by heat capacities of a few hundred to ten thousand.
void add_balances(const std::vector<Unit>& units, Random& rng, std::vector<Entry>& out) {
  const i64 count = static_cast<i64>(units.size());
  if (count < 8) return;
  struct Balance {
    i64 begin, end;  // units summed
    i64 variable;    // position in the outlet stream
    bool energy;
  };
  const std::array<Balance, 4> balances = {{{0, count, 0, false},
                                            {0, count, 1, true},
                                            {0, count / 2, 0, false},
                                            {count / 2, count, 0, false}}};
  for (std::size_t b = 0; b < balances.size(); ++b) {
    const Unit& host = units[static_cast<std::size_t>(static_cast<i64>(b + 1) * count / 5)];
    const i64 row = host.first + host.size - 1;
    for (i64 u = balances[b].begin; u < balances[b].end; ++u) {
      const Unit& unit = units[static_cast<std::size_t>(u)];
      const i64 k = std::min(balances[b].variable, unit.stream - 1);
      const double value = balances[b].energy ? rng.value(2.5, 4.0) : rng.sign();
      out.push_back({row, unit.first + unit.size - unit.stream + k, value});
    }
  }
}

// Sorts by row and column; of repeated positions the first generated is kept.
void store_sorted(i64 n, std::vector<Entry>& entries, PlantMatrix& m) {
  std::vector<i64> start(static_cast<std::size_t>(n + 1), 0);
  for (const Entry& e : entries) ++start[static_cast<std::size_t>(e.row + 1)];
  for (i64 r = 0; r < n; ++r)
    start[static_cast<std::size_t>(r + 1)] += start[static_cast<std::size_t>(r)];
  std::vector<Entry> by_row(entries.size());
  {
    std::vector<i64> next(start.begin(), start.end() - 1);
    for (const Entry& e : entries)
      by_row[static_cast<std::size_t>(next[static_cast<std::size_t>(e.row)]++)] = e;
  }
  entries.clear();
  entries.shrink_to_fit();
  m.row.reserve(by_row.size());
  m.col.reserve(by_row.size());
  m.values.reserve(by_row.size());
  for (i64 r = 0; r < n; ++r) {
    const auto first = by_row.begin() + start[static_cast<std::size_t>(r)];
    const auto last = by_row.begin() + start[static_cast<std::size_t>(r + 1)];
    std::stable_sort(first, last, [](const Entry& a, const Entry& b) { return a.col < b.col; });
    for (auto e = first; e != last; ++e) {
      if (e != first && e->col == (e - 1)->col) continue;
      m.row.push_back(e->row);
      m.col.push_back(e->col);
      m.values.push_back(e->value);
    }
  }
}

// Scales a few rows by 1e2 to 1e4 or its inverse, as equations written in awkward units are
// (an energy balance in J against one in MJ, a pressure drop in Pa against bar).
void scale_rows(Random& rng, PlantMatrix& m) {
  std::vector<double> scale(static_cast<std::size_t>(m.n), 1.0);
  for (double& s : scale) {
    if (rng.chance(0.03)) s = std::pow(10.0, rng.sign() * rng.uniform(2.0, 4.0));
  }
  for (std::size_t e = 0; e < m.values.size(); ++e) {
    m.values[e] *= scale[static_cast<std::size_t>(m.row[e])];
  }
}

void strengthen_diagonal(int attempt, PlantMatrix& m) {
  std::vector<double> largest(static_cast<std::size_t>(m.n), 0.0);
  for (std::size_t e = 0; e < m.values.size(); ++e) {
    double& l = largest[static_cast<std::size_t>(m.row[e])];
    l = std::max(l, std::fabs(m.values[e]));
  }
  for (std::size_t e = 0; e < m.values.size(); ++e) {
    if (m.row[e] != m.col[e]) continue;
    const double shift = attempt * largest[static_cast<std::size_t>(m.row[e])];
    m.values[e] += m.values[e] < 0.0 ? -shift : shift;
  }
}

// A Newton step moves the nonlinear entries by a few per cent and leaves the constant ones.
std::vector<double> changed(const std::vector<double>& values, Random& rng) {
  std::vector<double> out(values);
  for (double& v : out) {
    if (rng.chance(0.7)) v *= 1.0 + rng.uniform(-0.1, 0.1);
  }
  return out;
}

std::string size_name(i64 n) {
  i64 exponent = 0;
  i64 rest = n;
  while (rest >= 10 && rest % 10 == 0) {
    rest /= 10;
    ++exponent;
  }
  return rest == 1 ? "plant 1e" + std::to_string(exponent) : "plant " + std::to_string(n);
}

}  // namespace

PlantMatrix plant_matrix(std::int64_t n, std::uint64_t seed, int attempt) {
  Random rng(seed ^ (static_cast<std::uint64_t>(n) * 0x2545F4914F6CDD1DULL));
  const std::vector<Unit> units = flowsheet_units(n, rng);
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(n) * 22);
  add_unit_blocks(units, rng, entries);
  add_streams(units, rng, entries);
  add_balances(units, rng, entries);

  PlantMatrix m;
  m.name = size_name(n);
  m.n = n;
  store_sorted(n, entries, m);
  scale_rows(rng, m);
  if (attempt > 0) strengthen_diagonal(attempt, m);
  m.changed_values = changed(m.values, rng);
  return m;
}

std::vector<PlantMatrix> tank_bases() {
  // The example host's tank drained through a valve, variables F_in, F_out, level L and
  // valve opening V:  F_in - F_out = 0,  F_out - CV V sqrt(L) = 0.
  constexpr double kValveCoefficient = 50.0;
  constexpr std::array<const char*, 4> kNames = {"Fin", "Fout", "L", "V"};
  const auto jacobian = [](const std::array<double, 4>& x) {
    const double root = std::sqrt(x[2]);
    return std::array<double, 5>{1.0, -1.0, 1.0, -kValveCoefficient * x[3] / (2.0 * root),
                                 -kValveCoefficient * root};
  };
  const std::array<double, 5> start = jacobian({40.0, 40.0, 1.5, 0.5});
  const std::array<double, 5> moved = jacobian({42.0, 41.0, 1.7, 0.55});
  // Dense copy of the Jacobian rows, to test which pairs of basic columns are nonsingular.
  const std::array<std::array<double, 4>, 2> dense = {
      {{start[0], start[1], 0.0, 0.0}, {0.0, start[2], start[3], start[4]}}};

  std::vector<PlantMatrix> bases;
  for (i64 j = 0; j < 4; ++j) {
    for (i64 k = j + 1; k < 4; ++k) {
      // Unit rows for J and K; the other two variables are basic.
      std::array<std::size_t, 2> basic{};
      std::size_t b = 0;
      for (std::size_t v = 0; v < 4; ++v) {
        if (static_cast<i64>(v) != j && static_cast<i64>(v) != k) basic[b++] = v;
      }
      const double det =
          dense[0][basic[0]] * dense[1][basic[1]] - dense[0][basic[1]] * dense[1][basic[0]];
      if (det == 0.0) continue;
      PlantMatrix m;
      m.name = std::string("tank {") + kNames[basic[0]] + "," + kNames[basic[1]] + "}";
      m.n = 4;
      m.row = {0, 0, 1, 1, 1, 2, 3};
      m.col = {0, 1, 1, 2, 3, j, k};
      m.values = {start[0], start[1], start[2], start[3], start[4], 1.0, 1.0};
      m.changed_values = {moved[0], moved[1], moved[2], moved[3], moved[4], 1.0, 1.0};
      bases.push_back(std::move(m));
    }
  }
  return bases;
}

}  // namespace vuk::bench
