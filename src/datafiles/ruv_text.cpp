#include "datafiles/ruv_text.h"

#include <array>
#include <cmath>
#include <string>

#include "datafiles/text_fields.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/numbers.h"
#include "runtime/strings.h"

namespace vuk::datafiles {
namespace {

namespace ft = vuk::fortran;

constexpr flen kLineLen = 80;
constexpr int kTitles = 5;
constexpr int kHeaderLines = 5;

const std::string kBlankLine(kLineLen, ' ');

constexpr std::string_view kVariableRule =
    "============================ Variable Definition ===============================";
constexpr std::string_view kProblemRule =
    "======================= Problem Definition =====================================";
constexpr std::string_view kBoundRule =
    "============================= Bound Values =====================================";
constexpr std::string_view kEquationRule =
    "============================ Equation Definition ===============================";

constexpr std::string_view kExtendedHeading =
    "Index      Variable Descriptor           Variable Name                       Tag";
constexpr std::string_view kExtendedRuler =
    "----- ----------------------+------- ---------------------------------+---------";
constexpr std::string_view kShortHeading =
    "Index      Variable Descriptor           Variable Name      Data Base Tag       ";
constexpr std::string_view kShortRuler =
    "----- ----------------------+------- -------------+------- ----------------     ";

constexpr std::string_view kBoundHeading =
    "Index      Variable Descriptor        Lower Bound   Upper Bound   Step Bound    ";
constexpr std::string_view kBoundRuler =
    "----- ----------------------+------- ------------- ------------- -------------  ";
constexpr std::string_view kEquationHeading =
    " Eqn             Equation Descriptors          PRT                              ";
constexpr std::string_view kEquationRuler =
    "----- --------------------------------+------- ---                              ";

// Headings that outlive a call: the opening lines of the Variable Definition section (the
// last read replaces all five, a template write with short tags its heading and ruler) and
// columns 53-63 of the Problem Definition heading and ruler (the version written last).
struct KeptHeadings {
  std::array<std::string, kHeaderLines> variable = {kBlankLine, std::string(kVariableRule),
                                                    kBlankLine, fpad(kExtendedHeading, kLineLen),
                                                    fpad(kExtendedRuler, kLineLen)};
  std::string problem_columns = "Bound  Spec";
  std::string problem_ruler_columns = "----- -----";
};

KeptHeadings& kept() {
  static KeptHeadings k;
  return k;
}

std::array<std::string, kHeaderLines> section_header(std::string_view rule,
                                                     std::string_view heading,
                                                     std::string_view ruler) {
  return {kBlankLine, std::string(rule), kBlankLine, fpad(heading, kLineLen),
          fpad(ruler, kLineLen)};
}

std::array<std::string, kHeaderLines> problem_header() {
  const KeptHeadings& k = kept();
  return section_header(kProblemRule,
                        fpad("Index      Variable Descriptor           Value", 52) +
                            k.problem_columns + " POB OOB PRT Str ",
                        "----- ----------------------+------- -------------- " +
                            k.problem_ruler_columns + " --- --- --- --- ");
}

using Section = RuvSection;

std::string_view section_name(Section s) {
  switch (s) {
    case Section::Titles:
      return "TITLE";
    case Section::Variables:
      return "VARIABLE DEFINITION";
    case Section::Problem:
      return "PROBLEM DEFINITION";
    case Section::Bounds:
      return "BOUND VALUES";
    case Section::Equations:
      return "EQUATION DEFINITION";
  }
  return "";
}

// The first character above the blank among the field's first k characters; blank if none.
char first_of(std::string_view field, flen k) {
  const std::string_view head = field.substr(0, std::min(k, field.size()));
  const flen first = ffirst_text(head);
  return first == 0 ? ' ' : head[first - 1];
}

// A version-1 label's letter: N, L, U, D and S read as a hard bound, F as a soft one.
char version1_bound(char c) {
  switch (fupper_char(c)) {
    case 'N':
    case 'L':
    case 'U':
    case 'D':
    case 'S':
      return 'S';
    case 'F':
      return 'T';
    default:
      return kNotGiven;
  }
}

char version2_bound(char c) {
  switch (c) {
    case 'H':
      return 'S';
    case 'S':
      return 'T';
    case 'R':
      return 'R';
    default:
      return kNotGiven;
  }
}

class RuvReader {
 public:
  RuvReader(const RuvCall& call, const VariableDescription& v, const MessageUnits& units)
      : in_(OPTUIO.data_unit, units), call_(call), v_(v), units_(units) {}

