// Diagnostics of the QP slack variable: the rows of the working set whose shadow values are of
// the order of the slack's reward, the active bounds among them marked "H", and the bound to
// relax when micro-infeasibility handling is on.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "qp/qp_reports.h"
#include "qp/vuk_qp.h"
#include "runtime/vuk_runtime.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using vuk::fortran::fmt_a;
using vuk::fortran::fmt_i;

namespace {

constexpr i64 kShown = 3;  // rows of a group at report level 1

// The kinds of rows, which differ in their texts and in what a large entry does.
enum class Group { Equations, Connections, Fixed, Bounds };

class SlackReport {
 public:
  struct Args {
    i64 m, nlb, nub, nqp;
    const i64 *ibl, *ibu, *list, *var_map, *eq_map;
    const double* multipliers;
    const char *var_desc, *eq_desc;
    flen var_desc_len, eq_desc_len;
    char* markers;
    flen marker_len;
  };

  SlackReport(const Args& a, i64 level, double threshold)
      : a_(a), level_(level), threshold_(threshold) {}

  // Positions FIRST..LAST of the working list as one group; returns the candidate bound (0 for
  // none) when the group holds the active bounds.
  i64 group(Group kind, i64 first, i64 last) {
    const Array1<const i64> list(a_.list);
    const Array1<const double> mult(a_.multipliers);
    i64 candidate = 0;
    count_ = 0;
    bool titled = false;
    double best = threshold_;
    for (i64 p = first; p <= last; ++p) {
      const i64 k = list(p);
      const double shadow = std::fabs(mult(p));
      if (kind == Group::Bounds && shadow > best && level_ == 2 && bound_number(k) > 0) {
        best = shadow;
        candidate = bound_number(k);
      }
      if (!(shadow >= threshold_)) continue;
      if (kind == Group::Bounds) {
        if (bound_number(k) == 0) continue;
        marker(bound_number(k)) = 'H';
      }
      if (level_ == 2) {
        if (!titled) title(kind);
        titled = true;
        row(kind, k, mult(p));
      } else {
        offer(k, shadow);
      }
    }
    if (level_ != 2 && count_ > 0) {
      title(kind);
      if (count_ < kShown) VUK_SORT(&count_, order_.data(), values_.data(), &status_);
      for (i64 s = 1; s <= std::min(count_, kShown); ++s) {
        const auto slot = static_cast<flen>(order_[static_cast<flen>(s - 1)] - 1);
        row(kind, items_[slot], values_[slot]);
      }
      if (kind == Group::Bounds) candidate = bound_number(items_[static_cast<flen>(order_[0] - 1)]);
    }
    lines_.emplace_back();
    return candidate;
  }

  void header() {
    lines_.insert(
        lines_.end(),
        {"", "", std::string(27, '=') + " QP Slack diagnostics " + " " + std::string(28, '='), "",
         "  The following model equations, connection equations, fixed variables,",
         "  and active bounds have large shadow values"});
  }

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  // The QP bound number of constraint K, 0 when K is no bound.
  i64 bound_number(i64 k) const {
    const i64 b = k - a_.m;
    return b >= 1 && b <= a_.nlb + a_.nub ? b : 0;
  }
  char& marker(i64 b) { return a_.markers[static_cast<flen>(b - 1) * a_.marker_len]; }

  void offer(i64 k, double shadow) {
    ++count_;
    const i64 slots = kShown;
    VUK_SORTPOINT(&count_, &k, &shadow, &slots, items_.data(), order_.data(), values_.data(),
                  &status_);
  }

  void title(Group kind) {
    static constexpr std::array<std::string_view, 4> titles = {
        " Model Equations", " Connection Equations", " Fixed Variables", " Active Bounds"};
    static constexpr std::array<std::string_view, 4> headings = {
        " Index     Model Equation Description", " Index     Connection Equation Description",
        " Index     Fixed Variable Description", " Index     Active Bound Description"};
    const auto g = static_cast<flen>(kind);
    if (kind == Group::Bounds) lines_.emplace_back();
    lines_.emplace_back(titles[g]);
    lines_.insert(lines_.end(),
                  {"", vuk::fpad(headings[g], 51) + " Shadow Value",
                   "------     ---------------------------------------- ------------"});
  }

