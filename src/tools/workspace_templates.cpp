// The main program of a plant solver, generated from the installation's template with the
// lengths of the solver's three work arrays and the plant's name.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "tools/built_plant.h"
#include "tools/template_files.h"
#include "tools/vuk_tools.h"
#include "tools/work_lengths.h"

namespace {

using vuk::flen;
using vuk::i64;
namespace ft = vuk::fortran;
namespace tl = vuk::tools;

// Lengths of a variable name, a variable description and an equation description.
constexpr i64 kNameLen = 65;
constexpr i64 kDescLen = 30;
constexpr i64 kEquationDescLen = 65;

}  // namespace

namespace vuk::tools {

std::optional<std::string> unwritable_length(const WorkLengths& w) {
  for (const auto& [label, value] :
       {std::pair{"LRW", w.lrw}, std::pair{"LIW", w.liw}, std::pair{"LCW", w.lcw}})
    if (value > kMostInColumns)
      return std::string(label) + " = " + wide_text(value) + " does not fit its " +
             std::to_string(kLengthColumns) + " columns";
  return std::nullopt;
}

std::string wide_text(__int128 v) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  std::string s;
  for (; v != 0; v /= 10)
    s.insert(s.begin(), static_cast<char>('0' + (negative ? -(v % 10) : v % 10)));
  return negative ? "-" + s : s;
}

}  // namespace vuk::tools

namespace {

// The lengths of the last call.
i64 g_lrw = 0;
i64 g_liw = 0;
i64 g_lcw = 0;

// Copies TEXT into the output line from column COL (1-based), cut at its end.
void put_at(std::string& out, flen col, std::string_view text) {
  if (col > out.size()) return;
  const flen k = std::min(text.size(), out.size() - col + 1);
  out.replace(col - 1, k, text.substr(0, k));
}

// The constants of what the solver is built for, which its start compares with the plant's
// files: the sizes and the models of the build under way.
void write_built_for(i64 unit, i64 n, i64 m, i64 nz) {
  const tl::BuiltModels& models = tl::built_models();
  tl::write_fixed(unit, "      INTEGER NBUILT, MBUILT, ZBUILT, KBUILT, HBUILT");
  for (const auto& [name, value] :
       {std::pair{"NBUILT", n}, std::pair{"MBUILT", m}, std::pair{"ZBUILT", nz},
        std::pair{"KBUILT", models.count}, std::pair{"HBUILT", models.checksum}})
    tl::write_fixed(unit,
                    "      PARAMETER (" + std::string(name) + " = " + std::to_string(value) + ")");
}

}  // namespace

namespace vuk::tools {

// Mode O sizes the arrays for the solver's run entry: the factor-work term H is raised to at
// least LICN/2, the part of the factor work that the run entry's size check asks the caller
// to hold, so that a generated solver's arrays pass that check. The arithmetic is wide enough
// for any 64-bit sizes, so that a length too large for the program is seen as such.
std::optional<WorkLengths> work_lengths(const WorkInputs& in) {
  using wide = __int128;
  const wide n = in.n, m = in.m, nlb = in.nlb, nub = in.nub, nz = in.nz, ncxn = in.ncxn,
             licn = in.licn, nhupd = in.nhupd, nqpupd = in.nqpupd;
  const wide texts = wide{in.ltxt1} + in.ltxt2 + in.ltxt3;
  if (in.mode == 'O') {
    const wide n1 = n + 1;
    const wide b = nlb + nub + 2;
    const wide mz = m + nz;
    const wide x = VUKMAI.work_term < 0 ? ncxn : std::min<wide>(ncxn, VUKMAI.work_term);
    const wide d = n1 - m + x;
    const wide h = std::max<wide>((4 * d + mz) * in.naswf, licn / 2);
    return WorkLengths{25 * n1 + 7 * (b + m) + 4 * b + 2 * nhupd * (n + 2) + 3 * nqpupd * (d + 1) +
                           d + mz + licn + h + 2,
                       38 * n1 + b + 2 * mz + 3 * m + 3 * ncxn + nqpupd + 2 * licn + 2 * h + 11,
                       (texts + 11) * n1 + b + 1};
  }
  if (in.mode == 'S') {
    const wide nzs = std::min({m * n, wide{VUKSP1.nonzeros_per_row} * n, wide{in.nzcap}});
    return WorkLengths{2 * (n + m + nlb + nub) + nzs + 1,
                       nlb + nub + 3 * n + std::max<wide>(m, 6 * n) + 2 * nzs + 14,
                       (texts + 7) * n + 1};
  }
  return std::nullopt;
}

WorkInputs main_program_inputs(i64 n, i64 m, i64 nlb, i64 nub, i64 nz, i64 licn, i64 ncxn,
                               char mode, i64 nzcap) {
  return {n,
          m,
          nlb,
          nub,
          nz,
          ncxn,
          licn,
          VUKPM3.sqp_updates,
          VUKPM3.qp_updates,
          kNameLen,
          kDescLen,
          kEquationDescLen,
          VUKPM3.active_set_factor,
          mode,
          nzcap};
}

}  // namespace vuk::tools

