// Checks of the QP start point against its bounds and rows, of a QP point against the
// linearised equations and the bounds, and the search for a bound that can enter the working
// set by an exchange of list positions.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "host/problem_view.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/sparse/vukprt.h"
#include "qp/vuk_qp.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;

namespace {

using vuk::fortran::fmt_d;
using vuk::fortran::fmt_i;
using vuk::runtime::BoxStyle;

constexpr flen kDescription = 40;
constexpr std::string_view kBottom = "+---------------------------------------------------+";
constexpr BoxStyle kWarningBox{15, "+-------------------- WARNING ----------------------+",
                               kBottom};
// The residual warning has a rule one column shorter.
constexpr BoxStyle kResidualWarningBox{15, "+------------------- WARNING ----------------------+",
                                       kBottom};
constexpr BoxStyle kErrorBox{15, "+---------------------- ERROR ----------------------+", kBottom};

// The problem's arrays of one QP check; the descriptions are looked up through the maps.
struct Problem {
  vuk::host::ConstraintView constraints;
  const double* bl;
  const double* bu;

  // The 40-character description of constraint K, through the caller's work text.
  std::string describe(i64 k, char* dtext, flen dtext_len) const {
    constraints.describe(k, dtext, dtext_len);
    return vuk::fpad(vuk::fview(dtext, dtext_len), kDescription);
  }
};

// A bound of constraint index K = M + b: its variable, its value and the slack of X in it
// (positive when X satisfies the bound strictly).
struct BoundCheck {
  bool lower;
  i64 j;
  double bound;
  double d;
};

BoundCheck check_bound(const Problem& p, const double* x, i64 b) {
  const Array1<const double> xv(x);
  const vuk::host::ConstraintView& lists = p.constraints;
  if (b <= lists.nlb) {
    const i64 j = Array1<const i64>(lists.ibl)(b);
    const double bound = Array1<const double>(p.bl)(b);
    return {true, j, bound, xv(j) - bound};
  }
  const i64 j = Array1<const i64>(lists.ibu)(b - lists.nlb);
  const double bound = Array1<const double>(p.bu)(b - lists.nlb);
  return {false, j, bound, bound - xv(j)};
}

// The lines that name a variable outside its bound, in the units of the model: the current
// point XK and the bound offset from it, both times the variable's scale.
std::vector<std::string> outside_bound_lines(const Problem& p, const BoundCheck& c,
                                             const double* xk, const double* vscale,
                                             int value_scale) {
  const double scale = Array1<const double>(vscale)(c.j);
  const double point = Array1<const double>(xk)(c.j);
  return {"  Variable " + fmt_i(p.constraints.names.model_variable(c.j), 6) +
              " is currently outside its bound:",
          "",
          "  X = " + fmt_d(point * scale, 14, 7, value_scale) + " " + (c.lower ? "XMIN" : "XMAX") +
              " = " + fmt_d(scale * (c.bound + point), 14, 7, 1)};
}

void send_empty_row_box(const std::string& description) {
  const std::vector<std::string> body = {"",
                                         "  Error return from [VUK] solver subroutine VUKQPS",
                                         "  due to the DETECTION of an equation with no ",
                                         "  nonzero elements.",
                                         "",
                                         "  Description : " + description,
                                         "",
                                         "  Action : Check this equation to make sure the",
                                         "           residual is dependent upon at least one",
                                         "           variable."};
  vuk::runtime::send_box("OUT", kWarningBox, body);
}

void send_infeasible_start_box(std::vector<std::string> bound_lines,
                               const std::string& description) {
  std::vector<std::string> body = {"", "  Error return from [VUK] solver subroutine VUKQPS",
                                   "  due to an INFEASIBLE POINT given to the QP subproblem."};
  body.insert(body.end(), bound_lines.begin(), bound_lines.end());
  body.insert(body.end(), {"", "  Description : " + description, "", "  Reseting variable ... "});
  vuk::runtime::send_box("OUT", kWarningBox, body);
}

void send_infeasible_point_box(std::vector<std::string> bound_lines,
                               const std::string& description) {
  std::vector<std::string> body = {"", "  Error return from [VUK] solver subroutine VUKQPS",
                                   "  due to an INFEASIBLE POINT during the QP problem."};
  body.insert(body.end(), bound_lines.begin(), bound_lines.end());
  body.insert(body.end(), {"", "  Description : " + description, "",
                           "  Action : Report this error to Quelmar Technology",
                           "           and preserve a copy of this problem."});
  vuk::runtime::send_box("OUT", kErrorBox, body);
}

void send_residual_warning_box(const std::string& description, double residual) {
  const std::vector<std::string> body = {"",
                                         "  Error return from [VUK] solver subroutine VUKQPS",
                                         "  due to the dectection of loss of FEASIBILITY in ",
                                         "  the linear residuals.",
                                         "",
                                         "  Description : " + description,
                                         "  Residual    : " + fmt_d(residual, 14, 7, 1),
                                         "",
                                         "  Action : Check this equation to make sure it",
                                         "           is independent."};
  vuk::runtime::send_box("STD,OUT", kResidualWarningBox, body);
}

void send_feasible_line(std::string_view what) {
  vuk::send_message("STD,OUT", {"", " Information => All " + std::string(what) +
                                        " residuals are currently  FEASIBLE."});
}

}  // namespace

