// DMD models solved through the direct evaluation layer, as a generated plant solver runs them:
// the residuals come from CALCR and the Jacobian from CALCG, both calling the model dispatcher
// VUKRES, whose call block registers the model, checks its sizes at set-up and runs the
// driver. Newton's method on those values reproduces the stability functions of the
// collocation methods on y' = -y, y(0) = 1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dmd/dmd_model_fixture.h"
#include "dmd/dmdmsd_fixture.h"
#include "dmd/driver_layout.h"
#include "dmd/model_dispatcher.h"
#include "dmd/model_registry.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "sqp/evaluation_layer.h"
#include "sqp/vuk_sqp.h"
#include "support/dense_lu.h"

namespace {

using vuk::i64;
using vuk::testing::DecayCase;
using vuk::testing::DmdModel;
using vuk::testing::equal_splines;
using vuk::testing::kDecayCases;
using vuk::testing::ModelCall;
using vuk::testing::ModelRoutine;
using vuk::testing::UnitCall;

// A compressed-row Jacobian pattern (1-based).
struct Pattern {
  std::vector<i64> iptr{1}, jcol;
  void row(const std::vector<i64>& columns) {
    jcol.insert(jcol.end(), columns.begin(), columns.end());
    iptr.push_back(static_cast<i64>(jcol.size()) + 1);
  }
  i64 nonzeros() const { return static_cast<i64>(jcol.size()); }
};

class LayerSolveTest : public vuk::testing::DmdModelTest {
 protected:
  void SetUp() override {
    DmdModelTest::SetUp();
    clear_records();
  }
  void TearDown() override {
    vuk::testing::set_call_block(nullptr);
    clear_records();
    DmdModelTest::TearDown();
  }
  static void clear_records() {
    std::memset(&VUK_VUKCXN, 0, sizeof VUK_VUKCXN);
    std::memset(&OPTMOD, 0, sizeof OPTMOD);
    std::memset(&OPTJAC, 0, sizeof OPTJAC);
    std::memset(&OPTSUB, 0, sizeof OPTSUB);
    OPTUSR = Optusr{};
    vuk::sqp::reset_evaluation_layer();
    vuk::dmd::reset_model_registry();
    vuk::dmd::reset_dmdmsd_driver();
  }

  // The plant: one unit holding the DMD model "tube" of class KLASS with the pattern P.
  void install_unit(const std::string& klass, const Pattern& p, i64 n) {
    const i64 m = static_cast<i64>(p.iptr.size()) - 1;
    VUK_VUKCXN.nu = 1;
    VUK_VUKCXN.order[0] = 1;
    VUK_VUKCXN.order[1] = 1;
    vuk::fassign(VUK_VUKCXN.unit_name[0], VUK_MODEL_NAME_LEN, "plant$tube");
    vuk::fassign(OPTSUB.model_type[0], VUK_UNIT_TEXT_LEN, "tube," + klass);
    vuk::fassign(OPTSUB.directory[0], VUK_UNIT_TEXT_LEN, model_dir_ + "plant.mdf");
    OPTMOD.variables[0] = n;
    OPTMOD.equations[0] = m;
    OPTMOD.first_variable[0] = 1;
    OPTMOD.first_variable[1] = n + 1;
    OPTMOD.first_equation[0] = 1;
    OPTMOD.first_equation[1] = m + 1;
    OPTMOD.first_nonzero[0] = 1;
    OPTMOD.first_nonzero[1] = p.nonzeros() + 1;
  }

  // Newton's method from X = 0.5 with CALCR's residuals and CALCG's Jacobian on the pattern P
  // (every column its own difference group). The problems are linear: two steps settle them.
  std::vector<double> solve(const Pattern& p, i64 n) {
    const i64 m = static_cast<i64>(p.iptr.size()) - 1, none = 0;
    EXPECT_EQ(m, n);
    std::vector<double> x(n, 0.5), r(m), a(p.nonzeros());
    std::vector<double> x0(n), dxs(n), dxf(n), rj(m), r1(m), dr(m), sc(n, 1.0), bounds(1);
    std::vector<i64> igrp(n), icx(2), ibounds(1);
    for (i64 j = 0; j < n; ++j) igrp[j] = j + 1;
    const double rel = 1e-7, alpha = 1.0;
    const auto residuals = [&](i64 info) {
      CALCR(&n, &m, &none, x.data(), r.data(), icx.data(), &none, &none, ibounds.data(),
            ibounds.data(), bounds.data(), bounds.data(), &info);
      return info;
    };
    EXPECT_EQ(residuals(1), 1);
    for (int iteration = 0; iteration < 3; ++iteration) {
      EXPECT_EQ(residuals(2), 2);
      i64 appr = 0, info = 0;
      jacobian_modes.clear();
      CALCG(&n, &m, &none, p.jcol.data(), p.iptr.data(), igrp.data(), &n, x.data(), icx.data(),
            x0.data(), dxs.data(), dxf.data(), rj.data(), r1.data(), dr.data(), sc.data(), a.data(),
            &rel, &alpha, &appr, &info);
      EXPECT_EQ(info, 2);
      last_jacobian_modes = jacobian_modes;
      std::vector<double> columns(n * n, 0.0);
      for (i64 i = 0; i < m; ++i)
        for (i64 k = p.iptr[i]; k < p.iptr[i + 1]; ++k)
          columns[(p.jcol[k - 1] - 1) * n + i] = a[k - 1];
      std::vector<double> rhs(r);
      for (double& v : rhs) v = -v;
      const std::vector<double> dx =
          vuk::testing::DenseLu(static_cast<int>(n), columns).solve(rhs, false);
      for (i64 i = 0; i < n; ++i) x[i] += dx[i];
    }
    return x;
  }

