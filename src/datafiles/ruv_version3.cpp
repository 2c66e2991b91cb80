// The RUV text file, version 3, the form written by default: after a header line and five
// titles, the Problem Definition, Bound Values, Variable Definition and Equation Definition
// sections, with a soft-bound weight per soft-bounded variable, one objective column that can
// also mark the objective variable, and column 43 of the tag in a field of its own. Every
// message goes to the STD and OUT units whatever the print frequency.
#include <array>
#include <string>
#include <string_view>

#include "datafiles/file_messages.h"
#include "datafiles/ruv_text.h"
#include "datafiles/text_fields.h"
#include "datafiles/variable_description.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/vuk_runtime.h"

namespace vuk::datafiles {
namespace {

namespace ft = vuk::fortran;

constexpr flen kLineLen = 80;
constexpr int kTitles = 5;
constexpr int kIndexWidth = 6;
// The soft-bound weight list of VUKSLK.
constexpr i64 kSoftWeights = VUK_MAX_SLACKS;

constexpr std::string_view kHeaderText = "  VERSION ";
constexpr std::string_view kHeaderTail = "       [VUK] RUV HEADER -- DO NOT DELETE";

const std::string kBlankLine(kLineLen, ' ');

const std::array<std::string_view, 5> kProblemHeader = {
    kBlankLine,
    "======================= Problem Definition =====================================", kBlankLine,
    " Index      Variable Descriptor           Value     Bound Spec STR TAG OBJ PRT  ",
    "------ ----------------------+------- -------------- ----- ----- -- --- --- --- "};
const std::array<std::string_view, 6> kBoundHeader = {
    kBlankLine,
    "============================= Bound Values =====================================",
    kBlankLine,
    "                                         Lower    Upper       Step      Soft    ",
    " Index      Variable Descriptor          Bound    Bound      Bound    Bound Wt  ",
    "------ ----------------------+------- ---------- ---------- ---------- ---------"};
const std::array<std::string_view, 5> kVariableHeader = {
    kBlankLine,
    "============================ Variable Definition ===============================", kBlankLine,
    " Index      Variable Descriptor           Variable Name                         ",
    "------ ----------------------+------- ---------------------------------+--------"};
const std::array<std::string_view, 5> kEquationHeader = {
    kBlankLine,
    "============================ Equation Definition ===============================", kBlankLine,
    "  Eqn             Equation DescriptorsPRT                                       ",
    "------ --------------------------------+----------                              "};

// The header line: the run-time's list-directed record of the text, the version number and
// the text, which begins with a blank and separates its items by one blank; the number
// stands in the run-time's 20-column integer field.
std::string header_line(i64 version) {
  return " " + std::string(kHeaderText) + " " + ft::list_int(version) + " " +
         std::string(kHeaderTail);
}

std::string trimmed_desc(const VariableDescription& v, i64 i) {
  return std::string(frtrim(std::string_view(v.DESC(i), kDescLen)));
}

// One call of VUK_RUV3: its file, units and arrays.
struct Version3Call {
  std::string file;
  char* title;
  flen title_len;
  i64 lun;
  MessageUnits units;  // printing: OUT gets every copy
  const VariableDescription& v;
  double* softw;
  i64 mode;
};

// The message of more soft-bounded variables than weights; false when there are not.
bool too_many_soft_bounds(const Version3Call& c, std::string_view prefix, i64 count) {
  if (count <= kSoftWeights) return false;
  c.units.line_to_std_and_printing(std::string(prefix) + ft::fmt_i(count, 6) +
                                   " variables of bound type T: only the first " +
                                   ft::fmt_i(kSoftWeights, 4) + " have a soft-bound weight");
  return true;
}

class Version3Reader {
 public:
  // The caller has read the header line.
  explicit Version3Reader(const Version3Call& c) : c_(c), v_(c.v), in_(c.lun, c.units, 1) {}

