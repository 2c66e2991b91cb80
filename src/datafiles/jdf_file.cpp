// The Jacobian data file (JDF): a solved problem in unformatted sequential records, written at
// the end of a solve for an analysis program and read back by such a program. The records:
// the non-zero count, one (column, row, value) record per Jacobian entry in unscaled
// variables, the gradient count and its (variable, derivative) records, the unit count, one
// (first variable, name) record per unit and the closing first-variable entry, the variable
// count and one (value, letters, descriptor, name) record per variable, and the equation count.
//
// Messages go through the router, so that in embedded mode they reach the host.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/message_box.h"
#include "runtime/message_router.h"
#include "runtime/vuk_runtime.h"
#include "sqp/vuk_sqp.h"

namespace vuk::datafiles {
namespace {

namespace ft = vuk::fortran;

constexpr flen kFileNameLen = 80;
constexpr flen kUnitNameLen = VUK_MODEL_NAME_LEN;
constexpr i64 kMaxUnits = VUK_MAX_UNITS;
constexpr flen kWord = 8;

// Failure codes, each with its own box.
enum Code : i64 {
  kOpenNew = -1,
  kOpenExisting = -2,
  kJacobianData = -3,
  kGradientData = -4,
  kVariableData = -5,
  kEquationData = -6,
  kTooManyNonzeros = -7,
  kNoNonzeros = -8,
  kTooManyGradients = -9,
  kNoVariables = -10,
  kTooManyVariables = -11,
  kNoEquations = -12,
  kModelData = -13,
};

// The payload of one record: 64-bit integers and doubles little-endian, texts as they stand.
// The buffer keeps its storage from record to record.
class Payload {
 public:
  Payload& clear() {
    bytes_.clear();
    return *this;
  }
  Payload& word(i64 v) { return bits(static_cast<std::uint64_t>(v)); }
  Payload& real(double v) { return bits(std::bit_cast<std::uint64_t>(v)); }
  Payload& text(const char* s, flen len) {
    const flen at = bytes_.size();
    bytes_.resize(at + len);
    if (len > 0) std::memcpy(bytes_.data() + at, s, len);
    return *this;
  }
  std::span<const std::byte> bytes() const { return bytes_; }

 private:
  Payload& bits(std::uint64_t v) {
    std::array<std::byte, kWord> b;
    for (flen k = 0; k < kWord; ++k) b[k] = static_cast<std::byte>((v >> (8 * k)) & 0xFF);
    return text(reinterpret_cast<const char*>(b.data()), kWord);
  }
  std::vector<std::byte> bytes_;
};

// The fields of a record read back, in order; the caller has checked the record's length.
class Fields {
 public:
  explicit Fields(std::span<const std::byte> bytes) : bytes_(bytes) {}
  i64 word() { return static_cast<i64>(bits()); }
  double real() { return std::bit_cast<double>(bits()); }
  void text(char* dst, flen len) {
    if (len > 0) std::memcpy(dst, bytes_.data() + at_, len);
    at_ += len;
  }

 private:
  std::uint64_t bits() {
    std::uint64_t v = 0;
    for (flen k = kWord; k > 0; --k)
      v = (v << 8) | std::to_integer<std::uint64_t>(bytes_[at_ + k - 1]);
    at_ += kWord;
    return v;
  }
  std::span<const std::byte> bytes_;
  flen at_ = 0;
};

// The caller's arguments, with 1-based views of its arrays.
struct Call {
  i64* m;
  Array1<double> a;
  Array1<i64> jcol, irp;
  Array1<const double> s;
  i64* nobj;
  Array1<double> grad;
  Array1<i64> iobj;
  i64* n;
  Array1<double> x;
  Array1<const i64> iord;
  char *prb, *spc, *desc, *vname;
  flen prb_len, spc_len, desc_len, vname_len;
  i64* nzread;
  i64 nmax, nzmax;

