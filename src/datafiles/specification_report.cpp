// The degrees-of-freedom report of the console: the variables each specification fixes in
// the four solution cases, read from the counts of the problem's RUV file.
#include <array>
#include <string>
#include <string_view>

#include "datafiles/mpd_file.h"
#include "datafiles/vuk_datafiles.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/vuk_runtime.h"

using vuk::i64;

namespace vuk::datafiles {
namespace {

namespace ft = vuk::fortran;

// A value of a row: a count, or the dash of a case the row does not apply to.
struct Cell {
  bool dash;
  i64 value;
};
constexpr Cell kDash{true, 0};
constexpr Cell v(i64 value) {
  return {false, value};
}

// The last columns of the Number field and of the four case fields.
constexpr int kNumberEnd = 39;
constexpr std::array<int, 4> kCaseEnds = {48, 58, 68, 77};

// Puts a cell right-aligned into the five columns that end at column END (1-based). Counts
// wider than the field are written as asterisks.
void put(std::string& line, int end, Cell c) {
  if (line.size() < static_cast<std::size_t>(end)) line.resize(static_cast<std::size_t>(end), ' ');
  const std::string text = c.dash ? std::string("    -") : ft::fmt_i(c.value, 5);
  line.replace(static_cast<std::size_t>(end - 5), 5, text);
}

std::string row(std::string label, std::array<Cell, 4> cases) {
  if (label.size() < 32) label.resize(32, ' ');
  for (std::size_t k = 0; k < cases.size(); ++k) put(label, kCaseEnds[k], cases[k]);
  return label;
}

// A specification row: the name in quotes, its description from column 12, the number of
// variables and the four cases.
std::string spec_row(std::string_view name, std::string_view text, i64 number,
                     std::array<Cell, 4> cases) {
  std::string label = " \"" + std::string(name) + "\"";
  label.resize(11, ' ');
  label += text;
  label.resize(32, ' ');
  put(label, kNumberEnd, v(number));
  return row(label, cases);
}

void print_report(i64 n, i64 m) {
  const Optprb& c = OPTPRB;
  const i64 nn = c.prb_n, np = c.prb_p, no = c.prb_o, nb = c.prb_b;
  const i64 so = c.spc_o, sp = c.spc_p, sb = c.spc_b;
  const i64 d = n - m;
  const i64 fp = no + nn + sp + sb, fr = no + nn, fs = np + nn + so + sb, fo = np + nn;
  const std::string blanks30(30, ' ');
  const std::string blanks15(15, ' ');
  const std::string lines[] = {
      "",
      "",
      std::string(20, ' ') + "\"" + std::string(problem_base_name()) +
          "\" Model Specification Analysis",
      blanks30 + "          Number of FIXED variables in each case",
      blanks30 + "          --------------------------------------",
      blanks15 + "Variable" + std::string(7, ' ') +
          "          Parameter Reconcile  Simulate Optimize",
      blanks15 + "  Type  " + std::string(7, ' ') +
          "   Number    case      case      case     case  ",
      "",
      spec_row("Const", "Constant Variable", nn, {v(nn), v(nn), v(nn), v(nn)}),
      spec_row("Calc", "Calculated Variable", nb - sb, {kDash, kDash, kDash, kDash}),
      spec_row("Meas", "Measured Variable", no - so, {v(no - so), v(no - so), kDash, kDash}),
      spec_row("Param", "Parameter Variable", np - sp, {kDash, kDash, v(np - sp), v(np - sp)}),
      spec_row("Optim", "Optimized Variable", so, {v(so), v(so), v(so), kDash}),
      spec_row("Recon", "Reconciled Variable", sp, {v(sp), kDash, v(sp), v(sp)}),
      spec_row("Dec", "Decision Variable", sb, {v(sb), kDash, v(sb), kDash}),
      "",
      row(" Total Fixed Variables", {v(fp), v(fr), v(fs), v(fo)}),
      row(" Total Decision Variables Specified", {kDash, v(sb + sp), kDash, v(sb + so)}),
      row(" Degrees of Freedom Calculated", {v(d - fp), v(d - fr), v(d - fs), v(d - fo)}),
      std::string(32, ' ') + "           -----     -----     -----    -----",
      row(" Under-Specification", {v(d - fp), v(d - fr - sp - sb), v(d - fs), v(d - fo - so - sb)}),
      "",
      "  " + ft::fmt_i(n, 5) + " variables      " + ft::fmt_i(m, 5) + " equations      " +
          ft::fmt_i(d, 5) + " REQUIRED specifications",
  };
  for (const std::string& line : lines) ft::write_record(OPTUIO.std_unit, line);
}

}  // namespace
}  // namespace vuk::datafiles

extern "C" void SPECFY(const i64* n, const i64* m, i64* nlb, i64* nub, double* x, double* xlb,
                       double* xub, double* xsb, i64* ilb, i64* iub, i64* idum, char* desc,
                       char* tag, char* eqdesc, char* bnd, char* prb, char* pob, char* oob,
                       char* prt, int8_t* str, char* spc, i64* istat) {
  SYSCLR();
  const i64 read = 1;
  MVDFIL(n, m, nlb, nub, x, xlb, xub, xsb, ilb, iub, idum, desc, tag, eqdesc, bnd, prb, pob, oob,
         prt, str, spc, &read, istat);
  if (*istat >= 0) {
    SYSCLR();
    const i64 d = *n - *m;
    OPTPRB.optimize_fixed = d - OPTPRB.prb_n - OPTPRB.prb_p;
    OPTPRB.parameter_fixed = d - OPTPRB.prb_n - OPTPRB.prb_o;
    vuk::datafiles::print_report(*n, *m);
  }
  VUK_PAUSE();
}
