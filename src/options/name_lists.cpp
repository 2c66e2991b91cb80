#include "options/name_lists.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "host/model_table.h"
#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "runtime/field_parsers.h"
#include "options/value_lines.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/message_box.h"
#include "runtime/strings.h"

namespace vuk::options {

namespace {

using fortran::fmt_i;
using runtime::nextc;
using runtime::positions;
using runtime::qindex;

constexpr char kQuote = '\'';
constexpr flen kWorkLen = 20000;
constexpr flen kBoxModelLen = 16;

// The column before the first comma outside quotes in S(from:to), or TO when there is none.
i64 item_end(std::string_view s, i64 from, i64 to) {
  const i64 c = qindex(positions(s, from, to), ",");
  return c > 0 ? std::max<i64>(from, 1) + c - 2 : to;
}

// The text between the first apostrophe of NAME and the next one; false when unbalanced.
bool unquote(std::string_view& name) {
  const auto open = name.find(kQuote);
  if (open == std::string_view::npos) return true;
  const auto close = name.find(kQuote, open + 1);
  if (close == std::string_view::npos) return false;
  name = name.substr(open + 1, close - open - 1);
  return true;
}

std::string field_line(std::string_view label, std::string_view field) {
  return std::string(label) + " \"" + std::string(frtrim(field)) + "\".";
}

void list_box(const std::vector<std::string>& lines) {
  runtime::send_box("STD,OUT", runtime::kValueErrorBox,
                    value_error_body(box_model_name(kBoxModelLen), lines));
}

// Work buffer and scan positions of a list reader; they live between calls.
struct ListReaderState {
  std::array<char, kWorkLen> work{};
};

// How one list reading ended.
enum class ListEnd { kComplete, kEndOfFile };

// Reads the comma list that starts at LINE(IBEG:IEND), handing every name to STORE. Shared
// by the reading and the counting reader, each with its own work buffer.
ListEnd read_list(ListReaderState& state, i64 unit, std::span<char> line, i64& len, i64& lineno,
                  i64& ibeg, i64& iend, i64& nerr,
                  const std::function<void(std::string_view)>& store) {
  const auto text = [&] { return std::string_view(line.data(), line.size()); };
  char* work = state.work.data();
  len = std::clamp<i64>(len, 0, static_cast<i64>(line.size()));
  ibeg = std::max<i64>(ibeg, 1);

  i64 e = len;
  if (iend < len) {
    i64 from = std::max<i64>(iend + 1, 1);
    if (text()[static_cast<flen>(from - 1)] == kQuote) ++from;
    e = item_end(text(), from, len);
  }

  bool stored_any = false;
  for (;;) {
    const std::string_view item = positions(text(), ibeg, iend);
    if (!stored_any && qindex(item, ",") > 0) {
      // A quoted value that holds commas is one name.
      fassign(work, kWorkLen, "'" + std::string(item) + "'");
    } else {
      i64 errors = 0;
      VUK_SYMBOL(item.data(), work, &errors, item.size(), kWorkLen);
      if (errors > 0) {
        ++nerr;
        list_box({"Error substituting symbols on line " + fmt_i(lineno, 6),
                  field_line("in field", positions(text(), ibeg, e))});
      }
    }

    // Split what the buffer holds into names.
    const std::string_view buffer = frtrim(std::string_view(work, kWorkLen));
    i64 pos = nextc(buffer, 1);
    while (pos > 0) {
      const i64 end = item_end(buffer, pos, static_cast<i64>(buffer.size()));
      std::string_view name = positions(buffer, pos, end);
      if (!unquote(name)) {
        ++nerr;
        list_box({"Unbalanced quotes detected on line " + fmt_i(lineno, 6),
                  field_line("in field", positions(text(), ibeg, e))});
        return ListEnd::kComplete;
      }
      if (!ftrim(name).empty()) {
        store(runtime::ltrim(name));
        stored_any = true;
      }
      pos = end + 2 <= static_cast<i64>(buffer.size()) ? nextc(buffer, end + 2) : 0;
    }

    if (e >= len) return ListEnd::kComplete;
    i64 next = nextc(text(), e + 2);
    if (next > len) next = 0;
    if (next == 0) {
      // The line ends with a comma: the list goes on on the next line.
      if (unit < 1) return ListEnd::kComplete;
      const ContinuationLine read = read_continuation_line(unit, line, len, lineno);
      if (read == ContinuationLine::kEnd) {
        ++nerr;
        list_box(
            {"Unexpected END-OF-FILE found after line " + fmt_i(lineno, 6), "Processing halted."});
        return ListEnd::kEndOfFile;
      }
      if (read == ContinuationLine::kBlank) return ListEnd::kComplete;
      next = nextc(text(), 1);
    }
    ibeg = next;
    e = item_end(text(), ibeg, len);
    iend = e;
  }
}

ListReaderState& reading_state() {
  static ListReaderState state;
  return state;
}

ListReaderState& counting_state() {
  static ListReaderState state;
  return state;
}

// Last hit of the model look-up.
struct ModelCache {
  bool valid = false;
  std::string key;
  i64 position = 0;
};

ModelCache& model_cache() {
  static ModelCache cache;
  return cache;
}

i64 model_count() {
  return std::clamp<i64>(VUK_VUKCXN.nu, 0, kModelTableUnits);
}

std::string_view model_name(i64 k) {
  return std::string_view(VUK_VUKCXN.unit_name[k - 1], kModelNameLen);
}

i64 find_model(const std::string& key) {
  for (i64 k = 1; k <= model_count(); ++k)
    if (model_name(k) == key) return k;
  return 0;
}

// The text's key for the table searches: without leading blanks, upper-cased, in 32 columns.
std::string upper_key(std::string_view name) {
  return fpad(fupper(runtime::ltrim(name)), kModelNameLen);
}

}  // namespace

void reset_model_lookup_cache() {
  model_cache() = ModelCache{};
}

}  // namespace vuk::options

