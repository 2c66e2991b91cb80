// Small console editors of the collocation data: the unsmoothed-variable list, the model
// name and the polynomial order of each spline.
#include <string>
#include <string_view>

#include "dmd/vuk_dmd.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/vuk_runtime.h"

using vuk::i64;

namespace vuk::dmd {
namespace {

namespace ft = vuk::fortran;

ft::Unit console() {
  return VUK_INT("STD", 3);
}

void say(std::string_view line) {
  ft::write_record(console(), line);
}

void show_unsmoothed(i64 nuv, const i64* iusm, const i64* iuseq) {
  SYSCLR();
  say("");
  say("       The following variables are unsmoothed  =>  ");
  say("       Index      Variable    Equation ");
  say("       =====      ========    ========");
  for (i64 k = 1; k <= nuv; ++k) {
    say("");
    say("  " + ft::fmt_i(k, 10) + "  " + ft::fmt_i(iusm[k - 1], 10) + "  " +
        ft::fmt_i(iuseq[k - 1], 10));
  }
}

// Writes the question without ending its line, unless the platform needs the line ended.
void ask(std::string_view question) {
  std::string fmt = "(' " + std::string(question) + "',$)";
  i64 length = 0;
  GENFMT(fmt.data(), &length, fmt.size());
  const bool holds_cursor = fmt.substr(0, static_cast<std::size_t>(length)).ends_with(",$)");
  if (holds_cursor)
    ft::write_partial(console(), " " + std::string(question));
  else
    ft::write_record(console(), " " + std::string(question));
  ft::flush(console());
}

enum class Read { Ok, Bad, End };

Read read_answer(i64& value) {
  const int s = ft::read_integer(ft::kStdinUnit, value);
  if (s == ft::kOk) return Read::Ok;
  return s == ft::kEnd ? Read::End : Read::Bad;
}

}  // namespace
}  // namespace vuk::dmd

// The answer -99 resets the first NY entries of both lists: callers give IUSM and IUSEQ room
// for max(NUV, NY) entries. End of input ends the editor with the entries as they stand.
extern "C" void DMDSMO(const i64* nuv, const i64* ny, i64* iusm, i64* iuseq) {
  using namespace vuk::dmd;
  for (;;) {
    show_unsmoothed(*nuv, iusm, iuseq);
    i64 index = 0;
    for (;;) {
      say("");
      say(" Enter the index number of the variable you wish to change");
      say(" Enter -99 if all variables are unsmoothed ");
      ask("Enter 0 if you do not wish to make any changes :");
      const Read r = read_answer(index);
      if (r == Read::End) return;
      if (r == Read::Bad) continue;
      if (index == -99) break;
      if (index <= 0 || index > *nuv) return;
      say("");
      say(" Enter unsmoothed variable index ");
      i64 value = 0;
      Read v = read_answer(value);
      if (v == Read::End) return;
      if (v == Read::Bad) continue;
      iusm[index - 1] = value;
      say("");
      say(" Enter unsmoothed equation index ");
      v = read_answer(value);
      if (v == Read::End) return;
      if (v == Read::Bad) continue;
      iuseq[index - 1] = value;
      break;
    }
    if (index == -99)
      for (i64 k = 1; k <= *ny; ++k) iusm[k - 1] = iuseq[k - 1] = k;
  }
}

// LEN is the first column from column 2 on that holds a blank; 81 for a name that fills all
// 80 columns.
extern "C" void DMDNAM(char* name, i64* len, size_t name_len) {
  char answer[80];
  VUK_CHARANS(answer, sizeof answer, "Enter the model name", " ", 20, 1);
  vuk::fassign(name, name_len, std::string_view(answer, sizeof answer));
  const std::string_view text(answer, sizeof answer);
  const std::size_t blank = text.find(' ', 1);
  *len = blank == std::string_view::npos ? 81 : static_cast<i64>(blank) + 1;
}

// An order below 1 is refused and asked again: it would give the spline fewer than two
// points.
extern "C" void DMDPNT(const i64* ns, i64* ntdmd) {
  using namespace vuk::dmd;
  SYSCLR();
  say("");
  say(" Enter the polynomial order for each spline.");
  say("");
  for (i64 e = 1; e <= *ns; ++e) {
    const std::string prompt = "Polynomial order for spline (" + vuk::fortran::fmt_i(e, 3) + ")";
    const i64 def = ntdmd[e - 1] - 1;
    for (;;) {
      const i64 order = VUK_INTANS(prompt.data(), &def, prompt.size());
      if (order >= 1) {
        ntdmd[e - 1] = order + 1;
        break;
      }
      say(" Invalid answer \"" + std::to_string(order) + "\"");
    }
  }
}
