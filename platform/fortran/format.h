// Formatted output with the edit descriptors of the language run-time.
//
// Each function returns the field exactly as the run-time writes it: right-aligned in w
// columns, filled with w asterisks when the value does not fit. Rounding is to nearest on the
// exact binary value (an exact tie goes to the even digit). A negative value, negative zero
// included, keeps its minus sign even when it rounds to zero ("-0.000").
//
// w = 0 asks for the minimal width (I0, F0.d; the optional zero before the point is left out,
// as in ".500"). A width or digit count that cannot be honoured is refused, never a crash:
// w < 0 or w > kMaxFieldWidth gives an empty string; d < 0 (or d, m, e above kMaxFieldWidth)
// gives w asterisks.
//
// NaN is written "NaN", infinities "Infinity" or "-Infinity", or "Inf"/"-Inf" when the field is
// narrower than that, right-aligned; asterisks when even the short form does not fit.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vuk::fortran {

// The largest field width and digit count accepted.
inline constexpr int kMaxFieldWidth = 1 << 20;

// Iw and Iw.m (m < 0: no minimum digit count; Iw.0 writes a zero as blanks).
std::string fmt_i(std::int64_t v, int w, int m = -1);
// Fw.d, with the scale factor kP (the value is multiplied by 10^k).
std::string fmt_f(double v, int w, int d, int scale = 0);
// Ew.d and Ew.dEe (e <= 0: default exponent form), with scale factor kP. The default form is
// "E+nn" for exponents up to 99 and "+nnn" up to 999. A scale factor outside -d < k < d+2
// gives asterisks.
std::string fmt_e(double v, int w, int d, int e = 0, int scale = 0);
// Dw.d: as Ew.d with the letter D.
std::string fmt_d(double v, int w, int d, int scale = 0);
// Gw.d and Gw.dEe: F form followed by 4 (e+2) blanks when the value rounded to d significant
// digits lies in [0.1, 10^d) or is zero, E form (with the scale factor) outside. G0 and G0.d
// give the shortest such text (d = 17 for G0), with as few exponent digits as needed (e is
// ignored).
std::string fmt_g(double v, int w, int d, int e = 0, int scale = 0);
// Aw (w < 0: the text as it stands). A shorter text is right-aligned, a longer one keeps
// its first w characters.
std::string fmt_a(std::string_view s, int w = -1);
// Lw.
std::string fmt_l(bool v, int w);
// List-directed output items (without the blank that separates items in a record):
// an integer right-aligned in 20 columns; a real in 25 columns with 17 significant digits,
// in F form followed by 5 blanks for magnitudes in [0.1, 10^17), else as 1PE25.16E3.
std::string list_int(std::int64_t v);
std::string list_real(double v);

// The same fields appended to a record under construction, for writers of long tables: the
// text is exactly that of the fmt_ function of the same letter. The usual fields (finite values
// with up to 9 significant digits, 1P for E and D) are written straight into out; any other
// field, and a value whose rounding lies too close to a tie to be decided in floating point,
// takes the general route.
void append_i(std::string& out, std::int64_t v, int w);
void append_d(std::string& out, double v, int w, int d, int scale = 0);
void append_e(std::string& out, double v, int w, int d, int scale = 0);
void append_g(std::string& out, double v, int w, int d, int scale = 0);
void append_a(std::string& out, std::string_view s, int w);

// The same fields written in place into a fixed buffer: format_put.h.

// A value for a format item list.
using FormatItem = std::variant<std::int64_t, double, std::string_view, bool>;

struct FormatResult {
  std::vector<std::string> records;  // one string per record ("/" and reversion start new ones)
  bool advance = true;               // false when the format ended on "$" (no line end)
  std::string error;                 // non-empty when the format or an item is invalid; the
                                     // records then hold what was written before the fault
};

// Applies a run-time format such as "(1X,A,I6,1P,D12.5)" to a list of items, as a formatted
// WRITE does: literals in quotes, nX, Tn, TLn, TRn, /, $, :, kP, Iw[.m], Fw.d, Ew.d[Ee],
// Dw.d, Gw.d[Ee], Lw, Aw, A, repeat counts and groups, and format reversion.
// Blanks outside literals are ignored and letters may be in either case. G takes an item of
// any type (an integer as Iw, a logical as Lw, a text as Aw); the other data descriptors need
// their own type.
FormatResult format(std::string_view fmt, const std::vector<FormatItem>& items);

}  // namespace vuk::fortran
