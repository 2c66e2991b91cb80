// Accessors through which a host that cannot address the shared records reads and writes them.
// Each copies members and arguments one for one; the only adjustments are the 32-bit embedded
// flag and the character members, which are cut or blank-padded to the caller's length so
// that nothing is read or written past what the caller passed.
#include <string_view>

#include "host/host_records.h"
#include "host/vuk_host.h"
#include "host/workspace_records.h"
#include "include/fstring.h"
#include "options/option_records.h"

namespace {

using vuk::flen;
using vuk::i64;

// The part of the problem path a host reads and writes; the rest of the field stays blank.
constexpr flen kHostPathLen = 80;

template <flen N>
void get_text(char* arg, flen arg_len, const char (&member)[N]) {
  vuk::fassign(arg, arg_len, std::string_view(member, N));
}

template <flen N>
void set_text(char (&member)[N], const char* arg, flen arg_len) {
  vuk::fassign(member, N, vuk::fview(arg, arg_len));
}

}  // namespace

extern "C" {

void VUK_GETOPTUIO(i64* out_unit, i64* std_unit, i64* data_unit, i64* act_unit) {
  *out_unit = OPTUIO.out_unit;
  *std_unit = OPTUIO.std_unit;
  *data_unit = OPTUIO.data_unit;
  *act_unit = OPTUIO.act_unit;
}

void VUK_SETOPTUIO(const i64* out_unit, const i64* std_unit, const i64* data_unit,
                   const i64* act_unit) {
  OPTUIO.out_unit = *out_unit;
  OPTUIO.std_unit = *std_unit;
  OPTUIO.data_unit = *data_unit;
  OPTUIO.act_unit = *act_unit;
}

void VUK_GETOPTBSM(i64* stamp1, i64* stamp2) {
  *stamp1 = OPTBSM.stamp1;
  *stamp2 = OPTBSM.stamp2;
}

void VUK_GETOPTUSR(i64* base, i64* mode, i64* iteration, i64* solution_case, i64* status) {
  *base = OPTUSR.base;
  *mode = OPTUSR.mode;
  *iteration = OPTUSR.iteration;
  *solution_case = OPTUSR.solution_case;
  *status = OPTUSR.status;
}

void VUK_SETOPTUSR(const i64* base, const i64* mode, const i64* iteration, const i64* solution_case,
                   const i64* status) {
  OPTUSR.base = *base;
  OPTUSR.mode = *mode;
  OPTUSR.iteration = *iteration;
  OPTUSR.solution_case = *solution_case;
  OPTUSR.status = *status;
}

// The host keeps the flag as a 32-bit logical: the low half of the word goes out, and a value
// coming in is sign-widened so that a true of -1 stays -1.
void VUK_GETVUKEXE(int32_t* embedded) {
  *embedded = static_cast<int32_t>(VUKEXE.embedded);  // modulo 2^32: the low half
}

void VUK_SETVUKEXE(const int32_t* embedded) {
  VUKEXE.embedded = static_cast<i64>(*embedded);
}

void VUK_GETOPTLUN(i64* lun1, i64* lun2, i64* lun3, i64* lun4, i64* lun5, i64* lun6, i64* lun7,
                   i64* lun8, i64* lun9, i64* rpt_unit, i64* prop_unit, i64* cfg_unit,
                   i64* kvl_unit, i64* pcl_unit) {
  i64* const pool[kUnitPoolSize] = {lun1, lun2, lun3, lun4, lun5, lun6, lun7, lun8, lun9};
  for (int k = 0; k < kUnitPoolSize; ++k) *pool[k] = OPTLUN.pool[k];
  *rpt_unit = OPTLUN.rpt_unit;
  *prop_unit = OPTLUN.prop_unit;
  *cfg_unit = OPTLUN.cfg_unit;
  *kvl_unit = OPTLUN.kvl_unit;
  *pcl_unit = OPTLUN.pcl_unit;
}

void VUK_SETOPTLUN(const i64* lun1, const i64* lun2, const i64* lun3, const i64* lun4,
                   const i64* lun5, const i64* lun6, const i64* lun7, const i64* lun8,
                   const i64* lun9, const i64* rpt_unit, const i64* prop_unit, const i64* cfg_unit,
                   const i64* kvl_unit, const i64* pcl_unit) {
  const i64* const pool[kUnitPoolSize] = {lun1, lun2, lun3, lun4, lun5, lun6, lun7, lun8, lun9};
  for (int k = 0; k < kUnitPoolSize; ++k) OPTLUN.pool[k] = *pool[k];
  OPTLUN.rpt_unit = *rpt_unit;
  OPTLUN.prop_unit = *prop_unit;
  OPTLUN.cfg_unit = *cfg_unit;
  OPTLUN.kvl_unit = *kvl_unit;
  OPTLUN.pcl_unit = *pcl_unit;
}

void VUK_GETVUKOB1(i64* sense, i64* source, i64* objective_var, i64* label_var,
                   i64* sense_reconcile, i64* sense_optimize, i64* bounded_listing) {
  *sense = VUK_VUKOB1.sense;
  *source = VUK_VUKOB1.source;
  *objective_var = VUK_VUKOB1.objective_var;
  *label_var = VUK_VUKOB1.label_var;
  *sense_reconcile = VUK_VUKOB1.sense_reconcile;
  *sense_optimize = VUK_VUKOB1.sense_optimize;
  *bounded_listing = VUK_VUKOB1.bounded_listing;
}

void VUK_SETVUKOB1(const i64* sense, const i64* source, const i64* objective_var,
                   const i64* label_var, const i64* sense_reconcile, const i64* sense_optimize,
                   const i64* bounded_listing) {
  VUK_VUKOB1.sense = *sense;
  VUK_VUKOB1.source = *source;
  VUK_VUKOB1.objective_var = *objective_var;
  VUK_VUKOB1.label_var = *label_var;
  VUK_VUKOB1.sense_reconcile = *sense_reconcile;
  VUK_VUKOB1.sense_optimize = *sense_optimize;
  VUK_VUKOB1.bounded_listing = *bounded_listing;
}

void VUK_GETVUKMOD(i64* index, char* file, char* name, char* type, flen file_len, flen name_len,
                   flen type_len) {
  *index = VUKMOD.index;
  get_text(file, file_len, VUKMOD.file);
  get_text(name, name_len, VUKMOD.name);
  get_text(type, type_len, VUKMOD.type);
}

void VUK_SETVUKMOD(const i64* index, const char* file, const char* name, const char* type,
                   flen file_len, flen name_len, flen type_len) {
  VUKMOD.index = *index;
  set_text(VUKMOD.file, file, file_len);
  set_text(VUKMOD.name, name, name_len);
  set_text(VUKMOD.type, type, type_len);
}

void VUK_GETOPTPM6(i64* solution_case, i64* save_ruv, i64* save_jdf) {
  *solution_case = OPTPM6.solution_case;
  *save_ruv = OPTPM6.save_ruv;
  *save_jdf = OPTPM6.save_jdf;
}

void VUK_SETOPTPM6(const i64* solution_case, const i64* save_ruv, const i64* save_jdf) {
  OPTPM6.solution_case = *solution_case;
  OPTPM6.save_ruv = *save_ruv;
  OPTPM6.save_jdf = *save_jdf;
}

void VUK_GETOPTPBS(i64* severity) {
  *severity = OPTPBS.severity;
}

void VUK_SETOPTPBS(const i64* severity) {
  OPTPBS.severity = *severity;
}

void VUK_GETOPTFIL(i64* length, char* path, flen path_len) {
  *length = OPTFIL.length;
  vuk::fassign(path, path_len, std::string_view(OPTFIL.path, kHostPathLen));
}

void VUK_SETOPTFIL(const i64* length, const char* path, flen path_len) {
  OPTFIL.length = *length;
  vuk::fassign(OPTFIL.path, kHostPathLen, vuk::fview(path, path_len));
  vuk::fblank(OPTFIL.path + kHostPathLen, kProblemPathLen - kHostPathLen);
}

void VUK_GETVUKSQI(i64* sqp_init, double* min_value, double* max_value) {
  *sqp_init = VUKSQI.sqp_init;
  *min_value = VUKSQI.min_value;
  *max_value = VUKSQI.max_value;
}

void VUK_SETVUKSQI(const i64* sqp_init, const double* min_value, const double* max_value) {
  VUKSQI.sqp_init = *sqp_init;
  VUKSQI.min_value = *min_value;
  VUKSQI.max_value = *max_value;
}

}  // extern "C"
