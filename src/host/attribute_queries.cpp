// Attribute queries: "[model_]variable[.suffix]" resolved to a variable of the host's work
// arrays, and the attribute the suffix asks for.
#include "host/attribute_queries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "host/problem_records.h"
#include "host/slack_records.h"
#include "host/workspace_records.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/option_records.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/strings.h"
#include "sqp/sqp_records.h"

namespace vuk::host {

void route_box(std::string_view channels, const runtime::BoxStyle& style,
               std::initializer_list<std::string_view> text) {
  std::vector<std::string> body = {""};
  for (std::string_view line : text) body.emplace_back(line);
  runtime::send_box(channels, style, body);
}

void write_box(std::initializer_list<i64> units, const runtime::BoxStyle& style,
               std::span<const std::string> text) {
  std::vector<std::string> body = {""};
  body.insert(body.end(), text.begin(), text.end());
  const std::vector<std::string> lines = runtime::box_lines(style, body);
  for (const i64 unit : units)
    for (const std::string& line : lines) fortran::write_record(unit, line);
}

namespace {

constexpr flen kModelLen = VUK_MODEL_NAME_LEN;
constexpr flen kVariableLen = 65;
constexpr flen kTextLen = 80;
constexpr i64 kNotFound = -1;
constexpr i64 kSwitchedOff = -2;
constexpr i64 kNoSoftBound = -5;
constexpr double kZeroMultiplier = 1.0E-30;

enum Code : i64 {
  kVal = 1,
  kLb,
  kUb,
  kSb,
  kDes,
  kNam,
  kCds,
  kBnd,
  kPrb,
  kSpc,
  kPob,
  kOob,
  kPrt,
  kIlb,
  kIub,
  kIuc,
  kSpe,
  kChg,
  kIni,
  kSwt,
  kShp,
  kAct
};

constexpr std::array<std::string_view, 22> kSuffixes = {
    "VAL", "LB",  "UB",  "SB",  "DES", "NAM", "CDS", "BND", "PRB", "SPC", "POB",
    "OOB", "PRT", "ILB", "IUB", "IUC", "SPE", "CHG", "INI", "SWT", "SHP", "ACT"};

// What the query keeps from call to call.
struct QueryState {
  bool past_first_call = false;  // the single-model first-call path has been taken
  bool model1_dollar = false;    // model name 1 joins plant and model with "$"
  bool have_last = false;
  std::string last_model;  // the last model resolved, as its 32-character field
  i64 first = 0;           // F: first position of its variables in the name table
  i64 count = 0;           // K: number of its variables
  i64 prefix = 0;          // P: prefix length for the name search
  i64 search = 0;          // W: 1 searches one model, 0 the whole problem
  i64 offset = 0;          // O: per-unit offset, index = search result - O
};

QueryState state;

double read_real(i64 pos) {
  double v = 0.0;
  VUK_WINFO(&v, &pos, &pos);
  return v;
}

i64 read_int(i64 pos) {
  i64 v = 0;
  VUK_IWINFO(&v, &pos, &pos);
  return v;
}

// N characters from position FIRST of the character work array, read into an 80-character
// buffer.
std::string read_chars(i64 first, i64 n) {
  std::string buf(kTextLen, ' ');
  const i64 last = first + n - 1;
  VUK_CWINFO(buf.data(), &first, &last, buf.size());
  buf.resize(static_cast<flen>(n));
  return buf;
}

std::string_view model_name(i64 k) {
  return std::string_view(VUK_VUKCXN.unit_name[k - 1], kModelLen);
}

// First variable of model number NUM in the unit tables; 0 outside the tables.
i64 first_variable(i64 num) {
  return (num >= 1 && num <= VUK_MAX_UNITS) ? OPTMOD.first_variable[num - 1] : 0;
}

i64 model_count() {
  return std::clamp<i64>(VUK_VUKCXN.order[0], 0, VUK_MAX_UNITS);
}

std::string quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

void no_name_box() {
  route_box("STD,OUT", kNarrowBoxAt16,
            {"  No variable name specified in a call to ", "  VUK subroutine VUK_GETATTR. "});
}

void model_not_found_box(std::string_view variable, std::string_view model) {
  route_box("STD,OUT", kNarrowBoxAt16,
            {"  Variable name " + quoted(frtrim(variable)) + "  ",
             "  Model name " + quoted(model) + " NOT found in a call to        ",
             "  VUK subroutine VUK_GETATTR.   "});
}

void variable_not_found_box(i64 r, std::string_view variable, std::string_view model) {
  route_box("STD,OUT", kNarrowBoxAt16,
            {"  IDX " + fortran::fmt_i(r, 6), "  Variable name " + quoted(frtrim(variable)) + "  ",
             "  NOT found in model " + std::string(model) + "            ",
             "  in a call to VUK subroutine VUK_GETATTR.  "});
}

void soft_bound_box(std::string_view variable, std::string_view model) {
  route_box("STD,OUT", kNarrowBoxAt16,
            {"  Variable name " + quoted(frtrim(variable)) + "  ",
             "  Model name " + quoted(model) + " Attempt to get Soft Bound Weight ",
             "  Variable index not found in mapping array ISF"});
}

enum class Tried { Resolved, Unknown, SwitchedOff };

// Resolves MODEL (a 32-character field) into the search parameters of the state.
Tried try_model(const std::string& model) {
  if (state.have_last && model == state.last_model) return Tried::Resolved;
  const i64 nm = model_count();
  i64 match = 0;
  for (const std::string& wanted : {model, fupper(model)}) {
    for (i64 k = 1; k <= nm && match == 0; ++k)
      if (model_name(k) == wanted) match = k;
    if (match != 0) break;
  }
  if (match == 0) return Tried::Unknown;
  const i64 num = VUK_VUKCXN.status[match - 1];
  if (num < 0) return Tried::SwitchedOff;
  state.search = 1;
  state.offset = VUK_VUKCXN.per_unit[match - 1];
  state.first = state.offset + first_variable(num);
  state.count = first_variable(num + 1) - first_variable(num);
  state.prefix = (nm >= 2 || state.model1_dollar) ? static_cast<i64>(ftext_len(model)) + 1 : 0;
  state.last_model = model;
  state.have_last = true;
  return Tried::Resolved;
}

i64 search(const std::string& variable) {
  const std::string name = fpad(variable, kVariableLen);
  return VUK_VNSRCH(&state.first, name.data(), &state.count, &state.prefix, &state.search,
                    name.size());
}

// The lower- and upper-bound multipliers of variable I, as the loop leaves them.
struct Multipliers {
  double lower = 0.0;
  double upper = 0.0;
};

Multipliers multipliers(i64 i) {
  i64 last_variable = 0;
  const i64 nm = model_count();
  for (i64 k = 1; k <= nm; ++k) {
    const i64 num = VUK_VUKCXN.status[k - 1];
    if (num > 0) last_variable = first_variable(num + 1) - 1;
  }
  const i64 base = VUKPTR.multipliers + VUKMSC.m;
  return {read_real(base + i - 1), read_real(base + last_variable + i - 1)};
}

}  // namespace

void reset_attribute_queries() {
  state = QueryState{};
}

}  // namespace vuk::host

