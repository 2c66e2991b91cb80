// The table of connected units behind units.h: one connection per unit number.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fortran/units.h"

namespace vuk::fortran::detail {

struct FileCloser {
  void operator()(std::FILE* fp) const { std::fclose(fp); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The last transfer on a stream: C stdio needs a seek between a read and a write.
enum class LastOp { None, Read, Write, Position };

struct Connection {
  // The stream's own buffer where the run-time gives it one (see open()); declared before the
  // stream, so that the stream is closed, and its last bytes written, before it goes.
  std::unique_ptr<char[]> buffer;
  FilePtr file;
  std::string path;  // native path as opened; empty for a scratch file
  bool scratch = false;
  Form form = Form::Formatted;
  Access access = Access::Sequential;
  std::int64_t recl = 0;
  bool can_read = true;
  bool can_write = true;
  dev_t device = 0;  // identity of the file, to find it again under another name
  ino_t inode = 0;
  bool regular = false;  // a regular file, whose reads meet its end exactly
  LastOp last = LastOp::None;
  bool at_end = false;  // a sequential read met the end of file
};

// The unit table; it lives until the process ends, so that units stay usable from
// destructors of other static objects. exit() flushes and closes the streams.
std::map<Unit, Connection>& units();

// The connection of a unit, or nullptr when the unit is not connected.
Connection* find(Unit unit);

// Prepares the stream for a transfer of kind op (seeks when switching between read and write).
void begin_transfer(Connection& c, LastOp op);

// Sequential write: a write that follows anything but a write ends the file at the current
// position first, so that the written record becomes the last one.
int begin_sequential_write(Connection& c);

// The 4-byte little-endian length markers of unformatted records.
inline std::uint32_t load_le32(const unsigned char* b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}
inline void store_le32(std::uint32_t v, unsigned char* b) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Size of the connected file in bytes, -1 on failure.
off_t file_size(const Connection& c);

}  // namespace vuk::fortran::detail
