// The variable description of a model, as every RUV and MVB reader and writer holds it: per
// variable the value, three bounds, descriptor, tag and letters; per equation a descriptor.
// Missing bounds are held as -B, B and 2B, B the infinite-bound magnitude.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/file_messages.h"
#include "datafiles/vuk_datafiles.h"
#include "include/vuk_types.h"

static_assert(offsetof(Optprb, prb_n) == 0 && offsetof(Optprb, spc_o) == 32 &&
              offsetof(Optprb, optimize_fixed) == 56 && offsetof(Optprb, freedom) == 72 &&
              sizeof(Optprb) == 80);
static_assert(offsetof(Optext, extended_tags) == 0 && sizeof(Optext) == 8);

namespace vuk::datafiles {

inline constexpr flen kDescLen = 30;
inline constexpr flen kTagLen = 65;
inline constexpr flen kEqDescLen = 65;
// A letter or mark that the file did not give, and a structure number that it did not give.
inline constexpr char kNotGiven = '\0';
inline constexpr std::int8_t kStrNotGiven = 100;

inline constexpr std::string_view kBoundLetters = "NLUDSTRF";

// The caller's arrays of one call, 1-based.
struct VariableDescription {
  i64 n = 0;
  i64 m = 0;
  double* x = nullptr;
  double* xlb = nullptr;
  double* xub = nullptr;
  double* xsb = nullptr;
  i64* ilb = nullptr;
  i64* iub = nullptr;
  char* desc = nullptr;
  char* tag = nullptr;
  char* eqdesc = nullptr;
  char* bnd = nullptr;
  char* prb = nullptr;
  char* pob = nullptr;
  char* oob = nullptr;
  char* prt = nullptr;
  std::int8_t* str = nullptr;
  char* spc = nullptr;

  double& X(i64 i) const { return x[i - 1]; }
  double& XLB(i64 i) const { return xlb[i - 1]; }
  double& XUB(i64 i) const { return xub[i - 1]; }
  double& XSB(i64 i) const { return xsb[i - 1]; }
  char* DESC(i64 i) const { return desc + static_cast<flen>(i - 1) * kDescLen; }
  char* TAG(i64 i) const { return tag + static_cast<flen>(i - 1) * kTagLen; }
  char* EQDESC(i64 j) const { return eqdesc + static_cast<flen>(j - 1) * kEqDescLen; }
  char& BND(i64 i) const { return bnd[i - 1]; }
  char& PRB(i64 i) const { return prb[i - 1]; }
  char& POB(i64 i) const { return pob[i - 1]; }
  char& OOB(i64 i) const { return oob[i - 1]; }
  char& PRT(i64 i) const { return prt[i - 1]; }
  std::int8_t& STR(i64 i) const { return str[i - 1]; }
  char& SPC(i64 i) const { return spc[i - 1]; }
};

// The description over the arrays an exported routine was handed, N and M by reference as it
// got them; a negative count describes no entries. ILB and IUB are null where the routine has
// no bound-index arrays.
inline VariableDescription call_arrays(const i64* n, const i64* m, double* x, double* xlb,
                                       double* xub, double* xsb, i64* ilb, i64* iub, char* desc,
                                       char* tag, char* eqdesc, char* bnd, char* prb, char* pob,
                                       char* oob, char* prt, std::int8_t* str, char* spc) {
  return {std::max<i64>(*n, 0),
          std::max<i64>(*m, 0),
          x,
          xlb,
          xub,
          xsb,
          ilb,
          iub,
          desc,
          tag,
          eqdesc,
          bnd,
          prb,
          pob,
          oob,
          prt,
          str,
          spc};
}

// The label a writer puts before a variable's bounds where S, T and R mark hard, soft and relax
// bounds; empty for any other letter.
inline std::string_view hard_soft_relax_label(char bnd) {
  switch (bnd) {
    case 'S':
      return " Hard:";
    case 'T':
      return " Soft:";
    case 'R':
      return "Relax:";
    default:
      return {};
  }
}

// The infinite-bound magnitude of a call and the presence tests of the writers.
struct InfiniteBound {
  double b;
  double near;  // 0.99 B

  explicit InfiniteBound(double magnitude) : b(magnitude), near(0.99 * magnitude) {}
  bool lower_present(double v) const { return v > -near; }
  bool upper_present(double v) const { return v < near; }
  bool step_present(double v) const { return v < 2.0 * near; }
};

// Every read first makes all bounds infinite, each variable owning one lower and one upper
// bound entry.
void preset_bounds(const VariableDescription& v, const InfiniteBound& inf);
// Letters and marks not given, STR not given (file reads).
void preset_marks_not_given(const VariableDescription& v);

// Sets every X(i) below the small-value threshold in magnitude to 0.
void zero_small_values(const VariableDescription& v, double threshold);

// Template values of variable i (after those of variable i - 1) and equation j, whose
// descriptors "X(i)" and "F(j)" hold the index in INDEX_WIDTH columns. Tags are blank and STR
// stays as it is.
void template_variable(const VariableDescription& v, i64 i, int index_width = 5);
void template_equation(const VariableDescription& v, i64 j, int index_width = 5);
// Puts the tag-form colons into TAG(i): columns 22 and 38 (short form) or 42 (extended).
void template_tag_colons(const VariableDescription& v, i64 i, bool extended);

// The one-line message of variable (or equation) INDEX: PREFIX, the index in WIDTH columns
// and the text.
std::string indexed_message(std::string_view prefix, i64 index, std::string_view text,
                            int width = 6);
inline constexpr std::string_view kReadErrorPrefix = " RUV File Read Error: Index-";
inline constexpr std::string_view kWriteErrorPrefix = " RUV File Write Error: Index-";

struct ValidationResult {
  bool error = false;    // a check failed, or a degrees-of-freedom mismatch is an error
  bool warning = false;  // a degrees-of-freedom mismatch
};

// Which objective marks a variable may carry besides '*' and blank.
enum class ObjectiveMarks { StarOrBlank, StarHashOrBlank };

// Checks every variable against the vocabulary, reporting each failed check in one line on
// STD (and OUT when printing), and recounts OPTPRB; a degrees-of-freedom mismatch is silent,
// an error or a warning as OPTPBS says.
ValidationResult validate_and_count(const VariableDescription& v, const MessageUnits& units,
                                    ObjectiveMarks marks = ObjectiveMarks::StarHashOrBlank);

// How a file form reports what validation finds.
struct ValidationStyle {
  std::string_view form;        // "RUV" or "MVB", in the messages and closing boxes
  int index_width;              // columns of the variable index in the messages
  int count_width;              // columns of the counts in the degrees-of-freedom warnings
  bool hash_is_objective_mark;  // '#' is a valid POB or OOB mark
  bool check_objective_marks;   // POB and OOB are checked at all
  bool warnings_always;         // degrees-of-freedom warnings whatever OPTPBS holds
};
inline constexpr ValidationStyle kRuvValidation{"RUV", 6, 6, true, true, false};
// The binary form: POB and OOB are checked only when they come from the objective code.
inline constexpr ValidationStyle kMvbValidation{"MVB", 5, 4, false, true, true};

ValidationResult validate_and_count(const VariableDescription& v, const MessageUnits& units,
                                    const ValidationStyle& style);

// The closing boxes on OUT_UNIT: errors when ISTAT is not 1, warnings when the warning flag is
// set and the warnings were shown.
void closing_boxes(i64 istat, bool warning, const std::string& file, i64 out_unit,
                   const ValidationStyle& style = kRuvValidation);

}  // namespace vuk::datafiles
