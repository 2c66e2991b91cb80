// Built-in defaults of the option records: the options' own from the option table, then the
// words that are not options (constants, units, names, platform codes). Words that start at
// zero and are filled later (update maxima, convergence functions, drop tolerance, model
// activity flags, objective label) are deliberately not assigned, so a second call keeps what
// was written there.
#include "options/option_defaults.h"

#include <string_view>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/option_records.h"
#include "options/option_table.h"

namespace vuk::options {
namespace {

bool g_defaults_set = false;

void set_solver_constants() {
  OPTPRM.tiny = 1.0E-20;
  OPTPRM.zero_tol = 1.0E-10;
  OPTPRM.big = 1.0E+6;
  OPTPRM.zero = 0.0;
  OPTPRM.one = 1.0;

  OPTPM2.unread_switch = 1;
  VUKPM3.unread_tol = 1.0E-10;
  OPTPM5.unread_limit = 50;
}

void set_unit_defaults() {
  OPTUIO.out_unit = 70;
  OPTUIO.std_unit = 73;
  OPTUIO.data_unit = 72;
  OPTUIO.act_unit = 71;

  for (int k = 1; k <= kUnitPoolSize; ++k) OPTLUN.pool[k - 1] = 80 + k;
  OPTLUN.rpt_unit = 80;
  OPTLUN.prop_unit = 90;
  OPTLUN.cfg_unit = 91;
  OPTLUN.kvl_unit = 92;
  OPTLUN.pcl_unit = 93;
}

void set_name_defaults() {
  constexpr std::string_view kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int i = 0; i < 12; ++i) fassign(OPTMTH.name[i], sizeof OPTMTH.name[i], kMonths[i]);

  constexpr std::string_view kSystems[7] = {"VMS", "UNIX", "DOS", "OS2", "CMS", "MVS", "WNT"};
  for (int i = 0; i < 7; ++i) fassign(VUK_OPSYS1.name[i], sizeof VUK_OPSYS1.name[i], kSystems[i]);
}

void set_platform_and_file_defaults() {
  VUK_OPTMCH.computer_type = 12;
  VUK_OPTMCH.os_code = 7;
  VUK_OPTMCH.max_computer_type = 13;

  OPTCHR.equation_desc_len = 40;
  OPTCHR.variable_desc_len = 30;
  OPTCHR.variable_name_len = 43;

  VUKQLM.flag = 0;
  VUKZKE.flag = 0;

  OPTSPS.tol3 = 1.0E-4;
  OPTSPS.tol4 = 1.0E-4;
  VUKPBD.first = 0;

  VUK_VUKOB1.sense = 1;
  VUK_VUKOB1.source = 1;
  VUK_VUKOB1.objective_var = 0;
  VUK_VUKOB1.sense_reconcile = 1;
  VUK_VUKOB1.sense_optimize = 1;
  VUK_VUKOB1.bounded_listing = 0;
}

}  // namespace

bool defaults_set() {
  return g_defaults_set;
}

void forget_defaults() {
  g_defaults_set = false;
}

}  // namespace vuk::options

extern "C" void VUK_SETDEF() {
  using namespace vuk::options;
  set_option_defaults();
  set_solver_constants();
  set_unit_defaults();
  set_name_defaults();
  set_platform_and_file_defaults();

  vuk::fblank(OPTFIL.path, sizeof OPTFIL.path);
  OPTFIL.length = 2;
  g_defaults_set = true;
}
