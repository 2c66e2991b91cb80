// The option table: one row per option, with every fact of it that the option file reader,
// the built-in defaults, the per-case slots, the parameter-file template and the host's
// parameter tables use. Each of those reads the rows; none keeps a list of its own.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "include/vuk_types.h"
#include "options/keyword_line.h"
#include "options/option_file_records.h"

namespace vuk::options {

struct Option;

// Literals each keyword word must match on the literal's length; an empty literal is not
// tested, a literal of four blanks requires the word to be missing.
using Pattern = std::array<std::string_view, kKeywordWords>;
inline constexpr std::string_view kMissing = "    ";

// How an option file line's value is read: a number, one of the option's words (mapped to a
// code), or by the option's own rule.
enum class Read { Integer, Real, Words, Special };
using WordMap = i64 (*)(std::string_view value_word);
using SpecialRead = void (*)(KeywordLine& kl, ReaderContext& ctx, const Option& row);

// One spelling of an option in the option file.
struct Keyword {
  Pattern pattern{};
  Read read = Read::Integer;
  WordMap words = nullptr;
  SpecialRead special = nullptr;

  bool used() const { return !pattern[0].empty(); }
};

// The values one way in accepts: from lo (or above lo) up to hi. kNoBounds accepts all.
struct Bounds {
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  bool above = false;  // lo itself is refused

  bool accepts(double v) const { return (above ? v > lo : v >= lo) && v <= hi; }
};
inline constexpr Bounds kNoBounds{};
constexpr Bounds at_least(double lo) {
  return {lo, std::numeric_limits<double>::infinity(), false};
}
constexpr Bounds above(double lo) {
  return {lo, std::numeric_limits<double>::infinity(), true};
}
constexpr Bounds between(double lo, double hi) {
  return {lo, hi, false};
}

// The host's parameter tables: IPARAM (integers) and RPARAM (reals).
enum class Table { None, Integer, Real };

// How an accepted parameter-table value reaches the option's word.
enum class Apply {
  Copy,          // the value itself
  WhenCreeping,  // the value, only while the creep mode (IPARAM 2, applied first) is on
  WithMaximum,   // the value, to the word and to its running maximum over the cases
  SignedCount,   // the method's sign times the iteration count of the next entry
  AsReal,        // an integer entry converted to the option's real word
  AsLogical,     // 0 or 1 to a logical word (false or true)
};

struct Parameter {
  Table table = Table::None;
  int entry = 0;  // 1-based entry of its table
  Bounds bounds;
  Apply apply = Apply::Copy;
};

// How the parameter-file template shows the option's value.
enum class Shown { Integer, Real, YesNo, CaseWord, ModeWord, ApproximationSwitch, AnyModel };

struct TemplateLine {
  // 0: not in the template; otherwise its place, group * 10 + line: the lines are written in
  // this order, with a "! " line before each group.
  int place = 0;
  std::string_view label;
  Shown shown = Shown::Integer;
  std::string_view comment;
  std::array<std::string_view, 2> more{};  // comments continued on the lines below

  bool used() const { return place != 0; }
};

struct Option {
  std::array<Keyword, 3> keywords{};  // its spellings in the option file; unused ones empty
  i64* integer_word = nullptr;        // the record word (at most one of the two)
  double* real_word = nullptr;
  std::string_view word_name;     // the word's name in the code, RECORD.member
  i64* maximum_word = nullptr;    // a running maximum of the word over the cases, if any
  int slot = 0;                   // per-case slot of VUKCAS, real or integer as the word; 0 none
  std::optional<double> initial;  // built-in default; none: the word keeps what it holds
  // Numbers an option file line may store, when they differ from those of its parameter-table
  // entry; a number outside leaves the option as it was.
  std::optional<Bounds> file_bounds;
  // A negative number that the option turns into a value of its own later (the note says
  // which) is stored all the same.
  std::string_view negative_note;
  Parameter parameter;  // its host parameter-table entry, if any
  TemplateLine shown;   // its line in the parameter-file template, if any

  // The numbers an option file line may store; none when every number is taken.
  std::optional<Bounds> file_range() const {
    if (file_bounds) return file_bounds;
    if (parameter.table != Table::None) return parameter.bounds;
    return std::nullopt;
  }
};

// Every option, in the order the option file reader tries their keywords.
std::span<const Option> option_table();

// The row whose record word is WORD; nullptr when no option has it.
const Option* option_of(const void* word);

// The row of entry ENTRY (1-based) of parameter table TABLE; nullptr when the entry sets no
// option.
const Option* parameter_option(Table table, int entry);

// The row whose option-file keyword the line's words match, as the reader finds it; nullptr
// when no keyword matches.
const Option* keyword_option(const KeywordLine& kl);

// The live word each per-case slot shadows, slot k at index k - 1; integer slots 3 and 7
// shadow nothing (nullptr).
std::array<double*, kRealSlots> real_slot_words();
std::array<i64*, kIntegerSlots> integer_slot_words();

// Writes every option's built-in default into its word, and forgets which files set them.
void set_option_defaults();

// The option file whose line last set the option of record word WORD, as messages name it;
// empty when no file has set it since the defaults.
std::string_view option_source(const void* word);
// Notes that FILE set the option of ROW.
void note_option_source(const Option& row, std::string_view file);

}  // namespace vuk::options
