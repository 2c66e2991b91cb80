// The model-dimensions (MPD) file: sizes at fixed line positions with their value in columns
// 11-20, then one class line per model.
#include "datafiles/mpd_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "datafiles/file_messages.h"
#include "datafiles/int_tables.h"
#include "datafiles/model_list.h"
#include "datafiles/text_fields.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/strings.h"

namespace vuk::datafiles {
namespace {

namespace ft = vuk::fortran;

constexpr flen kLineLen = 80;
constexpr int kTitles = 5;
constexpr i64 kProblemModels = VUK_MAX_UNITS;
constexpr flen kProblemEntryLen = 32;

// The status word of the last open, close or inquiry, handed to the external-data hook.
i64 g_io_status = 0;

// The model list and counters of the current problem.
struct ProblemModels {
  std::array<char, kProblemModels * kProblemEntryLen> models{};
  i64 nmodel = 0;
  i64 nclass = 0;
  i64 x1 = 0, x2 = 0, x3 = 0;
};
ProblemModels& problem_models() {
  static ProblemModels p;
  return p;
}

i64 saturated_product(i64 a, i64 b) {
  i64 r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? INT64_MIN : INT64_MAX;
  return r;
}

std::string quoted(const std::string& file) {
  return "\"" + file + "\"";
}

void error_box_to_std(std::initializer_list<std::string> body) {
  write_lines(OPTUIO.std_unit, file_box(kFileErrorBox, body));
}

void external_box(bool reading, const std::string& file) {
  const Lines box = file_box(
      kFileErrorBox,
      {"", reading ? "  Reading MPD data in external mode" : "  Writing MPD data in external mode",
       "  for file " + quoted(file) + "."});
  write_lines(OPTUIO.out_unit, box);
  write_lines(OPTUIO.std_unit, box);
}

void read_error_box(const std::string& file) {
  error_box_to_std({"", "  Reading model parameters file " + quoted(file) + ".",
                    "  Tryed to read improper variable type.", "",
                    "  Action : Please correct the errors in this file."});
}

void write_error_box(const std::string& file) {
  error_box_to_std({"", "  Writing model parameters file " + quoted(file) + ".",
                    "  The file could not be written completely.", "",
                    "  Action : Please check the space and access rights of its directory."});
}

// Which of N and M the file gave; a file that ends before them leaves the caller's values.
struct SizesRead {
  bool n = false;
  bool m = false;
};

// N and M are read from ten columns each, and a Jacobian without a sparsity file holds N*M
// entries, which the build, the solver's main program and the sparsity reader compute. A
// negative count in the file would size the generated solver's arrays below zero, and sizes
// whose product no 64-bit integer holds overflow that count: both are refused with a box
// naming the file.
bool sizes_are_counts(const std::string& file, i64 n, i64 m, const SizesRead& read) {
  const std::string heading = "  Reading model parameters file " + quoted(file) + ".";
  const std::string action = "  Action : Please correct the sizes in this file.";
  for (const auto& [size, given, count] :
       {std::tuple{n, read.n, "variables N"}, std::tuple{m, read.m, "equations M"}}) {
    if (size >= 0 || !given) continue;
    error_box_to_std(
        {"", heading, "",
         "  The number of " + std::string(count) + " = " + std::to_string(size) + " is negative.",
         "", action});
    return false;
  }
  i64 product = 0;
  if (!__builtin_mul_overflow(n, m, &product)) return true;
  error_box_to_std(
      {"", heading, "", "  The sizes N = " + std::to_string(n) + " and M = " + std::to_string(m),
       "  give N*M Jacobian entries, more than " + std::to_string(INT64_MAX) + ".", "", action});
  return false;
}

// Titles and sizes (lines 1-15). False on a field that is not a number of its kind.
bool read_sizes(LineReader& in, TextArray titles, i64* n, i64* m, i64* nlb, i64* nub, i64* nz,
                i64* minrow, i64* maxrow, i64* ngroup, double* densty, SizesRead& read) {
  std::string line;
  const bool keep_titles = OPTPBS.severity == 0 || OPTPBS.severity == 2;
  for (int k = 1; k <= kTitles; ++k)
    if (in.next(line) && keep_titles) titles.set(k, fpad(line, kLineLen));
  in.next(line);
  const auto integer = [&](i64* value, bool* given = nullptr) {
    if (!in.next(line)) return !in.failed();
    if (given) *given = true;
    return read_int_field(columns(line, 11, 20), *value);
  };
  bool ok = integer(n, &read.n) && integer(m, &read.m);
  if (ok) {
    in.next(line);  // the Nlb and Nub lines are not read: every variable owns both bounds
    in.next(line);
    *nlb = *n;
    *nub = *n;
    ok = integer(nz) && integer(minrow) && integer(maxrow) && integer(ngroup);
  }
  if (ok && in.next(line)) ok = read_real_field(columns(line, 11, 20), 3, *densty);
  return ok && !in.failed();
}

struct ModelCount {
  i64 nmodel = 0;
  i64 nclass = 0;
};

// Class lines from line 16 on, into MODELS(1..MAXMDL).
ModelCount read_class_lines(LineReader& in, TextArray models, i64 maxmdl, const std::string& file) {
  ModelCount c;
  // A class line without a comma keeps the class word of the line before; the first class
  // line of a file starts from a blank word.
  char name[kModelNameLen];
  char word[kClassWordLen];
  fblank(word, sizeof word);
  std::string line;
  while (in.next(line)) {
    // The line is cut to its 80 columns before it is trimmed, so that text beyond column 80
    // is never seen. Its case matters only for the word CLASS: the split upper-cases the rest.
    if (line.size() > kLineLen) line.resize(kLineLen);
    const flen first = ffirst_text(line);
    if (first == 0) continue;
    char* start = line.data() + (first - 1);
    const std::string_view text(start, line.size() - (first - 1));
    const auto gt = text.find('>');
    if (gt == std::string_view::npos || !fequal(fupper(text.substr(0, 5)), "CLASS")) continue;
    ++c.nclass;
    fblank(name, sizeof name);
    i64 ierr = 0;
    VUK_ELEMENT(start + gt + 1, name, word, ",", "S", &ierr, text.size() - gt - 1, sizeof name,
                sizeof word, 1, 1);
    const std::string_view w(word, sizeof word);
    if (w == "PMLSTD" || w == "PMLMSD") fassign(word, sizeof word, stored_class_word(w));
    if (VUK_ISLETTER(name, 1) == kFalse) {
      invalid_model_box(file, c.nmodel + 1);
      c.nmodel = 0;
      break;
    }
    ++c.nmodel;
    if (c.nmodel <= maxmdl)
      models.set(c.nmodel, model_list_entry(fview(name, sizeof name),
                                            stored_class_word(fview(word, sizeof word))));
  }
  return c;
}

}  // namespace

void opening_box(const std::string& file) {
  error_box_to_std(
      {"", "  Opening model parameters file " + quoted(file) + ".", "", open_action(file)});
}

void too_many_models_box(const std::string& file, i64 nmodel, i64 maxmdl) {
  const runtime::BoxStyle narrow{15, "+------------------- ERROR -------------------+",
                                 kBottomRule};
  write_lines(
      OPTUIO.std_unit,
      file_box(narrow, {"  Number of models inferred from model parameter",
                        "  data file " + quoted(file), "  is greater than the maximum allowed.", "",
                        "  Number inferred from MPD file =" + ft::fmt_i(nmodel, 6),
                        "  Maximum allowed               =" + ft::fmt_i(maxmdl, 6)}));
}

void invalid_model_box(const std::string& file, i64 number) {
  write_lines(OPTUIO.std_unit,
              file_box(kFileWarningBox,
                       {"", "  Reading model parameters file " + quoted(file) + ".",
                        "  Invalid model type-class format for model #" + ft::fmt_i(number, 4),
                        "  Existence of SUB file assumed"}));
}

void invalid_mode_box(const std::string& file) {
  error_box_to_std({"  Reading model parameters file " + quoted(file) + ".", "",
                    "  Invalid read option specified. ", "  Valid options are 0=WRITE, 1=READ."});
}

void dense_defaults(i64 nz_cap, i64* n, i64* m, i64* nz, i64* minrow, i64* maxrow, i64* ngroup,
                    double* densty) {
  *nz = std::min(saturated_product(*n, *m), nz_cap);
  *minrow = *n;
  *maxrow = *n;
  *ngroup = *n;
  *densty = 100.0;
}

void reset_mpd_state() {
  g_io_status = 0;
  problem_models() = ProblemModels{};
}

std::string_view problem_base_name() {
  const i64 len = std::clamp<i64>(OPTFIL.length - 1, 0, VUK_PROBLEM_PATH_LEN);
  return std::string_view(OPTFIL.path, static_cast<flen>(len));
}

bool sparsity_file_exists(std::string_view dir, std::string_view name, i64& io_status) {
  i64 unit = OPTUIO.data_unit;
  char text[1] = {' '};
  i64 exists = kFalse;
  VUK_INQUIRE(&unit, dir.data(), name.data(), "MSD", "EXIST", text, &exists, &io_status, dir.size(),
              name.size(), 3, 5, sizeof text);
  return is_true(exists);
}

}  // namespace vuk::datafiles

