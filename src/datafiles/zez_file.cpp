#include "datafiles/zez_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "datafiles/file_messages.h"
#include "datafiles/mpd_file.h"
#include "datafiles/text_fields.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"

namespace vuk::datafiles {
namespace {

namespace ft = vuk::fortran;

constexpr flen kFieldLen = 10;
constexpr flen kTitleLen = 80;
constexpr int kTitles = 5;

// The seven options the positional form holds as texts.
enum Field { kMode, kIcase, kJsave, kJprint, kIscflg, kJacsav, kRptfile, kFields };

struct ZezState {
  std::array<std::string, kFields> fields{};  // 10 characters each once set
  i64 nmodel = 0;
  i64 ncon = 0;
  i64 lprint = 0;  // the QP diagnostics line as read, before its code
  i64 status = 0;  // of the last open, close or option-file call
  // The work arrays handed to the external hook, one element each.
  char work_text[kTitleLen] = {};
  i64 work_integer[1] = {};
  double work_real[1] = {};
};

ZezState& state() {
  static ZezState s;
  return s;
}

// A line of the positional form: what it holds and how it is written.
struct ZezLine {
  std::string_view label;
  std::string_view comment;
  enum Kind { Integer, Real, Text, Licn, Lprint } kind;
  i64* integer = nullptr;
  double* real = nullptr;
  Field field = kFields;
};

constexpr std::string_view kSystem = "  ! [VUK] system parameter";

// Lines 7 to 39, in file order.
std::array<ZezLine, 33> zez_lines() {
  ZezState& s = state();
  using K = ZezLine::Kind;
  return {{
      {"Maxit   =>", "  ! Maximum number of iterations", K::Integer, &VUKPM3.max_iterations},
      {"Iprint  =>", "  ! Print frequency", K::Integer, &VUKPM3.print_frequency},
      {"Licn    =>", "  ! LU factorization work space", K::Licn},
      {"Nmodel  =>", "  ! Number of models in the PLANT", K::Integer, &s.nmodel},
      {"Ncon    =>", "  ! Number of connection equations", K::Integer, &s.ncon},
      {"AccRes  =>", "  ! Residual convergence tolerance", K::Real, nullptr, &OPTPM5.residual_tol},
      {"AccObj  =>", "  ! Objective convergence tolerance", K::Real, nullptr,
       &OPTPM5.objective_tol},
      {"Eps     =>", "  ! Perturbation size for numerical derivatives", K::Real, nullptr,
       &VUKPM3.deriv_perturbation},
      {"Mode    =>", "  ! Solution mode", K::Text, nullptr, nullptr, kMode},
      {"Icase   =>", "  ! Problem to be solved for off-line mode", K::Text, nullptr, nullptr,
       kIcase},
      {"Jsave   =>", "  ! Save solution in RUV file", K::Text, nullptr, nullptr, kJsave},
      {"Isave   =>", "  ! LU factorization parameter (0=use,1=save,2=normal)", K::Integer,
       &VUKPM7.lu_file_mode},
      {"Njac    =>", "  ! Frequency of Jacobian calculations", K::Integer,
       &OPTPM2.jacobian_frequency},
      {"Matrix1 =>", kSystem, K::Integer, &VUKPM7.refactor_frequency},
      {"Matrix2 =>", kSystem, K::Integer, &OPTPM4.unstructured_lu},
      {"Jprint  =>", "  ! QP subproblem print switch", K::Text, nullptr, nullptr, kJprint},
      {"Iscflg  =>", "  ! Variable scaling", K::Text, nullptr, nullptr, kIscflg},
      {"Istep   =>", "  ! Search Mode (0=Aggressive,1=Normal) ", K::Integer, &OPTPM9.search_mode},
      {"Nu1     =>", kSystem, K::Integer, &VUKPM3.sqp_updates},
      {"Nu2     =>", kSystem, K::Integer, &VUKPM3.qp_updates},
      {"Systol  =>", kSystem, K::Real, nullptr, &VUKPM7.qp_tol},
      {"Mu      =>", kSystem, K::Real, nullptr, &OPTPM5.line_search_weight},
      {"Psigrd  =>", kSystem, K::Real, nullptr, &OPTPM4.slack_gradient},
      {"Radius  =>", kSystem, K::Real, nullptr, &OPTPM5.trust_radius},
      {"Jstep   =>", "  ! Step selection mode (0=normal)", K::Integer, &VUKP12.line_search_count},
      {"Step0   =>", kSystem, K::Real, nullptr, &VUKP12.creep_step},
      {"Istep0  =>", kSystem, K::Integer, &VUKP12.creep_iterations},
      {"Iconv   =>", "  ! Convergence criterion option  (1=scaled,2=unscaled)", K::Integer,
       &OPTPM5.convergence_scaling},
      {"Lprint  =>", kSystem, K::Lprint, &VUKPM7.qp_diagnostics},
      {"Xprm    =>", kSystem, K::Real, nullptr, &VUK_MA28HD.drop_tol},
      {"Jacsav  =>", "  ! Save Jacobian in file at solution", K::Text, nullptr, nullptr, kJacsav},
      {"RPTfile =>", "  ! [VUK] will open/close <model/plant>.RPT", K::Text, nullptr, nullptr,
       kRptfile},
      {"Rattol  =>", "  ! Jacobian Approximation Tolerance", K::Real, nullptr,
       &OPTP11.jacobian_approx_tol},
  }};
}

// LICN = (5N + NZ) f, held to the 64-bit range whatever the sizes.
i64 licn_for(i64 n, i64 nz, i64 f) {
  const __int128 v = (static_cast<__int128>(n) * 5 + nz) * f;
  return static_cast<i64>(std::clamp<__int128>(v, INT64_MIN, INT64_MAX));
}

// The character K (1-based) of a left-aligned field, blank beyond it.
char at(const std::string& field, flen k) {
  return k <= field.size() ? field[k - 1] : ' ';
}
bool is(char c, char letter) {
  return fupper_char(c) == letter;
}

// The seven fields from the current options.
void build_fields() {
  auto& f = state().fields;
  switch (OPTPM2.solution_mode) {
    case 1:
      f[kMode] = "   On-line";
      break;
    case 2:
      f[kMode] = " On-line:B";
      break;
    case 3:
      f[kMode] = " On-line:C";
      break;
    default:
      f[kMode] =
          OPTPM2.solution_mode == 0 && VUK_VUKRIF.read_case_file == 1 ? "Off-line:B" : "  Off-line";
  }
  switch (OPTPM6.solution_case) {
    case 1:
      f[kIcase] = "  Optimize";
      break;
    case 2:
      f[kIcase] = " Parameter";
      break;
    case 3:
      f[kIcase] = "  Simulate";
      break;
    default:
      f[kIcase] = " Reconcile";
  }
  f[kJsave] = OPTPM6.save_ruv == 0 ? "        No" : "       Yes";
  f[kJprint] = OPTPM4.qp_print == 1 ? "        On" : "       Off";
  f[kIscflg] = OPTPM8.variable_scaling != 0 ? "        On" : "       Off";
  f[kJacsav] = OPTPM6.save_jdf == 1 ? "       Yes" : "        No";
  f[kRptfile] = OPTRPT.open_report != 0 ? "       Yes" : "        No";
}

// The options of the seven fields, each field left-aligned first; the QP diagnostics level
// from its code when its line was read.
void apply_fields(bool lprint_read) {
  ZezState& s = state();
  OPTPM8.variable_scaling = 1;
  OPTPM4.qp_print = 0;
  OPTPM6.solution_case = 0;
  OPTPM6.save_ruv = 1;
  OPTPM2.solution_mode = 0;
  OPTPM6.save_jdf = 0;
  OPTRPT.open_report = 1;
  std::array<std::string, kFields> f;
  for (int k = 0; k < kFields; ++k) f[k] = fpad(runtime::ltrim(s.fields[k]), kFieldLen);
  if (lprint_read) VUKPM7.qp_diagnostics = s.lprint == 3871 ? 1 : s.lprint == 787 ? 2 : 0;
  if (is(at(f[kIscflg], 2), 'F')) OPTPM8.variable_scaling = 0;
  if (is(at(f[kJprint], 2), 'N')) OPTPM4.qp_print = 1;
  switch (fupper_char(at(f[kIcase], 1))) {
    case 'O':
      OPTPM6.solution_case = 1;
      break;
    case 'P':
      OPTPM6.solution_case = 2;
      break;
    case 'S':
      OPTPM6.solution_case = 3;
      break;
    default:
      break;
  }
  if (is(at(f[kJsave], 1), 'N')) OPTPM6.save_ruv = 0;
  if (is(at(f[kJacsav], 1), 'Y')) OPTPM6.save_jdf = 1;
  if (is(at(f[kRptfile], 1), 'N')) OPTRPT.open_report = 0;
  // Mode: the character after the first ':' (the first character without one) tells B or C.
  const std::string upper = fupper(f[kMode]);
  const flen colon = upper.find(':');
  const char after = colon == std::string::npos ? at(upper, 1) : at(upper, colon + 2);
  if (is(at(f[kMode], 2), 'N')) {
    OPTPM2.solution_mode = after == 'B' ? 2 : after == 'C' ? 3 : 1;
  } else if (after == 'B') {
    VUK_VUKRIF.read_case_file = 1;
  }
}

// A box on STD and OUT.
void box_to_std_and_out(std::initializer_list<std::string> body) {
  const Lines box = file_box(kFileErrorBox, body);
  write_lines(OPTUIO.std_unit, box);
  write_lines(OPTUIO.out_unit, box);
}

std::string shown(std::string_view file) {
  return std::string(kFileErrorBox.indent, ' ') + std::string(file);
}

// The opening, read-error and write-error boxes on STD: their file line stands after the
// fifteen blanks without the two of the text lines.
void file_box_to_std(std::string_view first, const std::string& file,
                     std::initializer_list<std::string_view> rest) {
  Lines box = file_box(kFileErrorBox, {"", std::string(first), ""});
  box.insert(box.end() - 2, shown(file));
  for (const std::string_view line : rest) {
    box.insert(box.end() - 2, "");
    box.insert(box.end() - 2, std::string(kFileErrorBox.indent, ' ') + std::string(line));
  }
  write_lines(OPTUIO.std_unit, box);
}

// A keyword-form file that exists and cannot be opened stops the read with the opening box,
// naming the file as it is on disk; a missing one is optional and says nothing.
bool keyword_file_readable(std::string_view dir, std::string_view name) {
  const std::string file = shown_file_name(dir, name, "zez");
  if (!ft::inquire_file(file).exists) return true;
  const i64 unit = OPTUIO.data_unit;
  i64 ierr = 0;
  VUK_OPEN(&unit, dir.data(), name.data(), "zez", "STATUS=OLD, READONLY", &ierr, dir.size(),
           name.size(), 3, 20);
  if (ierr == 0) {
    VUK_CLOSE(&unit, "STATUS=KEEP", &ierr, 11);
    return true;
  }
  file_box_to_std("  Error opening plant parameters file ", file,
                  {"  The file exists but cannot be read.",
                   "  Action : Please check the access rights of this file."});
  return false;
}

class ZezCall {
 public:
  ZezCall(std::string_view dir, std::string_view name, char* title, flen title_len, i64* licn)
      : dir_(dir),
        name_(name),
        title_(title),
        title_len_(title_len),
        licn_(licn),
        file_(shown_file_name(dir, name, "ZEZ")) {}

