#include "recycle_plant.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "bench_model_helpers.h"

namespace vuk::bench {
namespace {

using In = std::span<const double>;
using Out = std::span<double>;

// Variables per reactor cell and outside the reactor.
constexpr i64 kPerCell = 3, kOutside = 23;

// The plant's data (below).
constexpr double kFeed = 100.0, kHoldup = 100.0;
constexpr std::array<double, 4> kFeedFraction = {0.9, 0.0, 0.0, 0.1};
constexpr std::array<double, 4> kOverhead = {0.95, 0.05, 0.10, 0.98};
constexpr double kRef1 = 4.0, kRef2 = 0.8, kB1 = 20.0, kB2 = 30.0, kRefT = 3.5;
constexpr double kPriceB = 0.5, kDisposalC = 0.1, kPurgeCost = 0.05, kHeatCost = 0.02, kFeedT = 3.0,
                 kFeedCost = 0.2;
constexpr double kStartT = 3.5, kStartPurge = 0.1;

// The rate constants at T with their first and second derivatives by T, and the residence time
// u = h / S of a cell of holdup h with its derivatives by S.
struct Rates {
  double k1, dk1, d2k1, k2, dk2, d2k2, u, du, d2u;
};
Rates cell_rates(double t, double s, double h) {
  const auto arrhenius = [t](double ref, double b, double& k, double& dk, double& d2k) {
    k = ref * std::exp(b * (1.0 - kRefT / t));
    const double g = b * kRefT / (t * t);
    dk = k * g;
    d2k = k * (g * g - 2.0 * g / t);
  };
  Rates q{};
  arrhenius(kRef1, kB1, q.k1, q.dk1, q.d2k1);
  arrhenius(kRef2, kB2, q.k2, q.dk2, q.d2k2);
  q.u = h / s;
  q.du = -q.u / s;
  q.d2u = -2.0 * q.du / s;
  return q;
}

// ---------------------------------------------------------------------------------------
// A plant with recycle and purge: the reactor-separator-recycle structure of the Williams-Otto
// plant (Williams and Otto, "A generalized chemical processing model for the investigation of
// computer control", AIEE Trans. 79, 1960) and the purge trade-off of Douglas ("Conceptual Design
// of Chemical Processes", 1988, chapters 5 and 6), on the consecutive reactions A -> B -> C
// (B the product) with an inert I in the feed. The data are this benchmark's own.
//
// Fresh feed F0 = 100 kmol/h (90 % A, 10 % I) meets the recycle R in the mixer:
//   N_c = F0 z_c + R_c  (c = A, B, C, I),  S = N_A + N_B + N_C + N_I.
// The reactor (holdup H = 100 kmol, the total flow S unchanged along it) is K equal stirred
// cells in series, cell k of holdup h = H / K and residence time u = h / S:
//   A_{k-1} - A_k - q1 = 0,  B_{k-1} - B_k + q1 - q2 = 0,  C_{k-1} - C_k + q2 = 0,
//   q1 = k1(T) A_k u,  q2 = k2(T) B_k u,  k_j(T) = k_j,ref exp(b_j (1 - T_ref / T)),
// with k_ref = (4, 0.8) 1/h, b = (20, 30) and T_ref = 350 K, so that heat speeds the reaction
// and favours the loss of B to C. The separator sends fixed fractions xi = (0.95, 0.05, 0.10,
// 0.98) of the reactor outlet overhead (V) and the rest to the product (P); the purge takes the
// fraction phi of the overhead (W = phi V) and the rest is the recycle (R = (1 - phi) V). The
// recycle is a tear stream only in name: its equations are solved with the rest.
//
// T is in units of 100 K. "recycle-opt" maximises the profit (k$/h)
//   0.5 P_B - 0.1 P_C - 0.05 (W_A + W_B + W_C + W_I) - 0.02 S (T - 3) - 0.2 F0
// (product value, disposal of C, purge treatment, heating the reactor feed from 300 K, feed),
// stated as the minimum of its negative, over 3 <= T <= 4 and 0.01 <= phi <= 0.5: a hot reactor
// loses B to C and a small purge lets the inert build up (more heating, a shorter residence
// time), so the optimum is interior: T = 3.406, phi = 0.047, S = 317.9 and a profit of 14.788
// for K = 25; 14.953, 14.965 and 14.967 for K = 325, 3325 and 33325. "recycle-sim" is the same
// flowsheet with T = 3.5 and phi = 0.1 fixed (bounds equal to the value and marked, so that the
// case fixes them) and no objective: square.
//
// The simulation's solution is unique: for a given S the equations are linear in the flows with
// a loop gain (1 - phi) xi_c < 1, so the flows are unique, and the balance on S has a single
// root between F0 and F0 / (1 - 0.98) (S = 191.8 for K = 25; checked by a scan of that range
// for K = 25 and 325 at the corners of the T, phi box as well). Both problems start from one
// pass through the flowsheet at T = 3.5, phi = 0.1 with the recycle guessed at zero (S = F0),
// which leaves the recycle equations violated.
//
// T, phi and S at 0, 1, 2; the reactor inlet N_A, N_B, N_C, N_I at 3 to 6; cell k = 1..K holds
// A_k, B_k, C_k at 7 + 3 (k - 1) + 0, 1, 2; then V, P, W and R, four components each, from
// 7 + 3K. Equations: the mixer (4), S (1), the cells (3 each), the separator (V then P) and the
// purge splitter (W then R). T and phi are the decision variables.
class RecyclePlant final : public BenchModel {
 public:
  RecyclePlant(i64 cells, bool optimize)
      : k_(cells), h_(kHoldup / static_cast<double>(cells)), optimize_(optimize) {}