  // Element J of a text array.
  static char* element(char* texts, flen len, i64 j) {
    return texts + static_cast<flen>(j - 1) * len;
  }
  flen variable_bytes() const { return kWord + prb_len + spc_len + desc_len + vname_len; }
};

// The box of a failure code on STD and OUT.
void code_box(std::initializer_list<std::string> text) {
  std::vector<std::string> body = {""};
  body.insert(body.end(), text.begin(), text.end());
  runtime::send_box("STD,OUT", runtime::kErrorBox, body);
}

std::string i6(i64 v) {
  return ft::fmt_i(v, 6);
}

// The box of a count above the capacity the caller gave: HEAD, then the action of raising the
// capacity LIMIT_NAME.
void capacity_box(std::initializer_list<std::string> head, const std::string& limit_name) {
  std::vector<std::string> body = {""};
  body.insert(body.end(), head.begin(), head.end());
  body.insert(body.end(), {"--------------------------------------------",
                           "Action: Change " + limit_name + " in VUKSIZ.INC, then rebuild",
                           "the [VUK] Solution Analysis executable with the ",
                           "RIZIVU utility.                                 "});
  runtime::send_box("STD,OUT", runtime::kErrorBox, body);
}

// The section whose data could not be read, as a read-error box names it.
const char* section_name(i64 code) {
  switch (code) {
    case kJacobianData:
      return "jacobian";
    case kGradientData:
      return "gradient";
    case kVariableData:
      return "variable";
    case kEquationData:
      return "equation";
    default:
      return "model";
  }
}

// The box of CODE; COUNT is the count read from the file where the box shows one.
void failure_box(i64 code, const std::string& file, i64 count, i64 limit) {
  switch (code) {
    case kOpenNew:
      code_box({"  Error opening new JDF file " + file});
      break;
    case kOpenExisting:
      code_box({"  Error opening existing JDF file " + file,
                "  Action : Please check for existence of this file."});
      break;
    case kTooManyNonzeros:
      capacity_box(
          {"The number of nonzeros in the " + file, "jacobian is greater than the NZMAX parameter",
           "in the VUKSIZ.INC file in the VUK directory:", "Non-zeros in jacobian =  " + i6(count),
           "NZMAX                 =  " + i6(limit)},
          "NZMAX");
      break;
    case kNoNonzeros:
      code_box({"Error: Number of non-zero Jacobian elements",
                "indicated by " + file + " equals " + i6(count)});
      break;
    case kTooManyGradients:
      capacity_box(
          {"The number of nonzeros in the" + file, "gradient of the objective function is greater",
           "than the NMAX parameter ", "in the VUKSIZ.INC file in the VUK directory:",
           "Non-zeros in gradient = " + i6(count), "NMAX                  = " + i6(limit)},
          "NMAX");
      break;
    case kNoVariables:
      code_box({"Error: Number of variables", "indicated by " + file + " equals " + i6(count),
                "which is less than or equal to zero "});
      break;
    case kTooManyVariables:
      capacity_box({"The number of variables in " + file + " is greater",
                    "than the NMAX parameter ", "in the VUKSIZ.INC file in the VUK directory:",
                    "Number of variables   = " + i6(count), "NMAX                  = " + i6(limit)},
                   "NMAX");
      break;
    case kNoEquations:
      code_box({"Error: Number of equations", "indicated by " + file + " equals " + i6(count)});
      break;
    default:
      code_box({std::string("  Error reading ") + section_name(code) + " data from " + file});
      break;
  }
}

void too_many_units_box(const std::string& file, i64 nmodel) {
  code_box({"The number of Models in " + file + " is greater", "than the NU parameter ",
            "in the VUKPAR.INC file in the VUK directory:", "Number of Models = " + i6(nmodel),
            "NU               = " + i6(kMaxUnits), "--------------------------------------------",
            "Action: Contact QuelmarTech for VUK support.",
            "A new version of VUK will have to be generated ",
            "with sizing for number of models increased"});
}

// A write that failed after the open: the box in the form of the open failure's.
void write_failure_box(const std::string& file) {
  code_box({"  Error writing JDF file " + file});
}

// The warning of a file without gradient entries; its lines follow each other without the
// empty lines of the error boxes.
void no_gradient_warning(const std::string& file, i64 nobj) {
  const std::string indent(15, ' ');
  const std::string lines[] = {"",
                               indent + "+---------------------- WARNING --------------------+",
                               indent + "Warning: Number of non-zero derivatives of the",
                               indent + "objective function indicated by " + file,
                               indent + "equals " + i6(nobj),
                               indent + "+---------------------------------------------------+"};
  int k = 0;
  for (const std::string& line : lines) message_line(++k, line);
  route_message("STD,OUT");
}

// The used part of the file name.
std::string used_name(const std::array<char, kFileNameLen>& name) {
  return std::string(name.data(),
                     static_cast<flen>(VUK_STRLEN(name.data(), static_cast<flen>(kFileNameLen))));
}

// ---------------------------------------------------------------------------------------------
// Writing

class RecordOut {
 public:
  explicit RecordOut(i64 unit) : unit_(unit) {}
  // Writes the payload built since the last record; false once any write failed.
  bool put() {
    if (ok_) ok_ = ft::write_unformatted(unit_, payload_.bytes()) == ft::kOk;
    return ok_;
  }
  Payload& next() { return payload_.clear(); }