  void row(Group kind, i64 k, double value) {
    const vuk::qp::ConstraintText c =
        vuk::qp::describe_constraint(a_.m, a_.nlb, a_.nub, a_.ibl, a_.ibu, a_.var_desc, a_.eq_desc,
                                     k, a_.var_map, a_.eq_map, a_.var_desc_len, a_.eq_desc_len);
    // A fixed variable's row drops the "Lower bnd " or "Upper Bnd " of its description.
    const std::string text = kind == Group::Fixed ? c.text.substr(10) : c.text;
    lines_.push_back(fmt_i(c.j, 6) + std::string(5, ' ') + fmt_a(text, 40) + " " +
                     vuk::qp::exp12(value));
    if (kind == Group::Connections) connection_variables(c.text);
  }

  // The two variables a connection equation names as "X(n)" in its description.
  void connection_variables(std::string_view text) {
    flen from = 0;
    for (int v = 0; v < 2; ++v) {
      const flen at = text.find("X(", from);
      i64 j = 0;
      if (at != std::string_view::npos) {
        const std::string_view rest = text.substr(at + 2);
        j = VUK_ATOI(rest.data(), rest.size());
        from = at + 2;
      } else {
        from = text.size();
      }
      std::string desc;
      if (j >= 1 && j <= a_.nqp)
        desc = vuk::qp::text_at(a_.var_desc, a_.var_desc_len, Array1<const i64>(a_.var_map)(j))
                   .substr(0, 30);
      lines_.push_back(fmt_i(j, 6) + std::string(5, ' ') + desc);
    }
  }

  Args a_;
  i64 level_;
  double threshold_;
  std::vector<std::string> lines_;
  // The top-three store of the current group.
  i64 count_ = 0, status_ = 0;
  std::array<i64, kShown> items_{}, order_{};
  std::array<double, kShown> values_{};
};

}  // namespace

extern "C" void VUK_PSIDIAG(const i64* nqp, const i64* m, const i64* nfix, const i64* nce,
                            const i64* nlb, const i64* nub, const i64* ibl, const i64* ibu,
                            const i64* count, const double* /*x*/, const i64* wlist,
                            const i64* /*signs*/, const double* multipliers,
                            const double* /*unused14*/, const double* /*unused15*/,
                            const char* var_desc, const char* eq_desc, char* /*dtext*/,
                            const i64* var_map, const i64* eq_map, const char* /*prb_letters*/,
                            const char* /*spc_letters*/, const double* g, char* markers,
                            i64* candidate, flen var_desc_len, flen eq_desc_len, flen /*dtext_len*/,
                            flen /*prb_len*/, flen /*spc_len*/, flen marker_len) {
  *candidate = 0;
  const i64 level = VUKSCREEN.infeasibility_level;
  SlackReport report({*m, *nlb, *nub, *nqp, ibl, ibu, wlist, var_map, eq_map, multipliers, var_desc,
                      eq_desc, var_desc_len, eq_desc_len, markers, marker_len},
                     level, 0.1 * *g);
  // Only positions inside the working set carry multipliers of this QP.
  const i64 n_set = std::max<i64>(*count, 0), mm = *m, fixed = std::max<i64>(*nfix, 0);
  const i64 connections = std::clamp<i64>(*nce, 0, std::max<i64>(mm, 0));
  const auto upto = [&](i64 last) { return std::min(last, n_set); };
  report.header();
  report.group(Group::Equations, 1, upto(mm - connections));
  if (connections > 0) report.group(Group::Connections, mm - connections + 1, upto(mm));
  report.group(Group::Fixed, mm + 1, upto(mm + fixed));
  if (n_set > mm + fixed) *candidate = report.group(Group::Bounds, mm + fixed + 1, n_set);
  if (level != 0) vuk::qp::send_report_lines("OUT", report.lines());
}

extern "C" void VUK_SORTPOINT(const i64* count, const i64* item, const double* value, const i64* k,
                              i64* items, i64* order, double* values, i64* status) {
  const Array1<i64> it(items), ord(order);
  const Array1<double> val(values);
  const i64 slots = *k;
  *status = 0;
  if (slots < 1 || *count < 1) return;
  if (*count == 1) {
    for (i64 s = 1; s <= slots; ++s) {
      it(s) = 0;
      ord(s) = s;
      val(s) = 0.0;
    }
  }
  if (*count <= slots) {
    it(*count) = *item;
    val(*count) = *value;
    if (*count == slots) VUK_SORT(k, order, values, status);
    return;
  }
  // The slot of the smallest kept value gives way to a strictly larger one.
  const i64 s = ord(slots);
  if (*value > val(s)) {
    it(s) = *item;
    val(s) = *value;
    VUK_SORT(k, order, values, status);
  }
}
