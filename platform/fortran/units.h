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

// Connects a unit; a unit already connected is closed first. Old, Unknown and Append opens
// find an existing file whose exact name is absent by a case-insensitive match of its last
// path component; new files get the name as given. A file connected to another unit, a
// direct open without a record length, or recl above 2^28 is an error. Direct-access
// connections are always unformatted.
int open(Unit unit, const OpenSpec& spec);
// Disconnects a unit, deleting its file when asked; an unconnected unit is no error.
int close(Unit unit, bool delete_file = false);

struct Inquiry {
  bool exists = false;
  bool opened = false;
  Unit unit = -1;    // the unit the file is connected to, -1 when none
  std::string name;  // the file name the unit is connected to
  Access access = Access::Sequential;
  Form form = Form::Formatted;
  std::int64_t recl = 0;
};
// By name: exists and, when connected, the connection. A name whose exact spelling is absent
// is matched regardless of case in its directory, as for open().
Inquiry inquire_file(std::string_view file);
// By unit: an unconnected unit answers opened false and unit -1. An append connection
// answers Access::Sequential, as the run-time does.
Inquiry inquire_unit(Unit unit);
// The run-time's answer texts: "SEQUENTIAL"/"DIRECT" and "FORMATTED"/"UNFORMATTED" for a
// connected file, "UNDEFINED" otherwise.
std::string_view access_name(const Inquiry& inquiry);
std::string_view form_name(const Inquiry& inquiry);

// Formatted sequential records. The text is written as it stands (trailing blanks kept),
// ended by LF. A write that does not follow a write makes its record the last of the file.
int write_record(Unit unit, std::string_view text);
// Writes text without ending the record (a prompt).
int write_partial(Unit unit, std::string_view text);
// Several records at once: text holds each record followed by its LF, and goes out in one
// write, as write_record would write them one by one.
int write_records(Unit unit, std::string_view text);
// Reads one record (without its line end, LF or CR LF). kEnd at end of file; kError on a
// unit that is not connected for formatted sequential reading (unit 5 reads standard input).
int read_record(Unit unit, std::string& text);
// List-directed read of one integer from the next record(s): blank records are skipped, the
// first token of the record is read (a comma or blank ends it; a leading comma is a null
// value that leaves value unchanged); a token that is not an integer is an error.
int read_integer(Unit unit, std::int64_t& value);
// Positioning of sequential units; no effect on an unconnected unit, an error on a
// direct-access unit. After END, backspace leaves the unit at the end of the file, so that
// the next write follows the last record.
int rewind(Unit unit);
int backspace(Unit unit);
// Positions a sequential unit after the last byte of its file, as an append open does.
int skip_to_end(Unit unit);
int flush(Unit unit);
void flush_all();

// Unformatted sequential records: 4-byte little-endian byte count, payload, count again.
int write_unformatted(Unit unit, std::span<const std::byte> payload);
int read_unformatted(Unit unit, std::vector<std::byte>& payload);

// Direct-access records of recl 4-byte units, numbered from 1, overwritten in place.
// A short payload is padded with zero bytes; a record number below 1, a record beyond 2^40
// bytes, a payload longer than the record and a read beyond the end of file are errors.
int write_direct(Unit unit, std::int64_t record, std::span<const std::byte> payload);
int read_direct(Unit unit, std::int64_t record, std::span<std::byte> payload);

// Maps a path of the library ("\" separators) to the operating system's form.
std::string native_path(std::string_view file);

}  // namespace vuk::fortran
