#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "host/error_box.h"
#include "host/letter_array.h"
#include "host/model_table.h"
#include "host/problem_records.h"
#include "host/slack_records.h"
#include "host/vuk_host.h"
#include "options/option_records.h"
#include "platform/fortran/format.h"
#include "runtime/message_router.h"

namespace vuk::host {
namespace {

namespace ft = vuk::fortran;

constexpr double kFixTolerance = 1.0E-10;   // step bounds at or below it fix a variable
constexpr double kMoveTolerance = 1.0E-10;  // relative violations at or below it move silently
constexpr double kFreeBound = 1.0E+20;
constexpr double kOpenMarker = 1.0E+6;

// Whether the solution case fixes variable p (a position in the host's letter lists).
bool fixed_by_case(i64 solution_case, char prb, char spc, char bt, double step_bound) {
  const bool zero_step = (bt == 'S' || bt == 'T') && std::fabs(step_bound) <= kFixTolerance;
  if (prb == 'B' && spc == 'B' && zero_step) return true;
  if (solution_case == 0 || solution_case == 2) {
    return prb == 'N' || prb == 'O' || (prb == 'P' && spc == 'P' && zero_step) ||
           (solution_case == 2 && (spc == 'P' || spc == 'B'));
  }
  return prb == 'N' || prb == 'P' || (prb == 'O' && spc == 'O' && zero_step) ||
         (solution_case == 3 && (spc == 'O' || spc == 'B'));
}

void bound_type_box(i64 q) {
  send_error_box(
      "STD,OUT",
      {"  Error detected while in [VUK] system routine ",
       "  CHKNDF.  Bound type is inconsistent with PRB flag",
       "  for variable X(" + ft::fmt_i(q, 6) + ")", "  Bound type should be DOUBLE.", "",
       "  Action : Check on-line interface routines for ", "  illegal switches of problem flags."});
}

void too_many_fixed_box(i64 fixed, i64 freedom) {
  send_error_box("STD,OUT", {"  Error detected while in [VUK] system routine ",
                             "  CHKNDF.  The number of variables to be fixed for",
                             "  this problem (" + ft::fmt_i(fixed, 5) + ") exceeds the number of ",
                             "  degrees of freedom (" + ft::fmt_i(freedom, 5) + ").", "",
                             "  Action : Make sure the total number of CONST and",
                             "  and MEAS (for the parameter/reconcile case) or CONST",
                             "  and PARAM (for the simulate/optimize case) variables",
                             "  is less or equal to N-M (degrees of freedom) in ",
                             "  the RUV data.  Note : Degrees of freedom that have",
                             "  step bounds of ZERO are counted as fixed."});
}

std::string e14(double v) {
  return ft::fmt_e(v, 14, 7, 0, 1);
}
std::string e12(double v) {
  return ft::fmt_e(v, 12, 5, 0, 1);
}

// The two sides of a bound check: the lower pass and the upper pass differ only in these.
struct Side {
  bool upper;
  const char* outside;     // " outside its LOWER bound."
  const char* value_tag;   // " Initial value => "
  const char* bound_tag;   // " LOWER bound => "
  const char* moved_line;  // " Its initial value will be moved to the LOWER bound."
};

constexpr Side kLowerSide{false, " outside its LOWER bound.", " Initial value => ",
                          " LOWER bound => ",
                          " Its initial value will be moved to the LOWER bound."};
constexpr Side kUpperSide{true, " outside its UPPER bound.", " Initial value = ", " Upper bound = ",
                          " Its initial value will be moved to the UPPER bound."};

// The arguments of VUK_CHKBND, viewed 1-based.
struct BoundProblem {
  LetterArray<const char> bt;
  LetterArray<char> prb;
  LetterArray<char> spc;
  LetterArray<const char> desc;
  LetterArray<char> mark;
  Array1<const i64> ilb, iub, map;
  Array1<double> x, bl, bu;
  i64 nl, nub;
};

std::string description(const BoundProblem& p, i64 j) {
  return fpad(p.desc.element(p.map(j)), 30);
}

// First variable of the feasibility unit, the last unit of the problem; its model holds the
// slack variables.
i64 feasibility_unit_first_variable() {
  const i64 nu = VUK_VUKCXN.nu;
  return nu >= 1 && nu <= kProblemUnits ? OPTMOD.first_variable[nu - 1] : 0;
}

// Makes slack s take up the violation of variable j at bound row i.
void open_slack(BoundProblem& p, const Side& side, i64 i, i64 j, i64 s) {
  Vukslk& t = VUKSLK;
  const i64 nslk = t.count;
  t.variable[s - 1] = std::abs(t.variable[s - 1]);
  send_message("STD,ACT", {" SLACK VARIABLE activated for this violation."});

  const i64 k = feasibility_unit_first_variable() + 2 * nslk + s - 1;
  const i64 k2 = k - nslk;
  i64 low_k = 0, up_k = 0, low_k2 = 0, up_k2 = 0;
  VUK_BNDIDX(&p.nl, &p.nub, p.ilb.data(), p.iub.data(), &k, &low_k, &up_k);
  VUK_BNDIDX(&p.nl, &p.nub, p.ilb.data(), p.iub.data(), &k2, &low_k2, &up_k2);
  if (low_k > 0) p.bl(low_k) = 0.0;
  if (up_k2 > 0) p.bu(up_k2) = kFreeBound;
  // The slack variables must be variables of the problem: a slack table that points
  // outside it changes nothing there.
  if (k2 >= 1 && (low_k > 0 || up_k > 0) && (low_k2 > 0 || up_k2 > 0)) {
    p.x(k) = p.x(k) > 0.0 ? p.x(k) : 0.0;  // a start value that is not a number becomes 0
    p.prb.set(p.map(k), 'B');
    p.prb.set(p.map(k2), 'B');
    p.mark.set(k2, ' ');
    p.spc.set(p.map(k), side.upper ? ' ' : 'B');
    p.spc.set(p.map(k2), side.upper ? 'B' : ' ');
  }
  double& bound = side.upper ? p.bu(i) : p.bl(i);
  t.bound_value[s - 1] = bound;
  t.marker[side.upper ? s - 1 : nslk + s - 1] = kOpenMarker;
  bound = p.x(j);
}

// One pass over the bound rows of a side. Returns the moves and the opened slacks.
struct PassCounts {
  i64 moves = 0;
  i64 slacks = 0;
};

PassCounts check_side(BoundProblem& p, const Side& side) {
  PassCounts counts;
  const i64 rows = side.upper ? p.nub : p.nl;
  const Array1<const i64>& list = side.upper ? p.iub : p.ilb;
  Array1<double>& bounds = side.upper ? p.bu : p.bl;
  for (i64 i = 1; i <= rows; ++i) {
    const i64 j = list(i);
    if (j < 1) continue;
    const double xj = p.x(j);
    const double b = bounds(i);
    const bool outside = std::isnan(xj) || (side.upper ? xj > b : xj < b);
    if (!outside || p.mark(j) == '*') continue;
    const double r = std::fabs(xj - b) / std::max(std::fabs(xj), 1.0);
    if (r <= kMoveTolerance) {
      p.x(j) = b;
      continue;
    }
    send_message("STD,ACT",
                 {"",
                  " Information : Variable " + ft::fmt_i(p.map(j), 6) + " " + description(p, j) +
                      " is initially",
                  side.outside, std::string(side.value_tag) + e14(xj) + side.bound_tag + e14(b)});
    i64 s = 0;
    VUK_SLKIDX(&VUKSLK.count, VUKSLK.variable, &j, &s);
    // A start value that is not a number cannot become a bound: it is moved instead.
    if (p.bt.is(p.map(j), "FT") && s > 0 && !std::isnan(xj)) {
      open_slack(p, side, i, j, s);
      ++counts.slacks;
    } else {
      send_message("STD,ACT",
                   {" WARNING : This variable is not a FEASIBILITY type.", side.moved_line});
      p.x(j) = b;
      ++counts.moves;
    }
  }
  return counts;
}

void report_slack_table(const BoundProblem& p) {
  const Vukslk& t = VUKSLK;
  const i64 nslk = t.count;
  bool first = true;
  for (i64 s = 1; s <= nslk; ++s) {
    const i64 v = t.variable[s - 1];
    if (v <= 0) continue;
    if (first) {
      send_message("STD,ACT", {"", "",
                               " Decsription                        Value   "
                               "    Target      Violation   Bound",
                               " ------------------------------ ------------"
                               " ------------ ------------ -------"});
      first = false;
    }
    double violation = 0.0;
    std::string label(7, ' ');
    if (t.marker[s - 1] != 0.0) {
      violation = p.x(v) - t.bound_value[s - 1];
      label = " Upper ";
    } else if (t.marker[nslk + s - 1] != 0.0) {
      violation = p.x(v) - t.bound_value[s - 1];
      label = " Lower ";
    }
    send_message("STD,ACT", {" " + description(p, v) + " " + e12(p.x(v)) + " " +
                             e12(t.bound_value[s - 1]) + " " + e12(violation) + " " + label});
  }
  send_message("STD,ACT", {""});
}

}  // namespace
}  // namespace vuk::host

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using vuk::send_message;
using vuk::host::LetterArray;
namespace ft = vuk::fortran;

