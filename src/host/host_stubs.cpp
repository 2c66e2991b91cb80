// Stand-ins for the routines the owner of the model supplies. They are weak definitions, so a
// plant solver or a host that links its own versions replaces them without a clash; called
// here, each ends the process naming itself.
#include <string>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "platform/fortran/stop.h"
#include "platform/fortran/units.h"

namespace ft = vuk::fortran;
using vuk::flen;
using vuk::i64;

extern "C" [[noreturn]] void HEK_MISSING(const char* name, flen name_len) {
  const std::string line =
      "  ROUTINE " + std::string(vuk::fview(name, name_len)) + " is not linked in with Q+/HALVIK";
  ft::write_record(ft::kStderrUnit, line);
  ft::write_record(ft::kStderrUnit, "  FATAL ERROR -- STOPPING ");
  ft::error_stop();
}

namespace {

[[noreturn]] void missing(std::string_view name) {
  HEK_MISSING(name.data(), name.size());
}

}  // namespace

#define VUK_WEAK __attribute__((weak))

extern "C" {

VUK_WEAK i64 VUK_VNSRCH(const i64*, const char*, const i64*, const i64*, const i64*, flen) {
  missing("VUK_VNSRCH");
}
VUK_WEAK void VUK_WINFO(double*, const i64*, const i64*) {
  missing("VUK_WINFO");
}
VUK_WEAK void VUK_IWINFO(i64*, const i64*, const i64*) {
  missing("VUK_IWINFO");
}
// A plant solver written in Fortran supplies the reader of its character work array as
// vuk_cwinfo_, under gfortran's name, with the same arguments.
VUK_WEAK void vuk_cwinfo_(char*, const i64*, const i64*, flen);

VUK_WEAK void VUK_CWINFO(char* text, const i64* first, const i64* last, flen text_len) {
  if (vuk_cwinfo_ == nullptr) missing("VUK_CWINFO");
  vuk_cwinfo_(text, first, last, text_len);
}
VUK_WEAK void VUK_WSET(const i64*, const double*) {
  missing("VUK_WSET");
}
VUK_WEAK void VUK_CWSET(const i64*, const char*, flen) {
  missing("VUK_CWSET");
}
VUK_WEAK void VUK_OBJMARK(const i64*, const i64*) {
  missing("VUK_OBJMARK");
}
VUK_WEAK void VUK_OPTMARK() {
  missing("VUK_OPTMARK");
}
VUK_WEAK void VUK_RECMARK() {
  missing("VUK_RECMARK");
}
VUK_WEAK void VUKRSP() {
  missing("VUKRSP");
}
VUK_WEAK void VUK_USSIZE() {
  missing("VUK_USSIZE");
}
// A generated plant solver's dispatcher is Fortran: gfortran names it vukres_, with the same
// arguments.
VUK_WEAK void vukres_(const i64*, const i64*, const i64*, const i64*, const i64*, const i64*,
                      const i64*, const i64*, const i64*, const i64*, const i64*, const double*,
                      double*, double*, const i64*, const i64*, const char*, const char*, i64*,
                      const char*, i64*, flen, flen, flen);

VUK_WEAK void VUKRES(const i64* n, const i64* mr, const i64* nvu, const i64* neu, const i64* ngrp,
                     const i64* ivu, const i64* ieu, const i64* izu, const i64* iptr,
                     const i64* jcol, const i64* igrp, const double* x, double* r, double* a,
                     const i64* ku, const i64* nu, const char* mname, const char* mtype, i64* jflag,
                     const char* mclass, i64* mode, flen mname_len, flen mtype_len,
                     flen mclass_len) {
  if (vukres_ == nullptr) missing("VUKRES");
  vukres_(n, mr, nvu, neu, ngrp, ivu, ieu, izu, iptr, jcol, igrp, x, r, a, ku, nu, mname, mtype,
          jflag, mclass, mode, mname_len, mtype_len, mclass_len);
}

}  // extern "C"
