// Fixed-column fields of the text data files: numbers read from and written to their columns
// as the formatted records of the language run-time hold them.
#pragma once

#include <string>
#include <string_view>

#include "include/fstring.h"
#include "include/vuk_types.h"

namespace vuk::datafiles {

// Columns first..last (1-based, inclusive) of a line; the part beyond its end reads as blanks.
std::string_view columns(std::string_view line, flen first, flen last);

// An integer field (Iw): blanks are ignored, an all-blank field is 0. False for anything that
// is not an optional sign and digits (asterisks, letters) or does not fit 64 bits.
bool read_int_field(std::string_view field, i64& value);

// A real field (Fw.d, Ew.d): blanks are ignored, an all-blank field is 0; a mantissa without a
// decimal point has its last IMPLIED digits taken as decimals; the exponent is a letter E, D or
// Q with an optional sign and digits, or a sign and digits alone (the form of a three-digit
// exponent). False for anything else.
bool read_real_field(std::string_view field, int implied, double& value);

// A bound field as the lenient number reader takes it, with a three-digit exponent written
// without its letter ("1.000000-150") read as an exponent too.
double read_lenient_real(std::string_view field);

// The field of 1PEw.d: one digit before the point, d after it, a three-digit exponent without
// its letter beyond 99.
std::string write_e_field(double value, int width, int decimals);

// A text array of the caller, element by element (1-based); elements of length 0 read empty
// and take nothing.
struct TextArray {
  char* p;
  flen len;
  char* at(i64 i) const { return p + static_cast<flen>(i - 1) * len; }
  std::string_view get(i64 i) const { return fview(at(i), len); }
  void set(i64 i, std::string_view text) const { fassign(at(i), len, text); }
};

}  // namespace vuk::datafiles
