#include "options/set_symbols.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "runtime/field_parsers.h"
#include "options/option_records.h"
#include "options/value_lines.h"
#include "platform/fortran/format.h"
#include "runtime/message_box.h"
#include "runtime/strings.h"

namespace vuk::options {

namespace {

using runtime::nextb;
using runtime::nextc;
using runtime::positions;
using runtime::qindex;

constexpr char kQuote = '\'';

// Position of the first comma outside quotes in LINE(from:to), as a position of LINE; 0 none.
i64 comma_after(std::string_view line, i64 from, i64 to) {
  const i64 c = qindex(positions(line, from, to), ",");
  return c > 0 ? std::max<i64>(from, 1) + c - 1 : 0;
}

// Boxes of the option file reader: channel STD, groups of lines each after an empty line.
void send_reader_box(std::initializer_list<std::vector<std::string>> groups) {
  std::vector<std::string> body;
  for (const auto& group : groups) {
    body.emplace_back();
    for (const std::string& text : group) body.push_back("  " + text);
  }
  runtime::send_box("STD", runtime::kErrorBox, body);
}

void report_line_error(std::string_view file_name, i64 nline, std::string_view field,
                       std::string_view problem) {
  send_reader_box({{"Error reading file \"" + std::string(frtrim(file_name)) + "\"."},
                   {"Invalid data identified on line " + fortran::fmt_i(nline, 6)},
                   {"in field \"" + std::string(field) + "\""},
                   {std::string(problem)}});
}

// Removes symbol j (1-based) from the store: the values after it move down over its value,
// the entries after it move down one place and the freed tail is blanked.
void remove_symbol(i64 j) {
  VukSym& s = VUK_SYM;
  const i64 n = s.nsym;
  const i64 begin = j == 1 ? 0 : s.value_end[j - 2];
  const i64 end = s.value_end[j - 1];
  const i64 removed = end - begin;
  const i64 last = s.value_end[n - 1];
  std::memmove(s.pool + begin, s.pool + end, static_cast<flen>(last - end));
  fblank(s.pool + (last - removed), static_cast<flen>(removed));
  for (i64 k = j; k < n; ++k) {
    std::memcpy(s.name[k - 1], s.name[k], kSymbolNameLen);
    s.value_end[k - 1] = s.value_end[k] - removed;
  }
  fblank(s.name[n - 1], kSymbolNameLen);
  s.value_end[n - 1] = 0;
  s.nsym = n - 1;
}

// The store keeps its invariants only if every end position is ordered and inside the pool;
// a store a host has written badly is not compacted (the new entry is kept as it is).
bool store_is_ordered() {
  i64 prev = 0;
  for (i64 i = 0; i < VUK_SYM.nsym; ++i) {
    if (VUK_SYM.value_end[i] < prev || VUK_SYM.value_end[i] > kSymbolPoolLen) return false;
    prev = VUK_SYM.value_end[i];
  }
  return true;
}

}  // namespace

void read_set_line(i64 unit, std::string_view file_name, std::string_view word3,
                   std::string_view word4, std::span<char> line, i64 istart, i64 fend, i64 vstart,
                   i64 vend, i64& lend, i64& nline, i64& nerr) {
  const std::string_view text(line.data(), line.size());
  const std::string field(positions(text, istart, fend));

  if (word3.substr(0, std::min<flen>(2, word3.size())) == "IN") {
    const std::string system = fpad(word4, 4);
    const i64 k = VUK_OPSYS(system.data(), system.size());
    if (k < 0) {
      report_line_error(file_name, nline, field, "Invalid operating system specified");
      ++nerr;
      return;
    }
    if (k > 0 && k != opt_int("IOPS")) return;  // a definition for another system
  }

  // The name is the word after "SET"; it must be followed by a blank within the line.
  const i64 gap = nextb(text, std::max<i64>(istart, 1));
  const i64 first = gap > 0 ? nextc(text, gap) : 0;
  const i64 after = first > 0 ? nextb(text, first) : 0;
  if (after == 0) {
    report_line_error(file_name, nline, field, "Invalid VUK symbol specified");
    ++nerr;
    return;
  }
  const std::string_view token = positions(text, first, after - 1);

  VukSym& s = VUK_SYM;
  if (s.nsym >= kMaxSymbols || s.nsym < 0) {
    send_reader_box(
        {{"Error setting vuk symbol \"" + std::string(token) + "\"."},
         {"Maximum number of VUK symbols (" + fortran::fmt_i(kMaxSymbols, 8) + ") exceeded."}});
    return;
  }

  // The whole store is kept so that a value that cannot be read leaves no trace.
  const auto before = std::make_unique<VukSym>(s);
  const i64 n = s.nsym + 1;
  s.nsym = n;
  fassign(s.name[n - 1], kSymbolNameLen, token);
  s.value_end[n - 1] = n == 1 ? 0 : s.value_end[n - 2];
  i64 errors = 0;
  VUK_READBUF(&unit, line.data(), &lend, &nline, &vstart, &vend, s.pool, &s.value_end[n - 1],
              &errors, line.size(), kSymbolPoolLen);
  if (errors > 0) {
    const std::string shown(s.name[n - 1], 12);
    s = *before;
    send_reader_box(
        {{"Symbol data buffer overflowed reading file \"" + std::string(frtrim(file_name)) + "\"",
          "User VUK symbol \"" + shown + "\" is ignored."}});
    ++nerr;
    return;
  }

  if (!store_is_ordered()) return;
  const std::string_view name(s.name[n - 1], kSymbolNameLen);
  for (i64 j = 1; j < n; ++j) {
    if (std::string_view(s.name[j - 1], kSymbolNameLen) == name) {
      remove_symbol(j);
      break;
    }
  }
}

}  // namespace vuk::options

