// The layout of the SQP loop's work space: the blocks of the real work area, the record words
// that point into it, the two length checks and the loop's own storage for the QP step.
#include "sqp/loop_workspace.h"

#include <algorithm>

#include "host/vuk_host.h"
#include "options/option_records.h"
#include "platform/fortran/format.h"
#include "platform/sparse/sparse_sizing.h"
#include "runtime/message_box.h"
#include "sqp/vuk_sqp.h"

namespace vuk::sqp {

namespace ft = vuk::fortran;

LoopState& loop_state() {
  static LoopState state;
  return state;
}

Blocks blocks(const LoopState& s) {
  const i64 n1 = s.n1, nc = s.ncon;
  return Blocks{1,
                n1 + 1,
                2 * n1 + 1,
                3 * n1 + 1,
                4 * n1 + 1,
                5 * n1 + 1,
                6 * n1 + 1,
                7 * n1 + 1,
                8 * n1 + 1,
                9 * n1 + 1,
                10 * n1 + 1,
                10 * n1 + nc + 1,
                10 * n1 + 2 * nc + 1,
                10 * n1 + 3 * nc + 1,
                10 * n1 + 4 * nc + 1};
}

void error_box(std::string_view channels, const std::vector<std::string>& text) {
  std::vector<std::string> body{""};
  body.insert(body.end(), text.begin(), text.end());
  runtime::send_box(channels, runtime::kErrorBox, body);
}

// The loop's lines of a workspace box: "<label> = <given> must be at least <needed>".
std::string length_line(std::string_view label, i64 given, i64 needed) {
  return "         " + std::string(label) + ft::fmt_i(given, 12) + " must be at least " +
         ft::fmt_i(needed, 12);
}

bool lay_out_work(const LoopArgs& a, LoopState& s) {
  const i64 n = a.n, n1 = n + 1;
  s.n1 = n1;
  s.ncon = a.m + *a.nbl + *a.nbu;
  s.memory = std::max<i64>(VUKPM3.sqp_updates, 0);
  const i64 l = s.memory, q = VUKPM3.qp_updates, p = *a.reduced_size;
  const bool library_factors = USESPEXE() == 1;
  OPTPT1.ncon = s.ncon;
  OPTPT1.hessian_diagonal = 8 * n1 + 1;
  OPTPT1.coefficients_a = 10 * n1 + 5 * s.ncon + 1;
  OPTPT1.coefficients_b = OPTPT1.coefficients_a + l;
  OPTPT1.vectors_u = OPTPT1.coefficients_b + l;
  OPTPT1.vectors_v = OPTPT1.vectors_u + n * l;
  OPTPT1.qp_real_area = OPTPT1.vectors_v + n * l;
  const i64 e = library_factors ? 6 * n1 : 10 * n1;
  OPTPT3.qp_real_length = e + p + 3 * q * (p + 1) + OPTP13.lu_factor_work + OPTP13.active_set_work;
  OPTPT3.qp_integer_start = 3 * n1 + 1;
  OPTPT3.qp_integer_length =
      library_factors ? 15 * n1 + q + 2 * OPTP13.lu_factor_work + 2 * OPTP13.active_set_work
                      : 31 * n1 + q + 2 * OPTP13.lu_factor_work + 2 * OPTP13.active_set_work + 7;
  const Blocks b = blocks(s);
  OPTPT4.lagrangian_after_step = b.lag_step;
  OPTPT4.lagrangian_after_jacobian = b.lag_jacobian;
  OPTPT4.hessian_times_d = b.bd;
  OPTPT4.direction = b.direction;
  OPTPT4.secant_y = b.y;
  OPTPT4.step_point = b.best;
  OPTPT4.step_constraints = b.con_kept;
  OPTPT4.active_list = 1;
  OPTPT4.scale_factors = 1;

  const i64 real_need = OPTPT1.qp_real_area + OPTPT3.qp_real_length;
  const i64 integer_need = OPTPT3.qp_integer_start + OPTPT3.qp_integer_length;
  if (a.lw < real_need || a.liw < integer_need) {
    *a.info = 6;
    error_box("STD,OUT",
              {"  Error return from [VUK] solver subroutine VUKSQP",
               "  because of insufficient work space.", "", length_line("LW  = ", a.lw, real_need),
               length_line("LIW = ", a.liw, integer_need), "",
               "  Action : Please contact Quelmar Technology to report", "           the error."});
    return false;
  }
  s.upper_step.assign(static_cast<std::size_t>(*a.nbu + 1), 0.0);
  for (auto* v : {&s.secant_step, &s.secant_tolerance}) v->assign(static_cast<std::size_t>(n), 0.0);
  const auto nz = static_cast<std::size_t>(std::max<i64>(a.iptr[a.m] - 1, 0));
  s.qp_values.assign(nz + static_cast<std::size_t>(a.m), 0.0);
  s.corrected.assign(nz, 0.0);
  s.qp_columns.assign(nz + static_cast<std::size_t>(a.m), 0);
  s.qp_pointers.assign(static_cast<std::size_t>(a.m + 1), 1);
  const auto slots = static_cast<std::size_t>(n1);
  s.qp_gradient.assign(slots, 0.0);
  s.qp_map.resize(slots);
  s.qp_descriptions.assign(slots * kDescriptionLen, ' ');
  s.qp_problem_letters.assign(slots, ' ');
  s.qp_spec_letters.assign(slots, ' ');
  Array1<const i64> map(a.variable_map);
  for (i64 j = 1; j <= n; ++j) {
    const auto at = static_cast<std::size_t>(j - 1);
    const i64 p = map(j);
    s.qp_map[at] = j;
    std::copy_n(a.descriptions + (p - 1) * kDescriptionLen, kDescriptionLen,
                s.qp_descriptions.begin() + static_cast<std::ptrdiff_t>(at * kDescriptionLen));
    s.qp_problem_letters[at] = a.problem_letter[p - 1];
    s.qp_spec_letters[at] = a.spec_letter[p - 1];
  }
  s.qp_map[slots - 1] = n1;
  return true;
}

}  // namespace vuk::sqp
