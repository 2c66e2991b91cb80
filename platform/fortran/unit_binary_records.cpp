// Unformatted sequential records (length-framed) and direct-access records (fixed length).
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/fortran/unit_table.h"
#include "platform/fortran/units.h"

namespace vuk::fortran {

namespace {

using detail::Connection;
using detail::LastOp;

constexpr std::size_t kMaxPayload = std::numeric_limits<std::int32_t>::max();
// Records up to this size go out in one write of the stream, framing included, and are read
// without asking the system where the file ends: a file that ends inside one fails the read.
// Larger counts are checked against the size of the file before they size a buffer, so that a
// corrupt count never allocates more than the file holds.
constexpr std::size_t kSmallRecord = 4096;
// A direct-access record starting beyond this many bytes is taken as a corrupt number.
constexpr off_t kMaxDirectOffset = off_t{1} << 40;

Connection* unformatted_sequential(Unit unit) {
  Connection* c = unit < 0 ? nullptr : detail::find(unit);
  if (c == nullptr || c->form != Form::Unformatted || c->access == Access::Direct) return nullptr;
  return c;
}

Connection* direct(Unit unit) {
  Connection* c = unit < 0 ? nullptr : detail::find(unit);
  return (c != nullptr && c->access == Access::Direct) ? c : nullptr;
}

// Byte offset of a direct-access record; -1 for a number out of range.
off_t record_offset(const Connection& c, std::int64_t record) {
  const off_t length = static_cast<off_t>(c.recl) * 4;
  if (record < 1 || record - 1 > kMaxDirectOffset / length) return -1;
  return static_cast<off_t>(record - 1) * length;
}

// fwrite and fread with an empty span (whose data may be null) as no transfer.
bool put(std::FILE* fp, std::span<const std::byte> b) {
  return b.empty() || std::fwrite(b.data(), 1, b.size(), fp) == b.size();
}
bool get(std::FILE* fp, std::span<std::byte> b) {
  return b.empty() || std::fread(b.data(), 1, b.size(), fp) == b.size();
}

// Reads all of b at offset without moving the file's position; false when the file ends
// first or the read fails.
bool read_at(int fd, std::span<std::byte> b, off_t offset) {
  for (std::size_t done = 0; done < b.size();) {
    const ssize_t got =
        ::pread(fd, b.data() + done, b.size() - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

int write_unformatted(Unit unit, std::span<const std::byte> payload) {
  Connection* c = unformatted_sequential(unit);
  if (c == nullptr || payload.size() > kMaxPayload) return kError;
  if (const int s = detail::begin_sequential_write(*c); s != kOk) return s;
  const auto count = static_cast<std::uint32_t>(payload.size());
  std::FILE* fp = c->file.get();
  if (payload.size() <= kSmallRecord) {
    std::array<unsigned char, kSmallRecord + 8> record;
    detail::store_le32(count, record.data());
    if (!payload.empty()) std::memcpy(record.data() + 4, payload.data(), payload.size());
    detail::store_le32(count, record.data() + 4 + payload.size());
    return std::fwrite(record.data(), 1, payload.size() + 8, fp) == payload.size() + 8 ? kOk
                                                                                       : kError;
  }
  unsigned char marker[4];
  detail::store_le32(count, marker);
  const bool ok =
      std::fwrite(marker, 1, 4, fp) == 4 && put(fp, payload) && std::fwrite(marker, 1, 4, fp) == 4;
  return ok ? kOk : kError;
}

int read_unformatted(Unit unit, std::vector<std::byte>& payload) {
  payload.clear();
  Connection* c = unformatted_sequential(unit);
  if (c == nullptr || !c->can_read) return kError;
  detail::begin_transfer(*c, LastOp::Read);
  std::FILE* fp = c->file.get();
  unsigned char head[4];
  const std::size_t got = std::fread(head, 1, 4, fp);
  if (got == 0 && std::feof(fp)) {
    std::clearerr(fp);
    c->at_end = true;
    return kEnd;
  }
  if (got != 4) return kError;
  const std::uint32_t count = detail::load_le32(head);
  if (count > kMaxPayload) return kError;
  if (count > kSmallRecord) {
    const off_t pos = ::ftello(fp);
    const off_t size = detail::file_size(*c);
    if (pos < 0 || size < 0 || static_cast<off_t>(count) + 4 > size - pos) return kError;
  }
  payload.resize(count);
  unsigned char tail[4];
  if (!get(fp, payload) || std::fread(tail, 1, 4, fp) != 4 || std::memcmp(head, tail, 4) != 0) {
    payload.clear();
    return kError;
  }
  return kOk;
}

int write_direct(Unit unit, std::int64_t record, std::span<const std::byte> payload) {
  Connection* c = direct(unit);
  if (c == nullptr || !c->can_write) return kError;
  const std::size_t length = static_cast<std::size_t>(c->recl) * 4;
  const off_t offset = record_offset(*c, record);
  if (offset < 0 || payload.size() > length) return kError;
  std::FILE* fp = c->file.get();
  if (::fseeko(fp, offset, SEEK_SET) != 0) return kError;
  c->last = LastOp::Write;
  if (!put(fp, payload)) return kError;
  static constexpr std::array<std::byte, 4096> kZeros{};
  for (std::size_t left = length - payload.size(); left > 0;) {
    const std::size_t n = std::min(left, kZeros.size());
    if (std::fwrite(kZeros.data(), 1, n, fp) != n) return kError;
    left -= n;
  }
  return kOk;
}

int read_direct(Unit unit, std::int64_t record, std::span<std::byte> payload) {
  Connection* c = direct(unit);
  if (c == nullptr || !c->can_read) return kError;
  const off_t length = static_cast<off_t>(c->recl) * 4;
  const off_t offset = record_offset(*c, record);
  if (offset < 0 || static_cast<off_t>(payload.size()) > length) return kError;
  std::FILE* fp = c->file.get();
  // The record is read at its offset from the file itself, past the stream's buffer and
  // without moving the stream (every direct write seeks first). Written records still in the
  // buffer go out first. A regular file's end is met by the read itself: the whole record
  // must be there, the bytes beyond a short payload included. Other files (a device, a pipe)
  // are held to the size the system gives them.
  if (c->last == LastOp::Write && std::fflush(fp) != 0) return kError;
  c->last = LastOp::Read;
  const int fd = ::fileno(fp);
  if (!c->regular) {
    const off_t size = detail::file_size(*c);
    if (size < 0 || offset + length > size) return kError;
  }
  if (!read_at(fd, payload, offset)) return kError;
  std::byte last{};
  if (static_cast<off_t>(payload.size()) < length &&
      !read_at(fd, std::span(&last, 1), offset + length - 1))
    return kError;
  return kOk;
}

}  // namespace vuk::fortran
