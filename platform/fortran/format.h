// Formatted output with the edit descriptors of the language run-time.
//
// Each function returns the field exactly as the run-time writes it: right-aligned in w
// columns, filled with w asterisks when the value does not fit.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vuk::fortran {

// Iw and Iw.m (m < 0: no minimum digit count).
std::string fmt_i(std::int64_t v, int w, int m = -1);
// Fw.d, with the scale factor kP (the value is multiplied by 10^k).
std::string fmt_f(double v, int w, int d, int scale = 0);
// Ew.d and Ew.dEe (e <= 0: default exponent form), with scale factor kP.
std::string fmt_e(double v, int w, int d, int e = 0, int scale = 0);
// Dw.d: as Ew.d with the letter D.
std::string fmt_d(double v, int w, int d, int scale = 0);
// Gw.d and Gw.dEe: F form with trailing blanks inside the range, E form outside.
std::string fmt_g(double v, int w, int d, int e = 0, int scale = 0);
// Aw (w < 0: the text as it stands). A shorter text is right-aligned, a longer one keeps
// its first w characters.
std::string fmt_a(std::string_view s, int w = -1);
// Lw.
std::string fmt_l(bool v, int w);
// List-directed output items (without the leading blank of the record).
std::string list_int(std::int64_t v);
std::string list_real(double v);

// A value for a format item list.
using FormatItem = std::variant<std::int64_t, double, std::string_view, bool>;

struct FormatResult {
  std::vector<std::string> records;  // one string per record ("/" and reversion start new ones)
  bool advance = true;               // false when the format ended on "$" (no line end)
  std::string error;                 // non-empty when the format text is invalid
};

// Applies a run-time format such as "(1X,A,I6,1P,D12.5)" to a list of items, as a formatted
// WRITE does: literals in quotes, nX, Tn, TLn, TRn, /, $, :, kP, Iw[.m], Fw.d, Ew.d[Ee],
// Dw.d, Gw.d[Ee], Lw, Aw, A, repeat counts and groups, and format reversion.
FormatResult format(std::string_view fmt, const std::vector<FormatItem>& items);

}  // namespace vuk::fortran