using vuk::flen;
using vuk::i64;

extern "C" void VUK_READNAME(const i64* iunit, char* line, i64* len, i64* lineno, i64* ibeg,
                             i64* iend, char* names, i64* nname, const i64* maxn, i64* nerr,
                             flen line_len, flen names_len) {
  const i64 capacity = std::max<i64>(*maxn, 0);
  vuk::fblank(names, static_cast<flen>(capacity) * names_len);
  *nname = 0;
  const i64 first_line = *lineno;
  bool dropped = false;
  const auto store = [&](std::string_view name) {
    if (*nname < capacity) {
      ++*nname;
      vuk::fassign(names + static_cast<flen>(*nname - 1) * names_len, names_len, name);
    } else {
      ++*nerr;
      dropped = true;
    }
  };
  const auto end = vuk::options::read_list(vuk::options::reading_state(), *iunit,
                                           std::span<char>(line, line_len), *len, *lineno, *ibeg,
                                           *iend, *nerr, store);
  // Reported once per list, and only when a name was really dropped: an error counted
  // before the call says nothing about this list's capacity.
  if (end == vuk::options::ListEnd::kComplete && dropped) {
    using vuk::fortran::fmt_i;
    vuk::options::list_box(
        {"Too many names to process starting on line " + fmt_i(first_line, 6) + ".",
         "The maximum number of names allowed is " + fmt_i(capacity, 6) + "."});
  }
}

extern "C" void VUK_COUNTNAME(const i64* iunit, char* line, i64* len, i64* lineno, i64* ibeg,
                              i64* iend, i64* ncount, i64* nerr, flen line_len) {
  *ncount = 0;
  vuk::options::read_list(vuk::options::counting_state(), *iunit, std::span<char>(line, line_len),
                          *len, *lineno, *ibeg, *iend, *nerr, [&](std::string_view) { ++*ncount; });
}

