// The widened passes on one model: each member against its base pass, the tail of collocation
// arrays that every call carries (ARG0 first in the version-3 members), the saved positions of
// the report members, and the tail handed straight to the interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dmd/dmdmsd_fixture.h"
#include "dmd/driver_layout.h"

namespace {

using vuk::i64;
using vuk::testing::DmdModel;
using vuk::testing::MsdArgs;
using vuk::testing::MsdDriver;
using vuk::testing::MsdRoutine;

// y' = -y^2, y(0) = 1: the rows and, for INFO 7, the entries through the entry routines.
void rows(const double* y, const double* s, i64 ipt, double* f) {
  f[0] = ipt == 1 ? y[0] - 1.0 : s[0] + y[0] * y[0];
}
void entries(const double* y, const double* sgpt, i64 ipt, double* dfdx, i64* count, i64* info) {
  if (ipt == 1) {
    dfdx[(*count)++] = 1.0;
    return;
  }
  const bool joint =
      VUK_DMDINFO("POINT", 5) == VUK_DMDINFO("ORDER", 5) + 1 && VUK_DMDINFO("NEXT", 4) != 0;
  if (joint) {
    VUK_DMDMSDSM(count, sgpt, dfdx, info);
    return;
  }
  const double dfdy = 2.0 * y[0], one = 1.0;
  VUK_DMDMSDJC(count, sgpt, &dfdy, &one, dfdx);
}

// One call of a widened routine as it saw its arguments.
struct WideCall {
  i64 info, ipt, iel;
  double z;
  void* arg0;
  const double* ypt;
  const double* rows_at;
  const i64 *nm, *ntdmd, *nsd, *ns;
  const double *y, *root, *d1, *xp, *zf;
  double interpolated;  // NEW_DMDINT of variable 1 at the point, from the tail
};

std::vector<WideCall>& wide_calls() {
  static std::vector<WideCall> calls;
  return calls;
}

void record(void* arg0, const i64* ny, double* ypt, double* z, double* rows_at, i64* ipt, i64* iel,
            const i64* nm, const i64* ntdmd, const i64* nsd, const i64* ns, const double* y,
            const double* root, const double* d1, double* xp, const double* zf, const i64* info) {
  const i64 ivar = 1;
  const double at = *z;
  const double value = NEW_DMDINT(&ivar, &at, ny, nm, ntdmd, nsd, ns, y, root, d1, xp, zf);
  wide_calls().push_back(WideCall{*info, *ipt, *iel, *z, arg0, ypt, rows_at, nm, ntdmd, nsd, ns, y,
                                  root, d1, xp, zf, value});
}

void std_wide(const i64* ny, const i64*, const i64*, const i64*, double* ypt, double*, double* z,
              double* r, double* s, i64* ipt, i64* iel, double*, const i64* nm, const i64* ntdmd,
              const i64* nsd, const i64* ns, const double* y, const double* root, const double* d1,
              double* xp, const double* zf, i64* info) {
  record(nullptr, ny, ypt, z, r, ipt, iel, nm, ntdmd, nsd, ns, y, root, d1, xp, zf, info);
  if (*info == 2) rows(ypt, s, *ipt, r);
}

void msd_wide(const i64* ny, const i64*, const i64*, const i64*, double* ypt, double*, double* z,
              double* fpt, double* dfdx, double* s, double* sgpt, const i64*, const i64*, i64* ipt,
              i64* iel, double*, i64* count, i64*, i64*, const i64*, const i64*, const i64*,
              const i64* nm, const i64* ntdmd, const i64* nsd, const i64* ns, const double* y,
              const double* root, const double* d1, double* xp, const double* zf, i64* info) {
  record(nullptr, ny, ypt, z, fpt, ipt, iel, nm, ntdmd, nsd, ns, y, root, d1, xp, zf, info);
  if (*info != 2 && *info != 7) return;
  rows(ypt, s, *ipt, fpt);
  if (*info == 7) entries(ypt, sgpt, *ipt, dfdx, count, info);
}

void msd_v3(void* arg0, const i64* ny, const i64* nu, const i64* nzero, const i64* neq, double* ypt,
            double* u, double* z, double* fpt, double* dfdx, double* s, double* sgpt,
            const i64* iusmx, const i64* iusmeq, i64* ipt, i64* iel, double* zend, i64* count,
            i64* ixpt, i64* nxy, const i64* irn, const i64* ip, const i64* ideriv, const i64* nm,
            const i64* ntdmd, const i64* nsd, const i64* ns, const double* y, const double* root,
            const double* d1, double* xp, const double* zf, i64* info) {
  msd_wide(ny, nu, nzero, neq, ypt, u, z, fpt, dfdx, s, sgpt, iusmx, iusmeq, ipt, iel, zend, count,
           ixpt, nxy, irn, ip, ideriv, nm, ntdmd, nsd, ns, y, root, d1, xp, zf, info);
  wide_calls().back().arg0 = arg0;
}

class WidenedTest : public vuk::testing::DmdMsdTest {
 protected:
  void SetUp() override {
    DmdMsdTest::SetUp();
    wide_calls().clear();
    // Two splines of 4 Radau points, [0, 0.5] and [0.5, 2], every variable smoothed.
    write_mcd({"Number of discretized variables = 1", "Number of discretized equations = 1",
               "Number of initial equations = 1", "Number of splines = 2",
               "Spline point location (1) = 0.5", "Spline point location (2) = 2",
               "Spline polynomial order = Cubic", "Root grouping method = 2",
               "Discretized variable smoothing = ALL"});
    routine_.body = [](const MsdArgs& a) {
      rows(a.ypt, a.s, a.ipt, a.fpt);
      if (*a.info == 7) entries(a.ypt, a.sgpt, a.ipt, a.dfdx, a.count, a.info);
    };
    ASSERT_EQ(drv_.setup(routine_), 1);
    x_.resize(d_.n());
    for (std::size_t j = 0; j < x_.size(); ++j) x_[j] = 1.0 - 0.1 * static_cast<double>(j);
    f_.assign(d_.m(), 0.0);
    // One entry at the first point, four at each other point, eight at the joint, then the
    // pair of the value-continuity row.
    ip_ = {1, 2, 6, 10, 18, 22, 26, 30, 32};
    dfdx_.assign(31, 0.0);
    unpack();
  }
  // Unpacks X into the workspace as a caller of the widened passes does.
  void unpack() { ASSERT_EQ(drv_.call(6, x_, f_, dfdx_, ip_, routine_), 6); }
  double* w(i64 start) { return d_.w.data() + start - 1; }