extern "C" void VUK_CONCHK(const i64* n, const i64* m, const i64* nlb, const i64* nub, double* x,
                           const double* bl, const double* bu, const i64* ibl, const i64* ibu,
                           char* markers, const i64* jcol, const i64* iptr, const double* ja,
                           const char* var_desc, const char* eq_desc, char* dtext,
                           const double* big, const double* tiny, const i64* var_map,
                           const i64* eq_map, const double* xk, const double* vscale, i64* iflag,
                           flen marker_len, flen var_desc_len, flen eq_desc_len, flen dtext_len) {
  *iflag = 0;
  const Problem p{vuk::host::ConstraintView::of(m, nlb, nub, ibl, ibu, var_desc, eq_desc, var_map,
                                                eq_map, var_desc_len, eq_desc_len),
                  bl, bu};
  // A negative singularity level makes the first warning end the check.
  const bool stop_at_warning = VUKPRT.singularity_level < 0;
  for (i64 i = 1; i <= *m; ++i) {
    double largest = 0.0;
    const i64 mode = 3;
    COLVEC(n, &i, jcol, iptr, ja, x, &largest, &mode);
    if (largest > OPTPRM.zero) continue;
    send_empty_row_box(p.describe(i, dtext, dtext_len));
    if (stop_at_warning) {
      *iflag = 1;
      return;
    }
  }
  const Array1<double> xv(x);
  for (i64 b = 1; b <= *nlb + *nub; ++b) {
    char& mark = markers[static_cast<flen>(b - 1) * marker_len];
    mark = ' ';
    const BoundCheck c = check_bound(p, x, b);
    if (c.d > *big) mark = 'I';
    if (c.d > 0.0) continue;
    xv(c.j) = c.bound;
    if (std::fabs(c.d) <= *tiny) continue;
    send_infeasible_start_box(outside_bound_lines(p, c, xk, vscale, 1),
                              p.describe(*m + b, dtext, dtext_len));
    if (stop_at_warning) {
      *iflag = 2;
      return;
    }
  }
}

extern "C" void CHKRES(const i64* n, const i64* m, const double* x, const i64* index,
                       const i64* ptr, const double* values, const char* eq_desc, const double* tol,
                       i64* iflag, flen eq_desc_len) {
  *iflag = 0;
  for (i64 i = 1; i <= *m; ++i) {
    double r = 0.0;
    const i64 mode = 1;
    COLVEC(n, &i, index, ptr, values, x, &r, &mode);
    if (std::fabs(r) > *tol) {
      *iflag = 1;
      // Without an equation map the description is the row's own entry, cut like every
      // other constraint description.
      const std::string_view text =
          vuk::fview(eq_desc + static_cast<flen>(i - 1) * eq_desc_len, eq_desc_len);
      send_residual_warning_box(
          vuk::fpad(text.substr(0, std::min(text.size(), kDescription)), kDescription), r);
      return;
    }
  }
  send_feasible_line("linear");
}

extern "C" void CHKVIO(const i64* m, const i64* nlb, const i64* nub, double* x, const double* bl,
                       const double* bu, const i64* ibl, const i64* ibu, const char* var_desc,
                       const char* eq_desc, char* dtext, const double* tol, const i64* var_map,
                       const i64* eq_map, const double* xk, const double* vscale, i64* iflag,
                       flen var_desc_len, flen eq_desc_len, flen dtext_len) {
  *iflag = 0;
  if (*nlb + *nub == 0) return;
  const Problem p{vuk::host::ConstraintView::of(m, nlb, nub, ibl, ibu, var_desc, eq_desc, var_map,
                                                eq_map, var_desc_len, eq_desc_len),
                  bl, bu};
  const Array1<double> xv(x);
  for (i64 b = 1; b <= *nlb + *nub; ++b) {
    const BoundCheck c = check_bound(p, x, b);
    if (c.d > 0.0) continue;
    if (std::fabs(c.d) <= *tol) {
      xv(c.j) = c.bound;
      continue;
    }
    *iflag = 1;
    send_infeasible_point_box(outside_bound_lines(p, c, xk, vscale, 0),
                              p.describe(*m + b, dtext, dtext_len));
    return;
  }
  send_feasible_line("bound");
}

extern "C" void VUK_CHKSET(const i64* n, const i64* m, const i64* nlb, const i64* nub,
                           const i64* ibl, const i64* ibu, const i64* k, i64* pos, i64* wlist,
                           i64* signs, i64* found) {
  const Array1<i64> list(wlist), sign(signs);
  i64 jk = 0;
  char lk[5];
  GETBND(m, nlb, nub, ibl, ibu, k, &jk, lk, sizeof lk);
  *found = 0;
  for (; *pos <= *n; ++*pos) {
    const i64 e = list(*pos);
    if (e == *k) {
      *found = 1;
      return;
    }
    i64 je = 0;
    char le[5];
    GETBND(m, nlb, nub, ibl, ibu, &e, &je, le, sizeof le);
    if (je != jk) continue;
    // A unit row and a lower-bound row are +1 at the variable, an upper-bound row -1.
    const bool k_upper = lk[0] == 'U', e_upper = le[0] == 'U';
    if (k_upper != e_upper) sign(*pos) = -sign(*pos);
    list(*pos) = *k;
    *found = 1;
    return;
  }
}
