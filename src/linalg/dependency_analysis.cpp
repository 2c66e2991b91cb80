// Dependency analysis of a singular basis: which variables the solver had to treat as
// independent, which equations it dropped, the dependent groups, and advice on which
// specifications to change, on the solver report; the dependent variables and equations for
// the basis repair of the QP solver.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/specification_name.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "linalg/dependency_summary.h"
#include "linalg/vuk_linalg.h"
#include "platform/fortran/format.h"
#include "platform/hostutil/plex_pool.h"
#include "platform/sparse/vukprt.h"
#include "runtime/message_router.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using vuk::fortran::fmt_d;
using vuk::fortran::fmt_i;

namespace {

constexpr flen kDescription = 40;

struct Context {
  i64 n, m, mnlb;
  const i64 *ibl, *ibu, *list, *jcol, *iptr, *var_map;
  const char *var_desc, *eq_desc, *prb, *spc;
  const double *x, *scales;
  flen var_desc_len, eq_desc_len, prb_len, spc_len;

  i64 model(i64 v) const { return Array1<const i64>(var_map)(v); }
  std::string_view text(const char* base, flen len, i64 i) const {
    return {base + static_cast<flen>(i - 1) * len, len};
  }
  std::string var_text(i64 v) const { return std::string(text(var_desc, var_desc_len, model(v))); }
  std::string eq_text(i64 e) const { return std::string(text(eq_desc, eq_desc_len, e)); }
  std::string spec(i64 v) const {
    return vuk::host::specification_text(prb, spc, model(v), prb_len, spc_len);
  }
  // The slack variable, the last of the basis, has no value of the SQP point.
  double value(i64 v) const { return v < n ? Array1<const double>(x)(v) : 0.0; }
  // The variable of the bound or unit row at working-list position E.
  i64 row_variable(i64 e) const {
    const i64 k = Array1<const i64>(list)(e);
    if (k <= 0) return -k;
    if (k <= m) return 0;
    return k <= mnlb ? Array1<const i64>(ibl)(k - m) : Array1<const i64>(ibu)(k - mnlb);
  }
  std::string variable_line(int indent, i64 v, double shown) const {
    return std::string(static_cast<flen>(indent), ' ') + fmt_i(model(v), 6) + ": " + var_text(v) +
           " = " + fmt_d(shown, 12, 5, 1);
  }
  // The description of the bound or unit row at position E, as the QP reports name it. E lies
  // past the M equations, which hold positions 1..M of the working list in order, so its entry
  // is a bound or a unit row and GETDSC reads only the variable map: the equation map that it
  // takes for equation rows is never read here, and the variable map stands in its place.
  std::string bound_row_text(i64 e) const {
    const i64 k = Array1<const i64>(list)(e);
    const i64 nlb = mnlb - m, nub = std::max<i64>(k - mnlb, 0);
    i64 j = 0;
    char dtext[kDescription];
    GETDSC(&m, &nlb, &nub, ibl, ibu, var_desc, eq_desc, &k, var_map, var_map, &j, dtext,
           var_desc_len, eq_desc_len, kDescription);
    return std::string(dtext, kDescription);
  }
};

struct Lists {
  Array1<i64> dependent_vars, associated, dependent_eqs;
  i64 capacity;
  i64 nvars = 0, nassoc = 0, neqs = 0;
};

// Routes LINES, a buffer-full at a time: a long list of dependent variables outgrows one.
void send(const std::vector<std::string>& lines, std::string_view channels = "out") {
  int used = 0;
  for (const std::string& line : lines) {
    vuk::message_line(++used, line);
    if (used == kMessageLines) {
      vuk::route_message(channels);
      used = 0;
    }
  }
  if (used > 0) vuk::route_message(channels);
}

// One list-directed record of a text and an integer.
std::string list_record(std::string_view text, i64 value) {
  return " " + std::string(text) + " " + vuk::fortran::list_int(value);
}

struct Groups {
  i64 count;
  Array1<const i64> members, start;
  i64 total() const { return start(count + 1) - 1; }
};

struct Areas {
  i64 ints = 0, reals = 0;
  ~Areas() {
    if (ints != 0) HEK_IFREE(&ints);
    if (reals != 0) HEK_DFREE(&reals);
  }
};

void report_variables(const Context& c, const Groups& g, const i64* independent, i64 deficiency,
                      Lists& lists) {
  std::vector<std::string> lines{"", "  Independent variables identified due to singularity:"};
  const Array1<const i64> listed(independent);
  for (i64 k = 1; k <= deficiency; ++k) {
    const i64 v = listed(k);
    lines.push_back(c.variable_line(2, v, c.value(v)) + "     " + c.spec(v));
  }
  lines.insert(lines.end(),
               {"", "  *** Number of dependent variable(s)       = " + fmt_i(g.total(), 6),
                "      Number of dependent variable group(s) = " + fmt_i(g.count, 6)});
  send(lines);
  if (VUKPRT.lu_print != 1) return;
  for (i64 grp = 1; grp <= g.count; ++grp) {
    std::vector<std::string> block{"", "      ==> Dependent variable set #" + fmt_i(grp, 3), "",
                                   "          The following variables are linearly dependent", ""};
    for (i64 p = g.start(grp); p < g.start(grp + 1); ++p) {
      const i64 v = g.members(p);
      const std::string spec = c.spec(v);
      block.push_back(c.variable_line(8, v, c.value(v)) + "     " + spec);
      if (++lists.nvars <= lists.capacity) lists.dependent_vars(lists.nvars) = v;
      // Only a lower-case "o" qualifies, which no specification name begins with: the list of
      // associated independent variables stays empty, as the QP's pairing of it expects.
      if (spec.front() == 'o' && ++lists.nassoc <= lists.capacity)
        lists.associated(lists.nassoc) = v;
    }
    send(block);
  }
}

// The candidate variables of dropped row E that are constants, each on its own line.
i64 constant_candidates(const Context& c, i64 e, std::vector<std::string>& lines) {
  std::vector<i64> vars;
  if (e <= c.m) {
    const Array1<const i64> ptr(c.iptr), col(c.jcol);
    for (i64 k = ptr(e); k < ptr(e + 1); ++k) vars.push_back(col(k));
  } else {
    vars.push_back(c.row_variable(e));
  }
  i64 count = 0;
  for (const i64 v : vars) {
    if (v < 1 || v >= c.n) continue;  // the slack column is no model variable
    if (c.spec(v) != "Const") continue;
    ++count;
    lines.push_back("          / " + fmt_i(c.model(v), 6) + ": " + c.var_text(v) + " = " +
                    fmt_d(c.value(v), 12, 5, 1) + "     Const");
  }
  return count;
}

void report_dropped_rows(const Context& c, const i64* dropped, i64 deficiency) {
  std::vector<std::string> lines{"", "  Dropped equations due to singularity (eqn/constant vars):"};
  const Array1<const i64> listed(dropped);
  i64 constants = 0;
  auto& summary = vuk::linalg::last_dependency().dropped;
  for (i64 k = 1; k <= deficiency; ++k) {
    const i64 e = listed(k);
    lines.push_back("  " + fmt_i(e, 6) + ": " + (e <= c.m ? c.eq_text(e) : c.bound_row_text(e)));
    summary.push_back(lines.back());
    constants += constant_candidates(c, e, lines);
  }
  send(lines);
  send({""}, "std,out");
  if (constants == deficiency) {
    send({"  To fix this singularity problem consider making the following",
          "  specification swap for each independent variable listed above:", "",
          "    Variable                   Spec    New Spec",
          "    --------                   ----    --------",
          "    Independent var            Calc    Const   ",
          "    Dropped eqn/Constant var   Const   Calc    "});
  } else {
    send({"  To fix this singularity problem consider changing the value and/or",
          "  specification of at least one of the following variables:",
          "    - independent variables", "    - constant variables in dropped equations",
          "    - linearly dependent variables"});
  }
  if (VUKPRT.lu_print == 0) {
    send({"", "  Switch on the linear algebra report print option for a complete list",
          "  of the linearly dependent variables and equations arising from this",
          "  singularity problem."});
  }
}

void report_equation_groups(const Context& c, const Groups& g, i64 deficiency, i64 rank,
                            Lists& lists) {
  if (g.count != deficiency) {
    send({" *** WARNING: Numerical rank and dependent equations mismatch",
          list_record("  N        = ", c.n), list_record("  NRANK    = ", rank),
          list_record("  NGROUPS  = ", g.count)});
  }
  send({"", "  *** Number of dependent equation(s)       = " + fmt_i(g.total(), 6),
        "      Number of dependent equation group(s) = " + fmt_i(g.count, 6),
        "      Rank deficiency                       = " + fmt_i(deficiency, 6)});
  if (VUKPRT.lu_print != 1) return;
  const Array1<const i64> list(c.list);
  for (i64 grp = 1; grp <= g.count; ++grp) {
    std::vector<std::string> block{"", "      ==> Dependent equation set #" + fmt_i(grp, 3), "",
                                   "          The following equations are linearly dependent", ""};
    bool bound_seen = false;
    for (i64 p = g.start(grp); p < g.start(grp + 1); ++p) {
      const i64 r = list(g.members(p));
      if (r >= 1 && r <= c.m) {
        block.push_back("        " + fmt_i(r, 6) + ": " + c.eq_text(r));
        if (++lists.neqs <= lists.capacity) lists.dependent_eqs(lists.neqs) = r;
        continue;
      }
      if (!bound_seen) {
        block.insert(block.end(),
                     {"", "          directly involving the following fixed variables", ""});
        bound_seen = true;
      }
      const i64 v = c.row_variable(g.members(p));
      if (v < 1 || v > c.n) continue;
      block.push_back(c.variable_line(8, v, c.value(v) * Array1<const double>(c.scales)(v)));
    }
    block.insert(block.end(),
                 {"", "          Changing the value and/or specification of at least one",
                  "          of the above variables could solve this dependency problem"});
    send(block);
  }
}

}  // namespace

