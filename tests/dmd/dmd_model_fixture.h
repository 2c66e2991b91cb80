// Test fixture of a DMDSTD model: the per-model arrays that a generated dispatcher keeps, its
// MCD file in a temporary model directory, a model routine given as a lambda, and the STD,
// OUT and echo units captured.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dmd/report_pass.h"
#include "dmd/vuk_dmd.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "support/captured_units.h"

namespace vuk::testing {

// One call of the model routine as it saw its arguments.
struct ModelCall {
  i64 ipt, iel, info;
  double z, zend;
  std::vector<double> y, s, u;
};

// The model routine of the current test, called through a plain function.
struct ModelRoutine {
  // Fills the rows R from the call; may set INFO.
  std::function<void(const ModelCall&, double* r, i64& info)> rows = [](const ModelCall&, double*,
                                                                        i64&) {};
  std::vector<ModelCall> calls;

  static ModelRoutine*& current() {
    static ModelRoutine* r = nullptr;
    return r;
  }
  static void call(const i64* ny, const i64* nu, const i64*, const i64*, double* ypt, double* u,
                   double* z, double* r, double* s, i64* ipt, i64* iel, double* zend, i64* info) {
    ModelRoutine& m = *current();
    ModelCall c{*ipt,
                *iel,
                *info,
                *z,
                *zend,
                std::vector<double>(ypt, ypt + *ny),
                std::vector<double>(s, s + *ny),
                std::vector<double>(u, u + *nu)};
    m.calls.push_back(c);
    m.rows(c, r, *info);
  }
};

// The per-model arrays of a dispatcher with the compiled maxima NSI, NTM and NYMAX.
struct DmdModel {
  i64 nsi, ntm, nymax, lw;
  i64 ny = 0, nu = 0, nuv = 0, nzero = 0, neq = 0, ns = 0, nm = 0, nyi = 0;
  double dz = 0.0, zstop = 0.0;
  std::vector<double> zf, h, w, alfa, beta, fsave;
  std::vector<i64> ntdmd, iusm, iusmx, iuseq, iusmeq, n0, n1, np;
  i64 nst = 0, nsm = 0;
  i64 is1 = 0, ir1 = 0, iac = 0, ixp = 0, id1 = 0, id2 = 0, id3 = 0, irt = 0, idf = 0, idl = 0,
      iu1 = 0, iy1 = 0;

  DmdModel(i64 nsi_, i64 ntm_, i64 nymax_, i64 lw_)
      : nsi(nsi_),
        ntm(ntm_),
        nymax(nymax_),
        lw(lw_),
        zf(nsi_ + 1),
        h(nsi_),
        w(lw_),
        alfa(nsi_),
        beta(nsi_),
        fsave(64),
        ntdmd(nsi_),
        iusm(nymax_),
        iusmx(nymax_),
        iuseq(nymax_),
        iusmeq(nymax_),
        n0(nsi_),
        n1(nsi_),
        np(nsi_) {}

