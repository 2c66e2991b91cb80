// The checks of a plant's files that the build and a built solver's start share.
#include "tools/plant_checks.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/file_messages.h"
#include "dmd/collocation_sizes.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/option_table.h"
#include "options/vuk_options.h"
#include "platform/fortran/units.h"
#include "runtime/vuk_runtime.h"
#include "tools/template_files.h"
#include "tools/vuk_tools.h"

namespace vuk::tools {
namespace {

namespace df = datafiles;

// The box of a refusal on the STD unit; -1.
i64 refuse(const std::vector<std::string>& body) {
  for (const std::string& line : df::file_box(df::kFileErrorBox, body)) to_std(line);
  return -1;
}

// The file NAME split at its last dot, as the file layer takes a name and an extension.
std::pair<std::string, std::string> stem_and_extension(std::string_view file) {
  const auto dot = file.rfind('.');
  if (dot == std::string_view::npos) return {std::string(file), " "};
  return {std::string(file.substr(0, dot)), std::string(file.substr(dot + 1))};
}

// The lines of FILE read on UNIT; none when it cannot be opened.
std::optional<std::vector<std::string>> file_lines(i64 unit, std::string_view file) {
  const auto [stem, ext] = stem_and_extension(file);
  i64 ierr = 0;
  constexpr std::string_view kOld = "STATUS=OLD";
  VUK_OPEN(&unit, " ", stem.data(), ext.data(), kOld.data(), &ierr, 1, stem.size(), ext.size(),
           kOld.size());
  if (ierr != 0) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; fortran::read_record(unit, line) == fortran::kOk;) lines.push_back(line);
  close_kept(unit);
  return lines;
}

// A comment line or an empty one: the head of a fixed-form source.
bool comment_line(std::string_view line) {
  return ffirst_text(line) == 0 || line.find_first_of("Cc*!") == 0;
}

// LINES begin with comment lines of which one says they are generated from TEMPLATE_NAME.
bool says_generated_from(const std::vector<std::string>& lines, std::string_view template_name) {
  const std::string mark = "generated from " + std::string(template_name);
  for (const std::string& line : lines) {
    if (!comment_line(line)) break;
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find(mark) != std::string::npos) return true;
  }
  return false;
}

// Where a model stands: its plant's MPD file and its class line there.
struct ModelAt {
  std::string mpd;
  i64 line;
  df::ModelEntry model;  // upper-cased as the dispatcher takes it
  std::string where() const { return mpd + " class line " + std::to_string(line); }
};

std::vector<ModelAt> models_of(std::span<const PlantModels> plants) {
  std::vector<ModelAt> all;
  for (const PlantModels& p : plants) {
    const std::string mpd = df::shown_file_name(" ", p.plant, "MPD");
    for (std::size_t k = 0; k < p.entries.size(); ++k)
      all.push_back({mpd, static_cast<i64>(k) + 1, df::split_model_entry(fupper(p.entries[k]))});
  }
  return all;
}

bool fortran_name(std::string_view name) {
  return !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
         std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The words of an upper-cased statement: runs of letters, digits and _.
std::vector<std::string> words_of(std::string_view statement) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : statement) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The global names an upper-cased fixed-form statement defines: the program unit it heads
// (after the prefix and type words of a function) and the common block it declares.
std::vector<std::string> statement_names(std::string_view statement) {
  static const std::vector<std::string_view> prefixes = {
      "RECURSIVE", "PURE",   "ELEMENTAL", "INTEGER",   "REAL", "LOGICAL",
      "COMPLEX",   "DOUBLE", "PRECISION", "CHARACTER", "LEN",  "KIND"};
  static const std::vector<std::string_view> units = {"PROGRAM", "SUBROUTINE", "FUNCTION",
                                                      "MODULE",  "ENTRY",      "BLOCKDATA"};
  std::vector<std::string> names;
  const std::vector<std::string> words = words_of(statement);
  std::size_t k = 0;
  while (k < words.size() &&
         (std::find(prefixes.begin(), prefixes.end(), words[k]) != prefixes.end() ||
          std::isdigit(static_cast<unsigned char>(words[k][0]))))
    ++k;
  const bool block_data = k + 1 < words.size() && words[k] == "BLOCK" && words[k + 1] == "DATA";
  if (block_data) ++k;
  if (k + 1 < words.size() &&
      (block_data || std::find(units.begin(), units.end(), words[k]) != units.end()))
    names.push_back(words[k + 1]);
  // COMMON /NAME/ ...
  const std::size_t common = statement.find("COMMON");
  if (common != std::string_view::npos) {
    const std::size_t open = statement.find_first_not_of(' ', common + 6);
    if (open != std::string_view::npos && statement[open] == '/') {
      const std::size_t close = statement.find('/', open + 1);
      const std::vector<std::string> block = words_of(
          statement.substr(open + 1, close == std::string_view::npos ? 0 : close - open - 1));
      if (block.size() == 1) names.push_back(block.front());
    }
  }
  return names;
}

}  // namespace

