// The QP reports on the solver report: the banners and tables of one QP solve (QPOUT), the
// SET active-set file at the end of a solve, and the statistics block of a finished QP
// (QPSTAT).
#include "qp/qp_reports.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/vuk_host.h"
#include "include/fstring.h"
#include "linalg/vuk_linalg.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "qp/vuk_qp.h"
#include "runtime/message_router.h"
#include "runtime/strings.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using vuk::fortran::fmt_i;

namespace vuk::qp {

void send_report_lines(std::string_view channels, const std::vector<std::string>& lines) {
  // The router takes a buffer whose every line is in use for a message of line 1 alone, so a
  // chunk leaves the last line free.
  constexpr int kChunk = kMessageLines - 1;
  int n = 0;
  for (const std::string& l : lines) {
    message_line(++n, l);
    if (n == kChunk) {
      route_message(channels);
      n = 0;
    }
  }
  if (n > 0) route_message(channels);
}

std::string exp12(double v) {
  return fortran::fmt_d(v, 12, 5, 1);
}

std::string_view text_at(const char* base, flen len, i64 i) {
  if (base == nullptr || i < 1) return {};
  return fview(base + static_cast<flen>(i - 1) * len, len);
}

ConstraintText describe_constraint(i64 m, i64 nlb, i64 nub, const i64* ibl, const i64* ibu,
                                   const char* var_desc, const char* eq_desc, i64 k,
                                   const i64* var_map, const i64* eq_map, flen var_desc_len,
                                   flen eq_desc_len) {
  ConstraintText c;
  c.text.assign(40, ' ');
  GETDSC(&m, &nlb, &nub, ibl, ibu, var_desc, eq_desc, &k, var_map, eq_map, &c.j, c.text.data(),
         var_desc_len, eq_desc_len, c.text.size());
  return c;
}

std::string specification_name(const char* prb, flen prb_len, const char* spc, flen spc_len,
                               i64 mi) {
  const std::string_view p = text_at(prb, prb_len, mi), s = text_at(spc, spc_len, mi);
  char prb_letter = p.empty() ? ' ' : p[0];
  char spc_letter = s.empty() ? ' ' : s[0];
  const i64 below_one = -1;
  std::string name(5, ' ');
  VUK_PRBSPC(name.data(), &prb_letter, &spc_letter, &below_one, &mi, name.size(), 1, 1);
  return runtime::upper(name);
}

void qp_report(const QpArgs& a, i64 mode, const double* reduced_step) {
  const i64 mfix = *a.m + OPTFIX.fixed_count;
  QPOUT(a.n, a.m, &mfix, a.nlb, a.nub, a.ibl, a.ibu, a.nact, a.x, a.wlist, a.signs, a.y, a.d, a.g,
        reduced_step, a.var_desc, a.eq_desc, nullptr, a.iteration, a.info, &mode, a.var_map,
        a.eq_map, a.prb_letters, a.spc_letters, a.var_desc_len, a.eq_desc_len, 0, a.prb_len,
        a.spc_len);
}

namespace {

const std::string kActDashes = "------ --- ----------------------------------------";

// A table heading: the description columns padded to 51, then the value columns.
std::string table_heading(std::string_view description, std::string_view values) {
  return fpad(description, 51) + std::string(values);
}

std::string rule(int n) {
  return std::string(static_cast<flen>(n), '=');
}

// The arguments of one QPOUT call that its tables read.
struct Tables {
  i64 n, m, mfix, nlb, nub, nact;
  const i64 *ibl, *ibu, *list, *signs, *var_map, *eq_map;
  const double *x, *rg, *d, *g, *rs;
  const char *var_desc, *eq_desc, *prb, *spc;
  flen var_desc_len, eq_desc_len, prb_len, spc_len;