  // One driver call with the sizes N and M of X and F.
  i64 call(i64 info, std::vector<double>& x, std::vector<double>& f, ModelRoutine& routine) {
    return call(static_cast<i64>(x.size()), static_cast<i64>(f.size()), x.data(), f.data(), info,
                routine);
  }
  // The same with the arrays of a dispatcher's call block.
  i64 call(i64 n, i64 m, const double* x, double* f, i64& info, ModelRoutine& routine) {
    ModelRoutine::current() = &routine;
    DMDMDL(&n, &m, f, x, fsave.data(), &ny, &nu, &nuv, &nzero, &neq, &ns, &nm, &nsi, &ntm, &nyi,
           &dz, &zstop, zf.data(), ntdmd.data(), h.data(), &nymax, iusm.data(), iusmx.data(),
           iuseq.data(), iusmeq.data(), &nst, &nsm, &lw, &is1, &ir1, &iac, &ixp, &id1, &id2, &id3,
           &irt, &idf, &idl, &iu1, &iy1, w.data(), n0.data(), n1.data(), np.data(), alfa.data(),
           beta.data(), &info, &ModelRoutine::call);
    return info;
  }
  i64 setup(ModelRoutine& routine) {
    std::vector<double> none;
    return call(1, none, none, routine);
  }
  i64 n() const { return ny * nyi + nu; }
  i64 m() const { return nzero + neq * (nyi - ns) + ny * (ns - 1); }
  // Y(i, j, e) and the derivative values of the workspace.
  double y(i64 i, i64 j, i64 e) const {
    return w[iy1 - 1 + (e - 1) * ny * nm + (j - 1) * ny + i - 1];
  }
  double df(i64 i, i64 e) const { return w[idf - 1 + (e - 1) * ny + i - 1]; }
  double dl(i64 i, i64 e) const { return w[idl - 1 + (e - 1) * ny + i - 1]; }
  double root(i64 j, i64 e) const { return w[irt - 1 + (e - 1) * nm + j - 1]; }
  // The positions z of every point, in the order of X.
  std::vector<double> points() const {
    std::vector<double> z;
    for (i64 e = 1; e <= ns; ++e)
      for (i64 j = 1; j <= ntdmd[e - 1]; ++j) z.push_back(root(j, e) * h[e - 1] + zf[e - 1]);
    return z;
  }
};

// The boundaries of NS equal splines on [0, 1].
inline std::vector<double> equal_splines(int ns) {
  std::vector<double> zf;
  for (int e = 0; e <= ns; ++e) zf.push_back(static_cast<double>(e) / ns);
  return zf;
}

class DmdModelTest : public ::testing::Test {
 protected:
  static constexpr i64 kEchoUnit = 77;

  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VUK_SETDEF();
    VUKEXE.embedded = kFalse;  // a host solve earlier in the process leaves it set
    DMDPM2.echo_unit = kEchoUnit;
    vuk::dmd::reset_report_position();
    units_ = std::make_unique<CapturedUnits>(
        std::initializer_list<fortran::Unit>{OPTUIO.std_unit, OPTUIO.out_unit, kEchoUnit});
    dir_ = units_->dir().string() + "/";
    model_dir_ = dir_;
    std::replace(model_dir_.begin(), model_dir_.end(), '/', '\\');
    fassign(VUKMOD.file, sizeof VUKMOD.file, model_dir_ + "plant.mdf");
    fassign(VUKMOD.name, sizeof VUKMOD.name, "plant$tube");
  }
  void TearDown() override {
    units_.reset();
    DMDPM2.echo_unit = 20;
  }

  void write_mcd(const std::vector<std::string>& lines) {
    std::ofstream out(dir_ + "tube.MCD");
    for (const std::string& l : lines) out << l << '\n';
  }
  // One discretised variable with one row per point on the splines ZF, NT points each.
  void single_variable_mcd(const std::vector<double>& zf, i64 nt, i64 method,
                           const std::string& smoothing) {
    std::vector<std::string> lines = {"Number of discretized variables = 1",
                                      "Number of discretized equations = 1",
                                      "Number of initial equations = 1",
                                      "Number of splines = " + std::to_string(zf.size() - 1),
                                      "Root grouping method = " + std::to_string(method),
                                      "Spline polynomial order = " + std::to_string(nt - 1),
                                      "Discretized variable smoothing = " + smoothing};
    for (std::size_t e = 0; e < zf.size(); ++e) {
      char value[40];
      std::snprintf(value, sizeof value, "%.17g", zf[e]);
      lines.push_back("Spline point location (" + std::to_string(e) + ") = " + value);
    }
    write_mcd(lines);
  }
  std::vector<std::string> std_lines() const { return units_->records(OPTUIO.std_unit); }
  std::vector<std::string> out_lines() const { return units_->records(OPTUIO.out_unit); }
  std::vector<std::string> echo_lines() const { return units_->records(kEchoUnit); }

  std::unique_ptr<CapturedUnits> units_;
  std::string dir_, model_dir_;
};

// y' = -y, y(0) = 1 on NS equal splines of NT points by METHOD, and the last value the
// scheme's stability function gives.
struct DecayCase {
  int ns;
  i64 nt, method;
  double expected;
};
inline const std::vector<DecayCase> kDecayCases = {
    {1, 3, 2, 4.0 / 11}, {1, 3, 1, 3.0 / 8},      {1, 3, 4, 3.0 / 8},
    {1, 3, 3, 5.0 / 13}, {2, 3, 2, 400.0 / 1089}, {1, 4, 2, 39.0 / 106},
};

}  // namespace vuk::testing