  bool next(Section section) { return in_.next(section); }

  // Lines 2-5 and the sections; false when the file ended or failed.
  bool read_rest() {
    for (int k = 2; k <= kTitles; ++k) {
      if (!next(Section::Titles)) return false;
      title(k, line());
    }
    std::array<std::string, kHeaderLines> header;
    for (std::string& h : header) {
      if (!next(Section::Variables)) return false;
      h = fpad(line(), kLineLen);
    }
    kept().variable = header;
    for (i64 i = 1; i <= v_.n; ++i) {
      if (!next(Section::Variables)) return false;
      fassign(v_.DESC(i), kDescLen, columns(line(), 7, 36));
      fassign(v_.TAG(i), kTagLen, columns(line(), 38, 80));
    }
    if (!in_.skip(Section::Problem, kHeaderLines)) return false;
    for (i64 i = 1; i <= v_.n; ++i) {
      if (!next(Section::Problem)) return false;
      problem_line(i);
    }
    if (!in_.skip(Section::Bounds, kHeaderLines)) return false;
    for (i64 i = 1; i <= v_.n; ++i) {
      if (!next(Section::Bounds)) return false;
      read_bound_field(columns(line(), 38, 50), v_.XLB(i), false);
      read_bound_field(columns(line(), 52, 64), v_.XUB(i), false);
      read_bound_field(columns(line(), 66, 80), v_.XSB(i), true);
    }
    return in_.skip(Section::Equations, kHeaderLines) && read_equation_lines(in_, v_, 5);
  }

  void title(int k, std::string_view text) {
    if (call_.title_len > 0)
      fassign(call_.title + static_cast<flen>(k - 1) * call_.title_len, call_.title_len, text);
  }

  bool error() const { return in_.error(); }
  const std::string& line() const { return in_.line(); }

 private:
  void problem_line(i64 i) {
    if (double value = 0.0; read_real_field(columns(line(), 38, 51), 7, value))
      v_.X(i) = value;
    else
      in_.invalid_value(Section::Problem);
    const std::string field = fpad(columns(line(), 53, 63), 11);
    if (field[3] == ':') {
      v_.BND(i) = version1_bound(first_of(field, 3));
      std::string spec = field.substr(4, 7);
      VUK_PRBSPC(spec.data(), &v_.PRB(i), &v_.SPC(i), &call_.mode, &i, spec.size(), 1, 1);
    } else {
      read_label_field(in_, v_, i, field, call_.mode);
    }
    v_.POB(i) = mark_field(columns(line(), 65, 67));
    v_.OOB(i) = mark_field(columns(line(), 69, 71));
    v_.PRT(i) = mark_field(columns(line(), 73, 75));
    read_str_field(columns(line(), 77, 78), v_.STR(i));
  }

  RuvLineReader in_;
  const RuvCall& call_;
  const VariableDescription& v_;
  const MessageUnits& units_;
};

class RuvWriter {
 public:
  RuvWriter(const RuvCall& call, const VariableDescription& v, const MessageUnits& units,
            i64 version, const InfiniteBound& inf)
      : call_(call), v_(v), units_(units), version_(version), inf_(inf), unit_(OPTUIO.data_unit) {}

  void put(std::string_view line) { written_ &= ft::write_record(unit_, line) == ft::kOk; }
  template <class Lines>
  void put_all(const Lines& lines) {
    for (const auto& l : lines) put(l);
  }

