// The content checks of a plant's sparsity and connection files that the build and a built
// solver's start share.
#include "tools/plant_content.h"

#include <array>
#include <optional>

#include "datafiles/cxn_file.h"
#include "datafiles/msd_file.h"
#include "datafiles/vuk_datafiles.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "runtime/vuk_runtime.h"
#include "tools/plant_checks.h"

namespace vuk::tools {

namespace {

constexpr flen kTextLen = 80;
constexpr flen kNameLen = 255;

// The number of connection equations of the connection file's header; -1 after the reader's
// box.
i64 connection_count(std::string_view plant, i64 nclass) {
  const std::string base = fpad(plant, kNameLen);
  const i64 ipos = static_cast<i64>(ftext_len(plant)) + 1;
  i64 nmodel = nclass;
  i64 ncxn = 0;
  std::array<i64, 8> scratch{};
  std::array<char, kTextLen> text;
  fblank(text.data(), text.size());
  const i64 lplant = 1;
  i64 nplant = 1;
  i64 pindex = 0;
  std::array<i64, 2> pint{};
  i64 unused1 = 0, unused2 = 0;
  const i64 header_only = 4;
  i64 status = 0;
  VUK_CXNFIL2(&nmodel, &ncxn, scratch.data(), scratch.data(), scratch.data(), scratch.data(),
              scratch.data(), scratch.data(), scratch.data(), base.data(), &ipos, text.data(),
              scratch.data(), text.data(), scratch.data(), text.data(), scratch.data(), &pindex,
              text.data(), pint.data(), &nplant, &lplant, &unused1, &unused2, &header_only, &status,
              base.size(), text.size(), text.size(), text.size(), text.size());
  return status < 0 ? -1 : ncxn;
}

}  // namespace

i64 check_plant_content(std::string_view plant, i64 nclass, i64 n, i64 m, i64 nz,
                        std::span<const std::string> models, i64& ncxn) {
  ncxn = 0;
  const bool has_cxn = data_file_exists(" ", plant, "CXN");
  if (has_cxn) {
    ncxn = connection_count(plant, nclass);
    if (ncxn < 0) {
      ncxn = 0;
      return -1;
    }
  }
  // The solver sizes its arrays by the MPD file and reads the others through them: what they
  // state of each other must agree before the solver relies on them.
  const bool has_msd = data_file_exists(" ", plant, "MSD");
  if (has_msd && datafiles::check_msd_file(plant, n, m, nz, ncxn) < 0) return -1;
  if (has_cxn) {
    const std::optional<i64> pattern = has_msd ? std::optional<i64>(nz) : std::nullopt;
    // The reference solver's start reads the connection file with room for one plant.
    constexpr i64 kSolverPlantRoom = 1;
    if (datafiles::check_cxn_layout(plant, nclass, n, m, pattern, models, collocation_layout_of,
                                    kSolverPlantRoom) < 0)
      return -1;
  }
  return 0;
}

}  // namespace vuk::tools