  static std::unique_ptr<BenchProblem> make(i64 cells, bool optimize) {
    auto b = std::make_unique<BenchProblem>();
    const std::string kind = optimize ? "recycle-opt" : "recycle-sim";
    b->name = kind + "-" + std::to_string(kPerCell * cells + kOutside);
    b->family = kind;
    auto model = std::make_unique<RecyclePlant>(cells, optimize);
    const RecyclePlant& m = *model;
    example::Problem& p = b->problem;
    p.name = optimize ? "RECYCLE.OPT" : "RECYCLE.SIM";
    p.solution_case = optimize ? example::kOptimize : example::kSimulate;
    const std::vector<double> x0 = m.start();
    const auto add = [&](const std::string& name, std::size_t at, double lower, double upper) {
      p.variables.push_back(variable(name, x0[at], lower, upper, false));
    };
    static constexpr const char* kComponent[4] = {"A", "B", "C", "I"};
    if (optimize) {
      p.variables.push_back(variable("T", x0[kT], 3.0, 4.0, true));
      p.variables.push_back(variable("PURGE", x0[kPhi], 0.01, 0.5, true));
    } else {
      p.variables.push_back(variable("T", x0[kT], x0[kT], x0[kT], true));
      p.variables.push_back(variable("PURGE", x0[kPhi], x0[kPhi], x0[kPhi], true));
    }
    add("S", kS, 1.0, kInf);  // positive, so that the residence time stays finite
    for (int c = 0; c < 4; ++c) add(std::string("N") + kComponent[c], m.flow(0, c), 0.0, kInf);
    for (i64 k = 1; k <= cells; ++k)
      for (int c = 0; c < 3; ++c)
        add(kComponent[c] + std::string(".") + std::to_string(k), m.flow(k, c), 0.0, kInf);
    for (const char* name : {"V", "P", "W", "R"})
      for (int c = 0; c < 4; ++c)
        add(name + std::string(kComponent[c]), m.stream(name[0], c), 0.0, kInf);

    std::vector<std::vector<i64>> rows;
    for (int c = 0; c < 4; ++c) rows.push_back({col(m.flow(0, c)), col(m.stream('R', c))});
    rows.push_back({col(kS), 3, 4, 5, 6});
    for (i64 k = 1; k <= cells; ++k) {
      const i64 a = col(m.flow(k, 0)), b = a + 1, c = a + 2;
      rows.push_back({col(kT), col(kS), col(m.flow(k - 1, 0)), a});
      rows.push_back({col(kT), col(kS), col(m.flow(k - 1, 1)), a, b});
      rows.push_back({col(kT), col(kS), col(m.flow(k - 1, 2)), b, c});
    }
    for (const char split : {'V', 'P'})
      for (int c = 0; c < 4; ++c) rows.push_back({col(m.outlet(c)), col(m.stream(split, c))});
    for (const char split : {'W', 'R'})
      for (int c = 0; c < 4; ++c)
        rows.push_back({col(kPhi), col(m.stream('V', c)), col(m.stream(split, c))});
    set_rows(p, rows);
    if (optimize)
      for (std::size_t j : {kT, kS, m.stream('P', 1), m.stream('P', 2), m.stream('W', 0),
                            m.stream('W', 1), m.stream('W', 2), m.stream('W', 3)})
        p.objective_variables.push_back(col(j) + 1);
    b->model = std::move(model);
    return b;
  }

