// Writing the MCD collocation data file: every line in its fixed layout, numbers in fixed
// fields, and what still holds its default left out.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dmd/dmd_messages.h"
#include "dmd/mcd_file.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"

namespace vuk::dmd {
namespace {

std::string integer(i64 v, int width) {
  return fortran::fmt_i(v, width);
}
// A real to 4 significant digits, in fixed-point form where that reads naturally.
std::string general(double v, int width) {
  return fortran::fmt_g(v, width, 4);
}
// A label with its index in WIDTH columns, as "(   1)".
std::string indexed(std::string_view label, i64 index, int width, std::string_view tail) {
  return std::string(label) + "(" + integer(index, width) + std::string(tail);
}

constexpr std::string_view kQuadratic = "    Quadratric";
constexpr std::string_view kCubic = "         Cubic";
constexpr std::string_view kSmoothing = "Discretized variable smoothing            = ";

class Writer {
 public:
  explicit Writer(const McdCall& c) : c_(c) {}
  std::vector<std::string> lines() const;

 private:
  void title(std::vector<std::string>& out) const;
  void orders(std::vector<std::string>& out) const;
  void smoothing(std::vector<std::string>& out) const;
  void index_lines(std::vector<std::string>& out) const;
  void initial_values(std::vector<std::string>& out) const;
  void names(std::vector<std::string>& out) const;

