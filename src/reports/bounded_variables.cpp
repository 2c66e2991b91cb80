// The INITIAL and FINAL BOUNDED VARIABLES tables of the active-bounds report: every free
// variable of the solution case with a bound inside the cut-offs, the bounds that apply to it
// (derived from its step bound in braces, from a relaxed bound in brackets), its value and a
// tag saying whether it is at or beyond a bound.
#include <cmath>
#include <string>
#include <string_view>

#include "host/vuk_host.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "reports/report_args.h"
#include "reports/report_lines.h"

namespace vuk::reports {
namespace {

constexpr double kAtBound = 1.0e-10;
constexpr double kBeyondBound = -1.0e-5;

// Whether the solution case leaves variable v out of the table.
bool left_out(char problem, char spec, i64 solution_case) {
  if (problem == 'N') return true;
  switch (solution_case) {
    case 0:
      return problem == 'O';
    case 1:
      return problem == 'P';
    case 2:
      return spec == 'P' || spec == 'B' || problem == 'O';
    case 3:
      return spec == 'O' || spec == 'B' || problem == 'P';
    default:
      return false;
  }
}

// The larger and smaller of two values; a value that is not a number loses to the other.
double larger(double a, double b) {
  return b > a ? b : a;
}
double smaller(double a, double b) {
  return b < a ? b : a;
}

struct Bound {
  bool shown = false;
  double value = 0.0;
  char left = ' ', right = ' ';
  void braces(char l, char r) {
    left = l;
    right = r;
  }
};

struct Inputs {
  char type;    // bound type letter
  double host;  // the host's bound
  double step;  // |step bound|
  double y;     // reference value of the derived bounds
  double tol;   // relaxation tolerance
  bool soft;    // soft-bound slacks are active
};

Bound lower_bound(const Inputs& in) {
  Bound b;
  b.value = in.host;
  if (in.type == 'S' || in.type == 'T') {
    if (in.y >= in.host) {
      const double w = in.y - in.step;
      if (w > in.host) b.braces('{', '}');
      b.value = larger(in.host, w);
    } else {
      const double w = in.y + in.step;
      if (w < in.host && in.type == 'T' && in.soft) b.value = w;
    }
  } else if (in.type == 'R') {
    b.value = smaller(larger(in.host, in.y - in.step), in.y - std::fabs(in.y * in.tol));
    if (b.value > in.host) {
      b.braces('{', '}');
    } else if (b.value < in.host) {
      b.braces('[', ']');
    }
  }
  return b;
}

Bound upper_bound(const Inputs& in) {
  Bound b;
  b.value = in.host;
  if (in.type == 'S' || in.type == 'T') {
    if (in.y <= in.host) {
      const double w = in.y + in.step;
      if (w < in.host) b.braces('{', '}');
      b.value = smaller(in.host, w);
    } else {
      const double w = in.y - in.step;
      if (w > in.host && in.type == 'T' && in.soft) b.value = w;
    }
  } else if (in.type == 'R') {
    b.value = larger(smaller(in.host, in.y + in.step), in.y + std::fabs(in.y * in.tol));
    if (b.value < in.host) {
      b.braces('{', '}');
    } else if (b.value > in.host) {
      b.braces('[', ']');
    }
  }
  return b;
}

std::string_view tag_of(const Bound& lo, const Bound& up, double x, double s) {
  const double d = (x - lo.value) / s, e = (up.value - x) / s;
  std::string_view tag = "    ";
  if (lo.shown) {
    if (std::fabs(d) <= kAtBound) tag = "  LO";
    if (d <= kBeyondBound) tag = "< LO";
  }
  if (up.shown) {
    if (std::fabs(e) <= kAtBound) tag = "  UP";
    if (e <= kBeyondBound) tag = "> UP";
  }
  if (lo.shown && up.shown && std::fabs(d) <= kAtBound && std::fabs(e) <= kAtBound) tag = " FIX";
  return tag;
}

void send_heading(bool initial) {
  send_block(
      "ACT",
      {" ", "",
       initial ? blanks(13) + "   I N I T I A L   B O U N D E D   V A R I A B L E S  "
               : blanks(15) + "   F I N A L   B O U N D E D   V A R I A B L E S    ",
       blanks(50), "", "   Note: Bounds larger than 9E+19 or less than -9E+19 are ignored in the ",
       "         following list.         ", "",
       "         Bounds in { } indicate the bound is derived from the step bound ", "",
       "         Bounds in [ ] indicate the bound is derived from a relaxed bound ", "",
       "                                        Lower    "
       "  Current       Upper        ",
       " Index     Variable Description         Bound    "
       "   Value        Bound    Active",
       "====== ============================= =========== "
       "============ =========== ======"});
}

}  // namespace

void write_bounded_variables(const ReportArgs& a, bool initial) {
  send_heading(initial);
  const double tol = VUKBN1.relaxed_tol;
  const bool soft = VUKSLK.count > 0;
  const i64 listing = VUK_VUKOB1.bounded_listing;
  bool any = false;
  RowWriter rows("ACT");
  for (i64 i = 1; i <= a.n; ++i) {
    const i64 v = a.variable(i);
    if (left_out(a.letter(a.problem_letters, v), a.letter(a.spec_letters, v), OPTPM6.solution_case))
      continue;
    const double x = a.x(i), s = a.scale(i);
    const char t = a.letter(a.bound_type, v);
    const double y = initial ? x : a.by_variable(a.base_values, v);
    const double step = std::fabs(a.by_variable(a.step_bounds, v));
    const Display disp = a.display(i);
    Bound lo, up;
    if (std::string_view("DSFTLR").find(t) != std::string_view::npos) {
      lo = lower_bound({t, a.by_variable(a.xl, v), step, y, tol, soft});
      const double shown = disp.value(lo.value);
      lo.shown = shown > disp.value(a.cut_low) && shown > a.cut_low;
    }
    if (std::string_view("DSFTUR").find(t) != std::string_view::npos) {
      up = upper_bound({t, a.by_variable(a.xu, v), step, y, tol, soft});
      const double shown = disp.value(up.value);
      up.shown = shown < disp.value(a.cut_high) && shown < a.cut_high;
    }
    if (!lo.shown && !up.shown) continue;
    any = true;
    const std::string_view tag = tag_of(lo, up, x, s);
    if (!(listing == 0 || (listing == 1 && tag != "    "))) continue;

    // I6, 1X, A30, then the bounds (1P,G11.4 in their brackets, or "---") around the value
    // (1P,G12.5), 1X and the tag: 80 columns.
    Row& row = rows.row();
    const auto bound = [&](const Bound& b) {
      row.put(b.left);
      row.g(disp.value(b.value), 11, 4);
      row.put(b.right);
    };
    const auto absent = [&] {
      row.blanks(5);
      row.append("---");
      row.blanks(5);
    };
    row.i(v, 6);
    row.put(' ');
    row.a(a.description(v), 30);
    if (lo.shown) {
      bound(lo);
    } else {
      absent();
    }
    row.g(disp.value(x), 12, 5);
    if (up.shown) {
      bound(up);
    } else {
      absent();
    }
    row.put(' ');
    row.append(tag);
    rows.add();
  }
  rows.flush();
  if (!any) send_block("ACT", {blanks(6) + "There are no bounded variables.", ""});
}

}  // namespace vuk::reports