  void residuals(In x, Out r) const override {
    for (int c = 0; c < 4; ++c) r[c] = x[flow(0, c)] - kFeed * kFeedFraction[c] - x[stream('R', c)];
    r[4] = x[kS] - x[3] - x[4] - x[5] - x[6];
    const Rates q = rates(x);
    for (i64 k = 1; k <= k_; ++k) {
      const std::size_t e = cell_row(k), a = flow(k, 0), b = a + 1;
      const double q1 = q.k1 * x[a] * q.u, q2 = q.k2 * x[b] * q.u;
      r[e] = x[flow(k - 1, 0)] - x[a] - q1;
      r[e + 1] = x[flow(k - 1, 1)] - x[b] + q1 - q2;
      r[e + 2] = x[flow(k - 1, 2)] - x[b + 1] + q2;
    }
    const std::size_t sep = cell_row(k_ + 1), purge = sep + 8;
    for (int c = 0; c < 4; ++c) {
      r[sep + c] = x[stream('V', c)] - kOverhead[c] * x[outlet(c)];
      r[sep + 4 + c] = x[stream('P', c)] - (1.0 - kOverhead[c]) * x[outlet(c)];
      r[purge + c] = x[stream('W', c)] - x[kPhi] * x[stream('V', c)];
      r[purge + 4 + c] = x[stream('R', c)] - (1.0 - x[kPhi]) * x[stream('V', c)];
    }
  }
  void jacobian(In x, Out v) const override {
    std::size_t at = 0;
    for (int c = 0; c < 4; ++c) {
      v[at++] = 1.0;
      v[at++] = -1.0;
    }
    v[at++] = 1.0;
    for (int c = 0; c < 4; ++c) v[at++] = -1.0;
    const Rates q = rates(x);
    for (i64 k = 1; k <= k_; ++k) {
      const std::size_t a = flow(k, 0), b = a + 1;
      // q1 and q2 by T, by S and by their own flow.
      const double q1t = q.dk1 * x[a] * q.u, q1s = q.k1 * x[a] * q.du, q1a = q.k1 * q.u;
      const double q2t = q.dk2 * x[b] * q.u, q2s = q.k2 * x[b] * q.du, q2b = q.k2 * q.u;
      for (double value : {-q1t, -q1s, 1.0, -1.0 - q1a}) v[at++] = value;
      for (double value : {q1t - q2t, q1s - q2s, 1.0, q1a, -1.0 - q2b}) v[at++] = value;
      for (double value : {q2t, q2s, 1.0, q2b, -1.0}) v[at++] = value;
    }
    for (int c = 0; c < 4; ++c) {
      v[at++] = -kOverhead[c];
      v[at++] = 1.0;
    }
    for (int c = 0; c < 4; ++c) {
      v[at++] = -(1.0 - kOverhead[c]);
      v[at++] = 1.0;
    }
    for (int c = 0; c < 4; ++c)
      for (double value : {-x[stream('V', c)], -x[kPhi], 1.0}) v[at++] = value;
    for (int c = 0; c < 4; ++c)
      for (double value : {x[stream('V', c)], -(1.0 - x[kPhi]), 1.0}) v[at++] = value;
  }
  double objective(In x) const override {
    if (!optimize_) return 0.0;
    double purge = 0.0;
    for (int c = 0; c < 4; ++c) purge += x[stream('W', c)];
    return -(kPriceB * x[stream('P', 1)] - kDisposalC * x[stream('P', 2)] - kPurgeCost * purge -
             kHeatCost * x[kS] * (x[kT] - kFeedT) - kFeedCost * kFeed);
  }
  void gradient(In x, Out g) const override {
    std::fill(g.begin(), g.end(), 0.0);
    if (!optimize_) return;
    g[kT] = kHeatCost * x[kS];
    g[kS] = kHeatCost * (x[kT] - kFeedT);
    g[stream('P', 1)] = -kPriceB;
    g[stream('P', 2)] = kDisposalC;
    for (int c = 0; c < 4; ++c) g[stream('W', c)] = kPurgeCost;
  }
  // The objective is bilinear in T and S and linear elsewhere: no diagonal curvature.
  void hessian_diagonal(In, Out h) const override { std::fill(h.begin(), h.end(), curvature(0.0)); }
  // (T, T), (S, T), (S, S); per cell (A_k, T), (A_k, S), (B_k, T), (B_k, S); (V_c, phi).
  void hessian_pattern(std::vector<i64>& rows, std::vector<i64>& cols) const override {
    const i64 t = col(kT), s = col(kS);
    rows.insert(rows.end(), {t, s, s});
    cols.insert(cols.end(), {t, t, s});
    for (i64 k = 1; k <= k_; ++k) {
      const i64 a = col(flow(k, 0));
      rows.insert(rows.end(), {a, a, a + 1, a + 1});
      cols.insert(cols.end(), {t, s, t, s});
    }
    for (int c = 0; c < 4; ++c) {
      rows.push_back(col(stream('V', c)));
      cols.push_back(col(kPhi));
    }
  }
  void lagrangian_hessian(In x, double sigma, In lambda, Out v) const override {
    const Rates q = rates(x);
    double tt = 0.0, st = optimize_ ? sigma * kHeatCost : 0.0, ss = 0.0;
    std::size_t at = 3;
    for (i64 k = 1; k <= k_; ++k) {
      const std::size_t e = cell_row(k), a = flow(k, 0), b = a + 1;
      // The weights of q1 and q2 in the cell's three rows.
      const double w1 = lambda[e + 1] - lambda[e], w2 = lambda[e + 2] - lambda[e + 1];
      const double wa = w1 * x[a], wb = w2 * x[b];
      tt += (wa * q.d2k1 + wb * q.d2k2) * q.u;
      st += (wa * q.dk1 + wb * q.dk2) * q.du;
      ss += (wa * q.k1 + wb * q.k2) * q.d2u;
      v[at++] = w1 * q.dk1 * q.u;
      v[at++] = w1 * q.k1 * q.du;
      v[at++] = w2 * q.dk2 * q.u;
      v[at++] = w2 * q.k2 * q.du;
    }
    v[0] = tt;
    v[1] = st;
    v[2] = ss;
    const std::size_t purge = cell_row(k_ + 1) + 8;
    for (int c = 0; c < 4; ++c) v[at++] = lambda[purge + 4 + c] - lambda[purge + c];
  }