 private:
  i64 unit_;
  Payload payload_;
  bool ok_ = true;
};

// The unit in position P of the order list; a list never filled names units by position.
i64 unit_at(i64 k) {
  const i64 p = VUK_VUKCXN.order[k];
  return (p >= 1 && p <= kMaxUnits) ? p : k;
}

// A copy of a text for the file; in embedded mode "." becomes "_", as the host's names are
// shown elsewhere, while the host's own text stays as it was.
const char* file_text(const char* text, flen len, bool embedded, std::string& copy) {
  if (!embedded) return text;
  copy.assign(text, len);
  VUK_DOT2BAR(copy.data(), copy.size());
  return copy.data();
}

bool write_records(i64 unit, const Call& c, bool embedded) {
  RecordOut out(unit);
  const i64 m = std::max<i64>(*c.m, 0);
  const i64 n = *c.n;

  out.next().word(c.irp(m + 1) - 1);
  if (!out.put()) return false;
  for (i64 i = 1; i <= m; ++i)
    for (i64 k = c.irp(i); k < c.irp(i + 1); ++k) {
      out.next().word(c.jcol(k)).word(i).real(c.a(k));
      if (!out.put()) return false;
    }

  out.next().word(*c.nobj);
  if (!out.put()) return false;
  for (i64 k = 1; k <= *c.nobj; ++k) {
    const i64 j = c.iobj(k);
    // An index outside the variables has no gradient to show.
    const double g = (j >= 1 && j <= n) ? c.grad(j) / c.s(j) : 0.0;
    out.next().word(j).real(g);
    if (!out.put()) return false;
  }

  const i64 nmodel = std::clamp<i64>(VUK_VUKCXN.nu, 0, kMaxUnits);
  out.next().word(nmodel);
  if (!out.put()) return false;
  std::string name_copy, desc_copy, vname_copy;
  for (i64 k = 1; k <= nmodel; ++k) {
    const char* name =
        file_text(VUK_VUKCXN.unit_name[unit_at(k) - 1], kUnitNameLen, embedded, name_copy);
    out.next().word(OPTMOD.first_variable[k - 1]).text(name, kUnitNameLen);
    if (!out.put()) return false;
  }
  out.next().word(OPTMOD.first_variable[nmodel]);
  if (!out.put()) return false;

  out.next().word(n);
  if (!out.put()) return false;
  for (i64 k = 1; k <= n; ++k) {
    const i64 j = c.iord(k) >= 1 ? c.iord(k) : k;
    const char* desc =
        file_text(Call::element(c.desc, c.desc_len, j), c.desc_len, embedded, desc_copy);
    const char* vname =
        file_text(Call::element(c.vname, c.vname_len, j), c.vname_len, embedded, vname_copy);
    out.next()
        .real(c.x(k))
        .text(Call::element(c.prb, c.prb_len, j), c.prb_len)
        .text(Call::element(c.spc, c.spc_len, j), c.spc_len)
        .text(desc, c.desc_len)
        .text(vname, c.vname_len);
    if (!out.put()) return false;
  }

  out.next().word(*c.m);
  return out.put() && ft::flush(unit) == ft::kOk;
}

// Returns the failure code, or 0.
i64 write_file(i64 unit, const std::string& file, const Call& c, bool named, bool embedded) {
  ft::OpenSpec spec;
  spec.file = file;
  spec.status = ft::Status::Unknown;
  spec.form = ft::Form::Unformatted;
  if (unit == 0 || ft::open(unit, spec) != ft::kOk) {
    failure_box(kOpenNew, file, 0, 0);
    return kOpenNew;
  }
  send_message("STD", {""});
  send_message("STD", {named ? "  Saving Jacobian at solution to the JDF file"
                             : "  Saving Jacobian to the FAIL.JDF file"});
  send_message("STD", {""});

  const i64 unscale = 2;
  SCALEJ(c.m, c.jcol.data(), c.irp.data(), c.s.data(), c.a.data(), &unscale);
  bool ok = write_records(unit, c, embedded);
  // A buffered write may fail only when the file is closed.
  ok = ft::close(unit) == ft::kOk && ok;
  if (!ok) {
    write_failure_box(file);
    return kOpenNew;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Reading

class RecordIn {
 public:
  explicit RecordIn(i64 unit) : unit_(unit) {}
  // The next record, when it holds at least BYTES; false at the end of the file, on a record
  // whose framing is broken and on a record too short for its fields.
  bool next(flen bytes) {
    return ft::read_unformatted(unit_, payload_) == ft::kOk && payload_.size() >= bytes;
  }
  Fields fields() const { return Fields(payload_); }

 private:
  i64 unit_;
  std::vector<std::byte> payload_;
};

// One read of the file. Each step returns false after a failure, whose code is kept and whose
// box has been shown; nothing is read after it.
class Reader {
 public:
  Reader(i64 unit, const std::string& file, const Call& c) : in_(unit), file_(file), c_(c) {}

  i64 read() {
    if (jacobian() && gradient() && units() && variables()) equations();
    return code_;
  }

 private:
  bool fail(i64 code, i64 count = 0, i64 limit = 0) {
    failure_box(code, file_, count, limit);
    code_ = code;
    return false;
  }
  // Reads one count record into COUNT; false when it cannot be read.
  bool count(i64& count) {
    if (!in_.next(kWord)) return false;
    count = in_.fields().word();
    return true;
  }

  bool jacobian() {
    i64 nz = 0;
    if (!count(nz)) return fail(kJacobianData);
    if (nz > c_.nzmax) return fail(kTooManyNonzeros, nz, c_.nzmax);
    if (nz <= 0) return fail(kNoNonzeros, nz);
    *c_.nzread = 0;
    for (i64 k = 1; k <= nz; ++k) {
      if (!in_.next(3 * kWord)) return fail(kJacobianData);
      ++*c_.nzread;
      Fields f = in_.fields();
      c_.jcol(k) = f.word();
      c_.irp(k) = f.word();
      c_.a(k) = f.real();
    }
    return true;
  }

  bool gradient() {
    if (!count(*c_.nobj)) return fail(kGradientData);
    if (*c_.nobj > c_.nmax) return fail(kTooManyGradients, *c_.nobj, c_.nmax);
    if (*c_.nobj <= 0) {
      no_gradient_warning(file_, *c_.nobj);
      return true;
    }
    for (i64 k = 1; k <= *c_.nobj; ++k) {
      if (!in_.next(2 * kWord)) return fail(kGradientData);
      Fields f = in_.fields();
      c_.iobj(k) = f.word();
      c_.grad(k) = f.real();
    }
    return true;
  }

  // A unit count outside 0..6500 is refused before anything is stored.
  bool units() {
    i64 nmodel = 0;
    if (!count(nmodel) || nmodel < 0) return fail(kModelData);
    if (nmodel > kMaxUnits) {
      too_many_units_box(file_, nmodel);
      code_ = kModelData;
      return false;
    }
    VUK_VUKCXN.nu = nmodel;
    for (i64 k = 1; k <= nmodel; ++k) {
      if (!in_.next(kWord + kUnitNameLen)) return fail(kModelData);
      Fields f = in_.fields();
      OPTMOD.first_variable[k - 1] = f.word();
      f.text(VUK_VUKCXN.unit_name[k - 1], kUnitNameLen);
      VUK_VUKCXN.order[k] = k;
    }
    if (!in_.next(kWord)) return fail(kModelData);
    OPTMOD.first_variable[nmodel] = in_.fields().word();
    return true;
  }

  bool variables() {
    if (!count(*c_.n)) return fail(kVariableData);
    if (*c_.n <= 0) return fail(kNoVariables, *c_.n);
    if (*c_.n > c_.nmax) return fail(kTooManyVariables, *c_.n, c_.nmax);
    const flen bytes = c_.variable_bytes();
    for (i64 k = 1; k <= *c_.n; ++k) {
      if (!in_.next(bytes)) return fail(kVariableData);
      Fields f = in_.fields();
      c_.x(k) = f.real();
      f.text(Call::element(c_.prb, c_.prb_len, k), c_.prb_len);
      f.text(Call::element(c_.spc, c_.spc_len, k), c_.spc_len);
      f.text(Call::element(c_.desc, c_.desc_len, k), c_.desc_len);
      char* vname = Call::element(c_.vname, c_.vname_len, k);
      f.text(vname, c_.vname_len);
      VUK_UPPER(vname, c_.vname_len, vname, c_.vname_len);
    }
    OPTDAT.n = *c_.n;
    return true;
  }

  bool equations() {
    if (!count(*c_.m)) return fail(kEquationData);
    if (*c_.m <= 0) return fail(kNoEquations, *c_.m);
    return true;
  }

  RecordIn in_;
  const std::string& file_;
  const Call& c_;
  i64 code_ = 0;
};

i64 read_file(i64 unit, const std::string& file, const Call& c) {
  ft::OpenSpec spec;
  spec.file = file;
  spec.status = ft::Status::Old;
  spec.form = ft::Form::Unformatted;
  spec.readonly = true;
  if (unit == 0 || ft::open(unit, spec) != ft::kOk) {
    failure_box(kOpenExisting, file, 0, 0);
    return kOpenExisting;
  }
  send_message("STD", {" Now reading from " + file + " ..."});
  const i64 code = Reader(unit, file, c).read();
  ft::close(unit);
  return code;
}

}  // namespace
}  // namespace vuk::datafiles

using vuk::flen;
using vuk::i64;

extern "C" void VUK_JDFFIL(const char* dir, const char* name, i64* m, double* a, i64* jcol,
                           i64* irp, const double* s, i64* nobj, double* grad, i64* iobj, i64* n,
                           double* x, const i64* iord, char* prb, char* spc, char* desc,
                           char* vname, i64* nzread, const i64* nmax, const i64* nzmax,
                           const i64* mode, i64* info, flen dir_len, flen name_len, flen prb_len,
                           flen spc_len, flen desc_len, flen vname_len) {
  using namespace vuk::datafiles;
  const bool named = *info == 1;
  const bool embedded = vuk::options::opt_int("EXE") == 1;

  std::array<char, kFileNameLen> built, lowered;
  if (named)
    VUK_FILENAME(dir, name, "JDF", built.data(), dir_len, name_len, 3, kFileNameLen);
  else
    VUK_FILENAME(dir, "FAIL", "JDF", built.data(), dir_len, 4, 3, kFileNameLen);
  VUK_LOWER(lowered.data(), kFileNameLen, built.data(), kFileNameLen);
  const std::string file = used_name(lowered);

  const Call c{m,
               vuk::Array1<double>(a),
               vuk::Array1<i64>(jcol),
               vuk::Array1<i64>(irp),
               vuk::Array1<const double>(s),
               nobj,
               vuk::Array1<double>(grad),
               vuk::Array1<i64>(iobj),
               n,
               vuk::Array1<double>(x),
               vuk::Array1<const i64>(iord),
               prb,
               spc,
               desc,
               vname,
               prb_len,
               spc_len,
               desc_len,
               vname_len,
               nzread,
               *nmax,
               *nzmax};

  i64 unit = 0;
  VUKLUN("G", &unit, 1);
  const i64 code =
      *mode == 1 ? read_file(unit, file, c) : write_file(unit, file, c, named, embedded);
  if (unit != 0) VUKLUN("F", &unit, 1);
  if (code != 0) *info = code;
}