  // False after a failure, whose box is written.
  bool read_positional() {
    i64 unit = OPTUIO.data_unit;
    VUK_OPEN(&unit, dir_.data(), name_.data(), "ZEZ", "STATUS=OLD", &state().status, dir_.size(),
             name_.size(), 3, 10);
    if (state().status != 0) {
      opening_box();
      return false;
    }
    bool ok = read_lines(unit);
    i64 ierr = 0;
    VUK_CLOSE(&unit, "STATUS=KEEP", &ierr, 11);
    state().status = ierr;
    return ok;
  }

  bool write_positional() {
    i64 unit = OPTUIO.data_unit;
    VUK_OPEN(&unit, dir_.data(), name_.data(), "ZEZ", "STATUS=NEW", &state().status, dir_.size(),
             name_.size(), 3, 10);
    if (state().status != 0) {
      opening_box();
      return false;
    }
    bool written = true;
    const auto put = [&](std::string_view line) {
      written &= ft::write_record(unit, line) == ft::kOk;
    };
    for (int t = 1; t <= kTitles; ++t) put(fpad(title(t), kTitleLen));
    put("");
    std::string line;
    for (const ZezLine& z : zez_lines()) {
      line.assign(z.label);
      switch (z.kind) {
        case ZezLine::Integer:
        case ZezLine::Lprint:
          line += ft::fmt_i(*z.integer, 10);
          break;
        case ZezLine::Licn:
          line += ft::fmt_i(*licn_, 10);
          break;
        case ZezLine::Real:
          line += ft::fmt_e(*z.real, 10, 1, 0, 1);
          break;
        case ZezLine::Text:
          line += fpad(state().fields[z.field], kFieldLen);
          break;
      }
      line += z.comment;
      put(line);
    }
    // A buffered write fails only when it reaches the file: at this flush.
    written &= ft::flush(unit) == ft::kOk;
    i64 ierr = 0;
    VUK_CLOSE(&unit, "STATUS=KEEP", &ierr, 11);
    state().status = ierr;
    if (!written)
      file_box_to_std("  Error writing plant parameters file ", file_,
                      {"  Action : Please check the space and access rights of its directory."});
    return written;
  }

