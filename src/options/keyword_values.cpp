// How the option file reader turns a keyword line's value into option words.
#include "options/keyword_values.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/host_records.h"
#include "include/fstring.h"
#include "options/name_lists.h"
#include "options/option_file_records.h"
#include "options/option_records.h"
#include "runtime/numbers.h"
#include "runtime/strings.h"

namespace vuk::options {
namespace {

bool starts(std::string_view value_word, std::string_view prefix) {
  return value_word.substr(0, prefix.size()) == prefix;
}

bool is_yes(std::string_view vw) {
  return starts(vw, "Y") || starts(vw, "ON");
}

i64 int_value(const KeywordLine& kl, const ReaderContext& ctx) {
  return integer_value(kl, ctx, kl.raw_value);
}

// Magnitude of a count; the most negative integer has none, so it becomes the largest.
i64 magnitude(i64 v) {
  return v == std::numeric_limits<i64>::min() ? std::numeric_limits<i64>::max() : std::llabs(v);
}

// The line-search keywords fill the reader's per-case tables; the post-processing of the
// reader turns them into their per-case slot.
void set_by_case(const KeywordLine& kl, std::array<i64, 4>& table, i64 v) {
  if (kl.qualified())
    table[kl.case_no - 1] = v;
  else
    table.fill(v);
}

constexpr i64 kMaxNames = kMaxUnits;
constexpr flen kNameLen = 32;

void mark_models(i64 first, i64 last, char mark) {
  first = std::max<i64>(first, 1);
  last = std::min<i64>(last, kMaxUnits);
  for (i64 k = first; k <= last; ++k) VUKMAI.inactive[k - 1] = mark;
}

i64 model_index(std::string_view name) {
  const std::string key = fpad(name, kNameLen);
  const i64 kind = 1;
  return VUK_MDLIDX(key.data(), &kind, key.size());
}

void model_list(KeywordLine& kl, ReaderContext& ctx, char mark, bool inactive) {
  if (starts(kl.value_word, "*")) {
    std::fill(std::begin(VUKMAI.inactive), std::end(VUKMAI.inactive), mark);
    return;
  }
  std::vector<char> names(kMaxNames * kNameLen, ' ');
  i64 count = 0;
  const i64 maxn = kMaxNames;
  VUK_READNAME(&ctx.unit, kl.line.data(), &kl.lend, &ctx.nline, &kl.vstart, &kl.vend, names.data(),
               &count, &maxn, &ctx.nerr, kl.line.size(), kNameLen);
  if (count < 1 || count > kMaxNames) {
    ++ctx.nerr;
    write_box(BoxKind::Error, {{error_reading(ctx)},
                               {"Invalid data identified on line" + line_number(ctx.nline)},
                               {in_field(kl)},
                               {"Number of models must be between 1 and" + line_number(kMaxNames),
                                "Number of models =" + line_number(count)},
                               {std::string(kActionKeywordData)}});
    return;
  }
  for (i64 i = 0; i < count; ++i) {
    const std::string_view name(names.data() + i * kNameLen, kNameLen);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
      i64 first = -1, last = -1;
      const i64 kind = 1;
      VUK_PLTIDX(name.data(), &kind, &first, &last, name.size());
      if (first != -1) {
        mark_models(first, last, mark);
        continue;
      }
      if (OPTPBS.severity == 10) continue;
      const i64 k = model_index(name);
      if (k >= 1 && k <= kMaxUnits) {
        VUKMAI.inactive[k - 1] = mark;
        continue;
      }
      ++ctx.nerr;
      write_box(BoxKind::Error, {{error_reading(ctx)},
                                 {"Invalid data identified on line" + line_number(ctx.nline)},
                                 {in_field(kl)},
                                 {"Model name \"" + std::string(name) + "\" NOT found."},
                                 {std::string(kActionKeywordData)}});
      continue;
    }
    // A range first.last (or first..last).
    std::string_view rest = name.substr(dot + 1);
    if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    const i64 first = model_index(name.substr(0, dot));
    const i64 last = model_index(rest);
    const bool accepted = inactive ? first >= 1 && last >= first && last <= kMaxUnits
                                   : first >= 1 && last > first && last <= kMaxUnits;
    if (accepted) mark_models(first, last, mark);
  }
}

template <class T>
void store_value(const KeywordLine& kl, T* live, int slot, T v) {
  auto slot_word = [slot](int n) -> T& {
    if constexpr (std::is_same_v<T, double>)
      return real_slot(n, slot);
    else
      return integer_slot(n, slot);
  };
  if (slot == 0) {
    *live = v;
    return;
  }
  if (kl.qualified()) {
    slot_word(kl.case_no) = v;
    return;
  }
  *live = v;
  for (int n = 1; n <= kSolutionCases; ++n) slot_word(n) = v;
}

}  // namespace

