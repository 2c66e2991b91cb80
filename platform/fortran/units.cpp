// The unit table: open, close, inquire and flush.
#include "platform/fortran/units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "platform/fortran/unit_paths.h"
#include "platform/fortran/unit_table.h"

namespace vuk::fortran {

namespace detail {

std::map<Unit, Connection>& units() {
  static auto* table = new std::map<Unit, Connection>();
  return *table;
}

Connection* find(Unit unit) {
  auto& table = units();
  const auto it = table.find(unit);
  return it == table.end() ? nullptr : &it->second;
}

void begin_transfer(Connection& c, LastOp op) {
  if ((c.last == LastOp::Read && op == LastOp::Write) ||
      (c.last == LastOp::Write && op == LastOp::Read))
    ::fseeko(c.file.get(), 0, SEEK_CUR);
  c.last = op;
}

int begin_sequential_write(Connection& c) {
  if (!c.can_write) return kError;
  if (c.last != LastOp::Write) {
    std::FILE* fp = c.file.get();
    // Not seekable (a pipe, a terminal): nothing to cut off.
    if (::fseeko(fp, 0, SEEK_CUR) == 0) {
      const off_t pos = ::ftello(fp);
      struct stat st {};
      if (pos >= 0 && ::fstat(::fileno(fp), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > pos)
        if (::ftruncate(::fileno(fp), pos) != 0) return kError;
      // A last record without its line end (a file written by another program) is ended
      // first, so that the new record does not run on from it.
      char before = '\n';
      if (c.form == Form::Formatted && pos > 0 && ::pread(::fileno(fp), &before, 1, pos - 1) == 1 &&
          before != '\n' && std::fputc('\n', fp) == EOF)
        return kError;
    }
  }
  c.last = LastOp::Write;
  c.at_end = false;
  return kOk;
}

off_t file_size(const Connection& c) {
  if (c.last == LastOp::Write) std::fflush(c.file.get());
  struct stat st {};
  if (::fstat(::fileno(c.file.get()), &st) != 0) return -1;
  return st.st_size;
}

}  // namespace detail

namespace {

using detail::Connection;
using detail::FilePtr;

// Record lengths are counted in 4-byte units; more than this is taken as a corrupt value.
constexpr std::int64_t kMaxRecl = std::int64_t{1} << 28;

// Formatted sequential files the library writes (its reports above all) get a stream buffer
// this large: the system's page cache takes large writes several times faster than the
// blocks of a few kilobytes the default buffer passes on.
constexpr std::size_t kWriteBuffer = std::size_t{256} << 10;

struct Stream {
  FilePtr file;
  bool can_read = false;
  bool can_write = false;
};

// An existing file, for reading and writing where the file's permissions allow.
Stream open_existing(const std::string& path, bool readonly) {
  if (readonly) return {FilePtr(std::fopen(path.c_str(), "rb")), true, false};
  if (FilePtr fp{std::fopen(path.c_str(), "r+b")}) return {std::move(fp), true, true};
  if (errno != EACCES && errno != EROFS) return {};
  if (FilePtr fp{std::fopen(path.c_str(), "rb")}) return {std::move(fp), true, false};
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return {};
  FilePtr fp{::fdopen(fd, "wb")};  // fdopen does not truncate
  if (!fp) {
    ::close(fd);
    return {};
  }
  return {std::move(fp), false, true};
}

// A new file of the name as given: exclusive fails on an existing file, otherwise it is
// emptied.
Stream create(const std::string& path, bool exclusive) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | (exclusive ? O_EXCL : O_TRUNC), 0666);
  if (fd < 0) return {};
  FilePtr fp{::fdopen(fd, "w+b")};
  if (!fp) {
    ::close(fd);
    return {};
  }
  return {std::move(fp), true, true};
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The unit (other than `except`) connected to the file at path, or -1.
Unit unit_of_file(const std::string& path, Unit except) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  for (const auto& [unit, c] : detail::units())
    if (unit != except && !c.scratch && c.device == st.st_dev && c.inode == st.st_ino) return unit;
  return -1;
}

Inquiry describe(Unit unit, const Connection& c) {
  Inquiry q;
  q.exists = true;
  q.opened = true;
  q.unit = unit;
  q.name = c.path;
  // An append open is a sequential connection positioned at its end.
  q.access = c.access == Access::Direct ? Access::Direct : Access::Sequential;
  q.form = c.form;
  q.recl = c.recl;
  return q;
}

}  // namespace

