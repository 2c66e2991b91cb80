// The build of a stand-alone plant solver: the build command from "bldpar.txt", the plants'
// data files, then the generated dispatcher and main program. Any failure ends the process.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/cxn_file.h"
#include "datafiles/file_messages.h"
#include "datafiles/model_list.h"
#include "datafiles/msd_file.h"
#include "datafiles/vuk_datafiles.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/stop.h"
#include "platform/fortran/units.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"
#include "tools/built_plant.h"
#include "tools/plant_checks.h"
#include "tools/plant_content.h"
#include "tools/template_files.h"
#include "tools/vuk_tools.h"

namespace {

using vuk::flen;
using vuk::i64;
namespace ft = vuk::fortran;
namespace tl = vuk::tools;

constexpr flen kCommandLen = 80;
constexpr i64 kMaxWords = 100;
constexpr flen kWordLen = 32;
constexpr flen kKeywordLen = 10;
constexpr flen kTitleLen = 80;
constexpr i64 kBuildRun = 10;
// The plant-count line goes to this unit, whatever the STD unit is.
constexpr i64 kPlantCountUnit = 20;

// Working sizes kept between the steps of a build, and from one build to the next in a process.
struct BuildState {
  i64 n = 0, m = 0, nlb = 0, nub = 0, nz = 0, minrow = 0, maxrow = 0, ngroup = 0;
  double densty = 0.0;
  i64 nmodel = 0;
  i64 nclass = 0;
  i64 total_models = 0;
  i64 licn = 0;
  i64 ncxn = 0;
};
BuildState g_build;
// The plants of the build with their model lists, in the order of the command.
std::vector<tl::PlantModels> g_plants;

void std_lines(std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) tl::to_std(line);
}

[[noreturn]] void abort_build() {
  std_lines({"", std::string(tl::kIndent) + "Procedure REVARER aborted due to error"});
  ft::error_stop();
}

void check(i64 status) {
  if (status < 0) abort_build();
}

// Reads a plant's MPD file into the working sizes, its model list into MODELS from element
// FIRST on, with the room that is left there.
void read_plant(std::string_view plant, char* models, flen models_len, i64 first, i64 maxmdl) {
  std::array<char, 5 * kTitleLen> title;
  vuk::fblank(title.data(), title.size());
  const i64 iflag = 0;
  const i64 mode = 1;
  const i64 room = std::max<i64>(maxmdl - (first - 1), 0);
  i64 x1 = 0, x2 = 0, x3 = 0;
  i64 status = 0;
  BuildState& b = g_build;
  VUK_MPDFIL(" ", plant.data(), title.data(), &iflag, &b.n, &b.m, &b.nlb, &b.nub, &b.nz, &b.minrow,
             &b.maxrow, &b.ngroup, &b.densty, models + (first - 1) * static_cast<i64>(models_len),
             &b.nmodel, &room, &b.nclass, &x1, &x2, &x3, &mode, &status, 1, plant.size(), kTitleLen,
             models_len);
  check(status);
  const i64 listed = std::min(b.nmodel, room);
  g_plants.push_back({std::string(plant), vuk::datafiles::model_list_entries(
                                              models + (first - 1) * static_cast<i64>(models_len),
                                              models_len, listed)});
}

// The plant's options: its ZEZ file, with the two Hessian-update counts at their maxima over
// the solution cases, and its connection and sparsity files; MODELS is its model list.
void read_options(std::string_view plant, i64 lun1, std::span<const std::string> models) {
  BuildState& b = g_build;
  vuk::fassign(OPTFIL.path, sizeof OPTFIL.path, plant);
  OPTFIL.length = static_cast<i64>(vuk::ftext_len(plant)) + 1;

  std::array<char, 5 * kTitleLen> title;
  vuk::fblank(title.data(), title.size());
  const i64 iflag = 0;
  const i64 mode = 1;
  i64 status = 0;
  VUK_PPDFIL(" ", plant.data(), title.data(), &iflag, &b.n, &b.nz, &b.licn, &mode, &status, 1,
             plant.size(), kTitleLen);
  check(status);
  VUKPM3.max_sqp_updates = 0;
  VUKPM3.max_qp_updates = 0;
  for (i64 solution_case = 0; solution_case <= 3; ++solution_case) {
    VUK_PPDMAP(&solution_case);
    VUKPM3.max_sqp_updates = std::max(VUKPM3.max_sqp_updates, VUKPM3.sqp_updates);
    VUKPM3.max_qp_updates = std::max(VUKPM3.max_qp_updates, VUKPM3.qp_updates);
  }
  VUKPM3.sqp_updates = VUKPM3.max_sqp_updates;
  VUKPM3.qp_updates = VUKPM3.max_qp_updates;

  const bool has_cxn = tl::data_file_exists(" ", plant, "CXN", lun1);
  if (!has_cxn && b.nclass > 1) {
    // The solver lays a plant of several models out by its connection file alone.
    const std::string cxn(vuk::frtrim(
        vuk::datafiles::cxn_file_name(vuk::fpad(plant, 80), static_cast<i64>(plant.size()) + 1)));
    const std::string mpd = vuk::datafiles::shown_file_name(" ", plant, "MPD");
    const std::string body[] = {"",
                                "  " + mpd + " lists " + std::to_string(b.nclass) + " models; the",
                                "  plant connection data file " + cxn + ", which",
                                "  places them, is missing.",
                                "",
                                "  Action : Please supply " + cxn + "."};
    for (const std::string& line : vuk::datafiles::file_box(vuk::datafiles::kFileErrorBox, body))
      tl::to_std(line);
    abort_build();
  }
  const bool has_msd = tl::data_file_exists(" ", plant, "MSD", lun1);
  if (!has_msd) {
    // Without a sparsity file the Jacobian is taken as dense.
    b.nz = b.n * b.m;
    b.minrow = b.n;
    b.maxrow = b.n;
    b.ngroup = b.n;
    b.densty = 100.0;
  }
  check(tl::check_plant_content(plant, b.nclass, b.n, b.m, b.nz, models, b.ncxn));
}

}  // namespace