extern "C" {

void VUK_CHKNDF(const i64* n, const i64* m, const char* bt, const char* prb, const char* spc,
                const double* sb, char* mark, const i64* solution_case, i64* status, const i64* map,
                flen bt_len, flen prb_len, flen spc_len, flen mark_len) {
  const LetterArray bts(bt, bt_len), prbs(prb, prb_len), spcs(spc, spc_len);
  const LetterArray marks(mark, mark_len);
  const Array1<const double> step(sb);
  const Array1<const i64> vmap(map);
  const i64 nv = *n;

  i64& fixed = OPTFIX.fixed_count;
  fixed = 0;
  for (i64 q = 1; q <= nv; ++q) {
    const i64 p = vmap(q);
    marks.set(q, ' ');
    // A map entry outside the host's lists names no letters: the variable stays free.
    if (p < 1 || p > nv) continue;
    if (vuk::host::fixed_by_case(*solution_case, prbs(p), spcs(p), bts(p), step(p))) {
      marks.set(q, '*');
      ++fixed;
    }
  }
  for (i64 q = 1; q <= nv; ++q) {
    if (prbs(q) != 'B' && bts.is(q, "NLU")) {
      vuk::host::bound_type_box(q);
      *status = -1;
    }
  }
  const i64 freedom = nv - *m;
  if (freedom < fixed) {
    vuk::host::too_many_fixed_box(fixed, freedom);
    *status = -1;
  } else {
    OPTFIX.no_freedom = (freedom - fixed == 0) ? 1 : 0;
  }
}

void VUK_CHKBND(const i64* nl, const i64* nub, const char* bt, char* prb, char* spc, const i64* ilb,
                const i64* iub, double* x, double* bl, double* bu, const char* desc, char* mark,
                const i64* nodof, i64* start, const i64* map, i64* count, flen bt_len, flen prb_len,
                flen spc_len, flen desc_len, flen mark_len) {
  using namespace vuk::host;
  Vukslk& t = VUKSLK;
  *count = 0;
  // The table holds at most kMaxSlacks slacks, whatever a data file put in its count word.
  t.count = std::clamp<i64>(t.count, 0, kMaxSlacks);
  const i64 nslk = t.count;
  for (i64 s = 1; s <= nslk; ++s) {
    if (VUKSEL.ruv_version < 3) t.weight[s - 1] = 1.0;
    t.bound_value[s - 1] = 0.0;
    t.marker[s - 1] = 0.0;
    t.marker[nslk + s - 1] = 0.0;
    t.variable[s - 1] = -std::abs(t.variable[s - 1]);
  }
  if (*nodof == 1) return;

  BoundProblem p{LetterArray(bt, bt_len),
                 LetterArray(prb, prb_len),
                 LetterArray(spc, spc_len),
                 LetterArray(desc, desc_len),
                 LetterArray(mark, mark_len),
                 Array1(ilb),
                 Array1(iub),
                 Array1(map),
                 Array1(x),
                 Array1(bl),
                 Array1(bu),
                 *nl,
                 *nub};
  const PassCounts lower = check_side(p, kLowerSide);
  const PassCounts upper = check_side(p, kUpperSide);
  *count = std::max(lower.moves, upper.moves);
  const i64 slacks = std::max(lower.slacks, upper.slacks);

  if (slacks > 0) {
    send_message("STD,ACT",
                 {"", "",
                  " Information : " + ft::fmt_i(lower.slacks, 4) + " LOWER slacks activated and " +
                      ft::fmt_i(upper.slacks, 4) + " UPPER slacks activated."});
  }
  if (*count > 0) {
    *start = 0;
    send_message(
        "STD,ACT",
        {"", "", " WARNING : Potential INFEASIBILITY problems.", "",
         " " + ft::fmt_i(lower.moves, 4) + " initial guesses moved to LOWER bounds.",
         " " + ft::fmt_i(upper.moves, 4) + " initial guesses moved to UPPER bounds.", "",
         " There may be no feasible solution due to BOUND restrictions on ", " other variables."});
  }
  if (slacks < 1) {
    const std::string indent(13, ' ');
    if (*count < 1) {
      send_message("ACT", {"", "", indent + " Information : NO slack variables are active.",
                           indent + " The initial point for this problem is FEASIBLE."});
    } else {
      send_message("ACT", {"", "", indent + " Information : NO slack variables are active."});
    }
  }
  if (nslk > 0) report_slack_table(p);
}

void VUK_BNDIDX(const i64* nl, const i64* nub, const i64* ilb, const i64* iub, const i64* j,
                i64* posl, i64* posu) {
  const auto first_row = [j](i64 rows, const i64* list) -> i64 {
    for (i64 i = 1; i <= rows; ++i)
      if (list[i - 1] == *j) return i;
    return 0;
  };
  *posl = first_row(*nl, ilb);
  *posu = first_row(*nub, iub);
}

void VUK_SLKIDX(const i64* nslk, const i64* isf, const i64* j, i64* pos) {
  *pos = 0;
  for (i64 s = 1; s <= *nslk; ++s) {
    if (std::abs(isf[s - 1]) == *j) {
      *pos = s;
      return;
    }
  }
}

void VUK_RLXBND(const i64* nl, const i64* nub, const i64* ilb, const i64* iub, double* bl,
                double* bu, const char* mark, flen mark_len) {
  using vuk::host::kFreeBound;
  const LetterArray marks(mark, mark_len);
  const Array1<const i64> lows(ilb), ups(iub);
  const Array1<double> lower(bl), upper(bu);
  for (i64 i = 1; i <= *nl; ++i)
    if (lows(i) >= 1 && marks(lows(i)) == '*') lower(i) = -kFreeBound;
  for (i64 i = 1; i <= *nub; ++i)
    if (ups(i) >= 1 && marks(ups(i)) == '*') upper(i) = kFreeBound;
  if (OPTFIX.no_freedom != 1) return;
  send_message("OUT", {"", " Information : No degrees of freedom detected in this case.",
                       " The bounds on variables that are NOT fixed in this problem have "
                       "been relaxed."});
  for (i64 i = 1; i <= *nl; ++i) lower(i) = -kFreeBound;
  for (i64 i = 1; i <= *nub; ++i) upper(i) = kFreeBound;
  OPTPM5.trust_radius = kFreeBound;
}
}