 private:
  static constexpr std::size_t kT = 0, kPhi = 1, kS = 2;

  Rates rates(In x) const { return cell_rates(x[kT], x[kS], h_); }

  static i64 col(std::size_t j) { return static_cast<i64>(j); }
  // Component c (A, B, C) leaving cell k; cell 0 is the reactor inlet, which also holds I.
  std::size_t flow(i64 k, int c) const {
    return k == 0 ? 3 + static_cast<std::size_t>(c) : static_cast<std::size_t>(7 + 3 * (k - 1) + c);
  }
  std::size_t outlet(int c) const { return c == 3 ? flow(0, 3) : flow(k_, c); }
  std::size_t stream(char which, int c) const {
    const std::size_t offset = which == 'V' ? 0 : which == 'P' ? 4 : which == 'W' ? 8 : 12;
    return static_cast<std::size_t>(7 + 3 * k_) + offset + static_cast<std::size_t>(c);
  }
  std::size_t cell_row(i64 k) const { return static_cast<std::size_t>(5 + 3 * (k - 1)); }

  // One pass through the flowsheet with the recycle at zero: the reactor fed with the fresh
  // feed alone, each cell solved in turn.
  std::vector<double> start() const {
    std::vector<double> x(static_cast<std::size_t>(kPerCell * k_ + kOutside), 0.0);
    x[kT] = kStartT;
    x[kPhi] = kStartPurge;
    for (int c = 0; c < 4; ++c) x[flow(0, c)] = kFeed * kFeedFraction[c];
    x[kS] = kFeed;
    const Rates q = rates(x);
    for (i64 k = 1; k <= k_; ++k) {
      const std::size_t a = flow(k, 0);
      x[a] = x[flow(k - 1, 0)] / (1.0 + q.k1 * q.u);
      x[a + 1] = (x[flow(k - 1, 1)] + q.k1 * q.u * x[a]) / (1.0 + q.k2 * q.u);
      x[a + 2] = x[flow(k - 1, 2)] + q.k2 * q.u * x[a + 1];
    }
    for (int c = 0; c < 4; ++c) {
      x[stream('V', c)] = kOverhead[c] * x[outlet(c)];
      x[stream('P', c)] = (1.0 - kOverhead[c]) * x[outlet(c)];
      x[stream('W', c)] = kStartPurge * x[stream('V', c)];
    }
    return x;
  }