  bool write() {
    KeptHeadings& k = kept();
    k.problem_columns = version_ == 2 ? "Bound  Spec" : "BND PRB SPC";
    k.problem_ruler_columns = version_ == 2 ? "----- -----" : "--- --- ---";
    i64 ierr = 0;
    VUK_OPEN(&unit_, call_.dir.data(), call_.name.data(), "RUV", "STATUS=NEW", &ierr,
             call_.dir.size(), call_.name.size(), 3, 10);
    if (ierr != 0) {
      ruv_open_error(call_.file, units_);
      return false;
    }
    for (int t = 1; t <= kTitles; ++t)
      put(fpad(
          call_.title_len == 0
              ? std::string_view()
              : fview(call_.title + static_cast<flen>(t - 1) * call_.title_len, call_.title_len),
          kLineLen));
    const bool tags_from_template = call_.mode < 0;
    const bool extended = OPTEXT.extended_tags != 0;
    if (tags_from_template && !extended) {
      k.variable[3] = fpad(kShortHeading, kLineLen);
      k.variable[4] = fpad(kShortRuler, kLineLen);
    }
    put_all(k.variable);
    std::string line;
    for (i64 i = 1; i <= v_.n; ++i) {
      if (call_.mode == -1) template_variable(v_, i);
      if (tags_from_template) template_tag_colons(v_, i, extended);
      start_variable_line(line, i);
      line.append(v_.TAG(i), 43);
      put(line);
    }
    put_all(problem_header());
    for (i64 i = 1; i <= v_.n; ++i) put(problem_line(i));
    put_all(section_header(kBoundRule, kBoundHeading, kBoundRuler));
    for (i64 i = 1; i <= v_.n; ++i) {
      if (call_.mode == -1) {
        v_.BND(i) = 'S';
        v_.XLB(i) = -inf_.b;
        v_.XUB(i) = inf_.b;
        v_.XSB(i) = 2.0 * inf_.b;
      }
      start_variable_line(line, i);
      line += inf_.lower_present(v_.XLB(i)) ? write_e_field(v_.XLB(i), 13, 6) : kBlank13;
      line += ':';
      line += inf_.upper_present(v_.XUB(i)) ? write_e_field(v_.XUB(i), 13, 6) : kBlank13;
      line += ':';
      line += inf_.step_present(v_.XSB(i)) ? write_e_field(v_.XSB(i), 13, 6) : kBlank13;
      line += "  ";
      put(line);
    }
    put_all(section_header(kEquationRule, kEquationHeading, kEquationRuler));
    for (i64 j = 1; j <= v_.m; ++j) {
      if (call_.mode == -1) template_equation(v_, j);
      line.assign(fortran::fmt_i(j, 5));
      line += ':';
      line.append(v_.EQDESC(j), 40);
      line += ":   :";
      put(line);
    }
    // A buffered write fails only when it reaches the file: at this flush.
    written_ &= ft::flush(unit_) == ft::kOk;
    VUK_CLOSE(&unit_, "STATUS=KEEP", &ierr, 11);
    if (!written_)
      units_.line_to_std_and_printing(" RUV File Write Error: the file " + call_.file +
                                      " could not be written completely");
    return written_ && ok_;
  }

 private:
  static constexpr std::string_view kBlank13 = "             ";

  // Every variable line starts with the index, ':', the descriptor and ':'.
  void start_variable_line(std::string& line, i64 i) const {
    line.assign(fortran::fmt_i(i, 5));
    line += ':';
    line.append(v_.DESC(i), kDescLen);
    line += ':';
  }

  void fail(i64 i, std::string_view text) {
    units_.line_to_std_and_printing(indexed_message(kWriteErrorPrefix, i, text));
    ok_ = false;
  }

  std::string_view bound_label(i64 i) {
    const char b = v_.BND(i);
    if (version_ == 2) {
      if (const std::string_view label = hard_soft_relax_label(b); !label.empty()) return label;
      fail(i, "   Undefined BOUND Type");
      return "      ";
    }
    switch (b) {
      case 'N':
        return " No:";
      case 'L':
        return "Low:";
      case 'U':
        return " Up:";
      case 'D':
        return "Dbl:";
      case 'S':
        return "Stp:";
      case 'F':
        return "Fbl:";
      case 'T':
        return "Fst:";
      case 'R':
        fail(i, "   RELAX bound not allowed in older version RUV files");
        return "    ";
      default:
        fail(i, "   Undefined BOUND Type");
        return "    ";
    }
  }

  std::string_view mark(i64 i, char c, bool objective, std::string_view undefined) {
    if (c == '*') return " * ";
    if (c == ' ' || (objective && c == '#')) return "   ";
    fail(i, undefined);
    return "   ";
  }