extern "C" void VUK_GETCOM(const i64* unit, const char* name, const char* ext, char* cmd,
                           i64* status, flen name_len, flen ext_len, flen cmd_len) {
  *status = 0;
  i64 ierr = 0;
  VUK_OPEN(unit, " ", name, ext, "STATUS=OLD", &ierr, 1, name_len, ext_len, 10);
  if (ierr != 0) {
    std_lines({std::string(tl::kIndent) + "Error opening build parameters file ", ""});
    *status = -1;
    return;
  }
  flen pos = 0;
  std::string line;
  while (ft::read_record(*unit, line) == ft::kOk) {
    line = vuk::fpad(line, tl::kRecordLen);
    const flen len = vuk::ftext_len(line);
    if (len < 1) break;
    if (pos + len + 1 > cmd_len) {
      std_lines({std::string(tl::kIndent) + "Error: Command string buffer too small ", ""});
      *status = -1;
      return;
    }
    vuk::fassign(cmd + pos, len + 1, vuk::ftrim(line));
    pos += len + 1;
  }
  VUK_CLOSE(unit, "STATUS=DELETE", &ierr, 13);
  if (ierr != 0) {
    std_lines({std::string(tl::kIndent) + "Error: Unable to close build parameters file ", ""});
    *status = -1;
  }
}

extern "C" void VUK_PARSE(const char* line, char* words, i64* nwords, const i64* /*icmp*/,
                          i64* status, flen line_len, flen words_len) {
  *nwords = 0;
  *status = 0;
  i64 pos = 1;
  for (i64 i = 0; i < kMaxWords; ++i) {
    char word[kKeywordLen];
    VUK_GETKEYW(word, sizeof word, line, &pos, line_len);
    char* element = words + i * static_cast<i64>(words_len);
    vuk::fassign(element, words_len, std::string_view(word, sizeof word));
    if (vuk::ftext_len(std::string_view(word, sizeof word)) == 0) break;
    ++*nwords;
  }
  if (VUK_ISALPHA(words, std::min<flen>(words_len, 1)) == 0) {
    std_lines({std::string(tl::kIndent) + "  ERROR PARSING COMMAND LINE", ""});
    *status = -1;
  }
}

