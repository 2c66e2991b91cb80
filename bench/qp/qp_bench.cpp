// Whole solves of the QP solver on plant-like QPs: N variables tied by N - DOF equations of a
// few entries each, a separable convex objective, bounds of which some end active and some not.
// The caller answers the requests as the QP step does. The table gives, for each size, the
// solve time, the QP iterations and additions, and the work areas the solver needs; at a fixed
// number of degrees of freedom both should grow about linearly with N.
//
// A second table solves COUNT small random elastic QPs (3 to 10 model variables, one or two
// equations with a residual column), cold and warm, at slack gradients from 1e6 to the default
// 1e15, and counts how many give the dense KKT solution's point, objective and multipliers to
// 1e-8 relative with psi exactly on its bound and without the curvature-step end.
//
//   bench_qp [--dof K] [--max-n N] [--elastic COUNT]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "platform/sparse/sparse_sizing.h"
#include "qp/qp_solver_state.h"
#include "qp/vuk_qp.h"
#include "support/elastic_qps.h"

using vuk::i64;

namespace {

struct Plant {
  i64 n = 0, m = 0, nlb = 0, nub = 0;
  std::vector<i64> jcol, iptr, ibl, ibu, list, signs;
  std::vector<double> ja, bl, bu, hdiag, c;
};

// Equation i (basic variable i) holds x_i, -0.5 x_{i+1} (while that is basic), a link to one
// of the DOF decision variables and the residual column; decision variables and every tenth
// basic variable are bounded.
Plant make_plant(i64 n_model, i64 dof) {
  Plant p;
  p.n = n_model + 1;
  p.m = n_model - dof;
  const i64 psi = p.n;
  p.iptr.push_back(1);
  unsigned seed = 12345;
  const auto rnd = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xffff) / 65536.0;
  };
  for (i64 i = 1; i <= p.m; ++i) {
    p.jcol.push_back(i);
    p.ja.push_back(1.0);
    if (i < p.m) {
      p.jcol.push_back(i + 1);
      p.ja.push_back(-0.5);
    }
    p.jcol.push_back(p.m + 1 + (i % dof));
    p.ja.push_back(0.3 + 0.4 * rnd());
    p.jcol.push_back(psi);
    p.ja.push_back(-0.1 - rnd());
    p.iptr.push_back(static_cast<i64>(p.ja.size()) + 1);
  }
  for (i64 v = 1; v <= n_model; ++v) {
    const bool decision = v > p.m;
    if (decision || v % 10 == 0) {
      p.ibl.push_back(v);
      // A third of the decision bounds are tight enough to be reached.
      const double r = decision ? (v % 3 == 0 ? 0.05 : 5.0) : 50.0;
      p.bl.push_back(-r);
      p.ibu.push_back(v);
      p.bu.push_back(r);
    }
  }
  p.ibl.push_back(psi);
  p.bl.push_back(0.0);
  p.ibu.push_back(psi);
  p.bu.push_back(1.0);
  p.nlb = static_cast<i64>(p.ibl.size());
  p.nub = static_cast<i64>(p.ibu.size());
  for (i64 v = 1; v <= n_model; ++v) {
    p.hdiag.push_back(1.0 + static_cast<double>(v % 3));
    p.c.push_back(2.0 * rnd() - 1.0);
  }
  p.hdiag.push_back(0.0);
  p.c.push_back(-1e15);
  for (i64 i = 1; i <= p.m; ++i) p.list.push_back(i);
  for (i64 v = p.m + 1; v <= p.n; ++v) p.list.push_back(-v);
  for (i64 i = 1; i <= p.n; ++i) p.signs.push_back(i);
  return p;
}

struct Outcome {
  double seconds = 0.0;
  i64 info = 0, iterations = 0, adds = 0, drops = 0;
  double work_mb = 0.0;
};

