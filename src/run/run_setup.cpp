// The first call of a run: the problem records, the layout and check of the work arrays, the
// report files, the unit tables, the parameter tables and the option file, the checks of the
// start point, the specifications and the bounds, the scales and the Hessian diagonal.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/host_init.h"
#include "host/host_records.h"
#include "host/model_table.h"
#include "host/problem_label.h"
#include "host/report_units.h"
#include "host/slack_records.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/option_file.h"
#include "options/option_records.h"
#include "options/path_extraction.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/sparse/vukprt.h"
#include "run/host_values.h"
#include "run/run_arguments.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"

namespace vuk::host {

double* RunArguments::rw_at(int w) const {
  return rw + (vukptr_word(w) - 1);
}
i64* RunArguments::iw_at(int w) const {
  return iw + (vukptr_word(w) - 1);
}
char* RunArguments::cw_at(int w) const {
  return cw + (vukptr_word(w) - 1);
}

namespace {

constexpr double kNoStepBound = 2.0E+20;

// Structure of the problem arrays, checked before anything reads through them: every index
// the set-up or the SQP loop follows must stay inside the host's arrays.
bool refuse_bad_structure(const RunArguments& a) {
  const i64 n = *a.n, m = *a.m, nz = *a.nz;
  Array1<const i64> ptr(a.iptr), col(a.jcol), ig(a.objective_vars), map(a.variable_map);
  bool rows_ok = ptr(1) >= 1;
  for (i64 i = 1; rows_ok && i <= m; ++i) rows_ok = ptr(i + 1) >= ptr(i);
  rows_ok = rows_ok && ptr(m + 1) - 1 <= nz;
  if (!rows_ok) {
    send_refusal_box("STD,OUT", {"  Error return because the Jacobian row pointers",
                                 "  decrease or point past the non-zeros :", "",
                                 "        NZ = " + fortran::fmt_i(nz, 10)});
    return true;
  }
  // Each index list whose entries must name a variable: the first entry outside 1..N refuses.
  const auto refuse_index = [&](Array1<const i64> list, i64 first, i64 last, std::string what,
                                std::string_view entry_label, std::string_view value_label) {
    for (i64 k = first; k <= last; ++k) {
      if (list(k) >= 1 && list(k) <= n) continue;
      send_refusal_box("STD,OUT",
                       {"  Error return because " + what, "  lies outside 1 to N :", "",
                        "   " + std::string(entry_label) + " = " + fortran::fmt_i(k, 10) + "    " +
                            std::string(value_label) + " = " + fortran::fmt_i(list(k), 10)});
      return true;
    }
    return false;
  };
  if (refuse_index(col, ptr(1), ptr(m + 1) - 1, "a Jacobian column index", "Entry", "Column") ||
      refuse_index(ig, 1, *a.nobj, "an objective variable index", "Entry", "Index") ||
      refuse_index(map, 1, n, "the variable map position", "Variable", "Position"))
    return true;
  // A start value that is not a number is moved to a bound, but a bound that is not a finite
  // number has no value to move to and would hold the variable nowhere.
  return !bounds_finite(a);
}

// A refused set-up: STATUS -9, and the run is not active.
SetupResult refuse(const RunArguments& a, RunState& s) {
  *a.status = VUK_STATUS_REFUSED;
  s.active = false;
  return SetupResult::kRefused;
}

void write_label_box(std::string_view path) {
  const std::string stars(kLabelWidth, '*');
  std::string framed(kLabelWidth, ' ');
  framed.front() = framed.back() = '*';
  std::string named = framed;
  named.replace(29, 30, fpad(path.substr(0, std::min<size_t>(path.size(), 30)), 30));
  const std::string lines[kLabelLines] = {stars, framed, named, framed, stars};
  for (int i = 0; i < kLabelLines; ++i) fassign(OPTLBL.line[i], kLabelWidth, lines[i]);
}

void fill_unit_tables(const RunArguments& a, RunState& s, i64 idir) {
  const i64 nu = *a.nu;
  auto unit_name = [&](i64 i) {
    return fview(a.unit_names + (i - 1) * kUnitNameLen, kUnitNameLen);
  };
  if (nu >= 2) {
    Array1<const i64> vars(a.unit_variables), eqs(a.unit_equations), fv(a.unit_first_variable),
        fe(a.unit_first_equation), fnz(a.unit_first_nonzero);
    // Entry NU + 1 closes the last unit: the count tables have room for it even with the full
    // 6500 units, the name table does not.
    const i64 last = std::min<i64>(nu + 1, kProblemUnits + 1);
    for (i64 i = 1; i <= last; ++i) {
      OPTMOD.variables[i - 1] = vars(i);
      OPTMOD.equations[i - 1] = eqs(i);
      OPTMOD.first_variable[i - 1] = fv(i);
      OPTMOD.first_equation[i - 1] = fe(i);
      OPTMOD.first_nonzero[i - 1] = fnz(i);
      if (i <= kProblemUnits) fassign(VUK_VUKCXN.unit_name[i - 1], kModelNameLen, unit_name(i));
    }
    for (i64 i = 1; i <= nu; ++i) {
      VUKMAI.inactive[i - 1] = (vars(i) < 1 && eqs(i) < 1) ? '*' : ' ';
      VUK_VUKCXN.order[i] = i;
      VUK_VUKCXN.status[i - 1] = i;
      VUK_VUKCXN.per_unit[i - 1] = 0;
      OPTJAC.mode[i - 1] = 1;
    }
    return;
  }
  // A single unit holds the whole problem.
  OPTMOD.first_variable[0] = OPTMOD.first_equation[0] = OPTMOD.first_nonzero[0] = 1;
  OPTMOD.first_variable[1] = s.n + 1;
  OPTMOD.first_equation[1] = s.m + 1;
  OPTMOD.first_nonzero[1] = s.nz + 1;
  OPTMOD.variables[0] = s.n;
  OPTMOD.equations[0] = s.m;
  fassign(VUK_VUKCXN.unit_name[0], kModelNameLen, unit_name(1));
  s.unit_words[0] = OPTDAT.unused6;
  const std::string_view path = fview(OPTFIL.path, kProblemPathLen);
  fassign(OPTSUB.directory[0], kUnitTextLen,
          idir < 1 ? std::string_view() : path.substr(0, std::min<i64>(idir, kProblemPathLen)));
  VUKMAI.inactive[0] = ' ';
  VUK_VUKCXN.order[1] = 1;
  VUK_VUKCXN.order[2] = 2;
  VUK_VUKCXN.status[0] = 1;
  VUK_VUKCXN.per_unit[0] = 0;
  OPTJAC.mode[0] = 1;
}

void fill_work_arrays(const RunArguments& a, const RunState& s) {
  Array1<i64> lower_list(a.iw_at(16)), upper_list(a.iw_at(17));
  for (i64 i = 1; i <= s.n + 1; ++i) lower_list(i) = upper_list(i) = i;
  Array1<double> x0(a.rw_at(2)), x1(a.rw_at(3)), sb(a.rw_at(4)), bl(a.rw_at(5)), bu(a.rw_at(6));
  Array1<const double> x(a.x), xl(a.xl), xu(a.xu);
  for (i64 i = 1; i <= s.n; ++i) {
    x0(i) = x1(i) = x(i);
    sb(i) = kNoStepBound;
  }
  for (i64 i = 1; i <= s.lower_count; ++i) bl(i) = xl(i);
  for (i64 i = 1; i <= s.upper_count; ++i) bu(i) = xu(i);
  std::fill_n(a.cw_at(31), s.n, 'S');
}

void row_statistics(const RunArguments& a, const RunState& s) {
  Array1<const i64> ptr(a.iptr);
  OPTDAT.shortest_row = s.n;
  OPTDAT.longest_row = 1;
  for (i64 i = 1; i <= s.m; ++i) {
    const i64 len = ptr(i + 1) - ptr(i);
    OPTDAT.shortest_row = std::min(OPTDAT.shortest_row, len);
    OPTDAT.longest_row = std::max(OPTDAT.longest_row, len);
  }
}

void search_mode_repair(const RunArguments& a) {
  const i64 mode = OPTPM9.search_mode;
  if (!(OPTFIX.no_freedom == 1 || *a.nobj == 0) || !(mode == 0 || mode == 3)) return;
  OPTPM9.search_mode = 1;
  const std::string in(15, ' ');
  send_message("OUT", {"", in + "+------------------ INFORMATION --------------------+", "",
                       in + "  Aggressive and Scaled search modes are not allowed",
                       in + "  if there are no degrees of freedom or no objective", "",
                       in + "  Search mode set to Normal ", "",
                       in + "+---------------------------------------------------+", ""});
}

void name_parse_error(std::string_view path) {
  send_refusal_box("STD", {"  Error parsing model or plant name from directory. ",
                           "  The input string is  : ", "", std::string(path)});
}

// A refused specification (KIND 2) or bound set-up (KIND 3) is told to the host as an ERROR
// event, and the run ends.
SetupResult specification_error(RunState& s, i64 kind, i64 status) {
  char error_event[] = "ERROR  ";
  VUKMSG(&OPTPM6.solution_case, &OPTPM2.solution_mode, error_event, &kind, &status, &s.spec_level,
         7);
  s.info = 0;
  return SetupResult::kEnded;
}

void hessian_listing(const RunArguments& a) {
  send_message(
      "OUT", {"", " Hessian Initialization at Iteration " + fortran::fmt_i(OPTUSR.iteration, 4), "",
              fpad(" Variable Name", 46) + "Value",
              " " + std::string(40, '-') + " " + std::string(15, '-')});
  Array1<const i64> ig(a.objective_vars);
  Array1<const double> h(a.hessian);
  const ProblemDescriptions names = a.names();
  for (i64 i = 1; i <= *a.nobj; ++i) {
    const i64 p = names.model_variable(ig(i));
    const std::string_view name = names.variable_text(p);
    std::string line(1, ' ');
    line += fpad(name.substr(0, 40), 40);
    line += ' ';
    line += fortran::fmt_e(std::fabs(h(p)), 15, 7, 0, 1);
    send_message("OUT", {line});
  }
}

// Whether the real work array holds scales a warm start can keep: each a positive finite
// number. Otherwise the INFORMATION box says that the run starts cold.
bool warm_scales_usable(const RunArguments& a) {
  Array1<const double> scale(a.rw_at(13));
  for (i64 j = 1; j <= *a.n; ++j) {
    if (std::isfinite(scale(j)) && scale(j) > 0.0) continue;
    const std::vector<std::string> body = {
        "",
        "  A warm start (start flag " + fortran::fmt_i(*a.start_flag, 3) +
            ") found no usable variable",
        "  scales in RW: variable " + fortran::fmt_i(j, 10) + " has",
        "  " + fortran::fmt_g(scale(j), 12, 5) + ".",
        "  The run starts cold and computes its scales."};
    runtime::send_box("OUT", runtime::kInformationBox, body);
    return false;
  }
  return true;
}

}  // namespace

void scale_gradient(const RunArguments& a) {
  Array1<const i64> ig(a.objective_vars);
  Array1<double> g(a.gradient);
  Array1<const double> scale(a.rw_at(13));
  for (i64 i = 1; i <= *a.nobj; ++i) g(ig(i)) *= scale(ig(i));
}

void initialise_hessian(const RunArguments& a, RunState& s, bool reinitialise) {
  const i64 mode = OPTPM9.search_mode;
  double& h = s.hessian_scale;
  switch (mode) {
    case 0:
      h = 1.0E-6;
      break;
    case 1:
      h = 1.0;
      break;
    case 2:
      h = VUKP14.hessian_scale;
      break;
    case 3:
      h = 1.0E-6 * VUKP14.hessian_scale;
      if (h < 1.0E-9) h = 1.0E-9;
      break;
    default:
      break;
  }
  const bool advanced = mode == 2 || mode == 3;
  if (advanced && VUKPRT.lu_print == 1 && *a.nobj > 0) hessian_listing(a);
  Array1<double> diag(a.rw_at(13) + 8 * (s.n + 1));
  for (i64 i = 1; i <= s.n; ++i) diag(i) = h;
  if (!advanced && !reinitialise) return;
  Array1<const i64> ig(a.objective_vars);
  Array1<const double> hess(a.hessian), scale(a.rw_at(13));
  for (i64 i = 1; i <= *a.nobj; ++i) {
    const i64 j = ig(i);
    double d = std::fabs(hess(j)) * scale(j) * scale(j);
    if (!(d >= 1.0E-6)) d = 1.0E-6;
    diag(j) = d;
  }
}

SetupResult set_up_run(const RunArguments& a, RunState& s) {
  const i64 n = *a.n, m = *a.m, nz = *a.nz, nu = *a.nu;

  // Records of the run.
  s = RunState{};
  s.active = true;
  OPTPBS.severity = 1;
  OPTUSR.iteration = 0;
  OPTUSR.status = 0;  // no termination code yet
  VUK_OPTIME.model_time = VUK_OPTIME.jacobian_time = VUK_OPTIME.qp_time = 0.0;
  OPTDAT.n = s.n = n;
  VUKMSC.m = s.m = m;
  OPTDAT.nz = s.nz = nz;
  VUK_VUKCXN.nu = nu;
  OPTUSR.solution_case = *a.solution_case;
  OPTDAT.density =
      100.0 * static_cast<double>(nz) / (static_cast<double>(n) * static_cast<double>(m));
  VUK_VUKCXN.order[0] = nu;
  std::fill_n(OPTJAC.ratio, nu, 1.0);

  fassign(OPTFIL.path, kProblemPathLen, fview(a.path, a.path_len));
  char path_copy[kProblemPathLen];
  std::copy_n(OPTFIL.path, kProblemPathLen, path_copy);
  OPTFIL.length = VUK_STRLEN(OPTFIL.path, kProblemPathLen) + 1;
  OPTPM6.solution_case = *a.solution_case;

  // Work-array layout, with the option values from before the tables and the option file.
  if (a.iparam[12] > 1) VUKHSL.lu_work_factor = a.iparam[12];
  if (a.iparam[13] > 1) VUKPM3.active_set_factor = a.iparam[13];
  s.lower_count = s.upper_count = n;
  // A layout that leaves the 64-bit range fits no array, whatever lengths the host claims.
  const bool overflow = size_work_arrays(n, m, nz).overflow;
  if (overflow || *a.lrw < OPTDIM.lrw || *a.liw < OPTDIM.liw || *a.lcw < OPTDIM.lcw) {
    auto length_line = [](std::string_view name, i64 given, i64 needed) {
      return "        " + std::string(name) + " = " + fortran::fmt_i(given, 10) +
             " must be at least " + fortran::fmt_i(needed, 10);
    };
    send_refusal_box(
        "STD,OUT",
        {"  Error return due to insufficient dimensioning for ",
         "  the problem :                            ", "", length_line("LRW", *a.lrw, OPTDIM.lrw),
         length_line("LIW", *a.liw, OPTDIM.liw), length_line("LCW", *a.lcw, OPTDIM.lcw)});
    OPTUSR.status = 6;  // work space
    return refuse(a, s);
  }
  // The layout fitted, so these sums stay in range.
  OPTDAT.m_plus_nz = m + nz;
  s.reduced_size = n + 1 - m;
  s.real_area = OPTDIM.lrw - VUKPTR.sqp_real_work;
  s.integer_area = OPTDIM.liw - VUKPTR.sqp_int_work;

  // Only sizes the host allocated for reach this check, which reads the problem arrays.
  if (refuse_bad_structure(a)) return refuse(a, s);
  OPTUSR.mode = OPTPM2.solution_mode;
  OPTRPT.open_report = 0;

  // Report files and the problem name.
  i64 name_length = 0;
  const i64 mode = 0, settle = 1;
  DEVOUT(&mode, &settle, path_copy, &name_length, &a.iparam[16], a.output_dir, kProblemPathLen,
         a.output_dir_len);
  if (name_length == kDevoutNameRefused) {
    send_refusal_box("STD,OUT", {"  Error return because the problem has no name"});
    return refuse(a, s);
  }
  i64 idir = 0, ierr = 0;
  const i64 path_len = std::clamp<i64>(OPTFIL.length - 1, 0, kProblemPathLen);
  XTRACT(OPTFIL.path, &idir, &ierr, static_cast<flen>(path_len));
  if (ierr < 0) {
    name_parse_error(fview(OPTFIL.path, static_cast<flen>(path_len)));
    return SetupResult::kEnded;
  }

  write_label_box(fview(OPTFIL.path, kProblemPathLen));
  VUK_OPTMCH.computer_type = VUK_INT("ICMP", 4);
  fill_unit_tables(a, s, idir);
  s.jacobian_message = true;
  VUK_CLOCK(&VUK_OPTIME.start_clock);
  fill_work_arrays(a, s);
  row_statistics(a, s);

  // Options: the host's tables, then the working directory's option file over them.
  apply_integer_parameters(a.iparam);
  apply_real_parameters(a.rparam);
  {
    const i64 option = 2, lu_work = 0;
    i64 nerr = 0;
    VUK_INIFIL(" ", "vuk", &OPTLBL.line[0][0], &lu_work, &option, &nerr, 1, 3, kLabelWidth);
  }
  const i64 full = kTrue;
  VUK_PARCHK(&full);
  if (OPTUSR.solution_case != *a.solution_case || OPTPM6.solution_case != *a.solution_case) {
    OPTUSR.solution_case = OPTPM6.solution_case = *a.solution_case;
    send_message("OUT", {" *** WARNING: Attempt to Modify Solution Case Ignored ***"});
  }

  // Degrees of freedom, start point and bounds.
  i64 status = 0;
  VUK_CHKNDF(a.n, a.m, a.cw_at(31), a.problem_letters, a.spec_letters, a.rw_at(4), a.cw_at(42),
             &OPTPM6.solution_case, &status, a.variable_map, 1, 1, 1, 1);
  if (status < 0) return SetupResult::kEnded;
  // A fixed variable is held at its start value, which is never moved: it must be a number.
  {
    Array1<const double> x(a.x);
    Array1<const char> marks(a.cw_at(42));
    for (i64 j = 1; j <= *a.n; ++j) {
      if (marks(j) != '*' || !std::isnan(x(j))) continue;
      send_refusal_box("STD,OUT", {"  Error return because the start value of a fixed",
                                   "  variable is not a number :", "",
                                   "   Variable = " + fortran::fmt_i(j, 10)});
      return refuse(a, s);
    }
  }
  // Crossed bounds of a free variable leave no feasible point; the bound check would move its
  // start value from one bound to the other.
  if (!bounds_ordered(a, a.cw_at(42))) return refuse(a, s);
  search_mode_repair(a);
  VUK_CHKBND(&s.lower_count, &s.upper_count, a.cw_at(31), a.problem_letters, a.spec_letters,
             a.iw_at(16), a.iw_at(17), a.x, a.rw_at(5), a.rw_at(6), a.descriptions, a.cw_at(42),
             &OPTFIX.no_freedom, a.start_flag, a.variable_map, &s.bound_moves, 1, 1, 1,
             kDescriptionLen, 1);
  VUK_RLXBND(&s.lower_count, &s.upper_count, a.iw_at(16), a.iw_at(17), a.rw_at(5), a.rw_at(6),
             a.cw_at(42), 1);
  VUK_SETSPC(a.n, a.m, a.problem_letters, a.spec_letters, a.iw_at(15), &OPTPM6.solution_case,
             &status, a.variable_map, 1, 1);
  if (status < 0) return specification_error(s, 2, status);
  VUK_SETBND(a.n, a.m, &s.lower_count, &s.upper_count, a.iw_at(16), a.iw_at(17), a.x, a.rw_at(5),
             a.rw_at(6), a.iw_at(15), a.cw_at(42), &s.spec_level, &status, 1);
  if (status < 0) return specification_error(s, 3, status);

  // The objective values of the first call enter the first iteration as they are.
  if (!start_values_finite(a, OPTPM9.search_mode == 2 || OPTPM9.search_mode == 3))
    return refuse(a, s);

  // Scales, the scaled gradient and the first Hessian diagonal. A warm start keeps the scales
  // of the run before; work arrays that never held a run have none to keep, and the run starts
  // cold.
  if (*a.start_flag != 0 && !warm_scales_usable(a)) *a.start_flag = 0;
  if (*a.start_flag == 0) {
    const i64 compute = 1;
    SCALE(a.n, a.x, a.rw_at(13), &compute);
  }
  scale_gradient(a);
  initialise_hessian(a, s, false);
  s.start_residuals_seen = false;
  s.request_state = 1;
  return SetupResult::kStarted;
}

}  // namespace vuk::host