  // The base pass and the widened residual members on the unpacked workspace, with INFO.
  i64 base_pass(i64 info, std::vector<double>& f, std::vector<double>& dfdx) {
    MsdRoutine::current() = &routine_;
    const i64 m = d_.m(), n = d_.n();
    VUK_DMDMSDRE(&m, &d_.nm, d_.ntdmd.data(), &d_.ns, &d_.nsm, &d_.nst, &d_.ny, &d_.nu, &n,
                 &d_.nzero, &d_.neq, w(d_.iy1), w(d_.iu1), w(d_.is1), f.data(), dfdx.data(),
                 d_.fsave.data(), w(d_.iac), d_.h.data(), d_.zf.data(), w(d_.irt), w(d_.idf),
                 w(d_.idl), w(drv_.isg), d_.iusmx.data(), d_.iusmeq.data(), drv_.irn.data(),
                 ip_.data(), &nxy_, &drv_.ideriv, &info, &MsdRoutine::call);
    return info;
  }
  i64 msd_res(int version, i64 info, std::vector<double>& f, std::vector<double>& dfdx) {
    const i64 m = d_.m(), n = d_.n();
    if (version == 2)
      DMDMSD_RES2(&m, &d_.nm, d_.ntdmd.data(), &d_.ns, &d_.nsm, &d_.nst, &d_.ny, &d_.nu, &n,
                  &d_.nzero, &d_.neq, w(d_.iy1), w(d_.iu1), w(d_.is1), f.data(), dfdx.data(),
                  d_.fsave.data(), w(d_.iac), d_.h.data(), d_.zf.data(), w(d_.irt), w(d_.idf),
                  w(d_.idl), w(drv_.isg), d_.iusmx.data(), d_.iusmeq.data(), drv_.irn.data(),
                  ip_.data(), &nxy_, &drv_.ideriv, &nsd_, w(d_.id1), w(d_.ixp), &info, &msd_wide);
    else
      DMDMSD_RES3(&arg0_, &m, &d_.nm, d_.ntdmd.data(), &d_.ns, &d_.nsm, &d_.nst, &d_.ny, &d_.nu, &n,
                  &d_.nzero, &d_.neq, w(d_.iy1), w(d_.iu1), w(d_.is1), f.data(), dfdx.data(),
                  d_.fsave.data(), w(d_.iac), d_.h.data(), d_.zf.data(), w(d_.irt), w(d_.idf),
                  w(d_.idl), w(drv_.isg), d_.iusmx.data(), d_.iusmeq.data(), drv_.irn.data(),
                  ip_.data(), &nxy_, &drv_.ideriv, &nsd_, w(d_.id1), w(d_.ixp), &info, &msd_v3);
    return info;
  }
  i64 std_res(i64 info, std::vector<double>& f) {
    const i64 m = d_.m();
    std::vector<double> r(1);
    DMDSTD_RES2(&m, &d_.nm, d_.ntdmd.data(), &d_.ns, &d_.nsm, &d_.nst, &d_.ny, &d_.nu, &d_.nzero,
                &d_.neq, x_.data(), w(d_.iy1), w(d_.iu1), r.data(), w(d_.is1), f.data(),
                d_.fsave.data(), w(d_.iac), d_.h.data(), d_.zf.data(), w(d_.irt), w(d_.idf),
                w(d_.idl), d_.iusmx.data(), d_.iusmeq.data(), &info, &nsd_, w(d_.id1), w(d_.ixp),
                &std_wide);
    return info;
  }
  // The report members: 0 DMDSTD_RPT2, 2 DMDMSD_RPT2, 3 DMDMSD_RPT3.
  i64 report(int member, i64 info, double dz) {
    const i64 nyi = d_.nyi;
    const double zstop = 2.0;
    if (member == 0)
      DMDSTD_RPT2(&d_.ny, &d_.nu, &d_.nzero, &d_.neq, &d_.nm, d_.ntdmd.data(), &d_.ns, &d_.nst,
                  &nyi, w(d_.iy1), w(d_.iu1), w(d_.irt), w(d_.id1), w(d_.ixp), w(d_.is1),
                  d_.zf.data(), d_.h.data(), &dz, &zstop, &nsd_, &info, &std_wide);
    else if (member == 2)
      DMDMSD_RPT2(&d_.ny, &d_.nu, &d_.nzero, &d_.neq, &d_.nm, d_.ntdmd.data(), &d_.ns, &d_.nst,
                  &nyi, w(d_.iy1), w(d_.iu1), d_.fsave.data(), dfdx_.data(), w(d_.irt), w(d_.id1),
                  w(d_.ixp), w(d_.is1), w(drv_.isg), d_.zf.data(), d_.h.data(), &dz, &zstop,
                  d_.iusmx.data(), d_.iusmeq.data(), drv_.irn.data(), ip_.data(), &nsd_, &info,
                  &msd_wide);
    else
      DMDMSD_RPT3(&arg0_, &d_.ny, &d_.nu, &d_.nzero, &d_.neq, &d_.nm, d_.ntdmd.data(), &d_.ns,
                  &d_.nst, &nyi, w(d_.iy1), w(d_.iu1), d_.fsave.data(), dfdx_.data(), w(d_.irt),
                  w(d_.id1), w(d_.ixp), w(d_.is1), w(drv_.isg), d_.zf.data(), d_.h.data(), &dz,
                  &zstop, d_.iusmx.data(), d_.iusmeq.data(), drv_.irn.data(), ip_.data(), &nsd_,
                  &info, &msd_v3);
    return info;
  }