  ConstraintText row(i64 i) const {
    return describe_constraint(m, nlb, nub, ibl, ibu, var_desc, eq_desc, Array1<const i64>(list)(i),
                               var_map, eq_map, var_desc_len, eq_desc_len);
  }
  std::string act(i64 i) const { return i <= nact ? "*" : " "; }
  // Entry abs(SIGNS(i)) of V; 0 when the sign record points outside the variables.
  double by_sign(const double* v, i64 i) const {
    const i64 s = std::llabs(Array1<const i64>(signs)(i));
    return v != nullptr && s >= 1 && s <= n ? Array1<const double>(v)(s) : 0.0;
  }
  double at(const double* v, i64 i) const {
    return v != nullptr ? Array1<const double>(v)(i) : 0.0;
  }
  std::string spec_name(i64 j) const {
    return specification_name(prb, prb_len, spc, spc_len, Array1<const i64>(var_map)(j));
  }

  std::vector<std::string> active_set() const {
    std::vector<std::string> out = {
        "", table_heading(" Index Act Description of the active set", "  Rdcd Grad     Gradient"),
        kActDashes + " ------------ ------------"};
    for (i64 i = mfix + 1; i <= n; ++i) {
      const ConstraintText c = row(i);
      out.push_back(fmt_i(c.j, 6) + "  " + act(i) + "  " + c.text + " " + exp12(at(rg, i)) + " " +
                    exp12(by_sign(g, i)));
    }
    out.emplace_back();
    return out;
  }

  std::vector<std::string> reduced_space() const {
    std::vector<std::string> out = {
        "", table_heading(" Index     Description of the reduced space", "  Rdcd Step    Step"),
        "------     ----------------------------------------" +
            std::string(" ------------ ------------")};
    for (i64 i = std::max<i64>(nact, 0) + 1; i <= n; ++i) {
      const ConstraintText c = row(i);
      out.push_back(fmt_i(c.j, 6) + std::string(5, ' ') + c.text.substr(10) + std::string(10, ' ') +
                    " " + exp12(at(rs, i)) + " " + exp12(by_sign(d, i)));
    }
    out.emplace_back();
    return out;
  }

  std::vector<std::string> final_active_set() const {
    std::vector<std::string> out = {
        "", table_heading(" Index Act Description of final active set", "  QP step size"),
        kActDashes + " --------------"};
    for (i64 i = mfix + 1; i <= n; ++i) {
      const ConstraintText c = row(i);
      out.push_back(fmt_i(c.j, 6) + "  " + act(i) + "  " + std::string(10, ' ') +
                    c.text.substr(10) + " " + exp12(by_sign(x, i)));
    }
    out.emplace_back();
    return out;
  }

  // The rows of positions FIRST..N whose variable is not the slack, with their specification
  // names; ACTIVE_COLUMN false leaves the Act column blank.
  std::vector<std::string> specification_rows(i64 first, bool active_column) const {
    std::vector<std::string> out;
    for (i64 i = std::max<i64>(first, 1); i <= n; ++i) {
      const ConstraintText c = row(i);
      if (c.j >= n || c.j < 1) continue;
      out.push_back(fmt_i(Array1<const i64>(var_map)(c.j), 6) + "  " +
                    (active_column ? act(i) : " ") + "  " + c.text + " " + spec_name(c.j));
    }
    return out;
  }
};

std::vector<std::string> banner(std::string_view title, int left, int right) {
  return {"", "", rule(left) + std::string(title) + rule(right), "", ""};
}

void write_null_space_report(const Tables& t) {
  std::vector<std::string> lines = banner(" Initial Null Space Report ", 26, 26);
  lines.emplace_back(fpad(" Index Act Description of the active set", 52) + "Spec ");
  lines.emplace_back(kActDashes + " -----");
  for (std::string& r : t.specification_rows(t.mfix + 1, true)) lines.push_back(std::move(r));
  lines.emplace_back();
  // Straight on the OUT unit, past the message router.
  const auto unit = static_cast<fortran::Unit>(VUK_INT("out", 3));
  for (const std::string& l : lines) fortran::write_record(unit, l);
}

std::vector<std::string> reduced_space_report(const Tables& t) {
  std::vector<std::string> lines = banner(" Reduced Space Report ", 26, 26);
  lines.emplace_back(fpad(" Index Act Description of the reduced space", 52) + "Spec ");
  lines.emplace_back(kActDashes + " -----");
  for (std::string& r : t.specification_rows(t.nact + 1, false)) lines.push_back(std::move(r));
  lines.emplace_back();
  return lines;
}

void write_set_file(const Tables& t) {
  const i64 write_mode = 0;
  i64 members = t.n - t.mfix, member_work = 0, marks_work = 0, status = 0;
  VUK_SETFILE(&t.n, &t.m, &t.mfix, &members, &member_work, t.var_map, &marks_work, &t.nact, t.list,
              &t.nlb, &t.nub, t.ibl, t.ibu, t.var_desc, t.eq_desc, t.eq_map, &write_mode, &status,
              t.var_desc_len, t.eq_desc_len);
}

}  // namespace

}  // namespace vuk::qp

