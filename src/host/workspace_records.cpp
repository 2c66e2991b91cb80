// Storage of the workspace records; zero-filled at load.
#include "host/workspace_records.h"

#include <array>

Vukptr VUKPTR;
Optdim OPTDIM;
Optp13 OPTP13;
Optbsm OPTBSM;

namespace vuk::host {

i64& vukptr_word(int w) {
  static constexpr std::array<i64 Vukptr::*, 44> kWords = {
      &Vukptr::current_x,       &Vukptr::start_x,        &Vukptr::start_x_copy,
      &Vukptr::step_bound,      &Vukptr::lower,          &Vukptr::upper,
      &Vukptr::host_lower,      &Vukptr::host_upper,     &Vukptr::host9,
      &Vukptr::host10,          &Vukptr::multipliers,    &Vukptr::host12,
      &Vukptr::sqp_real_work,   &Vukptr::host14,         &Vukptr::free_list,
      &Vukptr::lower_list,      &Vukptr::upper_list,     &Vukptr::variable_map,
      &Vukptr::host19,          &Vukptr::host20,         &Vukptr::host21,
      &Vukptr::iw_block22,      &Vukptr::iw_block23,     &Vukptr::sqp_iw_block,
      &Vukptr::extra_row_pairs, &Vukptr::extra_rows,     &Vukptr::sqp_int_work,
      &Vukptr::combined_names,  &Vukptr::descriptions,   &Vukptr::names,
      &Vukptr::bound_type,      &Vukptr::problem_type,   &Vukptr::letters33,
      &Vukptr::letters34,       &Vukptr::letters35,      &Vukptr::letters36,
      &Vukptr::specification,   &Vukptr::letters38,      &Vukptr::letters39,
      &Vukptr::letters40,       &Vukptr::sqp_char_work,  &Vukptr::fixed_mark,
      &Vukptr::sqp_real_block1, &Vukptr::sqp_real_block2};
  // A word outside the table is a caller's fault; it gets a scratch word rather than
  // another record's memory.
  static i64 scratch = 0;
  if (w < 1 || w > 44) return scratch = 0, scratch;
  return VUKPTR.*kWords[static_cast<std::size_t>(w - 1)];
}

}  // namespace vuk::host