extern "C" void VUK_RESMAK(const i64* namlen, const void* /*unused*/, const i64* maxdmd,
                           char* dmdlst, const i64* nsi, const i64* ntm, const i64* nymax,
                           const i64* ndmdx, const i64* ndmdw, const i64* maxmdl, i64* iclass,
                           char* models, char* mtype, const i64* nzcap, flen dmdlst_len,
                           flen models_len, flen mtype_len) {
  OPTPBS.severity = kBuildRun;
  VUK_INIT();
  g_plants.clear();

  const i64 out = VUK_INT("OUT", 3);
  i64 ierr = 0;
  VUK_OPEN(&out, " ", "revarer", "err", " ", &ierr, 1, 7, 3, 1);
  if (ierr != 0) {
    // The log is a copy only: its messages reach the console instead.
    tl::to_std(std::string(tl::kIndent) +
               "Warning: revarer.err cannot be opened; its messages go to the console");
  }

  i64 status = 0;
  const i64 lun1 = VUK_INT("LUN1", 4);
  const i64 lun2 = VUK_INT("LUN2", 4);
  std::array<char, kCommandLen> command;
  vuk::fblank(command.data(), command.size());
  VUK_GETCOM(&lun2, "bldpar", "txt", command.data(), &status, 6, 3, command.size());
  check(status);

  std::vector<char> word_buffer(kMaxWords * kWordLen, ' ');
  const auto word = [&](i64 k) {
    return word_buffer.data() + (k - 1) * static_cast<i64>(kWordLen);
  };
  const auto word_text = [&](i64 k) { return std::string_view(word(k), kWordLen); };
  i64 nwords = 0;
  const i64 icmp = VUK_INT("ICMP", 4);
  VUK_PARSE(command.data(), word_buffer.data(), &nwords, &icmp, &status, command.size(), kWordLen);
  check(status);

  const i64 plants = nwords >= 3 ? nwords - 2 : 1;
  vuk::fassign(word(plants + 1), kWordLen, vuk::fupper(vuk::runtime::ltrim(word_text(plants + 1))));
  const std::string_view mode_word = word_text(plants + 1);
  char mode = ' ';
  if (mode_word.starts_with("OPT")) {
    mode = 'O';
  } else if (mode_word.starts_with("SPA")) {
    mode = 'S';
  } else {
    const std::string in(tl::kIndent);
    std_lines({in + "First parameter to REVARER not supported", in + "The first parameter given is",
               "", in + std::string(mode_word)});
    abort_build();
  }
  const bool main_program = vuk::ftrim(vuk::fupper(word_text(plants + 2))) != "NOTMP";

  read_plant(vuk::frtrim(word_text(1)), models, models_len, 1, *maxmdl);
  g_build.total_models = g_build.nmodel;
  if (plants >= 2) {
    ft::write_record(kPlantCountUnit, "");
    ft::write_record(kPlantCountUnit, " ---> Number of USRVUK Plants = " + ft::fmt_i(plants, 3));
    for (i64 k = 2; k <= plants; ++k) {
      read_plant(vuk::frtrim(word_text(k)), models, models_len, g_build.total_models + 1, *maxmdl);
      g_build.total_models += g_build.nmodel;
    }
  }
  const std::string plant(vuk::frtrim(word_text(plants)));
  // The solver is built for the last plant's models, whose entries end the list.
  const char* last_plant_models =
      models + (g_build.total_models - g_build.nmodel) * static_cast<i64>(models_len);
  vuk::tools::set_built_models(
      {g_build.nmodel,
       vuk::tools::model_list_checksum(last_plant_models, models_len, g_build.nmodel)});

  if (mode == 'S' && g_build.nmodel > 1) {
    const std::string in(tl::kIndent);
    std_lines({in + vuk::fpad("Sparsity build error:", 44),
               in + vuk::fpad("Number of models inferred by MPD data is", 44),
               in + vuk::fpad("greater than one.", 44)});
    abort_build();
  }
  // Everything the build writes, from what: each checked before anything is written.
  const std::string stem = mode == 'O' ? "vukopt" : "vukspd";
  std::vector<tl::Generated> generated = {{"vukres.tmp", "vukres.f"}};
  if (main_program) generated.push_back({stem + ".tmp", stem + ".f"});
  check(tl::check_generated_files(lun1, generated));
  const std::vector<tl::Generated> templates = {
      {"vukres.tmp", "vukres.f"}, {"vukopt.tmp", "vukopt.f"}, {"vukspd.tmp", "vukspd.f"}};
  // The dispatcher's IF lines tell models apart by eight characters.
  constexpr i64 kDispatchedName = 8;
  check(tl::check_model_names(g_plants, std::min(*namlen, kDispatchedName),
                              tl::reserved_names(lun1, templates)));
  check(tl::check_collocation_files(g_plants, *nsi, *ntm, *nymax));
  if (mode == 'O')
    read_options(plant, lun1,
                 vuk::datafiles::model_list_entries(last_plant_models, models_len, g_build.nmodel));
  const BuildState& s = g_build;
  check(tl::check_work_lengths(
      plant,
      main_program ? std::optional(tl::main_program_inputs(s.n, s.m, s.nlb, s.nub, s.nz, s.licn,
                                                           s.ncxn, mode, *nzcap))
                   : std::nullopt,
      VUKAWS.derivative_work));

  const std::string res_template = vuk::fpad("vukres.tmp", tl::kRecordLen);
  const std::string res_output = vuk::fpad("vukres.f", tl::kRecordLen);
  const std::string plant32 = vuk::fpad(plant, 32);
  VUK_RESTMP(&lun1, res_template.data(), &lun2, res_output.data(), plant32.data(), models, mtype,
             dmdlst, iclass, namlen, &g_build.total_models, maxdmd, nsi, ntm, nymax, ndmdw, ndmdx,
             &status, res_template.size(), res_output.size(), plant32.size(), models_len, mtype_len,
             dmdlst_len);
  check(status);

  if (main_program) {
    const std::string main_template = vuk::fpad(stem + ".tmp", tl::kRecordLen);
    const std::string main_output = vuk::fpad(stem + ".f", tl::kRecordLen);
    const char mode_letter[1] = {mode};
    BuildState& b = g_build;
    VUK_GENTMP(&lun1, main_template.data(), &lun2, main_output.data(), &b.n, &b.m, &b.nlb, &b.nub,
               &b.nz, &b.licn, &b.ncxn, mode_letter, plant32.data(), nzcap, &status,
               main_template.size(), main_output.size(), 1, plant32.size());
    check(status);
  }
}
