#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/error_box.h"
#include "host/letter_array.h"
#include "host/slack_records.h"
#include "host/vuk_host.h"
#include "options/option_records.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/message_router.h"

namespace vuk::host {
namespace {

namespace ft = vuk::fortran;

std::string_view case_name(i64 solution_case) {
  static constexpr std::array<std::string_view, 4> kNames = {"RECONCILE", "OPTIMIZE ", "PARAMETER",
                                                             "SIMULATE "};
  return solution_case >= 0 && solution_case <= 3 ? kNames[solution_case] : "         ";
}

void specification_count_box(i64 solution_case, i64 count, i64 freedom) {
  send_error_box("STD,OUT",
                 {"  Error detected while in [VUK] system routine ",
                  "  VUK_SETSPC before a " + std::string(case_name(solution_case)) + " case.", "",
                  "  The number of variables specified for this ",
                  "  problem (" + ft::fmt_i(count, 8) + ") is not equal to the degrees of ",
                  "  freedom (" + ft::fmt_i(freedom, 8) + ").", "",
                  "  Action : Make sure the total number of RECON & DEC",
                  "  declarations (for the RECONCILE case) or OPTIM & DEC",
                  "  declarations (for the OPTIMIZE  case) in the "
                  "SPEC",
                  "  field of the RUV data is equal to N-M-NFIX",
                  "  where NFIX is the number of variables ", "  fixed for this CASE."});
}

void too_many_fixed_box(i64 fixed, i64 freedom) {
  send_error_box("STD,OUT", {"  Error detected while in [VUK] system routine ",
                             "  SETBND.  The number of variables to be fixed for",
                             "  this problem (" + ft::fmt_i(fixed, 6) + ") exceeds the number of ",
                             "  degrees of freedom (" + ft::fmt_i(freedom, 6) + ").", "",
                             "  Action : Make sure the total number of NEITHER and",
                             "  and OPTIMIZE (for the parameter case) or NEITHER",
                             "  and PARAMETER (for the optimization case) variables",
                             "  is less or equal to N-M (degrees of freedom) in ",
                             "  the RUV data.  Note : Degrees of freedom that have",
                             "  step bounds of ZERO are counted as fixed."});
}

// "STD,OUT", or "STD" alone while neither unit is connected: both then write to the console,
// and a plant solver's data-file reader, which runs before its report is opened, would show
// the box twice.
std::string_view std_and_out() {
  const bool to_console =
      !ft::inquire_unit(OPTUIO.std_unit).opened && !ft::inquire_unit(OPTUIO.out_unit).opened;
  return to_console ? "STD" : "STD,OUT";
}

void illegal_name_box(i64 index, std::string_view name) {
  send_error_box(
      std_and_out(),
      {"  Variable with index number " + ft::fmt_i(index, 5),
       "  has a specification type of \"" + std::string(name) + "\"", "  which is illegal.", "",
       "  Action: Check VUK manual for value of specification", "          type. "});
}

// The bound-row search over the independent list: for a variable j, the first position after
// the front whose entry is +-j; that entry moves to the front and the bound row takes its place.
// The positions of each variable's entries beyond the front are kept in a min-heap, so that the
// first match costs a heap operation instead of a scan of the list. The list can hold a variable
// twice; each of its positions stays in the heap until a search takes it.
class BoundRowSearch {
 public:
  // Indexes the entries 1 to LAST of LIST, whose front is position 0. Entries that name no
  // variable 1 to N (zeros, bound rows) are never found.
  BoundRowSearch(Array1<i64> list, i64 n, i64 last) : list_(list), n_(n) {
    first_.assign(static_cast<std::size_t>(std::max<i64>(n, 0) + 2), 0);
    for (i64 k = 1; k <= last; ++k)
      if (const i64 v = variable_at(k); v != 0) ++first_[static_cast<std::size_t>(v) + 1];
    for (std::size_t v = 1; v < first_.size(); ++v) first_[v] += first_[v - 1];
    size_.assign(first_.size(), 0);
    heaps_.resize(static_cast<std::size_t>(first_.back()));
    // Positions go in ascending order, so every segment is already a min-heap.
    for (i64 k = 1; k <= last; ++k)
      if (const i64 v = variable_at(k); v != 0) heap(v)[size_[v]++] = k;
  }

  // Takes the first entry +-j after FRONT to position FRONT + 1, advancing FRONT, and puts ROW
  // there; the entry that stood at the front moves to the position left free. Returns whether
  // j was found.
  bool move_to_front(i64& front, i64 j, i64 row) {
    if (j < 1 || j > n_ || size_[j] == 0) return false;
    const i64 k = pop_first(j);
    ++front;
    if (k != front) {
      // The entry at the front leaves for position k: its variable's first position is front.
      if (const i64 w = variable_at(front); w != 0) {
        pop_first(w);
        std::span<i64> h = heap(w);
        h[size_[w]++] = k;
        std::push_heap(h.begin(), h.begin() + size_[w], std::greater<>());
      }
      list_(k) = list_(front);
    }
    list_(front) = row;
    return true;
  }

