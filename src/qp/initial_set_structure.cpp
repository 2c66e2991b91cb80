// The structural test of the initial working set: the basis of the equations and one unit row
// per independent variable must have full structural rank. Candidate bounds of dependent
// variables replace free independent variables where the rank stays full.
#include <algorithm>
#include <string>

#include "linalg/vuk_linalg.h"
#include "lookup/option_lookup.h"
#include "options/vuk_options.h"
#include "host/vuk_host.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "qp/independent_list.h"
#include "qp/vuk_qp.h"
#include "runtime/message_router.h"

using vuk::Array1;
using vuk::i64;
using vuk::fortran::fmt_i;

namespace {

// The trial pattern in the caller's integer work: column indices of the Jacobian rows then
// of the unit rows, row starts, row lengths, the transversal and its work.
struct Pattern {
  i64 n = 0, m = 0, nz = 0, ndep = 0;
  i64 *icn = nullptr, *ip = nullptr, *lenr = nullptr, *iperm = nullptr, *iw = nullptr;

  i64 length() const { return nz + ndep + 7 * n + 2; }
  void lay_out(i64* work) {
    icn = work;
    ip = icn + nz + ndep;
    lenr = ip + n + 1;
    iperm = lenr + n;
    iw = iperm + n;
  }
  // The unit-row variable of list position P.
  i64& unit(i64 p) const { return Array1<i64>(icn)(nz + p); }
  i64 rank() const {
    i64 numnz = 0;
    const i64 licn = nz + ndep;
    MC21AD(&n, icn, &licn, ip, lenr, iperm, &numnz, iw);
    return numnz;
  }
};

// Sorts list positions NFIX+1..N-M into descending order of their entries, the unit-row
// variables moving with them.
void sort_list(const Pattern& p, i64 nfix, i64* list) {
  const i64 count = p.ndep - nfix, unused = 0;
  VUK_SORTIZ(&count, list + nfix, p.icn + p.nz + nfix, &unused);
}

// One list-directed record of a text and an integer.
std::string list_record(std::string_view text, i64 value) {
  return " " + std::string(text) + " " + vuk::fortran::list_int(value);
}

void write_swap_records(i64 inz, i64 replaced, i64 v, i64 offset) {
  const i64 unit = vuk::options::opt_int("RPT");
  if (unit <= 0) return;
  vuk::fortran::write_record(unit, " AFTER ACTIVE SET CHANGE");
  vuk::fortran::write_record(unit, list_record("INZ = ", inz));
  vuk::fortran::write_record(unit, list_record("IRN_SAVE = ", replaced));
  vuk::fortran::write_record(unit, list_record("jactcal= ", v));
  vuk::fortran::write_record(unit, list_record("ITEST  = ", offset));
}

}  // namespace

extern "C" void VUK_TESTACT(const i64* n, const i64* m, const i64* nact, const i64* ncand,
                            i64* nact_out, const i64* jcol, const i64* iptr, i64* work,
                            const i64* candidates, i64* free_list, const i64* backup, const i64*,
                            const i64* option, const i64* size_only, i64* need) {
  const i64 solution_case = OPTPM6.solution_case;
  if (solution_case == 2 || solution_case == 3) return;
  Pattern p;
  p.n = *n;
  p.m = *m;
  p.ndep = std::max<i64>(p.n - p.m, 0);
  const Array1<const i64> rows(iptr);
  p.nz = p.m >= 0 ? std::max<i64>(rows(p.m + 1) - 1, 0) : 0;
  *nact_out = 0;
  *need = p.length();
  if (vuk::is_true(*size_only) || p.n < 1 || p.m < 0 || p.m > p.n) return;

  const Array1<i64> list(free_list);
  // Every list entry must name a variable of the problem before any pattern is built.
  for (i64 q = 1; q <= p.ndep; ++q) {
    const i64 v = vuk::qp::variable_of_entry(list(q), p.n, p.m);
    if (v < 1 || v > p.n) return;
  }

  p.lay_out(work);
  const Array1<i64> ip(p.ip), lenr(p.lenr), icn(p.icn);
  const Array1<const i64> cols(jcol);
  for (i64 i = 1; i <= p.m + 1; ++i) ip(i) = rows(i);
  for (i64 i = p.m + 2; i <= p.n + 1; ++i) ip(i) = ip(i - 1) + 1;
  for (i64 i = 1; i <= p.n; ++i) lenr(i) = ip(i + 1) - ip(i);
  for (i64 k = 1; k <= p.nz; ++k) icn(k) = cols(k);
  for (i64 q = 1; q <= p.ndep; ++q) p.unit(q) = vuk::qp::variable_of_entry(list(q), p.n, p.m);

  const i64 nfix = std::clamp<i64>(OPTFIX.fixed_count, 0, p.ndep);
  sort_list(p, nfix, free_list);
  const i64 numnz = p.rank();

  if (*option == 1) {
    if (numnz < p.n) {
      vuk::send_message("out", {"",
                                "*** WARNING: User provided active set initialization failed due "
                                "to structural singularity.",
                                "             Rank deficiency is: " + fmt_i(p.n - numnz, 7),
                                "             Default initialization will be used."});
      const Array1<const i64> saved(backup);
      for (i64 q = 1; q <= p.ndep; ++q) list(q) = saved(q);
      return;
    }
    vuk::send_message("out", {"", "*** INFORMATION: User provided active set initialization was "
                                  "successful."});
  } else {
    const i64 nfree = p.ndep - nfix - *nact;
    i64 added = 0;
    const Array1<const i64> cand(candidates);
    for (i64 c = 1; nfree > 0 && c <= *ncand && added < nfree; ++c) {
      const i64 v = vuk::qp::variable_of_entry(cand(c), p.n, p.m);
      vuk::send_message("out", {" TESTING VARIABLE " + fmt_i(v, 7) + " ADDED CALCS = " +
                                fmt_i(added, 7)});
      if (v < 1 || v > p.n) continue;
      const i64 first = nfix + *nact + added + 1;
      for (i64 q = first; q <= p.ndep; ++q) {
        const i64 replaced = p.unit(q);
        p.unit(q) = v;
        if (p.rank() != p.n) {
          p.unit(q) = replaced;
          continue;
        }
        write_swap_records(p.nz + q, replaced, v, q - first);
        list(q) = cand(c);
        ++added;
        sort_list(p, nfix, free_list);
        break;
      }
    }
  }
  for (i64 q = nfix + 1; q <= p.ndep; ++q) list(q) = std::abs(list(q));
  *nact_out = *nact;
}