  const McdCall& c_;
};

std::vector<std::string> Writer::lines() const {
  std::vector<std::string> out{"! ", "! [DMD] Model Collocation Data (MCD) File ", "! "};
  title(out);
  out.emplace_back("! ");
  out.push_back("Number of discretized variables           = " + integer(*c_.ny, 14));
  out.push_back("Number of nondiscretized variables        = " + integer(*c_.nu, 14));
  out.emplace_back("! ");
  out.push_back("Number of discretized equations           = " + integer(*c_.neq, 14));
  out.push_back("Number of initial equations               = " + integer(*c_.nzero, 14));
  out.emplace_back("! ");
  out.push_back("Number of splines                         = " + integer(*c_.ns, 14));
  if (*c_.method != 1)
    out.push_back("Root grouping method                      = " + integer(*c_.method, 14));
  out.emplace_back("!");
  orders(out);
  smoothing(out);
  out.emplace_back("!");
  const i64 ns = *c_.ns;
  for (i64 e = 0; e <= ns; ++e)
    out.push_back(indexed("Spline point location ", e, 4, ")              = ") +
                  general(c_.zf[e], 18));
  if (*c_.dz > 1e-10) {
    if (*c_.zstop != c_.zf[ns])
      out.push_back("Printing grid final point                 = " + general(*c_.zstop, 18));
    out.push_back("Printing grid step size                   = " + general(*c_.dz, 18));
  }
  out.emplace_back("!");
  initial_values(out);
  names(out);
  return out;
}

void Writer::title(std::vector<std::string>& out) const {
  const std::string_view line3 = fview(c_.title + 2 * c_.title_len, c_.title_len);
  const std::string_view text = frtrim(ftrim(runtime::positions(line3, 3, 79)));
  out.push_back("Title = '" + (text.empty() ? std::string(" ") : std::string(text)) + "'");
}

void Writer::orders(std::vector<std::string>& out) const {
  // The common order is the one most splines share, cubic unless quadratic ones outnumber
  // the cubic ones; read back, it is set first and the other lines set the exceptions.
  i64 quadratic = 0, cubic = 0;
  for (i64 e = 1; e <= *c_.ns; ++e) {
    if (c_.ntdmd[e - 1] == 3) ++quadratic;
    if (c_.ntdmd[e - 1] == 4) ++cubic;
  }
  const i64 common = cubic < quadratic ? 3 : 4;
  out.push_back("Spline polynomial order                   = " +
                std::string(common == 3 ? kQuadratic : kCubic));
  out.emplace_back("!");
  for (i64 e = 1; e <= *c_.ns; ++e) {
    const i64 points = c_.ntdmd[e - 1];
    if (points == common) continue;
    if (points == 3 || points == 4)
      out.push_back(indexed("Spline polynomial order ", e, 4, ")          = ") +
                    std::string(points == 4 ? kCubic : kQuadratic));
    else
      out.push_back(indexed("Spline polynomial order ", e, 4, ")            = ") +
                    integer(points - 1, 14));
  }
}

void Writer::smoothing(std::vector<std::string>& out) const {
  const i64 nuv = *c_.nuv;
  if (nuv == 0) {
    out.push_back(std::string(kSmoothing) + "           ALL");
  } else if (nuv == *c_.neq) {
    index_lines(out);
    out.push_back(std::string(kSmoothing) + "          NONE");
  } else {
    out.push_back(std::string(kSmoothing) + "         MIXED");
    out.push_back("Number of unsmoothed variables            = " + integer(nuv, 14));
    index_lines(out);
  }
}

void Writer::index_lines(std::vector<std::string>& out) const {
  // Entries that still hold their default k are left out and come back as defaults.
  for (i64 i = 1; i <= *c_.ny; ++i) {
    if (c_.iusm[i - 1] != i)
      out.push_back(indexed("Unsmoothed variable index ", i, 4, ")          = ") +
                    integer(c_.iusm[i - 1], 14));
    if (i <= *c_.neq && c_.iuseq[i - 1] != i)
      out.push_back(indexed("Unsmoothed equation index ", i, 4, ")          = ") +
                    integer(c_.iuseq[i - 1], 14));
  }
}

void Writer::initial_values(std::vector<std::string>& out) const {
  for (i64 i = 1; i <= *c_.ny; ++i) {
    const double start = c_.ystart[i - 1], end = c_.yend[i - 1];
    if (start != static_cast<double>(i) || end != start + 0.5)
      out.push_back(indexed("Initial Discretized Value ", i, 5, ")         = ") +
                    general(start, 15) + "," + general(end, 15));
  }
  out.emplace_back("!");
  for (i64 i = 1; i <= *c_.nu; ++i)
    if (c_.uinit[i - 1] != static_cast<double>(i))
      out.push_back(indexed("Initial Nondiscretized Value ", i, 5, ")      = ") +
                    general(c_.uinit[i - 1], 15));
  out.emplace_back("!");
}

// The first L characters of a name, L its length from its first to its last character above
// the blank, at least 1.
std::string name_text(const char* name, flen len) {
  const std::string_view text = fview(name, len);
  const flen l = std::max<flen>(ftext_len(text), 1);
  return fpad(text, l);
}

void Writer::names(std::vector<std::string>& out) const {
  for (i64 i = 1; i <= *c_.ny; ++i)
    out.push_back(indexed("Initial Discretized Name  ", i, 5, ")         = '") +
                  name_text(c_.yname + (i - 1) * c_.yname_len, c_.yname_len) + "'");
  out.emplace_back("!");
  for (i64 i = 1; i <= *c_.nu; ++i)
    out.push_back(indexed("Initial Nondiscretized Name  ", i, 5, ")      = '") +
                  name_text(c_.uname + (i - 1) * c_.uname_len, c_.uname_len) + "'");
}

}  // namespace

void write_mcd(McdCall& c) {
  // The writer reads ZF(0..NS), the orders of splines 1..NS and the per-variable lists up to
  // NY and NU: none may run past the caller's arrays.
  const std::vector<SizeLimit> limits{{"Number of splines", *c.ns, c.nsi},
                                      {"Number of discretized variables", *c.ny, c.nymax},
                                      {"Number of nondiscretized variables", *c.nu, c.nymax}};
  for (const SizeLimit& limit : limits) {
    if (limit.exceeded()) {
      report(size_box("writing", c.file, limits));
      *c.nerr = 1;
      return;
    }
  }
  i64 unit = 0;
  if (!open_mcd(c, "STATUS=NEW", unit)) return;
  for (const std::string& line : Writer(c).lines()) fortran::write_record(unit, line);
  close_mcd(unit);
  *c.nerr = 0;
}

}  // namespace vuk::dmd