namespace vuk::linalg {

DependencySummary& last_dependency() {
  static DependencySummary summary;
  return summary;
}

}  // namespace vuk::linalg

extern "C" void DEPANALYSIS(const i64* n, const i64* m, const i64* mnlb, const i64* ibl,
                            const i64* ibu, const i64* list, const i64* la, i64* ne,
                            const i64* jcol, const i64* iptr, const double* ja, const i64*,
                            i64* jcn, i64* irn, double* a, i64* keep, i64*, double*,
                            const double* cntl, const i64* icntl, const i64*, const i64*,
                            const char* var_desc, const char* eq_desc, const double* x,
                            const double* scales, const i64* var_map, const char* prb_letters,
                            const char* spc_letters, i64* rank, i64* list1, i64* list2, i64* list3,
                            const i64* list_capacity, flen var_desc_len, flen eq_desc_len,
                            flen prb_len, flen spc_len) {
  Lists lists{Array1<i64>(list1), Array1<i64>(list2), Array1<i64>(list3),
              std::max<i64>(*list_capacity, 0)};
  // Entries of an earlier basis must not survive into this one.
  for (i64 k = 1; k <= lists.capacity; ++k)
    lists.dependent_vars(k) = lists.associated(k) = lists.dependent_eqs(k) = 0;
  const i64 nn = *n, mm = *m;
  vuk::linalg::last_dependency() = {};
  if (nn < 1 || mm < 0 || mm > nn) return;

  // The number of basis entries, counted here so that the copies cannot overflow.
  const Array1<const i64> wl(list), ptr(iptr);
  i64 entries = 0;
  for (i64 i = 1; i <= nn; ++i) {
    const i64 k = wl(i);
    entries += k >= 1 && k <= mm ? ptr(k + 1) - ptr(k) : 1;
  }
  Areas areas;
  i64 int_words = 2 * entries + 7 * nn + 1, real_words = entries + 4 * nn;
  areas.ints = HEK_IMALLOC(&int_words);
  areas.reals = HEK_DMALLOC(&real_words);
  if (areas.ints == 0 || areas.reals == 0) {
    send({"", "  *** WARNING: No work space for the dependency analysis of the singular basis",
          "      (" + std::to_string(int_words) + " integer and " + std::to_string(real_words) +
              " real words); the analysis is skipped."});
    return;
  }
  i64* iarea = vuk::hostutil::pool_area<i64>(areas.ints);
  double* rarea = vuk::hostutil::pool_area<double>(areas.reals);
  i64* row_copy = iarea;
  i64* col_copy = row_copy + entries;
  i64* members = col_copy + entries;
  i64* starts = members + nn;
  i64* iwork = starts + nn + 1;
  i64* alist = iwork + 4 * nn;
  double* val_copy = rarea;
  double* rwork = rarea + entries;

  SETTSA(n, m, &entries, mnlb, &entries, list, ibl, ibu, jcol, iptr, ja, col_copy, row_copy,
         val_copy);
  *ne = entries;
  const Context c{nn,     mm,           *mnlb,       ibl,     ibu,         list,        jcol,
                  iptr,   var_map,      var_desc,    eq_desc, prb_letters, spc_letters, x,
                  scales, var_desc_len, eq_desc_len, prb_len, spc_len};
  const i64 zero = 0, columns = vuk::kFalse, rows = vuk::kTrue;
  i64 ngroups = 0;
  ZKANALYZEQN_ROWS_COLS(n, n, ne, rank, la, a, irn, jcn, keep, val_copy, row_copy, col_copy,
                        &ngroups, members, starts, alist, &zero, rwork, iwork, cntl, icntl,
                        &columns);
  vuk::linalg::DependencySummary& summary = vuk::linalg::last_dependency();
  summary = {nn, *rank, ngroups, 0, {}};
  report_variables(c, Groups{ngroups, Array1<const i64>(members), Array1<const i64>(starts)},
                   iwork + 2 * nn, nn - *rank, lists);
  ZKANALYZEQN_ROWS_COLS(n, n, ne, rank, la, a, irn, jcn, keep, val_copy, row_copy, col_copy,
                        &ngroups, members, starts, alist, &zero, rwork, iwork, cntl, icntl, &rows);
  summary.equation_groups = ngroups;
  report_dropped_rows(c, iwork + 2 * nn, nn - *rank);
  report_equation_groups(c, Groups{ngroups, Array1<const i64>(members), Array1<const i64>(starts)},
                         nn - *rank, *rank, lists);
}
