// Integer units and records, as the language run-time provides them.
//
// A unit number is connected to a file by open(); formatted, unformatted sequential and
// direct-access records are read and written on it. Every call returns an I/O status as the
// run-time's IOSTAT does: 0 success, kEnd at end of file, a positive value on error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vuk::fortran {

using Unit = std::int64_t;

inline constexpr int kOk = 0;
inline constexpr int kEnd = -1;
inline constexpr int kError = 1;

// Unconnected units: writes go to standard output, except kStderrUnit (and unit 0), which
// goes to standard error; kStdinUnit reads standard input.
inline constexpr Unit kStdinUnit = 5;
inline constexpr Unit kStdoutUnit = 6;
inline constexpr Unit kStderrUnit = 20;

enum class Status { Old, New, Unknown, Replace, Scratch };
enum class Form { Formatted, Unformatted };
enum class Access { Sequential, Direct, Append };

struct OpenSpec {
  std::string file;  // path as the library builds it ("\" separators allowed)
  Status status = Status::Unknown;
  Form form = Form::Formatted;
  Access access = Access::Sequential;
  std::int64_t recl = 0;  // direct access: record length in 4-byte units
  bool readonly = false;
};

// Connects a unit; a unit already connected is closed first.
int open(Unit unit, const OpenSpec& spec);
// Disconnects a unit, deleting its file when asked; an unconnected unit is no error.
int close(Unit unit, bool delete_file = false);

struct Inquiry {
  bool exists = false;
  bool opened = false;
  Unit unit = -1;        // the unit the file is connected to, -1 when none
  std::string name;      // the file name the unit is connected to
  Access access = Access::Sequential;
  Form form = Form::Formatted;
  std::int64_t recl = 0;
};
Inquiry inquire_file(std::string_view file);
Inquiry inquire_unit(Unit unit);

// Formatted sequential records. The text is written as it stands (trailing blanks kept).
int write_record(Unit unit, std::string_view text);
// Writes text without ending the record (a prompt).
int write_partial(Unit unit, std::string_view text);
// Reads one record (without its line end).
int read_record(Unit unit, std::string& text);
// List-directed read of one integer from the next record(s).
int read_integer(Unit unit, std::int64_t& value);
int rewind(Unit unit);
int backspace(Unit unit);
int flush(Unit unit);
void flush_all();

// Unformatted sequential records: 4-byte little-endian byte count, payload, count again.
int write_unformatted(Unit unit, std::span<const std::byte> payload);
int read_unformatted(Unit unit, std::vector<std::byte>& payload);

// Direct-access records of recl 4-byte units, numbered from 1, overwritten in place.
// A short payload is padded with zero bytes; a read of a record never written is an error.
int write_direct(Unit unit, std::int64_t record, std::span<const std::byte> payload);
int read_direct(Unit unit, std::int64_t record, std::span<std::byte> payload);

// Maps a path of the library ("\" separators) to the operating system's form.
std::string native_path(std::string_view file);

}  // namespace vuk::fortran