int open(Unit unit, const OpenSpec& spec) {
  if (unit < 0 || spec.recl < 0 || spec.recl > kMaxRecl) return kError;
  if (spec.access == Access::Direct && spec.recl < 1) return kError;

  Connection c;
  c.access = spec.access;
  // Direct-access records are raw bytes.
  c.form = spec.access == Access::Direct ? Form::Unformatted : spec.form;
  c.recl = spec.recl;

  Stream stream;
  if (spec.status == Status::Scratch) {
    close(unit);
    stream = {FilePtr(std::tmpfile()), true, true};
    c.scratch = true;
  } else {
    const std::string given = native_path(spec.file);
    if (given.empty()) return kError;
    const std::string existing = detail::find_existing(given);
    if (!existing.empty() && (is_directory(existing) || unit_of_file(existing, unit) >= 0))
      return kError;
    const bool readonly = spec.readonly;
    switch (spec.status) {
      case Status::Old:
        if (existing.empty()) return kError;
        close(unit);
        stream = open_existing(existing, readonly);
        c.path = existing;
        break;
      case Status::New:
        if (!existing.empty()) return kError;
        close(unit);
        stream = create(given, true);
        c.path = given;
        break;
      case Status::Unknown:
        if (existing.empty() && readonly) return kError;
        close(unit);
        stream = existing.empty() ? create(given, false) : open_existing(existing, readonly);
        c.path = existing.empty() ? given : existing;
        break;
      case Status::Replace:
        if (is_directory(given) || unit_of_file(given, unit) >= 0) return kError;
        close(unit);
        stream = create(given, false);
        c.path = given;
        break;
      case Status::Scratch:
        break;
    }
    if (readonly) stream.can_write = false;
  }
  if (!stream.file) return kError;

  if (c.form == Form::Formatted && c.access != Access::Direct && stream.can_write) {
    // Before any transfer on the stream, as setvbuf requires.
    c.buffer = std::make_unique_for_overwrite<char[]>(kWriteBuffer);
    if (std::setvbuf(stream.file.get(), c.buffer.get(), _IOFBF, kWriteBuffer) != 0)
      c.buffer.reset();
  }
  c.file = std::move(stream.file);
  c.can_read = stream.can_read;
  c.can_write = stream.can_write;
  struct stat st {};
  if (::fstat(::fileno(c.file.get()), &st) == 0) {
    c.device = st.st_dev;
    c.inode = st.st_ino;
    c.regular = S_ISREG(st.st_mode);
  }
  if (spec.access == Access::Append) {
    ::fseeko(c.file.get(), 0, SEEK_END);
    c.last = detail::LastOp::Position;
  }
  detail::units()[unit] = std::move(c);
  return kOk;
}

int close(Unit unit, bool delete_file) {
  if (unit < 0) return kError;
  auto& table = detail::units();
  const auto it = table.find(unit);
  if (it == table.end()) return kOk;
  Connection& c = it->second;
  // A scratch file vanishes with its stream.
  const std::string doomed = (delete_file && !c.scratch) ? c.path : std::string();
  const bool flushed = std::fclose(c.file.release()) == 0;
  table.erase(it);
  if (!doomed.empty() && std::remove(doomed.c_str()) != 0) return kError;
  return flushed ? kOk : kError;
}

Inquiry inquire_file(std::string_view file) {
  Inquiry q;
  const std::string given = native_path(file);
  if (given.empty()) return q;
  const std::string existing = detail::find_existing(given);
  q.name = existing.empty() ? given : existing;
  if (existing.empty()) return q;
  if (const Unit unit = unit_of_file(existing, -1); unit >= 0)
    return describe(unit, detail::units().at(unit));
  q.exists = true;
  return q;
}

Inquiry inquire_unit(Unit unit) {
  if (const Connection* c = detail::find(unit)) return describe(unit, *c);
  return {};
}

std::string_view access_name(const Inquiry& q) {
  if (!q.opened) return "UNDEFINED";
  return q.access == Access::Direct ? "DIRECT" : "SEQUENTIAL";
}

std::string_view form_name(const Inquiry& q) {
  if (!q.opened) return "UNDEFINED";
  return q.form == Form::Unformatted ? "UNFORMATTED" : "FORMATTED";
}

int flush(Unit unit) {
  if (unit < 0) return kError;
  if (Connection* c = detail::find(unit)) {
    if (c->last != detail::LastOp::Write) return kOk;
    return std::fflush(c->file.get()) == 0 ? kOk : kError;
  }
  if (unit == kStdinUnit) return kOk;
  std::FILE* console = (unit == 0 || unit == kStderrUnit) ? stderr : stdout;
  return std::fflush(console) == 0 ? kOk : kError;
}

void flush_all() {
  std::fflush(nullptr);
}

}  // namespace vuk::fortran
