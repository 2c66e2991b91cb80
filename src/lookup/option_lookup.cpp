// Option lookup by keyword: integer, real and character settings by a short key.
#include "lookup/option_lookup.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/option_records.h"
#include "options/path_extraction.h"
#include "platform/hostutil/traz_fles.h"
#include "reports/report_records.h"
#include "runtime/numbers.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"
#include "sqp/sqp_records.h"
#include "tools/command_line.h"

namespace vuk::options {
namespace {

// Keys are prepared, and texts built, within this many characters.
constexpr flen kWorkWidth = 80;

// The key without its leading blanks, cut to 80 characters and upper-cased. The field is
// blank-padded, so that a key "PBS" reads as "PBS " in a four-letter comparison.
using WorkField = std::array<char, kWorkWidth>;

WorkField prepare_key(const char* key, flen key_len) {
  WorkField work;
  const std::string_view text = fview(key, key_len);
  const flen first = ffirst_text(text);
  const std::string_view trimmed = first == 0 ? std::string_view() : text.substr(first - 1);
  fassign(work.data(), work.size(),
          runtime::upper(trimmed.substr(0, std::min(trimmed.size(), kWorkWidth))));
  return work;
}

// A table entry matches when the first 3 or 4 characters of the prepared key equal it,
// whatever follows; the first match in table order wins.
template <class Entry, std::size_t N>
const Entry* find_entry(const std::array<Entry, N>& table, const WorkField& work) {
  const std::string_view prepared(work.data(), work.size());
  for (const Entry& entry : table)
    if (prepared.substr(0, entry.key.size()) == entry.key) return &entry;
  return nullptr;
}

bool embedded() {
  return is_true(VUKEXE.embedded);
}

struct IntEntry {
  std::string_view key;
  i64 (*value)();
};

// clang-format off
constexpr auto kIntTable = std::to_array<IntEntry>({
    {"BASE", [] { return OPTUSR.base; }},
    {"MODE", [] { return OPTUSR.mode; }},
    {"ITER", [] { return OPTUSR.iteration; }},
    {"CASE", [] { return OPTUSR.solution_case; }},
    {"STAT", [] { return OPTUSR.status; }},
    {"MNDX", [] { return VUKMOD.index; }},
    {"PBS ", [] { return OPTPBS.severity; }},
    {"SPAR", [] { return i64{OPTPBS.severity == 0 ? 1 : 0}; }},
    {"OUT",  [] { return OPTUIO.out_unit; }},
    {"ERR",  [] { return embedded() ? TRAZ_FLES.error_unit : OPTUIO.out_unit; }},
    {"RPT",  [] { return embedded() ? TRAZ_FLES.report_unit : OPTLUN.rpt_unit; }},
    {"EXE",  [] { return i64{embedded() ? 1 : 0}; }},
    {"QLM",  [] { return VUKQLM.flag; }},
    {"ZKE",  [] { return VUKZKE.flag; }},
    {"SCR",  [] { return VUKSCREEN.console; }},
    {"DER",  [] { return OPTPM8.jacobian_source; }},
    {"ACT",  [] { return OPTUIO.act_unit; }},
    {"STD",  [] { return OPTUIO.std_unit; }},
    {"MCD",  [] { return OPTUIO.data_unit; }},
    {"CFG",  [] { return OPTLUN.cfg_unit; }},
    {"KVL",  [] { return OPTLUN.kvl_unit; }},
    {"PCL",  [] { return OPTLUN.pcl_unit; }},
    {"PROP", [] { return OPTLUN.prop_unit; }},
    {"MVFT", [] { return VUKMVT.file_type; }},
    {"FPCK", [] { return VUKDBG.fpck; }},
    {"LUN1", [] { return OPTLUN.pool[0]; }},
    {"LUN2", [] { return OPTLUN.pool[1]; }},
    {"LUN3", [] { return OPTLUN.pool[2]; }},
    {"LUN4", [] { return OPTLUN.pool[3]; }},
    {"LUN5", [] { return OPTLUN.pool[4]; }},
    {"LUN6", [] { return OPTLUN.pool[5]; }},
    {"LUN7", [] { return OPTLUN.pool[6]; }},
    {"LUN8", [] { return OPTLUN.pool[7]; }},
    {"LUN9", [] { return OPTLUN.pool[8]; }},
    {"NPLT", [] { return OPTDAT.n; }},
    {"MXCM", [] { return VUK_OPTMCH.max_computer_type; }},
    {"LXNM", [] { return OPTCHR.variable_name_len; }},
    {"LXDS", [] { return OPTCHR.variable_desc_len; }},
    {"LEDS", [] { return OPTCHR.equation_desc_len; }},
    {"ICMP", [] { return VUK_OPTMCH.computer_type; }},
    {"CITR", [] { return VUKP12.creep_iterations; }},
    {"MVDV", [] { return VUKSEL.ruv_version; }},
    {"DVUK", [] { return VUKDBG.dvuk; }},
    {"DHEK", [] { return VUKDBG.dhek; }},
    {"DDFN", [] { return VUKDBG.ddfn; }},
    {"DSQP", [] { return VUKDBG.dsqp; }},
    {"DQP",  [] { return VUKDBG.dqp; }},
    {"DLS",  [] { return VUKDBG.dls; }},
    {"DPML", [] { return VUKDBG.dpml; }},
    {"DFLA", [] { return VUKDBG.dfla; }},
    {"DPCL", [] { return VUKDBG.dpcl; }},
    {"DTHR", [] { return VUKDBG.dthr; }},
    {"IOPS", [] { return VUK_OPTMCH.os_code; }},
    {"SIL",  [] { return VUK_ARGI.silent; }},
    {"PBLD", [] { return VUK_ARGI.build; }},
    {"NOCL", [] { return VUK_ARGI.no_clear; }},
    {"INFO", [] { return VUKINF.stage; }},
});
// clang-format on

struct RealEntry {
  std::string_view key;
  double (*value)();
};

// clang-format off
constexpr auto kRealTable = std::to_array<RealEntry>({
    {"RESC", [] { return VUKCVG.residual_conv; }},
    {"REST", [] { return OPTPM5.residual_tol; }},
    {"OBJC", [] { return VUKCVG.objective_conv; }},
    {"OBJT", [] { return OPTPM5.objective_tol; }},
    {"BINF", [] { return VUKBN1.infinite_bound; }},
    {"CSTP", [] { return VUKP12.creep_step; }},
    {"DDX",  [] { return VUKPM3.deriv_perturbation; }},
    {"DOFF", [] { return VUKDER.offset; }},
});
// clang-format on

// Character results are either a copy of a record field into the caller's result, or a
// text built here within 80 characters.
std::string built(std::string_view text) {
  return std::string(text.substr(0, kWorkWidth));
}

// Current model name after its first "$" (plant and model are joined by "$").
std::string model_name() {
  const std::string_view name = fview(VUKMOD.name, sizeof VUKMOD.name);
  const auto dollar = name.find('$');
  return built(dollar == std::string_view::npos ? name : name.substr(dollar + 1));
}

// Home directory by computer type. A type without a rule gives an empty text, so that the
// result is blanked rather than left as whatever the caller's variable held.
std::string home_directory() {
  switch (opt_int("ICMP")) {
    case 1:
      return "VUK:";
    case 2:
    case 3:
    case 7:
    case 11:
      return "\\VUK\\";
    case 12: {
      std::array<char, kWorkWidth> value;
      VUK_GETENV(value.data(), value.size(), "VUK", 3);
      const std::string_view text(value.data(), value.size());
      const flen n = ftext_len(text);
      if (n > 0) return built(std::string(text.substr(0, n)) + "\\");
      return opt_int("EXE") != 1 ? "\\VUK\\" : "\\";
    }
    default:
      return {};
  }
}

// Directory part of the model-file field, which the splitter rewrites with its symbols
// substituted.
std::string model_directory() {
  i64 ipos = 0;
  i64 ierr = 0;
  XTRACT(VUKMOD.file, &ipos, &ierr, sizeof VUKMOD.file);
  if (ierr < 0) return "???";
  if (ipos < 1) return " ";
  return built(std::string_view(VUKMOD.file, static_cast<flen>(ipos)));
}

// The problem path over its text length (the length word minus 1), split by the splitter;
// returns the path as the splitter left it and sets the separator position. Characters past
// the text length are no part of the path (the report set-up ends it at its first blank).
// The splitter works on a copy with room for the 80 characters it handles, so that a symbol
// that lengthens the path does not cut off its end; only then does the rewritten text reach
// past the old length, and the length word follows it.
std::string_view split_problem_path(i64& ipos) {
  ipos = 0;
  const flen stored = static_cast<flen>(std::clamp<i64>(OPTFIL.length - 1, 0, kProblemPathLen));
  if (stored == 0) return {};
  std::string work = fpad(std::string_view(OPTFIL.path, stored), std::max(stored, kWorkWidth));
  i64 ierr = 0;
  XTRACT(work.data(), &ipos, &ierr, work.size());
  const flen n = std::min<flen>(ftext_len(work), kProblemPathLen);
  const flen written = std::max(stored, n);
  fassign(OPTFIL.path, written, std::string_view(work).substr(0, written));
  if (n > stored) OPTFIL.length = static_cast<i64>(n) + 1;
  ipos = std::clamp<i64>(ipos, 0, static_cast<i64>(written));
  return std::string_view(OPTFIL.path, written);
}

std::string problem_file() {
  i64 ipos = 0;
  const std::string_view path = split_problem_path(ipos);
  return built(runtime::upper(path.substr(static_cast<flen>(ipos))));
}

std::string problem_directory() {
  i64 ipos = 0;
  const std::string_view path = split_problem_path(ipos);
  if (ipos < 2) return "    ";
  return built(runtime::upper(path.substr(0, static_cast<flen>(ipos))));
}

std::string default_model_name() {
  const std::string_view name = fview(VUKNAM.name, sizeof VUKNAM.name);
  const flen first = ffirst_text(name);
  if (first == 0) return " ";
  return runtime::upper(name.substr(first - 1));
}

// Fills the result for KEY; false when no table entry matches.
bool char_value(const WorkField& work, std::string& result) {
  const std::string_view key(work.data(), 4);
  auto is = [&](std::string_view entry) { return key.substr(0, entry.size()) == entry; };
  if (is("MDL")) {
    result = model_name();
  } else if (is("MTYP")) {
    result = fview(VUKMOD.type, sizeof VUKMOD.type);
  } else if (is("VUKD")) {
    result = home_directory();
  } else if (is("MDIR")) {
    result = model_directory();
  } else if (is("MDFL")) {
    result = fview(VUKMOD.file, sizeof VUKMOD.file);
  } else if (is("PML")) {
    result = fview(VUKPML.file, sizeof VUKPML.file);
  } else if (is("MDEF")) {
    result = default_model_name();
  } else if (is("MCUR")) {
    result = problem_file();
  } else if (is("PDIR")) {
    result = problem_directory();
  } else if (is("CMDL")) {
    result = fview(VUKMOD.name, sizeof VUKMOD.name);
  } else if (is("PLTA")) {
    result = fview(VUK_ARGC.plant, sizeof VUK_ARGC.plant);
  } else {
    return false;
  }
  return true;
}

}  // namespace

i64 opt_int(std::string_view key) {
  return VUK_INT(key.data(), key.size());
}

IntReader int_reader(std::string_view key) {
  const IntEntry* entry = find_entry(kIntTable, prepare_key(key.data(), key.size()));
  return entry != nullptr ? entry->value : [] { return i64{-1}; };
}

double opt_dble(std::string_view key) {
  return VUK_DBLE(key.data(), key.size());
}

std::string opt_char(std::string_view key, flen len) {
  std::string result(len, ' ');
  VUK_CHAR(result.data(), result.size(), key.data(), key.size());
  return result;
}

}  // namespace vuk::options

