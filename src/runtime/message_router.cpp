#include "runtime/message_router.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "include/fstring.h"
#include "lookup/option_lookup.h"
#include "options/option_records.h"
#include "platform/fortran/units.h"
#include "platform/hostutil/hekhis_write.h"
#include "runtime/field_parsers.h"
#include "runtime/strings.h"

namespace vuk::runtime {
namespace {

constexpr char kFreeMark = '\b';
constexpr int kTextWidth = kRoutedWidth;
constexpr char kLf = '\n';
constexpr char kCr = '\r';

// The shared buffer starts with every line free (the free-line mark, then blanks), as a
// routing leaves it, so that a program's first message shows all its lines even before any
// initialisation has cleared the buffer.
constexpr VukWritecmn free_buffer() {
  VukWritecmn buffer{};
  for (auto& line : buffer.line) {
    line[0] = kFreeMark;
    for (int k = 1; k < VUK_MESSAGE_WIDTH; ++k) line[k] = ' ';
  }
  return buffer;
}

// The option values that steer the router.
struct RouterOptions {
  i64 exe = 0;   // 1: embedded in a host
  i64 zke = 0;   // host progress lines end with LF instead of CR
  i64 icmp = 0;  // platform code
  i64 std_unit = 0;
  i64 err_unit = 0;
  i64 out_unit = 0;
  i64 act_unit = 0;
  i64 rpt_unit = 0;
  i64 scr = 0;  // console progress lines overwrite each other in place
};

// The keys are looked up once; each call reads the settings as they stand.
RouterOptions read_options() {
  static const options::IntReader exe = options::int_reader("EXE"),
                                  zke = options::int_reader("ZKE"),
                                  icmp = options::int_reader("ICMP"),
                                  std_unit = options::int_reader("STD"),
                                  err_unit = options::int_reader("ERR"),
                                  out_unit = options::int_reader("OUT"),
                                  act_unit = options::int_reader("ACT"),
                                  rpt_unit = options::int_reader("RPT"),
                                  scr = options::int_reader("SCR");
  RouterOptions o;
  o.exe = exe();
  o.zke = zke();
  o.icmp = icmp();
  o.std_unit = std_unit();
  o.err_unit = err_unit();
  o.out_unit = out_unit();
  o.act_unit = act_unit();
  o.rpt_unit = rpt_unit();
  o.scr = scr();
  return o;
}

// One message line of the caller's array; columns past its declared length read as blanks,
// so a caller that passes short lines never makes the router read past them.
class Line {
 public:
  explicit Line(std::string_view text) : text_(text) {}
  char col(i64 c) const {
    return c >= 1 && c <= static_cast<i64>(text_.size()) ? text_[static_cast<flen>(c - 1)] : ' ';
  }
  // Columns first..last, blank where the line is shorter; empty when last < first.
  std::string cols(i64 first, i64 last) const {
    std::string r;
    append_cols(r, first, last);
    return r;
  }
  // The same columns appended to out.
  void append_cols(std::string& out, i64 first, i64 last) const {
    if (last < first) return;
    if (first == 1) {
      // The usual record: the line from its start, blank-padded.
      const auto want = static_cast<flen>(last);
      const flen held = std::min(text_.size(), want);
      out.append(text_.data(), held);
      if (held < want) out.append(want - held, ' ');
      return;
    }
    // The columns the line holds, copied at once; the rest stay blank.
    const i64 from = std::max<i64>(first, 1);
    const i64 to = std::min<i64>(last, static_cast<i64>(text_.size()));
    if (from > first) out.append(static_cast<flen>(std::min(from, last + 1) - first), ' ');
    if (from <= to)
      out.append(text_.substr(static_cast<flen>(from - 1), static_cast<flen>(to - from + 1)));
    const i64 held_to = std::max(to, from - 1);
    if (held_to < last) out.append(static_cast<flen>(last - held_to), ' ');
  }
  bool in_use() const {
    if (col(1) != kFreeMark) return true;
    // A line left as the clearing leaves it (the mark, then blanks) is told at once; the
    // general scan only runs on lines a caller has written into.
    static const std::string blanks(kMessageWidth, ' ');
    const std::string_view rest = text_.substr(std::min<flen>(1, text_.size()));
    if (rest.size() <= blanks.size() &&
        rest.compare(0, rest.size(), blanks.data(), rest.size()) == 0)
      return false;
    return ftext_len(text_) > 0;
  }