 private:
  i64 variable_at(i64 k) const {
    const i64 e = list_(k);
    return e >= -n_ && e <= n_ ? std::abs(e) : 0;
  }
  std::span<i64> heap(i64 v) {
    const auto at = static_cast<std::size_t>(first_[static_cast<std::size_t>(v)]);
    return std::span<i64>(heaps_).subspan(
        at, static_cast<std::size_t>(first_[static_cast<std::size_t>(v) + 1]) - at);
  }
  i64 pop_first(i64 v) {
    std::span<i64> h = heap(v);
    std::pop_heap(h.begin(), h.begin() + size_[v], std::greater<>());
    return h[--size_[v]];
  }

  Array1<i64> list_;
  i64 n_;
  std::vector<i64> first_;  // segment of variable v: first_[v] to first_[v + 1]
  std::vector<i64> size_;   // heap size of variable v (index v)
  std::vector<i64> heaps_;
};

// Specification names: a row matches when the problem letter is equal and the
// specification letter is equal (same) or different (!same); "N" takes any letter.
struct NameRow {
  char prb;
  char spc;
  bool any_spc;
  bool same;
  std::string_view name;     // RUV file versions 2 and 3
  std::string_view name_v1;  // RUV file version 1
};

constexpr std::array<NameRow, 7> kNameRows = {{
    {'N', ' ', true, false, "Const", "Nei:   "},
    {'P', 'P', false, false, "Param", "Par:   "},
    {'O', 'O', false, false, " Meas", "Opt:   "},
    {'B', 'B', false, false, " Calc", "Bth:   "},
    {'P', 'P', false, true, "Recon", "Par: P "},
    {'O', 'O', false, true, "Optim", "Opt: O "},
    {'B', 'B', false, true, "  Dec", "Bth: B "},
}};

void letters_to_name(char* name, flen name_len, char prb, char spc, i64 index) {
  const i64 version = VUKSEL.ruv_version;
  if (version < 1 || version > 3) return;
  for (const NameRow& row : kNameRows) {
    if (row.prb == prb && (row.any_spc || (spc == row.spc) == row.same)) {
      fassign(name, name_len, version == 1 ? row.name_v1 : row.name);
      return;
    }
  }
  send_message("STD,OUT", {" RUV Data Write Error: Index-" + ft::fmt_i(index, 5) +
                           "   Undefined SPECIFICATION Type"});
}

// The first character above the blank of a text, blank when there is none.
char first_letter(std::string_view s) {
  const flen first = ffirst_text(s);
  return first == 0 ? ' ' : fupper_char(s[first - 1]);
}

void name_to_letters(std::string_view name, char* prb, flen prb_len, char* spc, flen spc_len,
                     i64 index) {
  const auto set = [&](char p, char s) {
    fassign(prb, prb_len, std::string_view(&p, 1));
    fassign(spc, spc_len, std::string_view(&s, 1));
  };
  if (name.size() >= 4 && name[3] == ':') {
    // The version-1 form "Ppp: S ": problem word, colon, specification letter.
    const char p = first_letter(name.substr(0, 3));
    if (std::string_view("NPOB").find(p) != std::string_view::npos)
      fassign(prb, prb_len, std::string_view(&p, 1));
    const char s = first_letter(name.substr(4, 3));
    if (std::string_view("OPB ").find(s) != std::string_view::npos)
      fassign(spc, spc_len, std::string_view(&s, 1));
    return;
  }
  // The name's text compared upper-cased, without copies: the data-file readers ask once per
  // variable.
  const std::string_view word = ftrim(name.substr(0, std::min<flen>(name.size(), 80)));
  const auto starts_with = [word](std::string_view prefix) {
    if (word.size() < prefix.size()) return false;
    for (flen k = 0; k < prefix.size(); ++k)
      if (fupper_char(word[k]) != prefix[k]) return false;
    return true;
  };
  if (starts_with("CA")) return set('B', ' ');
  if (starts_with("CO")) return set('N', ' ');
  if (starts_with("M")) return set('O', ' ');
  if (starts_with("P")) return set('P', ' ');
  if (starts_with("O")) return set('O', 'O');
  if (starts_with("R")) return set('P', 'P');
  if (starts_with("D")) return set('B', 'B');
  illegal_name_box(index, frtrim(name));
}

}  // namespace
}  // namespace vuk::host

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using vuk::host::LetterArray;