  // Every call of the last pass carries the same tail, the caller's arrays.
  void expect_tail(bool msd_residual) {
    ASSERT_FALSE(wide_calls().empty());
    for (const WideCall& c : wide_calls()) {
      EXPECT_EQ(c.nm, msd_residual ? &VUK_DMDCUR.maxp : &d_.nm);
      EXPECT_EQ(c.ns, msd_residual ? &VUK_DMDCUR.nspl : &d_.ns);
      EXPECT_EQ(c.ntdmd, d_.ntdmd.data());
      EXPECT_EQ(c.nsd, &nsd_);
      EXPECT_EQ(c.y, w(d_.iy1));
      EXPECT_EQ(c.root, w(d_.irt));
      EXPECT_EQ(c.d1, w(d_.id1));
      EXPECT_EQ(c.xp, w(d_.ixp));
      EXPECT_EQ(c.zf, d_.zf.data());
    }
  }

  DmdModel d_{3, 4, 1, 400};
  MsdDriver drv_{d_};
  MsdRoutine routine_;
  std::vector<double> x_, f_, dfdx_;
  std::vector<i64> ip_;
  i64 nxy_ = 8, nsd_ = 3;
  int arg0_ = 42;
};

TEST_F(WidenedTest, ResidualMembersFollowTheirBasePasses) {
  // The DMDSTD member against the DMDSTD driver on the same X; INFO 7 reaches the model as 2.
  DmdModel std_model(3, 4, 1, 400);
  vuk::testing::ModelRoutine std_routine;
  ASSERT_EQ(std_model.setup(std_routine), 1);
  std_routine.rows = [](const vuk::testing::ModelCall& c, double* r, i64&) {
    rows(c.y.data(), c.s.data(), c.ipt, r);
  };
  std::vector<double> base(d_.m()), f(d_.m());
  ASSERT_EQ(std_model.call(2, x_, base, std_routine), 2);
  EXPECT_EQ(std_res(7, f), 2);
  EXPECT_EQ(f, base);
  for (const WideCall& c : wide_calls()) EXPECT_EQ(c.info, 2);
  expect_tail(false);

  // The DMDMSD members against VUK_DMDMSDRE, rows and entries.
  std::vector<double> base_f(d_.m()), base_dfdx(31), dfdx(31);
  for (const i64 info : {2, 7}) {
    SCOPED_TRACE(info);
    ASSERT_EQ(base_pass(info, base_f, base_dfdx), info);
    wide_calls().clear();
    ASSERT_EQ(msd_res(2, info, f, dfdx), info);
    expect_tail(true);
    for (const WideCall& c : wide_calls()) EXPECT_EQ(c.info, info);
    EXPECT_EQ(f, base_f);
    EXPECT_EQ(dfdx, base_dfdx);
    // The version-3 member hands ARG0 on and keeps the model's own rows at the joint (row 4).
    std::vector<double> f3(d_.m(), 0.0), dfdx3(31, 0.0);
    wide_calls().clear();
    ASSERT_EQ(msd_res(3, info, f3, dfdx3), info);
    expect_tail(true);
    for (const WideCall& c : wide_calls()) EXPECT_EQ(c.arg0, &arg0_);
    EXPECT_EQ(dfdx3, dfdx);
    if (info == 2) {
      const double* y = w(d_.iy1);
      double own = 0.0;
      rows(y + 3, w(d_.idl), 4, &own);
      for (i64 i = 0; i < d_.m(); ++i) {
        if (i == 3)
          EXPECT_EQ(f3[i], own);
        else
          EXPECT_EQ(f3[i], f[i]) << i;
      }
      EXPECT_NE(f3[3], f[3]);
    }
  }
  // INFO 6: nothing written, the model not called.
  wide_calls().clear();
  std::vector<double> untouched(d_.m(), -1.0);
  EXPECT_EQ(msd_res(2, 6, untouched, dfdx), 6);
  EXPECT_TRUE(wide_calls().empty());
  EXPECT_EQ(untouched, std::vector<double>(d_.m(), -1.0));
}

TEST_F(WidenedTest, ReportMembersKeepTheirOwnPositions) {
  // DMDMSD_RPT2 steps to the end of the range; the others still start at 0.
  EXPECT_EQ(report(2, 5, 0.25), 5);
  std::vector<double> z;
  for (const WideCall& c : wide_calls()) {
    z.push_back(c.z);
    EXPECT_EQ(c.ypt, w(d_.is1));
    EXPECT_EQ(c.rows_at, d_.fsave.data());
  }
  ASSERT_EQ(z.size(), 9u);  // 0, 0.25, 0.5 in spline 1; 0.75 ... 2 in spline 2
  EXPECT_DOUBLE_EQ(z.back(), 2.0);
  expect_tail(false);
  for (const int member : {0, 2, 3}) {
    SCOPED_TRACE(member);
    wide_calls().clear();
    EXPECT_EQ(report(member, 3, 0.25), 3);
    ASSERT_EQ(wide_calls().size(), 1u);
    const WideCall& c = wide_calls()[0];
    EXPECT_NEAR(c.z, member == 2 ? 1.0 : 0.0, 1e-12);
    EXPECT_EQ(c.ipt, 0);
    EXPECT_EQ(c.iel, 1);
    EXPECT_EQ(c.ypt, w(d_.iy1));
    EXPECT_EQ(c.arg0, member == 3 ? static_cast<void*>(&arg0_) : nullptr);
    expect_tail(false);
  }
  // The version-3 member's stepping report hands ARG0 first at every point.
  wide_calls().clear();
  report(3, 5, 0.5);
  ASSERT_EQ(wide_calls().size(), 5u);
  for (const WideCall& c : wide_calls()) EXPECT_EQ(c.arg0, &arg0_);
}

// A widened routine hands its tail to NEW_DMDINT as it comes and gets what DMDVAL gives.
TEST_F(WidenedTest, TheTailGoesStraightToTheInterpolation) {
  report(0, 5, 0.25);
  std::vector<double> dfdx(31);
  msd_res(2, 2, f_, dfdx);
  ASSERT_GT(wide_calls().size(), 10u);
  for (const WideCall& c : wide_calls()) {
    const i64 ivar = 1;
    double value = -7.0;
    DMDVAL(&d_.ny, &d_.nm, d_.ntdmd.data(), &nsd_, w(d_.iy1), w(d_.irt), w(d_.id1), w(d_.ixp),
           &ivar, &c.z, &d_.ns, d_.zf.data(), &value);
    EXPECT_EQ(c.interpolated, value) << c.z;
  }
}

}  // namespace