 private:
  std::string_view text_;
};

// How one call writes: VUK_WRITE uses 80 columns as they stand, VUK_WRITESZ a width w whose
// items are placed in an 80-column field.
struct Layout {
  i64 width = kTextWidth;
  bool field80 = false;
};

// An item of a unit record appended to out: as it stands, or in an 80-column field (first 80
// characters of a longer item, a shorter one right-aligned).
void append_unit_item(std::string& out, const Layout& layout, const Line& line, i64 first) {
  const i64 w = layout.width;
  if (!layout.field80) {
    line.append_cols(out, first, w);
    return;
  }
  const i64 size = std::max<i64>(w - first + 1, 0);
  if (size >= kTextWidth) {
    line.append_cols(out, first, first + kTextWidth - 1);
    return;
  }
  out.append(static_cast<flen>(kTextWidth - size), ' ');
  line.append_cols(out, first, w);
}

void to_host(std::string text) {
  HEKHIS_WRITE(text.data(), text.size());
}

void write_line_to_host(const Line& line, const RouterOptions& o, const Layout& layout) {
  const i64 w = layout.width;
  switch (line.col(1)) {
    case '+':
      if (o.scr == 0) {
        if (line.col(2) == ' ') to_host(line.cols(2, w) + kLf);
      } else {
        to_host(line.cols(2, w) + (o.zke == 0 ? kCr : kLf));
      }
      break;
    case '*':
      to_host(line.cols(1, w) + kLf);
      break;
    default:
      to_host(line.cols(2, w) + kLf);
      break;
  }
}

// The record a line makes on a unit, appended to out with its LF; nothing when the line
// makes no record there.
void append_unit_record(std::string& out, const Line& line, i64 unit, const RouterOptions& o,
                        const Layout& layout) {
  const bool console = unit == o.std_unit;
  // The shifted forms: a blank, then the item (VUK_WRITE) or the item in its field.
  const auto shifted = [&](i64 first) {
    if (!layout.field80) out.push_back(' ');
    append_unit_item(out, layout, line, first);
  };
  switch (line.col(1)) {
    case '+':
      if (o.scr == 0 && console) {
        if (line.col(2) != ' ') return;
        shifted(2);
      } else if (o.scr != 0 && console && o.icmp != 9 && o.icmp != 13) {
        append_unit_item(out, layout, line, 1);
      } else {
        shifted(2);
      }
      break;
    case '*':
      if (o.icmp == 1 && console) out.push_back(' ');
      append_unit_item(out, layout, line, 1);
      break;
    default:
      append_unit_item(out, layout, line, 1);
      break;
  }
  out.push_back(kLf);
}

// The lines' records on a unit go out in one write; lines for the host go one by one.
// records, when not empty, holds the lines' records as the usual block below would make them.
void write_lines(i64 unit, const std::string_view* lines, i64 count, const RouterOptions& o,
                 const Layout& layout, std::string_view records_made = {}) {
  if (o.exe == 1 && unit == o.std_unit) {
    for (i64 i = 0; i < count; ++i) write_line_to_host(Line(lines[i]), o, layout);
    return;
  }
  if (!layout.field80 && layout.width == kTextWidth && count <= kMessageLines &&
      std::all_of(lines, lines + count, [](std::string_view text) {
        return text.size() >= static_cast<flen>(kTextWidth) && text[0] != '+' && text[0] != '*';
      })) {
    // The usual block (a table's rows, each holding at least the routed columns): records of
    // a fixed length, copied as such unless the caller has them already.
    if (records_made.size() == static_cast<flen>(count) * (kTextWidth + 1)) {
      fortran::write_records(unit, records_made);
      return;
    }
    static std::array<char, kMessageLines*(kTextWidth + 1)> block;
    char* p = block.data();
    for (i64 i = 0; i < count; ++i) {
      std::memcpy(p, lines[i].data(), kTextWidth);
      p[kTextWidth] = kLf;
      p += kTextWidth + 1;
    }
    fortran::write_records(unit,
                           std::string_view(block.data(), static_cast<flen>(p - block.data())));
    return;
  }
  // Kept between calls: a block of records needs no new storage once the first has grown it.
  static std::string records;
  records.clear();
  for (i64 i = 0; i < count; ++i) {
    const Line line(lines[i]);
    const char first = line.col(1);
    if (!layout.field80 && first != '+' && first != '*') {
      // The plain record (most lines): the columns as they stand.
      line.append_cols(records, 1, layout.width);
      records.push_back(kLf);
    } else {
      append_unit_record(records, line, unit, o, layout);
    }
  }
  if (!records.empty()) fortran::write_records(unit, records);
}

void report_unknown_channel(std::string_view word, const RouterOptions& o) {
  if (o.exe == 1) {
    const std::string rule = "+------------------------------------+";
    to_host(std::string(1, kLf) + rule);
    to_host(std::string(1, kLf) + " WARNING: Error in unit specification");
    to_host(std::string(1, kLf) + "          Default output is standard");
    to_host(std::string(1, kLf) + rule);
    return;
  }
  const std::string text = "Error in Logical Unit " + std::string(ftrim(word));
  fortran::write_record(o.std_unit, text);
  fortran::write_record(o.out_unit, text);
}

// Number of lines to write: up to the last line in use, or line 1 alone when no line or
// every line is in use.
i64 lines_to_write(const std::string_view* lines, i64 nlines) {
  for (i64 i = nlines; i >= 1; --i) {
    if (Line(lines[i - 1]).in_use()) return i == nlines ? 1 : i;
  }
  return 1;
}

// A word of a channel list, as the router reads it (the segment's first keyword, in upper
// case), and the channel it names: a unit's, the end of the list (INIT, or a blank word), or
// none the router knows.
struct ChannelWord {
  enum Name { kAct, kErr, kOut, kRpt, kStd, kEnd, kUnknown };
  std::string text;
  Name name = kUnknown;
};

ChannelWord::Name channel_name(const std::string& word) {
  if (fequal(word, "ACT")) return ChannelWord::kAct;
  if (fequal(word, "ERR")) return ChannelWord::kErr;
  if (fequal(word, "OUT")) return ChannelWord::kOut;
  if (fequal(word, "RPT")) return ChannelWord::kRpt;
  if (fequal(word, "STD")) return ChannelWord::kStd;
  if (word.compare(0, 4, "INIT") == 0 || ftext_len(word) == 0) return ChannelWord::kEnd;
  return ChannelWord::kUnknown;
}

// The words of a channel list. A routine sends the same list many times in a row (a long table
// goes out block by block), so the words of the last list are kept, with their channels.
const std::vector<ChannelWord>& channel_words(std::string_view channels) {
  static std::string last_list;
  static std::vector<ChannelWord> words;
  static bool parsed = false;
  const std::string_view list = channels.substr(0, flast_text(channels));
  if (parsed && list == last_list) return words;
  words.clear();
  const i64 end = static_cast<i64>(list.size());
  i64 pos = 1;
  while (pos <= end) {
    const i64 start = nextc(list, pos);
    if (start == 0) break;
    const i64 comma = qindex(list.substr(static_cast<flen>(start - 1)), ",");
    const i64 seg_end = comma > 0 ? start + comma - 2 : end;
    std::string segment(list.substr(static_cast<flen>(start - 1),
                                    static_cast<flen>(std::max<i64>(seg_end - start + 1, 0))));
    char word_buf[40];
    i64 ipos = 1;
    VUK_GETKEYW(word_buf, sizeof word_buf, segment.data(), &ipos, segment.size());
    ChannelWord word{upper(std::string_view(word_buf, sizeof word_buf))};
    word.name = channel_name(word.text);
    words.push_back(std::move(word));
    if (seg_end >= end) break;
    pos = seg_end + 2;
  }
  last_list.assign(list);
  parsed = true;
  return words;
}

// Where a word routes to under the current settings: a unit (an unknown channel writes its
// warning, then goes to the STD unit), or nowhere past the end of the list.
struct Channel {
  enum Kind { kUnit, kEnd, kUnknown } kind = kUnit;
  i64 unit = 0;
};

Channel channel_of(const ChannelWord& word, const RouterOptions& o) {
  switch (word.name) {
    case ChannelWord::kAct:
      return {Channel::kUnit, o.act_unit};
    case ChannelWord::kErr:
      return {Channel::kUnit, o.err_unit};
    case ChannelWord::kOut:
      return {Channel::kUnit, o.out_unit};
    case ChannelWord::kRpt:
      return {Channel::kUnit, o.rpt_unit};
    case ChannelWord::kStd:
      return {Channel::kUnit, o.std_unit};
    case ChannelWord::kEnd:
      return {Channel::kEnd, 0};
    case ChannelWord::kUnknown:
      break;
  }
  return {Channel::kUnknown, o.std_unit};
}

// Writes the message to every channel of the list, in list order.
void route(std::string_view channels, const std::string_view* lines, i64 nlines,
           const RouterOptions& o, const Layout& layout, std::string_view records_made = {}) {
  const i64 count = lines_to_write(lines, nlines);
  for (const ChannelWord& word : channel_words(channels)) {
    const Channel c = channel_of(word, o);
    if (c.kind == Channel::kEnd) return;
    if (c.kind == Channel::kUnknown) report_unknown_channel(word.text, o);
    write_lines(c.unit, lines, count, o, layout, records_made);
  }
}

// A block of plain records (each kTextWidth columns and a line end, none starting with "+",
// "*" or the free-line mark, so that every one is a line in use) routed as route() routes
// it when every channel of the list is a unit that takes such records as they stand: the
// records go to each in list order. False, with nothing written, when some channel needs
// route() (the host's console, an unknown channel, the end of the list).
bool route_plain_records(std::string_view channels, std::string_view records,
                         const RouterOptions& o) {
  const std::vector<ChannelWord>& words = channel_words(channels);
  std::array<i64, 8> units;
  if (words.size() > units.size()) return false;
  for (std::size_t k = 0; k < words.size(); ++k) {
    const Channel c = channel_of(words[k], o);
    if (c.kind != Channel::kUnit || (o.exe == 1 && c.unit == o.std_unit)) return false;
    units[k] = c.unit;
  }
  for (std::size_t k = 0; k < words.size(); ++k) fortran::write_records(units[k], records);
  return true;
}

// The caller's array as nlines views of line_len characters; empty for nlines below 1.
std::vector<std::string_view> split_lines(const char* lines, i64 nlines, flen line_len) {
  std::vector<std::string_view> v;
  if (lines == nullptr || nlines < 1) return v;
  v.reserve(static_cast<flen>(nlines));
  for (i64 i = 0; i < nlines; ++i)
    v.emplace_back(lines + static_cast<flen>(i) * line_len, line_len);
  return v;
}

// Every line becomes free: the free-line mark and blanks.
void clear_lines(char* lines, i64 nlines, flen line_len) {
  if (lines == nullptr || line_len == 0) return;
  for (i64 i = 0; i < nlines; ++i) {
    char* line = lines + static_cast<flen>(i) * line_len;
    fblank(line, line_len);
    line[0] = kFreeMark;
  }
}

void write_message(std::string_view channels, char* lines, i64 nlines, flen line_len,
                   const RouterOptions& o, const Layout& layout) {
  const auto views = split_lines(lines, nlines, line_len);
  // Without a single line (or with lines of no columns) there is nothing to show, not even
  // line 1.
  if (!views.empty() && line_len > 0) route(channels, views.data(), nlines, o, layout);
  clear_lines(lines, nlines, line_len);
}

// True when no line of the shared buffer is in use, as every routing leaves it. One comparison
// with the image a routing leaves settles the usual case; other contents are judged line by
// line.
bool buffer_clear() {
  static constexpr VukWritecmn kFree = free_buffer();
  if (std::memcmp(&VUK_WRITECMN, &kFree, sizeof kFree) == 0) return true;
  for (int i = 0; i < kMessageLines; ++i)
    if (Line(std::string_view(VUK_WRITECMN.line[i], kMessageWidth)).in_use()) return false;
  return true;
}

}  // namespace
}  // namespace vuk::runtime