bool is_collocation_class(std::string_view name, std::string_view class_word) {
  constexpr i64 kDmdstd = 2, kDmdmsd = 4;
  const i64 c = dispatcher_class(name, class_word);
  return c == kDmdstd || c == kDmdmsd;
}

std::optional<datafiles::OwnLayout> collocation_layout_of(const datafiles::ModelEntry& model) {
  if (!is_collocation_class(model.name, model.class_word)) return std::nullopt;
  const dmd::McdCheck mcd = dmd::check_mcd_file(options::opt_char("MDIR"), model.name);
  if (!mcd.layout || !mcd.layout->sizes) return std::nullopt;
  return datafiles::OwnLayout{mcd.layout->sizes->n, mcd.layout->sizes->m,
                              "the model collocation file " + mcd.file, mcd.file};
}

i64 check_generated_files(i64 unit, std::span<const Generated> files) {
  for (const Generated& g : files) {
    if (!open_template(unit, g.template_name)) return -1;
    close_kept(unit);
    const auto lines = file_lines(unit, g.template_name);
    if (!lines || !says_generated_from(*lines, g.template_name))
      return refuse({"", "  Template " + g.template_name + " does not say, in a comment",
                     "  line at its head, \"generated from " + g.template_name + "\":",
                     "  the build could not tell " + g.output + " from a file", "  of your own.",
                     "", "  Action : Please put that line at the head of the", "  template."});
  }
  for (const Generated& g : files) {
    const auto [stem, ext] = stem_and_extension(g.output);
    if (!data_file_exists(" ", stem, ext)) continue;
    const auto lines = file_lines(unit, g.output);
    if (lines && says_generated_from(*lines, g.template_name)) continue;
    return refuse({"", "  " + g.output + " is not a file the build generated:",
                   "  it lacks the line \"generated from " + g.template_name + "\"",
                   "  at its head. The build writes " + g.output + " and does",
                   "  not write over a file of yours.", "",
                   "  Action : Please rename " + g.output + " (a model routine",
                   "  belongs in a file named after its model)."});
  }
  return 0;
}

