// Formatted sequential records, the list-directed integer read, and positioning.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "include/fstring.h"
#include "platform/fortran/unit_table.h"
#include "platform/fortran/units.h"

namespace vuk::fortran {

namespace {

using detail::Connection;
using detail::LastOp;

std::FILE* console_out(Unit unit) {
  return (unit == 0 || unit == kStderrUnit) ? stderr : stdout;
}

bool formatted_sequential(const Connection& c) {
  return c.form == Form::Formatted && c.access != Access::Direct;
}

int put(std::FILE* fp, std::string_view text, bool end_record) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), fp) != text.size()) return kError;
  if (end_record && std::fputc('\n', fp) == EOF) return kError;
  return kOk;
}

int write_text(Unit unit, std::string_view text, bool end_record) {
  if (unit < 0) return kError;
  Connection* c = detail::find(unit);
  if (c == nullptr) return put(console_out(unit), text, end_record);
  if (!formatted_sequential(*c)) return kError;
  if (const int s = detail::begin_sequential_write(*c); s != kOk) return s;
  return put(c->file.get(), text, end_record);
}

// One line without its LF (and a CR before it); a last line without LF is a line too. The
// line is taken through the stream's buffer in one piece.
int get_line(std::FILE* fp, std::string& text) {
  struct LineBuffer {
    char* data = nullptr;
    std::size_t capacity = 0;
    ~LineBuffer() { std::free(data); }
  };
  thread_local LineBuffer buffer;
  text.clear();
  const ssize_t len = ::getline(&buffer.data, &buffer.capacity, fp);
  if (len < 0) {
    const bool failed = std::ferror(fp) != 0;
    std::clearerr(fp);  // the stream stays usable after END (a terminal, a later write)
    return failed ? kError : kEnd;
  }
  if (std::feof(fp)) std::clearerr(fp);  // a last line without its LF, as above
  auto n = static_cast<std::size_t>(len);
  if (n > 0 && buffer.data[n - 1] == '\n') --n;
  if (n > 0 && buffer.data[n - 1] == '\r') --n;
  text.assign(buffer.data, n);
  return kOk;
}

// A comma, a blank or a slash ends a value; the slash also ends the whole read.
bool ends_token(char ch) {
  return ch == ',' || ch == '/' || !is_text(ch);
}

// The first token of a record holding text, read as an integer.
int parse_integer(std::string_view record, std::int64_t& value) {
  std::size_t pos = ffirst_text(record) - 1;
  if (record[pos] == ',' || record[pos] == '/') return kOk;  // a null value, or the read ended
  std::size_t end = pos;
  while (end < record.size() && !ends_token(record[end])) ++end;
  std::string_view token = record.substr(pos, end - pos);
  if (token.size() > 1 && token.front() == '+') token.remove_prefix(1);
  std::int64_t parsed = 0;
  const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
  if (ec != std::errc() || ptr != token.data() + token.size()) return kError;
  value = parsed;
  return kOk;
}

// Start of the formatted record that ends at pos (its LF just before pos, if any).
off_t formatted_record_start(int fd, off_t pos) {
  if (pos <= 0) return 0;
  char ch = 0;
  if (::pread(fd, &ch, 1, pos - 1) != 1) return -1;
  off_t end = ch == '\n' ? pos - 1 : pos;
  std::array<char, 4096> buf{};
  while (end > 0) {
    const off_t n = std::min<off_t>(end, static_cast<off_t>(buf.size()));
    const off_t from = end - n;
    if (::pread(fd, buf.data(), static_cast<std::size_t>(n), from) != n) return -1;
    for (off_t i = n; i > 0; --i)
      if (buf[static_cast<std::size_t>(i - 1)] == '\n') return from + i;
    end = from;
  }
  return 0;
}

// Start of the unformatted record that ends at pos, found by its trailing length marker.
off_t unformatted_record_start(int fd, off_t pos) {
  if (pos < 8) return -1;
  unsigned char tail[4];
  unsigned char head[4];
  if (::pread(fd, tail, 4, pos - 4) != 4) return -1;
  const off_t start = pos - 8 - static_cast<off_t>(detail::load_le32(tail));
  if (start < 0 || ::pread(fd, head, 4, start) != 4 || std::memcmp(head, tail, 4) != 0) return -1;
  return start;
}

// The connection that a positioning statement moves; nullptr when there is none to move,
// with status kOk for an unconnected unit and kError for a bad or direct-access unit.
Connection* positionable(Unit unit, int& status) {
  Connection* c = unit < 0 ? nullptr : detail::find(unit);
  status = (unit < 0 || (c != nullptr && c->access == Access::Direct)) ? kError : kOk;
  return status == kOk ? c : nullptr;
}

// Moves a sequential unit to the start (SEEK_SET) or the end (SEEK_END) of its file.
int seek_to(Unit unit, int whence) {
  int status = kOk;
  Connection* c = positionable(unit, status);
  if (c == nullptr) return status;
  if (::fseeko(c->file.get(), 0, whence) != 0) return kError;
  c->last = LastOp::Position;
  c->at_end = false;
  return kOk;
}

}  // namespace

int write_record(Unit unit, std::string_view text) {
  return write_text(unit, text, true);
}

int write_partial(Unit unit, std::string_view text) {
  return write_text(unit, text, false);
}

int write_records(Unit unit, std::string_view text) {
  return write_text(unit, text, false);
}

int read_record(Unit unit, std::string& text) {
  text.clear();
  if (unit < 0) return kError;
  Connection* c = detail::find(unit);
  if (c == nullptr) {
    if (unit != kStdinUnit) return kError;
    std::fflush(stdout);  // a prompt shows before the read waits
    return get_line(stdin, text);
  }
  if (!formatted_sequential(*c) || !c->can_read) return kError;
  detail::begin_transfer(*c, LastOp::Read);
  const int status = get_line(c->file.get(), text);
  if (status == kEnd) c->at_end = true;
  return status;
}

int read_integer(Unit unit, std::int64_t& value) {
  std::string record;
  for (;;) {
    if (const int s = read_record(unit, record); s != kOk) return s;
    if (ffirst_text(record) != 0) return parse_integer(record, value);
  }
}

int rewind(Unit unit) {
  return seek_to(unit, SEEK_SET);
}

int skip_to_end(Unit unit) {
  return seek_to(unit, SEEK_END);
}

int backspace(Unit unit) {
  int status = kOk;
  Connection* c = positionable(unit, status);
  if (c == nullptr) return status;
  std::FILE* fp = c->file.get();
  // Seeking to the current position writes out pending output and drops read-ahead, so
  // that the descriptor's view and the stream's position agree.
  if (::fseeko(fp, 0, SEEK_CUR) != 0) return kError;
  c->last = LastOp::Position;
  if (c->at_end) {
    // Back over the end of file only: the next write follows the last record.
    c->at_end = false;
    return kOk;
  }
  const off_t pos = ::ftello(fp);
  if (pos == 0) return kOk;
  const int fd = ::fileno(fp);
  const off_t start = c->form == Form::Formatted ? formatted_record_start(fd, pos)
                                                 : unformatted_record_start(fd, pos);
  if (start < 0 || ::fseeko(fp, start, SEEK_SET) != 0) return kError;
  return kOk;
}

}  // namespace vuk::fortran