extern "C" vuk::i64 VUK_INT(const char* key, vuk::flen key_len) {
  using namespace vuk::options;
  const IntEntry* entry = find_entry(kIntTable, prepare_key(key, key_len));
  return entry != nullptr ? entry->value() : -1;
}

extern "C" double VUK_DBLE(const char* key, vuk::flen key_len) {
  using namespace vuk::options;
  const RealEntry* entry = find_entry(kRealTable, prepare_key(key, key_len));
  return entry != nullptr ? entry->value() : -1.0;
}

extern "C" void VUK_CHAR(char* result, vuk::flen result_len, const char* key, vuk::flen key_len) {
  using namespace vuk::options;
  std::string value;
  if (!char_value(prepare_key(key, key_len), value)) value = "???";
  vuk::fassign(result, result_len, value);
}

extern "C" void VUK_INTRANGE(const char* str, vuk::i64* ifrom, vuk::i64* ito, vuk::flen str_len) {
  using namespace vuk;
  *ifrom = 0;
  *ito = 0;
  const std::string_view text = fview(str, str_len);
  const flen first = ffirst_text(text);
  if (first == 0) return;

  auto read = [](std::string_view part) { return VUK_ATOI(part.data(), part.size()); };
  // Both numbers are read from the first character above the blank: the integer reader
  // skips only blanks, and a leading control character would end the first number.
  const flen begin = first - 1;
  constexpr std::array<std::string_view, 3> kSeparators{"..", "TO ", ":"};
  for (flen pos = begin; pos < text.size(); ++pos) {
    const std::string_view rest = text.substr(pos);
    for (std::string_view sep : kSeparators) {
      if (!rest.starts_with(sep)) continue;
      if (pos > begin) *ifrom = read(text.substr(begin, pos - begin));
      const flen second = pos + sep.size();
      if (second < text.size()) *ito = read(text.substr(second));
      return;
    }
  }
  *ifrom = read(text.substr(begin));
  *ito = *ifrom;
}
