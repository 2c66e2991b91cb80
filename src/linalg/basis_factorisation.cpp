// Analysis and factorisation of the QP basis, or its refactorisation on the structure of the
// last analysis.
#include <algorithm>

#include "host/problem_view.h"
#include "linalg/basis_dump.h"
#include "linalg/lu_messages.h"
#include "linalg/vuk_linalg.h"
#include "lookup/option_lookup.h"
#include "platform/sparse/ma48.h"
#include "platform/sparse/vukprt.h"

using vuk::Array1;
using vuk::flen;
using vuk::i64;
using namespace vuk::linalg;

namespace {

// The work-space reference of a fresh factorisation until it succeeds: large enough that the
// package's threshold never stops it.
constexpr i64 kFreshWorkReference = 100000000;

// The basis: sizes, working lists and the Jacobian by compressed rows.
struct BasisInput {
  const i64* n;
  const i64* m;
  const i64* mnlb;
  const i64* ibl;
  const i64* ibu;
  const i64* wlist;
  i64* saved_list;
  const i64* jcol;
  const i64* iptr;
  const double* ja;
};

// The package's arrays, controls and information.
struct PackageArrays {
  const i64* la;
  i64* ne;
  const i64* lkeep;
  i64* jcn;
  i64* irn;
  double* a;
  i64* keep;
  i64* iw;
  double* w;
  const i64* job;
  double* cntl;
  i64* icntl;
  i64* info;
  double* rinfo;
};

// The LU data-file mode and what the call hands back.
struct Outcome {
  const i64* lu_file_mode;
  i64* lu_file_status;
  i64* status;
  i64* fresh;
  i64* singular_count;
};

// Passed on to the dependency analysis of a singular basis.
struct Diagnosis {
  const char* prb_letters;
  const char* spc_letters;
  vuk::host::ProblemDescriptions names;  // no equation map: the analysis names rows by number
  const double* x;
  const double* scales;
  i64* list1;
  i64* list2;
  i64* list3;
  const i64* list_capacity;
  flen prb_len;
  flen spc_len;
};

// The arguments of one call, and what the call keeps while it runs.
struct LuCall {
  BasisInput b;
  PackageArrays p;
  Outcome out;
  Diagnosis d;
  char ctl = '+';             // control character of the warning lines
  bool dump_written = false;  // the basis dump of this call