using vuk::flen;
using vuk::i64;

extern "C" i64 VUK_OPSYS(const char* name, flen name_len) {
  const std::string_view text = vuk::fview(name, name_len);
  const i64 n = static_cast<i64>(vuk::flast_text(text));
  if (n <= 0) return 0;
  if (n > 4) return -1;
  const std::string word = vuk::fpad(vuk::runtime::upper(vuk::runtime::ltrim(text)), 4);
  for (int k = 0; k < 7; ++k)
    if (std::string_view(VUK_OPSYS1.name[k], 4) == word) return k + 1;
  return -1;
}

extern "C" void VUK_READBUF(const i64* unit, char* line, i64* lend, i64* nline, i64* vstart,
                            i64* vend, char* buf, i64* buflen, i64* nerr, flen line_len,
                            flen buf_len) {
  using vuk::options::comma_after;
  using vuk::runtime::positions;
  const std::span<char> line_span(line, line_len);
  const auto text = [&] { return std::string_view(line, line_len); };
  const i64 cap = static_cast<i64>(buf_len);
  const i64 line_end = static_cast<i64>(line_len);
  *lend = std::clamp<i64>(*lend, 0, line_end);
  *vstart = std::max<i64>(*vstart, 1);

  i64 l = static_cast<i64>(vuk::flast_text(vuk::fview(buf, buf_len)));
  const i64 start_l = l;
  if (l < cap) vuk::fblank(buf + l, static_cast<flen>(cap - l));

  // Field end of the first item: past a closing quote, up to the first comma outside quotes.
  i64 e = *lend;
  if (*vend < *lend) {
    e = std::max<i64>(*vend + 1, 1);
    if (e < *lend && text()[static_cast<flen>(e - 1)] == vuk::options::kQuote) e = *vend + 2;
  }
  i64 c = comma_after(text(), e, *lend);
  i64 fe = c == 0 ? *lend : c - 1;

  const auto box = [&](std::vector<std::string> lines) {
    const std::string model = vuk::options::box_model_name(80);
    vuk::runtime::send_box("STD,OUT", vuk::runtime::kValueErrorBox,
                           vuk::options::value_error_body(model, lines));
  };

  for (;;) {
    // Quotes: the item is the text between its first apostrophe and the next one.
    if (positions(text(), *vstart, *vend).find(vuk::options::kQuote) != std::string_view::npos) {
      const i64 open = *vstart + static_cast<i64>(positions(text(), *vstart, *vend).find('\''));
      *vstart = open + 1;
      const std::string_view rest = positions(text(), *vstart, fe);
      const auto close = rest.find(vuk::options::kQuote);
      if (close == std::string_view::npos) {
        ++*nerr;
        box({"Unbalanced quotes detected on line " + vuk::fortran::fmt_i(*nline, 6),
             "in field \"" + std::string(vuk::frtrim(rest)) + "\"."});
        break;
      }
      *vend = *vstart + static_cast<i64>(close) - 1;
    }

    if (*vstart <= *vend) {
      const std::string_view item = positions(text(), *vstart, *vend);
      const i64 n = static_cast<i64>(vuk::ftext_len(item)) + (c > 0 ? 1 : 0);
      if (l + n > cap) {
        ++*nerr;  // the caller reports it
      } else {
        i64 errors = 0;
        VUK_SYMBOL(item.data(), buf + l, &errors, item.size(), static_cast<flen>(cap - l));
        if (errors > 0) {
          ++*nerr;
          break;
        }
        l = static_cast<i64>(vuk::flast_text(vuk::fview(buf, buf_len)));
        if (c > 0) {
          // A substituted value may fill the buffer to its end: no room for the comma.
          if (l >= cap) {
            ++*nerr;
            break;
          }
          buf[l++] = ',';
        }
        *buflen = l;
      }
    }

    if (fe >= *lend) break;

    // The next item, on this line or on the next one that is not a comment.
    i64 next = vuk::runtime::nextc(text(), fe + 2);
    if (next > *lend) next = 0;
    while (next == 0) {
      if (*unit < 1) break;
      const auto read = vuk::options::read_continuation_line(*unit, line_span, *lend, *nline);
      if (read == vuk::options::ContinuationLine::kEnd) {
        ++*nerr;
        box({"Unexpected END-OF-FILE found after line " + vuk::fortran::fmt_i(*nline, 6),
             "Processing halted."});
        return;
      }
      if (read == vuk::options::ContinuationLine::kBlank) break;
      next = vuk::runtime::nextc(text(), 1);
    }
    if (next == 0) break;
    *vstart = next;
    c = comma_after(text(), *vstart, *lend);
    fe = c == 0 ? *lend : c - 1;
    *vend = fe;
  }

  // A value never ends with the comma that announced a further item.
  if (l > start_l && buf[l - 1] == ',') {
    buf[l - 1] = ' ';
    *buflen = l - 1;
  }
}
