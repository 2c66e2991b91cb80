// Diagnostics of an unbounded QP: the variable with the largest step, the equations that hold
// its largest and its smallest scaled Jacobian entry with their partner variables, and the
// degrees of freedom with the largest steps.
#include "qp/unbounded_diagnostics.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "qp/qp_reports.h"
#include "qp/vuk_qp.h"
#include "runtime/strings.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using vuk::fortran::fmt_i;

namespace {

constexpr double kHuge = 1e37;
constexpr int kTableSize = 10;

// A table of the steps with the largest magnitudes: ten (value, variable) slots, filled by
// replacing the slot of the smallest magnitude and sorted by decreasing magnitude at the end.
class TopSteps {
 public:
  void offer(double value, i64 j) {
    if (!(std::fabs(value) > std::fabs(slots_[replace_].first))) return;
    ++insertions_;
    slots_[replace_] = {value, j};
    replace_ = 0;
    for (int s = 1; s < kTableSize; ++s)
      if (std::fabs(slots_[s].first) <= std::fabs(slots_[replace_].first)) replace_ = s;
  }

  // Exchange passes with the increments 5, 2 and 1, each repeated until nothing moves; equal
  // magnitudes never exchange.
  void sort() {
    for (const int inc : {5, 2, 1}) {
      for (bool moved = true; moved;) {
        moved = false;
        for (int k = 0; k + inc < kTableSize; ++k) {
          if (std::fabs(slots_[k].first) < std::fabs(slots_[k + inc].first)) {
            std::swap(slots_[k], slots_[k + inc]);
            moved = true;
          }
        }
      }
    }
  }

  int rows() const { return insertions_ < kTableSize ? static_cast<int>(insertions_) : kTableSize; }
  const std::pair<double, i64>& slot(int s) const { return slots_[static_cast<flen>(s)]; }

 private:
  std::array<std::pair<double, i64>, kTableSize> slots_{};
  int replace_ = 0;
  i64 insertions_ = 0;
};

// What VUK_UNBNDQP reads.
struct Unbounded {
  i64 n, m, nfix, js;
  const i64 *ptr, *col;
  double huge;
  const double* values;
  const i64* var_map;
  const char* var_desc;
  const i64* eq_map;
  const char *eq_desc, *prb, *spc;
  const double *d, *vscale, *eq_scale;
  flen var_desc_len, eq_desc_len, prb_len, spc_len;

  double a(i64 k) const { return Array1<const double>(values)(k); }
  i64 c(i64 k) const { return Array1<const i64>(col)(k); }
  i64 vmap(i64 j) const { return Array1<const i64>(var_map)(j); }
  i64 emap(i64 i) const { return Array1<const i64>(eq_map)(i); }
  double vs(i64 j) const { return Array1<const double>(vscale)(j); }
  double es(i64 i) const { return Array1<const double>(eq_scale)(i); }
  std::string variable_text(i64 j) const {
    return vuk::fpad(vuk::qp::text_at(var_desc, var_desc_len, vmap(j)), 40);
  }
  std::string equation_text(i64 i) const {
    return std::string(vuk::qp::text_at(eq_desc, eq_desc_len, emap(i)));
  }
};

std::string index_line(i64 index, std::string_view text) {
  return "  " + fmt_i(index, 7) + "  " + std::string(text);
}

void value_lines(std::vector<std::string>& box, double value, double factor) {
  const auto e = vuk::qp::exp12;
  box.insert(box.end(),
             {"", "  Scaled value   =>  " + e(value), "  Scaling factor =>  " + e(factor),
              "  Unscaled value =>  " + e(value / factor)});
}

// The partner of JS in row I: the variable (not the slack) with the smallest magnitude when
// SMALLEST, else the largest; 0 when the row holds none.
std::pair<i64, double> partner(const Unbounded& u, i64 i, bool smallest) {
  const Array1<const i64> ptr(u.ptr);
  i64 best = 0;
  double value = smallest ? u.huge : 0.0;
  for (i64 k = ptr(i); k < ptr(i + 1); ++k) {
    if (u.c(k) >= u.n) continue;
    const double mag = std::fabs(u.a(k));
    if (smallest ? mag < std::fabs(value) : mag > std::fabs(value)) {
      best = u.c(k);
      value = u.a(k);
    }
  }
  return {best, value};
}

// The part of the box about row I and its partner variable.
void equation_part(std::vector<std::string>& box, const Unbounded& u, i64 i, double a_js,
                   bool largest_entry) {
  box.insert(box.end(), {"",
                         largest_entry ? "  The LARGEST scaled jacobian entry for the above "
                                       : "  The SMALLEST scaled jacobian entry for the above ",
                         "  variable appears in the following equation: ", ""});
  // The row of the largest entry shows 40 characters of its text, the other the whole text.
  const std::string text = u.equation_text(i);
  box.push_back(index_line(u.emap(i), largest_entry ? vuk::fpad(text, 40).substr(0, 40) : text));
  value_lines(box, a_js, u.vs(u.js) * u.es(i));
  box.insert(box.end(), {"", "  For the equation above, the variable with the ",
                         largest_entry ? "  smallest scaled jacobian entry is:            "
                                       : "  largest scaled jacobian entry is:             ",
                         ""});
  const auto [j, v] = partner(u, i, largest_entry);
  if (j == 0) {
    box.emplace_back("  No other variable appears in this equation.");
    return;
  }
  box.push_back(index_line(u.vmap(j), u.variable_text(j)));
  value_lines(box, v, u.vs(j) * u.es(i));
}

std::vector<std::string> degrees_of_freedom(const Unbounded& u) {
  const i64 ndf = u.n - u.m - u.nfix - 1;
  const i64 solution_case = VUK_INT("CASE", 4);
  std::string_view case_word;
  if (solution_case == 0) case_word = "RECON";
  if (solution_case == 1) case_word = "OPTIM";
  if (case_word.empty() || ndf <= 0) return {};

  TopSteps scaled, unscaled;
  const Array1<const double> d(u.d);
  for (i64 j = 1; j <= u.n - 1; ++j) {
    const std::string name =
        vuk::qp::specification_name(u.prb, u.prb_len, u.spc, u.spc_len, u.vmap(j));
    if (name != case_word && name != "  DEC") continue;
    scaled.offer(d(j), j);
    unscaled.offer(d(j) * u.vs(j), j);
  }
  std::vector<std::string> lines;
  const double g = OPTPM4.slack_gradient;
  const auto table = [&](TopSteps& t, std::string_view title) {
    t.sort();
    lines.insert(lines.end(),
                 {"", "", std::string(10, ' ') + std::string(title), "",
                  "   Index   DoF Description" + std::string(26, ' ') + "Step Length    ",
                  "  -------  " + std::string(40, '-') + "  ---------------"});
    for (int s = 0; s < t.rows(); ++s) {
      const auto& [value, j] = t.slot(s);
      const std::string text = vuk::runtime::ltrim(u.variable_text(j));
      lines.push_back("  " + fmt_i(j, 7) + "  " + vuk::fpad(text, 40) + "  " +
                      vuk::qp::exp12(value / g));
    }
  };
  table(scaled, " Degrees of Freedom Report for Largest SCALED Steps:  ");
  table(unscaled, " Degrees of Freedom Report for Largest UNSCALED Steps: ");
  return lines;
}

}  // namespace