  i64 k_;
  double h_;
  bool optimize_;
};

// ---------------------------------------------------------------------------------------
// The recycle plant as chained trains, each a one-cell reactor with its separator, purge and
// recycle. Train 1 takes the fresh feed; the product of train t is the feed of train t + 1, and
// the last train's product is sold:
//   N_c = (F0 z_c, or P_{t-1,c}) + R_c,  S = sum_c N_c,  the cell, separator and purge as above,
//   min sum_t [0.02 S_t (T_t - 3) + 0.05 sum_c W_t,c] + 0.2 F0 - 0.5 P_B + 0.1 P_C
// (P the last train's product). T_t and phi_t are the decision variables. The start is a plant
// model's usual cold start: every flow at its lower bound (S_t at 1), T = 3.5 and phi = 0.1,
// so that every equation but train 1's mixer is met and the linearisation is degenerate.
//
// Train t holds T, phi, S at b, b + 1, b + 2 (b = 26 t), the inlet N_A..N_I at b + 3..6, the
// cell outlet A, B, C at b + 7..9, then V, P, W, R (four components each) from b + 10. Its
// 24 equations, from 24 t: the mixer (4), S (1), the cell (3), V, P, W and R (4 each).
constexpr i64 kTrainVariables = 26, kTrainEquations = 24;

class ChainedRecyclePlant final : public BenchModel {
 public:
  explicit ChainedRecyclePlant(i64 trains) : trains_(trains) {}

  static std::unique_ptr<BenchProblem> make(i64 trains) {
    auto b = std::make_unique<BenchProblem>();
    b->name = "recycle-chain-" + std::to_string(trains);
    b->family = "recycle-chain";
    auto model = std::make_unique<ChainedRecyclePlant>(trains);
    example::Problem& p = b->problem;
    p.name = "RECYCLE.CHAIN";
    p.solution_case = example::kOptimize;
    static constexpr const char* kComponent[4] = {"A", "B", "C", "I"};
    std::vector<std::vector<i64>> rows;
    for (i64 t = 0; t < trains; ++t) {
      const std::string id = "." + std::to_string(t + 1);
      p.variables.push_back(variable("T" + id, kStartT, 3.0, 4.0, true));
      p.variables.push_back(variable("PURGE" + id, kStartPurge, 0.01, 0.5, true));
      p.variables.push_back(variable("S" + id, 1.0, 1.0, kInf, false));
      for (int c = 0; c < 4; ++c)
        p.variables.push_back(
            variable(std::string("N") + kComponent[c] + id, 0.0, 0.0, kInf, false));
      for (int c = 0; c < 3; ++c)
        p.variables.push_back(variable(std::string(kComponent[c]) + id, 0.0, 0.0, kInf, false));
      for (const char* name : {"V", "P", "W", "R"})
        for (int c = 0; c < 4; ++c)
          p.variables.push_back(
              variable(name + std::string(kComponent[c]) + id, 0.0, 0.0, kInf, false));
      const i64 o = kTrainVariables * t;
      for (int c = 0; c < 4; ++c) {
        std::vector<i64> row;
        if (t > 0) row.push_back(o - kTrainVariables + 14 + c);
        row.insert(row.end(), {o + 3 + c, o + 22 + c});
        rows.push_back(row);
      }
      rows.push_back({o + 2, o + 3, o + 4, o + 5, o + 6});
      rows.push_back({o, o + 2, o + 3, o + 7});
      rows.push_back({o, o + 2, o + 4, o + 7, o + 8});
      rows.push_back({o, o + 2, o + 5, o + 8, o + 9});
      for (const i64 stream : {10, 14})
        for (int c = 0; c < 4; ++c) rows.push_back({o + outlet(c), o + stream + c});
      for (const i64 stream : {18, 22})
        for (int c = 0; c < 4; ++c) rows.push_back({o + 1, o + 10 + c, o + stream + c});
      p.objective_variables.insert(p.objective_variables.end(),
                                   {o + 1, o + 3, o + 19, o + 20, o + 21, o + 22});
    }
    const i64 last = kTrainVariables * (trains - 1);
    p.objective_variables.insert(p.objective_variables.end(), {last + 16, last + 17});
    set_rows(p, rows);
    b->model = std::move(model);
    return b;
  }

