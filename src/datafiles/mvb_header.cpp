// The MPD part of the MVB file (record 1 and the model table) and the existence test of a
// model's data files.
#include <algorithm>
#include <cstring>
#include <string>

#include "datafiles/model_list.h"
#include "datafiles/mpd_file.h"
#include "datafiles/mvb_file.h"
#include "datafiles/vuk_datafiles.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "runtime/vuk_runtime.h"

namespace vuk::datafiles {
namespace {

using namespace mvb;

struct MpdArgs {
  std::string_view dir, name;
  char* title;
  flen title_len;
  i64 *n, *m, *nlb, *nub, *nz, *minrow, *maxrow, *ngroup;
  double* densty;
  char* models;
  flen models_len;
  i64* nmodel;
  i64 maxmdl;
  i64* nclass;

  char* title_line(int k) const { return title + static_cast<flen>(k - 1) * title_len; }
  char* model(i64 i) const { return models + static_cast<flen>(i - 1) * models_len; }
};

// Record 1 and the model table from the arguments; false when the file could not be opened
// or written.
bool write_mpd_part(const MpdArgs& a, const std::string& file) {
  const i64 unit = OPTUIO.data_unit;
  i64 status = 0;
  VUK_OPEN(&unit, a.dir.data(), a.name.data(), "MVB", kOpenNew.data(), &status, a.dir.size(),
           a.name.size(), 3, kOpenNew.size());
  if (status != 0) {
    opening_box(file);
    return false;
  }
  VukMvbHeader& h = VUK_MVBBIN.header;
  h.reserved_1 = 0;
  h.pending = 1;
  h.nmt = std::max<i64>(*a.nmodel, 1);
  set_record_map(h, *a.n, *a.m, h.nmt);
  h.n = *a.n;
  h.m = *a.m;
  h.nz = *a.nz;
  h.minrow = *a.minrow;
  h.maxrow = *a.maxrow;
  h.ngroup = *a.ngroup;
  h.densty = *a.densty;
  for (int k = 1; k <= kTitles; ++k)
    fassign(VUK_MVBCHR.titles[k - 1], kTitleLen, fview(a.title_line(k), a.title_len));
  bool ok = write_header(unit);
  if (*a.nmodel > 0) {
    fblank(&VUK_MVBCHR.names[0][0], sizeof VUK_MVBCHR.names);
    fblank(&VUK_MVBCHR.texts[0][0], sizeof VUK_MVBCHR.texts);
    std::fill(std::begin(VUK_MVBBIN.model_first), std::end(VUK_MVBBIN.model_first), 0);
    std::fill(std::begin(VUK_MVBBIN.model_second), std::end(VUK_MVBBIN.model_second), 0);
    for (i64 r = 1; r <= h.nmt / kModelsPerRecord + 1 && ok; ++r) {
      fblank(&VUK_MVBCHR.entries[0][0], sizeof VUK_MVBCHR.entries);
      for (i64 k = 1; k <= kModelsPerRecord; ++k) {
        const i64 i = kModelsPerRecord * (r - 1) + k;
        if (i > *a.nmodel) break;
        fassign(VUK_MVBCHR.entries[k - 1], kModelListLen, fview(a.model(i), a.models_len));
      }
      ok = write_model_table(unit, 1 + r);
    }
  }
  i64 close_status = 0;
  VUK_CLOSE(&unit, "STATUS=KEEP", &close_status, 11);
  if (!ok) opening_box(file);
  return ok;
}

// Record 1 and the model table into the arguments; false when the file could not be opened or
// a record it names could not be read.
bool read_mpd_part(const MpdArgs& a, const std::string& file, bool& too_many) {
  const i64 unit = OPTUIO.data_unit;
  i64 status = 0;
  VUK_OPEN(&unit, a.dir.data(), a.name.data(), "MVB", kOpenOld.data(), &status, a.dir.size(),
           a.name.size(), 3, kOpenOld.size());
  if (status != 0) {
    opening_box(file);
    return false;
  }
  const VukMvbHeader& h = VUK_MVBBIN.header;
  bool ok = read_header(unit) && sound_header(h);
  if (ok) {
    *a.n = h.n;
    *a.m = h.m;
    *a.nz = h.nz;
    *a.minrow = h.minrow;
    *a.maxrow = h.maxrow;
    *a.ngroup = h.ngroup;
    *a.densty = h.densty;
    *a.nlb = h.n;
    *a.nub = h.n;
    for (int k = 1; k <= kTitles; ++k)
      fassign(a.title_line(k), a.title_len, fview(VUK_MVBCHR.titles[k - 1], kTitleLen));
    *a.nmodel = 0;
    *a.nclass = 0;
    // An entry without a comma keeps the class word of the entry before; each file starts
    // from a blank word.
    char name[kModelNameLen];
    char word[kClassWordLen];
    fblank(word, sizeof word);
    bool stop = false;
    for (i64 r = 1; r <= h.model_table_records && ok && !stop; ++r) {
      ok = read_model_table(unit, h.model_table_first + r - 1);
      for (i64 k = 1; k <= kModelsPerRecord && ok; ++k) {
        if (*a.nclass >= h.nmt) break;
        ++*a.nclass;
        fblank(name, sizeof name);
        i64 ierr = 0;
        VUK_ELEMENT(VUK_MVBCHR.entries[k - 1], name, word, ",", "S", &ierr, kModelListLen,
                    sizeof name, sizeof word, 1, 1);
        const std::string_view w(word, sizeof word);
        if (w == "PMLSTD" || w == "PMLMSD") fassign(word, sizeof word, stored_class_word(w));
        if (VUK_ISLETTER(name, 1) == kFalse) {
          invalid_model_box(file, *a.nmodel + 1);
          *a.nmodel = 0;
          stop = true;
          break;
        }
        ++*a.nmodel;
        if (*a.nmodel <= a.maxmdl)
          fassign(a.model(*a.nmodel), a.models_len,
                  model_list_entry(fview(name, sizeof name),
                                   stored_class_word(fview(word, sizeof word))));
      }
    }
  }
  i64 close_status = 0;
  VUK_CLOSE(&unit, "STATUS=KEEP", &close_status, 11);
  if (!ok) {
    opening_box(file);
    return false;
  }
  too_many = *a.nmodel > a.maxmdl;
  return true;
}

}  // namespace
}  // namespace vuk::datafiles

