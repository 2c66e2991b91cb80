// The variable data of the MVB file: variable and equation records, for several models the
// sorted tag index and the sparse index, and the model names of the model table.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "datafiles/file_messages.h"
#include "datafiles/mvb_file.h"
#include "datafiles/tag_index.h"
#include "datafiles/variable_description.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "runtime/vuk_runtime.h"

namespace vuk::datafiles {
namespace {

using namespace mvb;
namespace ft = vuk::fortran;

// The work array of VUK_MVDBIN holds the sorted order of this many variables.
constexpr i64 kSortWorkCapacity = 200000;

constexpr std::string_view kReadError = " MVB File Read Error: ";
constexpr std::string_view kWriteError = " MVB File Write Error: ";

// Fields of a variable entry.
constexpr flen kAtTag = 0, kAtDesc = 65, kAtX = 95, kAtXlb = 103, kAtXub = 111, kAtXsb = 119,
               kAtBnd = 127, kAtPrb = 128, kAtObjective = 129, kAtSecond = 130, kAtPrt = 131,
               kAtStr = 132, kAtSpc = 133, kAtWeight = 134, kAtReserved = 142,
               kAtReservedText = 150;
static_assert(kAtReservedText + 4 == kVariableEntryBytes);
static_assert(kVariablesPerRecord * kVariableEntryBytes <= kRecordBytes);
static_assert(kEquationsPerRecord * kEqDescLen <= kRecordBytes);
static_assert(kMaxSparseEntries * kSparseEntryBytes <= kRecordBytes);

template <class T>
void put(char* at, const T& value) {
  std::memcpy(at, &value, sizeof value);
}
template <class T>
T get(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::span<const std::byte> bytes_of(const std::vector<char>& b, flen n) {
  return std::as_bytes(std::span(b.data(), n));
}

struct Call {
  std::string_view dir, name;
  std::string file;
  char* title;
  flen title_len;
  i64 keepob;
  double* softw;
  i64* isort;
  i64 isort_capacity;
  i64 mode;
  MessageUnits units;

  char* title_line(int k) const { return title + static_cast<flen>(k - 1) * title_len; }
};

// The state of one call: its status, pool unit and soft-bound count.
class MvbCall {
 public:
  MvbCall(const Call& c, const VariableDescription& v, i64* istat) : c_(c), v_(v), istat_(istat) {}

  void run() {
    *istat_ = 1;
    VUK_VUKOB1.source = 1;
    VUKLUN("G", &unit_, 1);
    if (c_.mode > 0)
      read();
    else
      write();
    closing_boxes(*istat_, warning_, c_.file, OPTUIO.out_unit, kMvbValidation);
    if (unit_ != 0) VUKLUN("F", &unit_, 1);
  }

 private:
  const Call& c_;
  const VariableDescription& v_;
  i64* istat_;
  i64 unit_ = 0;
  bool open_ = false;
  bool warning_ = false;
  i64 soft_ = 0;  // soft-bounded variables so far

  VukMvbHeader& header() const { return VUK_MVBBIN.header; }
  void fail() { *istat_ = -1; }
  void line(const std::string& text) const { c_.units.line_to_std_and_printing(text); }

  void open_error_box() {
    c_.units.to_std_and_printing(
        file_box(kFileErrorBox, {"", "  Error opening MVB file " + c_.file,
                                 "  Action : Please check for existence of this file."}));
    fail();
  }

  // Opens the file and reads a header this library can have written; false (with the open
  // box) otherwise.
  bool open_with_header() {
    i64 status = -1;
    if (unit_ != 0)
      VUK_OPEN(&unit_, c_.dir.data(), c_.name.data(), "MVB", kOpenOld.data(), &status,
               c_.dir.size(), c_.name.size(), 3, kOpenOld.size());
    open_ = status == 0;
    if (!open_ || !read_header(unit_) || !sound_header(header())) {
      open_error_box();
      return false;
    }
    return true;
  }

  void close() {
    if (!open_) return;
    i64 status = 0;
    VUK_CLOSE(&unit_, "STATUS=KEEP", &status, 11);
    open_ = false;
  }

  // The sizes of the call against those of the header.
  bool sizes_agree(std::string_view prefix) {
    const auto differ = [&](std::string_view what, i64 asked, i64 held) {
      line(std::string(prefix) + "Number of " + std::string(what) + " requested " +
           ft::fmt_i(asked, 6));
      line("   not equal to number of " + std::string(what) + " in file " + ft::fmt_i(held, 6));
      fail();
    };
    if (header().n != v_.n) {
      differ("variables", v_.n, header().n);
      return false;
    }
    if (header().m != v_.m) {
      differ("equations", v_.m, header().m);
      return false;
    }
    return true;
  }

  bool read_record(i64 record, std::vector<char>& b) {
    if (read_bytes(unit_, record, std::as_writable_bytes(std::span(b)))) return true;
    open_error_box();
    return false;
  }

  bool write_record(i64 record, const std::vector<char>& b, flen used) {
    if (write_bytes(unit_, record, bytes_of(b, used))) return true;
    line(std::string(kWriteError) + "the file " + c_.file + " could not be written completely");
    fail();
    return false;
  }

  // ---- reading

  void read() {
    const InfiniteBound inf(VUKBN1.infinite_bound);
    preset_bounds(v_, inf);
    preset_marks_not_given(v_);
    if (open_with_header() && sizes_agree(kReadError)) {
      if (header().pending != 0) {
        line(std::string(kReadError) + "the variable data of " + c_.file +
             " have not been written");
        fail();
      } else {
        read_sections();
      }
    }
    close();
  }

  void read_sections() {
    for (int k = 1; k <= kTitles; ++k)
      fassign(c_.title_line(k), c_.title_len, fview(VUK_MVBCHR.titles[k - 1], kTitleLen));
    std::vector<char> b(kRecordBytes);
    const VukMvbHeader& h = header();
    for (i64 r = 1; r <= h.variable_records; ++r) {
      if (!read_record(h.variable_first + r - 1, b)) return;
      const i64 first = kVariablesPerRecord * (r - 1) + 1;
      const i64 last = std::min(kVariablesPerRecord * r, v_.n);
      for (i64 i = first; i <= last; ++i)
        read_variable(i, b.data() + (i - first) * kVariableEntryBytes);
      for (i64 i = first; i <= last; ++i)
        if (v_.BND(i) == 'T') soft_bound_read(i, b.data() + (i - first) * kVariableEntryBytes);
    }
    for (i64 r = 1; r <= h.equation_records; ++r) {
      if (!read_record(h.equation_first + r - 1, b)) return;
      const i64 first = kEquationsPerRecord * (r - 1) + 1;
      const i64 last = std::min(kEquationsPerRecord * r, v_.m);
      for (i64 j = first; j <= last; ++j)
        std::memcpy(v_.EQDESC(j), b.data() + (j - first) * kEqDescLen, kEqDescLen);
    }
    const ValidationResult checks = validate_and_count(v_, c_.units, style());
    if (checks.error) fail();
    warning_ = checks.warning;
  }

  ValidationStyle style() const {
    ValidationStyle s = kMvbValidation;
    s.check_objective_marks = c_.keepob == 0;
    return s;
  }

  void read_variable(i64 i, const char* e) {
    std::memcpy(v_.TAG(i), e + kAtTag, kTagLen);
    std::memcpy(v_.DESC(i), e + kAtDesc, kDescLen);
    v_.X(i) = get<double>(e + kAtX);
    v_.XLB(i) = get<double>(e + kAtXlb);
    v_.XUB(i) = get<double>(e + kAtXub);
    v_.XSB(i) = get<double>(e + kAtXsb);
    v_.BND(i) = e[kAtBnd];
    v_.PRB(i) = e[kAtPrb];
    v_.PRT(i) = e[kAtPrt];
    v_.STR(i) = get<std::int8_t>(e + kAtStr);
    v_.SPC(i) = e[kAtSpc];
    if (c_.keepob != 0) {
      v_.POB(i) = e[kAtObjective];
      v_.OOB(i) = e[kAtSecond];
      return;
    }
    switch (fupper_char(e[kAtObjective])) {
      case '*':
      case 'B':
        v_.POB(i) = v_.OOB(i) = '*';
        break;
      case 'P':
        v_.POB(i) = '*';
        v_.OOB(i) = ' ';
        break;
      case 'O':
        v_.POB(i) = ' ';
        v_.OOB(i) = '*';
        break;
      case ' ':
        v_.POB(i) = v_.OOB(i) = ' ';
        break;
      case '+':
        objective_mark(i, 0);
        break;
      case '-':
        objective_mark(i, 1);
        break;
      default:
        break;  // left not given: validation reports it
    }
  }

  // The variable marked as the objective, SENSE 1 minimise and 0 maximise; the last mark of
  // the file wins.
  void objective_mark(i64 i, i64 sense) {
    if (VUK_VUKOB1.source == 0) {
      const i64 earlier = VUK_VUKOB1.objective_var;
      if (earlier >= 1 && earlier <= v_.n) v_.POB(earlier) = v_.OOB(earlier) = ' ';
      const std::string earlier_desc =
          earlier >= 1 && earlier <= v_.n ? std::string(v_.DESC(earlier), kDescLen) : "";
      c_.units.to_std_and_printing(
          file_box(kFileErrorBox, {"", "  Objective function variable specifed multiple times",
                                   "  Variable " + std::string(v_.DESC(i), kDescLen) + " overrides",
                                   "  variable " + earlier_desc, "",
                                   "  Action: Specify only one variable with \"+\" or \"-\""}));
    }
    v_.POB(i) = v_.OOB(i) = '*';
    VUK_VUKOB1.sense = VUK_VUKOB1.sense_reconcile = VUK_VUKOB1.sense_optimize = sense;
    VUK_VUKOB1.source = 0;
    VUK_VUKOB1.objective_var = i;
  }

  void soft_bound_read(i64 i, const char* e) {
    if (soft_ == kSoftBoundCapacity) {
      line(std::string(kReadError) + "more than " + std::to_string(kSoftBoundCapacity) +
           " soft-bounded variables, from variable" + ft::fmt_i(i, 8) + " on");
      fail();
    }
    if (soft_ >= kSoftBoundCapacity) {
      ++soft_;
      return;
    }
    ++soft_;
    c_.softw[soft_ - 1] = get<double>(e + kAtWeight);
    VUK_MVBBIN.soft_bounded[soft_ - 1] = i;
  }

  // ---- writing

  void write() {
    if (open_with_header() && sizes_agree(kWriteError) && model_table_present() &&
        within_capacity() && rebuilt()) {
      if (c_.mode == -1) fill_template();
      if (write_indexes() && write_variables() && write_equations() && complete_model_table()) {
        for (int k = 1; k <= kTitles; ++k)
          fassign(VUK_MVBCHR.titles[k - 1], kTitleLen, fview(c_.title_line(k), c_.title_len));
        header().pending = 0;
        if (!write_header(unit_)) {
          line(std::string(kWriteError) + "the file " + c_.file +
               " could not be written completely");
          fail();
        }
      }
    }
    close();
  }

  // The model table the header names must be in the file before the sections that follow
  // it are written.
  bool model_table_present() {
    const VukMvbHeader& h = header();
    if (read_model_table(unit_, h.model_table_first + h.model_table_records - 1)) return true;
    open_error_box();
    return false;
  }

  // Refuses, before anything is written, data larger than the sort work array or the
  // soft-bound lists.
  bool within_capacity() {
    if (header().sorted_records > 0 && v_.n > c_.isort_capacity) {
      line(std::string(kWriteError) + "Number of variables" + ft::fmt_i(v_.n, 8) +
           " exceeds the tag index capacity" + ft::fmt_i(c_.isort_capacity, 8));
      fail();
      return false;
    }
    i64 soft = 0;
    for (i64 i = 1; i <= v_.n; ++i) soft += v_.BND(i) == 'T' ? 1 : 0;
    if (soft > kSoftBoundCapacity) {
      line(std::string(kWriteError) + "Number of soft-bounded variables" + ft::fmt_i(soft, 8) +
           " exceeds the maximum" + ft::fmt_i(kSoftBoundCapacity, 8));
      fail();
      return false;
    }
    return true;
  }

  // A file whose variable data were written before is marked pending again; its sizes,
  // record numbers and model table stay as they are.
  bool rebuilt() {
    if (header().pending == 1) return true;
    header().pending = 1;
    if (write_header(unit_)) return true;
    line(std::string(kWriteError) + "Problem writing current header data");
    fail();
    return false;
  }

  void fill_template() {
    const InfiniteBound inf(VUKBN1.infinite_bound);
    const bool extended = OPTEXT.extended_tags != 0;
    for (i64 i = 1; i <= v_.n; ++i) {
      template_variable(v_, i);
      template_tag_colons(v_, i, extended);
      v_.XLB(i) = -inf.b;
      v_.XUB(i) = inf.b;
      v_.XSB(i) = 2.0 * inf.b;
    }
    for (i64 j = 1; j <= v_.m; ++j) template_equation(v_, j);
  }

  bool write_indexes() {
    VukMvbHeader& h = header();
    h.sparse_entries = 0;
    if (h.sorted_records <= 0) return true;
    sort_keys(v_.n, v_.tag, kTagLen, c_.isort);
    std::vector<char> b(kRecordBytes);
    for (i64 r = 1; r <= h.sorted_records; ++r) {
      const i64 first = kSortedPerRecord * (r - 1);
      const i64 count = std::clamp<i64>(v_.n - first, 0, kSortedPerRecord);
      std::memcpy(b.data(), c_.isort + first, static_cast<flen>(count) * sizeof(i64));
      if (!write_record(h.sorted_first + r - 1, b, static_cast<flen>(count) * sizeof(i64)))
        return false;
    }
    const std::vector<SparseEntry> entries = sparse_index(v_.n, v_.tag, c_.isort);
    for (flen k = 0; k < entries.size(); ++k) {
      char* e = b.data() + k * kSparseEntryBytes;
      std::memcpy(e, entries[k].key.data(), kTagLen);
      put(e + kTagLen, entries[k].position);
    }
    if (!write_record(h.sparse_first, b, entries.size() * kSparseEntryBytes)) return false;
    h.sparse_entries = static_cast<i64>(entries.size());
    return true;
  }

  // The one character that carries POB, OOB and the objective mark.
  char objective_code(i64 i) {
    if (VUK_VUKOB1.objective_var == i) return VUK_VUKOB1.sense == 1 ? '-' : '+';
    const char pob = v_.POB(i), oob = v_.OOB(i);
    if (pob == '*' && oob == '*') return 'B';
    if (pob == '#' || oob == '#') return ' ';
    if (pob == '*') return 'P';
    if (oob == '*') return 'O';
    if (pob == ' ' && oob == ' ') return ' ';
    line(indexed_message(std::string(kWriteError) + "Index-", i, "   Undefined POB Specifier", 5));
    fail();
    return ' ';
  }

  double soft_bound_weight(i64 i) {
    if (v_.BND(i) != 'T') return 1.0;
    ++soft_;
    if (c_.keepob == 0) return c_.softw[soft_ - 1];
    if (VUK_MVBBIN.soft_bounded[soft_ - 1] == i) return c_.softw[soft_ - 1];
    for (i64 j = 1; j <= kSoftBoundCapacity; ++j)
      if (std::abs(VUK_MVBBIN.soft_bounded[j - 1]) == i) return c_.softw[j - 1];
    return 1.0;
  }

  void write_variable(i64 i, char* e) {
    std::memcpy(e + kAtTag, v_.TAG(i), kTagLen);
    std::memcpy(e + kAtDesc, v_.DESC(i), kDescLen);
    put(e + kAtX, v_.X(i));
    put(e + kAtXlb, v_.XLB(i));
    put(e + kAtXub, v_.XUB(i));
    put(e + kAtXsb, v_.XSB(i));
    e[kAtBnd] = v_.BND(i);
    e[kAtPrb] = v_.PRB(i);
    if (c_.keepob == 0) {
      e[kAtObjective] = objective_code(i);
      e[kAtSecond] = ' ';
    } else {
      e[kAtObjective] = v_.POB(i);
      e[kAtSecond] = v_.OOB(i);
    }
    e[kAtPrt] = v_.PRT(i);
    put(e + kAtStr, v_.STR(i));
    e[kAtSpc] = v_.SPC(i);
    put(e + kAtWeight, soft_bound_weight(i));
    put(e + kAtReserved, i64{0});
    std::memcpy(e + kAtReservedText, "    ", 4);
  }

  bool write_variables() {
    const VukMvbHeader& h = header();
    std::vector<char> b(kRecordBytes);
    for (i64 r = 1; r <= h.variable_records; ++r) {
      const i64 first = kVariablesPerRecord * (r - 1) + 1;
      const i64 last = std::min(kVariablesPerRecord * r, v_.n);
      for (i64 i = first; i <= last; ++i)
        write_variable(i, b.data() + (i - first) * kVariableEntryBytes);
      const i64 count = std::max<i64>(last - first + 1, 0);
      if (!write_record(h.variable_first + r - 1, b,
                        static_cast<flen>(count) * kVariableEntryBytes))
        return false;
    }
    return true;
  }

  bool write_equations() {
    const VukMvbHeader& h = header();
    std::vector<char> b(kRecordBytes);
    for (i64 r = 1; r <= h.equation_records; ++r) {
      const i64 first = kEquationsPerRecord * (r - 1) + 1;
      const i64 count = std::clamp<i64>(v_.m - first + 1, 0, kEquationsPerRecord);
      if (count > 0) std::memcpy(b.data(), v_.EQDESC(first), static_cast<flen>(count) * kEqDescLen);
      if (!write_record(h.equation_first + r - 1, b, static_cast<flen>(count) * kEqDescLen))
        return false;
    }
    return true;
  }

  // The single model's name: the file name part of NAME, upper-cased, from its last 32
  // characters. "\" and "/" both end a directory.
  std::string derived_model_name() const {
    const std::string_view name = c_.name.substr(0, std::min<flen>(c_.name.size(), 80));
    std::string upper(name.size(), ' ');
    VUK_UPPER(upper.data(), upper.size(), name.data(), name.size());
    std::string_view text = ftrim(upper);
    if (text.size() > kTableNameLen) text = text.substr(text.size() - kTableNameLen);
    const auto slash = text.find_last_of("\\/");
    if (slash != std::string_view::npos) text = text.substr(slash + 1);
    return std::string(text);
  }

  struct ModelNames {
    std::vector<char> names;  // 32 characters each
    std::vector<i64> first, second;
  };

  // The names and integers of the models: for several, those of the plant's CXN file.
  bool model_names(ModelNames& out) {
    const i64 nmt = header().nmt;
    if (nmt < 2) {
      out.names.assign(kTableNameLen, ' ');
      fassign(out.names.data(), kTableNameLen, derived_model_name());
      out.first = out.second = {1};
      return true;
    }
    std::string base = frtrim(c_.dir).empty() ? std::string(c_.name)
                                              : std::string(frtrim(c_.dir)) + std::string(c_.name);
    base = fpad(base, 80);
    const auto blank = base.find(' ');
    const i64 ipos = blank == std::string::npos ? 0 : static_cast<i64>(blank) + 1;
    const auto count = static_cast<flen>(nmt);
    constexpr flen kText = 80, kPname = 16, kPtext = 80;
    std::vector<i64> ima(count + 1), imb(count + 1), imc(count + 1), imd(count + 1), ime(count + 1),
        imf(count), mtxpos(count), mindex(count), spare(2);
    std::vector<char> mtext(count * kText, ' '), pname(kPname, ' '), ptext(kPtext, ' ');
    out.names.assign(count * kTableNameLen, ' ');
    i64 nmodel = nmt, ncxn = 0, nplant = 0, unused = 0, status = 0;
    const i64 lplant = 0, mode = 3;
    VUK_CXNFIL2(&nmodel, &ncxn, ima.data(), imb.data(), imc.data(), imd.data(), ime.data(),
                spare.data(), imf.data(), base.data(), &ipos, mtext.data(), mtxpos.data(),
                out.names.data(), spare.data(), pname.data(), mindex.data(), spare.data(),
                ptext.data(), spare.data(), &nplant, &lplant, &unused, &unused, &mode, &status,
                base.size(), kText, kTableNameLen, kPname, kPtext);
    if (status != 0) {
      line(std::string(kWriteError) + "Unable to read CXN file for Model Names");
      fail();
      return false;
    }
    out.first.assign(ima.begin(), ima.end() - 1);
    out.second.assign(imb.begin(), imb.end() - 1);
    return true;
  }

  bool complete_model_table() {
    const VukMvbHeader& h = header();
    ModelNames names;
    if (!model_names(names)) return false;
    for (i64 r = 1; r <= h.model_table_records; ++r) {
      const i64 record = h.model_table_first + r - 1;
      if (!read_model_table(unit_, record)) {
        open_error_box();
        return false;
      }
      for (i64 k = 1; k <= kModelsPerRecord; ++k) {
        const i64 j = kModelsPerRecord * (r - 1) + k;
        if (j > h.nmt) break;
        const auto at = static_cast<flen>(j - 1);
        std::memcpy(VUK_MVBCHR.names[k - 1], names.names.data() + at * kTableNameLen,
                    kTableNameLen);
        VUK_MVBBIN.model_first[k - 1] = names.first[at];
        VUK_MVBBIN.model_second[k - 1] = names.second[at];
      }
      if (!write_model_table(unit_, record)) {
        line(std::string(kWriteError) + "the file " + c_.file + " could not be written completely");
        fail();
        return false;
      }
    }
    return true;
  }
};

// The sort work array of VUK_MVDBIN, kept between calls.
std::vector<i64>& sort_work() {
  static std::vector<i64> work;
  if (work.empty()) work.resize(kSortWorkCapacity);
  return work;
}

void variable_data(const char* dir, const char* name, char* title, const i64* keepob, const i64* n,
                   const i64* m, i64* nlb, i64* nub, double* x, double* xlb, double* xub,
                   double* xsb, double* softw, i64* ilb, i64* iub, char* desc, char* tag,
                   char* eqdesc, char* bnd, char* prb, char* pob, char* oob, char* prt, int8_t* str,
                   char* spc, const i64* mode, i64* istat, i64* isort, i64 isort_capacity,
                   flen dir_len, flen name_len, flen title_len) {
  const VariableDescription v = call_arrays(n, m, x, xlb, xub, xsb, ilb, iub, desc, tag, eqdesc,
                                            bnd, prb, pob, oob, prt, str, spc);
  const Call c{fview(dir, dir_len),
               fview(name, name_len),
               file_name(fview(dir, dir_len), fview(name, name_len)),
               title,
               title_len,
               *keepob,
               softw,
               isort,
               isort_capacity,
               *mode,
               MessageUnits::current()};
  MvbCall(c, v, istat).run();
  if (*mode > 0) {
    *nlb = v.n;
    *nub = v.n;
  }
}

}  // namespace
}  // namespace vuk::datafiles

using vuk::flen;
using vuk::i64;

extern "C" {

void VUK_MVDRBN(const char* dir, const char* name, char* title, const i64*, const i64* keepob,
                const i64* n, const i64* m, i64* nlb, i64* nub, double* x, double* xlb, double* xub,
                double* xsb, double* softw, i64* ilb, i64* iub, i64*, char* desc, char* tag,
                char* eqdesc, char* bnd, char* prb, char* pob, char* oob, char* prt, int8_t* str,
                char* spc, const i64* mode, i64* istat, i64* isort, flen dir_len, flen name_len,
                flen title_len) {
  vuk::datafiles::variable_data(dir, name, title, keepob, n, m, nlb, nub, x, xlb, xub, xsb, softw,
                                ilb, iub, desc, tag, eqdesc, bnd, prb, pob, oob, prt, str, spc,
                                mode, istat, isort, std::max<i64>(*n, 0), dir_len, name_len,
                                title_len);
}

void VUK_MVDBIN(const char* dir, const char* name, char* title, const i64*, const i64* keepob,
                const i64* n, const i64* m, i64* nlb, i64* nub, double* x, double* xlb, double* xub,
                double* xsb, double* softw, i64* ilb, i64* iub, i64*, char* desc, char* tag,
                char* eqdesc, char* bnd, char* prb, char* pob, char* oob, char* prt, int8_t* str,
                char* spc, const i64* mode, i64* istat, flen dir_len, flen name_len,
                flen title_len) {
  std::vector<i64>& work = vuk::datafiles::sort_work();
  vuk::datafiles::variable_data(dir, name, title, keepob, n, m, nlb, nub, x, xlb, xub, xsb, softw,
                                ilb, iub, desc, tag, eqdesc, bnd, prb, pob, oob, prt, str, spc,
                                mode, istat, work.data(), static_cast<i64>(work.size()), dir_len,
                                name_len, title_len);
}

}  // extern "C"