extern "C" void VUK_RDPAREN(const char* line, const i64* lineno, const i64* ibeg, const i64* iend,
                            char* fields, const i64* maxfld, i64* nerr, flen line_len,
                            flen fields_len) {
  using vuk::fortran::fmt_i;
  using vuk::runtime::positions;
  const i64 capacity = std::max<i64>(*maxfld, 0);
  vuk::fblank(fields, static_cast<flen>(capacity) * fields_len);
  if (*ibeg == 0) return;
  const std::string_view text = vuk::fview(line, line_len);
  const i64 last = std::min<i64>(*iend, static_cast<i64>(line_len));

  // The boxes go straight to the console and the report unit, not through the router.
  const auto box = [&](const std::vector<std::string>& lines) {
    const auto out = vuk::runtime::box_lines(
        vuk::runtime::kValueErrorBox,
        vuk::options::value_error_body(vuk::options::box_model_name(vuk::options::kBoxModelLen),
                                       lines));
    for (const std::string_view key : {"STD", "OUT"}) {
      const vuk::fortran::Unit unit = vuk::options::opt_int(key);
      for (const std::string& row : out) vuk::fortran::write_record(unit, vuk::fpad(row, 80));
    }
  };

  i64 start = std::max<i64>(*ibeg, 1);
  for (i64 k = 1; start <= last; ++k) {
    const i64 end = vuk::options::item_end(text, start, last);
    std::string_view field = positions(text, start, end);
    if (k > capacity) {
      ++*nerr;
      box({"Too many paren fields to process on line " + fmt_i(*lineno, 6) + ".",
           "The maximum number of paren fields is " + fmt_i(capacity, 6) + ".",
           "File read aborted."});
      return;
    }
    const std::string_view whole = field;
    if (!vuk::options::unquote(field)) {
      ++*nerr;
      box({"Unbalanced quotes detected on line " + fmt_i(*lineno, 6),
           vuk::options::field_line("in paren field", whole)});
      return;
    }
    if (!vuk::ftrim(field).empty())
      vuk::fassign(fields + static_cast<flen>(k - 1) * fields_len, fields_len,
                   vuk::runtime::ltrim(field));
    if (end >= last) return;
    start = vuk::runtime::nextc(text, end + 2);
    if (start == 0) return;
  }
}

extern "C" void VUK_LASTKEYW(char* result, flen result_len, const char* str, i64* len,
                             flen str_len) {
  *len = std::clamp<i64>(*len, 0, static_cast<i64>(str_len));
  vuk::fblank(result, result_len);
  const std::string_view text = vuk::fview(str, static_cast<flen>(*len));
  const i64 last = static_cast<i64>(vuk::flast_text(text));
  if (last == 0) return;
  const i64 blank = vuk::runtime::prevb(text, last);
  vuk::fassign(result, result_len, vuk::runtime::positions(text, blank + 1, last));
  *len = blank > 0 ? blank - 1 : 0;
}

extern "C" i64 VUK_MDLIDX(const char* name, const i64* kind, flen name_len) {
  using namespace vuk::options;
  const std::string_view text = vuk::fview(name, name_len);
  ModelCache& cache = model_cache();
  std::string key = vuk::fpad(text.substr(0, vuk::ftext_len(text)), kModelNameLen);
  // The cached hit counts only while the table still holds that name at that place.
  i64 position = 0;
  if (cache.valid && cache.key == key && cache.position <= model_count() &&
      model_name(cache.position) == key) {
    position = cache.position;
  } else {
    position = find_model(key);
    if (position == 0) {
      key = upper_key(text);
      position = find_model(key);
    }
    if (position == 0) return -1;
    cache = ModelCache{true, key, position};
  }
  return *kind == 1 ? position : VUK_VUKCXN.order[position];
}

extern "C" void VUK_PLTIDX(const char* name, const i64* /*kind*/, i64* ifirst, i64* ilast,
                           flen name_len) {
  using namespace vuk::options;
  const std::string key = upper_key(vuk::fview(name, name_len));
  const i64 count = std::clamp<i64>(VUK_VUKCXN.plant_count, 0, kModelTablePlants);
  for (i64 k = 1; k <= count; ++k) {
    if (std::string_view(VUK_VUKCXN.plant_name[k - 1], kModelNameLen) == key) {
      *ifirst = VUK_VUKCXN.plant_first[k - 1];
      *ilast = VUK_VUKCXN.plant_last[k - 1];
      return;
    }
  }
  *ifirst = -1;
  *ilast = -1;
}