  i64& info_at(i64 k) const { return Array1<i64>(p.info)(k); }
};

LuStatistics statistics(const LuCall& c, i64 minimum) {
  LuStatistics s;
  s.operations = Array1<double>(c.p.rinfo)(1);
  s.collections = c.info_at(2);
  s.minimum = minimum;
  s.la = *c.p.la;
  s.drop_tol = Array1<double>(c.p.cntl)(3);
  s.dropped = c.info_at(6);
  s.ne = *c.p.ne;
  return s;
}

// Singular pivots the QP solver may treat: the rank deficiency the factorisation reported.
i64 rank_deficiency(const LuCall& c) {
  const i64 n = *c.b.n;
  return std::max<i64>(0, std::min(n - c.info_at(5), n));
}

void analyse_dependency(const LuCall& c) {
  i64 rank = c.info_at(5);
  DEPANALYSIS(c.b.n, c.b.m, c.b.mnlb, c.b.ibl, c.b.ibu, c.b.wlist, c.p.la, c.p.ne, c.b.jcol,
              c.b.iptr, c.b.ja, c.p.lkeep, c.p.jcn, c.p.irn, c.p.a, c.p.keep, c.p.iw, c.p.w,
              c.p.cntl, c.p.icntl, c.out.lu_file_status, c.out.status, c.d.names.variables,
              c.d.names.equations, c.d.x, c.d.scales, c.d.names.variable_map, c.d.prb_letters,
              c.d.spc_letters, &rank, c.d.list1, c.d.list2, c.d.list3, c.d.list_capacity,
              c.d.names.variable_len, c.d.names.equation_len, c.d.prb_len, c.d.spc_len);
}

// Saves the analysis in the LU data file when asked.
void save_analysis(const LuCall& c) {
  if (*c.out.lu_file_mode != 1) return;
  const i64 write = 1;
  LUDFIL(c.b.n, c.p.lkeep, c.p.la, c.p.irn, c.p.keep, c.b.saved_list, &write, c.out.lu_file_status);
  if (*c.out.lu_file_status == 1) send_lines("STD,OUT", {"", "     LU factorization data saved."});
}

void write_dump(LuCall& c) {
  if (c.dump_written) return;
  if (VUKPRT.matrix_dump != 1 && VUKPRT.matrix_dump != 2) return;
  write_basis_dump(VUKPRT.matrix_dump == 1 ? DumpForm::Text : DumpForm::Binary, *c.b.n, *c.b.m,
                   *c.p.ne, c.p.jcn, c.p.irn, c.p.a);
  c.dump_written = true;
}

enum class Next { Done, AnalyseAfresh };

// Refactorisation on the saved structure: the values of the saved working list in the
// analysed entry order.
Next refactorise(LuCall& c) {
  i64 job_copy = *c.p.job;
  i64 refresh = 0;
  SETTSB(c.b.n, c.b.m, c.p.ne, c.b.mnlb, c.p.la, c.b.saved_list, c.b.iptr, c.b.ja, c.p.a, &refresh);
  if (refresh == -1) {
    *c.out.status = 0;
    return Next::AnalyseAfresh;
  }
  if (refresh < 0) {
    *c.out.status = refresh;
    return Next::Done;
  }

  MA48BDI(c.b.n, c.b.n, c.p.ne, &job_copy, c.p.la, c.p.a, c.p.irn, c.p.jcn, c.p.keep, c.p.cntl,
          c.p.icntl, c.p.w, c.p.iw, c.p.info, c.p.rinfo);
  if (c.info_at(1) == -33) {
    send_threshold_exceeded(VUKPRT.analysis_threshold * static_cast<double>(VUKPRT.work_reference));
    c.info_at(1) = 0;
    *c.out.status = -33;
    return Next::Done;
  }
  if (job_copy != *c.p.job) send_fast_abandoned_warning();
  if (VUKPRT.lu_print == 1) send_factorisation_statistics(statistics(c, c.info_at(4)), job_copy);

  switch (c.info_at(1)) {
    case 0:
      save_analysis(c);
      return Next::Done;
    case -3:
      send_workspace_box(LuPhase::Factorise, *c.p.la, c.info_at(4), *c.p.ne);
      *c.out.status = -135;
      return Next::Done;
    case 2:
    case 3:
      VUKPRT.singular = vuk::kTrue;
      send_rank_deficient_warning(c.ctl, false);
      analyse_dependency(c);
      if (VUKPRT.singularity_level < 0) return Next::AnalyseAfresh;
      *c.out.singular_count = VUKPRT.singularity_level > 0 ? rank_deficiency(c) : 0;
      save_analysis(c);
      return Next::Done;
    default:
      send_refactorisation_warning(c.info_at(1));
      return Next::AnalyseAfresh;
  }
}

void analyse_afresh(LuCall& c) {
  *c.out.fresh = vuk::kTrue;
  i64 job = 1;
  // A refactorisation that fell back here may have found its basis singular; the flag and the
  // count describe the factors this analysis leaves.
  VUKPRT.singular = vuk::kFalse;
  *c.out.singular_count = 0;
  std::copy_n(c.b.wlist, std::max<i64>(*c.b.n, 0), c.b.saved_list);

  SETTSA(c.b.n, c.b.m, c.p.ne, c.b.mnlb, c.p.la, c.b.wlist, c.b.ibl, c.b.ibu, c.b.jcol, c.b.iptr,
         c.b.ja, c.p.jcn, c.p.irn, c.p.a);
  if (*c.p.ne == -115) {
    *c.out.status = -115;
    return;
  }
  write_dump(c);

  Array1<i64>(c.p.icntl)(7) = 0;
  MA48ADI(c.b.n, c.b.n, c.p.ne, &job, c.p.la, c.p.a, c.p.irn, c.p.jcn, c.p.keep, c.p.cntl,
          c.p.icntl, c.p.iw, c.p.info, c.p.rinfo);
  if (VUKPRT.lu_print == 1) send_analysis_statistics(statistics(c, c.info_at(3)));

  switch (c.info_at(1)) {
    case 0:
    case 2:
      break;
    case 1:
      if (c.info_at(11) != 0) {
        send_duplicates_box(c.info_at(11));
        *c.out.status = -111;
      } else if (c.info_at(12) != 0) {
        send_out_of_range_box(c.info_at(12));
        *c.out.status = -112;
      } else {
        // A warning the package does not explain leaves no factors to go on with.
        send_lu_error_box(LuPhase::Analyse, 1);
        *c.out.status = -116;
      }
      return;
    case -3:
      send_workspace_box(LuPhase::Analyse, *c.p.la, c.info_at(3), *c.p.ne);
      *c.out.status = -115;
      return;
    default:
      send_lu_error_box(LuPhase::Analyse, c.info_at(1));
      *c.out.status = -116;
      return;
  }

  VUKPRT.work_reference = kFreshWorkReference;
  MA48BDI(c.b.n, c.b.n, c.p.ne, &job, c.p.la, c.p.a, c.p.irn, c.p.jcn, c.p.keep, c.p.cntl,
          c.p.icntl, c.p.w, c.p.iw, c.p.info, c.p.rinfo);
  if (VUKPRT.lu_print == 1) send_factorisation_statistics(statistics(c, c.info_at(4)), 0);

  const i64 info1 = c.info_at(1);
  if (info1 == 2 || info1 == 3 || info1 == -4) {
    VUKPRT.singular = vuk::kTrue;
    // Full structural rank: the deficiency is numerical.
    if (info1 != -4 && c.info_at(10) == *c.b.n) {
      send_rank_deficient_warning(c.ctl, true);
    } else {
      send_structurally_deficient_warning(c.ctl);
    }
    analyse_dependency(c);
    if (VUKPRT.singularity_level > 0) {
      *c.out.singular_count = rank_deficiency(c);
      save_analysis(c);
      return;
    }
    if (VUKPRT.singularity_level == 0) {
      *c.out.singular_count = 0;
      return;
    }
  }
  if (info1 == 0) {
    VUKPRT.work_reference = c.info_at(4);
    save_analysis(c);
  } else if (info1 == -3 || info1 == -33) {
    send_workspace_box(LuPhase::Factorise, *c.p.la, c.info_at(4), *c.p.ne);
    *c.out.status = -125;
  } else {
    send_lu_error_box(LuPhase::Factorise, info1);
    *c.out.status = -126;
  }
}

}  // namespace