std::vector<std::string> reserved_names(i64 unit, std::span<const Generated> files) {
  std::vector<std::string> names;
  for (const Generated& g : files) {
    names.push_back(fupper(stem_and_extension(g.output).first));
    const auto lines = file_lines(unit, g.template_name);
    if (!lines) continue;
    for (std::string line : *lines) {
      if (line.starts_with("&DMD&")) line.replace(0, 5, "     ");
      if (comment_line(line) || line.size() < 7) continue;
      for (std::string& name : statement_names(fupper(line.substr(6, 66))))
        names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

i64 check_model_names(std::span<const PlantModels> plants, i64 longest,
                      std::span<const std::string> reserved) {
  const auto is_reserved = [&](const std::string& name) {
    return std::find(reserved.begin(), reserved.end(), name) != reserved.end();
  };
  const std::string action_reserved = "  Action : Please give it another name.";
  for (const PlantModels& p : plants) {
    const std::string plant = fupper(ftrim(p.plant));
    if (is_reserved(plant))
      return refuse({"", "  The plant " + plant + " is named as a routine or file",
                     "  that the build generates.", "", action_reserved});
  }
  const std::vector<ModelAt> models = models_of(plants);
  const std::string keep = std::to_string(longest);
  for (std::size_t i = 0; i < models.size(); ++i) {
    const ModelAt& a = models[i];
    const std::string& name = a.model.name;
    if (!fortran_name(name))
      return refuse({"", "  " + a.where() + " names the model " + name + ":",
                     "  a model routine's name holds letters, digits and _.", "",
                     "  Action : Please rename the model and its routine."});
    for (std::size_t j = 0; j < models.size(); ++j) {
      const ModelAt& b = models[j];
      if (b.model.name == name) {
        if (j < i && dispatcher_class(name, b.model.class_word) !=
                         dispatcher_class(name, a.model.class_word))
          return refuse(
              {"",
               "  " + b.where() + " gives the model " + name + " the class " +
                   std::string(ftrim(b.model.class_word)) + ",",
               "  " + a.where() + " the class " + std::string(ftrim(a.model.class_word)) + ":",
               "  the dispatcher calls a routine in one way.", "",
               "  Action : Please give the model one class."});
        continue;
      }
      if (b.model.name.substr(0, 8) != name.substr(0, 8)) continue;
      return refuse({"", "  " + a.where() + " names the model " + name + ",",
                     "  " + b.where() + " the model " + b.model.name + ":",
                     "  the generated dispatcher tells models apart by",
                     "  their first 8 characters, which these share.", "",
                     "  Action : Please give the models names of at most " + keep,
                     "  characters."});
    }
    if (static_cast<i64>(name.size()) > longest)
      return refuse(
          {"", "  " + a.where() + " names the model " + name + ",",
           "  of " + std::to_string(name.size()) + " characters: the generated dispatcher",
           "  calls a model routine by its first " + keep + ".", "",
           "  Action : Please rename the model and its routine to",
           "  at most " + keep + " characters."});
    if (is_reserved(name))
      return refuse({"", "  " + a.where() + " names the model " + name + ",",
                     "  a routine or file that the build generates.", "",
                     "  Action : Please rename the model and its routine."});
  }
  return 0;
}

i64 check_collocation_files(std::span<const PlantModels> plants, i64 nsi, i64 ntm, i64 nymax) {
  const std::string dir = options::opt_char("MDIR");
  for (const ModelAt& a : models_of(plants)) {
    const std::string& name = a.model.name;
    if (!is_collocation_class(name, a.model.class_word)) {
      if (!data_file_exists(dir, name, "MCD")) continue;
      const std::string mcd = df::shown_file_name(dir, name, "MCD");
      return refuse({"", "  " + a.where() + " gives the model " + name,
                     "  the class " + std::string(ftrim(a.model.class_word)) +
                         ", but the collocation file " + mcd,
                     "  is there for it: the dispatcher would call a",
                     "  collocation routine as another class.", "",
                     "  Action : Please give the model the class DMDSTD or",
                     "  DMDMSD, or remove " + mcd + "."});
    }
    const dmd::McdCheck mcd = dmd::check_mcd_file(dir, name);
    const std::string head = "  Model collocation file " + mcd.file + " of model " + name;
    const std::string from = "  (" + a.where() + ") cannot serve the solver:";
    if (mcd.fault) {
      std::vector<std::string> body = {"", head, from, ""};
      if (mcd.fault->line > 0) {
        body.push_back("  " + mcd.file + " line " + std::to_string(mcd.fault->line) + ": " +
                       mcd.fault->text);
      }
      body.insert(body.end(),
                  {"  " + mcd.fault->reason, "", "  Action : Please correct " + mcd.file + "."});
      return refuse(body);
    }
    const dmd::McdLayout& l = *mcd.layout;
    for (const auto& [value, most, what] :
         {std::tuple{l.ns, nsi, std::string("splines (Number of splines)")},
          std::tuple{l.most_points, ntm,
                     std::string("points to a spline (Spline polynomial order + 1)")},
          std::tuple{l.ny, nymax, std::string("discretized variables")}}) {
      if (value <= most) continue;
      return refuse({"", head, from, "",
                     "  " + mcd.file + " gives " + std::to_string(value) + " " + what + ";",
                     "  the solver's collocation driver holds " + std::to_string(most) + ".", "",
                     "  Action : Please lay the model out within that."});
    }
  }
  return 0;
}

i64 check_work_lengths(std::string_view plant, const std::optional<WorkInputs>& in,
                       i64 analytic_work) {
  // The dispatcher declares the analytic-derivative work in eight columns.
  constexpr i64 kMostAnalyticWork = 99'999'999;
  // The option file whose line set the value (vuk.ini or the plant's ZEZ file).
  const std::string_view source = options::option_source(&VUKAWS.derivative_work);
  if (analytic_work > kMostAnalyticWork)
    return refuse(
        {"",
         "  The analytic-derivative work space (" +
             std::string(source.empty() ? "vuk.ini" : source) + ":",
         "  Analytic Derivative Work Space) of " + std::to_string(analytic_work) + " does",
         "  not fit the 8 columns the dispatcher gives it.", "",
         "  Action : Please set it to at most " + std::to_string(kMostAnalyticWork) + "."});
  // The main program's work arrays and the dispatcher's analytic-derivative work are static
  // arrays of the program, which the usual code model places within 2 GiB; the rest of the
  // program keeps a reserve.
  constexpr __int128 kStaticBytes = (__int128{1} << 31) - (__int128{1} << 26);
  const std::optional<WorkLengths> w = in ? work_lengths(*in) : std::nullopt;
  if (!w) return 0;
  const __int128 bytes = 8 * w->lrw + 8 * w->liw + w->lcw + 8 * __int128{analytic_work};
  std::vector<std::string> why;
  if (const auto too_wide = unwritable_length(*w)) {
    why = {"  " + *too_wide + "."};
  } else if (bytes > kStaticBytes) {
    why = {"  8 LRW + 8 LIW + LCW + 8 ANLWS = " + wide_text(bytes) + " bytes,",
           "  more than the " + wide_text(kStaticBytes) + " a program's static", "  arrays hold."};
  } else {
    return 0;
  }
  const std::string mpd = df::shown_file_name(" ", plant, "MPD");
  std::vector<std::string> body = {
      "",
      "  The solver of " + mpd + " (N = " + std::to_string(in->n) +
          ", M = " + std::to_string(in->m) + ", Nz = " + std::to_string(in->nz) + ")",
      "  needs LRW = " + wide_text(w->lrw) + ", LIW = " + wide_text(w->liw) +
          ", LCW = " + wide_text(w->lcw) + ":"};
  body.insert(body.end(), why.begin(), why.end());
  body.insert(body.end(), {"", "  Action : Please supply a sparsity (MSD) file when",
                           "  the Jacobian is sparse, or split the plant."});
  return refuse(body);
}

bool data_file_exists(std::string_view dir, std::string_view name, std::string_view ext, i64 unit) {
  i64 asked = unit < 0 ? OPTUIO.data_unit : unit, exists = 0, ierr = 0;
  char answer[8];
  // The file layer takes no empty text: a blank stands for none.
  const auto text = [](std::string_view s) {
    return s.empty() ? std::string(" ") : std::string(s);
  };
  const std::string d = text(dir), n = text(name), e = text(ext);
  VUK_INQUIRE(&asked, d.data(), n.data(), e.data(), "EXIST", answer, &exists, &ierr, d.size(),
              n.size(), e.size(), 5, sizeof answer);
  return is_true(exists);
}

}  // namespace vuk::tools

using vuk::flen;
using vuk::i64;

extern "C" void VUK_CXNCHK(const char* name, const i64* n, const i64* m, const i64* nmodel,
                           const i64* ncxn, const i64* ima, const i64* imb, const i64* imc,
                           const i64* imd, const i64* ime, const i64* icxa, const i64* iptr,
                           const char* models, i64* istat, flen name_len, flen models_len) {
  namespace df = vuk::datafiles;
  const std::string_view plant = vuk::frtrim(vuk::fview(name, name_len));
  const std::vector<std::string> entries =
      df::model_list_entries(models, models_len, std::max<i64>(*nmodel, 0));
  df::check_cxn_tables(plant, *n, *m, *nmodel, *ncxn, ima, imb, imc, imd, ime, icxa, iptr, entries,
                       vuk::tools::collocation_layout_of, *istat);
}
