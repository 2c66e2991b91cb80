// The appending forms of the I, D, E, G and A fields, for writers of long tables: the usual
// fields are written in place (format_put.h), every other takes the general route of format.cpp.
#include <string>
#include <string_view>

#include "platform/fortran/format.h"
#include "platform/fortran/format_put.h"

namespace vuk::fortran {

void append_i(std::string& out, std::int64_t v, int w) {
  char field[detail::kMaxFastWidth];
  if (put_i(field, v, w))
    out.append(field, static_cast<std::size_t>(w));
  else
    out += fmt_i(v, w);
}

void append_d(std::string& out, double v, int w, int d, int scale) {
  char field[detail::kMaxFastWidth];
  if (put_d(field, v, w, d, scale))
    out.append(field, static_cast<std::size_t>(w));
  else
    out += fmt_d(v, w, d, scale);
}

void append_e(std::string& out, double v, int w, int d, int scale) {
  char field[detail::kMaxFastWidth];
  if (put_e(field, v, w, d, scale))
    out.append(field, static_cast<std::size_t>(w));
  else
    out += fmt_e(v, w, d, 0, scale);
}

void append_g(std::string& out, double v, int w, int d, int scale) {
  char field[detail::kMaxFastWidth];
  if (put_g(field, v, w, d, scale))
    out.append(field, static_cast<std::size_t>(w));
  else
    out += fmt_g(v, w, d, 0, scale);
}

void append_a(std::string& out, std::string_view s, int w) {
  if (w < 0 || w > kMaxFieldWidth) {
    out += fmt_a(s, w);
    return;
  }
  const auto width = static_cast<std::size_t>(w);
  if (s.size() >= width) {
    out.append(s.substr(0, width));
  } else {
    out.append(width - s.size(), ' ');
    out.append(s);
  }
}

}  // namespace vuk::fortran
