// The per-case option sets of VUKCAS: making one solution case's set the live options.
#include <cstdint>

#include "datafiles/vuk_datafiles.h"
#include "options/option_table.h"
#include "options/option_file_records.h"
#include "options/vuk_options.h"

extern "C" void VUK_PPDMAP(const int64_t* icase) {
  using namespace vuk::options;
  // Taken as an unsigned number, so that a negative case is out of range too.
  if (static_cast<std::uint64_t>(*icase) > 3) return;
  VUK_VUKOB1.sense =
      *icase == 0 || *icase == 2 ? VUK_VUKOB1.sense_reconcile : VUK_VUKOB1.sense_optimize;
  OPTPM6.solution_case = *icase;
  const int k = static_cast<int>(*icase) + 1;
  // The live member of every slot is the one the option-file reader copies from; integers
  // first, then reals, each copied as it stands.
  const auto integers = integer_slot_words();
  for (int s = 1; s <= kIntegerSlots; ++s)
    if (integers[s - 1] != nullptr) *integers[s - 1] = integer_slot(k, s);
  const auto reals = real_slot_words();
  for (int s = 1; s <= kRealSlots; ++s) *reals[s - 1] = real_slot(k, s);
  // The drop tolerance of slot 9 also feeds the LU controls.
  VUKHSL.drop_tol = real_slot(k, 9);
}