extern "C" void LUAFTS(const i64* n, const i64* m, const i64* mnlb, const i64* ibl, const i64* ibu,
                       const i64* /*nact*/, const i64* wlist, i64* saved_list, const i64* la,
                       i64* ne, const i64* jcol, const i64* iptr, const double* ja,
                       const i64* lkeep, i64* jcn, i64* irn, double* a, i64* keep, i64* iw,
                       double* w, const i64* job, double* cntl, i64* icntl, i64* info,
                       double* rinfo, const i64* lu_file_mode, i64* lu_file_status, i64* status,
                       i64* fresh, const i64* /*iteration*/, const char* prb_letters,
                       const char* spc_letters, const char* var_desc, const char* eq_desc,
                       const i64* var_map, const i64* /*row_map*/, const double* x,
                       const double* scales, i64* singular_count, i64* list1, i64* list2,
                       i64* list3, const i64* list_capacity, flen prb_len, flen spc_len,
                       flen var_desc_len, flen eq_desc_len) {
  LuCall c{.b = {n, m, mnlb, ibl, ibu, wlist, saved_list, jcol, iptr, ja},
           .p = {la, ne, lkeep, jcn, irn, a, keep, iw, w, job, cntl, icntl, info, rinfo},
           .out = {lu_file_mode, lu_file_status, status, fresh, singular_count},
           .d = {prb_letters,
                 spc_letters,
                 {.variables = var_desc,
                  .equations = eq_desc,
                  .variable_map = var_map,
                  .variable_len = var_desc_len,
                  .equation_len = eq_desc_len},
                 x,
                 scales,
                 list1,
                 list2,
                 list3,
                 list_capacity,
                 prb_len,
                 spc_len}};
  c.ctl = vuk::options::opt_int("EXE") == 1 ? ' ' : '+';
  *singular_count = 0;
  VUKPRT.singular = vuk::kFalse;

  if (!vuk::is_true(*fresh) && refactorise(c) == Next::Done) return;
  analyse_afresh(c);
}