  void residuals(In x, Out r) const override {
    for (i64 t = 0; t < trains_; ++t) {
      const std::size_t o = at(t), e = static_cast<std::size_t>(kTrainEquations * t);
      for (std::size_t c = 0; c < 4; ++c)
        r[e + c] = x[o + 3 + c] - x[o + 22 + c] -
                   (t > 0 ? x[o - kTrainVariables + 14 + c] : kFeed * kFeedFraction[c]);
      r[e + 4] = x[o + 2] - x[o + 3] - x[o + 4] - x[o + 5] - x[o + 6];
      const Rates q = cell_rates(x[o], x[o + 2], kHoldup);
      const double q1 = q.k1 * x[o + 7] * q.u, q2 = q.k2 * x[o + 8] * q.u;
      r[e + 5] = x[o + 3] - x[o + 7] - q1;
      r[e + 6] = x[o + 4] - x[o + 8] + q1 - q2;
      r[e + 7] = x[o + 5] - x[o + 9] + q2;
      for (std::size_t c = 0; c < 4; ++c) {
        const double out = x[o + outlet(static_cast<int>(c))], v = x[o + 10 + c];
        r[e + 8 + c] = v - kOverhead[c] * out;
        r[e + 12 + c] = x[o + 14 + c] - (1.0 - kOverhead[c]) * out;
        r[e + 16 + c] = x[o + 18 + c] - x[o + 1] * v;
        r[e + 20 + c] = x[o + 22 + c] - (1.0 - x[o + 1]) * v;
      }
    }
  }
  void jacobian(In x, Out v) const override {
    std::size_t at_value = 0;
    const auto put = [&](std::initializer_list<double> values) {
      for (double value : values) v[at_value++] = value;
    };
    for (i64 t = 0; t < trains_; ++t) {
      const std::size_t o = at(t);
      for (int c = 0; c < 4; ++c) {
        if (t > 0) put({-1.0});
        put({1.0, -1.0});
      }
      put({1.0, -1.0, -1.0, -1.0, -1.0});
      const Rates q = cell_rates(x[o], x[o + 2], kHoldup);
      const double a = x[o + 7], b = x[o + 8];
      const double q1t = q.dk1 * a * q.u, q1s = q.k1 * a * q.du, q1a = q.k1 * q.u;
      const double q2t = q.dk2 * b * q.u, q2s = q.k2 * b * q.du, q2b = q.k2 * q.u;
      put({-q1t, -q1s, 1.0, -1.0 - q1a});
      put({q1t - q2t, q1s - q2s, 1.0, q1a, -1.0 - q2b});
      put({q2t, q2s, 1.0, q2b, -1.0});
      for (int c = 0; c < 4; ++c) put({-kOverhead[static_cast<std::size_t>(c)], 1.0});
      for (int c = 0; c < 4; ++c) put({-(1.0 - kOverhead[static_cast<std::size_t>(c)]), 1.0});
      for (std::size_t c = 0; c < 4; ++c) put({-x[o + 10 + c], -x[o + 1], 1.0});
      for (std::size_t c = 0; c < 4; ++c) put({x[o + 10 + c], -(1.0 - x[o + 1]), 1.0});
    }
  }
  double objective(In x) const override {
    double f = kFeedCost * kFeed;
    for (i64 t = 0; t < trains_; ++t) {
      const std::size_t o = at(t);
      f += kHeatCost * x[o + 2] * (x[o] - kFeedT);
      for (std::size_t c = 0; c < 4; ++c) f += kPurgeCost * x[o + 18 + c];
    }
    const std::size_t last = at(trains_ - 1);
    return f - kPriceB * x[last + 15] + kDisposalC * x[last + 16];
  }
  void gradient(In x, Out g) const override {
    std::fill(g.begin(), g.end(), 0.0);
    for (i64 t = 0; t < trains_; ++t) {
      const std::size_t o = at(t);
      g[o] = kHeatCost * x[o + 2];
      g[o + 2] = kHeatCost * (x[o] - kFeedT);
      for (std::size_t c = 0; c < 4; ++c) g[o + 18 + c] = kPurgeCost;
    }
    const std::size_t last = at(trains_ - 1);
    g[last + 15] = -kPriceB;
    g[last + 16] = kDisposalC;
  }
  // The objective is bilinear in T and S and linear elsewhere: its diagonal is zero, and a host
  // hands over exactly that.
  void hessian_diagonal(In, Out h) const override { std::fill(h.begin(), h.end(), 0.0); }
  // Per train (T, T), (S, T), (S, S), (A, T), (A, S), (B, T), (B, S), (V_c, phi).
  void hessian_pattern(std::vector<i64>& rows, std::vector<i64>& cols) const override {
    for (i64 t = 0; t < trains_; ++t) {
      const i64 o = kTrainVariables * t;
      rows.insert(rows.end(), {o, o + 2, o + 2, o + 7, o + 7, o + 8, o + 8});
      cols.insert(cols.end(), {o, o, o + 2, o, o + 2, o, o + 2});
      for (i64 c = 0; c < 4; ++c) {
        rows.push_back(o + 10 + c);
        cols.push_back(o + 1);
      }
    }
  }
  void lagrangian_hessian(In x, double sigma, In lambda, Out v) const override {
    std::size_t k = 0;
    for (i64 t = 0; t < trains_; ++t) {
      const std::size_t o = at(t), e = static_cast<std::size_t>(kTrainEquations * t);
      const Rates q = cell_rates(x[o], x[o + 2], kHoldup);
      // The weights of q1 and q2 in the cell's three rows.
      const double w1 = lambda[e + 6] - lambda[e + 5], w2 = lambda[e + 7] - lambda[e + 6];
      const double wa = w1 * x[o + 7], wb = w2 * x[o + 8];
      v[k++] = (wa * q.d2k1 + wb * q.d2k2) * q.u;
      v[k++] = sigma * kHeatCost + (wa * q.dk1 + wb * q.dk2) * q.du;
      v[k++] = (wa * q.k1 + wb * q.k2) * q.d2u;
      v[k++] = w1 * q.dk1 * q.u;
      v[k++] = w1 * q.k1 * q.du;
      v[k++] = w2 * q.dk2 * q.u;
      v[k++] = w2 * q.k2 * q.du;
      for (std::size_t c = 0; c < 4; ++c) v[k++] = lambda[e + 20 + c] - lambda[e + 16 + c];
    }
  }