using vuk::flen;
using vuk::i64;
namespace df = vuk::datafiles;
namespace ft = vuk::fortran;

extern "C" {

void VUK_MPDEXT(const char*, const char*, char*, i64*, i64*, i64*, i64*, i64*, i64*, double*, char*,
                i64*, const i64*, i64*, const i64*, i64*, const i64*, i64*, const i64*, const i64*,
                i64*, flen, flen, flen, flen) {}

void VUK_MPDFIL(const char* dir, const char* name, char* title, const i64* iflag, i64* n, i64* m,
                i64* nlb, i64* nub, i64* nz, i64* minrow, i64* maxrow, i64* ngroup, double* densty,
                char* models, i64* nmodel, const i64* maxmdl, i64* nclass, i64* x1, i64* x2,
                i64* x3, const i64* mode, i64* istat, flen dir_len, flen name_len, flen title_len,
                flen models_len) {
  using namespace vuk::datafiles;
  *istat = 0;
  const std::string file =
      shown_file_name(vuk::fview(dir, dir_len), vuk::fview(name, name_len), "MPD");
  if ((*iflag & 1) != 0) {
    const i64 one = 1;
    VUK_MPDEXT(dir, name, title, n, m, nz, minrow, maxrow, ngroup, densty, models, nmodel, maxmdl,
               x1, &one, x2, &one, x3, &one, mode, &g_io_status, dir_len, name_len, title_len,
               models_len);
    *nlb = *n;
    *nub = *n;
    if (g_io_status == 0) return;
    external_box(*mode == 1 || *mode == 2, file);
    *istat = -1;
    return;
  }
  if (vuk::options::opt_int("MVFT") >= 1) {
    VUK_MPDBIN(dir, name, title, iflag, n, m, nlb, nub, nz, minrow, maxrow, ngroup, densty, models,
               nmodel, maxmdl, nclass, x1, x2, x3, mode, istat, dir_len, name_len, title_len,
               models_len);
    return;
  }
  if (*mode != 0 && *mode != 1 && *mode != 2) {
    invalid_mode_box(file);
    *istat = -1;
    return;
  }
  const i64 unit = OPTUIO.data_unit;
  const TextArray titles{title, title_len};
  const TextArray entries{models, models_len};

  if (*mode != 0) {
    VUK_OPEN(&unit, dir, name, "MPD", "STATUS=OLD, READONLY", &g_io_status, dir_len, name_len, 3,
             21);
    if (g_io_status != 0) {
      opening_box(file);
      *istat = -1;
      return;
    }
    LineReader in(unit);
    SizesRead read;
    if (!read_sizes(in, titles, n, m, nlb, nub, nz, minrow, maxrow, ngroup, densty, read)) {
      read_error_box(file);
      VUK_CLOSE(&unit, "STATUS=KEEP", &g_io_status, 11);
      *istat = -1;
      return;
    }
    if (!sizes_are_counts(file, *n, *m, read)) {
      VUK_CLOSE(&unit, "STATUS=KEEP", &g_io_status, 11);
      *istat = -1;
      return;
    }
    const ModelCount count = read_class_lines(in, entries, *maxmdl, file);
    *nclass = count.nclass;
    *nmodel = count.nmodel;
    VUK_CLOSE(&unit, "STATUS=KEEP", &g_io_status, 11);
    if (*nmodel > *maxmdl && *mode == 1) {
      too_many_models_box(file, *nmodel, *maxmdl);
      *istat = -1;
      return;
    }
    if (!sparsity_file_exists(vuk::fview(dir, dir_len), vuk::fview(name, name_len), g_io_status))
      dense_defaults(kDenseNonzeroCap, n, m, nz, minrow, maxrow, ngroup, densty);
    return;
  }

  if (*nmodel > *maxmdl) {
    too_many_models_box(file, *nmodel, *maxmdl);
    *istat = -1;
    return;
  }
  VUK_OPEN(&unit, dir, name, "MPD", "STATUS=NEW", &g_io_status, dir_len, name_len, 3, 10);
  if (g_io_status != 0) {
    opening_box(file);
    *istat = -1;
    return;
  }
  bool written = true;
  const auto put = [&](std::string_view line) { written &= ft::write_record(unit, line) == 0; };
  for (int k = 1; k <= kTitles; ++k) put(vuk::fpad(titles.get(k), kLineLen));
  put("");
  const std::array<std::pair<std::string_view, i64>, 8> sizes = {{{"N       =>", *n},
                                                                  {"M       =>", *m},
                                                                  {"Nlb     =>", *nlb},
                                                                  {"Nub     =>", *nub},
                                                                  {"Nz      =>", *nz},
                                                                  {"Minrow  =>", *minrow},
                                                                  {"Maxrow  =>", *maxrow},
                                                                  {"Ngroup  =>", *ngroup}}};
  for (const auto& [label, value] : sizes) put(std::string(label) + ft::fmt_i(value, 10));
  put("Densty  =>" + ft::fmt_f(*densty, 10, 3));
  for (i64 i = 1; i <= *nmodel; ++i) {
    const std::string_view entry = entries.get(i);
    const i64 len = std::max<i64>(VUK_STRLEN(entry.data(), entry.size()), 1);
    put("Class   => " + std::string(entry.substr(0, std::min<flen>(entry.size(), len))));
  }
  written &= ft::flush(unit) == 0;
  VUK_CLOSE(&unit, "STATUS=KEEP", &g_io_status, 11);
  if (!written) {
    write_error_box(file);
    *istat = -1;
  }
}

void PARDAT(i64* n, i64* m, i64* nlb, i64* nub, i64* nz, i64* minrow, i64* maxrow, i64* ngroup,
            double* densty, const i64* mode, i64* istat) {
  using namespace vuk::datafiles;
  ProblemModels& p = problem_models();
  const std::string_view path = problem_base_name();
  const i64 maxmdl = kProblemModels;
  VUK_MPDFIL(" ", path.data(), &OPTLBL.line[0][0], &OPTSWCH.external_mode, n, m, nlb, nub, nz,
             minrow, maxrow, ngroup, densty, p.models.data(), &p.nmodel, &maxmdl, &p.nclass, &p.x1,
             &p.x2, &p.x3, mode, istat, 1, path.size(), VUK_LABEL_WIDTH, kProblemEntryLen);
  i64 io_status = 0;
  if (*mode == 1 && !sparsity_file_exists(" ", path, io_status))
    dense_defaults(INT64_MAX, n, m, nz, minrow, maxrow, ngroup, densty);
}

}  // extern "C"