  bool lprint_read() const { return lprint_read_; }

 private:
  std::string_view title(int t) const {
    return title_len_ == 0 ? std::string_view()
                           : fview(title_ + static_cast<flen>(t - 1) * title_len_, title_len_);
  }

  void opening_box() const {
    file_box_to_std("  Error opening plant parameters file ", file_, {open_action(file_)});
  }

  void read_error_box() const {
    file_box_to_std("  Error reading plant parameters file ", file_,
                    {"  Possible improper variable types trying to be read",
                     "  Action : Please check for errors in this file."});
  }

  // Lines 1 to 39. An end of the file ends the reading without error; a record that cannot
  // be read or a value that is not a number gives the read-error box, with the values read
  // before it kept.
  bool read_lines(i64 unit) {
    std::string line;
    int line_no = 0;
    const auto next = [&]() {
      ++line_no;
      return ft::read_record(unit, line);
    };
    for (int t = 1; t <= kTitles + 1; ++t) {
      const int status = next();
      if (status == ft::kEnd) return true;
      if (status != ft::kOk) return read_failed();
      if (t <= kTitles && title_len_ > 0)
        fassign(title_ + static_cast<flen>(t - 1) * title_len_, title_len_, line);
    }
    for (const ZezLine& z : zez_lines()) {
      const int status = next();
      if (status == ft::kEnd) return true;
      if (status != ft::kOk) return read_failed();
      const std::string_view field = columns(line, 11, 20);
      switch (z.kind) {
        case ZezLine::Integer:
        case ZezLine::Licn:
        case ZezLine::Lprint: {
          i64 value = 0;
          if (!read_int_field(field, value)) return read_failed();
          if (z.kind == ZezLine::Integer)
            *z.integer = value;
          else if (z.kind == ZezLine::Licn)
            *licn_ = value;
          else
            state().lprint = value, lprint_read_ = true;
          break;
        }
        case ZezLine::Real: {
          double value = 0.0;
          if (!read_real_field(field, 3, value)) return read_failed();
          *z.real = value;
          break;
        }
        case ZezLine::Text:
          state().fields[z.field] = fpad(field, kFieldLen);
          break;
      }
    }
    return true;
  }