 private:
  static std::size_t at(i64 t) { return static_cast<std::size_t>(kTrainVariables * t); }
  // The cell outlet of component c within a train; the inert passes the reactor unchanged.
  static i64 outlet(int c) { return c == 3 ? 6 : 7 + c; }

  i64 trains_;
};

}  // namespace

std::vector<std::string> recycle_names(i64 size) {
  const std::string n = std::to_string(kPerCell * ((size - kOutside) / kPerCell) + kOutside);
  return {"recycle-opt-" + n, "recycle-sim-" + n};
}

std::unique_ptr<BenchProblem> make_recycle(const std::string& name) {
  if (name.rfind("recycle-chain-", 0) == 0) {
    const i64 trains = std::atoll(name.c_str() + 14);
    return trains >= 1 ? ChainedRecyclePlant::make(trains) : nullptr;
  }
  for (const bool optimize : {true, false}) {
    const std::string prefix = optimize ? "recycle-opt-" : "recycle-sim-";
    if (name.rfind(prefix, 0) != 0) continue;
    const i64 n = std::atoll(name.c_str() + prefix.size());
    if (n < kOutside + kPerCell || (n - kOutside) % kPerCell != 0) return nullptr;
    return RecyclePlant::make((n - kOutside) / kPerCell, optimize);
  }
  return nullptr;
}

}  // namespace vuk::bench

namespace vuk::bench {

std::vector<std::string> recycle_chain_names(i64 max_n) {
  std::vector<std::string> names;
  for (i64 trains : {1, 10, 100, 1000, 10000})
    if (kTrainVariables * trains <= std::max<i64>(max_n, kTrainVariables) * 3)
      names.push_back("recycle-chain-" + std::to_string(trains));
  return names;
}

}  // namespace vuk::bench