extern "C" void QPSTAT(const i64* mfix, const i64* nact, const i64* info, const i64* level) {
  const auto row = [](std::string_view label, i64 v) { return std::string(label) + fmt_i(v, 6); };
  const std::vector<std::string> lines = {
      "",
      "",
      " QP Subproblem Statistics",
      std::string(40, '='),
      row(" QP Solution INFO............... ", *info),
      row(" Converge condition............. ", VUKQP1.converge_condition),
      row(" QP iterations.................. ", VUKQP1.iterations),
      row(" Number of ACTIVE bounds........ ", *nact - *mfix),
      row(" RIGOROUS constraint adds....... ", VUKQP1.rigorous_adds),
      row(" PERMUTE constraint adds........ ", VUKQP1.permute_adds),
      row(" Total constraint ADDS.......... ", VUKQP1.total_adds),
      row(" Total constraint DROPS......... ", VUKQP1.drops),
      row(" Number of compressions......... ", LSOLVD.ncp),
      row(" [VUK] monitor parameter........ ", VUKQP1.monitor)};
  if (*level >= 2) vuk::qp::send_report_lines("STD", lines);
  vuk::qp::send_report_lines("OUT", lines);
}

extern "C" void QPOUT(const i64* n, const i64* m, const i64* mfix, const i64* nlb, const i64* nub,
                      const i64* ibl, const i64* ibu, const i64* nact, const double* x,
                      const i64* wlist, const i64* signs, const double* rg, const double* d,
                      const double* g, const double* rs, const char* var_desc, const char* eq_desc,
                      char* /*dtext*/, const i64* iteration, const i64* /*info*/, const i64* mode,
                      const i64* var_map, const i64* eq_map, const char* prb_letters,
                      const char* spc_letters, flen var_desc_len, flen eq_desc_len,
                      flen /*dtext_len*/, flen prb_len, flen spc_len) {
  using vuk::qp::banner;
  using vuk::qp::send_report_lines;
  const vuk::qp::Tables t{*n,          *m,           *mfix,       *nlb,    *nub,
                          *nact,       ibl,          ibu,         wlist,   signs,
                          var_map,     eq_map,       x,           rg,      d,
                          g,           rs,           var_desc,    eq_desc, prb_letters,
                          spc_letters, var_desc_len, eq_desc_len, prb_len, spc_len};
  switch (*mode) {
    case 1:
      send_report_lines("OUT",
                        banner(" Begin QP Subproblem " + fmt_i(*iteration, 3) + " ", 27, 28));
      break;
    case 2:
      send_report_lines("OUT", t.active_set());
      break;
    case 3:
      send_report_lines("OUT", t.reduced_space());
      break;
    case 5:
      send_report_lines("OUT", t.final_active_set());
      break;
    case 6:
      send_report_lines("OUT",
                        banner(" Finished QP Subproblem " + fmt_i(*iteration, 3) + " ", 26, 26));
      break;
    case 7:
      vuk::qp::write_set_file(t);
      break;
    case 8:
      vuk::qp::write_null_space_report(t);
      break;
    case 9:
      send_report_lines("OUT", vuk::qp::reduced_space_report(t));
      break;
    default:
      break;  // mode 4 and any other mode write nothing
  }
}