  bool read_failed() const {
    read_error_box();
    return false;
  }

  std::string_view dir_;
  std::string_view name_;
  char* title_;
  flen title_len_;
  i64* licn_;
  std::string file_;
  bool lprint_read_ = false;
};

}  // namespace

void reset_zez_state() {
  state() = ZezState{};
}

}  // namespace vuk::datafiles

using vuk::flen;
using vuk::fpad;
using vuk::i64;

extern "C" {

void VUK_PPDEXT(const char*, const char*, char*, i64*, i64*, i64*, double*, double*, double*, char*,
                char*, char*, i64*, i64*, i64*, i64*, char*, char*, i64*, i64*, double*, i64*, i64*,
                double*, char*, char*, char*, const i64* n1, i64*, const i64* n2, double*,
                const i64* n3, const i64*, i64*, flen, flen, flen, flen, flen, flen, flen, flen,
                flen, flen, flen) {
  // The dimensions are read, as a hook that used the arrays would; nothing changes.
  [[maybe_unused]] const i64 dimensions = *n1 + *n2 + *n3;
}

void VUK_PPDFIL(const char* dir, const char* name, char* title, const i64* iflag, const i64* n,
                const i64* nz, i64* licn, const i64* mode, i64* istat, flen dir_len, flen name_len,
                flen title_len) {
  using namespace vuk::datafiles;
  ZezState& s = state();
  s.nmodel = s.ncon = 0;
  if (*mode != 0 && *mode != 1) return;
  const bool external = (*iflag & 1) != 0;
  const std::string_view dir_text = vuk::fview(dir, dir_len);
  const std::string_view name_text = vuk::fview(name, name_len);
  ZezCall call(dir_text, name_text, title, title_len, licn);
  // The external hook: the option words of the positional lines and the seven fields.
  const auto hook = [&] {
    auto& f = s.fields;
    for (auto& field : f) field = fpad(field, kFieldLen);
    const i64 one = 1;
    VUK_PPDEXT(dir, name, title, &VUKPM3.max_iterations, &VUKPM3.print_frequency, licn,
               &OPTPM5.residual_tol, &OPTPM5.objective_tol, &VUKPM3.deriv_perturbation,
               f[kMode].data(), f[kIcase].data(), f[kJsave].data(), &VUKPM7.lu_file_mode,
               &OPTPM2.jacobian_frequency, &VUKPM7.refactor_frequency, &OPTPM4.unstructured_lu,
               f[kJprint].data(), f[kIscflg].data(), &OPTPM9.search_mode, &VUKP12.line_search_count,
               &VUKP12.creep_step, &VUKP12.creep_iterations, &OPTPM5.convergence_scaling,
               &VUK_MA28HD.drop_tol, f[kJacsav].data(), f[kRptfile].data(), s.work_text, &one,
               s.work_integer, &one, s.work_real, &one, mode, &s.status, dir_len, name_len,
               title_len, kFieldLen, kFieldLen, kFieldLen, kFieldLen, kFieldLen, kFieldLen,
               kFieldLen, sizeof s.work_text);
    return s.status == 0;
  };

  if (*mode == 0) {
    build_fields();
    if (external) {
      if (!hook()) {
        box_to_std_and_out({"", "  Error writing MPD data in external mode  "});
        *istat = -1;
      }
      return;
    }
    if (VUKSEL.zez_version == 2) {
      const i64 option = 0;
      VUK_INIFIL(dir, name, title, licn, &option, &s.status, dir_len, name_len, title_len);
      return;
    }
    if (!call.write_positional()) *istat = -1;
    return;
  }

  *licn = licn_for(*n, *nz, VUKHSL.lu_work_factor);
  bool lprint_read = false;
  if (external) {
    s.fields = {fpad("OFF-LINE", kFieldLen), fpad("RECONCILE", kFieldLen), fpad("YES", kFieldLen),
                fpad("OFF", kFieldLen),      fpad("ON", kFieldLen),        fpad("NO", kFieldLen),
                fpad("YES", kFieldLen)};
    if (!hook()) {
      box_to_std_and_out({"", "  Error reading MPD data in external mode  "});
      *istat = -1;
      return;
    }
  } else if (VUKSEL.zez_version == 2) {
    const i64 file_type = vuk::options::opt_int("MVFT");
    const i64 option = 1;
    if (!keyword_file_readable(vuk::fview(dir, dir_len), vuk::fview(name, name_len))) {
      *istat = -1;
      return;
    }
    VUK_INIFIL(dir, name, title, licn, &option, &s.status, dir_len, name_len, title_len);
    *licn = licn_for(*n, *nz, std::max<i64>(VUKHSL.lu_work_factor, 3));
    const i64 solution_case = OPTPM6.solution_case;
    VUK_PPDMAP(&solution_case);
    // The file type may be set only in vuk.ini: a parameter file that changes it is refused
    // and the type before the read restored.
    if (vuk::options::opt_int("MVFT") != file_type) {
      box_to_std_and_out({"", "  Attempt to change VUK File Type in ZEZ file ", "",
                          "  This is only allowed in VUK.INI file "});
      VUKMVT.file_type = file_type;
      *istat = -1;
      return;
    }
    const i64 from_host = vuk::kFalse;
    VUK_PARCHK(&from_host);
    return;
  } else {
    if (!call.read_positional()) {
      *istat = -1;
      return;
    }
    lprint_read = call.lprint_read();
  }
  apply_fields(lprint_read);
  const i64 from_host = vuk::kFalse;
  VUK_PARCHK(&from_host);
}

void PPDFIL(const i64* n, const i64* nz, const i64* mode, i64* istat) {
  const std::string_view path = vuk::datafiles::problem_base_name();
  VUK_PPDFIL(" ", path.data(), &OPTLBL.line[0][0], &OPTSWCH.external_mode, n, nz,
             &OPTPT2.lu_factor_work, mode, istat, 1, path.size(), VUK_LABEL_WIDTH);
}

}  // extern "C"