  // The modes of the model calls since the last Jacobian began, and those of that Jacobian.
  std::vector<i64> jacobian_modes, last_jacobian_modes;
};

// y' = -y, y(0) = 1 written as a DMDSTD model; CALCG differences its residuals.
TEST_F(LayerSolveTest, DmdstdModelThroughTheDispatcherReproducesTheStabilityFunctions) {
  for (const DecayCase& c : kDecayCases) {
    SCOPED_TRACE(::testing::Message() << "NS " << c.ns << " NT " << c.nt << " METHOD " << c.method);
    clear_records();
    single_variable_mcd(equal_splines(c.ns), c.nt, c.method, "NONE");
    const i64 n = c.ns * c.nt;
    Pattern p;
    std::vector<i64> all;
    for (i64 j = 1; j <= n; ++j) all.push_back(j);
    for (i64 i = 0; i < n; ++i) p.row(all);
    install_unit("DMDSTD", p, n);

    DmdModel d(c.ns + 1, 6, 1, 2000);
    ModelRoutine routine;
    routine.rows = [](const ModelCall& call, double* r, i64&) {
      r[0] = call.ipt == 1 ? call.y[0] - 1.0 : call.s[0] + call.y[0];
    };
    i64 setups = 0;
    vuk::testing::set_call_block([&](const UnitCall& u) {
      // The generated DMDSTD call block.
      i64 im = 0;
      const i64 mdl = 1;
      DMDIDX(u.name.data(), &im, &mdl, u.info, u.name.size());
      if (*u.info < 0) return;
      if (*u.info == 1) {
        ++setups;
        VUK_DMDPAR(&d.nymax, &d.nsi, &d.ntm, u.info);
      }
      if (*u.info < 0) return;
      ASSERT_EQ(im, 1);
      d.call(u.n, u.m, u.x, u.f, *u.info, routine);
    });
    const std::vector<double> x = solve(p, n);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(d.ns, c.ns);
    EXPECT_NEAR(x.back(), c.expected, 1e-8);
  }
}

// The same model written as DMDMSD: its routine places the entries of its rows, the pass adds
// the value-continuity pairs, and CALCG takes them as they are, with no difference quotients.
TEST_F(LayerSolveTest, DmdmsdModelSolvesWithItsAnalyticJacobian) {
  for (const DecayCase& c : kDecayCases) {
    SCOPED_TRACE(::testing::Message() << "NS " << c.ns << " NT " << c.nt << " METHOD " << c.method);
    clear_records();
    single_variable_mcd(equal_splines(c.ns), c.nt, c.method, "NONE");
    const i64 n = c.ns * c.nt;
    // The first point's row, the rows of the other points over their spline, and the
    // value-continuity rows.
    Pattern p;
    p.row({1});
    for (i64 e = 1; e <= c.ns; ++e) {
      std::vector<i64> spline;
      for (i64 k = 1; k <= c.nt; ++k) spline.push_back((e - 1) * c.nt + k);
      for (i64 j = 2; j <= c.nt; ++j) p.row(spline);
    }
    for (i64 e = 1; e < c.ns; ++e) p.row({e * c.nt, e * c.nt + 1});
    install_unit("DMDMSD", p, n);

    DmdModel d(c.ns + 1, 6, 1, 2000);
    vuk::testing::MsdDriver drv{d};
    vuk::testing::MsdRoutine routine;
    routine.body = [](const vuk::testing::MsdArgs& a) {
      a.fpt[0] = a.ipt == 1 ? a.ypt[0] - 1.0 : a.s[0] + a.ypt[0];
      if (*a.info != 7) return;
      if (a.ipt == 1) {
        a.dfdx[(*a.count)++] = 1.0;
        return;
      }
      const i64 order = VUK_DMDINFO("ORDER", 5), point = VUK_DMDINFO("POINT", 5);
      for (i64 k = 1; k <= order + 1; ++k)
        a.dfdx[(*a.count)++] = a.sgpt[k - 1] + (k == point ? 1.0 : 0.0);
    };
    vuk::testing::set_call_block([&](const UnitCall& u) {
      // The generated DMDMSD call block.
      i64 im = 0;
      const i64 mdl = 1;
      jacobian_modes.push_back(*u.info);
      *u.jflag = 1;
      DMDIDX(u.name.data(), &im, &mdl, u.info, u.name.size());
      if (*u.info < 0) return;
      if (*u.info == 1) VUK_DMDPAR(&d.nymax, &d.nsi, &d.ntm, u.info);
      if (*u.info < 0) return;
      drv.call(u.n, u.m, u.x, u.f, u.dfdx, u.ip, *u.info, routine);
    });
    const std::vector<double> x = solve(p, n);
    EXPECT_EQ(last_jacobian_modes, (std::vector<i64>{2, 7}));
    EXPECT_NEAR(x.back(), c.expected, 1e-10);
  }
}

}  // namespace