  // Lines 2 on, as far as MODE asks; false when the file ended or failed before.
  bool read() {
    for (int t = 1; t <= kTitles; ++t) {
      if (!in_.next(RuvSection::Titles)) return false;
      if (c_.title_len > 0)
        fassign(c_.title + static_cast<flen>(t - 1) * c_.title_len, c_.title_len, in_.line());
    }
    if (!in_.skip(RuvSection::Problem, static_cast<int>(kProblemHeader.size()))) return false;
    for (i64 i = 1; i <= v_.n; ++i) {
      if (!in_.next(RuvSection::Problem)) return false;
      if (in_.index_in_place(i, kIndexWidth, RuvSection::Problem, c_.file)) problem_line(i);
    }
    if (!in_.skip(RuvSection::Bounds, static_cast<int>(kBoundHeader.size()))) return false;
    i64 soft = 0;
    for (i64 i = 1; i <= v_.n; ++i) {
      if (!in_.next(RuvSection::Bounds)) return false;
      if (in_.index_in_place(i, kIndexWidth, RuvSection::Bounds, c_.file)) bound_line(i, soft);
    }
    if (too_many_soft_bounds(c_, " RUV File Read Error: ", soft)) in_.fail();
    if (c_.mode != 3) {
      if (!in_.skip(RuvSection::Variables, static_cast<int>(kVariableHeader.size()))) return false;
      for (i64 i = 1; i <= v_.n; ++i) {
        if (!in_.next(RuvSection::Variables)) return false;
        if (!in_.index_in_place(i, kIndexWidth, RuvSection::Variables, c_.file)) continue;
        // Columns 1-42 of the tag; column 43 came with the problem definition.
        fassign(v_.TAG(i), 42, columns(in_.line(), 39, 80));
      }
    }
    if (c_.mode == 1) {
      if (!in_.skip(RuvSection::Equations, static_cast<int>(kEquationHeader.size()))) return false;
      return read_equation_lines(in_, v_, kIndexWidth);
    }
    return true;
  }

  bool error() const { return in_.error(); }

 private:
  void problem_line(i64 i) {
    const std::string_view line = in_.line();
    fassign(v_.DESC(i), kDescLen, columns(line, 8, 37));
    if (double value = 0.0; read_real_field(columns(line, 39, 52), 7, value))
      v_.X(i) = value;
    else
      in_.invalid_value(RuvSection::Problem);
    read_label_field(in_, v_, i, columns(line, 54, 64), c_.mode);
    read_str_field(columns(line, 66, 67), v_.STR(i));
    const std::string_view tag = columns(line, 69, 71);
    const flen tag_first = ffirst_text(tag);
    v_.TAG(i)[42] = tag_first == 0 ? ' ' : tag[tag_first - 1];
    objective_column(i, columns(line, 73, 75));
    v_.PRT(i) = mark_field(columns(line, 77, 79));
  }

  void objective_column(i64 i, std::string_view field) {
    const flen first = ffirst_text(field);
    char& pob = v_.POB(i);
    char& oob = v_.OOB(i);
    switch (first == 0 ? ' ' : fupper_char(field[first - 1])) {
      case ' ':
        pob = oob = ' ';
        break;
      case '*':
      case 'B':
        pob = oob = '*';
        break;
      case 'P':
        pob = '*';
        oob = ' ';
        break;
      case 'O':
        pob = ' ';
        oob = '*';
        break;
      case '+':
        mark_objective(i, false);
        break;
      case '-':
        mark_objective(i, true);
        break;
      default:
        pob = oob = kNotGiven;
    }
  }

  // A + or - makes variable I the objective variable of both senses' cases; the last mark of
  // a file wins, and the variable marked before loses its marks.
  void mark_objective(i64 i, bool minimise) {
    VukVukob1& o = VUK_VUKOB1;
    v_.POB(i) = v_.OOB(i) = '*';
    if (o.source == 0) {
      const i64 earlier = o.objective_var;
      std::string earlier_desc;
      if (earlier >= 1 && earlier <= v_.n && earlier != i) {
        v_.POB(earlier) = v_.OOB(earlier) = ' ';
        earlier_desc = trimmed_desc(v_, earlier);
      }
      const Lines box =
          file_box(kFileErrorBox, {"", "  Objective function variable specifed multiple times",
                                   "  Variable " + trimmed_desc(v_, i) + " overrides",
                                   "  variable " + earlier_desc, "",
                                   "  Action: Specify only one variable with \"+\" or \"-\""});
      c_.units.to_std(box);
      c_.units.to_out(box);
    }
    const i64 sense = minimise ? 1 : 0;
    o.sense = o.sense_reconcile = o.sense_optimize = sense;
    o.source = 0;
    o.objective_var = i;
  }

  void bound_line(i64 i, i64& soft) {
    const std::string_view line = in_.line();
    read_bound_field(columns(line, 39, 48), v_.XLB(i), false);
    read_bound_field(columns(line, 50, 59), v_.XUB(i), false);
    read_bound_field(columns(line, 61, 70), v_.XSB(i), true);
    if (v_.BND(i) != 'T') return;
    // Weights past the list are counted, never stored.
    if (++soft > kSoftWeights) return;
    double& weight = c_.softw[soft - 1];
    weight = 1.0;
    read_bound_field(columns(line, 72, 80), weight, true);
  }