namespace vuk::qp {

void unbounded_diagnostics(const QpArgs& a, i64 largest_component) {
  const double huge = kHuge;
  VUK_UNBNDQP(a.n, a.m, &OPTFIX.fixed_count, &largest_component, a.iptr, a.jcol, &huge, a.ja,
              a.var_map, a.var_desc, a.eq_map, a.eq_desc, a.prb_letters, a.spc_letters, a.d,
              a.vscale, a.eq_scale, a.var_desc_len, a.eq_desc_len, a.prb_len, a.spc_len);
}

}  // namespace vuk::qp

extern "C" void VUK_UNBNDQP(const i64* n, const i64* m, const i64* nfix, const i64* js,
                            const i64* rowpointers, const i64* columns, const double* huge,
                            const double* values, const i64* var_map, const char* var_desc,
                            const i64* eq_map, const char* eq_desc, const char* prb_letters,
                            const char* spc_letters, const double* d, const double* vscale,
                            const double* eq_scale, flen var_desc_len, flen eq_desc_len,
                            flen prb_len, flen spc_len) {
  const Unbounded u{*n,     *m,      *nfix,    *js,          rowpointers, columns,     *huge,
                    values, var_map, var_desc, eq_map,       eq_desc,     prb_letters, spc_letters,
                    d,      vscale,  eq_scale, var_desc_len, eq_desc_len, prb_len,     spc_len};
  std::vector<std::string> lines = {
      "", " " + std::string(21, '=') + " UNBOUNDED QP DIAGNOSTICS REPORT " + std::string(21, '=')};

  // The rows holding the first entry of JS with the largest and the smallest magnitude; the
  // earlier row wins a tie.
  i64 il = 0, is = 0;
  double vl = 0.0, vsm = u.huge;
  const bool known = u.js >= 1 && u.js <= u.n;
  const Array1<const i64> ptr(rowpointers);
  for (i64 i = 1; known && i <= u.m; ++i) {
    for (i64 k = ptr(i); k < ptr(i + 1); ++k) {
      if (u.c(k) != u.js) continue;
      const double a = u.a(k);
      if (il == 0 || std::fabs(a) > std::fabs(vl)) {
        il = i;
        vl = a;
      }
      if (is == 0 || std::fabs(a) < std::fabs(vsm)) {
        is = i;
        vsm = a;
      }
      break;
    }
  }

  std::vector<std::string> box = {"",
                                  "+---------------------- ERROR ----------------------+",
                                  "  Error return due to an UNBOUNDED SOLUTION in the QP",
                                  "  subproblem.  The search direction was large and no",
                                  "  bound was encountered.",
                                  "",
                                  "  The following variable had the largest step in the",
                                  "  QP subproblem:  ",
                                  ""};
  if (!known) {
    box.push_back(index_line(u.js, ""));
  } else {
    box.push_back(index_line(u.vmap(u.js), u.variable_text(u.js)));
  }
  if (il == 0) {
    // Nothing relates the variable to an equation: the equation parts have no rows to show.
    box.insert(box.end(), {"", "  This variable appears in no equation."});
  } else {
    equation_part(box, u, il, vl, true);
    equation_part(box, u, is, vsm, false);
  }
  box.emplace_back("+---------------------------------------------------+");
  for (const std::string& l : box) lines.push_back(l.empty() ? l : std::string(10, ' ') + l);

  for (std::string& l : degrees_of_freedom(u)) lines.push_back(std::move(l));
  lines.insert(lines.end(), {"", " " + std::string(22, '=') + " END OF QP DIAGNOSTICS REPORT " +
                                     std::string(22, '=')});
  vuk::qp::send_report_lines("OUT", lines);
}