Outcome solve(Plant& p) {
  const i64 n = p.n, m = p.m, nnz = static_cast<i64>(p.ja.size());
  const i64 nhu = 20, idh = n - m;
  OPTP13.lu_factor_work = n + 1 + nnz;
  OPTP13.active_set_work = 2 * (4 * (n + 1 - m) + m + nnz);
  OPTFIX.fixed_count = 0;
  const bool own = USESPEXE() == 1;
  const i64 la = OPTP13.lu_factor_work, lup = OPTP13.active_set_work;
  i64 lw = (own ? 0 : 4 * n) + la + 6 * n + lup + idh + 3 * nhu + 3 * nhu * idh;
  i64 liw = 2 * la + (own ? 3 * n : 19 * n + 7) + 2 * lup + 8 * n + nhu;
  std::vector<double> w(static_cast<size_t>(lw)), x(static_cast<size_t>(n)), d(x), y(x), g(x);
  std::vector<i64> iw(static_cast<size_t>(liw));
  std::string markers(static_cast<size_t>(p.nlb + p.nub), ' ');
  const std::string var_desc(static_cast<size_t>(30 * n), ' '),
      eq_desc(static_cast<size_t>(65 * m), ' '), letters(static_cast<size_t>(n), 'O');
  std::vector<i64> var_map(static_cast<size_t>(n)), eq_map(static_cast<size_t>(m));
  for (i64 i = 0; i < n; ++i) var_map[static_cast<size_t>(i)] = i + 1;
  for (i64 i = 0; i < m; ++i) eq_map[static_cast<size_t>(i)] = i + 1;
  const std::vector<double> xk(static_cast<size_t>(n), 0.0), scale(static_cast<size_t>(n), 1.0),
      eq_scale(static_cast<size_t>(m), 1.0);
  i64 nact = m, iflag = 1, info = 0;
  const i64 iteration = 0, mode = 2;
  double f = 0.0, factor_time = 0.0;
  vuk::qp::qp_solver_state().reset();
  const auto t0 = std::chrono::steady_clock::now();
  for (;;) {
    VUKQPS(&n, &m, &p.nlb, &p.nub, p.ja.data(), p.jcol.data(), p.iptr.data(), nullptr, nullptr,
           g.data(), &f, &nhu, &idh, x.data(), nullptr, p.bl.data(), p.bu.data(), p.ibl.data(),
           p.ibu.data(), d.data(), y.data(), &nact, p.list.data(), p.signs.data(), markers.data(),
           var_desc.data(), eq_desc.data(), &iflag, &iteration, &lw, w.data(), &liw, iw.data(),
           &mode, &factor_time, &info, nullptr, nullptr, letters.data(), letters.data(),
           var_map.data(), eq_map.data(), xk.data(), scale.data(), " ", eq_scale.data(), 1, 30, 65,
           1, 1, 1);
    if (iflag == 1) break;
    if (iflag == 2) {
      for (i64 i = 0; i < n; ++i)
        w[static_cast<size_t>(i)] = p.hdiag[static_cast<size_t>(i)] * d[static_cast<size_t>(i)];
    } else {
      f = 0.0;
      for (i64 i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        g[k] = p.hdiag[k] * x[k] + p.c[k];
        f += x[k] * (0.5 * p.hdiag[k] * x[k] + p.c[k]);
      }
    }
  }
  Outcome o;
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  o.info = info;
  o.iterations = VUKQP1.iterations;
  o.adds = VUKQP1.total_adds;
  o.drops = VUKQP1.drops;
  o.work_mb = static_cast<double>(8 * (lw + liw)) / 1048576.0;
  return o;
}

void elastic_table(i64 count) {
  std::printf("\nRandom elastic QPs (%lld), cold and warm, against their dense KKT solution\n",
              static_cast<long long>(count));
  std::printf("(match: all of it; near: point, objective and multipliers only, of both solves)\n");
  std::printf("%8s %11s %11s %11s %9s %8s %12s %12s\n", "G", "cold match", "warm match", "near",
              "cond. 11", "psi off", "worst x err", "worst y err");
  for (const double g : {1e6, 1e9, 1e12, 1e15}) {
    i64 cold = 0, warm = 0, near = 0, curvature_end = 0, psi_off = 0;
    double x_worst = 0.0, y_worst = 0.0;
    for (i64 seed = 1; seed <= count; ++seed) {
      const vuk::testing::ElasticPair p =
          vuk::testing::solve_elastic_pair(static_cast<std::uint64_t>(seed), g);
      for (const vuk::testing::ElasticOutcome* o : {&p.cold, &p.warm}) {
        if (o->converge == 11) ++curvature_end;
        if (o->info == 1 && !o->psi_on_bound) ++psi_off;
        if (o->info == 1 && o->reference && o->x_error <= 1e-8 && o->objective_error <= 1e-8 &&
            o->multiplier_error <= 1e-8)
          ++near;
        if (o->info == 1 && o->reference) {
          x_worst = std::max(x_worst, o->x_error);
          y_worst = std::max(y_worst, o->multiplier_error);
        }
      }
      if (p.cold.matches()) ++cold;
      if (p.warm.matches()) ++warm;
    }
    std::printf("%8.0e %6lld/%-4lld %6lld/%-4lld %6lld/%-4lld %9lld %8lld %12.1e %12.1e\n", g,
                static_cast<long long>(cold), static_cast<long long>(count),
                static_cast<long long>(warm), static_cast<long long>(count),
                static_cast<long long>(near), static_cast<long long>(2 * count),
                static_cast<long long>(curvature_end), static_cast<long long>(psi_off), x_worst,
                y_worst);
  }
}

}  // namespace

int main(int argc, char** argv) {
  i64 dof = 200, max_n = 100000, elastic = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--dof") == 0) dof = std::atoll(argv[i + 1]);
    if (std::strcmp(argv[i], "--max-n") == 0) max_n = std::atoll(argv[i + 1]);
    if (std::strcmp(argv[i], "--elastic") == 0) elastic = std::atoll(argv[i + 1]);
  }
  VUK_SETDEF();
  VUKPM3.print_frequency = 0;  // the solver's progress lines stay out of the table
  std::printf("QP solves at %lld degrees of freedom (plus the elastic slack)\n",
              static_cast<long long>(dof));
  std::printf("%9s %9s %6s %6s %6s %6s %10s %11s %10s %10s\n", "n", "m", "info", "iters", "adds",
              "drops", "time [s]", "us/(n*it)", "work [MB]", "rss [MB]");
  for (const i64 n : {1000, 3000, 10000, 30000, 100000, 300000, 1000000}) {
    if (n > max_n) break;
    Plant p = make_plant(n, dof);
    const Outcome o = solve(p);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%9lld %9lld %6lld %6lld %6lld %6lld %10.3f %11.4f %10.1f %10.1f\n",
                static_cast<long long>(p.n), static_cast<long long>(p.m),
                static_cast<long long>(o.info), static_cast<long long>(o.iterations),
                static_cast<long long>(o.adds), static_cast<long long>(o.drops), o.seconds,
                1e6 * o.seconds / static_cast<double>(p.n * std::max<i64>(o.iterations, 1)),
                o.work_mb, static_cast<double>(ru.ru_maxrss) / 1024.0);
  }
  if (elastic > 0) elastic_table(elastic);
  return 0;
}