void store(const KeywordLine& kl, const Option& row, i64 v) {
  store_value(kl, row.integer_word, row.slot, v);
}
void store(const KeywordLine& kl, const Option& row, double v) {
  store_value(kl, row.real_word, row.slot, v);
}

// ---- Word values -------------------------------------------------------------------------

i64 yes_no_word(std::string_view vw) {
  return is_yes(vw) ? 1 : 0;
}
i64 scaling_words(std::string_view vw) {
  return is_yes(vw) ? 1 : 2;
}
i64 logical_words(std::string_view vw) {
  return is_yes(vw) ? kTrue : kFalse;
}

i64 advanced_convergence_words(std::string_view vw) {
  static constexpr std::string_view kWords[] = {"ANY", "ITE", "OBJ", "RES", "ALL"};
  for (int i = 0; i < 5; ++i)
    if (starts(vw, kWords[i])) return i + 1;
  return 0;
}
i64 qp_diagnostics_words(std::string_view vw) {
  if (is_yes(vw)) return 2;
  if (starts(vw, "FU")) return 3;
  if (starts(vw, "BR")) return 1;
  return 0;
}
i64 lu_data_words(std::string_view vw) {
  if (starts(vw, "U")) return 1;
  if (starts(vw, "S")) return 0;
  return 2;
}
i64 lu_speed_words(std::string_view vw) {
  return starts(vw, "FAST") || starts(vw, "Y") ? 2 : 1;
}
i64 lu_strategy_words(std::string_view vw) {
  if (starts(vw, "A")) return 2;
  if (starts(vw, "N")) return 0;
  return 1;
}
i64 dump_words(std::string_view vw) {
  if (starts(vw, "Y") || starts(vw, "ASCI")) return 1;
  if (starts(vw, "BIN")) return 2;
  return 0;
}
i64 jacobian_source_words(std::string_view vw) {
  if (starts(vw, "MO")) return 1;
  if (starts(vw, "CO")) return 2;
  return 0;
}
i64 analytic_derivative_words(std::string_view vw) {
  return starts(vw, "Y") ? 1 : 0;
}
i64 search_mode_words(std::string_view vw) {
  if (starts(vw, "AG")) return 0;
  if (starts(vw, "AD")) return 2;
  if (starts(vw, "SC")) return 3;
  return 1;
}
i64 trust_mode_words(std::string_view vw) {
  if (starts(vw, "FIX") || starts(vw, "YES") || starts(vw, "ON")) return 1;
  if (starts(vw, "PRO")) return 2;
  return 0;
}
i64 active_set_words(std::string_view vw) {
  if (is_yes(vw)) return 1;
  if (starts(vw, "AUTO")) return 2;
  return 0;
}
i64 dependency_words(std::string_view vw) {
  if (starts(vw, "NO")) return 0;
  if (starts(vw, "OUT")) return 1;
  return 2;
}
i64 infeasibility_words(std::string_view vw) {
  if (starts(vw, "NO")) return 0;
  if (starts(vw, "FULL")) return 2;
  return 1;
}
i64 close_equation_words(std::string_view vw) {
  if (is_yes(vw) || starts(vw, "ALL")) return 11;
  if (starts(vw, "R")) return 0;
  if (starts(vw, "O")) return 1;
  return -1;
}

i64 line_search_method_words(std::string_view vw) {
  if (starts(vw, "CO")) return -1;
  if (starts(vw, "AG")) return 1;
  return 0;
}