  const std::string& problem_line(i64 i) {
    std::string& line = problem_line_;
    start_variable_line(line, i);
    line += write_e_field(v_.X(i), 14, 7);
    line += ':';
    line += bound_label(i);
    char name[7] = {' ', ' ', ' ', ' ', ' ', ' ', ' '};
    VUK_PRBSPC(name, &v_.PRB(i), &v_.SPC(i), &call_.mode, &i, sizeof name, 1, 1);
    line.append(name, version_ == 2 ? 5 : 7);
    line += ':';
    line += mark(i, v_.POB(i), true, "   Undefined POB Specifier");
    line += ':';
    line += mark(i, v_.OOB(i), true, "   Undefined OOB Specifier");
    line += ':';
    line += mark(i, v_.PRT(i), false, "   Undefined PRT Specifier");
    line += ':';
    const i64 str = v_.STR(i);
    if (str > 99) fail(i, "   Invalid STR number");
    line += str == 0 ? std::string("  ") : fortran::fmt_i(str, 2);
    line += ": ";
    return line;
  }

  const RuvCall& call_;
  const VariableDescription& v_;
  const MessageUnits& units_;
  i64 version_;
  const InfiniteBound& inf_;
  i64 unit_;
  std::string problem_line_;
  bool written_ = true;
  bool ok_ = true;
};

}  // namespace

bool RuvLineReader::next(RuvSection section) {
  ++line_no_;
  const int status = ft::read_record(unit_, line_);
  if (status == ft::kOk) return true;
  units_.line_to_std_and_printing(line_message(
      status == ft::kEnd ? "   File ends in the " : "   Failed read in the ", section));
  error_ = true;
  return false;
}

bool RuvLineReader::skip(RuvSection section, int count) {
  for (int k = 0; k < count; ++k)
    if (!next(section)) return false;
  return true;
}

std::string RuvLineReader::line_message(std::string_view what, RuvSection section) const {
  return " RUV File Read Error: Line-" + ft::fmt_i(line_no_, 6) + std::string(what) +
         std::string(section_name(section)) + " section";
}

void RuvLineReader::invalid_value(RuvSection section) {
  units_.line_to_std_and_printing(line_message("   Invalid value in the ", section));
  error_ = true;
}

bool RuvLineReader::index_in_place(i64 index, flen width, RuvSection section,
                                   std::string_view file) {
  const std::string_view field = columns(line_, 1, width);
  i64 held = 0;
  if (read_int_field(field, held) && held == index && ffirst_text(field) != 0) return true;
  // An index wider than the field is written as asterisks.
  if (ft::fmt_i(index, static_cast<int>(width)) == field) return true;
  error_ = true;
  if (misplaced_) return false;
  misplaced_ = true;
  units_.line_to_std_and_printing(
      line_message(" of " + std::string(file) + " is out of place in the ", section));
  units_.line_to_std_and_printing("   It holds \"" + std::string(ftrim(field)) + "\" where index " +
                                  std::to_string(index) +
                                  " belongs: check the section's header lines and data lines");
  return false;
}

char mark_field(std::string_view field) {
  const flen first = ffirst_text(field);
  if (first == 0) return ' ';
  return field[first - 1] == '*' ? '*' : kNotGiven;
}

void read_str_field(std::string_view field, std::int8_t& str) {
  const flen first = ffirst_text(field);
  if (first == 0) {
    str = 0;
  } else if (const i64 s = runtime::parse_int(field.substr(first - 1)); s >= 1) {
    str = static_cast<std::int8_t>(std::min<i64>(s, kStrNotGiven));
  }
}

void read_label_field(RuvLineReader& in, const VariableDescription& v, i64 i,
                      std::string_view field, i64 mode) {
  const std::string padded = fpad(field, 11);
  // " Hard:", the usual label, needs no upper-casing.
  if (padded[1] == 'H') {
    v.BND(i) = 'S';
  } else {
    const std::string upper = runtime::upper(padded);
    v.BND(i) = version2_bound(first_of(upper, 5));
    if (v.BND(i) == kNotGiven) {
      in.units().line_to_std_and_printing(indexed_message(
          kReadErrorPrefix, i, "   Invalid BOUND type \"" + upper.substr(0, 5) + "\""));
      in.fail();
    }
  }
  // The name is columns 7-11 followed by two blanks.
  char name[7] = {padded[6], padded[7], padded[8], padded[9], padded[10], ' ', ' '};
  const char prb_before = v.PRB(i);
  v.PRB(i) = kNotGiven;
  VUK_PRBSPC(name, &v.PRB(i), &v.SPC(i), &mode, &i, sizeof name, 1, 1);
  if (v.PRB(i) == kNotGiven) {
    // The checks name the letters the name stands for; this file writes the names.
    in.units().line_to_std_and_printing(
        indexed_message(kReadErrorPrefix, i,
                        "   Specification \"" + std::string(ftrim(std::string_view(name, 5))) +
                            "\": use Calc, Const, Meas, Param, Optim, Recon or Dec"));
    v.PRB(i) = prb_before;
  }
}

void read_bound_field(std::string_view field, double& value, bool magnitude) {
  const flen start = ffirst_text(field);
  if (start == 0 || field.substr(start - 1).starts_with("--")) return;
  const double b = read_lenient_real(field);
  value = magnitude ? std::fabs(b) : b;
}

bool read_equation_lines(RuvLineReader& in, const VariableDescription& v, flen index_width) {
  bool in_order = true;
  for (i64 j = 1; j <= v.m; ++j) {
    if (!in.next(RuvSection::Equations)) return false;
    const std::string_view line = in.line();
    if (j >= 10 && in_order) {
      i64 index = 0;
      if (!read_int_field(columns(line, 1, index_width), index) || index != j) {
        in_order = false;
        ft::write_record(
            in.units().std_unit,
            indexed_message(kReadErrorPrefix, j, " out of order in EQUATION DEFINITION section"));
      }
    }
    fassign(v.EQDESC(j), kEqDescLen, columns(line, index_width + 2, index_width + 41));
  }
  return true;
}

void ruv_open_error(const std::string& file, const MessageUnits& units) {
  units.to_std_and_printing(
      file_box(kFileErrorBox, {"", "  Error opening RUV file " + file, open_action(file)}));
}

RuvReadResult read_ruv_text(const RuvCall& call, const VariableDescription& v,
                            const MessageUnits& units, i64* istat) {
  RuvReadResult r;
  i64 unit = OPTUIO.data_unit;
  i64 ierr = 0;
  VUK_OPEN(&unit, call.dir.data(), call.name.data(), "RUV", "STATUS=OLD, READONLY", &ierr,
           call.dir.size(), call.name.size(), 3, 21);
  if (ierr != 0) {
    ruv_open_error(call.file, units);
    *istat = -1;
    return r;
  }
  RuvReader in(call, v, units);
  if (in.next(Section::Titles)) {
    in.title(1, in.line());
    if (fupper(runtime::ltrim(in.line())).starts_with("VERSION")) {
      const i64 std_unit = units.std_unit, out_unit = units.out_unit;
      VUK_RUV3(call.dir.data(), call.name.data(), call.title, &unit, &std_unit, &out_unit, &v.n,
               &v.m, v.x, v.xlb, v.xub, v.xsb, VUKSLK.weight, v.desc, v.tag, v.eqdesc, v.bnd, v.prb,
               v.pob, v.oob, v.prt, v.str, v.spc, &call.mode, istat, call.dir.size(),
               call.name.size(), call.title_len);
      // Whatever the version-3 reader did, no file stays open.
      fortran::close(unit);
      r.handed_to_version3 = true;
      return r;
    }
    if (in.read_rest()) {
      const ValidationResult checks = validate_and_count(v, units);
      r.error = checks.error;
      r.warning = checks.warning;
    }
  }
  r.error |= in.error();
  if (r.error) *istat = -1;
  VUK_CLOSE(&unit, "STATUS=KEEP", &ierr, 11);
  return r;
}

bool write_ruv_text(const RuvCall& call, const VariableDescription& v, const MessageUnits& units,
                    i64 version, const InfiniteBound& inf) {
  RuvWriter out(call, v, units, version, inf);
  return out.write();
}

void reset_ruv_text_state() {
  kept() = KeptHeadings{};
}

}  // namespace vuk::datafiles
