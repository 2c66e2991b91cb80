// Strong definitions of the plant solver's routines for this test program; they replace the
// library's stand-in for VUKRES and VUK_CWINFO (which end the process) and its default
// objective dispatcher.
#include "sqp/plant_routines.h"

#include <gtest/gtest.h>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "sqp/objective_defaults.h"
#include "sqp/vuk_sqp.h"

namespace vuk::testing {
namespace {

ModelRoutine& model_routine() {
  static ModelRoutine routine;
  return routine;
}

ObjectiveRoutine& objective_routine() {
  static ObjectiveRoutine routine;
  return routine;
}

}  // namespace

void set_model_routine(ModelRoutine routine) {
  model_routine() = std::move(routine);
}

std::string& character_workspace() {
  static std::string cw;
  return cw;
}

void set_objective_routine(ObjectiveRoutine routine) {
  objective_routine() = std::move(routine);
}

}  // namespace vuk::testing

using vuk::flen;
using vuk::i64;
namespace vt = vuk::testing;

extern "C" {

void VUKRES(const i64* n, const i64* mr, const i64* /*nvu*/, const i64* /*neu*/, const i64* ngrp,
            const i64* /*ivu*/, const i64* /*ieu*/, const i64* /*izu*/, const i64* iptr,
            const i64* jcol, const i64* igrp, const double* x, double* r, double* a, const i64* ku,
            const i64* nu, const char* mname, const char* mtype, i64* jflag, const char* mclass,
            i64* mode, flen mname_len, flen mtype_len, flen mclass_len) {
  if (!vt::model_routine()) {
    ADD_FAILURE() << "VUKRES called without a model routine";
    *mode = -99;
    return;
  }
  vt::ModelArgs args{*n,
                     *mr,
                     *ku,
                     *nu,
                     ngrp,
                     iptr,
                     jcol,
                     igrp,
                     x,
                     r,
                     a,
                     std::string(mname, mname_len),
                     std::string(mtype, mtype_len),
                     std::string(mclass, mclass_len),
                     jflag,
                     mode};
  vt::model_routine()(args);
}

void VUK_CWINFO(char* text, const i64* first, const i64* last, flen text_len) {
  const std::string& cw = vt::character_workspace();
  if (*first < 1 || *last < *first || *last > static_cast<i64>(cw.size())) {
    ADD_FAILURE() << "VUK_CWINFO outside the work array: " << *first << ".." << *last;
    vuk::fblank(text, text_len);
    return;
  }
  vuk::fassign(text, text_len,
               std::string_view(cw).substr(static_cast<flen>(*first - 1),
                                           static_cast<flen>(*last - *first + 1)));
}

void VUK_OBJFCN(const i64* solution_case, const i64* info, const i64* n, double* x, double* f,
                i64* isup, const i64* ng, const i64* ig, double* g, double* h, i64* ifail) {
  if (!vt::objective_routine()) {
    vuk::sqp::default_objective_dispatch(*solution_case, *info, *n, x, *f, *ifail);
    return;
  }
  vt::objective_routine()(*solution_case, *info, *n, x, *f, *isup, *ng, ig, g, h, *ifail);
}

}  // extern "C"
