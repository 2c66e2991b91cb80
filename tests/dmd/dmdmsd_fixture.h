// Test fixture of a DMDMSD model: its model routine given as a lambda that sees every argument,
// a record of each call, and the driver called with the arrays of a DmdModel.
#pragma once

#include <functional>
#include <vector>

#include "dmd/dmd_model_fixture.h"
#include "dmd/driver_layout.h"
#include "dmd/vuk_dmd.h"

namespace vuk::testing {

// The arguments of one call of the DMDMSD model routine.
struct MsdArgs {
  i64 ny, nu, nzero, neq;
  double* ypt;
  double* u;
  double z;
  double* fpt;
  double* dfdx;
  double* s;
  double* sgpt;
  const i64* iusmx;
  const i64* iusmeq;
  i64 ipt, iel;
  double zend;
  i64* count;
  i64 ixpt, nxy;
  const i64* irn;
  const i64* ip;
  i64 ideriv;
  i64* info;
};

// One call as recorded: the scalars it saw, the values at the point and VUK_DMDCUR.
struct MsdCall {
  i64 ipt, iel, info, count, ixpt, nxy;
  double z, zend;
  std::vector<double> y, s;
  VukDmdcur cur;
  const double* ypt;
  const double* sgpt;
  const double* fpt;
  const double* s_at;  // where S was handed
};

struct MsdRoutine {
  std::function<void(const MsdArgs&)> body = [](const MsdArgs&) {};
  std::vector<MsdCall> calls;

  static MsdRoutine*& current() {
    static MsdRoutine* r = nullptr;
    return r;
  }
  static void call(const i64* ny, const i64* nu, const i64* nzero, const i64* neq, double* ypt,
                   double* u, double* z, double* fpt, double* dfdx, double* s, double* sgpt,
                   const i64* iusmx, const i64* iusmeq, i64* ipt, i64* iel, double* zend,
                   i64* count, i64* ixpt, i64* nxy, const i64* irn, const i64* ip,
                   const i64* ideriv, i64* info) {
    MsdRoutine& m = *current();
    m.calls.push_back(MsdCall{*ipt, *iel, *info, *count, *ixpt, *nxy, *z, *zend,
                              std::vector<double>(ypt, ypt + *ny), std::vector<double>(s, s + *ny),
                              VUK_DMDCUR, ypt, sgpt, fpt, s});
    m.body(MsdArgs{*ny,    *nu,  *nzero, *neq,  ypt,   u,     *z,   fpt, dfdx, s,       sgpt, iusmx,
                   iusmeq, *ipt, *iel,   *zend, count, *ixpt, *nxy, irn, ip,   *ideriv, info});
  }
};

// The DMDMSD driver on the arrays of D, with its DFDX and row pointers IP.
struct MsdDriver {
  DmdModel& d;
  i64 isg = 0;
  i64 ideriv = 0;
  std::vector<i64> irn = std::vector<i64>(1);

  i64 call(i64 info, std::vector<double>& x, std::vector<double>& f, std::vector<double>& dfdx,
           const std::vector<i64>& ip, MsdRoutine& routine) {
    return call(static_cast<i64>(x.size()), static_cast<i64>(f.size()), x.data(), f.data(),
                dfdx.data(), ip.data(), info, routine);
  }
  i64 call(i64 n, i64 m, const double* x, double* f, double* dfdx, const i64* ip, i64& info,
           MsdRoutine& routine) {
    MsdRoutine::current() = &routine;
    VUK_DMDMSDMD(&n, &m, f, x, d.fsave.data(), &d.ny, &d.nu, &d.nuv, &d.nzero, &d.neq, &d.ns, &d.nm,
                 &d.nsi, &d.ntm, &d.nyi, &d.dz, &d.zstop, d.zf.data(), d.ntdmd.data(), d.h.data(),
                 &d.nymax, d.iusm.data(), d.iusmx.data(), d.iuseq.data(), d.iusmeq.data(), &d.nst,
                 &d.nsm, &d.lw, &d.is1, &d.iac, &d.ixp, &d.id1, &d.id2, &d.id3, &d.irt, &d.idf,
                 &d.idl, &d.iu1, &d.iy1, d.w.data(), d.n0.data(), d.n1.data(), d.np.data(),
                 d.alfa.data(), d.beta.data(), &info, dfdx, &isg, &ideriv, irn.data(), ip,
                 &MsdRoutine::call);
    return info;
  }
  i64 setup(MsdRoutine& routine) {
    std::vector<double> none(1);
    std::vector<i64> ip(1, 1);
    i64 info = 1;
    return call(0, 0, none.data(), none.data(), none.data(), ip.data(), info, routine);
  }
  // SG(k, j, e) of the workspace.
  double sg(i64 k, i64 j, i64 e) const {
    return d.w[isg - 1 + (e - 1) * d.nm * d.nm + (j - 1) * d.nm + k - 1];
  }
};

// A test of a DMDMSD model: the driver's saved state starts and ends reset.
class DmdMsdTest : public DmdModelTest {
 protected:
  void SetUp() override {
    DmdModelTest::SetUp();
    dmd::reset_dmdmsd_driver();
  }
  void TearDown() override {
    dmd::reset_dmdmsd_driver();
    DmdModelTest::TearDown();
  }
};

}  // namespace vuk::testing
