// The initial working set of SQP iteration 0: the independent-variable list labelled by the
// bound status of its variables, or read from the SET file, and the candidate bounds of
// dependent variables that the structural test may swap in.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "host/specification_name.h"
#include "host/vuk_host.h"
#include "include/fstring.h"
#include "options/vuk_options.h"
#include "qp/independent_list.h"
#include "qp/vuk_qp.h"
#include "runtime/message_router.h"

using vuk::Array1;
using vuk::i64;

namespace {

constexpr double kOnBound = 1e-10;
constexpr double kBeyondBound = -1e-5;

// The distance as the tests see it: computed in double, kept in single precision.
double rounded(double d) {
  return static_cast<double>(static_cast<float>(d));
}

enum class Tag { Free, Lower, Upper, Fixed };

Tag classify(std::string_view tag) {
  if (tag.find("LO") != std::string_view::npos) return Tag::Lower;
  if (tag.find("UP") != std::string_view::npos) return Tag::Upper;
  if (tag.find("FI") != std::string_view::npos) return Tag::Fixed;
  return Tag::Free;
}

struct InitactArgs {
  i64 n, m;
  const double* x;
  const char* bound_type;
  const double* s;
  const double *xl, *xu, *step;
  const i64* map;
  const double* display_scale;
  const i64* display_code;
  const i64* source_unit;
  size_t bound_type_len;
};

// The bound status of solver variable J.
Tag bound_status(const InitactArgs& a, i64 j) {
  const i64 display = 0;
  i64 fl = 0, fu = 0;
  double lower = 0.0, upper = 0.0;
  VUK_GETLOWER(&j, a.map, a.bound_type, a.x, a.xl, a.step, a.display_scale, a.display_code,
               &VUKSLK.count, &display, &fl, &lower, a.source_unit, a.bound_type_len);
  VUK_GETUPPER(&j, a.map, a.bound_type, a.x, a.xu, a.step, a.display_scale, a.display_code,
               &VUKSLK.count, &display, &fu, &upper, a.source_unit, a.bound_type_len);
  char tag[4];
  VUK_INITACT_TAG(&j, a.x, a.s, &lower, &upper, &display, &fl, &fu, a.display_scale,
                  a.display_code, &display, tag, a.source_unit, 4);
  return classify(std::string_view(tag, 4));
}

// The bound index a labelled variable takes: its lower bound when fixed or at (or below) the
// lower bound, its upper bound when at (or above) it; 0 when free.
i64 label(Tag tag, i64 j, i64 n, i64 m) {
  switch (tag) {
    case Tag::Lower:
    case Tag::Fixed:
      return m + j;
    case Tag::Upper:
      return m + n + 1 + j;
    case Tag::Free:
      break;
  }
  return 0;
}

void send_warning(std::string_view first) {
  vuk::send_message("out", {"", first, "             Default initialization will be used."});
}

// Reads the SET file into the candidate area and work marks and checks it. False after the
// message that the default start is used.
bool read_user_set(const InitactArgs& a, i64 nfix, i64* members, i64* marks, i64* accepted,
                   i64* list, const i64* inverse, const char* prb, const char* spc, i64* status,
                   size_t prb_len, size_t spc_len) {
  i64 count = 0;
  const i64 read = 1, none = 0;
  VUK_SETFILE(&a.n, &a.m, &none, &count, members, a.map, marks, &none, nullptr, &none, &none,
              nullptr, nullptr, nullptr, nullptr, nullptr, &read, status, 0, 0);
  if (*status != 0) {
    send_warning("*** WARNING: Problem reading active set initialization file");
    return false;
  }
  VUK_CHECKIZ(&a.n, &a.m, &count, &nfix, &OPTPM6.solution_case, members, marks, accepted, list,
              inverse, prb, spc, status, prb_len, spc_len);
  if (*status != 0) {
    send_warning("*** WARNING: User provided active set initialization failed.");
    return false;
  }
  return true;
}

// Whether a variable of this specification may offer a bound as a candidate.
bool may_offer(std::string_view spec, i64 solution_case) {
  if (spec == "CONST" || spec == "RECON" || spec == "OPTIM" || spec == "  DEC") return false;
  if (solution_case == 0 && spec == " MEAS") return false;
  if (solution_case == 1 && spec == "PARAM") return false;
  return true;
}

}  // namespace

