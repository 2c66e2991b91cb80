// Variable access for user models of a stand-alone build: setters by query, index lookups,
// model inquiry, the objective sense and variable, and the helpers of the evaluation layer
// and the active-set start. All of it works on the host's work arrays through the
// host-supplied routines.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "host/attribute_queries.h"
#include "host/letter_array.h"
#include "host/problem_records.h"
#include "host/workspace_records.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/option_records.h"
#include "platform/fortran/format.h"
#include "platform/fortran/stop.h"
#include "platform/fortran/units.h"
#include "runtime/strings.h"

namespace vuk::host {
namespace {

constexpr flen kQueryLen = 64;
constexpr flen kModelLen = VUK_MODEL_NAME_LEN;
constexpr i64 kDescriptionCode = 5;

// The attribute codes the setters pass to the query; each keeps its value between calls.
struct SetterCodes {
  i64 value = 0;
  i64 array = 0;
  i64 text = 0;
  i64 spec = 0;
  i64 bound_type = 0;
  i64 objective = 0;
};

// The last model an index lookup resolved.
struct LookupCache {
  bool valid = false;
  std::string model;  // as given, 32 characters
  i64 first = 0;
  i64 count = 0;
  i64 prefix = 0;
  i64 search = 0;
};

SetterCodes codes;
LookupCache xindex_cache;
LookupCache xndx_cache;
bool told_info2 = false;

bool under_host() {
  return options::opt_int("EXE") == 1;
}

std::string quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// The box of a changing routine called under a host.
void refuse_under_host(std::string_view title, std::string_view called) {
  route_box("STD,ERR", kNarrowBoxAt6,
            {title, called, "  Action : Remove this call from your subroutine."});
}

struct QueryResult {
  i64 index = -1;
  i64 status = 0;
};

// Runs QUERY, cut to a buffer of LEN characters, through the attribute query with the
// routine's CODE.
QueryResult run_query(std::string_view query, i64& code, i64* ivalue = nullptr,
                      flen len = kQueryLen) {
  std::string buf = fpad(query, len);
  char suffix[3];
  double value = 0.0;
  char out[80];
  i64 iv = 0;
  QueryResult r;
  r.index = VUK_GETATTR(buf.data(), &code, suffix, &value, out, &iv, &r.status, buf.size(),
                        sizeof suffix, sizeof out);
  if (ivalue != nullptr) *ivalue = iv;
  return r;
}

// True when the COUNT values from the query's index on lie within the variables 1..N (N when
// known). Otherwise nothing may be stored: a failure the query reported already stays at its
// box; any other one (a switched-off model, an index beyond N) gets a box here.
bool index_in_range(std::string_view routine, std::string_view query, const QueryResult& r,
                    i64 count = 1) {
  const i64 n = options::opt_int("NPLT");
  if (r.index >= 1 && (n < 1 || r.index + count - 1 <= n)) return true;
  if (r.status == 0 || r.status == 4) {
    std::string range = "  Variable index " + fortran::fmt_i(r.index, 6);
    range += " is outside 1 to " + (n < 1 ? std::string("N") : std::to_string(n));
    if (count > 1) range += " for " + std::to_string(count) + " values";
    route_box("STD,ERR", kNarrowBoxAt6,
              {"  Subroutine " + std::string(routine) + " stores nothing.",
               "  " + std::string(routine) + " called for variable " + std::string(frtrim(query)),
               range});
  }
  return false;
}

void set_letter(i64 position, char letter) {
  VUK_CWSET(&position, &letter, 1);
}

// The index lookups: VUK_XINDEX stops the process where VUK_XNDX returns -1.
struct Lookup {
  std::string_view routine;
  bool stops;
  LookupCache& cache;
};

// Writes the report; the stopping form ends its text with a line of its own unless
// STOP_IN_TEXT says the text already tells it.
i64 fail_lookup(const Lookup& how, std::vector<std::string> text, bool stop_in_text = false) {
  if (how.stops && !stop_in_text) text.emplace_back("  Program will STOP!     ");
  write_box({options::opt_int("STD"), options::opt_int("OUT")}, kNarrowBoxAt16, text);
  if (how.stops) fortran::error_stop();
  return -1;
}

i64 first_variable(i64 num) {
  return (num >= 1 && num <= VUK_MAX_UNITS) ? OPTMOD.first_variable[num - 1] : 0;
}

i64 find_model(std::string_view name) {
  const i64 nu = std::clamp<i64>(VUK_VUKCXN.nu, 0, VUK_MAX_UNITS);
  for (i64 k = 1; k <= nu; ++k)
    if (std::string_view(VUK_VUKCXN.unit_name[k - 1], kModelLen) == name) return k;
  return 0;
}

i64 lookup(const Lookup& how, std::string_view model, std::string_view variable) {
  const std::string given = fpad(model, kModelLen);
  const std::string call = "VUK function " + std::string(how.routine) + ".";
  LookupCache& c = how.cache;
  if (!(c.valid && c.model == given)) {
    if (options::opt_int("SPAR") == 1) {
      c.first = 1;
      c.count = options::opt_int("NPLT");
      c.search = 0;
    } else {
      c.search = 1;
      i64 k = find_model(given);
      if (k == 0) {
        const std::string upper = fupper(runtime::ltrim(model.substr(0, 80)));
        if (ftext_len(upper) > kModelLen) {
          return fail_lookup(how, {"  Model name " + quoted(model) + " exceeds " +
                                       fortran::fmt_i(kModelLen, 2) + " characters in a",
                                   "  call to " + call + std::string(17, ' ')});
        }
        k = find_model(fpad(upper, kModelLen));
      }
      if (k == 0) {
        return fail_lookup(
            how,
            {"  Model name " + quoted(model) + " NOT found in a call to        ",
             // The returning form has blanks where the stopping form tells of the stop.
             "  " + call + (how.stops ? "  Program will STOP!     " : std::string(25, ' '))},
            true);
      }
      c.first = first_variable(k);
      c.count = first_variable(k + 1) - first_variable(k);
    }
    // VUK_XNDX also keeps the prefix for a single model whose name joins plant and model.
    const bool dollar = !how.stops && model.find('$') != std::string_view::npos;
    c.prefix = (VUK_VUKCXN.nu < 2 && !dollar) ? 0 : static_cast<i64>(ftext_len(model)) + 1;
    c.model = given;
    c.valid = true;
  }
  const i64 r =
      VUK_VNSRCH(&c.first, variable.data(), &c.count, &c.prefix, &c.search, variable.size());
  if (r >= 1) return r;
  return fail_lookup(how, {"  Variable name " + quoted(variable) + "  ",
                           "  NOT found in model " + std::string(model) + "            ",
                           "  in a call to " + call + "  "});
}

// Effective bound of the active-set start, shared by the upper and the lower routine.
void effective_bound(bool upper, const i64* k, const i64* map, const char* bound_type,
                     const double* x, const double* bound_values, const double* step,
                     const double* scale, const i64* unit_code, const i64* nslack,
                     const i64* display, i64* finite, double* bound, const i64* source_unit,
                     flen bound_type_len) {
  *finite = 0;
  const i64 j = Array1(map)(*k);
  const LetterArray letters(bound_type, bound_type_len);
  const char t = letters(j);
  if (!letters.is(j, upper ? "DSFTUR" : "DSFTLR")) return;
  const double b = Array1(bound_values)(j);
  const double s = std::fabs(Array1(step)(j));
  const double xk = Array1(x)(*k);
  double result = b;
  if (t == 'S' || t == 'T') {
    if (upper ? xk > b : xk < b) {
      const double v = upper ? xk - s : xk + s;
      if ((upper ? b < v : v < b) && t == 'T' && *nslack > 0) result = v;
    } else {
      result = upper ? std::min(xk + s, b) : std::max(xk - s, b);
    }
  } else if (t == 'R') {
    const double r = std::fabs(xk * VUKBN1.relaxed_tol);
    result = upper ? std::max(std::min(xk + s, b), xk + r) : std::min(std::max(xk - s, b), xk - r);
  }
  *bound = result;
  double x_out = 0.0;
  double lb_out = 0.0;
  double ub_out = 0.0;
  double step_out = 0.0;
  VUK_XSCQLM(&xk, &result, &result, &s, &x_out, &lb_out, &ub_out, &step_out, Array1(scale).at(*k),
             Array1(unit_code).at(*k), display, Array1(source_unit).at(*k));
  // The infinite-bound limit is formed in single precision.
  const double limit = static_cast<double>(0.9F * static_cast<float>(VUKBN1.infinite_bound));
  if (upper ? ub_out < limit : lb_out > -limit) *finite = 1;
}

// A line of the structure check, on STD and, when reports are on, on OUT.
void structure_line(std::string_view line) {
  fortran::write_record(options::opt_int("STD"), line);
  if (VUKPM3.print_frequency != 0) fortran::write_record(options::opt_int("OUT"), line);
}

}  // namespace

void reset_variable_access() {
  codes = SetterCodes{};
  xindex_cache = LookupCache{};
  xndx_cache = LookupCache{};
  told_info2 = false;
}

}  // namespace vuk::host