using namespace vuk;
using host::state;

extern "C" i64 VUK_GETATTR(char* query, i64* code, char* suffix, double* value, char* text,
                           i64* ivalue, i64* status, flen query_len, flen suffix_len,
                           flen text_len) {
  fblank(suffix, suffix_len);
  *value = 0.0;
  fblank(text, text_len);
  *ivalue = 9999;
  *status = 0;

  // Callers pass left-aligned text, where the end of the text and its length agree; the end
  // is used so that leading blanks are skipped rather than cutting off the name's tail.
  const std::string_view whole = fview(query, query_len);
  i64 end = static_cast<i64>(flast_text(whole));
  const i64 dot = end < 1 ? 0 : runtime::qindex(whole, ".");
  std::string sfx3;
  if (dot > 0) {
    const std::string sfx =
        fupper(runtime::ltrim(runtime::positions(whole, dot + 1, std::min(end, dot + 3))));
    sfx3 = fpad(sfx, 3);
    fassign(suffix, suffix_len, sfx3);
    fblank(query + (dot - 1), static_cast<flen>(end - dot + 1));
    end = dot - 1;
  }
  const std::string_view q = whole.substr(0, static_cast<flen>(std::max<i64>(end, 0)));
  const i64 p = static_cast<i64>(ffirst_text(q));
  if (p < 1) {
    *status = 1;
    host::no_name_box();
    return host::kNotFound;
  }
  // A suffix without a name leaves the code as it was.
  if (dot > 0)
    for (flen c = 0; c < host::kSuffixes.size(); ++c)
      if (fequal(sfx3, host::kSuffixes[c])) *code = static_cast<i64>(c) + 1;

  const i64 nm = host::model_count();
  std::string model;
  std::string variable;
  bool first_path = false;
  if (nm == 1 && !state.past_first_call) {
    state.past_first_call = true;
    first_path = true;
    model = std::string(host::model_name(1));
    variable = std::string(q.substr(static_cast<flen>(p - 1)));
    state.model1_dollar = model.find('$') != std::string::npos;
    if (options::opt_int("SPAR") == 1) {
      state.first = 1;
      state.search = 0;
    } else {
      state.first = host::first_variable(1);
      state.count = host::first_variable(2) - state.first;
      state.search = 1;
    }
    state.prefix = state.model1_dollar ? static_cast<i64>(ftext_len(model)) + 1 : 0;
  } else {
    state.past_first_call = true;
    host::Tried tried = host::Tried::Unknown;
    // The "_" that ends a model name stands within the first 33 positions, before the end.
    for (i64 u = p + 1; u < end && u <= static_cast<i64>(host::kModelLen) + 1; ++u) {
      if (q[static_cast<flen>(u - 1)] != '_') continue;
      model = fpad(q.substr(static_cast<flen>(p - 1), static_cast<flen>(u - p)), host::kModelLen);
      tried = host::try_model(model);
      if (tried != host::Tried::Unknown) {
        variable = std::string(q.substr(static_cast<flen>(u)));
        break;
      }
    }
    if (tried == host::Tried::Unknown) {
      model = nm >= 1 ? std::string(host::model_name(1)) : std::string(host::kModelLen, ' ');
      variable = std::string(q.substr(static_cast<flen>(p - 1)));
      tried = host::try_model(model);
      if (tried == host::Tried::Unknown) {
        *status = 2;
        host::model_not_found_box(variable, model);
        return host::kNotFound;
      }
    }
    if (tried == host::Tried::SwitchedOff) {
      *status = 4;
      return host::kSwitchedOff;
    }
  }

  i64 r = host::search(variable);
  if (r <= 0 && nm == 1 && (p == 1 || first_path)) {
    // The name may still carry the single model's name and its "_".
    const i64 n = static_cast<i64>(ftext_len(host::model_name(1)));
    if (static_cast<i64>(q.size()) - p + 1 >= n + 2) {
      variable = variable.substr(std::min(variable.size(), static_cast<flen>(n + 1)));
      r = host::search(variable);
    }
  }
  if (r <= 0) {
    *status = 3;
    host::variable_not_found_box(r, variable, model);
    return host::kNotFound;
  }

  const i64 i = r - state.offset;
  *value = host::read_real(VUKPTR.current_x + i - 1);
  i64 result = i;
  std::string out;
  switch (*code) {
    case host::kLb:
      *value = host::read_real(VUKPTR.host_lower + r - 1);
      break;
    case host::kUb:
      *value = host::read_real(VUKPTR.host_upper + r - 1);
      break;
    case host::kSb:
      *value = host::read_real(VUKPTR.step_bound + r - 1);
      break;
    case host::kDes:
      out = host::read_chars(VUKPTR.descriptions + 30 * (r - 1), 30);
      break;
    case host::kNam:
      out = host::read_chars(VUKPTR.names + 65 * (r - 1), 65);
      out.replace(63, 2, "  ");
      break;
    case host::kCds:
      out = host::read_chars(VUKPTR.combined_names + 65 * (r - 1), 65);
      break;
    case host::kBnd:
      out = host::read_chars(VUKPTR.bound_type + r - 1, 1);
      break;
    case host::kPrb:
      out = host::read_chars(VUKPTR.problem_type + r - 1, 1);
      break;
    case host::kSpc:
      out = host::read_chars(VUKPTR.specification + r - 1, 1);
      break;
    case host::kPob:
      out = host::read_chars(VUKPTR.letters33 + r - 1, 1);
      break;
    case host::kOob:
      out = host::read_chars(VUKPTR.letters34 + r - 1, 1);
      break;
    case host::kPrt:
      out = host::read_chars(VUKPTR.letters36 + r - 1, 1);
      break;
    case host::kIlb:
      *ivalue = host::read_int(VUKPTR.lower_list + r - 1);
      break;
    case host::kIub:
      *ivalue = host::read_int(VUKPTR.upper_list + r - 1);
      break;
    case host::kIuc:
      *ivalue = r;
      break;
    case host::kSpe: {
      std::string prb = host::read_chars(VUKPTR.problem_type + r - 1, 1);
      std::string spc = host::read_chars(VUKPTR.specification + r - 1, 1);
      std::string name(host::kTextLen, ' ');
      const i64 mode = 0;
      VUK_PRBSPC(name.data(), prb.data(), spc.data(), &mode, &r, name.size(), 1, 1);
      out = name;
      break;
    }
    case host::kChg:
      *value -= host::read_real(VUKPTR.start_x + r - 1);
      break;
    case host::kIni:
      *value = host::read_real(VUKPTR.start_x + r - 1);
      break;
    case host::kSwt: {
      if (host::read_chars(VUKPTR.bound_type + r - 1, 1) != "T") return host::kNoSoftBound;
      bool found = false;
      for (i64 s = 0; s < VUK_MAX_SLACKS && !found; ++s) {
        const i64 v = VUKSLK.variable[s];
        if (v == i || v == -i) {
          *value = VUKSLK.weight[s];
          found = true;
        }
      }
      if (!found) {
        result = host::kNoSoftBound;
        host::soft_bound_box(variable, model);
      }
      break;
    }
    case host::kShp: {
      const host::Multipliers mult = host::multipliers(i);
      const double scale = host::read_real(VUKPTR.sqp_real_work + OPTPT4.scale_factors - 2 + i);
      const double lm = mult.lower / scale;
      const double um = mult.upper / scale;
      double v = std::fabs(lm) > std::fabs(um) ? lm : um;
      if (options::opt_int("INFO") != 5 && VUK_VUKOB1.sense == 0) v = -v;
      if (std::fabs(um) > host::kZeroMultiplier) v = -v;
      *value = v;
      break;
    }
    case host::kAct: {
      out = ".....";
      if (OPTFIX.no_freedom == 0) {
        const host::Multipliers mult = host::multipliers(i);
        if (std::fabs(mult.lower) > host::kZeroMultiplier) out = "Lower";
        if (std::fabs(mult.upper) > host::kZeroMultiplier) out = "Upper";
      }
      break;
    }
    default:
      break;
  }
  fassign(text, text_len, frtrim(out));
  return result;
}