extern "C" {

void VUK_INITACT_TAG(const i64* j, const double* x, const double* s, const double* l,
                     const double* u, const i64*, const i64* fl, const i64* fu, const double*,
                     const i64*, const i64*, char* tag, const i64*, size_t tag_len) {
  const double xj = Array1<const double>(x)(*j), sj = Array1<const double>(s)(*j);
  const double dl = rounded(xj - *l) / sj, du = rounded(*u - xj) / sj;
  const bool lower = *fl == 1, upper = *fu == 1;
  std::string_view result = "    ";
  if (lower) {
    if (std::fabs(dl) <= kOnBound) result = "  LO";
    if (dl <= kBeyondBound) result = "< LO";
  }
  if (upper) {
    if (std::fabs(du) <= kOnBound) result = "  UP";
    if (du <= kBeyondBound) result = "> UP";
  }
  if (lower && upper && std::fabs(dl) <= kOnBound && std::fabs(du) <= kOnBound) result = " FIX";
  vuk::fassign(tag, tag_len, result);
}

void VUK_SORTIZ(const i64* n, i64* key, i64* comp, const i64*) {
  const Array1<i64> k(key), c(comp);
  i64 gap = *n;
  while (gap > 1) {
    gap /= 2;
    bool swapped = true;
    while (swapped) {
      swapped = false;
      for (i64 i = 1; i <= *n - gap; ++i) {
        if (k(i) < k(i + gap)) {
          std::swap(k(i), k(i + gap));
          std::swap(c(i), c(i + gap));
          swapped = true;
        }
      }
    }
  }
}

void ACTSRT(const i64* n, const i64* k, i64* list) {
  const Array1<i64> l(list);
  for (i64 p = std::max<i64>(*k, 0) + 1; p <= *n; ++p) {
    i64 best = p;
    for (i64 q = p + 1; q <= *n; ++q)
      if (l(q) < l(best)) best = q;
    std::swap(l(p), l(best));
  }
}

void VUK_INITACT(const i64* n, const i64* m, const double* x, i64* nact, i64* ncand,
                 const char* bound_type, const double* s, const char* prb, const char* spc,
                 const i64*, const i64*, i64* candidates, i64* backup, i64* work, const double* xl,
                 const double* xu, const double* step_bounds, const i64* var_map,
                 const double* display_scale, const i64* display_code, i64* free_list,
                 const i64*, const i64*, const i64*, const i64*, const i64*, const i64*,
                 const char*, const char*, const i64*, const i64* no_candidates,
                 const i64* option, i64* status, const i64* size_only, i64* need,
                 const i64* source_unit, size_t bound_type_len, size_t prb_len, size_t spc_len,
                 size_t, size_t) {
  const i64 solution_case = OPTPM6.solution_case;
  if (solution_case == 2 || solution_case == 3) return;
  const InitactArgs a{*n, *m, x, bound_type, s, xl, xu, step_bounds, var_map, display_scale,
                      display_code, source_unit, bound_type_len};
  *status = 0;
  const Array1<const i64> map(var_map);
  const i64 nx = a.n >= 1 ? std::max<i64>(map(a.n), 0) : 0;
  const i64 ndep = std::max<i64>(a.n - a.m, 0);
  *need = 2 * ndep + nx + 1;
  if (vuk::is_true(*size_only) || a.n < 1) return;

  const Array1<i64> list(free_list), saved(backup), inverse(work);
  for (i64 i = 1; i <= ndep; ++i) saved(i) = list(i);
  for (i64 u = 1; u <= nx; ++u) inverse(u) = 0;
  for (i64 j = 1; j <= a.n; ++j)
    if (map(j) >= 1 && map(j) <= nx) inverse(map(j)) = j;

  const i64 nfix = std::clamp<i64>(OPTFIX.fixed_count, 0, ndep);
  const bool from_file = *option == 1;
  if (from_file && !read_user_set(a, nfix, candidates, work + nx, work + nx + ndep, free_list,
                                  work, prb, spc, status, prb_len, spc_len))
    return;

  // Labels by the current bound status, also for the entries a SET file gave.
  i64 active = 0;
  for (i64 p = nfix + 1; p <= ndep; ++p) {
    if (list(p) <= 0) continue;
    const i64 j = vuk::qp::variable_of_entry(list(p), a.n, a.m);
    if (j < 1 || j > a.n) continue;
    const i64 bound = label(bound_status(a, j), j, a.n, a.m);
    if (bound != 0) ++active;
    list(p) = bound != 0 ? bound : -(a.m + j);
  }
  *nact = active;

  *ncand = 0;
  if (vuk::is_true(*no_candidates) || from_file) return;
  const Array1<i64> cand(candidates);
  for (i64 j = 1; j <= a.n; ++j) {
    if (!may_offer(vuk::host::specification_name(prb, spc, map(j), prb_len, spc_len),
                   solution_case))
      continue;
    const i64 bound = label(bound_status(a, j), j, a.n, a.m);
    if (bound != 0) cand(++*ncand) = bound;
  }
}

}  // extern "C"
