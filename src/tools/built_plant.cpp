// What a generated plant solver was built for, and the check at its start that the plant's
// files still state it: a solver run on files changed since its build would lay out and
// read its arrays by sizes it was not built for and call models its dispatcher does not know.
#include "tools/built_plant.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/file_messages.h"
#include "datafiles/model_list.h"
#include "datafiles/mpd_file.h"
#include "datafiles/vuk_datafiles.h"
#include "host/host_init.h"
#include "include/fstring.h"
#include "options/option_table.h"
#include "options/vuk_options.h"
#include "platform/sparse/sparse_sizing.h"
#include "tools/plant_content.h"
#include "tools/vuk_tools.h"

namespace vuk::tools {

namespace {

BuiltModels g_built_models;

}  // namespace

i64 model_list_checksum(const char* entries, flen element_len, i64 count) {
  // FNV-1a over the entries, each ended by a line end.
  std::uint64_t h = 14695981039346656037ULL;
  const auto add = [&](char c) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  };
  for (i64 i = 0; i < count; ++i) {
    for (const char c :
         frtrim(std::string_view(entries + i * static_cast<i64>(element_len), element_len)))
      add(c);
    add('\n');
  }
  return static_cast<i64>((h ^ (h >> 31)) & 0x7fffffffULL);
}

void set_built_models(const BuiltModels& models) {
  g_built_models = models;
}

const BuiltModels& built_models() {
  return g_built_models;
}

}  // namespace vuk::tools

using vuk::flen;
using vuk::i64;

extern "C" void VUK_BLDCHK(const char* name, const i64* n, const i64* m, const i64* nz,
                           const i64* nmodel, const char* models, const i64* nbuilt,
                           const i64* mbuilt, const i64* zbuilt, const i64* kbuilt,
                           const i64* hbuilt, i64* istat, flen name_len, flen models_len) {
  namespace df = vuk::datafiles;
  *istat = 0;
  const std::string_view plant = vuk::frtrim(vuk::fview(name, name_len));
  const std::string mpd = df::shown_file_name(" ", plant, "MPD");
  const std::string msd = df::shown_file_name(" ", plant, "MSD");
  const auto built_for = [](const std::string& label, i64 now, i64 built) {
    return label + " = " + std::to_string(now) + " (built for " + label + " = " +
           std::to_string(built) + ")";
  };
  std::vector<std::string> changes;
  if (*n != *nbuilt) changes.push_back("  " + mpd + " gives " + built_for("N", *n, *nbuilt));
  if (*m != *mbuilt) changes.push_back("  " + mpd + " gives " + built_for("M", *m, *mbuilt));
  // The solver holds the non-zeros of the MSD file, or N*M without one.
  i64 io_status = 0;
  if (df::sparsity_file_exists(" ", plant, io_status)) {
    if (*nz != *zbuilt) changes.push_back("  " + mpd + " gives " + built_for("Nz", *nz, *zbuilt));
  } else {
    i64 dense = -1;
    if (__builtin_mul_overflow(*n, *m, &dense)) dense = -1;
    if (dense != *zbuilt) {
      changes.push_back("  Without " + msd + " the Jacobian is dense:");
      changes.push_back("  Nz = N*M = " + std::to_string(dense) +
                        " (built for Nz = " + std::to_string(*zbuilt) + ")");
    }
  }
  const i64 count = std::max<i64>(*nmodel, 0);
  if (count != *kbuilt) {
    changes.push_back("  " + mpd + " lists " + std::to_string(count) +
                      (count == 1 ? " model" : " models") + " (built for " +
                      std::to_string(*kbuilt) + ")");
  } else if (vuk::tools::model_list_checksum(models, models_len, count) != *hbuilt) {
    changes.push_back("  " + mpd + " lists other models or classes");
    changes.push_back("  than the solver was built for");
  }
  if (changes.empty()) {
    // The sizes are those of the build: the files' content must pass the build's checks too.
    i64 ncxn = 0;
    *istat = vuk::tools::check_plant_content(
        plant, count, *n, *m, *nz, df::model_list_entries(models, models_len, count), ncxn);
    return;
  }
  std::vector<std::string> body = {"",
                                   "  The plant's files changed since this solver was built:", ""};
  body.insert(body.end(), changes.begin(), changes.end());
  body.insert(body.end(), {"", "  Action : Please rebuild the solver (vukbld, then compile",
                           "  and link) from the files as they are now."});
  df::MessageUnits::current().to_std_and_printing(df::file_box(df::kFileErrorBox, body));
  *istat = -1;
}