extern "C" void VUK_WRITE(const char* channels, char* lines, const vuk::i64* nlines,
                          vuk::flen channels_len, vuk::flen lines_len) {
  using namespace vuk::runtime;
  if (VUKPM3.print_frequency == 0) {
    clear_lines(lines, *nlines, lines_len);
    return;
  }
  write_message(vuk::fview(channels, channels_len), lines, *nlines, lines_len, read_options(),
                Layout{});
}

extern "C" void VUK_WRITESZ(const char* channels, char* lines, const vuk::i64* nlines,
                            const vuk::i64* width, vuk::flen channels_len, vuk::flen lines_len) {
  using namespace vuk::runtime;
  // The option values are taken once, on the first call; only the console switch follows
  // later changes.
  static RouterOptions kept = read_options();
  RouterOptions o = kept;
  o.scr = vuk::options::opt_int("SCR");
  // Columns past the declared line length hold nothing; a wider width only adds blanks, so
  // it is cut there rather than building texts of any size a caller may pass.
  const vuk::i64 widest = static_cast<vuk::i64>(std::max<vuk::flen>(lines_len, kTextWidth));
  write_message(vuk::fview(channels, channels_len), lines, *nlines, lines_len, o,
                Layout{std::min(*width, widest), true});
}

namespace vuk {

void message_line(int n, std::string_view text) {
  if (n < 1 || n > kMessageLines) return;
  fassign(VUK_WRITECMN.line[n - 1], kMessageWidth, text);
}

void route_message(std::string_view channels) {
  const i64 nlines = kMessageLines;
  VUK_WRITE(channels.data(), &VUK_WRITECMN.line[0][0], &nlines, channels.size(), kMessageWidth);
}

namespace {

// route_lines, with the lines' plain records when the caller has them.
void route_block(std::string_view channels, std::span<const std::string_view> lines,
                 std::string_view records_made) {
  using namespace vuk::runtime;
  const auto count = std::min<std::size_t>(lines.size(), kMessageLines - 1);
  // Lines already waiting in the buffer go out with these, as a message of the buffer would.
  if (!buffer_clear()) {
    for (std::size_t k = 0; k < count; ++k) message_line(static_cast<int>(k + 1), lines[k]);
    route_message(channels);
    return;
  }
  if (VUKPM3.print_frequency == 0 || count == 0) return;
  // The buffer's view of the message: the lines as message_line would cut them, then free
  // lines (the mark and blanks).
  static const std::string free_line = kFreeMark + std::string(kMessageWidth - 1, ' ');
  std::array<std::string_view, kMessageLines> views;
  views.fill(free_line);
  for (std::size_t k = 0; k < count; ++k) views[k] = lines[k].substr(0, kMessageWidth);
  route(channels, views.data(), kMessageLines, read_options(), Layout{}, records_made);
}

}  // namespace

void route_lines(std::string_view channels, std::span<const std::string_view> lines) {
  route_block(channels, lines, {});
}

void route_records(std::string_view channels, std::string_view records) {
  using namespace vuk::runtime;
  constexpr flen kRecord = kRoutedWidth + 1;
  const flen count = std::min<flen>(records.size() / kRecord, kMessageLines - 1);
  // The usual block (a table's rows into an empty buffer, to units): straight to the units.
  if (count > 0 && VUKPM3.print_frequency != 0 && buffer_clear()) {
    bool plain = true;
    for (flen k = 0; k < count; ++k) {
      const char first = records[k * kRecord];
      plain = plain && first != '+' && first != '*' && first != kFreeMark;
    }
    if (plain && route_plain_records(channels, records.substr(0, count * kRecord), read_options()))
      return;
  }
  std::array<std::string_view, kMessageLines> lines;
  for (flen k = 0; k < count; ++k) lines[k] = records.substr(k * kRecord, kRoutedWidth);
  // A block of which only some lines are written (lines not in use at its end) is copied.
  route_block(channels, std::span<const std::string_view>(lines.data(), count),
              records.substr(0, count * kRecord));
}

void show_in_host_window(std::span<const std::string> lines) {
  using namespace vuk::runtime;
  for (const std::string& text : lines) to_host(Line(text).cols(2, kTextWidth) + kLf);
}

void send_message(std::string_view channels, std::initializer_list<std::string_view> lines) {
  int n = 0;
  for (std::string_view text : lines) message_line(++n, text);
  route_message(channels);
}

}  // namespace vuk

VukWritecmn VUK_WRITECMN = vuk::runtime::free_buffer();