  const Version3Call& c_;
  const VariableDescription& v_;
  RuvLineReader in_;
};

class Version3Writer {
 public:
  Version3Writer(const Version3Call& c, const InfiniteBound& inf) : c_(c), v_(c.v), inf_(inf) {}

  // False when anything failed; the messages are written.
  bool write(std::string_view dir, std::string_view name) {
    i64 unit = c_.lun, ierr = 0;
    VUK_OPEN(&unit, dir.data(), name.data(), "RUV", "STATUS=NEW", &ierr, dir.size(), name.size(), 3,
             10);
    if (ierr != 0) {
      ruv_open_error(c_.file, c_.units);
      return false;
    }
    put(header_line(VUKSEL.ruv_version));
    for (int t = 1; t <= kTitles; ++t)
      put(fpad(c_.title_len == 0
                   ? std::string_view()
                   : fview(c_.title + static_cast<flen>(t - 1) * c_.title_len, c_.title_len),
               kLineLen));
    const bool make_template = c_.mode == -1;
    put_all(kProblemHeader);
    for (i64 i = 1; i <= v_.n; ++i) {
      if (make_template) template_variable(v_, i, kIndexWidth);
      put(problem_line(i));
    }
    put_all(kBoundHeader);
    i64 soft = 0;
    for (i64 i = 1; i <= v_.n; ++i) {
      if (make_template) {
        v_.BND(i) = 'S';
        v_.XLB(i) = -inf_.b;
        v_.XUB(i) = inf_.b;
        v_.XSB(i) = 2.0 * inf_.b;
      }
      put(bound_line(i, soft));
    }
    if (too_many_soft_bounds(c_, " RUV File Write Error: ", soft)) ok_ = false;
    put_all(kVariableHeader);
    for (i64 i = 1; i <= v_.n; ++i) {
      start_line(i, v_.DESC(i), kDescLen);
      line_.append(v_.TAG(i), 42);
      put(line_);
    }
    put_all(kEquationHeader);
    for (i64 j = 1; j <= v_.m; ++j) {
      if (make_template) template_equation(v_, j, kIndexWidth);
      start_line(j, v_.EQDESC(j), 40);
      line_ += "   :";
      put(line_);
    }
    // A buffered write fails only when it reaches the file: at this flush.
    written_ &= ft::flush(unit) == ft::kOk;
    VUK_CLOSE(&unit, "STATUS=KEEP", &ierr, 11);
    if (!written_)
      c_.units.line_to_std_and_printing(" RUV File Write Error: the file " + c_.file +
                                        " could not be written completely");
    return written_ && ok_;
  }

 private:
  void put(std::string_view line) { written_ &= ft::write_record(c_.lun, line) == ft::kOk; }
  template <class Lines>
  void put_all(const Lines& lines) {
    for (const auto& l : lines) put(l);
  }

  void fail(i64 i, std::string_view text) {
    c_.units.line_to_std_and_printing(indexed_message(kWriteErrorPrefix, i, text));
    ok_ = false;
  }

  // The index, ':', LEN characters of TEXT and ':'.
  void start_line(i64 index, const char* text, flen len) {
    line_.clear();
    ft::append_i(line_, index, kIndexWidth);
    line_ += ':';
    line_.append(text, len);
    line_ += ':';
  }

  std::string_view bound_label(i64 i) {
    if (const std::string_view label = hard_soft_relax_label(v_.BND(i)); !label.empty())
      return label;
    fail(i, "   Undefined BOUND Type");
    return "      ";
  }

  char objective_character(i64 i) {
    if (i == VUK_VUKOB1.objective_var) return VUK_VUKOB1.sense == 1 ? '-' : '+';
    const char pob = v_.POB(i), oob = v_.OOB(i);
    if (pob == '*' && oob == '*') return 'B';
    if (pob == '*' && oob == ' ') return 'P';
    if (pob == ' ' && oob == '*') return 'O';
    if (pob == '#' || oob == '#' || (pob == ' ' && oob == ' ')) return ' ';
    fail(i, "   Undefined POB/OOB Specifier");
    return ' ';
  }

