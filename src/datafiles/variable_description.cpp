#include "datafiles/variable_description.h"

#include <cmath>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"

Optprb OPTPRB;
Optext OPTEXT;

namespace vuk::datafiles {
namespace {

namespace ft = vuk::fortran;

// A letter as a message shows it; a letter not given shows as a blank.
std::string shown(char c) {
  return std::string(1, c == kNotGiven ? ' ' : c);
}

std::string numbered(std::string_view head, i64 k, int width) {
  return std::string(head) + "(" + ft::fmt_i(k, width) + ")";
}

}  // namespace

void preset_bounds(const VariableDescription& v, const InfiniteBound& inf) {
  for (i64 i = 1; i <= v.n; ++i) {
    v.ilb[i - 1] = i;
    v.iub[i - 1] = i;
    v.XLB(i) = -inf.b;
    v.XUB(i) = inf.b;
    v.XSB(i) = 2.0 * inf.b;
  }
}

void preset_marks_not_given(const VariableDescription& v) {
  for (i64 i = 1; i <= v.n; ++i) {
    v.BND(i) = v.PRB(i) = v.SPC(i) = v.POB(i) = v.OOB(i) = v.PRT(i) = kNotGiven;
    v.STR(i) = kStrNotGiven;
  }
}

void zero_small_values(const VariableDescription& v, double threshold) {
  for (i64 i = 1; i <= v.n; ++i)
    if (std::fabs(v.X(i)) < threshold) v.X(i) = 0.0;
}

void template_variable(const VariableDescription& v, i64 i, int index_width) {
  v.X(i) = (i == 1 ? 1.0 : v.X(i - 1)) + 1.0e-4;
  fassign(v.DESC(i), kDescLen, numbered("X", i, index_width));
  fblank(v.TAG(i), kTagLen);
  v.BND(i) = 'S';
  v.PRB(i) = 'B';
  v.SPC(i) = v.POB(i) = v.OOB(i) = v.PRT(i) = ' ';
}

void template_equation(const VariableDescription& v, i64 j, int index_width) {
  fassign(v.EQDESC(j), kEqDescLen, numbered("F", j, index_width));
}

void template_tag_colons(const VariableDescription& v, i64 i, bool extended) {
  char* t = v.TAG(i);
  if (extended) {
    t[41] = ':';
  } else {
    t[21] = ':';
    t[37] = ':';
  }
}

std::string indexed_message(std::string_view prefix, i64 index, std::string_view text, int width) {
  std::string line(prefix);
  line += ft::fmt_i(index, width);
  line += text;
  return line;
}

ValidationResult validate_and_count(const VariableDescription& v, const MessageUnits& units,
                                    ObjectiveMarks marks) {
  ValidationStyle style = kRuvValidation;
  style.hash_is_objective_mark = marks == ObjectiveMarks::StarHashOrBlank;
  return validate_and_count(v, units, style);
}

ValidationResult validate_and_count(const VariableDescription& v, const MessageUnits& units,
                                    const ValidationStyle& style) {
  ValidationResult r;
  for (int k = 0; k < 7; ++k) (&OPTPRB.prb_n)[k] = 0;
  const std::string prefix = " " + std::string(style.form) + " File Read Error: Index-";
  const auto fail = [&](i64 i, std::string_view text) {
    units.line_to_std_and_printing(indexed_message(prefix, i, text, style.index_width));
    r.error = true;
  };
  for (i64 i = 1; i <= v.n; ++i) {
    const char bnd = v.BND(i), prb = v.PRB(i), spc = v.SPC(i);
    if (bnd == kNotGiven || kBoundLetters.find(bnd) == std::string_view::npos)
      fail(i, "   Invalid BOUND type \" \"");
    switch (prb) {
      case 'N':
        ++OPTPRB.prb_n;
        break;
      case 'P':
        ++OPTPRB.prb_p;
        break;
      case 'O':
        ++OPTPRB.prb_o;
        break;
      case 'B':
        ++OPTPRB.prb_b;
        break;
      default:
        fail(i, "   Invalid PROBLEM Type");
    }
    switch (spc) {
      case 'O':
        ++OPTPRB.spc_o;
        break;
      case 'P':
        ++OPTPRB.spc_p;
        break;
      case 'B':
        ++OPTPRB.spc_b;
        break;
      case ' ':
        break;
      default:
        fail(i, "   Invalid SPC Indicator (use O,P, ,B)");
    }
    const bool hash = style.hash_is_objective_mark;
    const auto objective_mark = [hash](char c) {
      return c == '*' || c == ' ' || (hash && c == '#');
    };
    if (style.check_objective_marks) {
      if (!objective_mark(v.POB(i))) fail(i, "   Invalid POB Indicator (use *)");
      if (!objective_mark(v.OOB(i))) fail(i, "   Invalid OOB Indicator (use *)");
    }
    if (v.PRT(i) != '*' && v.PRT(i) != ' ') fail(i, "   Invalid PRT Indicator (use *)");
    if (v.STR(i) > 99) fail(i, "   Invalid STR specifier (use 1-99)");
    if ((bnd == 'N' || bnd == 'L' || bnd == 'U') && (prb != 'B' || spc == 'B')) {
      const Lines lines = {indexed_message(prefix, i, "", style.index_width),
                           "   BOUND type: " + shown(bnd), "   PROBLEM type: " + shown(prb),
                           "   SPC type: " + shown(spc),
                           "     BOUND type incompatible with PROBLEM type"};
      units.to_std_and_printing(lines);
      r.error = true;
    }
    if (spc != ' ' && (prb == 'N' || spc != prb))
      fail(i, "   SPC type incompatible with PROBLEM type");
  }
  OPTPRB.optimize_fixed = OPTPRB.prb_n + OPTPRB.prb_p + OPTPRB.spc_o + OPTPRB.spc_b;
  OPTPRB.parameter_fixed = OPTPRB.prb_n + OPTPRB.prb_o + OPTPRB.spc_p + OPTPRB.spc_b;
  OPTPRB.freedom = v.n - v.m;
  const auto freedom_check = [&](i64 specified, std::string_view case_name) {
    if (specified == OPTPRB.freedom) return;
    if (OPTPBS.severity != 0 || style.warnings_always) {
      const Lines lines = {"", " " + std::string(style.form) + " File Read Warning:",
                           "      Number of " + std::string(case_name) +
                               " case SPECIFY variables " + ft::fmt_i(specified, style.count_width),
                           "      does not match number of degrees of freedom " +
                               ft::fmt_i(OPTPRB.freedom, style.count_width),
                           ""};
      units.to_std_and_printing(lines);
    }
    r.warning = true;
    if (OPTPBS.severity == 1) r.error = true;
  };
  freedom_check(OPTPRB.optimize_fixed, "OPTIMIZE");
  freedom_check(OPTPRB.parameter_fixed, "PARAMETER");
  return r;
}

void closing_boxes(i64 istat, bool warning, const std::string& file, i64 out_unit,
                   const ValidationStyle& style) {
  const std::string form(style.form);
  if (istat != 1)
    write_lines(out_unit,
                file_box(kFileErrorBox,
                         {"", "  Errors encountered in " + form + " file or data for " + file,
                          "  Action : Please check messages above."}));
  if (warning && (OPTPBS.severity != 0 || style.warnings_always))
    write_lines(out_unit,
                file_box(kFileWarningBox,
                         {"", "  Warnings encountered in " + form + " file or data for " + file,
                          "  Action : Please check messages above."}));
}

}  // namespace vuk::datafiles