using vuk::flen;
using vuk::i64;

extern "C" {

void VUK_MPDBIN(const char* dir, const char* name, char* title, const i64*, i64* n, i64* m,
                i64* nlb, i64* nub, i64* nz, i64* minrow, i64* maxrow, i64* ngroup, double* densty,
                char* models, i64* nmodel, const i64* maxmdl, i64* nclass, i64*, i64*, i64*,
                const i64* mode, i64* istat, flen dir_len, flen name_len, flen title_len,
                flen models_len) {
  using namespace vuk::datafiles;
  const MpdArgs a{vuk::fview(dir, dir_len),
                  vuk::fview(name, name_len),
                  title,
                  title_len,
                  n,
                  m,
                  nlb,
                  nub,
                  nz,
                  minrow,
                  maxrow,
                  ngroup,
                  densty,
                  models,
                  models_len,
                  nmodel,
                  *maxmdl,
                  nclass};
  const std::string file = mvb::file_name(a.dir, a.name);
  if (*mode != 0 && *mode != 1 && *mode != 2) {
    invalid_mode_box(file);
    *istat = -1;
    return;
  }
  if (*mode == 0) {
    if (*nmodel > *maxmdl) {
      too_many_models_box(file, *nmodel, *maxmdl);
      *istat = -1;
      return;
    }
    if (!write_mpd_part(a, file)) *istat = -1;
    return;
  }
  bool too_many = false;
  if (!read_mpd_part(a, file, too_many)) {
    *istat = -1;
    return;
  }
  if (*mode == 1 && too_many) {
    too_many_models_box(file, *nmodel, *maxmdl);
    *istat = -1;
    return;
  }
  i64 io_status = 0;
  if (!sparsity_file_exists(a.dir, a.name, io_status))
    dense_defaults(kDenseNonzeroCap, n, m, nz, minrow, maxrow, ngroup, densty);
}

void VUK_INQMDL(const char* dir, const char* name, const char* ext, i64* exists, i64* istat,
                flen dir_len, flen name_len, flen ext_len) {
  using namespace vuk::datafiles;
  *exists = vuk::kFalse;
  *istat = 0;
  i64 unit = 0;
  VUKLUN("G", &unit, 1);
  const std::string_view e = vuk::fview(ext, ext_len);
  const std::string kind = vuk::fupper(e.substr(0, std::min<flen>(3, e.size())));
  const bool ruv_exactly = vuk::fequal(e, "RUV");
  char answer[1] = {' '};
  if (kind != "RUV" && kind != "MPD") {
    *istat = -1;
  } else if (vuk::options::opt_int("MVFT") != 0) {
    VUK_INQUIRE(&unit, dir, name, "MVB", "EXIST", answer, exists, istat, dir_len, name_len, 3, 5,
                sizeof answer);
    if (vuk::is_true(*exists) && *istat == 0 && ruv_exactly) {
      i64 status = 0;
      if (unit == 0) {
        status = -1;
      } else {
        VUK_OPEN(&unit, dir, name, "MVB", mvb::kOpenOld.data(), &status, dir_len, name_len, 3,
                 mvb::kOpenOld.size());
      }
      if (status != 0) {
        // The file exists but cannot be opened: the answer stays true with the open's status.
        *istat = status;
      } else {
        const bool read = mvb::read_header(unit);
        *exists = vuk::logical(read && VUK_MVBBIN.header.pending == 0);
        if (!read) *istat = 1;
      }
      i64 close_status = 0;
      if (unit != 0) VUK_CLOSE(&unit, "STATUS=KEEP", &close_status, 11);
    }
  } else {
    VUK_INQUIRE(&unit, dir, name, ext, "EXIST", answer, exists, istat, dir_len, name_len, ext_len,
                5, sizeof answer);
    if (vuk::is_true(*exists) && ruv_exactly)
      VUK_INQUIRE(&unit, dir, name, "MPD", "EXIST", answer, exists, istat, dir_len, name_len, 3, 5,
                  sizeof answer);
  }
  if (unit != 0) VUKLUN("F", &unit, 1);
}

}  // extern "C"
