// The MCD collocation data file: the arguments of one call, and its reader and writer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "include/vuk_types.h"

namespace vuk::dmd {

// The arguments of one VUK_MCDFIL call; arrays are the caller's, 1-based except ZF (0..NSI).
struct McdCall {
  std::string_view dir, name;
  char* title;
  flen title_len;
  i64 *ny, *nu, *nuv, *nzero, *neq, *ns;
  i64 nsi;
  double *dz, *zstop;
  i64* method;
  double* zf;
  i64 *ntdmd, *iusm, *iuseq;
  i64 mode, nymax;
  double *ystart, *yend;
  char* yname;
  flen yname_len;
  char* uname;
  flen uname_len;
  double *uinit, *uinit2;
  i64* nerr;
  std::string file;    // the file name as messages show it, trailing blanks cut
  bool quiet = false;  // no messages: a caller that only looks at the sizes
  // What a read found beyond the sizes: the keyword lines it read, and the first line that
  // did not read cleanly (0: none), with its text and why.
  i64 keyword_lines = 0;
  i64 fault_line = 0;
  std::string fault_text{}, fault_reason{};
};

void read_mcd(McdCall& c);
void write_mcd(McdCall& c);

// Connects the data-file unit to the call's file with the open OPTIONS; false after the open
// box and NERR -1 when the open fails.
bool open_mcd(McdCall& c, std::string_view options, i64& unit);
void close_mcd(i64 unit);

// Writes LINES to the STD unit and, when the print frequency is not 0, to the OUT unit.
void report(const std::vector<std::string>& lines);
// REPORT unless the call is quiet.
void report(const McdCall& c, const std::vector<std::string>& lines);

// A size of the call against the capacity of the caller's arrays.
struct SizeLimit {
  std::string_view label;  // padded to 38 characters in the box
  i64 value;
  i64 capacity;
  bool exceeded() const { return value < 0 || value > capacity; }
};
// The ERROR box of the sizes that exceed their capacity; VERB is "reading" or "writing".
std::vector<std::string> size_box(std::string_view verb, std::string_view file,
                                  const std::vector<SizeLimit>& limits);

}  // namespace vuk::dmd