namespace {

// An option that enters the work arrays' lengths: its name in the option files, its word,
// and the word the layout takes from it (its maximum over the cases, where it has one).
struct SizingOption {
  std::string_view keyword;
  vuk::i64* word;
  vuk::i64* sized;
};

}  // namespace

extern "C" void VUK_OPTCHK(const i64* n, const i64* m, const i64* nz, const i64* lrw,
                           const i64* liw, const i64* lcw, i64* istat) {
  namespace df = vuk::datafiles;
  namespace vh = vuk::host;
  *istat = 0;
  // The Hessian memories enter by their maxima over the cases, as the build took them.
  const std::array<SizingOption, 4> options = {
      {{"SQP Hessian Updates", &VUKPM3.sqp_updates, &VUKPM3.max_sqp_updates},
       {"QP Hessian Updates", &VUKPM3.qp_updates, &VUKPM3.max_qp_updates},
       {"Active Set Workspace", &VUKPM3.active_set_factor, &VUKPM3.active_set_factor},
       {"LU Work Space Factor", &VUKHSL.lu_work_factor, &VUKHSL.lu_work_factor}}};
  const i64 factor_read = VUKHSL.lu_work_factor;
  const auto fits = [&]() {
    vh::SizingInput in;
    in.n = *n;
    in.m = *m;
    in.nz = *nz;
    in.sqp_updates = VUKPM3.max_sqp_updates;
    in.qp_updates = VUKPM3.max_qp_updates;
    in.active_factor = VUKPM3.active_set_factor;
    // The ZEZ reader sized the factor work as a multiple of the factor, at least 3.
    const i64 read_with = std::max<i64>(factor_read, 3);
    i64 licn = OPTPT2.lu_factor_work / read_with;
    if (__builtin_mul_overflow(licn, std::max<i64>(VUKHSL.lu_work_factor, 3), &licn))
      licn = std::numeric_limits<i64>::max();
    in.lu_factor_work = licn;
    in.own_factor_work = USESPEXE() == 1;
    const vh::Workspace ws = vh::lay_out_workspace(in);
    return std::pair{!ws.overflow && ws.dim.lrw <= *lrw && ws.dim.liw <= *liw && ws.dim.lcw <= *lcw,
                     ws.dim};
  };
  const auto [fit, needed] = fits();
  if (fit) return;
  // The options named are those whose default alone would let the arrays suffice; when none
  // would, every one above its default.
  std::vector<const SizingOption*> named, raised;
  for (const SizingOption& o : options) {
    const vuk::options::Option* row = vuk::options::option_of(o.word);
    const i64 initial = row != nullptr && row->initial ? static_cast<i64>(*row->initial) : *o.sized;
    if (*o.sized <= initial) continue;
    raised.push_back(&o);
    const i64 kept = *o.sized;
    *o.sized = initial;
    if (fits().first) named.push_back(&o);
    *o.sized = kept;
  }
  if (named.empty()) named = raised;
  std::vector<std::string> body = {"", "  The options changed since this solver was built,",
                                   "  which sized its work arrays:", ""};
  for (const SizingOption* o : named) {
    const std::string_view source = vuk::options::option_source(o->word);
    body.push_back("  " + std::string(o->keyword) + " = " + std::to_string(*o->sized) +
                   (source.empty() ? std::string() : " (" + std::string(source) + ")"));
  }
  const auto length = [&](std::string_view label, i64 now, i64 built) {
    if (now > built)
      body.push_back("  needs " + std::string(label) + " = " + std::to_string(now) +
                     " (built for " + std::to_string(built) + ")");
  };
  if (!named.empty()) body.push_back("");
  length("LRW", needed.lrw, *lrw);
  length("LIW", needed.liw, *liw);
  length("LCW", needed.lcw, *lcw);
  body.insert(body.end(), {"", "  Action : Please rebuild the solver (vukbld, then compile",
                           "  and link) with the options as they are now."});
  df::MessageUnits::current().to_std_and_printing(df::file_box(df::kFileErrorBox, body));
  *istat = -1;
}