extern "C" {

void VUK_SETSPC(const i64* n, const i64* m, const char* prb, const char* spc, i64* list,
                const i64* solution_case, i64* status, const i64* map, flen prb_len, flen spc_len) {
  const LetterArray prbs(prb, prb_len), spcs(spc, spc_len);
  const Array1<const i64> vmap(map);
  const Array1<i64> free_list(list);
  const i64 nv = *n;
  const i64 freedom = nv - *m;
  const bool reconcile_like = *solution_case == 0 || *solution_case == 2;
  // Letters that fix a variable in this case, then the specifications that declare one.
  const std::string_view fixing = reconcile_like ? "NO" : "NP";
  const std::string_view declaring = reconcile_like ? "BP" : "BO";
  // A map entry outside the host's lists names no letters.
  const auto letter_is = [&](const LetterArray<const char>& letters, i64 q, std::string_view set) {
    const i64 p = vmap(q);
    return p >= 1 && p <= nv && letters.is(p, set);
  };

  i64 count = 0;
  bool ok = true;
  for (i64 q = 1; q <= nv; ++q)
    if (letter_is(prbs, q, fixing)) free_list(++count) = -q;
  if (count < freedom) {
    for (i64 q = 1; q <= nv && ok; ++q) {
      if (!letter_is(spcs, q, declaring)) continue;
      if (count >= nv) {
        ok = false;
      } else {
        free_list(++count) = -q;
      }
    }
  }
  if (!ok || count != freedom) {
    *status = -1;
    vuk::host::specification_count_box(*solution_case, count, freedom);
  }
}

void VUK_SETBND(const i64* n, const i64* m, const i64* nl, const i64* nub, const i64* ilb,
                const i64* iub, const double* x, double* bl, double* bu, i64* list,
                const char* mark, const i64* level, i64* status, flen mark_len) {
  const LetterArray marks(mark, mark_len);
  const Array1<const i64> lows(ilb), ups(iub);
  const Array1<const double> start(x);
  const Array1<double> lower(bl), upper(bu);
  const Array1<i64> free_list(list);
  const i64 freedom = *n - *m;
  // The list holds N + 1 entries: with more degrees of freedom than variables (M below 0)
  // the searches stop at entry N.
  const i64 last = std::min(freedom, *n);

  vuk::host::BoundRowSearch search(free_list, *n, last);
  i64& fixed = OPTFIX.fixed_count;
  fixed = 0;
  for (i64 i = 1; i <= *nl; ++i) {
    const i64 j = lows(i);
    if (j < 1 || j > *n || marks(j) != '*') continue;
    lower(i) = start(j);
    search.move_to_front(fixed, j, *m + i);
  }
  for (i64 i = 1; i <= *nub; ++i) {
    const i64 j = ups(i);
    if (j >= 1 && j <= *n && marks(j) == '*') upper(i) = start(j);
  }
  if (freedom < fixed) {
    vuk::host::too_many_fixed_box(fixed, freedom);
    *status = -1;
    return;
  }
  OPTFIX.no_freedom = (freedom - fixed == 0) ? 1 : 0;
  if (*level >= 3) return;

  i64 front = fixed;
  for (i64 i = 1; i <= *nl; ++i) {
    const i64 j = lows(i);
    if (j >= 1 && j <= *n && marks(j) != '*') search.move_to_front(front, j, *m + i);
  }
  for (i64 i = 1; i <= *nub; ++i) {
    const i64 j = ups(i);
    if (j >= 1 && j <= *n && marks(j) != '*') search.move_to_front(front, j, *m + *nl + i);
  }
}

void VUKMSG(i64* solution_case, i64* mode, char* event, i64* kind, i64* status, i64* level,
            flen event_len) {
  const std::string_view name = vuk::fview(event, event_len);
  if (vuk::fequal(name, "SLEEP  ")) {
    if (*mode == 1)
      SLPONL(solution_case, mode, level);
    else if (*mode == 2)
      VUK_SLPOFL();
  } else if (vuk::fequal(name, "WAKE-UP")) {
    if (*mode == 1)
      WKPONL(solution_case, status);
    else if (*mode == 2)
      VUK_WKPOFL(solution_case, status);
  } else if (vuk::fequal(name, "ERROR  ")) {
    if (*mode > 0) VUKSCH(solution_case, mode, event, kind, status, event_len);
  }
}

void VUK_PRBSPC(char* name, char* prb, char* spc, const i64* mode, const i64* index, flen name_len,
                flen prb_len, flen spc_len) {
  if (*mode < 1) {
    const char p = prb_len > 0 ? prb[0] : ' ';
    const char s = spc_len > 0 ? spc[0] : ' ';
    vuk::host::letters_to_name(name, name_len, p, s, *index);
  } else {
    vuk::host::name_to_letters(vuk::fview(name, name_len), prb, prb_len, spc, spc_len, *index);
  }
}
}