using namespace vuk;
namespace vh = vuk::host;

extern "C" {

void VUK_SETVALUE(const double* value, const char* query, flen query_len) {
  const std::string_view q = fview(query, query_len);
  if (vh::under_host()) {
    vh::refuse_under_host("  Subroutine VUK_SETVALUE cannot be used.",
                          "  VUK_SETVALUE called for variable " + std::string(frtrim(q)));
    return;
  }
  const vh::QueryResult r = vh::run_query(q, vh::codes.value);
  if (!vh::index_in_range("VUK_SETVALUE", q, r)) return;
  const i64 pair[2] = {VUKPTR.current_x + r.index - 1, r.index};
  VUK_WSET(pair, value);
}

void VUK_SETARRAY(const double* values, const char* query, const i64* n, flen query_len) {
  const std::string_view q = fview(query, query_len);
  if (vh::under_host()) {
    vh::refuse_under_host("  Subroutine VUK_SETARRAY cannot be used.",
                          "  VUK_SETARRAY called for variable " + std::string(frtrim(q)));
    return;
  }
  const vh::QueryResult r = vh::run_query(q, vh::codes.array);
  if (*n < 1 || !vh::index_in_range("VUK_SETARRAY", q, r, *n)) return;
  for (i64 k = 1; k <= *n; ++k) {
    const i64 pair[2] = {VUKPTR.current_x + r.index - 1 + k - 1, k};
    VUK_WSET(pair, &values[k - 1]);
  }
}

void VUK_SETCHAR(const char* text, const char* query, flen text_len, flen query_len) {
  // Characters 1 to the text length: a text with leading blanks loses as many at its end.
  const std::string_view t = fview(text, text_len);
  const std::string buf = fpad(t.substr(0, ftext_len(t)), 80);
  const std::string_view q = fview(query, query_len);
  const vh::QueryResult r = vh::run_query(q, vh::codes.text);
  if (vh::codes.text != vh::kDescriptionCode) return;
  if (!vh::index_in_range("VUK_SETCHAR", q, r)) return;
  for (i64 c = 1; c <= 30; ++c) {
    const i64 pos = VUKPTR.descriptions + 30 * (r.index - 1) + c - 1;
    VUK_CWSET(&pos, &buf[static_cast<flen>(c - 1)], 1);
  }
}

void VUK_SETSPEC(const char* spec_class, const char* query, flen spec_class_len, flen query_len) {
  const std::string_view q = fview(query, query_len);
  if (vh::under_host()) {
    vh::refuse_under_host("  Subroutine VUK_SETSPEC cannot be used.",
                          "  VUK_SETSPEC called for variable " + std::string(frtrim(q)));
    return;
  }
  const std::string_view given = fview(spec_class, spec_class_len);
  const std::string class4 = fpad(fupper(runtime::ltrim(given)), 4);
  struct Letters {
    std::string_view key;
    char problem;
    char spec;
  };
  static constexpr Letters kClasses[] = {{"CALC", 'B', ' '}, {"CONS", 'N', ' '}, {"MEAS", 'O', ' '},
                                         {"PARA", 'P', ' '}, {"OPTI", 'O', 'O'}, {"RECO", 'P', 'P'},
                                         {"DEC", 'B', 'B'}};
  const Letters* found = nullptr;
  for (const Letters& l : kClasses)
    if (class4.substr(0, l.key.size()) == l.key) {
      found = &l;
      break;
    }
  if (found == nullptr) {
    vh::route_box("STD,ERR", vh::kWideBoxAt16,
                  {"  Error in input arguments for VUK_SETSPEC", "",
                   "  Specified specification type " + std::string(given) + " is invalid. ", "",
                   "  Action : Valid actions are \"CALC\", \"CONST\", \"MEAS\", ",
                   "           \"PARAM\", \"OPTIM\", \"RECON\", \"DEC\" "});
    return;
  }
  const vh::QueryResult r = vh::run_query(q, vh::codes.spec);
  if (!vh::index_in_range("VUK_SETSPEC", q, r)) return;
  vh::set_letter(VUKPTR.problem_type + r.index - 1, found->problem);
  vh::set_letter(VUKPTR.specification + r.index - 1, found->spec);
}

// Internal: a plant solver's own code may call it, but it is not part of the exported set.
__attribute__((visibility("hidden"))) void VUK_SETBOUNDTYPE(const char* query, const char* type,
                                                            flen query_len, flen type_len) {
  const std::string_view q = fview(query, query_len);
  if (vh::under_host()) {
    vh::refuse_under_host("  Subroutine VUK_SETBOUND cannot be used with HALVIK.",
                          "  VUK_SETBOUND called for variable " + std::string(frtrim(q)));
    return;
  }
  const vh::QueryResult r = vh::run_query(q, vh::codes.bound_type);
  const std::string type4 = fpad(fupper(runtime::ltrim(fview(type, type_len))), 4);
  char letter = ' ';
  if (type4 == "RELA") {
    letter = 'R';
  } else if (type4 == "HARD") {
    letter = 'S';
  } else {
    vh::route_box("STD,ERR", vh::kNarrowBoxAt6,
                  {"  Subroutine VUK_SETBOUNDTYPE                       ",
                   "  Bound type " + fpad(fupper(fview(type, type_len)), 4) + " for variable  " +
                       std::string(frtrim(q)),
                   "  is invalid.  Valid types are HARD and RELAXED.    "});
    return;
  }
  if (!vh::index_in_range("VUK_SETBOUNDTYPE", q, r)) return;
  vh::set_letter(VUKPTR.bound_type + r.index - 1, letter);
}

i64 VUK_XINDEX(const char* model, const char* variable, flen model_len, flen variable_len) {
  return vh::lookup({"VUK_XINDEX", true, vh::xindex_cache}, fview(model, model_len),
                    fview(variable, variable_len));
}

i64 VUK_XNDX(const char* model, const char* variable, flen model_len, flen variable_len) {
  return vh::lookup({"VUK_XNDX", false, vh::xndx_cache}, fview(model, model_len),
                    fview(variable, variable_len));
}

i64 VUK_XOBJIDX(const char* model, const char* variable, flen model_len, flen variable_len) {
  const i64 info = options::opt_int("INFO");
  if (info == 2) {
    if (!vh::told_info2) {
      vh::told_info2 = true;
      const i64 out = options::opt_int("OUT");
      for (std::string_view line : {" INFORMATION: FUNCTION VUK_XOBJIDX CALLED AT INFO = 2",
                                    "          IT WOULD BE MORE EFFICIENT TO CALL IT AT INFO = 10",
                                    "          AND SAVE THE RESULTS FOR USE AT INFO = 2 ", ""})
        fortran::write_record(out, line);
    }
  } else if (info != 10) {
    const std::string level = "          INFO LEVEL => " + fortran::fmt_i(info, 6);
    for (const i64 unit :
         {options::opt_int("STD"), options::opt_int("OUT"), options::opt_int("RPT")})
      for (std::string_view line :
           {std::string_view(
                " WARNING: FUNCTION VUK_XOBJIDX CALLED AT AN INFO LEVEL OTHER THAN 10"),
            std::string_view("          PROBLEMS MAY ARISE IF MODELS ARE TURNED OFF"),
            std::string_view(level), std::string_view()})
        fortran::write_record(unit, line);
  }
  const std::string_view m = fview(model, model_len);
  const std::string var(frtrim(fview(variable, variable_len)));
  const std::string query = ftext_len(m) == 0
                                ? var + ".IUC"
                                : std::string(m.substr(0, ftext_len(m))) + "_" + var + ".IUC";
  i64 index = 0;
  const vh::QueryResult r = vh::run_query(query, vh::codes.objective, &index, 80);
  // Only a variable the query found is marked; a failed query has no index to mark.
  if (r.status == 0 && r.index >= 1) {
    const i64 sw = options::opt_int("SPAR") == 1 ? 0 : 1;
    VUK_OBJMARK(&index, &sw);
  }
  return r.index;
}

void VUK_MDLVARNM(i64* length, const char* variable, flen variable_len) {
  *length = -1;
  const std::string_view v = fview(variable, variable_len);
  const i64 nu = std::clamp<i64>(VUK_VUKCXN.nu, 0, VUK_MAX_UNITS);
  for (i64 k = 1; k <= nu; ++k) {
    const std::string_view name(VUK_VUKCXN.unit_name[k - 1], vh::kModelLen);
    const flen n = ftext_len(name);
    const std::string prefix = fupper(name.substr(0, n)) + "_";
    if (fequal(v.substr(0, std::min(v.size(), n + 1)), prefix)) {
      *length = static_cast<i64>(n) + 1;
      return;
    }
  }
}

i64 VUK_IXMAP(const i64* i) {
  if (*i >= 1 && *i <= OPTDAT.n) {
    i64 entry = 0;
    const i64 pos = VUKPTR.variable_map + *i - 1;
    VUK_IWINFO(&entry, &pos, &pos);
    return entry;
  }
  if (VUKPM3.print_frequency != 0) {
    const std::vector<std::string> text = {"  Invalid variable index specified in a call to ",
                                           "  VUK subroutine VUK_IXMAP. "};
    vh::write_box({options::opt_int("OUT")}, vh::kNarrowBoxAt16, text);
  }
  return 0;
}

i64 VUK_MDLINQ(const char* model, flen model_len) {
  const std::string_view given = fview(model, model_len);
  const std::string model16 = fpad(fupper(runtime::ltrim(given.substr(0, 16))), 16);
  const flen n = ftext_len(model16);
  if (vh::under_host()) {
    vh::refuse_under_host("  Subroutine VUK_MDLINQ cannot be used with HALVIK.",
                          "  VUK_MDLINQ called for model " +
                              vh::quoted(std::string_view(model16).substr(0, n)) + ".");
    return -1;
  }
  const i64 count = std::clamp<i64>(VUK_VUKCXN.order[0], 0, VUK_MAX_UNITS);
  for (i64 k = 1; k <= count; ++k) {
    const std::string_view name(VUK_VUKCXN.unit_name[k - 1], vh::kModelLen);
    if (ftext_len(name) == n && name.substr(0, n) == std::string_view(model16).substr(0, n))
      return VUKMAI.inactive[k - 1] == ' ' ? 1 : 0;
  }
  return -1;
}

void VUK_OBJTYPE(const char* text, i64* status, flen text_len) {
  const std::string text80 = fpad(fupper(runtime::ltrim(fview(text, text_len))), 80);
  if (text80.starts_with("MAX")) {
    VUK_VUKOB1.sense = 0;
    return;
  }
  if (text80.starts_with("MIN")) {
    VUK_VUKOB1.sense = 1;
    return;
  }
  *status = -1;
  const std::vector<std::string> lines = {
      "  Error interpreting input to VUK_XOBJTYPE.", "",
      "  Input = " + vh::quoted(std::string_view(text80).substr(0, ftext_len(text80))), "",
      "  Action : Use valid input codes \"MIN\" or \"MAX\".  "};
  if (VUKPM3.print_frequency != 0)
    vh::write_box({options::opt_int("OUT")}, vh::kWideBoxAt16, lines);
  vh::write_box({options::opt_int("STD")}, vh::kWideBoxAt16, lines);
}

void VUK_GETVNAME(char* name, const i64* i, flen name_len) {
  const i64 nplt = options::opt_int("NPLT");
  const i64 p = options::opt_int("SPAR") == 1 ? nplt : nplt + 1;
  const i64 first = 95 * p + 65 * *i - 64;
  const i64 last = first + 62;
  std::string buf(64, ' ');
  VUK_CWINFO(buf.data(), &first, &last, buf.size());
  fassign(name, name_len, std::string_view(buf).substr(0, 63));
}

void VUK_GETUPPER(const i64* k, const i64* map, const char* bound_type, const double* x,
                  const double* bound_values, const double* step, const double* scale,
                  const i64* unit_code, const i64* nslack, const i64* display, i64* finite,
                  double* bound, const i64* source_unit, flen bound_type_len) {
  vh::effective_bound(true, k, map, bound_type, x, bound_values, step, scale, unit_code, nslack,
                      display, finite, bound, source_unit, bound_type_len);
}

void VUK_GETLOWER(const i64* k, const i64* map, const char* bound_type, const double* x,
                  const double* bound_values, const double* step, const double* scale,
                  const i64* unit_code, const i64* nslack, const i64* display, i64* finite,
                  double* bound, const i64* source_unit, flen bound_type_len) {
  vh::effective_bound(false, k, map, bound_type, x, bound_values, step, scale, unit_code, nslack,
                      display, finite, bound, source_unit, bound_type_len);
}

void VUK_SPSCHK(const i64* n, const i64* m, const i64* equation_start, const i64* variable_start,
                const char* problem_type, const char* descriptions, const char* equation_names,
                i64* status, flen problem_type_len, flen descriptions_len,
                flen equation_names_len) {
  const Array1 eq(equation_start);
  const Array1 var(variable_start);
  const vh::LetterArray names(equation_names, equation_names_len);
  for (i64 i = 1; i <= *m; ++i) {
    if (eq(i + 1) > eq(i)) continue;
    *status = 0;
    const std::string_view name = names.element(i);
    vh::structure_line(" ERROR => No nonzeros in equation " + fortran::fmt_i(i, 6) + " " +
                       fpad(name.substr(0, std::min<flen>(name.size(), 40)), 40));
  }
  if (*status <= 0) return;
  const vh::LetterArray letters(problem_type, problem_type_len);
  const vh::LetterArray desc(descriptions, descriptions_len);
  for (i64 j = 1; j <= *n; ++j) {
    if (var(j + 1) > var(j) || letters(j) == 'N') continue;
    vh::structure_line(" ERROR => X(" + fortran::fmt_i(j, 6) + ") " + fpad(desc.element(j), 30) +
                       " is not in an equation");
    vh::structure_line("          and it was not declared type CONST.");
    *status = 0;
  }
}

}  // extern "C"