namespace {

// Each list holds a word for every setting; the letters are those the map tests, or enough
// to tell the word from the others.
constexpr ValueWord kYesNo[] = {{"YES", 1}, {"ON", 2}, {"NO", 1}, {"OFF", 2}};
constexpr ValueWord kAdvancedConvergence[] = {{"ANY", 3},       {"ITERATIONS", 3}, {"OBJECTIVE", 3},
                                              {"RESIDUALS", 3}, {"ALL", 3},        {"NONE", 2},
                                              {"OFF", 2}};
constexpr ValueWord kQpDiagnostics[] = {{"YES", 1},   {"ON", 2}, {"FULL", 2},
                                        {"BRIEF", 2}, {"NO", 1}, {"OFF", 2}};
constexpr ValueWord kLuData[] = {{"USE", 1}, {"UPDATE", 1}, {"SAVE", 1}, {"NONE", 1}};
constexpr ValueWord kLuSpeed[] = {{"FAST", 4}, {"YES", 1}, {"NORMAL", 1}};
constexpr ValueWord kLuStrategy[] = {{"ALWAYS", 1}, {"NONE", 1}, {"DEFAULT", 1}};
constexpr ValueWord kDump[] = {{"YES", 1}, {"ASCII", 4}, {"BINARY", 3}, {"NO", 1}, {"OFF", 2}};
constexpr ValueWord kJacobianSource[] = {{"MODEL", 2}, {"COMPUTED", 2}, {"NONE", 1}};
constexpr ValueWord kAnalyticDerivatives[] = {{"YES", 1}, {"NO", 1}};
constexpr ValueWord kSearchMode[] = {
    {"AGGRESSIVE", 2}, {"ADVANCED", 2}, {"SCALED", 2}, {"NORMAL", 1}};
constexpr ValueWord kTrustMode[] = {{"FIXED", 3},       {"YES", 3}, {"ON", 2},
                                    {"PROGRESSIVE", 3}, {"NO", 1},  {"OFF", 2}};
constexpr ValueWord kActiveSet[] = {{"YES", 1}, {"ON", 2}, {"AUTOMATIC", 4}, {"NO", 1}, {"OFF", 2}};
// "NORMAL" begins with the letters of "NONE": it is no abbreviation of it.
constexpr ValueWord kDependency[] = {{"NONE", 2}, {"OUTPUT", 3}, {"BOTH", 1}};
constexpr ValueWord kInfeasibility[] = {{"NONE", 2}, {"STANDARD", 1}, {"FULL", 4}};
constexpr ValueWord kCloseEquations[] = {{"YES", 1},     {"ON", 2},  {"ALL", 3},
                                         {"RESTART", 1}, {"OFF", 2}, {"NONE", 1}};
constexpr ValueWord kLineSearchMethod[] = {{"CONSERVATIVE", 2}, {"AGGRESSIVE", 2}, {"NONE", 1}};

struct WordList {
  WordMap map;
  std::span<const ValueWord> words;
};
constexpr WordList kWordLists[] = {
    {yes_no_word, kYesNo},
    {scaling_words, kYesNo},
    {logical_words, kYesNo},
    {advanced_convergence_words, kAdvancedConvergence},
    {qp_diagnostics_words, kQpDiagnostics},
    {lu_data_words, kLuData},
    {lu_speed_words, kLuSpeed},
    {lu_strategy_words, kLuStrategy},
    {dump_words, kDump},
    {jacobian_source_words, kJacobianSource},
    {analytic_derivative_words, kAnalyticDerivatives},
    {search_mode_words, kSearchMode},
    {trust_mode_words, kTrustMode},
    {active_set_words, kActiveSet},
    {dependency_words, kDependency},
    {infeasibility_words, kInfeasibility},
    {close_equation_words, kCloseEquations},
    {line_search_method_words, kLineSearchMethod},
};

}  // namespace

std::span<const ValueWord> value_words(WordMap map) {
  for (const WordList& l : kWordLists)
    if (l.map == map) return l.words;
  return {};
}

// ---- Keywords with their own rules -------------------------------------------------------

// Solution mode and the two data-file flags it carries.
void solution_mode(KeywordLine& kl, ReaderContext& ctx, const Option& row) {
  const std::string_view vw = std::string_view(kl.value_word).substr(0, kl.value_len);
  i64 mode = 0;
  i64 case_file = VUK_VUKRIF.read_case_file;
  i64 mvu_file = VUK_VUKRIF.read_mvu_file;
  if (vw == "OFFLINE" || vw == "OFF-LINE") {
    case_file = 0;
    mvu_file = 0;
  } else if (vw == "OFFLINE:B" || vw == "OFF-LINE:B") {
    case_file = 1;
  } else if (vw == "ONLINE" || vw == "ON-LINE") {
    mode = 1;
  } else if (vw == "ONLINE:B" || vw == "ON-LINE:B") {
    mode = 2;
  } else if (vw == "ONLINE:C" || vw == "ON-LINE:C") {
    mode = 3;
  } else if (starts(vw, "UPDA")) {
    mvu_file = 1;
  } else {
    report_invalid_data(kl, ctx);
    return;
  }
  store(kl, row, mode);
  store(kl, *option_of(&VUK_VUKRIF.read_case_file), case_file);
  store(kl, *option_of(&VUK_VUKRIF.read_mvu_file), mvu_file);
}