  const std::string& problem_line(i64 i) {
    start_line(i, v_.DESC(i), kDescLen);
    ft::append_e(line_, v_.X(i), 14, 7, 1);
    line_ += ':';
    line_ += bound_label(i);
    char name[7] = {' ', ' ', ' ', ' ', ' ', ' ', ' '};
    VUK_PRBSPC(name, &v_.PRB(i), &v_.SPC(i), &c_.mode, &i, sizeof name, 1, 1);
    line_.append(name, 5);
    line_ += ':';
    const i64 str = v_.STR(i);
    if (str > 99) fail(i, "   Invalid STR number");
    if (str == 0)
      line_ += "  ";
    else
      ft::append_i(line_, str, 2);
    line_ += ": ";
    line_ += v_.TAG(i)[42];
    line_ += " : ";
    line_ += objective_character(i);
    line_ += " :";
    const char prt = v_.PRT(i);
    if (prt != '*' && prt != ' ') fail(i, "   Undefined PRT Specifier");
    line_ += prt == '*' ? " * " : "   ";
    line_ += ':';
    return line_;
  }

  const std::string& bound_line(i64 i, i64& soft) {
    static constexpr std::string_view kBlank10 = "          ";
    start_line(i, v_.DESC(i), kDescLen);
    const auto bound = [&](double value, bool present) {
      if (present)
        ft::append_e(line_, value, 10, 3, 1);
      else
        line_ += kBlank10;
    };
    bound(v_.XLB(i), inf_.lower_present(v_.XLB(i)));
    line_ += ':';
    bound(v_.XUB(i), inf_.upper_present(v_.XUB(i)));
    line_ += ':';
    bound(v_.XSB(i), inf_.step_present(v_.XSB(i)));
    line_ += ':';
    // Past the weight list a soft-bounded variable's field stays blank.
    if (v_.BND(i) == 'T' && ++soft <= kSoftWeights)
      ft::append_e(line_, c_.softw[soft - 1], 9, 2, 1);
    else
      line_ += kBlank10.substr(1);
    return line_;
  }

  const Version3Call& c_;
  const VariableDescription& v_;
  const InfiniteBound inf_;
  std::string line_;
  bool written_ = true;
  bool ok_ = true;
};

}  // namespace
}  // namespace vuk::datafiles

using vuk::flen;
using vuk::i64;

extern "C" {

void VUK_RUV3(const char* dir, const char* name, char* title, const i64* lun, const i64* stdlun,
              const i64* outlun, const i64* n, const i64* m, double* x, double* xlb, double* xub,
              double* xsb, double* softw, char* desc, char* tag, char* eqdesc, char* bnd, char* prb,
              char* pob, char* oob, char* prt, int8_t* str, char* spc, const i64* mode, i64* istat,
              flen dir_len, flen name_len, flen title_len) {
  using namespace vuk::datafiles;
  *istat = 1;
  VUK_VUKOB1.source = 1;
  const std::string_view dir_text = vuk::fview(dir, dir_len);
  const std::string_view name_text = vuk::fview(name, name_len);
  const VariableDescription v = call_arrays(n, m, x, xlb, xub, xsb, nullptr, nullptr, desc, tag,
                                            eqdesc, bnd, prb, pob, oob, prt, str, spc);
  const Version3Call call{shown_file_name(dir_text, name_text, "RUV"), title, title_len, *lun,
                          MessageUnits{*stdlun, *outlun, true},        v,     softw,     *mode};
  bool warning = false;
  i64 ierr = 0;
  i64 unit = *lun;
  if (*mode > 3) {
    call.units.line_to_std_and_printing(" RUV File Read Error: read mode " +
                                        vuk::fortran::fmt_i(*mode, 6) + " is not 1, 2 or 3");
    VUK_CLOSE(&unit, "STATUS=KEEP", &ierr, 11);
    *istat = -1;
  } else if (*mode >= 1) {
    Version3Reader reader(call);
    bool error = !reader.read();
    // Unread variables would each fail the checks as not given: only a complete file is
    // checked.
    if (!error) {
      const ValidationResult checks =
          validate_and_count(v, call.units, ObjectiveMarks::StarOrBlank);
      error = checks.error;
      warning = checks.warning;
    }
    if (error || reader.error()) *istat = -1;
    VUK_CLOSE(&unit, "STATUS=KEEP", &ierr, 11);
  } else {
    Version3Writer writer(call, InfiniteBound(VUKBN1.infinite_bound));
    if (!writer.write(dir_text, name_text)) *istat = -1;
  }
  closing_boxes(*istat, warning, call.file, *outlun);
}

}  // extern "C"