extern "C" void VUK_TMPCALC(const i64* n, const i64* m, const i64* nlb, const i64* nub,
                            const i64* nz, const i64* ncxn, const i64* licn, const i64* nhupd,
                            const i64* nqpupd, const i64* ltxt1, const i64* ltxt2, const i64* ltxt3,
                            const i64* naswf, i64* lrw, i64* liw, i64* lcw, const char* mode,
                            const i64* nzcap, i64* status, flen mode_len) {
  *status = 0;
  const char letter = mode_len > 0 ? mode[0] : ' ';
  const auto lengths = tl::work_lengths({*n, *m, *nlb, *nub, *nz, *ncxn, *licn, *nhupd, *nqpupd,
                                         *ltxt1, *ltxt2, *ltxt3, *naswf, letter, *nzcap});
  if (!lengths) {
    tl::to_std(std::string(tl::kIndent) + "Error calculaing workspace: Option not supported");
    *status = -1;
    return;
  }
  *lrw = static_cast<i64>(lengths->lrw);
  *liw = static_cast<i64>(lengths->liw);
  *lcw = static_cast<i64>(lengths->lcw);
}

extern "C" void VUK_GENTMP(const i64* tunit, const char* tname, const i64* ounit, const char* oname,
                           const i64* n, const i64* m, const i64* nlb, const i64* nub,
                           const i64* nz, const i64* licn, const i64* ncxn, const char* mode,
                           const char* plant, const i64* nzcap, i64* status, flen tname_len,
                           flen oname_len, flen mode_len, flen plant_len) {
  const tl::WorkInputs in = tl::main_program_inputs(*n, *m, *nlb, *nub, *nz, *licn, *ncxn,
                                                    mode_len > 0 ? mode[0] : ' ', *nzcap);
  VUK_TMPCALC(&in.n, &in.m, &in.nlb, &in.nub, &in.nz, &in.ncxn, &in.licn, &in.nhupd, &in.nqpupd,
              &in.ltxt1, &in.ltxt2, &in.ltxt3, &in.naswf, &g_lrw, &g_liw, &g_lcw, mode, nzcap,
              status, mode_len);
  // Without sizes there is nothing to generate.
  if (*status < 0) return;
  // A length wider than its ten columns would be written as asterisks, which no compiler
  // takes: nothing is generated then.
  if (const auto too_wide = tl::unwritable_length(*tl::work_lengths(in))) {
    tl::to_std(std::string(tl::kIndent) + "Error: " + *too_wide);
    *status = -1;
    return;
  }

  const std::string_view template_name = vuk::fview(tname, tname_len);
  if (!tl::open_template_and_output(*tunit, template_name, *ounit, vuk::fview(oname, oname_len))) {
    *status = -1;
    return;
  }
  struct Token {
    std::string_view key;
    const i64* value;  // none: lines of their own
  };
  const std::array<Token, 5> tokens{{{"%LWVALUE% ", &g_lrw},
                                     {"%LIWVALUE%", &g_liw},
                                     {"%LCWVALUE%", &g_lcw},
                                     {"%MODELDEF%", nullptr},
                                     {"%BUILTFOR%", nullptr}}};

  std::string line;
  while (tl::read_template_line(*tunit, line)) {
    std::string out(tl::kRecordLen, ' ');
    flen col = 1;
    std::string in = line;
    while (true) {
      const flen p1 = in.find('%');
      const flen p2 = p1 == std::string::npos ? p1 : in.find('%', p1 + 1);
      if (p2 == std::string::npos) {
        put_at(out, col, in);
        break;
      }
      if (p2 - p1 < 10) {
        const std::string key = vuk::fpad(std::string_view(in).substr(p1, p2 - p1 + 1), 10);
        const auto token = std::find_if(tokens.begin(), tokens.end(),
                                        [&](const Token& t) { return t.key == key; });
        if (token == tokens.end()) {
          put_at(out, col, in);
          break;
        }
        put_at(out, col, std::string_view(in).substr(0, p1));
        col += p1;
        *status = 0;
        if (token->value != nullptr) {
          put_at(out, col, ft::fmt_i(*token->value, 10));
          col += 10;
        } else if (token->key == "%MODELDEF%") {
          ft::write_record(*ounit,
                           "       MDLDEF = '" + vuk::fpad(vuk::fview(plant, plant_len), 32) + "'");
        } else {
          write_built_for(*ounit, *n, *m, *nz);
        }
        in = in.substr(p2 + 1);
        continue;
      }
      // A long pair is no token; its second '%' may open one.
      if (col + p2 >= tl::kRecordLen) {
        ft::write_record(*ounit, out);
        const std::string indent(tl::kIndent);
        tl::to_std(indent + "Error: Token character out of range in ");
        tl::to_std(indent + "template file ");
        tl::to_std(indent + " " + vuk::fpad(template_name, tl::kRecordLen));
        *status = -1;
        tl::close_kept(*tunit);
        tl::close_kept(*ounit);
        return;
      }
      put_at(out, col, std::string_view(in).substr(0, p2));
      col += p2;
      in = in.substr(p2);
    }
    ft::write_record(*ounit, out);
  }
  tl::close_kept(*tunit);
  tl::close_kept(*ounit);
}