// Hessian-update counts keep a running maximum over the cases, which sizes the work space.
void hessian_updates(KeywordLine& kl, ReaderContext& ctx, const Option& row) {
  const i64 v = int_value(kl, ctx);
  if (!in_file_range(kl, ctx, row, v)) {
    ctx.refused = true;
    return;
  }
  store(kl, row, v);
  i64& maximum = *row.maximum_word;
  if (!kl.qualified())
    maximum = v;
  else if (v > maximum)
    maximum = v;
}

void line_search_method(KeywordLine& kl, ReaderContext& ctx, const Option&) {
  check_words(kl, ctx, value_words(line_search_method_words), line_search_method_words);
  set_by_case(kl, line_search_settings().method, line_search_method_words(kl.value_word));
}
void aggressive_iterations(KeywordLine& kl, ReaderContext& ctx, const Option&) {
  set_by_case(kl, line_search_settings().aggressive, magnitude(int_value(kl, ctx)));
}
void conservative_iterations(KeywordLine& kl, ReaderContext& ctx, const Option&) {
  set_by_case(kl, line_search_settings().conservative, magnitude(int_value(kl, ctx)));
}

void approximate_jacobian(KeywordLine& kl, ReaderContext& ctx, const Option& row) {
  check_words(kl, ctx, value_words(yes_no_word), yes_no_word);
  store(kl, row, is_yes(kl.value_word) ? 0.01 : 0.0);
}

void line_search_algorithm(KeywordLine& kl, ReaderContext& ctx, const Option& row) {
  const i64 v = int_value(kl, ctx);
  if (in_file_range(kl, ctx, row, v))
    *row.integer_word = std::max<i64>(v, 0);
  else
    ctx.refused = true;
}

void refactor_frequency(KeywordLine& kl, ReaderContext& ctx, const Option& row) {
  if (kl.qualified()) return;
  const i64 v = int_value(kl, ctx);
  if (in_file_range(kl, ctx, row, v))
    *row.integer_word = v;
  else
    ctx.refused = true;
}

void solution_case(KeywordLine& kl, ReaderContext& ctx, const Option& row) {
  static constexpr std::string_view kCases[] = {"REC", "OPT", "PAR", "SIM"};
  for (i64 c = 0; c < 4; ++c) {
    if (starts(kl.value_word, kCases[c])) {
      if (!kl.qualified()) *row.integer_word = c;
      return;
    }
  }
  report_invalid_data(kl, ctx);
}

void data_file_type(KeywordLine& kl, ReaderContext& ctx, const Option& row) {
  if (starts(kl.value_word, "ASC"))
    *row.integer_word = 0;
  else if (starts(kl.value_word, "BIN"))
    *row.integer_word = 1;
  else
    report_invalid_data(kl, ctx);
}

void pml_file(KeywordLine& kl, ReaderContext&, const Option&) {
  fassign(VUKPML.file, sizeof VUKPML.file, runtime::ltrim(kl.raw_value));
}

void flow_cycles(KeywordLine& kl, ReaderContext& ctx, const Option& row) {
  *row.integer_word = integer_value(kl, ctx, kl.value_word);
}

void obsolete_work_space(KeywordLine&, ReaderContext&, const Option&) {
  write_box(BoxKind::Information, {{"Parameter Work Space is an obsolete parameter"},
                                   {"Use \"LU Factorization Work Space\" instead"}});
}

void ignored(KeywordLine&, ReaderContext&, const Option&) {}

// ---- Model lists -------------------------------------------------------------------------

void inactive_models(KeywordLine& kl, ReaderContext& ctx, const Option&) {
  model_list(kl, ctx, '*', true);
}
void active_models(KeywordLine& kl, ReaderContext& ctx, const Option&) {
  model_list(kl, ctx, ' ', false);
}

}  // namespace vuk::options
