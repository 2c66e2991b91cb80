// The strong VUKRES of this test program; it replaces the library's stand-in, which ends the
// process.
#include "dmd/model_dispatcher.h"

#include <gtest/gtest.h>

#include "host/vuk_host.h"
#include "include/fstring.h"

namespace vuk::testing {
namespace {

CallBlock& call_block() {
  static CallBlock block;
  return block;
}

}  // namespace

void set_call_block(CallBlock block) {
  call_block() = std::move(block);
}

}  // namespace vuk::testing

using vuk::flen;
using vuk::i64;

extern "C" void VUKRES(const i64* /*n*/, const i64* /*mr*/, const i64* nvu, const i64* neu,
                       const i64* /*ngrp*/, const i64* ivu, const i64* ieu, const i64* izu,
                       const i64* iptr, const i64* jcol, const i64* /*igrp*/, const double* x,
                       double* r, double* a, const i64* ku, const i64* /*nu*/, const char* mname,
                       const char* /*mtype*/, i64* jflag, const char* /*mclass*/, i64* mode,
                       flen mname_len, flen /*mtype_len*/, flen /*mclass_len*/) {
  auto& block = vuk::testing::call_block();
  if (!block) {
    ADD_FAILURE() << "VUKRES called without a call block";
    *mode = -99;
    return;
  }
  const i64 k = *ku - 1;
  // A residual call hands scratch cells for the Jacobian arrays: their slices are formed only
  // for the Jacobian.
  const bool jacobian = *mode == 7;
  block(vuk::testing::UnitCall{*ku, nvu[k], neu[k], x + ivu[k] - 1, r + ieu[k] - 1,
                               jacobian ? a + izu[k] - 1 : a, jacobian ? iptr + ieu[k] - 1 : iptr,
                               jacobian ? jcol + izu[k] - 1 : jcol, std::string(mname, mname_len),
                               jflag, mode});
}
